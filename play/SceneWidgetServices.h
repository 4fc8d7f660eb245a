// The services through which the level code puts widgets into a play screen's groups, written once
// for every screen that answers IGameManagersOwner (the play screen and the demo's level lab): the
// scene-object widget of an object at a location, adding a widget to a group, unique names in the
// level-animation group, named scenarios, the scene generator run once per scene, and the lookups
// of an object's widgets. Each works only through the owner's interface and its groups.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/core/RepeatedWarnings.h"
#include "model/LevelInterfaces.h"

namespace SceneWidgetServices {

// Every child of the widget marked dead and removed; nothing for none or a widget without children.
void ClearGroupWidget(const IWidgetPtr& widget);
// The direct child of that name; nothing for an empty name or a widget without children.
IWidgetPtr ChildOf(const IWidgetPtr& parent, const std::string& name);
// A mini-game of the level, found by its name holding "minigame"; false for none.
bool IsMiniGame(const IWidgetPtr& widget);

// The object's widget at the location: an existing one from GetOneOfObjectWidgets, else a new one
// from the template "widget_sceneobject" with the object's creation parameters, carrying
// "sceneobjectdef" and "location", added to the location's close-up view (when it names one and
// the owner has views) or, moved left by `shiftLeft`, to the group. Nothing without object,
// location or a made widget (a missing template is one warning naming `screen`, through `warnings`
// when given: said once per template there, the rest counted).
IWidgetPtr CreateWidgetForObjectAndLocation(IGameManagersOwner& owner, const ISceneObjectDefPtr& object,
                                            const ISceneObjectLocationPtr& location, TGroupType group,
                                            std::int32_t shiftLeft, Diagnostics::TWarningsByKey* warnings = nullptr);
// The widget added to the group (or the widget at `path` below it), replacing its namesake.
void AddWidgetToGroup(IGameManagersOwner& owner, const IWidgetPtr& widget, TGroupType group,
                      const std::string& path);
// The first of name, name1, name2 … that names no widget at "animation_group/<candidate>"; empty
// for an empty name.
std::string FindUniqueAnimName(IGameManagersOwner& owner, const std::string& name);
// The widget of the template `name`, made with the parameters (a new collection when none) whose
// "name" is FindUniqueAnimName(name), added to the level-animation group; nothing, with one
// warning (through `warnings` as above when given), when the template is missing or makes none.
IWidgetPtr CreateNamedScenario(IGameManagersOwner& owner, const std::string& name, const IParamCollectionPtr& params,
                               Diagnostics::TWarningsByKey* warnings = nullptr);
// A template the owner misses said: through `warnings` once per template when given, else each time.
void WarnMissingTemplate(IGameManagersOwner& owner, Diagnostics::TWarningsByKey* warnings, const std::string& name,
                         const std::string& text);
// The level-animation group's child of that name marked dead and removed.
void FindAndSetDeadAnimation(IGameManagersOwner& owner, const std::string& name);

// The scene generated once: true at once for a generated scene; otherwise a new generator with
// level -1, whose success writes the story data into the player's profile. On success `previous`
// takes `current` (when set) and `current` the scene.
bool GenerateScene(IGameManagersOwner& owner, const IUGDScenePtr& scene, IUGDScenePtr& current,
                   IUGDScenePtr& previous);

// The widget of an object at a location: in the location's close-up view, else in the group
// (the main scene's when the group has no widget), named object_location, else object.
IWidgetPtr GetWidgetByObjectDefAndLocation(IGameManagersOwner& owner, const ISceneObjectDefPtr& object,
                                           const ISceneObjectLocationPtr& location, TGroupType group);
// With a location, that widget; without, the first of the object's locations' widgets that takes
// the mouse.
IWidgetPtr GetOneOfObjectWidgets(IGameManagersOwner& owner, const ISceneObjectDefPtr& object, TGroupType group,
                                 const ISceneObjectLocationPtr& location);

// The widget `name` near another, the first that answers: with a view open, in it, then in the
// main objects group, the left and the right one; with none open and a view named, in that view,
// then the same groups; with neither, at the path from the near widget's owner (the main objects
// group without one); last, in every view in order, then the left and the right group.
IWidgetPtr FindNearWidgetByName(IGameManagersOwner& owner, const IWidgetPtr& openView, const IWidgetPtr& nearWidget,
                                const std::string& name, const std::string& approachName);
// The mouse stop given back to the object's widgets still to be found in `scene` (a paused one
// only when forced) while the panel still counts the object (always for a disposable object or
// without a panel manager); in a hidden-names level with more than one left, to every hidden
// object of the same caption in the main scene and in every view.
void CheckMouseStopForObjectWidgets(IGameManagersOwner& owner, const ISceneObjectDefPtr& object, bool force,
                                    const IUGDScenePtr& scene);

// The object definition and location a scene widget carries ("sceneobjectdef", "location"): false
// without an object; a widget without "location" answers true with no location, one whose
// "location" holds no location false.
bool GetObjectDefAndLocationFromWidget(const IWidgetPtr& widget, ISceneObjectDefPtr& object,
                                       ISceneObjectLocationPtr& location);
// The object definition a scene widget carries; nothing for a "background_widget".
ISceneObjectDefPtr GetObjectDefFromWidget(const IWidgetPtr& widget);

}  // namespace SceneWidgetServices

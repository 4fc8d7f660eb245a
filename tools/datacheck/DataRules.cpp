// The rules of the demo data. Each is one function over the loaded data that adds a violation per
// fault; Rules() lists them, so a new rule is one function and one line of the table.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ImageDecoders.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/core/Variant.h"
#include "foundation/files/ResourceReader.h"
#include "foundation/objects/Attributes.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Strings.h"
#include "model/Declarations.h"
#include "tools/datacheck/DataCheck.h"
#include "widgets/core/WidgetFactory.h"

using EngineGeneralClasses::GetBoolAttr;
using EngineGeneralClasses::GetIntAttr;
using EngineGeneralClasses::GetStrAttr;
using DataCheck::StoryTasks;
using DataCheck::TStoryTask;

namespace {

using TViolations = std::vector<TViolation>;

// The game field of the demo's layout: the UI's top edge is at y 675.
constexpr double FieldWidth = 1024;
constexpr double FieldHeight = 675;
// A pixel more opaque than this can be clicked.
constexpr int ClickableAlpha = 10;

// Template names the level code creates.
const char* const LevelTemplateNames[] = {"widget_sceneobject", "widget_sceneapproach", "background_widget",
                                          "gamefield_find_obj_show", "gamefield_find_obj_fall", "fly_picture",
                                          "panel_item_shape_create", "panel_item_name_create", "panel_item_move",
                                          "panel_item_name_move", "panel_item_hide",
                                          "panel_item_part_create",
                                          "panel_item_disposable_create", "panel_item_scroll", "item_name_label",
                                          "moving_object",
                                          "left_background_part_widget",
                                          "right_background_part_widget", "panel_item_place_only_create"};
// The level's animation templates: none of their widgets takes the mouse unless the template is
// marked blocking="yes" on purpose (an animation that takes the mouse swallows clicks near it).
const char* const AnimationTemplateNames[] = {"gamefield_find_obj_show", "gamefield_find_obj_fall", "fly_picture",
                                              "panel_item_move", "panel_item_name_move", "panel_item_hide",
                                              "panel_item_scroll"};
// The sounds the level code plays (the panel's and the found object's), by their resources.
const char* const LevelSoundResources[] = {"snd_panel_item_hide", "snd_panel_items_move", "snd_find_object_zoom",
                                           "snd_find_object_fly"};
// The templates of the level's frame and feedback (start, end, close, penalty, hint, fly bonus), all of
// them animations under the same mouse rule; "start_level_anim" takes the mouse on purpose (a click ends
// it), so it is marked blocking. Their sound is the hint's.
const char* const LevelFrameTemplateNames[] = {
    "start_level_anim",      "win_level_anim", "win_first_date_level_anim", "loose_level_anim",
    "close_gamescreen_anim", "wrong_clicks_penalty", "hint_scenario", "hint_arrow", "hint_arrow_move",
    "ps_star_line",          "ps_star_circle_wide", "gamefield_fly_bonus_text", "gamefield_fly_bonus"};
const char* const LevelFrameSoundResources[] = {"snd_hint_indicate", "snd_level_start"};
// The play screen's frame: the quest text (it takes the mouse on purpose: a click ends it, so it is
// marked blocking) and the idle shine, both under the same mouse rule, and the frame's sounds.
const char* const PlayFrameTemplateNames[] = {"task_quest", "shine_effect"};
const char* const PlayFrameSoundResources[] = {"snd_accent_time", "snd_add_scores", "snd_success_click",
                                               "snd_wrong_click", "snd_wrong_clicks_penalty"};
// The end of a level's sounds: won, won with a doll, lost.
const char* const LevelEndSoundResources[] = {"snd_level_complete", "snd_level_complete_voodoo", "snd_level_failed"};
// The play screen's close-ups, voodoo mode and dragging: the fade template and the crystal's sound.
const char* const ApproachTemplateNames[] = {"smooth_action"};
const char* const ApproachSoundResources[] = {"snd_voodoo_crystal"};
// The play screen's mouse input and hints: the hint ready again, an item taken from the panel.
const char* const InputSoundResources[] = {"snd_hint_ready", "snd_get_from_panel"};
constexpr const char* ResourcesFile = "data\\ini\\resources.ini";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string ObjectElement(const ISceneObjectDefPtr& object) { return "object_def " + Quoted(object->GetName()); }

std::string LocationElement(const ISceneObjectDefPtr& object, const ISceneObjectLocationPtr& location)
{
    return ObjectElement(object) + " location " + Quoted(location->GetName());
}

std::vector<std::string> SplitList(const std::string& text, char separator = ';')
{
    std::vector<std::string> items;
    std::string item;
    for (char c : text + separator) {
        if (c != separator) {
            item += c;
        } else if (!item.empty()) {
            items.push_back(item);
            item.clear();
        }
    }
    return items;
}

// Items of a keyed collection by position.
template <class TItemPtr, class TCollectionPtr>
std::vector<TItemPtr> Items(const TCollectionPtr& collection)
{
    std::vector<TItemPtr> items;
    for (int i = 0; collection && i < collection->GetCount(); ++i)
        if (TItemPtr item = collection->GetItems(TVariant(std::int32_t(i))))
            items.push_back(item);
    return items;
}

std::vector<ISceneObjectDefPtr> Objects(const TCheckedScene& scene)
{
    return Items<ISceneObjectDefPtr>(scene.Def->GetSceneObjectDefs());
}

std::vector<ISceneObjectLocationPtr> Locations(const ISceneObjectDefPtr& object)
{
    return Items<ISceneObjectLocationPtr>(object->GetLocations());
}

std::vector<ISceneApproachPtr> Approaches(const TCheckedScene& scene)
{
    return Items<ISceneApproachPtr>(scene.Def->GetApproaches());
}

std::string TaskParam(const IUGDTaskPtr& task, const std::string& name)
{
    return VarToStr(task->GetParam(name, TVariant(std::string())));
}

// Each child of `tag` of the element, with its place for reports.
void ForEachChild(const IHierStoragePtr& parent, const std::string& tag,
                  const std::function<void(const IHierStoragePtr&, int)>& visit)
{
    for (int i = 0; parent && i < parent->GetElementCount(tag); ++i)
        if (IHierStoragePtr child = parent->GetElement(tag, i))
            visit(child, i);
}

// ---- Files and names

void CheckLoadReports(const TDemoData& data, TViolations& out)
{
    out.insert(out.end(), data.LoadReports.begin(), data.LoadReports.end());
}

// Names of one list: no separator characters or outer blanks, and (for the lists whose names the
// data compares) none a part of another without regard to case.
void CheckNameList(const std::vector<std::string>& names, bool distinctParts, const std::string& file,
                   const std::string& list, TViolations& out)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.empty())
            out.push_back({"names", file, list, "a name is empty"});
        else if (name.find_first_of("/;:%") != std::string::npos)
            out.push_back({"names", file, list + " " + Quoted(name), "the name holds \"/\", \";\", \":\" or \"%\""});
        else if (Trim(name) != name)
            out.push_back({"names", file, list + " " + Quoted(name), "the name has outer blanks"});
        if (!distinctParts || name.empty())
            continue;
        for (std::size_t j = 0; j < names.size(); ++j)
            if (i != j && LowerCase(names[j]).find(LowerCase(name)) != std::string::npos)
                out.push_back({"names", file, list + " " + Quoted(names[j]), "holds the name " + Quoted(name)});
    }
}

template <class TItemPtr>
std::vector<std::string> Names(const std::vector<TItemPtr>& items)
{
    std::vector<std::string> names;
    for (const TItemPtr& item : items)
        names.push_back(item->GetName());
    return names;
}

void CheckNames(const TDemoData& data, TViolations& out)
{
    std::vector<std::string> scenes;
    for (const TCheckedScene& scene : data.Scenes)
        scenes.push_back(scene.Name);
    CheckNameList(scenes, true, std::string(FS_SceneDefListFileName), "scene_def", out);
    for (const TCheckedScene& scene : data.Scenes) {
        if (!scene.Def)
            continue;
        const std::vector<ISceneObjectDefPtr> objects = Objects(scene);
        CheckNameList(Names(objects), true, scene.File, "object_def", out);
        CheckNameList(Names(Approaches(scene)), false, scene.File, "scene_approach", out);
        CheckNameList(Names(Items<IResourceDefPtr>(scene.Def->GetResourceDefs())), false, scene.File, "resource_def", out);
        for (const ISceneObjectDefPtr& object : objects)
            CheckNameList(Names(Locations(object)), false, scene.File, ObjectElement(object) + " location", out);
    }
    CheckNameList(Names(Items<ICategoryPtr>(data.Categories)), true, std::string(FS_CategoriesListFileName), "category", out);
    CheckNameList(Names(Items<IParticipantPtr>(data.Participants)), false, std::string(FS_ParticipantsListFileName),
                  "participant", out);
    std::vector<std::string> tasks;
    for (const TStoryTask& task : StoryTasks(data))
        tasks.push_back(task.Task->GetName());
    CheckNameList(tasks, true, std::string(FS_DefaultScenarioFileName), "task", out);
}

// ---- Pictures

struct TPicture {
    bool Decoded = false;
    TDecodedImage Image;
};

// The scene's image resources decoded by name; a missing or undecodable file is a violation.
std::map<std::string, TPicture, TTextLess> ScenePictures(const TCheckedScene& scene, TViolations& out)
{
    std::map<std::string, TPicture, TTextLess> pictures;
    const auto defs = scene.Def->GetResourceDefs();
    if (!SameText(defs->GetResourceGroupName(), "scene"))
        out.push_back({"pictures", scene.File, "resource_defs", "the resource group is " +
                                                                    Quoted(defs->GetResourceGroupName()) + ", not \"scene\""});
    for (const IResourceDefPtr& def : Items<IResourceDefPtr>(defs)) {
        TPicture& picture = pictures[def->GetName()];
        const std::string element = "resource_def " + Quoted(def->GetName());
        const std::string bytes = ResourceReader::GetStringForFile(def->GetResourceFileName());
        if (bytes.empty()) {
            out.push_back({"pictures", scene.File, element, "the file " + Quoted(def->GetResourceFileName()) + " is missing"});
            continue;
        }
        picture.Decoded = DecodePng(bytes, picture.Image) || DecodeJpeg(bytes, picture.Image);
        if (!picture.Decoded)
            out.push_back({"pictures", scene.File, element, Quoted(def->GetResourceFileName()) + " does not decode"});
    }
    return pictures;
}

// The rectangle lies inside the named picture, and (for what is clicked) holds a clickable pixel.
void CheckRectangle(const std::map<std::string, TPicture, TTextLess>& pictures, const std::string& resource, int left,
                    int top, int width, int height, bool clickable, const std::string& file, const std::string& element,
                    TViolations& out)
{
    const auto it = pictures.find(resource);
    if (it == pictures.end()) {
        out.push_back({"pictures", file, element, Quoted(resource) + " is no resource of the scene"});
        return;
    }
    if (!it->second.Decoded)
        return;
    const TDecodedImage& image = it->second.Image;
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || left > image.Width - width || top > image.Height - height) {
        out.push_back({"pictures", file, element, "the rectangle lies outside " + Quoted(resource)});
        return;
    }
    if (!clickable)
        return;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (image.Pixels[std::size_t(y) * std::size_t(image.Width) + std::size_t(x)].rgbAlpha > ClickableAlpha)
                return;
    out.push_back({"pictures", file, element, "no pixel of the rectangle is opaque enough to be clicked"});
}

// Resource names of a factory's widgets ("widget" under "widgets", as deep as they go), without the
// text widgets, whose resource is a font of the game.
void FactoryPictureNames(const IHierStoragePtr& widget, std::vector<std::string>& names)
{
    const std::string type = GetStrAttr(widget, "type", "");
    const std::string resource = GetStrAttr(widget, "resourcename", "");
    if (!resource.empty() && LowerCase(type).find("text") == std::string::npos)
        names.push_back(resource);
    ForEachChild(widget->GetSingleElement("widgets"), "widget",
                 [&](const IHierStoragePtr& child, int) { FactoryPictureNames(child, names); });
}

void CheckPictures(const TDemoData& data, TViolations& out)
{
    for (const TCheckedScene& scene : data.Scenes) {
        if (!scene.Def)
            continue;
        const auto pictures = ScenePictures(scene, out);
        for (const ISceneObjectDefPtr& object : Objects(scene))
            CheckRectangle(pictures, object->GetResourceName(), object->GetResourceLeft(), object->GetResourceTop(),
                           object->GetWidth(), object->GetHeight(), true, scene.File, ObjectElement(object), out);
        for (const ISceneApproachPtr& view : Approaches(scene))
            CheckRectangle(pictures, view->GetResourceName(), view->GetResourceLeft(), view->GetResourceTop(),
                           view->GetWidth(), view->GetHeight(), false, scene.File, "scene_approach " + Quoted(view->GetName()),
                           out);
        ForEachChild(scene.Raw->GetSingleElement("widgetfactories"), "widgetfactory", [&](const IHierStoragePtr& factory, int) {
            std::vector<std::string> names;
            ForEachChild(factory->GetSingleElement("widgetstring"), "widget",
                         [&](const IHierStoragePtr& widget, int) { FactoryPictureNames(widget, names); });
            for (const std::string& name : names)
                if (!pictures.count(name))
                    out.push_back({"pictures", scene.File, "widgetfactory " + Quoted(GetStrAttr(factory, "name", "")),
                                   Quoted(name) + " is no resource of the scene"});
        });
    }
}

// ---- Decoys

// A picture rectangle: its resource (any case) and where it lies in it.
struct TPictureRect {
    std::string Resource;
    std::int32_t Left, Top, Width, Height;
};

bool SamePicture(const TPictureRect& a, const TPictureRect& b)
{
    return LowerCase(a.Resource) == LowerCase(b.Resource) && a.Left == b.Left && a.Top == b.Top &&
           a.Width == b.Width && a.Height == b.Height;
}

// The pictures a factory's widgets draw, as deep as they go, text widgets left out.
void FactoryPictureRects(const IHierStoragePtr& widget, std::vector<TPictureRect>& rects)
{
    const std::string resource = GetStrAttr(widget, "resourcename", "");
    if (!resource.empty() && LowerCase(GetStrAttr(widget, "type", "")).find("text") == std::string::npos)
        rects.push_back({resource, GetIntAttr(widget, "resourceleft", 0), GetIntAttr(widget, "resourcetop", 0),
                         GetIntAttr(widget, "width", 0), GetIntAttr(widget, "height", 0)});
    ForEachChild(widget->GetSingleElement("widgets"), "widget",
                 [&](const IHierStoragePtr& child, int) { FactoryPictureRects(child, rects); });
}

// What a scene shows for the whole level (its show factories and its views') never draws the picture of
// one of its objects: a player takes the copy for the thing, and a click on it is a wrong click.
void CheckDecoys(const TDemoData& data, TViolations& out)
{
    for (const TCheckedScene& scene : data.Scenes) {
        if (!scene.Def)
            continue;
        std::set<std::string> shown;
        for (const std::string& name : SplitList(scene.Def->GetSceneShowFactories()))
            shown.insert(name);
        for (const std::string& name : SplitList(scene.Def->GetIdenticalShowFactories()))
            shown.insert(name);
        for (const ISceneApproachPtr& view : Approaches(scene))
            for (const std::string& name : SplitList(view->GetApproachShowFactories()))
                shown.insert(name);
        ForEachChild(scene.Raw->GetSingleElement("widgetfactories"), "widgetfactory", [&](const IHierStoragePtr& factory, int) {
            const std::string name = GetStrAttr(factory, "name", "");
            if (!shown.count(name))
                return;
            std::vector<TPictureRect> rects;
            ForEachChild(factory->GetSingleElement("widgetstring"), "widget",
                         [&](const IHierStoragePtr& widget, int) { FactoryPictureRects(widget, rects); });
            for (const ISceneObjectDefPtr& object : Objects(scene)) {
                const TPictureRect drawn{object->GetResourceName(), object->GetResourceLeft(), object->GetResourceTop(),
                                         object->GetWidth(), object->GetHeight()};
                if (std::any_of(rects.begin(), rects.end(), [&](const TPictureRect& r) { return SamePicture(r, drawn); })) {
                    out.push_back({"decoys", scene.File, "widgetfactory " + Quoted(name),
                                   "shown all level long, it draws the picture of " + ObjectElement(object) +
                                       ": a player takes it for that thing"});
                    return;
                }
            }
        });
    }
}

// ---- Locations

struct TBounds {
    double Left, Top, Right, Bottom;
};

// Where the location draws the object: its rectangle turned and zoomed about the pivot, which
// stands at the anchor.
TBounds DrawnBounds(const ISceneObjectDefPtr& object, const ISceneObjectLocationPtr& location)
{
    const double radians = location->GetAngle() * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    TBounds bounds{1e300, 1e300, -1e300, -1e300};
    for (const double cornerX : {0.0, double(object->GetWidth())})
        for (const double cornerY : {0.0, double(object->GetHeight())}) {
            const double x = (cornerX - object->GetCenterX()) * location->GetZoomX();
            const double y = (cornerY - object->GetCenterY()) * location->GetZoomY();
            const double px = location->GetAnchorLeft() + x * c - y * s;
            const double py = location->GetAnchorTop() + x * s + y * c;
            bounds = {std::min(bounds.Left, px), std::min(bounds.Top, py), std::max(bounds.Right, px),
                      std::max(bounds.Bottom, py)};
        }
    return bounds;
}

void CheckLocations(const TDemoData& data, TViolations& out)
{
    for (const TCheckedScene& scene : data.Scenes) {
        if (!scene.Def)
            continue;
        int parts = 0, complete = 0;
        for (const ISceneObjectDefPtr& object : Objects(scene)) {
            const std::vector<ISceneObjectLocationPtr> locations = Locations(object);
            if (locations.empty())
                out.push_back({"locations", scene.File, ObjectElement(object), "the object has no location"});
            complete += object->GetObjectType() == sot_CompleteObject;
            if (object->GetObjectType() == sot_HiddenPart) {
                ++parts;
                const auto specs = std::count_if(locations.begin(), locations.end(),
                                                 [](const ISceneObjectLocationPtr& l) { return l->GetName() == "spec"; });
                if (specs != 1 || locations.size() < 2)
                    out.push_back({"locations", scene.File, ObjectElement(object),
                                   "a part needs exactly one \"spec\" location and another"});
            }
            for (const ISceneObjectLocationPtr& location : locations) {
                const TBounds drawn = DrawnBounds(object, location);
                double width = FieldWidth, height = FieldHeight;
                std::string where = "the game field";
                if (!location->GetApproachName().empty()) {
                    const ISceneApproachPtr view = scene.Def->GetApproaches()->GetItems(TVariant(location->GetApproachName()));
                    if (!view) {
                        out.push_back({"locations", scene.File, LocationElement(object, location),
                                       "no close-up view " + Quoted(location->GetApproachName())});
                        continue;
                    }
                    width = view->GetWidth();
                    height = view->GetHeight();
                    where = "its view " + Quoted(view->GetName());
                }
                // Half a pixel of slack for the rounding of turned corners.
                if (drawn.Left < -0.5 || drawn.Top < -0.5 || drawn.Right > width + 0.5 || drawn.Bottom > height + 0.5)
                    out.push_back({"locations", scene.File, LocationElement(object, location),
                                   "the object is drawn outside " + where + " (x " + std::to_string(std::lround(drawn.Left)) +
                                       " to " + std::to_string(std::lround(drawn.Right)) + ", y " +
                                       std::to_string(std::lround(drawn.Top)) + " to " +
                                       std::to_string(std::lround(drawn.Bottom)) + ")"});
            }
        }
        if (parts > 0 && complete != 1)
            out.push_back({"locations", scene.File, "object_defs",
                           "a hidden-parts scene needs exactly one complete object, not " + std::to_string(complete)});
    }
}

// ---- Places

// The play screen's foot of the field: the in-game instruction band (596 to 632) and the strip of the
// counters and the amulet and diary buttons (638 to 674) lie over it.
constexpr double FieldFootTop = 596;

// A thing the player looks for: hidden, identical, a part away from its spot, a quest's pick-up, the doll.
bool IsSoughtPlace(const ISceneObjectDefPtr& object, const ISceneObjectLocationPtr& location)
{
    switch (object->GetObjectType()) {
    case sot_HiddenObject:
    case sot_IdenticalObject:
    case sot_DisposableObject:
    case sot_Voodoo:
        return true;
    case sot_HiddenPart:
        return location->GetName() != "spec";
    default:
        return false;
    }
}

// No sought thing is drawn under the foot's band and strip, nor over another that a level can show
// beside it (another object's place in the same view, or its own where all its places show).
void CheckPlaces(const TDemoData& data, TViolations& out)
{
    struct TPlace {
        ISceneObjectDefPtr Object;
        ISceneObjectLocationPtr Location;
        TBounds Drawn;
    };
    for (const TCheckedScene& scene : data.Scenes) {
        if (!scene.Def)
            continue;
        std::vector<TPlace> places;
        for (const ISceneObjectDefPtr& object : Objects(scene))
            for (const ISceneObjectLocationPtr& location : Locations(object))
                if (IsSoughtPlace(object, location))
                    places.push_back({object, location, DrawnBounds(object, location)});
        for (std::size_t i = 0; i < places.size(); ++i) {
            const TPlace& place = places[i];
            if (place.Location->GetApproachName().empty() && place.Drawn.Bottom > FieldFootTop + 0.5)
                out.push_back({"places", scene.File, LocationElement(place.Object, place.Location),
                               "the object is drawn under the instruction band and the panel's strip (its foot at y " +
                                   std::to_string(std::lround(place.Drawn.Bottom)) + ", the band from " +
                                   std::to_string(std::lround(FieldFootTop)) + ")"});
            for (std::size_t j = i + 1; j < places.size(); ++j) {
                const TPlace& other = places[j];
                if (other.Location->GetApproachName() != place.Location->GetApproachName() ||
                    (other.Object == place.Object && !place.Object->GetLocationsAllEnabled()))
                    continue;
                if (std::min(place.Drawn.Right, other.Drawn.Right) - std::max(place.Drawn.Left, other.Drawn.Left) > 0.5 &&
                    std::min(place.Drawn.Bottom, other.Drawn.Bottom) - std::max(place.Drawn.Top, other.Drawn.Top) > 0.5)
                    out.push_back({"places", scene.File, LocationElement(place.Object, place.Location),
                                   "the object is drawn over " + LocationElement(other.Object, other.Location) +
                                       ", which a level can show beside it"});
            }
        }
    }
}

// ---- Actions

// Every "action" element of the file with its place: the scene's, each object's and each location's.
void ForEachRawAction(const IHierStoragePtr& root, const std::function<void(const IHierStoragePtr&, const std::string&)>& visit)
{
    auto list = [&](const IHierStoragePtr& owner, const std::string& tag, const std::string& where) {
        ForEachChild(owner->GetSingleElement(tag), "action", [&](const IHierStoragePtr& action, int i) {
            visit(action, where + (where.empty() ? "" : " ") + tag + " " + std::to_string(i + 1));
        });
    };
    list(root, "actions", "");
    ForEachChild(root->GetSingleElement("object_defs"), "object_def", [&](const IHierStoragePtr& object, int) {
        const std::string where = "object_def " + Quoted(GetStrAttr(object, "name", ""));
        list(object, "actions", where);
        list(object, "mouse_actions", where);
        ForEachChild(object->GetSingleElement("locations"), "location", [&](const IHierStoragePtr& location, int) {
            list(location, "actions", where + " location " + Quoted(GetStrAttr(location, "name", "")));
        });
    });
}

// Every loaded action with its place.
void ForEachAction(const TCheckedScene& scene, const std::function<void(const ISceneObjectActionPtr&, const std::string&)>& visit)
{
    auto list = [&](const ISceneObjectActionCollectionPtr& actions, const std::string& where) {
        for (const ISceneObjectActionPtr& action : Items<ISceneObjectActionPtr>(actions))
            visit(action, where + (where.empty() ? "" : " ") + "action " + Quoted(action->GetName()));
    };
    list(scene.Def->GetActions(), "");
    for (const ISceneObjectDefPtr& object : Objects(scene)) {
        list(object->GetActions(), ObjectElement(object));
        list(object->GetMouseActions(), ObjectElement(object) + " mouse");
        for (const ISceneObjectLocationPtr& location : Locations(object))
            list(location->GetActions(), LocationElement(object, location));
    }
}

// Whether the scene action `self` is reached again by following the calls from `target`.
bool OnCallCycle(const ISceneObjectActionCollectionPtr& actions, const std::string& self, const std::string& target)
{
    std::set<std::string, TTextLess> seen;
    std::string current = target;
    while (ISceneObjectActionPtr action = actions->GetItems(TVariant(current))) {
        if (SameText(current, self))
            return true;
        if (action->GetActionType() != at_Call || !seen.insert(current).second)
            return false;
        current = action->GetActionString();
    }
    return false;
}

void CheckActions(const TDemoData& data, TViolations& out)
{
    for (const TCheckedScene& scene : data.Scenes) {
        if (!scene.Def)
            continue;
        ForEachRawAction(scene.Raw, [&](const IHierStoragePtr& action, const std::string& where) {
            const std::int32_t condition = GetIntAttr(action, "condition_type", ct_Activation);
            const std::int32_t step = GetIntAttr(action, "action_type", at_FindObj);
            if (!EnumFromNumber<TSceneObjectActionConditionType>(condition))
                out.push_back({"actions", scene.File, where, "condition_type " + std::to_string(condition) + " is out of range"});
            if (!EnumFromNumber<TSceneObjectActionType>(step))
                out.push_back({"actions", scene.File, where, "action_type " + std::to_string(step) + " is out of range"});
        });
        std::set<std::string, TTextLess> widgets;
        for (const ISceneObjectDefPtr& object : Objects(scene))
            for (const ISceneObjectLocationPtr& location : Locations(object))
                widgets.insert(object->GetName() + "_" + location->GetName());
        const ISceneObjectActionCollectionPtr sceneActions = scene.Def->GetActions();
        ForEachAction(scene, [&](const ISceneObjectActionPtr& action, const std::string& where) {
            const std::string operand = action->GetActionString();
            switch (action->GetActionType()) {
            case at_Call:
                if (!sceneActions->GetItems(TVariant(operand)))
                    out.push_back({"actions", scene.File, where, "at_Call names no action of the scene: " + Quoted(operand)});
                else if (sceneActions->GetItems(TVariant(action->GetName())) == action &&
                         OnCallCycle(sceneActions, action->GetName(), operand))
                    out.push_back({"actions", scene.File, where, "at_Call " + Quoted(operand) + " calls in a cycle"});
                break;
            case at_Factory:
                if (!scene.Factories->GetItem(TVariant(operand)))
                    out.push_back({"actions", scene.File, where, "at_Factory names no factory of the scene: " + Quoted(operand)});
                break;
            case at_Approach:
                if (!scene.Def->GetApproaches()->GetItems(TVariant(operand)))
                    out.push_back({"actions", scene.File, where, "at_Approach names no close-up view: " + Quoted(operand)});
                break;
            case at_ShowObj:
            case at_HideObj:
            case at_SmoothShowObj:
            case at_SmoothHideObj:
                // A path up out of the scene group ("../") names a widget of the play screen, which the
                // check does not load.
                for (const std::string& widget : SplitList(operand))
                    if (!widgets.count(widget) && widget.rfind("../", 0) != 0)
                        out.push_back({"actions", scene.File, where, "shows or hides no widget of the scene: " + Quoted(widget)});
                break;
            default:
                break;
            }
        });
    }
}

// ---- Language

// The "%key%" references of a text.
std::vector<std::string> LanguageKeys(const std::string& text)
{
    std::vector<std::string> keys;
    for (std::size_t open = text.find('%'); open != std::string::npos;) {
        const std::size_t close = text.find('%', open + 1);
        if (close == std::string::npos)
            break;
        if (close > open + 1)
            keys.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('%', close + 1);
    }
    return keys;
}

void CheckLanguage(const TDemoData& data, TViolations& out)
{
    for (const std::string& languageFile : data.LanguageFiles) {
        TMultiLanguages language;
        if (!language.LoadStringsFromFile(languageFile)) {
            out.push_back({"language", languageFile, "", "the language file cannot be read"});
            continue;
        }
        for (const TCheckedScene& scene : data.Scenes) {
            if (!scene.Def)
                continue;
            std::map<std::string, int> captionUses;
            for (const ISceneObjectDefPtr& object : Objects(scene)) {
                if (object->GetObjectType() != sot_HiddenObject)
                    continue;
                const std::string caption = object->GetCaptionString();
                ++captionUses[caption];
                bool known = true;
                for (const std::string& key : LanguageKeys(caption))
                    if (!language.HasString(key)) {
                        known = false;
                        out.push_back({"language", scene.File, ObjectElement(object),
                                       "the caption's key " + Quoted(key) + " is not in " + languageFile});
                    }
                if (known && Trim(language.ExpandString(caption, false)).empty())
                    out.push_back({"language", scene.File, ObjectElement(object), "the caption is empty in " + languageFile});
            }
            for (const auto& [caption, uses] : captionUses)
                if (uses > 1)
                    for (const std::string& key : LanguageKeys(caption))
                        if (!language.HasString("n_" + key))
                            out.push_back({"language", scene.File, "caption " + Quoted(caption),
                                           "a shared caption needs " + Quoted("n_" + key) + " in " + languageFile});
        }
    }
}

// ---- Story

// The demo's task whose scene has no definition on purpose: the diary counts its level as played.
const std::set<std::string> SceneLessTasks{"lost_room"};

void CheckStory(const TDemoData& data, TViolations& out)
{
    const std::string file(FS_DefaultScenarioFileName);
    // A task type out of range is the loader's own line (read as a quest), reported with the file.
    for (const TStoryTask& entry : StoryTasks(data)) {
        const IUGDTaskPtr& task = entry.Task;
        auto fault = [&](const std::string& what) { out.push_back({"story", file, entry.Element, what}); };
        std::vector<std::string> sceneParams{"scenename"};
        if (task->GetTaskType() == tt_FindIdenticalObjects)
            sceneParams.push_back("scenename2");
        for (const std::string& param : sceneParams)
            if (!data.FindScene(TaskParam(task, param)) && !SceneLessTasks.count(task->GetName()))
                fault(Quoted(param) + " names no scene of the list: " + Quoted(TaskParam(task, param)));
        const std::string participantName = TaskParam(task, "participant");
        IParticipantPtr participant;
        if (!participantName.empty()) {
            participant = data.Participants->GetItems(TVariant(participantName));
            if (!participant)
                fault("\"participant\" names no participant: " + Quoted(participantName));
        }
        if (participant && task->GetTaskType() == tt_HiddenParts && !participant->GetIsClient())
            fault("a hidden-parts task names a participant who is not a client: " + Quoted(participantName));
        if (TaskParam(task, "enable_own_scene") != "yes")
            fault("\"enable_own_scene\" is not \"yes\"");
        std::int32_t hoCount = 0;
        if (participant && SplitList(participant->GetChosenCategories()).size() == 5 &&
            (!TryStrToInt(TaskParam(task, "ho_count"), hoCount) || hoCount <= 0))
            fault("the participant has five categories and \"ho_count\" is not positive");
    }
}

// ---- Participants

void CheckParticipants(const TDemoData& data, TViolations& out)
{
    const std::string file(FS_ParticipantsListFileName);
    // The type as stored: the loader makes anything else a candidate.
    ForEachChild(data.ParticipantsRaw, "participant", [&](const IHierStoragePtr& participant, int) {
        const TVariant type = participant->GetAttr("type", TVariant());
        const std::string text = VarToStr(type);
        if (!type.IsEmpty() && text != "client" && text != "ideal_match")
            out.push_back({"participants", file, "participant " + Quoted(GetStrAttr(participant, "name", "")),
                           "\"type\" is " + Quoted(text) + ", not \"client\", \"ideal_match\" or absent"});
    });
    for (const IParticipantPtr& participant : Items<IParticipantPtr>(data.Participants))
        for (const std::string& category : SplitList(participant->GetChosenCategories()))
            if (!data.Categories->GetItems(TVariant(category)))
                out.push_back({"participants", file, "participant " + Quoted(participant->GetName()),
                               "chooses no category of the list: " + Quoted(category)});
}

// ---- Identical pairs

void CheckIdenticalPairs(const TDemoData& data, TViolations& out)
{
    for (const TStoryTask& entry : StoryTasks(data)) {
        if (entry.Task->GetTaskType() != tt_FindIdenticalObjects)
            continue;
        const TCheckedScene* halves[] = {data.FindScene(TaskParam(entry.Task, "scenename")),
                                         data.FindScene(TaskParam(entry.Task, "scenename2"))};
        if (!halves[0] || !halves[1] || !halves[0]->Def || !halves[1]->Def)
            continue;  // the story rule names a missing scene
        // Twins pair by name; one standing in one half only is left out by the level, but a name
        // that is a twin in one half is a twin in the other wherever it stands, and one pair at least
        // is there.
        std::map<std::string, TSceneObjectType, TTextLess> types[2];
        // The locations of each identical object, by name, ";" after each.
        std::map<std::string, std::string, TTextLess> places[2];
        for (int half = 0; half < 2; ++half) {
            for (const ISceneObjectDefPtr& object : Objects(*halves[half])) {
                types[half][object->GetName()] = object->GetObjectType();
                for (const ISceneObjectLocationPtr& location : Locations(object))
                    places[half][object->GetName()] += location->GetName() + ";";
            }
            if (!halves[half]->Def->GetResourceDefs()->GetItems(TVariant(std::string("img_SceneBackground"))))
                out.push_back({"identical", halves[half]->File, "resource_defs",
                               "the background of an identical pair is not named \"img_SceneBackground\""});
        }
        int pairs = 0;
        for (int half = 0; half < 2; ++half)
            for (const auto& [name, type] : types[half]) {
                const auto other = types[1 - half].find(name);
                if (type != sot_IdenticalObject || other == types[1 - half].end())
                    continue;
                if (other->second != sot_IdenticalObject) {
                    out.push_back({"identical", halves[1 - half]->File, "object_def " + Quoted(name),
                                   "a twin of " + Quoted(halves[half]->Name) + " is no identical object here"});
                    continue;
                }
                if (half == 1)
                    continue;
                ++pairs;
                // The level pairs twins by widget name, the object's and its location's: each twin
                // stands at one location, the same in both halves.
                const std::string& left = places[0][name];
                const std::string& right = places[1][name];
                if (left != right || std::count(left.begin(), left.end(), ';') != 1)
                    out.push_back({"identical", halves[1]->File, "object_def " + Quoted(name),
                                   "a twin stands at one location, the same in both halves: " + Quoted(left) + " in " +
                                       Quoted(halves[0]->Name) + ", " + Quoted(right) + " here"});
            }
        if (pairs == 0)
            out.push_back({"identical", std::string(FS_DefaultScenarioFileName), entry.Element,
                           "the two scenes share no identical object by name"});
    }
}

// ---- Templates

void CheckTemplates(const TDemoData& data, TViolations& out)
{
    for (const char* name : LevelTemplateNames)
        if (!data.Templates->GetItem(TVariant(std::string(name))))
            out.push_back({"templates", DataCheck::LevelTemplatesFile, "widgetfactory " + Quoted(name),
                           "the level code's template is missing"});
    for (const char* name : LevelFrameTemplateNames)
        if (!data.Templates->GetItem(TVariant(std::string(name))))
            out.push_back({"templates", DataCheck::LevelTemplatesFile, "widgetfactory " + Quoted(name),
                           "the level code's template is missing"});
    for (const char* name : PlayFrameTemplateNames)
        if (!data.Templates->GetItem(TVariant(std::string(name))))
            out.push_back({"templates", DataCheck::LevelTemplatesFile, "widgetfactory " + Quoted(name),
                           "the play screen's template is missing"});
    for (const char* name : ApproachTemplateNames)
        if (!data.Templates->GetItem(TVariant(std::string(name))))
            out.push_back({"templates", DataCheck::LevelTemplatesFile, "widgetfactory " + Quoted(name),
                           "the play screen's template is missing"});
}

// The widgets of an animation template that take the mouse, by their path in the template.
void MouseTakers(const IHierStoragePtr& widget, const std::string& path, std::vector<std::string>& found)
{
    const std::string here = path.empty() ? GetStrAttr(widget, "name", "") : path + "/" + GetStrAttr(widget, "name", "");
    if (GetBoolAttr(widget, "mousestop", false))
        found.push_back(here);
    ForEachChild(widget->GetSingleElement("widgets"), "widget",
                 [&](const IHierStoragePtr& child, int) { MouseTakers(child, here, found); });
}

void CheckAnimationMouse(const TDemoData&, TViolations& out)
{
    const IHierStoragePtr root = DataCheck::ReadFile(DataCheck::LevelTemplatesFile);
    ForEachChild(root, "widgetfactory", [&](const IHierStoragePtr& factory, int) {
        const std::string name = GetStrAttr(factory, "name", "");
        const auto listed = [&](const char* entry) { return name == entry; };
        const bool animation =
            std::any_of(std::begin(AnimationTemplateNames), std::end(AnimationTemplateNames), listed) ||
            std::any_of(std::begin(LevelFrameTemplateNames), std::end(LevelFrameTemplateNames), listed) ||
            std::any_of(std::begin(PlayFrameTemplateNames), std::end(PlayFrameTemplateNames), listed);
        if (!animation || GetBoolAttr(factory, "blocking", false))
            return;
        std::vector<std::string> takers;
        ForEachChild(factory->GetSingleElement("widgetstring"), "widget",
                     [&](const IHierStoragePtr& widget, int) { MouseTakers(widget, "", takers); });
        for (const std::string& taker : takers)
            out.push_back({"templates", DataCheck::LevelTemplatesFile, "widgetfactory " + Quoted(name),
                           "the widget " + Quoted(taker) + " takes the mouse (mark the template blocking=\"yes\" if meant)"});
    });
}

// ---- Panel

// The objects panel's settings the layouts read, with their ranges; the add types as each layout
// takes them (0 or 1 for the rows of shapes and of the inventory, 0 or 2 for the columns of names).
struct TPanelSetting {
    const char* Name;
    std::int64_t Min;
    std::int64_t Max;
};
constexpr TPanelSetting PanelSettings[] = {
    {"shapes_items_interval", 0, 1024},   {"shapes_all_items_max_width", 1, 1024}, {"shapes_max_height", 1, 768},
    {"shapes_max_width", 1, 1024},        {"shapes_items_add_type", 0, 1},         {"shapes_items_move_speed", 1, 1000},
    {"names_col_interval", 0, 1024},      {"names_row_height", 1, 768},            {"names_col_width", 1, 1024},
    {"names_max_in_column", 1, 100},      {"names_left_shift", 0, 1024},           {"names_top_shift", 0, 768},
    {"names_max_columns_num", 1, 100},    {"names_items_add_type", 0, 2},
    {"complete_vertical_obj_max_width", 1, 1024}, {"complete_vertical_obj_max_height", 1, 768},
    {"complete_horizontal_obj_max_width", 1, 1024}, {"complete_horizontal_obj_max_height", 1, 768},
    {"complete_horizontal_obj_top_shift", 0, 768}, {"complete_obj_left_shift", 0, 1024},
    {"disposable_items_interval", 0, 1024}, {"disposable_all_items_max_width", 1, 1024},
    {"disposable_max_height", 1, 768},      {"disposable_max_width", 1, 1024},
    {"disposable_items_add_type", 0, 1},    {"disposable_items_move_speed", 1, 1000},
    {"identical_items_interval", 0, 1024}, {"identical_left_coord", 0, 1024}, {"identical_top_coord", 0, 768},
    {"identical_all_items_max_width", 1, 1024}, {"identical_max_height", 1, 768}, {"identical_max_width", 1, 1024},
};
// The play screen's file: its objects panel, its level widgets and its musics.
constexpr const char* PlayScreenFile = "data\\screens\\GS_Game.xml";

// A widget element kept in a file of its own (its "_outstorage") read from that file; the
// element itself otherwise, or when the file gives nothing.
IHierStoragePtr OutStorageWidget(const IHierStoragePtr& widget)
{
    const IHierStoragePtr stored = DataCheck::ReadOutStorage(widget);
    return stored ? stored : widget;
}

// The first "obj_list_panel" below the element, depth first.
IHierStoragePtr FindPanel(const IHierStoragePtr& parent)
{
    IHierStoragePtr found;
    ForEachChild(parent, "widget", [&](const IHierStoragePtr& element, int) {
        const IHierStoragePtr widget = OutStorageWidget(element);
        if (!found && SameText(GetStrAttr(widget, "type", ""), "obj_list_panel"))
            found = widget;
        if (!found)
            found = FindPanel(widget->GetSingleElement("widgets"));
    });
    return found;
}

void CheckPanelSettings(const TDemoData&, TViolations& out)
{
    const IHierStoragePtr root = DataCheck::ReadFile(PlayScreenFile);
    if (!root)
        return;  // the files rule says why
    const IHierStoragePtr window = root->GetSingleElement("window");
    const IHierStoragePtr panel = window ? FindPanel(window->GetSingleElement("widgets")) : nullptr;
    if (!panel) {
        out.push_back({"panel", PlayScreenFile, "", "no \"obj_list_panel\" widget"});
        return;
    }
    std::map<std::string, std::string> values;
    std::string piece;
    const auto take = [&] {
        const std::size_t eq = piece.find('=');
        if (eq != std::string::npos)
            values[piece.substr(0, eq)] = piece.substr(eq + 1);
        piece.clear();
    };
    for (const char c : GetStrAttr(panel, "extraparams", "") + "\\") {
        if (c == '\\')
            take();
        else
            piece += c;
    }
    const std::string element = "widget " + Quoted(GetStrAttr(panel, "name", ""));
    for (const TPanelSetting& setting : PanelSettings) {
        const auto found = values.find(setting.Name);
        if (found == values.end()) {
            out.push_back({"panel", PlayScreenFile, element, Quoted(setting.Name) + " is missing"});
            continue;
        }
        std::int64_t value = 0;
        const std::string& text = found->second;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) {
            out.push_back({"panel", PlayScreenFile, element, Quoted(setting.Name) + " is not a whole number: " + Quoted(text)});
        } else if (value < setting.Min || value > setting.Max ||
                   (std::string_view(setting.Name) == "names_items_add_type" && value == 1)) {
            out.push_back({"panel", PlayScreenFile, element, Quoted(setting.Name) + " " + text + " is out of range"});
        }
    }
}

// ---- The enciphered resource list

// The resource list's entries by name; nothing when the list cannot be had (the files rule says why). It
// is enciphered whole with the game's key, as the engine reads it.
std::optional<std::map<std::string, IHierStoragePtr, TTextLess>> ResourceList()
{
    const IHierStoragePtr list = DataCheck::ReadFile(ResourcesFile, "", INI_EncryptionKey);
    if (!list)
        return std::nullopt;
    std::map<std::string, IHierStoragePtr, TTextLess> resources;
    ForEachChild(list->GetSingleElement("content"), "resource", [&](const IHierStoragePtr& resource, int) {
        resources.emplace(GetStrAttr(resource, "name", ""), resource);
    });
    return resources;
}

// ---- Sounds

// Each level sound is a sound resource of the resource list whose file is there.
void CheckSounds(const TDemoData&, TViolations& out)
{
    const auto list = ResourceList();
    if (!list)
        return;
    const auto& resources = *list;
    std::vector<const char*> sounds(std::begin(LevelSoundResources), std::end(LevelSoundResources));
    sounds.insert(sounds.end(), std::begin(LevelFrameSoundResources), std::end(LevelFrameSoundResources));
    sounds.insert(sounds.end(), std::begin(PlayFrameSoundResources), std::end(PlayFrameSoundResources));
    sounds.insert(sounds.end(), std::begin(LevelEndSoundResources), std::end(LevelEndSoundResources));
    sounds.insert(sounds.end(), std::begin(ApproachSoundResources), std::end(ApproachSoundResources));
    sounds.insert(sounds.end(), std::begin(InputSoundResources), std::end(InputSoundResources));
    for (const char* name : sounds) {
        const auto found = resources.find(name);
        const std::string element = "resource " + Quoted(name);
        if (found == resources.end()) {
            out.push_back({"sounds", ResourcesFile, element, "the level code's sound is not declared"});
        } else if (!SameText(GetStrAttr(found->second, "type", ""), "SoundResource")) {
            out.push_back({"sounds", ResourcesFile, element, "the level code's sound is no \"SoundResource\""});
        } else if (const std::string file = GetStrAttr(found->second, "file", "");
                   ResourceReader::GetStringForFile(file).empty()) {
            out.push_back({"sounds", ResourcesFile, element, "the file " + Quoted(file) + " is missing"});
        }
    }
}

// ---- The level widgets and the scenes' musics

// The templates the level managers make for a find beside the fall.
const char* const FindTemplateNames[] = {"focus_object_find_score", "voodoo_dialog", "blink_diary", "diary_shine",
                                         "selected_task_label"};
// The widgets of the play screen's window the level managers reach by path.
const char* const LevelWidgetPaths[] = {"ui_group/button_amulet", "ui_group/button_amulet/sign", "texthint/text",
                                           "texthint/show", "ui_group/panel_complete_part_back",
                                           "ui_group/item_labels",
                                           "ui_group/button_inventory_scroll_left",
                                           "ui_group/button_inventory_scroll_right",
                                           "left_part/objects_group", "right_part/objects_group",
                                           "interface_middle_line"};

void CheckFindTemplates(const TDemoData& data, TViolations& out)
{
    for (const char* name : FindTemplateNames)
        if (!data.Templates->GetItem(TVariant(std::string(name))))
            out.push_back({"templates", DataCheck::LevelTemplatesFile, "widgetfactory " + Quoted(name),
                           "the level code's template is missing"});
}

// The child "widget" element of that name below "widgets" (read from its own file when it is kept in
// one); nothing when there is none.
IHierStoragePtr LabChildWidget(const IHierStoragePtr& parent, const std::string& name)
{
    IHierStoragePtr found;
    if (parent)
        ForEachChild(parent->GetSingleElement("widgets"), "widget", [&](const IHierStoragePtr& widget, int) {
            if (!found && GetStrAttr(widget, "name", "") == name)
                found = OutStorageWidget(widget);
        });
    return found;
}

// The paths missing from a screen file's window; the first missing step of a path ends it.
void CheckWindowPaths(const char* file, const std::vector<const char*>& paths, const char* rule, TViolations& out)
{
    const IHierStoragePtr root = DataCheck::ReadFile(file);
    if (!root)
        return;  // the files rule says why
    const IHierStoragePtr window = root->GetSingleElement("window");
    for (const char* path : paths) {
        IHierStoragePtr widget = window;
        std::string rest = path;
        while (widget && !rest.empty()) {
            const std::size_t slash = rest.find('/');
            widget = LabChildWidget(widget, rest.substr(0, slash));
            rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        }
        if (!widget)
            out.push_back({rule, file, "widget " + Quoted(path), "the level code's widget is missing"});
    }
}

// The widgets the play screen binds or looks up, beside the level widgets.
const char* const PlayScreenWidgetPaths[] = {
    "ui_group/panel_scrollarea/ui_obj_list_panel", "background_group", "objects_group", "approaches_group",
    "left_part", "right_part", "ui_group", "animation_group", "ui_group/hint_group", "ui_group/hint_group/button_hint",
    "ui_group/hint_group/image_hint_front", "ui_group/hint_group/image_hint_back",
    "ui_group/hint_group/image_hint_after", "approach_obscuring_widget", "obscuring_widget", "black_screen",
    "loading_screen", "loading_screen/inner_widget", "ui_group/clock_minute_arrow", "ui_group/clock_second_arrow",
    "ui_group/ui_level_timer/timer", "ui_group/ui_objects_count_text", "ui_group/ui_scores_text",
    "ui_group/ui_task_type_text", "ui_group/ui_hide_clock_group", "ui_group/buttons/button_menu"};

// The end of a level's widgets: the diary button and the skip buttons' parts that are fitted and started.
const char* const PlayEndWidgetPaths[] = {
    "ui_group/buttons/button_diary", "ui_group/button_skip/button/text", "ui_group/button_skip/akkumulate",
    "ui_group/button_skip/reset", "ui_group/button_skip_level/button/text", "ui_group/button_skip_level/akkumulate",
    "ui_group/button_skip_level/reset"};
// Those of close-up views, voodoo mode and dragging.
const char* const PlayApproachWidgetPaths[] = {"amulet_darkness", "ui_group/button_amulet_return",
                                               "ui_group/voodoo_help_text", "ui_group/voodoo_help_text/start",
                                               "ui_group/voodoo_help_text/stop", "ui_group/color_mask"};

void CheckPlayScreen(const TDemoData&, TViolations& out)
{
    std::vector<const char*> paths(std::begin(PlayScreenWidgetPaths), std::end(PlayScreenWidgetPaths));
    paths.insert(paths.end(), std::begin(PlayEndWidgetPaths), std::end(PlayEndWidgetPaths));
    paths.insert(paths.end(), std::begin(PlayApproachWidgetPaths), std::end(PlayApproachWidgetPaths));
    paths.insert(paths.end(), std::begin(LevelWidgetPaths), std::end(LevelWidgetPaths));
    CheckWindowPaths(PlayScreenFile, paths, "play", out);
}

// ---- The HUD over the field

struct THudRect {
    std::string Name;
    TBounds Bounds;
};

// The shown buttons and texts of the play screen's UI group that stand in the game field, in screen
// coordinates (anchors summed; an element's own attributes over those of the file it is kept in).
void CollectHud(const IHierStoragePtr& widgets, double left, double top, std::vector<THudRect>& out)
{
    ForEachChild(widgets, "widget", [&](const IHierStoragePtr& element, int) {
        const IHierStoragePtr stored = OutStorageWidget(element);
        const auto attr = [&](const std::string& name, const std::string& def) {
            const std::string own = GetStrAttr(element, name, "");
            return own.empty() ? GetStrAttr(stored, name, def) : own;
        };
        if (attr("visible", "no") != "yes")
            return;
        std::int32_t x = 0, y = 0, w = 0, h = 0;
        TryStrToInt(attr("anchor_left", "0"), x);
        TryStrToInt(attr("anchor_top", "0"), y);
        TryStrToInt(attr("width", "0"), w);
        TryStrToInt(attr("height", "0"), h);
        const std::string type = attr("type", "");
        const TBounds bounds{left + x, top + y, left + x + w, top + y + h};
        if ((SameText(type, "ButtonControl") || SameText(type, "text_widget")) && w > 0 && h > 0 &&
            bounds.Top < FieldHeight)
            out.push_back({attr("name", ""), bounds});
        else if (!SameText(type, "ButtonControl"))
            CollectHud(stored->GetSingleElement("widgets"), left + x, top + y, out);
    });
}

// No findable object of a scene is drawn under the HUD: a press there belongs to the HUD. A half of
// an identical pair stands shifted into its half of the field.
void CheckHud(const TDemoData& data, TViolations& out)
{
    const IHierStoragePtr root = DataCheck::ReadFile(PlayScreenFile);
    const IHierStoragePtr window = root ? root->GetSingleElement("window") : nullptr;
    const IHierStoragePtr ui = window ? LabChildWidget(window, "ui_group") : nullptr;
    std::vector<THudRect> hud;
    if (ui)
        CollectHud(ui->GetSingleElement("widgets"), GetIntAttr(ui, "anchor_left", 0), GetIntAttr(ui, "anchor_top", 0),
                   hud);
    // Where a half of an identical pair stands in the field, besides where a scene of its own does.
    std::map<std::string, std::set<double>, TTextLess> halfOffsets;
    for (const TStoryTask& entry : StoryTasks(data))
        if (entry.Task->GetTaskType() == tt_FindIdenticalObjects) {
            halfOffsets[TaskParam(entry.Task, "scenename")].insert(0);
            halfOffsets[TaskParam(entry.Task, "scenename2")].insert(FieldWidth / 2);
        }
    for (const TCheckedScene& scene : data.Scenes) {
        if (!scene.Def)
            continue;
        std::set<double> shifts{0};
        for (const double half : halfOffsets[scene.Name])
            shifts.insert(half - scene.Def->GetIdenticalPartShiftLeft());
        for (const ISceneObjectDefPtr& object : Objects(scene)) {
            if (object->GetObjectType() == sot_Interior)
                continue;
            for (const ISceneObjectLocationPtr& location : Locations(object)) {
                if (!location->GetApproachName().empty())
                    continue;
                const TBounds drawn = DrawnBounds(object, location);
                std::set<std::string> under;
                for (const double shift : shifts)
                    for (const THudRect& item : hud)
                        if (drawn.Left + shift < item.Bounds.Right && drawn.Right + shift > item.Bounds.Left &&
                            drawn.Top < item.Bounds.Bottom && drawn.Bottom > item.Bounds.Top)
                            under.insert(item.Name);
                for (const std::string& name : under)
                    out.push_back({"hud", scene.File, LocationElement(object, location),
                                   "the object is drawn under the HUD's " + Quoted(name)});
            }
        }
    }
}

// The play screen's "musics" hold a music for each scene's "scene_music_name", a declared music
// resource whose file is there.
void CheckSceneMusics(const TDemoData& data, TViolations& out)
{
    const IHierStoragePtr root = DataCheck::ReadFile(PlayScreenFile);
    if (!root)
        return;  // the files rule says why
    const IHierStoragePtr window = root->GetSingleElement("window");
    std::map<std::string, std::string, TTextLess> musics;
    if (window)
        ForEachChild(OutStorageWidget(window->GetSingleElement("musics")), "music", [&](const IHierStoragePtr& music, int) {
            musics.emplace(GetStrAttr(music, "name", ""), GetStrAttr(music, "resourcename", ""));
        });
    const auto resources = ResourceList();
    // A music shared by scenes is checked once.
    std::set<std::string, TTextLess> checked;
    for (const TCheckedScene& scene : data.Scenes) {
        if (!scene.Def)
            continue;
        const std::string name = scene.Def->GetSceneMusicName();
        const std::string element = "scene_def " + Quoted(scene.Name) + " scene_music_name " + Quoted(name);
        const auto music = musics.find(name);
        if (music == musics.end()) {
            out.push_back({"musics", scene.File, element, "no music of that name in the play screen's \"musics\""});
            continue;
        }
        if (!resources || !checked.insert(name).second)
            continue;
        const auto resource = resources->find(music->second);
        if (resource == resources->end() || !SameText(GetStrAttr(resource->second, "type", ""), "MusicResource")) {
            out.push_back({"musics", PlayScreenFile, "music " + Quoted(name),
                           "the resource " + Quoted(music->second) + " is no declared \"MusicResource\""});
        } else if (const std::string file = GetStrAttr(resource->second, "file", "");
                   ResourceReader::GetStringForFile(file).empty()) {
            out.push_back({"musics", ResourcesFile, "resource " + Quoted(music->second),
                           "the file " + Quoted(file) + " is missing"});
        }
    }
}

// ---- The level statistics screen

constexpr const char* LevelStatScreenFile = "data\\screens\\GS_LevelStat.xml";
constexpr const char* LevelStatTemplatesFile = "data\\widgets\\levelstat_templates.xml";
// The outcome templates the statistics screen makes.
const char* const LevelStatTemplateNames[] = {"default_specific_part", "gift_specific_part", "loose_specific_part",
                                              "ho_specific_part", "obj_in_frame"};

// Every widget element below `widget` (itself included), depth first.
void ForEachWidget(const IHierStoragePtr& widget, const std::function<void(const IHierStoragePtr&)>& visit)
{
    if (!widget)
        return;
    visit(widget);
    ForEachChild(widget->GetSingleElement("widgets"), "widget",
                 [&](const IHierStoragePtr& child, int) { ForEachWidget(child, visit); });
}

// The screen holds "specific_part_group" and a button that closes it; its templates file the
// outcome templates, the card a "window" with the five picture rows whose frame pictures (one per
// "%frame_num%" 0 to 4) are declared, and the picture template its mask "image_normal".
void CheckLevelStat(const TDemoData&, TViolations& out)
{
    const IHierStoragePtr screen = DataCheck::ReadFile(LevelStatScreenFile);
    const IHierStoragePtr window = screen ? screen->GetSingleElement("window") : nullptr;
    if (!window) {
        if (screen)  // else the files rule says why
            out.push_back({"levelstat", LevelStatScreenFile, "", "the statistics screen has no \"window\""});
    } else {
        bool group = false, close = false;
        ForEachWidget(window, [&](const IHierStoragePtr& widget) {
            group = group || GetStrAttr(widget, "name", "") == "specific_part_group";
            close = close || GetStrAttr(widget, "actiontype", "") == "closegamescreen";
        });
        if (!group)
            out.push_back({"levelstat", LevelStatScreenFile, "widget \"specific_part_group\"",
                           "the statistics screen's outcome group is missing"});
        if (!close)
            out.push_back({"levelstat", LevelStatScreenFile, "", "no button of action type \"closegamescreen\""});
    }

    std::map<std::string, IHierStoragePtr, TTextLess> templates;
    if (const IHierStoragePtr root = DataCheck::ReadFile(LevelStatTemplatesFile))
        ForEachChild(root, "widgetfactory", [&](const IHierStoragePtr& factory, int) {
            const IHierStoragePtr text = factory->GetSingleElement("widgetstring");
            templates.emplace(GetStrAttr(factory, "name", ""), text ? text->GetSingleElement("widget") : nullptr);
        });
    for (const char* name : LevelStatTemplateNames)
        if (!templates.count(name))
            out.push_back({"levelstat", LevelStatTemplatesFile, "widgetfactory " + Quoted(name),
                           "the statistics screen's template is missing"});

    if (const IHierStoragePtr card = templates.count("ho_specific_part") ? templates["ho_specific_part"] : nullptr) {
        const std::string element = "widgetfactory \"ho_specific_part\"";
        if (GetStrAttr(card, "name", "") != "window")
            out.push_back({"levelstat", LevelStatTemplatesFile, element, "the card's widget is not named \"window\""});
        std::set<std::string> names;
        std::vector<std::string> frames;
        ForEachWidget(card, [&](const IHierStoragePtr& widget) {
            names.insert(GetStrAttr(widget, "name", ""));
            const std::string picture = GetStrAttr(widget, "resourcename", "");
            if (picture.find("%frame_num%") != std::string::npos)
                frames.push_back(picture);
        });
        for (int row = 0; row < 5; ++row)
            if (!names.count("category_" + std::to_string(row)))
                out.push_back({"levelstat", LevelStatTemplatesFile, element,
                               "the card's picture row \"category_" + std::to_string(row) + "\" is missing"});
        // Without the resource list the files rule says why.
        const auto resources = frames.empty() ? std::nullopt : ResourceList();
        for (const std::string& picture : frames)
            for (int frame = 0; frame < 5 && resources; ++frame) {
                std::string name = picture;
                name.replace(name.find("%frame_num%"), 11, std::to_string(frame));
                if (!resources->count(name))
                    out.push_back({"levelstat", LevelStatTemplatesFile, element,
                                   "the frame picture " + Quoted(name) + " is not declared"});
            }
    }
    if (const IHierStoragePtr picture = templates.count("obj_in_frame") ? templates["obj_in_frame"] : nullptr) {
        bool mask = false;
        ForEachWidget(picture, [&](const IHierStoragePtr& widget) {
            mask = mask || GetStrAttr(widget, "name", "") == "image_normal";
        });
        if (!mask)
            out.push_back({"levelstat", LevelStatTemplatesFile, "widgetfactory \"obj_in_frame\"",
                           "the picture's mask \"image_normal\" is missing"});
    }
}

// ---- The title screens

constexpr const char* MenuScreenFile = "data\\screens\\GS_Main.xml";
constexpr const char* PlayModeScreenFile = "data\\screens\\GS_Dificult.xml";
// The widgets and tunes the main menu's and the play-mode screen's code look up by name.
const char* const MenuWidgetNames[] = {"button_start", "welcome_message", "hide_desktop_screen"};
const char* const MenuMusicNames[] = {"music_background", "sub"};
const char* const PlayModeWidgetNames[] = {"button_ok", "button_cancel", "set_play_mode_timed", "set_play_mode_untimed"};

// The main menu's and the play-mode screen's windows hold the widgets their code uses, and the
// menu's "musics" both tunes, declared music resources whose files are there.
void CheckMenuScreens(const TDemoData&, TViolations& out)
{
    const auto windowOf = [&](const char* file) {
        const IHierStoragePtr root = DataCheck::ReadFile(file);
        const IHierStoragePtr window = root ? root->GetSingleElement("window") : nullptr;
        if (root && !window)
            out.push_back({"menu", file, "", "no \"window\""});
        return window;
    };
    const auto checkWidgets = [&](const char* file, const IHierStoragePtr& window, const auto& names) {
        for (const char* name : names)
            if (!LabChildWidget(window, name))
                out.push_back({"menu", file, "widget " + Quoted(name), "the screen's widget is missing"});
    };
    if (const IHierStoragePtr window = windowOf(PlayModeScreenFile))
        checkWidgets(PlayModeScreenFile, window, PlayModeWidgetNames);
    const IHierStoragePtr window = windowOf(MenuScreenFile);
    if (!window)
        return;
    checkWidgets(MenuScreenFile, window, MenuWidgetNames);
    std::map<std::string, std::string, TTextLess> musics;
    ForEachChild(window->GetSingleElement("musics"), "music", [&](const IHierStoragePtr& music, int) {
        musics.emplace(GetStrAttr(music, "name", ""), GetStrAttr(music, "resourcename", ""));
    });
    const auto resources = ResourceList();
    for (const char* name : MenuMusicNames) {
        const auto music = musics.find(name);
        if (music == musics.end()) {
            out.push_back({"menu", MenuScreenFile, "music " + Quoted(name), "missing from the screen's \"musics\""});
            continue;
        }
        if (!resources)
            continue;
        const auto resource = resources->find(music->second);
        if (resource == resources->end() || !SameText(GetStrAttr(resource->second, "type", ""), "MusicResource")) {
            out.push_back({"menu", MenuScreenFile, "music " + Quoted(name),
                           "the resource " + Quoted(music->second) + " is no declared \"MusicResource\""});
        } else if (const std::string file = GetStrAttr(resource->second, "file", "");
                   ResourceReader::GetStringForFile(file).empty()) {
            out.push_back({"menu", ResourcesFile, "resource " + Quoted(music->second),
                           "the file " + Quoted(file) + " is missing"});
        }
    }
}

// The diary's screen and the widgets and factories its code finds by name.
constexpr const char* DiaryScreenFile = "data\\screens\\GS_Diary.xml";
const char* const DiaryWidgetPaths[] = {
    "page_tasks",        "page_tasks/labels_group",     "page_tasks/SelectSceneGroup",  "page_tasks/button_start",
    "task_group/button_start", "page_journal",          "tab_buttons/button_journal",   "tab_buttons/button_voodoo",
    "tab_buttons/button_participant", "tab_buttons/button_tasks", "black_screen",       "show_black",
    "hide_black",        "hide_desktop_screen"};
const char* const DiaryFactoryNames[] = {"task_label", "selected_task_label", "select_scene", "page_voodoo",
                                         "page_participants"};

void CheckDiaryScreen(const TDemoData&, TViolations& out)
{
    const IHierStoragePtr root = DataCheck::ReadFile(DiaryScreenFile);
    const IHierStoragePtr window = root ? root->GetSingleElement("window") : nullptr;
    if (!window) {
        if (root)  // else the files rule says why
            out.push_back({"diary", DiaryScreenFile, "", "no diary screen with a \"window\""});
        return;
    }
    for (const char* path : DiaryWidgetPaths) {
        IHierStoragePtr widget = window;
        std::string rest = path;
        while (widget && !rest.empty()) {
            const std::size_t slash = rest.find('/');
            widget = LabChildWidget(widget, rest.substr(0, slash));
            rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        }
        if (!widget)
            out.push_back({"diary", DiaryScreenFile, "widget " + Quoted(path), "the diary's widget is missing"});
    }
    std::set<std::string> factories;
    ForEachChild(window->GetSingleElement("widgetfactories"), "widgetfactory",
                 [&](const IHierStoragePtr& factory, int) { factories.insert(GetStrAttr(factory, "name", "")); });
    for (const char* name : DiaryFactoryNames)
        if (!factories.count(name))
            out.push_back({"diary", DiaryScreenFile, "widgetfactory " + Quoted(name), "the diary's factory is missing"});

    // The names the factories give their widgets: the selected label stands beside the plain one
    // in the labels group (a second widget of a name is refused), and the diary knows a scene
    // button by "select_scene_" in its name.
    std::map<std::string, std::string> madeNames;
    ForEachChild(window->GetSingleElement("widgetfactories"), "widgetfactory", [&](const IHierStoragePtr& factory, int) {
        ForEachChild(factory->GetSingleElement("widgetstring"), "widget", [&](const IHierStoragePtr& widget, int) {
            madeNames[GetStrAttr(factory, "name", "")] = GetStrAttr(widget, "name", "");
        });
    });
    if (madeNames.count("task_label") && madeNames.count("selected_task_label") &&
        madeNames["task_label"] == madeNames["selected_task_label"])
        out.push_back({"diary", DiaryScreenFile, "widgetfactory \"selected_task_label\"",
                       "the selected label's widget is named as the plain label's " + Quoted(madeNames["task_label"])});
    // "name" is the scene of a gift, place or identical-objects task, which other tasks share; the
    // demo names its labels by "name" and the caption, which stories saved by every build carry and
    // the map's rule makes each task's own.
    for (const char* factory : {"task_label", "selected_task_label"})
        for (const char* part : {"%name%", "%caption%"})
            if (madeNames.count(factory) && madeNames[factory].find(part) == std::string::npos)
                out.push_back({"diary", DiaryScreenFile, "widgetfactory " + Quoted(factory),
                               "the label's name " + Quoted(madeNames[factory]) + " lacks " + Quoted(part) +
                                   ": tasks that share a scene would share a label name"});
    if (madeNames.count("select_scene") && madeNames["select_scene"].find("select_scene_") == std::string::npos)
        out.push_back({"diary", DiaryScreenFile, "widgetfactory \"select_scene\"",
                       "the scene button's name " + Quoted(madeNames["select_scene"]) + " lacks \"select_scene_\""});
}

// ---- The diary's participant page

// The page's widget element: the widget of the diary's factory "page_participants" (read from its own file
// when it is kept in one); nothing without.
IHierStoragePtr ParticipantPageTemplate()
{
    const IHierStoragePtr root = DataCheck::ReadFile(DiaryScreenFile);
    const IHierStoragePtr window = root ? root->GetSingleElement("window") : nullptr;
    IHierStoragePtr page;
    ForEachChild(window ? window->GetSingleElement("widgetfactories") : nullptr, "widgetfactory",
                 [&](const IHierStoragePtr& element, int) {
                     const IHierStoragePtr factory = OutStorageWidget(element);
                     if (GetStrAttr(factory, "name", "") != "page_participants")
                         return;
                     const IHierStoragePtr text = factory->GetSingleElement("widgetstring");
                     page = text ? text->GetSingleElement("widget") : nullptr;
                 });
    return page;
}

// Every ";" piece of a list, empty ones included; none for an empty text.
std::vector<std::string> PagePieces(const std::string& text)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(';', start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

// Each case's "participant_list" and "participant_tasks" pair up, name participants and tasks of the
// case, and every such participant's slot is a widget path of the page.
void CheckParticipantPage(const TDemoData& data, TViolations& out)
{
    const std::string storyFile(FS_DefaultScenarioFileName);
    const IHierStoragePtr page = ParticipantPageTemplate();
    // Without the diary's file the files rule says why, and no slot is judged.
    const bool diary = DataCheck::ReadFile(DiaryScreenFile) != nullptr;
    for (const IUGDCasePtr& storyCase : Items<IUGDCasePtr>(data.Story ? data.Story->GetCases() : IUGDCaseCollectionPtr())) {
        const std::string element = "case " + Quoted(storyCase->GetName());
        const std::vector<std::string> names = PagePieces(VarToStr(storyCase->GetParam("participant_list", TVariant(""))));
        const std::vector<std::string> tasks = PagePieces(VarToStr(storyCase->GetParam("participant_tasks", TVariant(""))));
        if (names.size() != tasks.size())
            out.push_back({"participant_page", storyFile, element,
                           "\"participant_tasks\" has " + std::to_string(tasks.size()) + " entries for " +
                               std::to_string(names.size()) + " participants"});
        std::set<std::string> caseTasks;
        for (const IUGDStagePtr& stage : Items<IUGDStagePtr>(storyCase->GetStages()))
            for (const IUGDTaskPtr& task : Items<IUGDTaskPtr>(stage->GetTasks()))
                caseTasks.insert(task->GetName());
        for (const std::string& task : tasks)
            if (!caseTasks.count(task))
                out.push_back({"participant_page", storyFile, element,
                               "\"participant_tasks\" names no task of the case: " + Quoted(task)});
        for (const std::string& name : names) {
            const IParticipantPtr participant = data.Participants ? data.Participants->GetItems(TVariant(name)) : nullptr;
            if (!participant) {
                out.push_back({"participant_page", storyFile, element,
                               "\"participant_list\" names no participant: " + Quoted(name)});
                continue;
            }
            if (!diary)
                continue;
            IHierStoragePtr widget = page;
            std::string rest = participant->GetSlot();
            while (widget && !rest.empty()) {
                const std::size_t slash = rest.find('/');
                widget = LabChildWidget(widget, rest.substr(0, slash));
                rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
            }
            if (!widget || participant->GetSlot().empty())
                out.push_back({"participant_page", DiaryScreenFile, "participant " + Quoted(name),
                               "the slot " + Quoted(participant->GetSlot()) + " is no widget of \"page_participants\""});
        }
    }
}

// ---- The diary's journal and voodoo pages

constexpr const char* DiaryPagesRule = "diary_pages";

// The widget element of the diary's factory of that name (read from its own file when it is kept in
// one); nothing without.
IHierStoragePtr DiaryFactoryWidget(const IHierStoragePtr& window, const std::string& name)
{
    IHierStoragePtr made;
    ForEachChild(window ? window->GetSingleElement("widgetfactories") : nullptr, "widgetfactory",
                 [&](const IHierStoragePtr& element, int) {
                     const IHierStoragePtr factory = OutStorageWidget(element);
                     if (made || GetStrAttr(factory, "name", "") != name)
                         return;
                     const IHierStoragePtr text = factory->GetSingleElement("widgetstring");
                     made = text ? text->GetSingleElement("widget") : nullptr;
                 });
    return made;
}

// A value of a widget element's "extraparams" ("\\name=value..."); nothing when it names none.
std::optional<std::string> ExtraParam(const IHierStoragePtr& widget, const std::string& name)
{
    const std::string text = GetStrAttr(widget, "extraparams", "");
    const std::string key = "\\" + name + "=";
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t start = at + key.size();
    return text.substr(start, text.find('\\', start) - start);
}

// The scenes a task's level can be played in: its "scenename" and "scenename2", the scenes its scene
// screen offers ("select_scene_names") and, for a gift or place task, every scene the story opens
// to the gift or place list ("enable_gift_scene", "enable_place_scene").
std::vector<std::string> TaskScenes(const TDemoData& data, const IUGDTaskPtr& task)
{
    std::vector<std::string> scenes{TaskParam(task, "scenename"), TaskParam(task, "scenename2")};
    for (const std::string& name : SplitList(TaskParam(task, "select_scene_names")))
        scenes.push_back(name);
    const std::string kind = TaskParam(task, "select_scene");
    if (kind == "gift" || kind == "place")
        for (const TStoryTask& other : StoryTasks(data))
            scenes.push_back(TaskParam(other.Task, "enable_" + kind + "_scene"));
    std::vector<std::string> distinct;
    for (const std::string& name : scenes)
        if (!name.empty() && std::find(distinct.begin(), distinct.end(), name) == distinct.end())
            distinct.push_back(name);
    return distinct;
}

// A doll is met only where a task finds it: before the story's last case, a level that places dolls
// (hidden shapes, hidden names, quest) in a scene holding one carries "finded_voodoo".
void CheckDollScenesBeforeTheLastCase(const TDemoData& data, TViolations& out)
{
    const std::vector<IUGDCasePtr> cases =
        Items<IUGDCasePtr>(data.Story ? data.Story->GetCases() : IUGDCaseCollectionPtr());
    for (std::size_t c = 0; c + 1 < cases.size(); ++c)
        for (const IUGDStagePtr& stage : Items<IUGDStagePtr>(cases[c]->GetStages()))
            for (const IUGDTaskPtr& task : Items<IUGDTaskPtr>(stage->GetTasks())) {
                const TUGDTaskType type = task->GetTaskType();
                if ((type != tt_HiddenShapes && type != tt_HiddenNames && type != tt_Quest) ||
                    !TaskParam(task, "finded_voodoo").empty())
                    continue;
                for (const std::string& sceneName : TaskScenes(data, task)) {
                    const TCheckedScene* scene = data.FindScene(sceneName);
                    if (!scene || !scene->Def)
                        continue;
                    const ISceneObjectDefCollectionPtr objects = scene->Def->GetSceneObjectDefs();
                    for (const ISceneObjectDefPtr& object : Items<ISceneObjectDefPtr>(objects))
                        if (object->GetObjectType() == sot_Voodoo) {
                            out.push_back({DiaryPagesRule, std::string(FS_DefaultScenarioFileName),
                                           "task " + Quoted(task->GetName()),
                                           "the scene " + Quoted(sceneName) + " hides the voodoo doll " +
                                               Quoted(object->GetName()) +
                                               " before the last case, in a level that finds no doll"});
                            break;
                        }
                }
            }
}

// Every scene a task may be played in is defined and holds what its level kind looks for (hidden
// objects, identical objects, hidden parts, things to put in place); a gift or place task's scene
// has the quest its choice gives the task ("hint_<scene>_task") in every language file.
void CheckSceneChoices(const TDemoData& data, TViolations& out)
{
    static const std::map<TUGDTaskType, TSceneObjectType> looksFor{
        {tt_HiddenShapes, sot_HiddenObject}, {tt_HiddenNames, sot_HiddenObject},
        {tt_FindIdenticalObjects, sot_IdenticalObject}, {tt_HiddenParts, sot_HiddenPart},
        {tt_Quest, sot_DisposableObject}};
    std::vector<std::unique_ptr<TMultiLanguages>> languages;
    for (const std::string& file : data.LanguageFiles) {
        languages.push_back(std::make_unique<TMultiLanguages>());
        if (!languages.back()->LoadStringsFromFile(file))
            languages.pop_back();  // the language rule reports the file
    }
    const std::string storyFile(FS_DefaultScenarioFileName);
    for (const TStoryTask& entry : StoryTasks(data)) {
        const std::string kind = TaskParam(entry.Task, "select_scene");
        const bool choice = kind == "gift" || kind == "place" || !TaskParam(entry.Task, "select_scene_names").empty();
        const auto wanted = looksFor.find(entry.Task->GetTaskType());
        if (!choice || wanted == looksFor.end())
            continue;
        for (const std::string& sceneName : TaskScenes(data, entry.Task)) {
            const TCheckedScene* scene = data.FindScene(sceneName);
            if (!scene || !scene->Def) {
                out.push_back({"scene_choice", storyFile, entry.Element, "the scene " + Quoted(sceneName) + " it may be played in is not defined"});
                continue;
            }
            const std::vector<ISceneObjectDefPtr> objects = Objects(*scene);
            if (std::none_of(objects.begin(), objects.end(),
                             [&](const ISceneObjectDefPtr& object) { return object->GetObjectType() == wanted->second; }))
                out.push_back({"scene_choice", storyFile, entry.Element,
                               "the scene " + Quoted(sceneName) + " it may be played in holds nothing its level kind looks for"});
            if (kind != "gift" && kind != "place")
                continue;
            const std::string key = "hint_" + sceneName + "_task";
            for (std::size_t i = 0; i < languages.size(); ++i)
                if (!languages[i]->HasString(key))
                    out.push_back({"scene_choice", storyFile, entry.Element,
                                   "the quest " + Quoted(key) + " of a chosen scene is not in " + data.LanguageFiles[i]});
        }
    }
}

// Every journal note of the story and of the scenes' journal actions names a template of the journal
// or of the diary's window; every
// "finded_voodoo" doll has its widget on the voodoo page's board and is hidden by the task's level
// (a doll object of that name in the task's scene, in a hidden-shapes or hidden-names level, the only
// ones that place dolls); the page's "voodoo_count_need" is the number of dolls the story hides.
void CheckDiaryPages(const TDemoData& data, TViolations& out)
{
    const std::string storyFile(FS_DefaultScenarioFileName);
    const IHierStoragePtr root = DataCheck::ReadFile(DiaryScreenFile);
    const IHierStoragePtr window = root ? root->GetSingleElement("window") : nullptr;
    if (!window)
        return;  // the diary's rule reports it
    std::set<std::string, TTextLess> templates;
    for (const IHierStoragePtr& owner : {LabChildWidget(window, "page_journal"), window})
        ForEachChild(owner ? owner->GetSingleElement("widgetfactories") : nullptr, "widgetfactory",
                     [&](const IHierStoragePtr& element, int) {
                         templates.insert(GetStrAttr(OutStorageWidget(element), "name", ""));
                     });
    // The notes the scenes' journal actions add.
    for (const TCheckedScene& scene : data.Scenes) {
        if (!scene.Def)
            continue;
        ForEachAction(scene, [&](const ISceneObjectActionPtr& action, const std::string& where) {
            const std::string note = action->GetActionString();
            if (action->GetActionType() == at_Journal && !note.empty() && !templates.count(note))
                out.push_back({DiaryPagesRule, scene.File, where,
                               "the journal note " + Quoted(note) +
                                   ": no template of \"page_journal\" or of the diary's window is named like the note"});
        });
    }
    const IHierStoragePtr page = DiaryFactoryWidget(window, "page_voodoo");
    const IHierStoragePtr board = page ? LabChildWidget(page, "minigame") : nullptr;
    std::set<std::string> dolls;
    for (const IUGDCasePtr& storyCase : Items<IUGDCasePtr>(data.Story ? data.Story->GetCases() : IUGDCaseCollectionPtr()))
        for (const IUGDStagePtr& stage : Items<IUGDStagePtr>(storyCase->GetStages()))
            for (const IUGDTaskPtr& task : Items<IUGDTaskPtr>(stage->GetTasks())) {
                const std::string element = "task " + Quoted(task->GetName());
                for (const char* param : {"journal_note_on_start_task", "journal_note_on_end_task"}) {
                    const std::string note = TaskParam(task, param);
                    if (!note.empty() && !templates.count(note))
                        out.push_back({DiaryPagesRule, DiaryScreenFile, element,
                                       Quoted(param) + " " + Quoted(note) +
                                           ": no template of \"page_journal\" or of the window is named like the note"});
                }
                const std::string doll = TaskParam(task, "finded_voodoo");
                if (doll.empty())
                    continue;
                dolls.insert(doll);
                if (page && !LabChildWidget(board, doll))
                    out.push_back({DiaryPagesRule, DiaryScreenFile, element,
                                   "\"finded_voodoo\" " + Quoted(doll) +
                                       ": the board \"minigame\" of \"page_voodoo\" has no widget of that name"});
                const std::string sceneName = TaskParam(task, "scenename");
                const TCheckedScene* scene = data.FindScene(sceneName);
                if (!scene || !scene->Def)
                    continue;  // the story's or the files' rule reports it
                const ISceneObjectDefCollectionPtr objects = scene->Def->GetSceneObjectDefs();
                const ISceneObjectDefPtr object = objects ? objects->GetItems(TVariant(doll)) : nullptr;
                if (!object || object->GetObjectType() != sot_Voodoo)
                    out.push_back({DiaryPagesRule, storyFile, element,
                                   "\"finded_voodoo\" " + Quoted(doll) + ": the scene " + Quoted(sceneName) +
                                       " hides no voodoo doll of that name"});
                else if (task->GetTaskType() != tt_HiddenShapes && task->GetTaskType() != tt_HiddenNames)
                    out.push_back({DiaryPagesRule, storyFile, element,
                                   "\"finded_voodoo\" " + Quoted(doll) + ": a level of tasktype " +
                                       std::to_string(static_cast<int>(task->GetTaskType())) +
                                       " places no voodoo doll (hidden shapes and hidden names do)"});
            }
    CheckDollScenesBeforeTheLastCase(data, out);
    if (!page)
        return;  // the diary's rule reports a missing factory
    const std::optional<std::string> need = ExtraParam(page, "voodoo_count_need");
    if (!need)
        out.push_back({DiaryPagesRule, DiaryScreenFile, "widgetfactory \"page_voodoo\"",
                       "the page lacks the property \"voodoo_count_need\" that the diary's push reads"});
    else if (*need != std::to_string(dolls.size()))
        out.push_back({DiaryPagesRule, DiaryScreenFile, "widgetfactory \"page_voodoo\"",
                       "\"voodoo_count_need\" is " + Quoted(*need) + " but the story hides " +
                           std::to_string(dolls.size()) + " dolls"});
}

// ---- The campaign map

// The map's screen and the widgets and factories its code finds by name.
constexpr const char* MapScreenFile = "data\\screens\\GS_SelectTask.xml";
const char* const MapWidgetNames[] = {"labels_group", "current_level_caption", "hide_desktop_screen", "black_screen",
                                      "button_start"};

void CheckMapScreen(const TDemoData& data, TViolations& out)
{
    // The labels of the map show "%caption_<task>%" and the diary's the task's "caption": every task
    // names its own caption key, which every language file has.
    std::vector<std::unique_ptr<TMultiLanguages>> languages;
    for (const std::string& file : data.LanguageFiles) {
        languages.push_back(std::make_unique<TMultiLanguages>());
        if (!languages.back()->LoadStringsFromFile(file))
            languages.pop_back();  // the language rule reports the file
    }
    if (data.Story)
        for (const TStoryTask& task : StoryTasks(data)) {
            const std::string key = "caption_" + task.Task->GetName();
            // A name that is no plain word is the names rule's.
            if (key.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
                continue;
            if (TaskParam(task.Task, "caption") != "%" + key + "%")
                out.push_back({"map", std::string(FS_DefaultScenarioFileName), task.Element, "the task's \"caption\" is not " + Quoted("%" + key + "%")});
            for (std::size_t i = 0; i < languages.size(); ++i)
                if (!languages[i]->HasString(key))
                    out.push_back({"map", std::string(FS_DefaultScenarioFileName), task.Element,
                                   "the caption " + Quoted(key) + " is not in " + data.LanguageFiles[i]});
        }

    const IHierStoragePtr root = DataCheck::ReadFile(MapScreenFile);
    const IHierStoragePtr window = root ? root->GetSingleElement("window") : nullptr;
    if (!window) {
        if (root)  // else the files rule says why
            out.push_back({"map", MapScreenFile, "", "no map screen with a \"window\""});
        return;
    }
    for (const char* name : MapWidgetNames)
        if (!LabChildWidget(window, name))
            out.push_back({"map", MapScreenFile, "widget " + Quoted(name), "the map's widget is missing"});
    std::map<std::string, IHierStoragePtr> made;
    ForEachChild(window->GetSingleElement("widgetfactories"), "widgetfactory", [&](const IHierStoragePtr& factory, int) {
        const IHierStoragePtr text = factory->GetSingleElement("widgetstring");
        made[GetStrAttr(factory, "name", "")] = text ? text->GetSingleElement("widget") : nullptr;
    });
    for (const char* name : {"task_label", "selected_task_label"})
        if (!made.count(name))
            out.push_back({"map", MapScreenFile, "widgetfactory " + Quoted(name), "the map's factory is missing"});
    // The plain label shows a count in "task_label_active/count_text"; the selected label stands
    // beside the plain one in the group, so their names differ.
    const IHierStoragePtr plain = made.count("task_label") ? made["task_label"] : nullptr;
    const IHierStoragePtr active = plain ? LabChildWidget(plain, "task_label_active") : nullptr;
    if (plain && !(active && LabChildWidget(active, "count_text")))
        out.push_back({"map", MapScreenFile, "widgetfactory \"task_label\"",
                       "the label lacks the widget \"task_label_active/count_text\""});
    const IHierStoragePtr selected = made.count("selected_task_label") ? made["selected_task_label"] : nullptr;
    if (plain && selected && GetStrAttr(plain, "name", "") == GetStrAttr(selected, "name", ""))
        out.push_back({"map", MapScreenFile, "widgetfactory \"selected_task_label\"",
                       "the selected label's widget is named as the plain label's " + Quoted(GetStrAttr(plain, "name", ""))});
}

// ---- The screens the story names and the choice screens

constexpr const char* GameFile = "data\\ini\\Velmora2.ini";
constexpr const char* SelectCaseScreenFile = "data\\screens\\GS_SelectCase.xml";
constexpr const char* SelectSceneScreenFile = "data\\screens\\GS_SelectScene.xml";

// Every screen the story names (start and end screens of stages and tasks, the case choice for a
// case with "select_case_names", the scene choice for a task with "select_scene_names") is a
// screen of the game description; a stage with an end screen says whether to show it (the hubs'
// defaults differ); the choice screens hold "labels_group" and their label factory.
void CheckStoryScreens(const TDemoData& data, TViolations& out)
{
    const std::string storyFile(FS_DefaultScenarioFileName);
    // Enciphered as the resource list is.
    const IHierStoragePtr game = DataCheck::ReadFile(GameFile, "", INI_EncryptionKey);
    if (!game)
        return;  // the files rule says why
    std::set<std::string, TTextLess> registered;
    ForEachChild(game->GetSingleElement("gamescreens"), "gamescreen",
                 [&](const IHierStoragePtr& screen, int) { registered.insert(GetStrAttr(screen, "name", "")); });
    const auto need = [&](const std::string& element, const std::string& param, const std::string& screen) {
        if (!screen.empty() && !registered.count(screen))
            out.push_back({"story_screens", storyFile, element,
                           Quoted(param) + " names no screen of the game: " + Quoted(screen)});
    };
    const auto text = [](const IPersistParamsObjectPtr& node, const std::string& name) {
        return VarToStr(node->GetParam(name, TVariant(std::string())));
    };
    for (const IUGDCasePtr& storyCase : Items<IUGDCasePtr>(data.Story ? data.Story->GetCases() : IUGDCaseCollectionPtr())) {
        const std::string caseElement = "case " + Quoted(storyCase->GetName());
        if (!text(storyCase, "select_case_names").empty())
            need(caseElement, "select_case_names", "GS_SelectCase");
        for (const IUGDStagePtr& stage : Items<IUGDStagePtr>(storyCase->GetStages())) {
            const std::string stageElement = caseElement + " stage " + Quoted(stage->GetName());
            for (const char* param : {"start_screen_name", "end_screen_name"})
                if (text(stage, param).find("out_param:") == std::string::npos)
                    need(stageElement, param, text(stage, param));
            // The hubs read a missing "show_end_screen" apart: the diary as "yes", the map as "no".
            if (!text(stage, "end_screen_name").empty() && stage->GetParam("show_end_screen", TVariant()).IsUnassigned())
                out.push_back({"story_screens", storyFile, stageElement,
                               "\"end_screen_name\" without \"show_end_screen\": the diary would show the screen, the map would not"});
            for (const IUGDTaskPtr& task : Items<IUGDTaskPtr>(stage->GetTasks())) {
                const std::string taskElement = stageElement + " task " + Quoted(task->GetName());
                for (const char* param : {"start_screen_name", "end_screen_name"})
                    need(taskElement, param, text(task, param));
                if (!text(task, "select_scene_names").empty())
                    need(taskElement, "select_scene_names", "GS_SelectScene");
            }
        }
    }
    for (const auto& [file, factory] : {std::pair{SelectCaseScreenFile, "case_label"}, std::pair{SelectSceneScreenFile, "scene_label"}}) {
        const IHierStoragePtr root = DataCheck::ReadFile(file);
        const IHierStoragePtr window = root ? root->GetSingleElement("window") : nullptr;
        if (!window) {
            if (root)  // else the files rule says why
                out.push_back({"story_screens", file, "", "no choice screen with a \"window\""});
            continue;
        }
        if (!LabChildWidget(window, "labels_group"))
            out.push_back({"story_screens", file, "widget \"labels_group\"", "the choice screen's widget is missing"});
        bool found = false;
        const std::string wanted = factory;  // a structured binding cannot be captured by every compiler
        ForEachChild(window->GetSingleElement("widgetfactories"), "widgetfactory", [&](const IHierStoragePtr& element, int) {
            found = found || GetStrAttr(element, "name", "") == wanted;
        });
        if (!found)
            out.push_back({"story_screens", file, "widgetfactory " + Quoted(factory), "the choice screen's factory is missing"});
    }
}

}  // namespace

std::vector<DataCheck::TStoryTask> DataCheck::StoryTasks(const TDemoData& data)
{
    std::vector<TStoryTask> tasks;
    if (!data.Story)
        return tasks;
    for (const IUGDCasePtr& storyCase : Items<IUGDCasePtr>(data.Story->GetCases()))
        for (const IUGDStagePtr& stage : Items<IUGDStagePtr>(storyCase->GetStages()))
            for (const IUGDTaskPtr& task : Items<IUGDTaskPtr>(stage->GetTasks()))
                tasks.push_back({"case " + Quoted(storyCase->GetName()) + " stage " + Quoted(stage->GetName()) + " task " +
                                     Quoted(task->GetName()),
                                 task});
    return tasks;
}

namespace DataCheck {

const std::vector<TDataRule>& Rules()
{
    static const std::vector<TDataRule> rules{
        {"files", CheckLoadReports},         {"names", CheckNames},
        {"pictures", CheckPictures},         {"decoys", CheckDecoys},
        {"locations", CheckLocations},      {"places", CheckPlaces},
        {"actions", CheckActions},           {"language", CheckLanguage},
        {"story", CheckStory},               {"participants", CheckParticipants},
        {"identical", CheckIdenticalPairs},  {"templates", CheckTemplates},
        {"templates", CheckAnimationMouse},  {"panel", CheckPanelSettings},
        {"sounds", CheckSounds},
        {"minigames", DataCheck::CheckMiniGames},
        {"templates", CheckFindTemplates},   {"musics", CheckSceneMusics},
        {"levelstat", CheckLevelStat},
        {"play", CheckPlayScreen},
        {"hud", CheckHud},
        {"menu", CheckMenuScreens},
        {"diary", CheckDiaryScreen},
        {"participant_page", CheckParticipantPage},
        {"diary_pages", CheckDiaryPages},
        {"map", CheckMapScreen},
        {"minigames", DataCheck::CheckStoryMiniGames},
        {"story_screens", CheckStoryScreens},
        {"voodoo_finale", DataCheck::CheckVoodooFinale},
        {"coverage", DataCheck::CheckStoryCoverage},
        {"scene_choice", CheckSceneChoices},
        {"screens", DataCheck::CheckScreenReach},
        {"properties", DataCheck::CheckPropertyValues},
    };
    return rules;
}

}  // namespace DataCheck

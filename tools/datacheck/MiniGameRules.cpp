// The rules of the mini-games' content on the bench screen: each game's template is made by a type
// the program registers, holds in its own factories every template the game needs (the game says
// which, as loaded) and makes its effect templates paused.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Routines.h"
#include "foundation/text/Strings.h"
#include "model/Declarations.h"
#include "model/Enumerations.h"
#include "model/SceneInterfaces.h"
#include "model/UserGameData.h"
#include "minigames/MiniGameWidget.h"
#include "tools/datacheck/DataCheck.h"
#include "widgets/core/WidgetFactory.h"

using EngineGeneralClasses::GetBoolAttr;
using EngineGeneralClasses::GetStrAttr;

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The "widgetfactory" children of the element's "widgetfactories".
std::vector<IHierStoragePtr> Factories(const IHierStoragePtr& element)
{
    std::vector<IHierStoragePtr> factories;
    const IHierStoragePtr list = element ? element->GetSingleElement("widgetfactories") : nullptr;
    for (int i = 0; list && i < list->GetElementCount("widgetfactory"); ++i)
        if (IHierStoragePtr factory = list->GetElement("widgetfactory", i))
            factories.push_back(factory);
    return factories;
}

// The first child element of that tag, read through the element's out-storage when it has none of
// its own (a factory kept in a file of its own).
IHierStoragePtr FirstElement(const IHierStoragePtr& element, const std::string& tag)
{
    return element && element->GetElementCount(tag) > 0 ? element->GetElement(tag, 0) : nullptr;
}

// The widget a factory element makes, as written.
IHierStoragePtr TemplateRoot(const IHierStoragePtr& factory)
{
    const IHierStoragePtr text = FirstElement(factory, "widgetstring");
    return text && text->GetElementCount("widget") > 0 ? text->GetElement("widget", 0) : nullptr;
}

// Whether the widget's "aliases" ("\name=path\…") map "next".
bool AliasesNext(const IHierStoragePtr& widget)
{
    const std::string aliases = GetStrAttr(widget, "aliases", "");
    std::size_t start = 0;
    while (start < aliases.size()) {
        std::size_t end = aliases.find('\\', start);
        if (end == std::string::npos)
            end = aliases.size();
        const std::string pair = aliases.substr(start, end - start);
        if (pair.substr(0, pair.find('=')) == "next" && pair.find('=') != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

// The game made from its template with nothing above it, as it loads before the bench holds it;
// what its loading reports is kept.
IWidgetPtr MakeGame(const IWidgetFactoryPtr& factory, std::vector<std::string>& reports)
{
    IWidgetPtr game;
    DataCheck::CollectLoadReports("the game", [&] { game = factory->CreateWidget(nullptr); }, reports);
    return game;
}


// The non-empty pieces of a ";"-separated list.
std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::string item;
    for (const char c : text + separator) {
        if (c != separator) {
            item += c;
        } else if (!item.empty()) {
            items.push_back(item);
            item.clear();
        }
    }
    return items;
}

// Whether the type names a registered mini-game.
bool IsMiniGameType(const std::string& type)
{
    const TAbstractClass cls = type.empty() ? TAbstractClass() : GeneralClasses::GetAbstractClass(type);
    if (!cls)
        return false;
    try {
        return std::dynamic_pointer_cast<TMiniGameWidget>(cls.Create()) != nullptr;
    } catch (...) {
        Diagnostics::Warning("type \"" + type + "\": an object of it cannot be made (" +
                             Diagnostics::CurrentExceptionText() + "); it counts as no mini-game");
        return false;
    }
}

// The value of one entry of the widget's "extraparams" ("\name=value\…"); empty when it has none.
std::string ExtraParam(const IHierStoragePtr& widget, const std::string& name)
{
    TTwoArrayOfString pairs;
    Routines::LF_FormatToken(GetStrAttr(widget, "extraparams", ""), pairs, '\\', '=');
    for (const auto& pair : pairs)
        if (pair[0] == name)
            return pair[1];
    return {};
}

// The path of the first mini-game below the widget (its children, theirs, …); empty when none.
std::string MiniGameBelow(const IHierStoragePtr& widget, const std::string& path)
{
    const IHierStoragePtr children = FirstElement(widget, "widgets");
    for (int i = 0; children && i < children->GetElementCount("widget"); ++i) {
        const IHierStoragePtr child = children->GetElement("widget", i);
        const std::string here = path + "/" + GetStrAttr(child, "name", "");
        if (IsMiniGameType(GetStrAttr(child, "type", "")))
            return here;
        if (std::string below = MiniGameBelow(child, here); !below.empty())
            return below;
    }
    return {};
}

// The types of the widgets in the element and below it: its children, the templates of its
// factories and the files its "_outstorage" names (read once each, as the game reads them: the text
// split by its token reader, the file deciphered with its key).
void WidgetTypesIn(const IHierStoragePtr& element, std::set<std::string>& types, std::set<std::string>& files)
{
    if (!element)
        return;
    std::string file, key;
    XMLStorage::OutStorageNames(GetStrAttr(element, "_outstorage", ""), file, key);
    if (!file.empty() && files.insert(LowerCase(file)).second)
        WidgetTypesIn(DataCheck::ReadOutStorage(element), types, files);
    if (element->GetName() == "widget")
        types.insert(LowerCase(GetStrAttr(element, "type", "")));
    for (const char* tag : {"widget", "widgetstring", "widgetfactory"})
        for (int i = 0; i < element->GetElementCount(tag); ++i)
            WidgetTypesIn(element->GetElement(tag, i), types, files);
    for (const char* tag : {"widgets", "widgetfactories"})
        WidgetTypesIn(element->GetSingleElement(tag), types, files);
}

}  // namespace

namespace DataCheck {

void CheckMiniGames(const TDemoData&, std::vector<TViolation>& out)
{
    const std::string file = BenchScreenFile;
    const IHierStoragePtr root = DataCheck::ReadFile(file);
    if (!root)
        return;  // the files rule says why
    const IHierStoragePtr window = root->GetSingleElement("window");
    auto templates = TAbstractObject::Create<TWidgetFactoryCollection>();
    if (window)
        templates->Load(window->GetSingleElement("widgetfactories"));
    const std::vector<IHierStoragePtr> windowFactories = Factories(window);

    const IHierStoragePtr list = root->GetSingleElement("minigames");
    for (int i = 0; list && i < list->GetElementCount("minigame"); ++i) {
        const std::string name = GetStrAttr(list->GetElement("minigame", i), "template", "");
        const std::string element = "widgetfactory " + Quoted(name);
        IHierStoragePtr factoryElement;
        for (const IHierStoragePtr& factory : windowFactories)
            if (SameText(GetStrAttr(factory, "name", ""), name))
                factoryElement = factory;
        const IHierStoragePtr game = factoryElement ? TemplateRoot(factoryElement) : nullptr;
        if (!game) {
            out.push_back({"minigames", file, "minigame " + Quoted(name), "no template of the window makes the game"});
            continue;
        }
        const std::string type = GetStrAttr(game, "type", "");
        if (!GeneralClasses::GetAbstractClass(type)) {
            out.push_back({"minigames", file, element, "the game's type " + Quoted(type) + " is not registered"});
            continue;
        }

        // Followers take the mouse in the parent's coordinates, which are the game's own only at the
        // parent's origin: such a game places its board by its children's anchors.
        if (!GetStrAttr(game, "follow_widgets", "").empty() &&
            (GetStrAttr(game, "anchor_left", "0") != "0" || GetStrAttr(game, "anchor_top", "0") != "0"))
            out.push_back({"minigames", file, element,
                           "the game has \"follow_widgets\" but does not stand at its parent's origin (anchor_left and "
                           "anchor_top 0): its followers would stand off the mouse by its anchors"});

        // Effect templates come out paused, unless the factory says the game runs it at once.
        const std::vector<IHierStoragePtr> own = Factories(game);
        for (const IHierStoragePtr& factory : own) {
            const IHierStoragePtr made = TemplateRoot(factory);
            if (!made || GetBoolAttr(factory, "starts_at_once", false) || GetBoolAttr(made, "paused", false))
                continue;
            if (SameText(GetStrAttr(made, "type", ""), "flash_scenario") || AliasesNext(made))
                out.push_back({"minigames", file, element + " widgetfactory " + Quoted(GetStrAttr(factory, "name", "")),
                               "the effect template is not made paused (mark the factory starts_at_once=\"yes\" if the "
                               "game runs it at once)"});
        }

        // The templates the game needs, as it tells them once loaded, in its own factories.
        std::vector<std::string> reports;
        const IWidgetPtr widget = templates->GetItem(TVariant(name)) ? MakeGame(templates->GetItem(TVariant(name)), reports)
                                                                     : nullptr;
        for (const std::string& report : reports)
            out.push_back({"minigames", file, element, report});
        const auto needs = Supports<IMiniGameTemplates>(widget);
        if (!needs)
            continue;
        for (const std::string& needed : needs->NeededTemplates()) {
            bool found = false;
            for (const IHierStoragePtr& factory : own)
                found = found || SameText(GetStrAttr(factory, "name", ""), needed);
            if (!found)
                out.push_back({"minigames", file, element,
                               "the game makes the template " + Quoted(needed) + ", which its own factories lack"});
        }
    }
}


void CheckStoryMiniGames(const TDemoData& data, std::vector<TViolation>& out)
{
    std::vector<std::unique_ptr<TMultiLanguages>> languages;
    for (const std::string& file : data.LanguageFiles) {
        languages.push_back(std::make_unique<TMultiLanguages>());
        if (!languages.back()->LoadStringsFromFile(file))
            languages.pop_back();  // the language rule reports the file
    }
    for (const TCheckedScene& scene : data.Scenes) {
        if (!scene.Def || !scene.Raw)
            continue;
        // The factories the level shows: in the scene itself and in each close-up view.
        std::vector<std::pair<std::string, std::string>> shown;  // factory, where
        for (const std::string& name : SplitText(scene.Def->GetSceneShowFactories(), ';'))
            shown.emplace_back(name, "the scene");
        for (const std::string& name : SplitText(scene.Def->GetIdenticalShowFactories(), ';'))
            shown.emplace_back(name, "the scene");
        const ISceneApproachCollectionPtr views = scene.Def->GetApproaches();
        for (int i = 0; views && i < views->GetCount(); ++i)
            if (const ISceneApproachPtr view = views->GetItems(TVariant(std::int32_t(i))))
                for (const std::string& name : SplitText(view->GetApproachShowFactories(), ';'))
                    shown.emplace_back(name, "the view " + Quoted(view->GetName()));
        // What a view's game reveals when won: each entry of its "win_next", past the steps up from the
        // game's "win" child ("../"), names an object at a location of that view.
        const ISceneObjectDefCollectionPtr objects = scene.Def->GetSceneObjectDefs();
        for (int i = 0; views && i < views->GetCount(); ++i) {
            const ISceneApproachPtr view = views->GetItems(TVariant(std::int32_t(i)));
            const IHierStoragePtr approaches = view ? FirstElement(scene.Raw, "scene_approaches") : nullptr;
            IHierStoragePtr raw;
            for (int k = 0; approaches && k < approaches->GetElementCount("scene_approach") && !raw; ++k)
                if (const IHierStoragePtr each = approaches->GetElement("scene_approach", k);
                    SameText(GetStrAttr(each, "name", ""), view->GetName()))
                    raw = each;
            if (!raw)
                continue;
            for (std::string entry : SplitText(ExtraParam(raw, "win_next"), ';')) {
                while (entry.rfind("../", 0) == 0)
                    entry.erase(0, 3);
                bool found = false;
                for (int o = 0; objects && o < objects->GetCount() && !found; ++o) {
                    const ISceneObjectDefPtr object = objects->GetItems(TVariant(std::int32_t(o)));
                    const ISceneObjectLocationCollectionPtr locations = object ? object->GetLocations() : nullptr;
                    for (int l = 0; locations && l < locations->GetCount() && !found; ++l) {
                        const ISceneObjectLocationPtr location = locations->GetItems(TVariant(std::int32_t(l)));
                        found = location && SameText(location->GetApproachName(), view->GetName()) &&
                                SameText(object->GetName() + "_" + location->GetName(), entry);
                    }
                }
                if (!found)
                    out.push_back({"minigames", scene.File, "scene_approach " + Quoted(view->GetName()),
                                   "\"win_next\" names " + Quoted(entry) + ", which is no object at a location of the view"});
            }
        }
        const IHierStoragePtr list = FirstElement(scene.Raw, "widgetfactories");
        for (const auto& [name, where] : shown) {
            IHierStoragePtr root;
            for (int i = 0; list && i < list->GetElementCount("widgetfactory") && !root; ++i) {
                const IHierStoragePtr factory = list->GetElement("widgetfactory", i);
                if (SameText(GetStrAttr(factory, "name", ""), name))
                    root = TemplateRoot(factory);
            }
            if (!root)
                continue;  // the scenes' rules report a missing factory
            const std::string element = "widgetfactory " + Quoted(name);
            if (!IsMiniGameType(GetStrAttr(root, "type", ""))) {
                const std::string nested = MiniGameBelow(root, GetStrAttr(root, "name", ""));
                if (!nested.empty())
                    out.push_back({"minigames", scene.File, element,
                                   "the mini-game " + Quoted(nested) + " is no direct child of " + where});
                continue;
            }
            const std::string game = GetStrAttr(root, "name", "");
            if (game.find("minigame") == std::string::npos)
                out.push_back({"minigames", scene.File, element,
                               "the mini-game " + Quoted(game) + " of " + where + " is not named with \"minigame\""});
            // A game marked "hint" answers the hint button itself.
            const std::string key = ExtraParam(root, "instance_hint");
            if (key.empty()) {
                if (ExtraParam(root, "hint").empty() || ExtraParam(root, "hint") == "0")
                    out.push_back({"minigames", scene.File, element, "the mini-game " + Quoted(game) + " has no \"instance_hint\""});
                continue;
            }
            for (std::size_t i = 0; i < languages.size(); ++i)
                if (!languages[i]->HasString(key))
                    out.push_back({"minigames", scene.File, element,
                                   "the \"instance_hint\" " + Quoted(key) + " is not in " + data.LanguageFiles[i]});
        }
    }
}

void CheckVoodooFinale(const TDemoData&, std::vector<TViolation>& out)
{
    const std::string file = "data\\screens\\GS_Diary.xml";
    const IHierStoragePtr root = DataCheck::ReadFile(file);
    const IHierStoragePtr window = root ? root->GetSingleElement("window") : nullptr;
    IHierStoragePtr page;
    for (const IHierStoragePtr& factory : Factories(window))
        if (!page && GetStrAttr(factory, "name", "") == "page_voodoo")
            page = TemplateRoot(factory);
    if (!page)
        return;  // the diary's rules report a missing page
    const std::string element = "widgetfactory \"page_voodoo\"";
    // The page's direct children by name (a child kept in a file of its own draws its name from it).
    const IHierStoragePtr children = FirstElement(page, "widgets");
    auto child = [&](const std::string& name) {
        IHierStoragePtr found;
        for (int i = 0; children && i < children->GetElementCount("widget") && !found; ++i)
            if (GetStrAttr(children->GetElement("widget", i), "name", "") == name)
                found = children->GetElement("widget", i);
        return found;
    };
    const IHierStoragePtr start = child("start_minigame");
    if (!start) {
        out.push_back({"voodoo_finale", file, element, "the page has no \"start_minigame\" that starts its mini-game"});
        return;
    }
    // A group's "next" is the one its "aliases" map to a child's.
    std::string next = GetStrAttr(start, "next", "");
    TTwoArrayOfString aliases;
    Routines::LF_FormatToken(GetStrAttr(start, "aliases", ""), aliases, '\\', '=');
    for (const auto& alias : aliases) {
        const std::size_t slash = alias[1].find('/');
        if (alias[0] != "next" || slash == std::string::npos)
            continue;
        const std::string inner = alias[1].substr(0, slash);
        const IHierStoragePtr list = FirstElement(start, "widgets");
        for (int i = 0; list && i < list->GetElementCount("widget"); ++i)
            if (GetStrAttr(list->GetElement("widget", i), "name", "") == inner)
                next = GetStrAttr(list->GetElement("widget", i), "next", "");
    }
    for (const std::string& name : SplitText(next, ';')) {
        const IHierStoragePtr game = name.find(':') == std::string::npos ? child(name) : nullptr;
        if (game && name.find("minigame") != std::string::npos && IsMiniGameType(GetStrAttr(game, "type", "")))
            return;
    }
    out.push_back({"voodoo_finale", file, element,
                   "\"start_minigame\"'s \"next\" " + Quoted(next) + " names no mini-game of the page"});
}

void CheckStoryCoverage(const TDemoData& data, std::vector<TViolation>& out)
{
    const std::string storyFile(FS_DefaultScenarioFileName);
    // Level kinds and mini-games among the tasks whose scene is defined.
    std::set<std::int32_t> kinds;
    std::set<std::string> types;
    std::set<std::string> files;
    // A scene or page left out (the files rule says why) may hold what seems missing: nothing is judged.
    bool leftOut = false;
    for (const TStoryTask& entry : StoryTasks(data)) {
        const IUGDTaskPtr& task = entry.Task;
        const auto param = [&](const char* name) { return VarToStr(task->GetParam(name, TVariant(std::string()))); };
        std::vector<std::string> scenes{param("scenename"), param("scenename2")};
        for (const std::string& name : SplitText(param("select_scene_names"), ';'))
            scenes.push_back(name);
        if (const TCheckedScene* own = data.FindScene(scenes[0]); own && own->Def)
            kinds.insert(task->GetTaskType());
        for (const std::string& name : scenes)
            if (const TCheckedScene* scene = name.empty() ? nullptr : data.FindScene(name)) {
                WidgetTypesIn(scene->Raw, types, files);
                leftOut = leftOut || !scene->Raw;
            }
    }

    // The category test of the participant page and the finale of the voodoo page.
    const std::string diaryFile = "data\\screens\\GS_Diary.xml";
    const IHierStoragePtr root = DataCheck::ReadFile(diaryFile);
    if (!root)
        return;
    const IHierStoragePtr window = root->GetSingleElement("window");
    for (IHierStoragePtr factory : Factories(window)) {
        if (const IHierStoragePtr stored = DataCheck::ReadOutStorage(factory))
            factory = stored;
        const std::string name = GetStrAttr(factory, "name", "");
        if (name == "page_participants" || name == "page_voodoo")
            WidgetTypesIn(factory, types, files);
    }
    if (leftOut)
        return;
    for (std::int32_t kind = tt_HiddenShapes; kind <= tt_Quest; ++kind)
        if (!kinds.count(kind))
            out.push_back({"coverage", storyFile, "", "no task with a defined scene is of tasktype " + std::to_string(kind)});
    const TClassesRegistry& registry = GeneralClasses::Registry();
    for (int i = 0; i < registry.Count(); ++i) {
        const std::string type = registry.Item(i).name;
        if (IsMiniGameType(type) && !types.count(LowerCase(type)))
            out.push_back({"coverage", storyFile, "",
                           "the mini-game type " + Quoted(type) +
                               " occurs in no scene of the story's tasks, nor on the diary's participant or voodoo page"});
    }
}

}  // namespace DataCheck

// The game content as the build stages it in the application folder: the lists, the story and the
// scene definitions parse, name only what exists, and keep the rules the levels rely on; the sprite
// geometry put into the definitions agrees with the pictures; the level templates make the widgets
// the scenes are built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "effects/EffectClasses.h"
#include "engine/EngineClasses.h"
#include "engine/ImageDecoders.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Variant.h"
#include "foundation/objects/AbstractObject.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Strings.h"
#include "functions/FunctionClasses.h"
#include "minigames/MiniGameClasses.h"
#include "widgets/WidgetClasses.h"
#include "widgets/core/WidgetFactory.h"

using EngineGeneralClasses::GetIntAttr;
using EngineGeneralClasses::GetStrAttr;

namespace {

// The application folder, set by a build-time macro. Staged paths below start from it, so none of
// these tests changes the current folder itself.
const std::string ContentApp = VELMORA_TEST_APP_DIR;

// Reads the whole file in binary mode, so picture bytes arrive unchanged. A file that can't be
// opened gives an empty string and no failure of its own; ContentRoot turns that into one, and
// other callers must notice it themselves.
std::string ContentFileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A staged file by its name in the program's "\" form, relative to the application folder.
std::string ContentPath(std::string name)
{
    // Only the separators change; the name is then joined to the application folder, so it must be
    // relative.
    std::replace(name.begin(), name.end(), '\\', '/');
    return ContentApp + "/" + name;
}

// The file's root element; a failure names the file when it is missing or does not parse.
IHierStoragePtr ContentRoot(const std::string& path)
{
    // An empty string stands both for a file that can't be read and for one with nothing in it, so
    // the message names both cases.
    const std::string text = ContentFileText(path);
    if (text.empty()) {
        ADD_FAILURE() << path << " is missing or empty";
        return nullptr;
    }
    // An exception becomes a recorded failure and a null result, so the test can go on to other
    // files. Callers must check for null before they use the root; ContentChildren accepts it.
    try {
        return XMLStorage::CreateStorageFromUTF8(text);
    } catch (...) {
        ADD_FAILURE() << path << " does not parse: " << Diagnostics::CurrentExceptionText();
        return nullptr;
    }
}

// Collects the parent's elements of one tag in index order. A null parent gives an empty list, so
// callers can pass on the result of a lookup without checking it, and a loop over it simply does
// nothing.
std::vector<IHierStoragePtr> ContentChildren(const IHierStoragePtr& parent, const std::string& tag)
{
    std::vector<IHierStoragePtr> items;
    for (int i = 0; parent && i < parent->GetElementCount(tag); ++i)
        items.push_back(parent->GetElement(tag, i));
    return items;
}

std::string ContentLower(std::string s)
{
    // The cast matters: std::tolower is undefined for a negative char, which bytes above 0x7F can
    // be.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Names of one list: none empty, none equal to another without regard to case, none a part of another.
void ExpectDistinctNames(const std::vector<std::string>& names, const std::string& list)
{
    // Each pair is tried both ways round, so the order in the list doesn't matter. Equal names
    // need no check of their own, since a name is a part of itself. For example "cup" and "Teacup"
    // fail, because "cup" is found at position 3 of "teacup".
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Checked apart from the pairs, because a list with a single name has no pair that would
        // show it to be empty.
        EXPECT_FALSE(names[i].empty()) << list;
        for (std::size_t j = 0; j < names.size(); ++j)
            if (i != j) {
                EXPECT_EQ(ContentLower(names[j]).find(ContentLower(names[i])), std::string::npos)
                    << list << ": \"" << names[i] << "\" is a part of \"" << names[j] << "\"";
            }
    }
}

// Empty pieces are dropped, so "a;;b;" gives "a" and "b", and an empty text gives nothing. That
// lets an absent attribute, read as "", pass the reference checks as an empty list. Spaces are
// kept as part of a piece.
std::vector<std::string> ContentSplit(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator))
        if (!piece.empty())
            pieces.push_back(piece);
    return pieces;
}

// Gives each test the language texts, a freshly parsed set of scenes and the check that a text's
// keys exist in every language file.
class DemoContent : public testing::Test {
protected:
    void SetUp() override
    {
        // One file stands for the whole staged content. GTEST_SKIP returns from SetUp and the
        // test's body is then not run, so a build without content reports skipped tests, not
        // failures.
        if (!std::filesystem::exists(ContentApp + "/data/ini/scenes.ini"))
            GTEST_SKIP() << "no game content staged in " << ContentApp;
        // Comes before any ContentRoot call, since that parses through XMLStorage.
        XMLStorage::Initialize();
        // The files are kept as raw text and searched, not parsed. One that can't be read is kept
        // as an empty text, so each key looked up in it fails.
        for (const char* file : {"lang/default.lng", "de.lng"})
            m_languages[file] = ContentFileText(ContentApp + "/" + file);
    }

    // The scene list's entries: name and the definition's root element.
    std::map<std::string, IHierStoragePtr> Scenes()
    {
        // Every call parses all definitions anew. A definition that fails to parse is stored as
        // null, so callers must assert the root. Entries with equal names would fall together
        // here; the test of the lists checks that names are distinct.
        std::map<std::string, IHierStoragePtr> scenes;
        for (const IHierStoragePtr& entry : ContentChildren(ContentRoot(ContentApp + "/data/ini/scenes.ini"), "scene_def"))
            scenes[GetStrAttr(entry, "name", "")] = ContentRoot(ContentPath(GetStrAttr(entry, "filename", "")));
        return scenes;
    }

    // Every "%key%" of the text is a string of every language file.
    void ExpectKeys(const std::string& text, const std::string& where)
    {
        // Static, so the expression is compiled once. The first group is the key without its
        // percent signs: "%unknown_item%" gives "unknown_item". A text without keys passes.
        static const std::regex key("%([A-Za-z0-9_]+)%");
        for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it)
            ExpectKey((*it)[1], where);
    }
    void ExpectKey(const std::string& key, const std::string& where)
    {
        for (const auto& [file, text] : m_languages) {
            // The search includes the quotes round the name, so only a whole key matches: "coin"
            // is not satisfied by an entry for "2_obj_coin".
            EXPECT_NE(text.find("<string name=\"" + key + "\">"), std::string::npos) << key << " of " << where << " in " << file;
        }
    }

    // Maps a language file's name to its full text; SetUp fills it and ExpectKey reads it.
    std::map<std::string, std::string> m_languages;
};

// Checks the list against the folder both ways: each entry's file must exist, and each file in the
// scenes folder must have an entry. Without the second half, a definition left out of the list
// would go unnoticed.
TEST_F(DemoContent, TheListsNameEveryStagedSceneFileAndEveryFileParses)
{
    std::set<std::string> listed;
    std::vector<std::string> names;
    for (const IHierStoragePtr& entry : ContentChildren(ContentRoot(ContentApp + "/data/ini/scenes.ini"), "scene_def")) {
        const std::string file = GetStrAttr(entry, "filename", "");
        // Looked for in the raw attribute, because ContentPath would accept a name with "/" just
        // as well.
        EXPECT_EQ(file.find('/'), std::string::npos) << file << " is in the program's \"\\\" form";
        EXPECT_TRUE(std::filesystem::exists(ContentPath(file))) << file;
        // Both sides are normalized and start from the same folder, so the paths can be compared
        // as plain strings below.
        listed.insert(std::filesystem::path(ContentPath(file)).lexically_normal().string());
        names.push_back(GetStrAttr(entry, "name", ""));
    }
    // The count is fixed on purpose of this check: adding or removing a scene means changing it
    // here too.
    EXPECT_EQ(names.size(), 17u);
    ExpectDistinctNames(names, "scenes.ini");
    for (const auto& entry : std::filesystem::directory_iterator(ContentApp + "/data/scenes")) {
        EXPECT_TRUE(listed.count(entry.path().lexically_normal().string())) << entry.path() << " is in no list entry";
        const std::string text = ContentFileText(entry.path().string());
        // Finds attribute values that begin with "@"; the sign elsewhere in a text is allowed.
        EXPECT_EQ(text.find("=\"@"), std::string::npos) << entry.path() << " kept a geometry marker";
        EXPECT_EQ(ContentRoot(entry.path().string())->GetName(), "scene_def");
    }
    for (const char* file : {"data/ini/categories.ini", "data/ini/participants.ini", "data/ini/scenarios/default.ini",
                             "data/widgets/level_templates.xml"})
        EXPECT_TRUE(ContentRoot(ContentApp + "/" + file)) << file;
}

// Per scene: the resource list (group "scene", the background, files that exist), the factories, the
// views, the objects with their locations and the actions, each reference resolved.
TEST_F(DemoContent, EverySceneResolvesItsPicturesViewsFactoriesAndActions)
{
    // The action types whose operand is a list of widget names. The others are handled one by one
    // below: 0 names a factory, 1 a view, 9 a scene action, and 8 and 12 carry text with language
    // keys.
    const std::set<int> widgetSteps{2, 3, 4, 5, 6, 7, 10, 11};
    // These run over all scenes and are compared after the loop, because a single scene need not
    // hold every kind of object.
    int completeObjects = 0, parts = 0, voodoo = 0, disposable = 0, areas = 0;
    for (const auto& sceneEntry : Scenes()) {
        // Named references: the lambdas below capture them, which clang before 16 refuses for a structured binding.
        const auto& scene = sceneEntry.first;
        const auto& root = sceneEntry.second;
        // Fatal, because everything below reads through the root; a scene that did not parse ends
        // the test here.
        ASSERT_TRUE(root) << scene;
        const IHierStoragePtr resources = root->GetSingleElement("resource_defs");
        ASSERT_TRUE(resources) << scene;
        EXPECT_EQ(GetStrAttr(resources, "resourcegroup", ""), "scene") << scene;
        std::map<std::string, TDecodedImage> pictures;
        std::vector<std::string> resourceNames;
        for (const IHierStoragePtr& def : ContentChildren(resources, "resource_def")) {
            const std::string name = GetStrAttr(def, "name", "");
            const std::string file = GetStrAttr(def, "file", "");
            const std::string bytes = ContentFileText(ContentPath(file));
            // The lookup makes the map entry and the decoder fills it in place, ready for the
            // rectangle checks below.
            TDecodedImage& image = pictures[name];
            // Any other value, including none, means the file is decoded as a JPEG.
            const bool png = GetStrAttr(def, "typeparams", "") == "format=png";
            EXPECT_TRUE(png ? DecodePng(bytes, image) : DecodeJpeg(bytes, image)) << scene << ": " << file;
            resourceNames.push_back(name);
        }
        ExpectDistinctNames(resourceNames, scene + " resources");
        // Uses count, since the index operator on the next line would quietly add an empty picture
        // under a wrong name.
        ASSERT_TRUE(pictures.count("img_SceneBackground")) << scene;
        EXPECT_EQ(pictures["img_SceneBackground"].Width, 1024) << scene;
        // Checks that an element's source rectangle has an area and lies within the picture it
        // names. Edges may touch: left 40 and width 80 fit a picture 120 wide. The ASSERT leaves
        // only this lambda, so the rest of the scene is still checked.
        auto expectRect = [&](const IHierStoragePtr& e, const std::string& what) {
            const std::string name = GetStrAttr(e, "resourcename", "");
            ASSERT_TRUE(pictures.count(name)) << scene << ": " << what << " draws " << name;
            const int left = GetIntAttr(e, "resourceleft", 0), top = GetIntAttr(e, "resourcetop", 0);
            // An absent size reads as 0, which the test for a positive size then refuses.
            const int width = GetIntAttr(e, "width", 0), height = GetIntAttr(e, "height", 0);
            EXPECT_TRUE(width > 0 && height > 0 && left >= 0 && top >= 0 && left + width <= pictures[name].Width &&
                        top + height <= pictures[name].Height)
                << scene << ": " << what << " lies outside " << name;
        };

        // The set answers lookups; the vector keeps repeated names, which the set would swallow
        // before ExpectDistinctNames could see them.
        std::set<std::string> factories;
        std::vector<std::string> factoryNames;
        for (const IHierStoragePtr& f : ContentChildren(root->GetSingleElement("widgetfactories"), "widgetfactory")) {
            factoryNames.push_back(GetStrAttr(f, "name", ""));
            factories.insert(factoryNames.back());
            // A mini-game's own templates take the game's parameters ("%id%", "%elem%"), not language keys.
            static const std::regex ownTemplates("<widgetfactories>[\\s\\S]*?</widgetfactories>");
            // The pattern spans line breaks, and its lazy match stops at the first closing tag, so
            // text between two nested blocks is still searched for keys.
            ExpectKeys(std::regex_replace(VarToStr(f->GetSubInnerStructure("widgetstring")), ownTemplates, ""),
                       scene + " factory " + factoryNames.back());
        }
        ExpectDistinctNames(factoryNames, scene + " factories");
        EXPECT_TRUE(factories.count("complete_scene")) << scene;
        // Takes names separated by ";" and reports each one the scene doesn't define. An empty
        // list passes, so the attribute is optional.
        auto expectFactories = [&](const std::string& list, const std::string& what) {
            for (const std::string& name : ContentSplit(list, ';')) {
                EXPECT_TRUE(factories.count(name)) << scene << ": " << what << " names the factory " << name;
            }
        };
        expectFactories(GetStrAttr(root, "scene_show_factories", ""), "scene_show_factories");
        expectFactories(GetStrAttr(root, "identical_show_factories", ""), "identical_show_factories");

        // Gathered before the objects, because locations and actions refer to views by name.
        std::set<std::string> views;
        for (const IHierStoragePtr& view : ContentChildren(root->GetSingleElement("scene_approaches"), "scene_approach")) {
            views.insert(GetStrAttr(view, "name", ""));
            expectRect(view, "view " + GetStrAttr(view, "name", ""));
            expectFactories(GetStrAttr(view, "approach_show_factories", ""), "a view's show factories");
        }

        // Widget names (object "_" location) first, then every action against them.
        std::set<std::string> widgets;
        // Starts with the scene's own actions; the loop below adds those of each object and
        // location. They are checked only after that loop, since an action may name a widget of an
        // object that comes later.
        std::vector<IHierStoragePtr> actionLists{root->GetSingleElement("actions")};
        std::vector<std::string> objectNames;
        const std::vector<IHierStoragePtr> objects = ContentChildren(root->GetSingleElement("object_defs"), "object_def");
        for (const IHierStoragePtr& object : objects) {
            const std::string name = GetStrAttr(object, "name", "");
            // An object without a type counts as 5, which has no special rule below and no
            // counter.
            const int type = GetIntAttr(object, "objecttype", 5);
            objectNames.push_back(name);
            expectRect(object, name);
            ExpectKeys(GetStrAttr(object, "caption", ""), scene + "/" + name);
            if (type == 0 || type == 1 || type == 2 || type == 3) {
                EXPECT_FALSE(GetStrAttr(object, "caption", "").empty()) << scene << "/" << name << " needs a caption";
            }
            // Each comparison adds 1 or 0, so the four lines count the objects by type.
            completeObjects += type == 3;
            voodoo += type == 7;
            disposable += type == 4;
            areas += type == 6;
            actionLists.push_back(object->GetSingleElement("actions"));
            std::vector<std::string> locationNames;
            for (const IHierStoragePtr& location : ContentChildren(object->GetSingleElement("locations"), "location")) {
                locationNames.push_back(GetStrAttr(location, "name", ""));
                // A widget's name joins object and location: "teacup" at "l2" is "teacup_l2".
                // Actions and conditions must use this full form.
                widgets.insert(name + "_" + locationNames.back());
                const std::string view = GetStrAttr(location, "approach_name", "");
                // A location may leave the view name empty; a name that is given must be one of
                // this scene's views.
                EXPECT_TRUE(view.empty() || views.count(view)) << scene << "/" << name << " lies in no view " << view;
                actionLists.push_back(location->GetSingleElement("actions"));
            }
            ExpectDistinctNames(locationNames, scene + "/" + name + " locations");
            EXPECT_FALSE(locationNames.empty()) << scene << "/" << name;
            // Objects of type 0 must have two, three or four locations.
            if (type == 0) {
                EXPECT_TRUE(locationNames.size() >= 2 && locationNames.size() <= 4) << scene << "/" << name;
            }
            if (type == 2) {
                ++parts;
                // The names are already checked to be distinct, so the count of 1 mainly asks that
                // "spec" is there. The size asks for at least one more place beside it.
                EXPECT_TRUE(std::count(locationNames.begin(), locationNames.end(), "spec") == 1 && locationNames.size() >= 2)
                    << scene << "/" << name << " needs a \"spec\" location and another";
            }
        }
        ExpectDistinctNames(objectNames, scene + " objects");

        // Counts the scene's own actions only, not those of objects and locations; it is the upper
        // limit for the call numbers below.
        const int sceneActions = int(ContentChildren(root->GetSingleElement("actions"), "action").size());
        for (const IHierStoragePtr& list : actionLists)
            for (const IHierStoragePtr& action : ContentChildren(list, "action")) {
                // An action without a type counts as 2, so its operand is checked as a list of
                // widgets.
                const int step = GetIntAttr(action, "action_type", 2);
                const std::string operand = GetStrAttr(action, "action_string", "");
                EXPECT_FALSE(operand.empty()) << scene << ": an action without its string is never saved";
                if (step == 0) {
                    EXPECT_TRUE(factories.count(operand)) << scene << ": at_Factory " << operand;
                }
                if (step == 1) {
                    EXPECT_TRUE(views.count(operand)) << scene << ": at_Approach " << operand;
                }
                if (widgetSteps.count(step))
                    for (const std::string& widget : ContentSplit(operand, ';')) {
                        // A path up out of the scene group ("../") names a widget of the play screen.
                        EXPECT_TRUE(widgets.count(widget) || widget.rfind("../", 0) == 0)
                            << scene << ": step " << step << " names " << widget;
                    }
                if (step == 9) {
                    int n = 0;
                    // Numbers start at 1: with three scene actions "loaded3" passes, while
                    // "loaded0" and "loaded4" fail. The result of sscanf is tested first, so an
                    // operand without a number fails too.
                    EXPECT_TRUE(std::sscanf(operand.c_str(), "loaded%d", &n) == 1 && n >= 1 && n <= sceneActions)
                        << scene << ": at_Call " << operand;
                }
                if (step == 8 || step == 12)
                    ExpectKeys(operand, scene + " action");
                // Conditions may name this scene's widgets only; the "../" form allowed for
                // operands is refused here. An empty condition passes.
                for (const std::string& widget : ContentSplit(GetStrAttr(action, "condition_string", ""), ';')) {
                    EXPECT_TRUE(widgets.count(widget)) << scene << ": a condition names " << widget;
                }
            }
    }
    // Exactly one in the whole content, not one per scene; the counts below are lower limits, so
    // content may grow without changing them.
    EXPECT_EQ(completeObjects, 1);
    EXPECT_GE(parts, 2);
    EXPECT_GE(voodoo, 1);
    EXPECT_GE(disposable, 2);
    EXPECT_GE(areas, 2);
}

// Each part's picture is the whole's picture at the place its "spec" anchor gives, relative to the
// whole's first location: the rectangles, the cuts and the anchors come from one geometry.
TEST_F(DemoContent, ThePartsAreCutFromTheWholeWhereTheirSpecAnchorsPutThem)
{
    for (const auto& sceneEntry : Scenes()) {
        // Named references: the lambdas below capture them, which clang before 16 refuses for a structured binding.
        const auto& scene = sceneEntry.first;
        const auto& root = sceneEntry.second;
        ASSERT_TRUE(root);
        // The objects are sorted out first and compared afterwards, so the parts may stand before
        // or after the whole in the definition.
        IHierStoragePtr whole;
        std::vector<IHierStoragePtr> partList;
        for (const IHierStoragePtr& object : ContentChildren(root->GetSingleElement("object_defs"), "object_def")) {
            if (GetIntAttr(object, "objecttype", 5) == 3)
                whole = object;
            if (GetIntAttr(object, "objecttype", 5) == 2)
                partList.push_back(object);
        }
        // A scene without parts has nothing to compare, even if it holds a whole.
        if (partList.empty())
            continue;
        ASSERT_TRUE(whole) << scene << " has parts and no complete object";
        // Decoded again for this test, PNG files only. The decoder's result is not looked at here,
        // since the test of the scenes already checks it for each resource.
        std::map<std::string, TDecodedImage> pictures;
        for (const IHierStoragePtr& def : ContentChildren(root->GetSingleElement("resource_defs"), "resource_def"))
            if (GetStrAttr(def, "typeparams", "") == "format=png")
                DecodePng(ContentFileText(ContentPath(GetStrAttr(def, "file", ""))), pictures[GetStrAttr(def, "name", "")]);
        // The first location in file order is the reference; moving another location ahead of it
        // would shift every offset below.
        const IHierStoragePtr place = whole->GetSingleElement("locations")->GetElement("location", 0);
        // The whole's top-left corner in the scene, from its pivot ("centerx", "centery"; the
        // picture's centre unless given).
        const int wholeX = GetIntAttr(place, "anchor_left", 0) - GetIntAttr(whole, "centerx", GetIntAttr(whole, "width", 0) / 2);
        const int wholeY = GetIntAttr(place, "anchor_top", 0) - GetIntAttr(whole, "centery", GetIntAttr(whole, "height", 0) / 2);
        const TDecodedImage& wholeSheet = pictures[GetStrAttr(whole, "resourcename", "")];
        for (const IHierStoragePtr& part : partList) {
            IHierStoragePtr spec;
            for (const IHierStoragePtr& location : ContentChildren(part->GetSingleElement("locations"), "location"))
                if (GetStrAttr(location, "name", "") == "spec")
                    spec = location;
            ASSERT_TRUE(spec);
            const int width = GetIntAttr(part, "width", 0), height = GetIntAttr(part, "height", 0);
            // The part's corner in the scene less the whole's corner gives the offset inside the
            // whole. With anchor 500, width 81 and the whole at 430 it is 500 - 40 - 430 = 30; the
            // halving drops the remainder. Parts are always taken as centred here, whatever pivot
            // they give.
            const int dx = GetIntAttr(spec, "anchor_left", 0) - width / 2 - wholeX;
            const int dy = GetIntAttr(spec, "anchor_top", 0) - height / 2 - wholeY;
            const TDecodedImage& partSheet = pictures[GetStrAttr(part, "resourcename", "")];
            // Fatal, because the loops below index this sheet's pixels.
            ASSERT_GT(partSheet.Width, 0);
            // Keeps the loops inside the whole's rectangle. Past its edge they would compare the
            // part with whatever lies next to the whole on the sheet.
            ASSERT_TRUE(dx >= 0 && dy >= 0 && dx + width <= GetIntAttr(whole, "width", 0) &&
                        dy + height <= GetIntAttr(whole, "height", 0))
                << GetStrAttr(part, "name", "") << "'s spec anchor puts it outside the whole";
            int opaque = 0, differing = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Pixels lie row after row, so the index is row times sheet width plus column.
                    // Each sheet uses its own width, as part and whole may lie on different
                    // pictures. The casts make the multiplication run in std::size_t, not int.
                    const TRGBQuad p = partSheet.Pixels[std::size_t(GetIntAttr(part, "resourcetop", 0) + y) * std::size_t(partSheet.Width) +
                                                        std::size_t(GetIntAttr(part, "resourceleft", 0) + x)];
                    const TRGBQuad w = wholeSheet.Pixels[std::size_t(GetIntAttr(whole, "resourcetop", 0) + dy + y) *
                                                             std::size_t(wholeSheet.Width) +
                                                         std::size_t(GetIntAttr(whole, "resourceleft", 0) + dx + x)];
                    // Any alpha above 0 counts, so soft edges are included.
                    opaque += p.rgbAlpha > 0;
                    // Every pixel is compared, the fully transparent ones too.
                    differing += !(p == w);
                }
            // An empty cut would match an empty corner of the whole with no difference, so more
            // than an eighth must be visible: for 80 by 64 that is over 640 of 5120 pixels.
            EXPECT_GT(opaque, width * height / 8) << GetStrAttr(part, "name", "");
            EXPECT_EQ(differing, 0) << GetStrAttr(part, "name", "") << " is not the whole's piece at its spec anchor";
        }
    }
}

// Works along the references: categories are read first, then the participants who choose among
// them, then the story, whose tasks name participants and scenes.
TEST_F(DemoContent, ParticipantsCategoriesAndTheStoryFitTogether)
{
    std::set<std::string> categories;
    std::vector<std::string> categoryNames;
    for (const IHierStoragePtr& category : ContentChildren(ContentRoot(ContentApp + "/data/ini/categories.ini"), "category")) {
        categoryNames.push_back(GetStrAttr(category, "name", ""));
        categories.insert(categoryNames.back());
        // Joining the two texts keeps their keys apart: the first key's closing percent sign is
        // used up before the next one opens.
        ExpectKeys(GetStrAttr(category, "caption", "") + GetStrAttr(category, "description", ""), categoryNames.back());
        const std::vector<IHierStoragePtr> pictures = ContentChildren(category->GetSingleElement("resource_defs"), "resource_def");
        // Fatal, because the next line takes the first element.
        ASSERT_EQ(pictures.size(), 1u) << categoryNames.back();
        EXPECT_TRUE(std::filesystem::exists(ContentPath(GetStrAttr(pictures[0], "file", "")))) << categoryNames.back();
    }
    EXPECT_EQ(categories.size(), 6u);
    ExpectDistinctNames(categoryNames, "categories");

    // Holds the participants of type "client" only, with the categories each one chose.
    std::map<std::string, std::vector<std::string>> chosen;
    std::vector<std::string> participantNames;
    int idealMatches = 0, candidates = 0;
    // The people's pictures are the group "participants".
    const std::string resources = ContentFileText(VELMORA_SOURCE_DIR "/data/ini/diary_participants.xml");
    for (const IHierStoragePtr& p : ContentChildren(ContentRoot(ContentApp + "/data/ini/participants.ini"), "participant")) {
        const std::string name = GetStrAttr(p, "name", ""), type = GetStrAttr(p, "type", "");
        participantNames.push_back(name);
        idealMatches += type == "ideal_match";
        // A participant without a type is a candidate.
        candidates += type.empty();
        if (type == "client")
            chosen[name] = ContentSplit(GetStrAttr(p, "categories", ""), ';');
        for (const std::string& c : ContentSplit(GetStrAttr(p, "categories", ""), ';')) {
            EXPECT_TRUE(categories.count(c)) << name << " chooses " << c;
        }
        // A plain text search for the quoted name, so it needs no parsing but relies on the
        // attribute being written exactly this way.
        EXPECT_NE(resources.find("name=\"" + GetStrAttr(p, "avatar", "") + "\""), std::string::npos) << name << "'s avatar";
        ExpectKeys(GetStrAttr(p, "description", ""), name);
    }
    ExpectDistinctNames(participantNames, "participants");
    EXPECT_EQ(idealMatches, 1);
    EXPECT_EQ(candidates, 2);
    // A multiset compares the sizes without regard to who has which: one client chose two
    // categories and another five.
    std::multiset<std::size_t> clientSizes;
    for (const auto& [name, list] : chosen)
        clientSizes.insert(list.size());
    EXPECT_EQ(clientSizes, (std::multiset<std::size_t>{2, 5}));

    // Kept for the whole test, so the definitions are parsed once and not for each task.
    const std::map<std::string, IHierStoragePtr> scenes = Scenes();
    std::set<int> types;
    std::vector<std::string> taskNames;
    const IHierStoragePtr story = ContentRoot(ContentApp + "/data/ini/scenarios/default.ini");
    const std::vector<IHierStoragePtr> cases = ContentChildren(story, "case");
    // The first case of three stages, the two cases the player chooses between, the games rooms' case.
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_EQ(ContentChildren(cases[0]->GetSingleElement("stages"), "stage").size(), 3u);
    // Flattens the stages of all cases into one list, so the tasks are checked alike wherever they
    // stand.
    std::vector<IHierStoragePtr> stages;
    for (const IHierStoragePtr& storyCase : cases)
        for (const IHierStoragePtr& stage : ContentChildren(storyCase->GetSingleElement("stages"), "stage"))
            stages.push_back(stage);
    for (const IHierStoragePtr& stage : stages)
        for (const IHierStoragePtr& task : ContentChildren(stage->GetSingleElement("tasks"), "task")) {
            const std::string name = GetStrAttr(task, "name", "");
            taskNames.push_back(name);
            // A task without a type counts as 4, here and in the check for a second scene below.
            types.insert(GetIntAttr(task, "tasktype", 4));
            // Looking up an absent parameter by index adds it with an empty value. That is
            // harmless to the later loop over the map, since an empty text holds no keys.
            std::map<std::string, std::string> params;
            for (const IHierStoragePtr& param : ContentChildren(task->GetSingleElement("params"), "param"))
                params[GetStrAttr(param, "name", "")] = GetStrAttr(param, "value", "");
            // "lost_room" names a scene without a definition on purpose: its level counts as played.
            EXPECT_EQ(scenes.count(params["scenename"]) > 0, name != "lost_room")
                << name << " plays in " << params["scenename"];
            // Tasks of type 2 play in two scenes, so the second must have a definition as well.
            if (GetIntAttr(task, "tasktype", 4) == 2) {
                EXPECT_TRUE(scenes.count(params["scenename2"])) << name << "'s second half " << params["scenename2"];
            }
            // Tested with count, because the participant is optional and the index operator would
            // add an empty one.
            if (params.count("participant")) {
                EXPECT_NE(std::find(participantNames.begin(), participantNames.end(), params["participant"]),
                          participantNames.end()) << name;
            }
            EXPECT_EQ(params["enable_own_scene"], "yes") << name;
            for (const auto& [key, value] : params)
                ExpectKeys(value, name + "/" + key);
        }
    // Equality works both ways: each of the five types appears somewhere in the story, and no
    // other number does.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4}));
    ExpectDistinctNames(taskNames, "tasks");

    // These keys are listed by hand because they are names without percent signs, which ExpectKeys
    // would not find.
    for (const char* key : {"participant_caption_pattern", "unknown_item", "task_type_0", "task_type_1", "task_type_2",
                            "task_type_3", "task_type_4", "2_obj_coin", "n_obj_coin"})
        ExpectKey(key, "the content's fixed keys");
}

// The shared templates: a scene object at a mirrored, turned location answers the location's values
// and draws its rectangle through "inner_widget"; a close-up view holds its "background_widget".
TEST_F(DemoContent, TheLevelTemplatesMakeSceneObjectsAndViews)
{
    // The executable's earlier tests may have registered these already.
    GeneralClasses::ResetRegistry();
    // The registry belongs to the whole process, so it is filled again right after the reset. All
    // registrations come before the templates are loaded and asked for widgets.
    RegisterFoundationClasses();
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    // A close-up view carries its opening and closing effects.
    RegisterEffectClasses();
    // The games rooms' views hold mini-games.
    RegisterMiniGameClasses();
    auto templates = TAbstractObject::Create<TWidgetFactoryCollection>();
    templates->Load(ContentRoot(ContentApp + "/data/widgets/level_templates.xml"));
    // Starts after the templates are loaded, so it collects only what is reported while widgets
    // are made and read, and while the scenes' factories load. The count at the end covers all of
    // that.
    Diagnostics::TCapture capture;

    auto params = TAbstractObject::Create<TParamCollection>();
    // The numbers all differ, so a template that passed one parameter to another's property would
    // show. The source rectangle is given as text and the rest of the numbers as numbers; the
    // loops below compare each group in its own form.
    const std::map<std::string, TVariant> values{
        {"name", TVariant(std::string("teacup_l2"))}, {"resourcename", TVariant(std::string("img_ParlourSheet"))},
        {"resourceleft", TVariant(std::string("40"))}, {"resourcetop", TVariant(std::string("8"))},
        {"width", TVariant(std::string("80"))}, {"height", TVariant(std::string("64"))},
        {"centerx", TVariant(40.5)}, {"centery", TVariant(32.0)}, {"anchor_left", TVariant(std::int32_t(470))},
        {"anchor_top", TVariant(std::int32_t(258))}, {"z", TVariant(std::int32_t(10))},
        {"transparentlevel", TVariant(std::int32_t(200))}, {"zoomx", TVariant(-1.0)}, {"zoomy", TVariant(0.5)},
        {"angle", TVariant(30.0)}, {"cursor", TVariant(std::string("hand"))}};
    for (const auto& [name, value] : values)
        params->Replace(name, value);
    IWidgetPtr object = templates->GetItem(TVariant(std::string("widget_sceneobject")))->CreateWidget(params);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetName(), "teacup_l2");
    // Compared as doubles, since the values went in partly as integers and partly as doubles. The
    // negative zoom must come back with its sign.
    for (const char* name : {"anchor_left", "anchor_top", "z", "transparentlevel", "zoomx", "zoomy", "centerx", "centery", "angle"}) {
        EXPECT_DOUBLE_EQ(object->GetPropertyValue(name).AsDouble(), values.at(name).AsDouble()) << name;
    }
    EXPECT_EQ(VarToStr(object->GetPropertyValue("cursor")), "hand");
    // The path reaches the property of the widget inside, which shows that the template handed the
    // rectangle on. Both sides are compared as text, the form in which they were given.
    for (const char* name : {"resourceleft", "resourcetop", "width", "height"}) {
        EXPECT_EQ(VarToStr(object->GetPropertyValue(std::string("inner_widget/") + name)), VarToStr(values.at(name))) << name;
    }
    EXPECT_EQ(VarToStr(object->GetPropertyValue("inner_widget/resourcename")), "img_ParlourSheet");

    // All values are text here, even the numbers, and "aliases" and "extraparams" are passed as
    // empty texts.
    auto viewParams = TAbstractObject::Create<TParamCollection>();
    for (const auto& [name, value] : std::map<std::string, std::string>{
             {"name", "desk_closeup"}, {"anchor_left", "212"}, {"anchor_top", "174"}, {"resourcename", "img_DeskCloseup"},
             {"resourceleft", "0"}, {"resourcetop", "0"}, {"width", "600"}, {"height", "420"}, {"aliases", ""}, {"extraparams", ""}})
        viewParams->Replace(name, TVariant(value));
    IWidgetPtr view = templates->GetItem(TVariant(std::string("widget_sceneapproach")))->CreateWidget(viewParams);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetName(), "desk_closeup");
    EXPECT_FALSE(view->GetPropertyValue("visible").AsBoolean()) << "a view waits to be opened";
    // Reads the width through the child, so this fails too if the view was made without its
    // background.
    EXPECT_EQ(VarToStr(view->GetPropertyValue("background_widget/width")), "600");
    // This template must also work with no parameter collection at all.
    EXPECT_TRUE(templates->GetItem(TVariant(std::string("background_widget")))->CreateWidget(nullptr));

    // Each scene's own factories make their widgets as the level asks for them, without parameters.
    for (const auto& sceneEntry : Scenes()) {
        // Named references: the lambdas below capture them, which clang before 16 refuses for a structured binding.
        const auto& scene = sceneEntry.first;
        const auto& root = sceneEntry.second;
        ASSERT_TRUE(root);
        // A new collection for each scene, because scenes use the same factory names,
        // "complete_scene" for one.
        auto factories = TAbstractObject::Create<TWidgetFactoryCollection>();
        factories->Load(root->GetSingleElement("widgetfactories"));
        // Fatal, as an empty collection would let the loop below pass without making a single
        // widget.
        ASSERT_GT(factories->GetCount(), 0) << scene;
        for (int i = 0; i < factories->GetCount(); ++i) {
            IWidgetFactoryPtr factory = factories->GetItem(TVariant(std::int32_t(i)));
            ASSERT_TRUE(factory) << scene;
            // Each factory gets a new, empty collection, so nothing one of them stores there can
            // reach the next.
            EXPECT_TRUE(factory->CreateWidget(TAbstractObject::Create<TParamCollection>())) << scene << ": " << factory->GetName();
        }
    }
    // Making a widget is not enough: a problem that was only reported along the way fails the test
    // here, with its text.
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace

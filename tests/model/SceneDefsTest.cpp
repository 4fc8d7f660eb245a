/*
 * Checks how scene lists and scene definitions load from plain files and archives, how damage is
 * reported and what a save writes back. A test writes XML into a temporary folder, or passes it
 * straight to LoadedFromXml, then compares fields, captured diagnostics or saved text. On the file
 * route a list entry holds a name and a file name, and its GetSceneDef reads the file and names
 * the result after the entry. The two rich XML constants feed several tests, so changing one moves
 * expected values in more than one place.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ResourceDefs.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/ResourceReader.h"
#include "model/DataFiles.h"
#include "model/SceneApproaches.h"
#include "model/SceneDefs.h"
#include "model/SceneObjectActions.h"
#include "model/SceneObjectDefs.h"
#include "tests/model/SceneTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestZip.h"
#include "widgets/core/WidgetInterfaces.h"

namespace {

// Every kind of element and attribute a scene definition holds.
const std::string RichSceneDef = R"(<scene_def name="ignored" identical_part_shift="300" scene_show_factories="fog;birds" identical_show_factories="fog" scene_music_name="night">
  <resource_defs resourcegroup="scene">
    <resource_def name="hall_bg" type="ImageResource" file="data\scenes\hall.png" typeparams="\format=png"/>
    <resource_def name="hall_objects" type="ImageResource" file="data\scenes\objects.png"/>
  </resource_defs>
  <widgetfactories>
    <widgetfactory type="WidgetFactory" name="fog"><widgetstring><widget type="group_widget" name="%name%"/></widgetstring></widgetfactory>
  </widgetfactories>
  <scene_approaches>
    <scene_approach name="desk" resourcename="hall_desk" resourceleft="5" resourcetop="6" width="300" height="200" anchor_left="40" anchor_top="50" approach_show_factories="dust" aliases="a=b" extraparams="x=1"/>
    <scene_approach name="shelf" resourcename="hall_shelf" width="10" height="20"/>
  </scene_approaches>
  <actions>
    <action condition_type="5" condition_string="cup" action_type="1" action_string="desk" startdelaytime="250"/>
    <action action_string="vase"/>
  </actions>
  <object_defs>
    <object_def name="cup" objecttype="0" caption="%cup%" category="kitchen" first_generation="yes" resourcename="hall_objects" resourceleft="10" resourcetop="20" width="35" height="40" centerx="17.3">
      <actions><action action_type="3" action_string="lid"/></actions>
      <mouse_actions><action condition_type="12" action_type="5" action_string="cup"/></mouse_actions>
      <locations>
        <location name="l1" anchor_left="100" anchor_top="200" z="3" transparentlevel="200" zoom="0.5" angle="12.5" cursor="hand" difficulty="2"><actions><action action_type="9" action_string="loaded2"/></actions></location>
        <location name="spec" approach_name="desk" anchor_left="-5" anchor_top="7" zoomx="2" zoomy="3" transparentlevel="2"/>
      </locations>
    </object_def>
    <object_def name="lamp" objecttype="4" hide_on_activation="yes" locations_all_enabled="yes" disabled_on_start="yes" resourcename="hall_objects" width="11" height="13" centery="2.25"/>
    <object_def name="rug" resourcename="hall_bg" width="100" height="50"/>
  </object_defs>
</scene_def>)";

// Five children that load as three entries: "other" is skipped, "HALL" is dropped because names
// compare without regard to case, and the bare scene_def stays as an entry with neither name nor
// file. The root's name and version do not come back in a save.
const std::string RichSceneList = R"(<scene_defs name="list" version="2">
  <scene_def name="hall" filename="data\scenes\hall.xml"/>
  <scene_def name="Garden" filename="data\scenes\garden.xml"/>
  <other name="x"/>
  <scene_def name="HALL" filename="data\scenes\other.xml"/>
  <scene_def/>
</scene_defs>)";

// Writes one bracketed group per action and ends the line even for an empty collection, so an
// action that ends up under the wrong owner changes the text.
void DescribeActions(std::ostringstream& out, const ISceneObjectActionCollectionPtr& actions)
{
    for (int i = 0; i < actions->GetCount(); ++i) {
        ISceneObjectActionPtr a = actions->GetItems(TVariant(i));
        out << " [" << a->GetName() << " " << a->GetConditionType() << " " << a->GetConditionString() << " "
            << a->GetActionType() << " " << a->GetActionString() << " " << a->GetDelayTime() << "]";
    }
    out << "\n";
}

// Every field of a definition but the music name (which is never saved), one line per item.
std::string DescribeSceneDef(const ISceneDefPtr& def)
{
    // The text serves to compare two definitions. A stream prints six significant digits by
    // default, so centres that differ beyond that look equal here; the round trip test also
    // compares centres as doubles.
    std::ostringstream out;
    out << def->GetName() << " " << def->GetIdenticalPartShiftLeft() << " " << def->GetSceneShowFactories() << " "
        << def->GetIdenticalShowFactories() << "\n";
    auto resources = def->GetResourceDefs();
    out << "resources " << resources->GetResourceGroupName();
    for (int i = 0; i < resources->GetCount(); ++i) {
        IResourceDefPtr r = resources->GetItems(TVariant(i));
        out << " [" << r->GetName() << " " << r->GetResourceType() << " " << r->GetResourceFileName() << " "
            << r->GetResourceTypeParams() << "]";
    }
    out << "\n";
    auto views = def->GetApproaches();
    for (int i = 0; i < views->GetCount(); ++i) {
        // The getters below belong to the concrete TSceneApproach, so this helper expects a
        // collection filled with that class. An item of another class would come out of the cast
        // as null.
        auto v = std::dynamic_pointer_cast<TSceneApproach>(views->GetItems(TVariant(i)));
        out << "view " << v->GetName() << " " << v->GetResourceName() << " " << v->GetResourceLeft() << " "
            << v->GetResourceTop() << " " << v->GetWidth() << " " << v->GetHeight() << " " << v->GetAnchorLeft() << " "
            << v->GetAnchorTop() << " " << v->GetApproachShowFactories() << " " << v->GetAliases() << " "
            << v->GetExtraParams() << "\n";
    }
    out << "actions";
    DescribeActions(out, def->GetActions());
    auto objects = def->GetSceneObjectDefs();
    for (int i = 0; i < objects->GetCount(); ++i) {
        ISceneObjectDefPtr o = objects->GetItems(TVariant(i));
        // The four flags run together as digits, in the order first generation, all locations,
        // hide, disabled. The rich definition's "lamp" gives 0111, its "cup" 1000.
        out << "object " << o->GetName() << " " << o->GetObjectType() << " " << o->GetCaptionString() << " "
            << o->GetCategoryName() << " " << o->GetFirstGeneration() << o->GetLocationsAllEnabled()
            << o->GetHideOnActivation() << o->GetDisabledOnStart() << " " << o->GetResourceName() << " "
            << o->GetResourceLeft() << " " << o->GetResourceTop() << " " << o->GetWidth() << " " << o->GetHeight()
            << " " << o->GetCenterX() << " " << o->GetCenterY() << "\n actions";
        DescribeActions(out, o->GetActions());
        out << " mouse";
        DescribeActions(out, o->GetMouseActions());
        auto locations = o->GetLocations();
        for (int j = 0; j < locations->GetCount(); ++j) {
            ISceneObjectLocationPtr l = locations->GetItems(TVariant(j));
            out << " location " << l->GetName() << " " << l->GetApproachName() << " " << l->GetAnchorLeft() << " "
                << l->GetAnchorTop() << " " << l->GetZ() << " " << l->GetTransparentLevel() << " " << l->GetZoomX()
                << " " << l->GetZoomY() << " " << l->GetAngle() << " " << l->GetCursor() << " "
                << l->GetDifficultyLevel();
            DescribeActions(out, l->GetActions());
        }
    }
    return out.str();
}

// Fills an entry by hand the way a loaded list would, so a test can point it at a file of its own
// without writing a list first.
std::shared_ptr<TSceneDefRef> SceneEntry(const std::string& name, const std::string& fileName)
{
    auto entry = TAbstractObject::Create<TSceneDefRef>();
    entry->SetName(name);
    entry->SetFileName(fileName);
    return entry;
}

// Gives "name=file" per entry in list order, so a single comparison covers the number, order and
// content of the entries. An entry with neither part shows as "=".
std::vector<std::string> EntryTexts(const std::shared_ptr<TSceneDefRefCollection>& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->GetCount(); ++i) {
        ISceneDefRefPtr entry = list->GetItems(TVariant(i));
        texts.push_back(entry->GetName() + "=" + entry->GetFileName());
    }
    return texts;
}

// Adds a temporary folder to SceneDataTest and restores the process-wide settings the tests
// change. The folder is a member, so it still exists during TearDown and goes with the fixture
// object afterwards.
class SceneDefTest : public SceneDataTest {
protected:
    void TearDown() override
    {
        // Two tests switch the extension to ".vrd", and that would otherwise carry over to later
        // tests in the same process. The reader is reset too, since the last one used may belong
        // to this test's folder. Both happen before the base class tears down.
        RR_ZipExtension = ".zip";
        ResourceReader::ResetLastResourceReader();
        SceneDataTest::TearDown();
    }

    TTempDir dir;
};

TEST_F(SceneDefTest, ListLoadsFromAFolderAndFromAnArchive)
{
    const std::vector<std::string> expected = {"hall=data\\scenes\\hall.xml", "Garden=data\\scenes\\garden.xml", "="};
    ASSERT_TRUE(WriteTestFile(dir.File("plain/data/ini/scenes.ini"), RichSceneList));
    RR_ZipExtension = ".vrd";
    // Under "packed" there is no data folder, just data.vrd. The path packed/data\ini\scenes.ini
    // can therefore be met only by reading "data" as the archive's name and ini/scenes.ini as the
    // entry inside it.
    std::filesystem::create_directories(dir.File("packed"));
    ASSERT_TRUE(WriteTestZip(dir.File("packed/data.vrd"), {{"ini/scenes.ini", RichSceneList}}));

    for (const char* folder : {"plain", "packed"}) {
        // A new capture per folder, so the count of 1 below holds for the plain file and the
        // archive separately.
        Diagnostics::TCapture capture;
        auto list = TAbstractObject::Create<TSceneDefRefCollection>();
        // The path mixes both slashes while the files were written with forward ones, so the load
        // has to accept either. The warning must then repeat the path exactly as it was passed in.
        const std::string fileName = dir.File(std::string(folder) + "/data\\ini\\scenes.ini");
        list->LoadSceneDefRefs(fileName);
        EXPECT_EQ(EntryTexts(list), expected) << folder;
        // The root's name is not the list's, and the second "hall" is reported once.
        EXPECT_EQ(list->GetName(), "") << folder;
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains(fileName + ": scene_def \"HALL\" dropped: the name is taken")) << capture.Text();
    }
}

TEST_F(SceneDefTest, MissingOrBrokenListGivesAnEmptyList)
{
    // The inner scene_def is left open, so the closing root tag does not match and the whole
    // document fails to parse, including the entry "a" that was already begun.
    ASSERT_TRUE(WriteTestFile(dir.File("broken.ini"), "<scene_defs><scene_def name=\"a\"></scene_defs>"));
    Diagnostics::TCapture capture;
    auto list = TAbstractObject::Create<TSceneDefRefCollection>();
    list->LoadSceneDefRefs(dir.File("absent.ini"));
    // Checked before the second load because the capture goes on counting: an absent file adds
    // nothing, so the single report seen further down belongs to the broken one.
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
    list->LoadSceneDefRefs(dir.File("broken.ini"));
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains(dir.File("broken.ini") + ": ")) << capture.Text();
    EXPECT_TRUE(capture.Contains("(line 1, column")) << capture.Text();
}

// A file that exists but gives no element is reported once, named; a missing one is not.
TEST_F(SceneDefTest, ListFileWithoutElementIsReported)
{
    ASSERT_TRUE(WriteTestFile(dir.File("declaration.ini"), "<?xml version=\"1.0\"?>"));
    ASSERT_TRUE(WriteTestFile(dir.File("empty.ini"), ""));
    // A folder under the list's name exists but has no content to read as a file, which sets it
    // apart from a missing list: it has to be reported.
    std::filesystem::create_directories(dir.File("folder.ini"));
    for (const char* name : {"declaration.ini", "empty.ini", "folder.ini"}) {
        Diagnostics::TCapture capture;
        auto list = TAbstractObject::Create<TSceneDefRefCollection>();
        list->LoadSceneDefRefs(dir.File(name));
        EXPECT_EQ(list->GetCount(), 0) << name;
        EXPECT_EQ(capture.Count(), 1) << name << "\n" << capture.Text();
        EXPECT_TRUE(capture.Contains(dir.File(name) + ": ")) << capture.Text();
    }
}

TEST_F(SceneDefTest, DefinitionsAreReadAfreshAndNamedByTheirEntry)
{
    ASSERT_TRUE(WriteTestFile(dir.File("hall.xml"), RichSceneDef));
    auto entry = SceneEntry("Hall", dir.File("hall.xml"));
    ISceneDefPtr first = entry->GetSceneDef();
    ISceneDefPtr second = entry->GetSceneDef();
    // Two calls must give two objects. If the entry kept one definition and handed it out again,
    // the changes made to the first one below would show up in the second.
    ASSERT_NE(first, second);
    // The entry's name wins over the "ignored" in the file's root.
    EXPECT_EQ(first->GetName(), "Hall");
    EXPECT_EQ(first->GetSceneMusicName(), "night");
    EXPECT_EQ(first->GetIdenticalPartShiftLeft(), 300);
    EXPECT_EQ(first->GetSceneObjectDefs()->GetCount(), 3);
    EXPECT_EQ(first->GetResourceDefs()->GetResourceGroupName(), "scene");

    first->SetIdenticalPartShiftLeft(1);
    first->GetSceneObjectDefs()->GetItems(TVariant("cup"))->SetWidth(2);
    EXPECT_EQ(second->GetIdenticalPartShiftLeft(), 300);
    EXPECT_EQ(second->GetSceneObjectDefs()->GetItems(TVariant("cup"))->GetWidth(), 35);

    // Loaded on its own, the root's name is not read either.
    EXPECT_EQ(LoadedFromXml<TSceneDef>(RichSceneDef)->GetName(), "");
}

TEST_F(SceneDefTest, MissingOrBrokenDefinitionIsEmpty)
{
    ASSERT_TRUE(WriteTestFile(dir.File("broken.xml"), "<scene_def><object_defs></scene_def>"));
    struct TCase {
        std::string fileName;
        int warnings;
    };
    // Pairs a file name with the number of reports it should cause. A name that leads to no file
    // stays silent, a file that does not parse is reported once, and in each case the caller still
    // gets a usable definition with default values.
    const TCase cases[] = {{dir.File("absent.xml"), 0}, {"", 0}, {dir.File("broken.xml"), 1}};
    for (const TCase& c : cases) {
        Diagnostics::TCapture capture;
        ISceneDefPtr def = SceneEntry("garden", c.fileName)->GetSceneDef();
        EXPECT_EQ(def->GetName(), "garden");
        EXPECT_EQ(def->GetIdenticalPartShiftLeft(), 256);
        EXPECT_EQ(def->GetSceneMusicName(), "default_music");
        EXPECT_EQ(def->GetSceneObjectDefs()->GetCount(), 0);
        EXPECT_EQ(capture.Count(), c.warnings) << capture.Text();
        if (c.warnings) {
            EXPECT_TRUE(capture.Contains(c.fileName + ": ")) << capture.Text();
        }
    }
}

// A level is built only from a definition that loaded and has objects; the problem names the file
// and the cause, and a name leading out of the application folder is not read.
TEST_F(SceneDefTest, APlayableDefinitionLoadedAndHasObjects)
{
    ASSERT_TRUE(WriteTestFile(dir.File("empty.xml"), ""));
    ASSERT_TRUE(WriteTestFile(dir.File("bare.xml"), "<scene_def/>"));
    ASSERT_TRUE(WriteTestFile(dir.File("hall.xml"), RichSceneDef));
    // The same valid content under sub, so the path with ".." in it would lead to a playable file.
    // Its refusal can then come only from the path itself and not from a missing or empty
    // definition.
    ASSERT_TRUE(WriteTestFile(dir.File("sub/up.xml"), RichSceneDef));
    struct TCase {
        std::string fileName;
        const char* cause;  // nullptr: playable
    } cases[] = {
        {dir.File("absent.xml"), "is missing"},
        {dir.File("empty.xml"), "is empty, cannot be read or holds no XML element"},
        {dir.File("bare.xml"), "defines no objects"},
        {dir.File("sub") + "\\..\\sub\\up.xml", "leads out of the application folder"},
        {dir.File("hall.xml"), nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        std::string problem;
        // GetPlayableSceneDef answers twice over: a null result goes with a filled problem text, a
        // definition with an empty one. GetSceneDef differs in that it returns an empty definition
        // for a bad file.
        ISceneDefPtr def = SceneEntry("garden", c.fileName)->GetPlayableSceneDef(problem);
        if (!c.cause) {
            ASSERT_TRUE(def);
            EXPECT_EQ(problem, "");
            EXPECT_GT(def->GetSceneObjectDefs()->GetCount(), 0);
            continue;
        }
        EXPECT_FALSE(def);
        // The message has to carry the file name as given and the entry's name, so that the scene
        // at fault can be found from the text alone.
        EXPECT_NE(problem.find("\"" + c.fileName + "\" of scene \"garden\""), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.cause), std::string::npos) << problem;
    }
}

// Far more scenes than a title has: the first SCN_MaxScenes are read, with one line naming the file.
TEST_F(SceneDefTest, AnOverlongSceneListIsCut)
{
    std::string list = "<scene_defs>";
    // The names s0, s1 and so on are all different, so no entry is dropped as a duplicate and the
    // limit alone shortens the list. The shared file name does not matter, since the list does not
    // open it.
    for (int i = 0; i < SCN_MaxScenes + 5; ++i)
        list += "<scene_def name=\"s" + std::to_string(i) + "\" filename=\"data\\scenes\\s.xml\"/>";
    ASSERT_TRUE(WriteTestFile(dir.File("long.ini"), list + "</scene_defs>"));
    auto scenes = TAbstractObject::Create<TSceneDefRefCollection>();
    Diagnostics::TCapture capture;
    scenes->LoadSceneDefRefs(dir.File("long.ini"));
    EXPECT_EQ(scenes->GetCount(), SCN_MaxScenes);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    // The report gives the number of elements found, five above the limit, not the number kept.
    EXPECT_TRUE(capture.Contains(dir.File("long.ini") + ": holds " + std::to_string(SCN_MaxScenes + 5) +
                                 " \"scene_def\" elements"))
        << capture.Text();
}

// A level's build reads its definition more than once (the manager, the scene generator): within
// one build a damaged file is named once; the next build names it again.
TEST_F(SceneDefTest, ABrokenDefinitionIsNamedOncePerBuild)
{
    ASSERT_TRUE(WriteTestFile(dir.File("broken.xml"), "<scene_def><object_defs></scene_def>"));
    const auto entry = SceneEntry("garden", dir.File("broken.xml"));
    // The capture lives outside the loop and adds up: 1 after the first build, 2 after the second.
    // Four reads without the guard below would be counted one by one.
    Diagnostics::TCapture capture;
    for (int build = 1; build <= 2; ++build) {
        // The object's lifetime marks one build: repeated reports are held back while it lives,
        // and a new one in the next pass lets the file be reported again. It must therefore be a
        // named local, since a temporary would end on this very line.
        const DataFiles::TReportOnce once;
        entry->GetSceneDef();
        entry->GetSceneDef();
        EXPECT_EQ(capture.Count(), build) << capture.Text();
    }
}

TEST_F(SceneDefTest, BrokenOutStorageFileGivesAnEmptyDefinition)
{
    const char* previous = std::getenv("VELMORA2_DATA");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    const std::string saved = previous ? previous : "";
    setenv("VELMORA2_DATA", dir.Path().c_str(), 1);
    // Out-storage files are cached across loads, so the cache is emptied when the data folder
    // changes; otherwise content read under the old folder could still answer.
    XMLStorage::ClearOutStorageCache();
    ASSERT_TRUE(WriteTestFile(dir.File("cup.xml"), "<object_def name=\"cup\""));
    // hall.xml is well formed and just pulls in cup.xml, whose tag is never closed. The failure
    // reaches the outer file: the shift comes out as the default 256 and not 9, so nothing of a
    // half-loaded definition is kept.
    ASSERT_TRUE(WriteTestFile(dir.File("hall.xml"), R"(<scene_def identical_part_shift="9"><object_defs>)"
                                                    R"(<object_def _outstorage="file=cup.xml"/></object_defs></scene_def>)"));
    ISceneDefPtr def;
    {
        Diagnostics::TCapture capture;
        def = SceneEntry("hall", dir.File("hall.xml"))->GetSceneDef();
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains(dir.File("hall.xml") + ": ")) << capture.Text();
        EXPECT_TRUE(capture.Contains("cup.xml")) << capture.Text();
    }
    XMLStorage::ClearOutStorageCache();
    // A variable that was unset has to be unset again, because setting it to an empty text is a
    // different state for getenv, which would then return a non-null pointer.
    if (previous)
        setenv("VELMORA2_DATA", saved.c_str(), 1);
    else
        unsetenv("VELMORA2_DATA");
    EXPECT_EQ(def->GetName(), "hall");
    EXPECT_EQ(def->GetIdenticalPartShiftLeft(), 256);
    EXPECT_EQ(def->GetSceneObjectDefs()->GetCount(), 0);
}

TEST_F(SceneDefTest, DefinitionInAnArchiveReportsItsDroppedObjects)
{
    // "cup" and "Cup" clash because object names ignore case. The first one stays, which the width
    // of 2 proves, and the report names the second as it was spelled.
    const std::string twice = R"(<scene_def><object_defs><object_def name="cup" width="2"/>)"
                              R"(<object_def name="Cup" width="3"/></object_defs></scene_def>)";
    RR_ZipExtension = ".vrd";
    ASSERT_TRUE(WriteTestZip(dir.File("data.vrd"), {{"scenes/hall.xml", twice}}));
    Diagnostics::TCapture capture;
    // The entry inside the archive is scenes/hall.xml, yet the report must show the path the
    // caller used, with data as if it were a folder.
    const std::string fileName = dir.File("data\\scenes\\hall.xml");
    ISceneDefPtr def = SceneEntry("hall", fileName)->GetSceneDef();
    ASSERT_EQ(def->GetSceneObjectDefs()->GetCount(), 1);
    EXPECT_EQ(def->GetSceneObjectDefs()->GetItems(TVariant(0))->GetWidth(), 2);
    EXPECT_EQ(capture.Count(), 1);
    EXPECT_TRUE(capture.Contains(fileName + ": object_def \"Cup\" dropped: the name is taken")) << capture.Text();
}

TEST_F(SceneDefTest, RichDefinitionRoundTrip)
{
    auto loaded = LoadedFromXml<TSceneDef>(RichSceneDef);
    // A centre set through the width (17) survives a save as well as one loaded (17.3).
    loaded->GetSceneObjectDefs()->GetItems(TVariant("rug"))->SetWidth(35);
    const std::string saved = SavedXml(loaded, "scene_def");
    auto again = LoadedFromXml<TSceneDef>(saved);
    EXPECT_EQ(DescribeSceneDef(again), DescribeSceneDef(loaded));
    // Comparing fields would miss something written but not read back in the same way. A second
    // save that equals the first shows that the format is stable.
    EXPECT_EQ(SavedXml(again, "scene_def"), saved);

    EXPECT_DOUBLE_EQ(again->GetSceneObjectDefs()->GetItems(TVariant("cup"))->GetCenterX(), 17.3);
    // The rug has no centre in the XML. Its width of 35 gives 35 / 2 = 17 in whole numbers, not
    // 17.5, and that value must come back from the saved text.
    EXPECT_DOUBLE_EQ(again->GetSceneObjectDefs()->GetItems(TVariant("rug"))->GetCenterX(), 17);
    EXPECT_DOUBLE_EQ(again->GetSceneObjectDefs()->GetItems(TVariant("lamp"))->GetCenterY(), 2.25);
    // Saved attributes of the root: the settings that differ, never the music or the name.
    EXPECT_EQ(saved.substr(0, saved.find('>') + 1),
              R"(<scene_def identical_part_shift="300" scene_show_factories="fog;birds" identical_show_factories="fog">)");
    // The first load had "night", but a save leaves the music out, so the reloaded definition
    // falls back to the default.
    EXPECT_EQ(again->GetSceneMusicName(), "default_music");
}

TEST_F(SceneDefTest, DefinitionOfOnlyEmptyActionsSavesNoActions)
{
    // Both actions exist in memory, yet they carry nothing worth saving, and the shift equals its
    // default of 256. The saved element is therefore bare, without even an empty actions child.
    auto def = LoadedFromXml<TSceneDef>(R"(<scene_def identical_part_shift="256"><actions><action/><action condition_type="1"/></actions></scene_def>)");
    EXPECT_EQ(def->GetActions()->GetCount(), 2);
    EXPECT_EQ(SavedXml(def, "scene_def"), "<scene_def/>");
    // The update-only rule corrects a present attribute that differs.
    auto root = SceneXml(R"(<scene_def identical_part_shift="7" scene_show_factories="x"/>)");
    // Saving into an element that already has attributes is a different case: leaving out a
    // default value would let the old 7 and "x" survive, so those attributes are overwritten.
    def->Save(root);
    EXPECT_EQ(EngineGeneralClasses::GetIntAttr(root, "identical_part_shift", 0), 256);
    // The "?" is what a missing attribute would give. Getting an empty text instead proves that
    // the attribute is still there and was emptied, not removed.
    EXPECT_EQ(EngineGeneralClasses::GetStrAttr(root, "scene_show_factories", "?"), "");
}

TEST_F(SceneDefTest, SaversWriteOnlyWithAnEngine)
{
    Diagnostics::TCapture quiet;  // the list's second "hall"
    auto engine = std::make_shared<TSavingEngine>();
    auto def = LoadedFromXml<TSceneDef>(RichSceneDef);
    // Not bound to an engine yet, so this does nothing. The list has no binding of its own and
    // takes the engine as an argument, where null has the same effect.
    def->SaveScene("data\\scenes\\hall.xml");
    auto list = LoadedFromXml<TSceneDefRefCollection>(RichSceneList);
    list->SaveSceneDefRefs(nullptr);
    EXPECT_TRUE(engine->Saved.empty());

    def->Init(engine);
    def->SaveScene("data\\scenes\\hall.xml");
    list->SaveSceneDefRefs(engine);
    def->Done();
    // Done has released the engine, so this save must leave no trace; the size of 2 checked below
    // would be 3 otherwise.
    def->SaveScene("data\\scenes\\again.xml");
    // A write the engine refuses is reported.
    auto refusing = std::make_shared<TRecordingEngine>();
    // A capture inside the outer one, so the refused write is counted without the duplicate
    // warning that "quiet" has taken.
    Diagnostics::TCapture capture;
    list->SaveSceneDefRefs(refusing);
    EXPECT_EQ(capture.Count(), 1);
    EXPECT_TRUE(capture.Contains("\"data\\ini\\scenes.ini\" was not saved")) << capture.Text();
    ASSERT_EQ(engine->Saved.size(), 2u);
    EXPECT_EQ(engine->Saved[0].FileName, "data\\scenes\\hall.xml");
    EXPECT_EQ(engine->Saved[0].Text, SavedXml(def, "scene_def"));
    EXPECT_EQ(engine->Saved[1].FileName, "data\\ini\\scenes.ini");
    // The saved list shows what the load kept: no "HALL", no "other" and no attributes on the
    // root. The entry without values is written with both attributes empty.
    EXPECT_EQ(engine->Saved[1].Text, R"(<scene_defs><scene_def name="hall" filename="data\scenes\hall.xml"/>)"
                                     R"(<scene_def name="Garden" filename="data\scenes\garden.xml"/>)"
                                     R"(<scene_def name="" filename=""/></scene_defs>)");
}

TEST_F(SceneDefTest, ResourcesAndWidgetsComeFromTheDefinition)
{
    auto engine = std::make_shared<TSavingEngine>();
    auto def = LoadedFromXml<TSceneDef>(RichSceneDef);
    def->LoadResources();  // not bound yet: nothing
    def->Init(engine);
    def->LoadResources();
    def->FreeResources();
    // One load and one free, although LoadResources was called twice: the call before Init left no
    // entry. The group "scene" comes from the definition's resource_defs.
    EXPECT_EQ(engine->Log, (std::vector<std::string>{"LoadResourcesFromStorage resources scene synch", "FreeResources scene"}));

    auto params = TAbstractObject::Create<TParamCollection>();
    // The value takes the place of %name% in the factory's widget string, which is how one factory
    // can give widgets with different names.
    params->Replace("name", TVariant("fog_1"));
    IWidgetPtr widget = def->CreateWidget("FOG", params);
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->GetName(), "fog_1");
    // The definition has just the "fog" factory, found above as "FOG", so case is ignored there. A
    // name it does not know gives null, not an error.
    EXPECT_FALSE(def->CreateWidget("widget_sceneobject", params));
    def->Done();
}

TEST_F(SceneDefTest, DamagedFilesLoadOrFailByResult)
{
    Diagnostics::TCapture quiet;
    ASSERT_TRUE(WriteTestFile(dir.File("list.ini"), RichSceneList));
    struct TSource {
        std::string bytes;
        bool list;
    };
    // There is no expected content for a damaged copy, as some still parse and others do not. What
    // counts is that loading and saving come to an end and that the few rules checked below hold.
    for (const TSource& source : {TSource{RichSceneDef, false}, TSource{RichSceneList, true}}) {
        std::vector<TDamagedFile> copies = TruncatedCopies(source.bytes);
        std::vector<TDamagedFile> flipped = BitFlippedCopies(source.bytes);
        copies.insert(copies.end(), flipped.begin(), flipped.end());
        for (const TDamagedFile& copy : copies) {
            ASSERT_TRUE(WriteTestFile(dir.File("damaged.xml"), copy.bytes));
            if (source.list) {
                auto list = TAbstractObject::Create<TSceneDefRefCollection>();
                list->LoadSceneDefRefs(dir.File("damaged.xml"));
                // The source has four scene_def elements and loads as three, since "HALL" repeats
                // "hall". A flipped bit can make that name unique, so four is the most a copy may
                // give.
                EXPECT_LE(list->GetCount(), 4) << copy.name;
                SavedXml(list, "scene_defs");
            } else {
                ISceneDefPtr def = SceneEntry("hall", dir.File("damaged.xml"))->GetSceneDef();
                EXPECT_EQ(def->GetName(), "hall") << copy.name;
                // The text is thrown away; the call is here to run the save over whatever the
                // damaged copy left in the definition.
                SavedXml(Supports<IPersistObject>(def), "scene_def");
            }
        }
    }
}

}  // namespace

// The level manager base on the lab: completion, the debug win, the voodoo reminder, the
// activation sequence, the focus list, focus objects, loading the task's scene, Init and Done.
#include "tests/levelsupport/TestLevelKind.h"

#include <filesystem>

#include "foundation/core/Diagnostics.h"
#include "model/SceneDefs.h"
#include "tests/support/TestSupport.h"

namespace {

// Cup has two locations, vase and doll have one each, and box, crate and rug have none, so only
// the first three can be placed. Box and crate share their type and differ in "disabled_on_start"
// alone. LevelScene writes the same text to its file and expects six definitions from it, so an
// added object changes the count there.
const std::string BaseScene = R"(<scene_def>
  <object_defs>
    <object_def name="cup" objecttype="0" width="40" height="20">
      <locations><location name="l1" anchor_left="100" anchor_top="100"/><location name="l2" anchor_left="300" anchor_top="100"/></locations>
    </object_def>
    <object_def name="vase" objecttype="0" width="40" height="20"><locations><location name="l1" anchor_left="200" anchor_top="100"/></locations></object_def>
    <object_def name="doll" objecttype="7" width="40" height="20"><locations><location name="l1" anchor_left="400" anchor_top="100"/></locations></object_def>
    <object_def name="box" objecttype="4" width="40" height="20" disabled_on_start="yes"/>
    <object_def name="crate" objecttype="4" width="40" height="20"/>
    <object_def name="rug" objecttype="5" width="40" height="20"/>
  </object_defs>
</scene_def>)";

class LevelBase : public TLevelKindTest {
protected:
    // Gives the recorded finds as one string of "object/location" entries with a semicolon before,
    // between and after them, such as ";cup/l1;".
    std::string Sequence() { return Level->GetDiscoveredObjectsNames(Scene); }
};

TEST_F(LevelBase, CompleteOnlyAfterBuildAndWhenEveryEntryIsFound)
{
    Start(BaseScene);
    // The focus list is as empty here as after the build, so the false answer comes from the
    // missing BuildLevel alone.
    EXPECT_FALSE(Level->CompleteTask());
    Level->BuildLevel();
    EXPECT_TRUE(Level->CompleteTask()) << "a scene without focus objects is complete at once";

    // An entry added after the build makes the level incomplete again: the answer follows the list
    // at the time of the call and is not kept from an earlier one.
    Level->AddFocusObjectInList(Object("cup"));
    EXPECT_FALSE(Level->CompleteTask());
    EXPECT_TRUE(Level->SetAsDiscoveredObjInScene(Scene, Object("cup"), Location("cup", "l1")));
    EXPECT_TRUE(Level->CompleteTask());
    // A find lowers the current count only. The count for the scene keeps the found object, so the
    // two may differ from the first find on.
    EXPECT_EQ(Level->GetCurentFocusObjCount(), 0);
    EXPECT_EQ(Level->GetAllFocusObjOnSceneCount(), 1);
}

TEST_F(LevelBase, DebugModeOneWinsInsideSetAsDiscovered)
{
    // Mode 2 is in the table to show that a nonzero mode is not enough: the win belongs to the
    // value 1.
    for (const auto& [mode, wins] : {std::pair{0, false}, {1, true}, {2, false}}) {
        SCOPED_TRACE(mode);
        // Each mode needs a fresh level and call log, or the WinTask call of mode 1 would still be
        // seen in mode 2.
        Restart(BaseScene);
        Story->SetDebugMode(mode);
        const IWidgetPtr widget = Place("cup", "l1");
        Level->AddFocusObjectInList(Object("cup"));
        Level->BuildLevel();
        ASSERT_TRUE(widget->GetMouseStop());
        // The find is recorded first, so the list is already empty when SetAsDiscovered runs. Mode
        // 0 still expects no WinTask, which shows that this call does not win by completion but by
        // the debug mode.
        Level->SetAsDiscoveredObjInScene(Scene, Object("cup"), Location("cup", "l1"));
        Level->SetAsDiscovered(widget, Object("cup"), Location("cup", "l1"));
        // In all three modes the found widget stops taking the mouse, so it cannot be clicked a
        // second time.
        EXPECT_FALSE(widget->GetMouseStop());
        EXPECT_EQ(Called("WinTask"), wins);
    }
}

TEST_F(LevelBase, VoodooReminderOnlyWhenTheDollIsTheSingleObjectLeft)
{
    // One row is a focus list, the object found from it and whether the sign must show. Cup found
    // of cup and doll leaves the doll alone and reminds; with the vase there too, two are left;
    // doll found leaves the cup, which is no reason to remind.
    struct TCase {
        std::vector<std::string> focus;
        std::string found;
        bool reminds;
    };
    const TCase cases[] = {
        {{"cup", "doll"}, "cup", true},
        {{"cup", "vase", "doll"}, "cup", false},
        {{"doll", "cup"}, "doll", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.found + " of " + std::to_string(c.focus.size()));
        Restart(BaseScene);
        for (const std::string& name : c.focus)
            Level->AddFocusObjectInList(Object(name));
        // The sign is fetched after Restart, because the first row shows it and the later rows
        // must begin with it hidden.
        const IWidgetPtr sign = H->Widget("ui_group/button_amulet/sign");
        ASSERT_TRUE(sign);
        Level->SetAsDiscoveredObjInScene(Scene, Object(c.found), Location(c.found, "l1"));
        EXPECT_EQ(sign->GetVisible(), c.reminds);
        // One find reports the new count once, whether the reminder appears or not.
        EXPECT_EQ(CallCount("UpdateObjectsCount"), 1);
    }
}

TEST_F(LevelBase, ListPropertyComparesWholeEntries)
{
    Start(BaseScene);
    // "b/1;" is also the tail of "ab/1;", so a plain text search would take the new entry for a
    // duplicate. Comparing with the semicolon on both sides tells them apart.
    Scene->SetParam("names_activate_sequence", TVariant(std::string(";ab/1;")));
    EXPECT_TRUE(Level->AddToListProperty(Scene, "names_activate_sequence", "b/1"));
    EXPECT_EQ(Sequence(), ";ab/1;b/1;");
    // A duplicate is answered with false and leaves the string as it was, so the result tells
    // whether the entry is new.
    EXPECT_FALSE(Level->AddToListProperty(Scene, "names_activate_sequence", "b/1"));
    EXPECT_EQ(Sequence(), ";ab/1;b/1;");

    // A property that does not exist yet is created with both outer semicolons, so that the next
    // entry can be compared in the same way.
    EXPECT_TRUE(Level->AddToListProperty(Scene, "other_list", "x"));
    EXPECT_EQ(VarToStr(Scene->GetParam("other_list")), ";x;");
    // Without a record or without a property name there is nowhere to store the entry, and the
    // answer is false.
    EXPECT_FALSE(Level->AddToListProperty(nullptr, "other_list", "y"));
    EXPECT_FALSE(Level->AddToListProperty(Scene, "", "y"));

    Level->FreeDiscoveredProperty(Scene);
    // Clearing leaves a single semicolon, not an empty string. The empty string is the answer for
    // a null record.
    EXPECT_EQ(Sequence(), ";");
    EXPECT_EQ(Level->GetDiscoveredObjectsNames(nullptr), "");
    Level->FreeDiscoveredProperty(nullptr);
}

TEST_F(LevelBase, TwiceListedDefinitionLeavesOneEntryPerFind)
{
    Start(BaseScene);
    const ISceneObjectDefPtr cup = Object("cup");
    // The list does not filter duplicates: the same definition takes two slots and counts as two
    // objects to find.
    Level->AddFocusObjectInList(cup);
    Level->AddFocusObjectInList(cup);
    EXPECT_EQ(Level->GetCurentFocusObjCount(), 2);

    EXPECT_TRUE(Level->SetAsDiscoveredObjInScene(Scene, cup, Location("cup", "l1")));
    // A find sets the first matching slot to null and moves nothing, so the indexes of the other
    // entries stay valid. Code that walks the list has to expect null entries.
    EXPECT_EQ(Level->FocusObjects()[0], nullptr);
    EXPECT_EQ(Level->FocusObjects()[1], cup);
    EXPECT_EQ(Level->GetCurentFocusObjCount(), 1);
    // The same location again: the entry goes, the answer tells it was recorded already.
    EXPECT_FALSE(Level->SetAsDiscoveredObjInScene(Scene, cup, Location("cup", "l1")));
    EXPECT_EQ(Level->FocusObjects()[1], nullptr);
    EXPECT_EQ(Level->GetCurentFocusObjCount(), 0);
    // The second find removed a list entry but added no text, since "cup/l1" was already recorded.
    EXPECT_EQ(Sequence(), ";cup/l1;");
    // Not in the list: only the panel's highlight, and true.
    EXPECT_TRUE(Level->SetAsDiscoveredObjInScene(Scene, cup, Location("cup", "l2")));
    EXPECT_EQ(Level->GetCurentFocusObjCount(), 0);
    // Three finds give two count updates, one for each slot emptied; the find outside the list
    // changes no count.
    EXPECT_EQ(CallCount("UpdateObjectsCount"), 2);
    EXPECT_FALSE(Level->SetAsDiscoveredObjInScene(Scene, nullptr, nullptr));
}

TEST_F(LevelBase, FocusListStartsWithTwentyEntriesAndGrowsByThree)
{
    Start(BaseScene);
    // The slots exist before any object is added, so the size of the list says nothing about the
    // number of objects.
    EXPECT_EQ(Level->FocusObjects().size(), 20u);
    for (int i = 0; i < 20; ++i)
        Level->AddFocusObjectInList(Object("vase"));
    // The twentieth object still fits into slot 19, yet the list has already grown to 22. Use
    // GetAllFocusObjOnSceneCount for the number of objects, which is 20 here.
    EXPECT_EQ(Level->FocusObjects().size(), 22u);
    EXPECT_EQ(Level->GetAllFocusObjOnSceneCount(), 20);
    EXPECT_EQ(Level->FocusObjects()[19], Object("vase"));
}

TEST_F(LevelBase, DisposableObjectsAreFocusObjectsByPanelOrDisabledOnStart)
{
    // The second argument starts the level without its panel manager, so IsFocusObj has no items
    // to ask.
    Start(BaseScene, false);
    Level->SetSpecificParams(sot_HiddenObject, "", "");
    // Without a panel manager: disabled on start decides.
    EXPECT_TRUE(Level->IsFocusObj(Object("box")));
    // Crate has the same type as box and lacks only the "disabled_on_start" flag, so the flag
    // makes the difference.
    EXPECT_FALSE(Level->IsFocusObj(Object("crate")));
    EXPECT_FALSE(Level->IsFocusObj(Object("rug")));
    EXPECT_FALSE(Level->IsFocusObj(nullptr));
    EXPECT_FALSE(Level->IsFocusObj(Object("cup"))) << "disabled on start is not set";
}

TEST_F(LevelBase, WithAPanelTheItemDecidesFocus)
{
    Start(BaseScene);
    Level->SetSpecificParams(sot_HiddenObject, "", "");
    Layout->AddItemForObj(Object("crate"));
    // Moves the place of the next item far to the right before cup is added. Crate keeps its place
    // in the visible part, so the two items differ in position only.
    Layout->SetCurX(1000);
    Layout->AddItemForObj(Object("cup"));
    EXPECT_TRUE(Level->IsFocusObj(Object("crate")));
    EXPECT_FALSE(Level->IsFocusObj(Object("cup"))) << "an item beyond the visible width is not active";
    // Box is disabled on start, which was enough without a panel. With a panel the flag no longer
    // counts, and an object without an item is no focus object.
    EXPECT_FALSE(Level->IsFocusObj(Object("box"))) << "no item";
    EXPECT_FALSE(Level->IsFocusObj(Object("rug")));
}

// Sets up the whole way LoadScene takes: the lab's task names a scene, the game's "scene_defs"
// list maps that name to a file, and the file in the temporary directory holds the definition. The
// tests then break one link at a time.
class LevelScene : public TLevelKindTest {
protected:
    void SetUp() override
    {
        TLevelKindTest::SetUp();
        ASSERT_TRUE(WriteTestFile(dir.File("hall.xml"), BaseScene));
        Start(BaseScene);
        auto refs = TAbstractObject::Create<TSceneDefRefCollection>();
        auto entry = TAbstractObject::Create<TSceneDefRef>();
        entry->SetName("hall");
        entry->SetFileName(dir.File("hall.xml"));
        refs->Add(entry);
        H->Game->SetParam("scene_defs", TVariant(IInterfacePtr(refs)));
        // The task starts without parameters; each test sets "scenename" itself before it loads.
        Task = TAbstractObject::Create<TUGDTask>();
        H->Lab->SetUGDTask(Task);
    }

    TTempDir dir;
    std::shared_ptr<TUGDTask> Task;
};

TEST_F(LevelScene, ByTheTaskParameterOrTheRecordsSceneName)
{
    // "gift1" is not in the list of scene files. Its record carries a "scenename" of its own,
    // "hall", and the definition is found through that.
    auto gift = TAbstractObject::Create<TUGDScene>();
    gift->SetName("gift1");
    gift->SetParam("scenename", TVariant(std::string("hall")));
    Story->GetScenes()->Add(gift);
    for (const char* name : {"hall", "gift1"}) {
        SCOPED_TRACE(name);
        Task->SetParam("scenename", TVariant(std::string(name)));
        ISceneDefPtr definition;
        IUGDScenePtr record;
        ASSERT_TRUE(Level->LoadScene("scenename", definition, record));
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition->GetName(), "hall");
        EXPECT_EQ(definition->GetSceneObjectDefs()->GetCount(), 6);
        // The record stays the one the task names, even if the definition came from another scene:
        // for "gift1" the definition is "hall" and the record "gift1".
        EXPECT_EQ(record->GetName(), name);
        // FreeScene takes both pointers by reference and leaves them null, so the caller keeps no
        // stale scene.
        Level->FreeScene(definition, record);
        EXPECT_FALSE(definition);
        EXPECT_FALSE(record);
    }
}

// A definition that cannot make a level (empty, without objects, missing) is refused with one line
// naming the file and the cause, and the level counts as one that cannot be built.
TEST_F(LevelScene, ADefinitionWithoutObjectsBuildsNoLevel)
{
    Task->SetParam("scenename", TVariant(std::string("hall")));
    struct TCase {
        const char* text;  // nullptr: no file
        const char* cause;
    } cases[] = {{"", "is empty"}, {"<scene_def/>", "defines no objects"}, {nullptr, "is missing"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.cause);
        // Takes away the file of SetUp or of the previous row, so that the last row really finds
        // none. Removing a file that is not there is no error.
        std::filesystem::remove(dir.File("hall.xml"));
        // An empty text still writes a file, of zero length; only a null text leaves the file out.
        // The two have different causes in the message.
        if (c.text) {
            ASSERT_TRUE(WriteTestFile(dir.File("hall.xml"), c.text));
        }
        ISceneDefPtr definition;
        IUGDScenePtr record;
        // Lives for one row, so a message of an earlier row cannot satisfy the checks of a later
        // one.
        Diagnostics::TCapture capture;
        EXPECT_FALSE(Level->LoadScene("scenename", definition, record));
        EXPECT_FALSE(definition);
        EXPECT_TRUE(Level->GetLevelUnbuildable());
        // Path, scene and cause are matched as one piece, for example the quoted path followed by:
        // of scene "hall" is empty.
        EXPECT_TRUE(capture.Contains("\"" + dir.File("hall.xml") + "\" of scene \"hall\" " + c.cause)) << capture.Text();
        EXPECT_TRUE(capture.Contains("the level is not played")) << capture.Text();
    }
}

TEST_F(LevelScene, FailureLeavesBothUnchanged)
{
    // This record has no "scenename" and no entry in the list of files, so neither way leads to a
    // definition.
    auto orphan = TAbstractObject::Create<TUGDScene>();
    orphan->SetName("orphan");
    Story->GetScenes()->Add(orphan);
    struct TCase {
        const char* param;
        const char* value;
    };
    // No parameter; a scene neither listed nor recorded; recorded but not listed and without
    // "scenename"; listed but not recorded.
    const TCase cases[] = {{"other", "hall"}, {"scenename", "nowhere"}, {"scenename", "orphan"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.value);
        // Leaves the row's own parameter as the only one, so nothing from another row can name a
        // scene.
        Task->GetParams()->Clear();
        Task->SetParam(c.param, TVariant(std::string(c.value)));
        // Both outputs start with live objects, since null pointers could not show whether a
        // failed load left them alone or reset them.
        ISceneDefPtr definition = Def;
        IUGDScenePtr record = Scene;
        Diagnostics::TCapture capture;
        EXPECT_FALSE(Level->LoadScene("scenename", definition, record));
        EXPECT_EQ(definition, Def);
        EXPECT_EQ(record, Scene);
    }
    // The last case needs the record of "hall" gone while its file stays listed. It runs after the
    // table because the deletion is not undone.
    Story->GetScenes()->Delete(TVariant(std::string("hall")));
    Task->SetParam("scenename", TVariant(std::string("hall")));
    ISceneDefPtr definition;
    IUGDScenePtr record;
    EXPECT_FALSE(Level->LoadScene("scenename", definition, record));
    EXPECT_FALSE(definition);
    EXPECT_FALSE(record);
}

TEST_F(LevelBase, InitWithoutOwnerStillMakesTheFallManagerAndDoneTwice)
{
    Start(BaseScene);
    EXPECT_EQ(Level->PanelManager(), Layout);
    EXPECT_TRUE(Level->FallManager());
    Level->Done();
    // The second call finds both managers already released and must do nothing.
    Level->Done();
    EXPECT_FALSE(Level->FallManager());
    EXPECT_FALSE(Level->PanelManager());

    // A level that never had an owner: Init still makes the fall manager, but there is no panel to
    // take over. Loading is refused, and Update and a repeated Done must get by without owner,
    // scene or panel.
    auto alone = TAbstractObject::Create<TTestLevelKind>();
    alone->Init(nullptr);
    EXPECT_TRUE(alone->FallManager());
    EXPECT_FALSE(alone->PanelManager());
    ISceneDefPtr definition;
    IUGDScenePtr record;
    EXPECT_FALSE(alone->LoadScene("scenename", definition, record));
    alone->Update(20);
    alone->Done();
    alone->Done();
    EXPECT_FALSE(alone->FallManager());
}

}  // namespace

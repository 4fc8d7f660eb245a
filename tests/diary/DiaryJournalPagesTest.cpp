// The diary's journal and voodoo pages on the widget harness, driven through their interfaces: the
// journal's double pages, notes made from the templates named by the notes, its leafing buttons and
// sounds; the voodoo page's dolls shown on its board, its counter and the collection's effect. Then
// both pages in the story fixture's diary: its preparation, its leafing events and its own push.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diary/DiaryClasses.h"
#include "diary/DiaryJournal.h"
#include "diary/DiaryPageVoodoo.h"
#include "foundation/objects/ClassRegistry.h"
#include "tests/diary/DiaryStorySupport.h"
#include "tests/widgetsupport/WidgetHarness.h"
#include "widgets/core/GroupWidget.h"

namespace {

// A group that counts its plays ("start_minigame").
class TJournalPagesPlayCounter : public TVisualGroupWidget {
public:
    // Counts the call and then hands it to the base, so the widget plays like an ordinary group
    // while the tests can tell how often it was started.
    void Play() override
    {
        ++Plays;
        TVisualGroupWidget::Play();
    }
    // Grows over the whole life of the widget, so a test compares it with an earlier value or
    // counts from the start of the test.
    int Plays = 0;
};

// The notes "n1" … "n5" as templates of the root; the journal with its pages, buttons and sounds;
// the voodoo page with a board of fourteen hidden dolls "d1" … "d14".
std::string JournalPagesWindow()
{
    std::string xml = R"(<widget type="group_widget" name="root" visible="yes"><widgetfactories>)";
    // The tests later find a child named "n1" on a page, which works because the placeholder in
    // the template's widget name is filled with the note's name when the widget is made.
    for (int i = 1; i <= 5; ++i)
        xml += "<widgetfactory type=\"WidgetFactory\" name=\"n" + std::to_string(i) +
               "\"><widgetstring><widget type=\"test_box\" name=\"%name%\" visible=\"yes\"/></widgetstring></widgetfactory>";
    // Just one of the two sounds carries a volume. The leafing test reads that 70 back to tell a
    // sound played with its own settings from one played by name alone.
    xml += R"(</widgetfactories><widgets>
  <widget type="diary_journal" name="page_journal" visible="yes">
    <sounds><sound name="sound_history_page_next" resourcename="snd_next"/><sound name="sound_history_page_prev" resourcename="snd_prev" volume="70"/></sounds>
    <widgets>
      <widget type="group_widget" name="left_page" visible="yes"/>
      <widget type="group_widget" name="right_page" visible="yes"/>
      <widget type="test_box" name="button_next" visible="yes"/>
      <widget type="test_box" name="button_prev" visible="yes"/>
    </widgets>
  </widget>
  <widget type="diary_page_voodoo" name="page_voodoo" visible="yes"><widgets>
    <widget type="group_widget" name="minigame" visible="yes"><widgets>)";
    // The dolls carry no "visible" attribute and so begin hidden. There are fourteen, one more
    // than the thirteen that start the game, so a test can also pass beyond the mark.
    for (int i = 1; i <= 14; ++i)
        xml += "<widget type=\"test_box\" name=\"d" + std::to_string(i) + "\"/>";
    // The counter is given an empty "text" property to be filled in, and the start widget uses the
    // type name that SetUp registers for the counting group.
    xml += R"(</widgets></widget>
    <widget type="group_widget" name="voodoo_counter1" visible="yes" extraparams="\text="/>
    <widget type="jp_play_counter" name="start_minigame"/>
  </widgets></widget>
</widgets></widget>)";
    return xml;
}

// Loads the window anew for each test and keeps typed pointers to both pages. The helpers turn
// widgets, sounds and lists into plain values, so the tests can compare whole pages in one line.
class DiaryJournalPages : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        // The window names its widget types by string, so the diary's classes and the counting
        // group have to be registered before the window is loaded.
        RegisterDiaryClasses();
        GeneralClasses::AddClass<TJournalPagesPlayCounter>("jp_play_counter");
        ASSERT_TRUE(H->Load(JournalPagesWindow()));
        // A widget of another type or a missing one gives a null pointer here, and the two
        // assertions below stop the test before any of it is used.
        Journal = H->WidgetAs<TDiaryJournal>("page_journal");
        Voodoo = H->WidgetAs<TDiaryDiaryPageVoodoo>("page_voodoo");
        ASSERT_TRUE(Journal);
        ASSERT_TRUE(Voodoo);
    }

    // The note widgets of a page, in order.
    std::vector<std::string> Notes(const std::string& page) const
    {
        std::vector<std::string> names;
        const IWidgetCollectionPtr children = Journal->GetWidget(page)->GetWidgets();
        // A page without a child collection counts as empty, so the loop checks the pointer before
        // asking for the count.
        for (int i = 0; children && i < children->GetCount(); ++i)
            names.push_back(children->GetItemsI(i)->GetName());
        return names;
    }
    bool Shown(const std::string& path) const { return H->Widget(path)->GetVisible(); }
    std::vector<std::string> Sounds() const
    {
        // Lists the names in the order played. Nothing here clears the engine's record, so the
        // result covers the test from its start.
        std::vector<std::string> names;
        for (const TSoundCall& call : H->Engine->PlayedSounds)
            names.push_back(call.Name);
        return names;
    }
    // The notes n1 … nk collected in order, each as ";" and the note.
    static std::string NotesText(int count)
    {
        // The separator stands before each name: a count of 2 gives ";n1;n2" and 0 gives an empty
        // text.
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += ";n" + std::to_string(i);
        return text;
    }
    // The same form as the notes' list with the names of the board's dolls, so 3 gives
    // ";d1;d2;d3".
    static std::string DollsText(int count)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += ";d" + std::to_string(i);
        return text;
    }
    int StartPlays() const { return H->WidgetAs<TJournalPagesPlayCounter>("page_voodoo/start_minigame")->Plays; }

    std::shared_ptr<TDiaryJournal> Journal;
    std::shared_ptr<TDiaryDiaryPageVoodoo> Voodoo;
};

TEST_F(DiaryJournalPages, PrepareSplitsTheNotesAndShowsTheNewestDoublePage)
{
    // One list length with the state the journal should have after it: its counts, the notes on
    // each page and the visibility of both buttons.
    struct TRow {
        int notes;
        int items;
        int spreads;
        std::vector<std::string> left, right;
        bool next, prev;
    };
    // Every list that is not empty yields one item more than its notes, which fits the separator
    // in front of the first. Two items make a double page, rounded down: five notes give 6 items
    // and 3 double pages, two notes give 3 items and 1.
    const std::vector<TRow> rows = {
        {0, 0, 0, {}, {}, false, false},
        {1, 2, 1, {"n1"}, {}, false, false},
        {2, 3, 1, {"n1"}, {"n2"}, false, false},
        {3, 4, 2, {"n3"}, {}, false, true},
        {5, 6, 3, {"n5"}, {}, false, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.notes);
        // Both buttons are switched on before each row, so a hidden one was hidden by this Prepare
        // and not left over from the row before.
        H->Widget("page_journal/button_next")->SetVisible(true);
        H->Widget("page_journal/button_prev")->SetVisible(true);
        Journal->Prepare(NotesText(row.notes));
        EXPECT_EQ(Journal->GetItemCount(), row.items);
        EXPECT_EQ(Journal->GetSpreadCount(), row.spreads);
        // The newest double page is the last, counted from zero. With no notes there is none, and
        // the expected position is -1.
        EXPECT_EQ(Journal->GetCurrentSpread(), row.spreads - 1);
        EXPECT_EQ(Notes("left_page"), row.left);
        EXPECT_EQ(Notes("right_page"), row.right);
        EXPECT_EQ(Shown("page_journal/button_next"), row.next);
        EXPECT_EQ(Shown("page_journal/button_prev"), row.prev);
    }
    // Opening on the newest page is not leafing, so none of the five calls may play a sound.
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(DiaryJournalPages, LeafingStopsAtBothEndsSilentlyAndKeepsTheMiddlePageButtons)
{
    // Five notes make the double pages n1 and n2, n3 and n4, and n5 alone, so the journal starts
    // at position 2.
    Journal->Prepare(NotesText(5));
    Journal->NextPage();  // already on the last double page
    EXPECT_EQ(Journal->GetCurrentSpread(), 2);
    EXPECT_TRUE(Sounds().empty());

    Journal->PrevPage();
    EXPECT_EQ(Notes("left_page"), std::vector<std::string>{"n3"});
    EXPECT_EQ(Notes("right_page"), std::vector<std::string>{"n4"});
    EXPECT_TRUE(Shown("page_journal/button_next"));
    EXPECT_TRUE(Shown("page_journal/button_prev"));
    Journal->PrevPage();
    EXPECT_EQ(Notes("left_page"), std::vector<std::string>{"n1"});
    EXPECT_EQ(Notes("right_page"), std::vector<std::string>{"n2"});
    EXPECT_TRUE(Shown("page_journal/button_next"));
    EXPECT_FALSE(Shown("page_journal/button_prev"));
    Journal->PrevPage();  // already on the first
    EXPECT_EQ(Journal->GetCurrentSpread(), 0);
    Journal->NextPage();
    EXPECT_EQ(Journal->GetCurrentSpread(), 1);
    EXPECT_TRUE(Shown("page_journal/button_next"));
    EXPECT_TRUE(Shown("page_journal/button_prev"));
    // Five leafing calls were made, and the two at an end left no trace. What remains is two steps
    // back and one forward, in that order.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound_history_page_prev", "sound_history_page_prev",
                                                  "sound_history_page_next"}));
    ASSERT_EQ(H->Engine->PlayedSounds.size(), 3u);
    EXPECT_EQ(H->Engine->PlayedSounds[0].Volume, 70) << "played with the sound's own settings";
}

TEST_F(DiaryJournalPages, ANoteWithoutTemplateLeavesItsPageEmptyAndClearEmptiesBothPages)
{
    // The unknown note keeps its place as the second one, so the right page stays empty and the
    // first note is still shown on the left.
    Journal->Prepare(";n1;missing");
    EXPECT_EQ(Notes("left_page"), std::vector<std::string>{"n1"});
    EXPECT_TRUE(Notes("right_page").empty());
    Journal->Prepare(NotesText(2));
    // Makes sure that the right page holds something before Clear, as its emptiness afterwards
    // would otherwise prove nothing.
    ASSERT_EQ(Notes("right_page").size(), 1u);
    Journal->Clear();
    EXPECT_TRUE(Notes("left_page").empty());
    EXPECT_TRUE(Notes("right_page").empty());
}

TEST_F(DiaryJournalPages, VoodooPrepareShowsFoundDollsCountsThemAndStartsTheGameAtExactlyThirteen)
{
    struct TRow {
        std::string list;
        int count;
        bool played;
    };
    // The name "dX" has no doll on the board and is not counted, so that list gives 1. The last
    // two rows show that the start depends on equality: 13 plays the game and 14 does not.
    const std::vector<TRow> rows = {
        {"", 0, false}, {";d1;dX", 1, false}, {DollsText(12), 12, false}, {DollsText(13), 13, true}, {DollsText(14), 14, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.list);
        // The play counter is not reset between rows, so each row looks at the difference its own
        // Prepare makes.
        const int before = StartPlays();
        Voodoo->Prepare(row.list);
        EXPECT_EQ(VarToStr(H->Widget("page_voodoo/voodoo_counter1")->GetPropertyValue("text")), std::to_string(row.count));
        EXPECT_EQ(StartPlays() - before, row.played ? 1 : 0);
        for (int i = 1; i <= row.count; ++i)
            EXPECT_TRUE(Shown("page_voodoo/minigame/d" + std::to_string(i))) << i;
    }
    // Dolls are never hidden again, and a full collection plays at every Prepare.
    Voodoo->Prepare("");
    EXPECT_TRUE(Shown("page_voodoo/minigame/d14"));
    // One play comes from the table's row of thirteen and one from each of these two calls, which
    // makes three in all.
    Voodoo->Prepare(DollsText(13));
    Voodoo->Prepare(DollsText(13));
    EXPECT_EQ(StartPlays(), 3);
}

TEST_F(DiaryJournalPages, VoodooDoneMarksTheBoardDead)
{
    // The board is fetched before Done, so its dead mark can be read through this pointer even if
    // the page no longer finds it.
    const IWidgetPtr board = H->Widget("page_voodoo/minigame");
    Voodoo->Done();
    EXPECT_TRUE(board->GetDead());
    Voodoo->Prepare(DollsText(13));  // without a board nothing happens
    EXPECT_EQ(StartPlays(), 0);
}

}  // namespace

namespace {

constexpr const char* kJournalPagesStory = R"(<scenario>
  <case name="c1"><stages><stage name="s1"><tasks><task name="t1"/><task name="t2"/></tasks></stage></stages></case>
</scenario>)";

// The story fixture's diary with the real journal (notes "n1" … "n3" as its own templates) and the
// real voodoo page (two dolls, "voodoo_count_need" 2).
class DiaryJournalPagesInDiary : public TDiaryStoryTest {
public:
    // Builds a running game with the diary on top and the two real pages in it. Call it first in a
    // test, as the journal and the story data come into being here.
    void StartWithPages()
    {
        std::string xml = kStoryGame;
        // The text must match the fixture's markup exactly, spaces and line breaks included. A
        // failed assertion leaves just this lambda: the test is marked failed, yet the setup runs
        // on with the text unchanged.
        const auto replace = [&](const std::string& from, const std::string& to) {
            const std::size_t at = xml.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            xml.replace(at, from.size(), to);
        };
        std::string notes;
        // All three templates make a widget named "note", so a test can ask for the same path on a
        // page whichever note stands there.
        for (const char* note : {"n1", "n2", "n3"})
            notes += std::string("<widgetfactory type=\"WidgetFactory\" name=\"") + note +
                     "\"><widgetstring><widget type=\"test_box\" name=\"note\" visible=\"yes\"/></widgetstring></widgetfactory>";
        replace(R"(<widget type="group_widget" name="page_journal" visible="yes"/>)",
                R"(<widget type="diary_journal" name="page_journal" visible="yes"><widgetfactories>)" + notes +
                    R"(</widgetfactories><widgets>
                  <widget type="group_widget" name="left_page" visible="yes"/><widget type="group_widget" name="right_page" visible="yes"/>
                  <widget type="test_box" name="button_next" visible="yes"/><widget type="test_box" name="button_prev" visible="yes"/>
                </widgets></widget>)");
        // The need is lowered to 2, so two dolls are enough for the push. The start widget begins
        // paused, which lets the test see the push in its pause flag.
        replace(R"(<widget type="story_voodoo" name="page_voodoo" visible="yes"><widgets>
            <widget type="test_box" name="start_minigame"/>
          </widgets></widget>)",
                R"(<widget type="diary_page_voodoo" name="page_voodoo" visible="yes" extraparams="\voodoo_count_need=2"><widgets>
            <widget type="group_widget" name="minigame" visible="yes"><widgets>
              <widget type="test_box" name="d1"/><widget type="test_box" name="d2"/></widgets></widget>
            <widget type="group_widget" name="voodoo_counter1" visible="yes" extraparams="\text="/>
            <widget type="group_widget" name="start_minigame" visible="yes" paused="yes"/>
          </widgets></widget>)");
        // The file is removed and the scenario written before Init, so the game starts without a
        // file kept from earlier and with the small story in place.
        std::filesystem::remove(Engine->PrefsPath + "users.dat");
        ASSERT_TRUE(WriteTestFile(m_dir.File("app/data/ini/scenarios/default.ini"), kJournalPagesStory));
        Game = std::dynamic_pointer_cast<TGame>(
            EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(XMLStorage::CreateStorageFromUTF8(xml)));
        ASSERT_TRUE(Game);
        Game->Init(Engine);
        Game->GetUserProfiles()->AddProfile("Ann");
        Game->GetUserProfiles()->SetCurrentUserProfile("Ann");
        Frame();
        // The play screen is shown first, so the diary opens above it as it would in the game.
        ASSERT_TRUE(Game->Show("GS_Game", nullptr));
        Frame();
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("show_diary", TVariant(std::int8_t{1}));
        ASSERT_TRUE(Game->Show("GS_Diary", params));
        Frame();
        Frame();
        ASSERT_TRUE(Data());
    }
    std::shared_ptr<TDiaryJournal> Journal()
    {
        // Gives null when the page is missing or has another type, which the test asserts before
        // it uses the page.
        return std::dynamic_pointer_cast<TDiaryJournal>(Diary()->GetWidget("page_journal"));
    }
    // Sends the click event straight to the diary with the button as its source, so neither the
    // mouse position nor a click guard plays a part.
    void Click(const std::string& path) { Diary()->ProcessEvent(Diary()->GetWidget(path), ce_ButtonClick, nullptr); }
};

TEST_F(DiaryJournalPagesInDiary, TheDiaryPreparesBothPagesLeafsTheJournalAndPushesAtTheVoodooPagesNeed)
{
    StartWithPages();
    ASSERT_TRUE(Journal());
    for (const char* note : {"n1", "n2", "n3"})
        Data()->AddJournalNote(note);
    Diary()->PrepareDiary();
    // Three notes give 4 items and so two double pages, and the diary opens the second. Its left
    // page holds n3.
    EXPECT_EQ(Journal()->GetCurrentSpread(), 1);
    EXPECT_TRUE(Diary()->GetWidget("page_journal/left_page/note"));
    Click("page_journal/button_prev");
    EXPECT_EQ(Journal()->GetCurrentSpread(), 0);
    EXPECT_TRUE(Diary()->GetWidget("page_journal/right_page/note"));
    Click("page_journal/button_next");
    EXPECT_EQ(Journal()->GetCurrentSpread(), 1);

    // The push counts the dolls found against the page's "voodoo_count_need".
    const IWidgetPtr start = Diary()->GetWidget("page_voodoo/start_minigame");
    ASSERT_TRUE(start);
    Data()->AddFindedVoodoo("d1");
    // One doll of the two needed changes nothing: the check answers false and the start widget
    // stays paused.
    EXPECT_FALSE(Diary()->CheckVoodooMiniGame());
    EXPECT_TRUE(start->GetPaused());
    Data()->AddFindedVoodoo("d2");
    EXPECT_TRUE(Diary()->CheckVoodooMiniGame());
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_voodoo);
    EXPECT_TRUE(Visible("page_voodoo"));
    EXPECT_FALSE(start->GetPaused());
    // The push itself does not stand for a refreshed page, so the diary is prepared again before
    // the counter and the second doll are read.
    Diary()->PrepareDiary();
    EXPECT_EQ(VarToStr(Diary()->GetWidget("page_voodoo/voodoo_counter1")->GetPropertyValue("text")), "2");
    EXPECT_TRUE(Visible("page_voodoo/minigame/d2"));
}

}  // namespace

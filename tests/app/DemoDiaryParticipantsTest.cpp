// The diary's participant page on the demo: the tab offered for the case's people, the cards of the
// first stage's client page with their category lines, play buttons and hint; the category test set
// up on the client page and won by picking on the ideal match's card with the mouse, after which the
// next client's page shows (the finished page waits for every match); a play button starts its
// level. The test set up at a stage's end is checked once the diary does it; picks on the client's
// own card win nothing, and the win names the pair. The page read from the frame at every stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "diary/DiaryPageParticipant.h"
#include "diary/StoryRead.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Utf8.h"
#include "minigames/MiniGameCategoryWidget.h"
#include "model/SceneInterfaces.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/DiaryLabels.h"
#include "tests/app/FrameInk.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/SceneDrawn.h"
#include "widgets/text/TextWidget.h"

namespace {

class DemoDiaryParticipants : public TDemoRunTest {
protected:
    void SetUp() override
    {
        TDemoRunTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledOn("GS_Main"));
    }
    // A new player in a folder of its own, in that language.
    void StartOnMain(const std::string& language)
    {
        Run.reset();
        m_ownPrefs = std::make_unique<TTempDir>();
        Run = std::make_unique<TDemoRun>(m_ownPrefs->Path(), language);
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(SettledOn("GS_Main"));
    }

    bool SettledOn(const std::string& name) { return SettledPastFade(name); }
    // The diary over the play screen, as the main menu's start button opens it.
    void OpenDiary()
    {
        Run->ClickWidget("button_start");
        ASSERT_TRUE(SettledOn("GS_Diary"));
    }
    std::shared_ptr<TVelmora2GameScreenDiary> Diary()
    {
        return std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
    }
    std::shared_ptr<TDiaryPageParticipant> Page()
    {
        return std::dynamic_pointer_cast<TDiaryPageParticipant>(Run->Widget("GS_Diary", "page_participants"));
    }
    bool Visible(const std::string& path)
    {
        const IWidgetPtr widget = Run->Widget("GS_Diary", path);
        return widget && widget->GetVisible();
    }
    // The first stage played: the diary, shown again from the main menu, opens the client's test.
    void StartTheFirstTest()
    {
        OpenDiary();
        ASSERT_FALSE(HasFatalFailure());
        CompleteCurrentStage();
        Run->ClickWidget("button_back");
        ASSERT_TRUE(SettledOn("GS_Main"));
        OpenDiary();
    }
    // The first stage played and its client's test won by picking all of Anna's interests on Edgar's card.
    void WinTheFirstStage()
    {
        ASSERT_NO_FATAL_FAILURE(StartTheFirstTest());
        for (const char* category : {"music", "garden", "kitchen", "sport", "books"})
            Run->ClickWidget(std::string("page_participants/page1/edgar/category/") + category);
        ASSERT_TRUE(Run->FramesUntil([&] {
            return Diary()->GetUserGameData()->GetCurrentCase()->GetCurrentStage()->GetName() == "stage_two";
        }));
        Run->Frames(100);
    }
    // The People tab opened with the mouse; the ink the frame shows inside the page's box.
    int PeoplePageInk()
    {
        Run->ClickWidget("tab_buttons/button_tasks");
        Run->Frames(10);
        Run->ClickWidget("tab_buttons/button_participant");
        Run->Frames(20);
        return FrameInk(*Run, "GS_Diary", "page_participants");
    }
    std::unique_ptr<TTempDir> m_ownPrefs;
    // The texts the frame shows on the People page: every shown text widget of the page's shown tree
    // whose hiding changes the frame inside its box, by path.
    std::vector<std::pair<std::string, std::string>> DrawnPageTexts()
    {
        std::vector<std::pair<std::string, std::string>> drawn;
        const std::function<void(const IWidgetPtr&, const std::string&)> walk = [&](const IWidgetPtr& widget,
                                                                                   const std::string& path) {
            if (!widget || widget->GetDead() || !widget->GetVisible())
                return;
            if (Supports<ITextWidget>(widget)) {
                const std::string text = UTF8Encode(widget->GetPropertyValue("text").AsWideString());
                const TPoint centre = WidgetScreenCentre(widget);
                const TRect box{centre.X - widget->GetWidth() / 2, centre.Y - widget->GetHeight() / 2,
                                centre.X + (widget->GetWidth() + 1) / 2, centre.Y + (widget->GetHeight() + 1) / 2};
                if (!text.empty() && DrawsInBox(*Run, widget, box))
                    drawn.emplace_back(path, text);
            }
            const IWidgetCollectionPtr children = widget->GetWidgets();
            for (int i = 0; children && i < children->GetCount(); ++i)
                if (const IWidgetPtr child = children->GetItemsI(i))
                    walk(child, path + "/" + child->GetName());
        };
        walk(Run->Widget("GS_Diary", "page_participants"), "page_participants");
        return drawn;
    }
    // What the People page draws holds for the story as it stands: a line that calls a client
    // matched names no client still to match, each matched client with her own match; the finished
    // line shows exactly when every client is matched; a line of what is next names the room of the
    // diary's current task; the page of a client still to match shows her line to play her levels or
    // her test's; no template name shows.
    void ExpectThePageTellsTheStory(const std::string& when)
    {
        SCOPED_TRACE(when);
        const IUserGameDataPtr data = Diary()->GetUserGameData();
        const std::vector<std::string> matched = StoryPieces(data->GetMatchedClients());
        const auto isMatched = [&](const std::string& client) {
            return std::find(matched.begin(), matched.end(), client) != matched.end();
        };
        const auto person = [](const std::string& name) { return ML_ExpandString("%diary_person_" + name + "%"); };
        const std::vector<std::pair<std::string, std::string>> pairs{{"anna", "edgar"}, {"clara", "dmitri"}};
        const std::string matchedWord = ML_ExpandString("%diary_finished_next%").find("vermittelt") != std::string::npos
                                            ? "vermittelt"
                                            : "matched";
        const std::string heading = ML_ExpandString("%label_scene_lawn%");
        const std::string nextWord = heading.substr(0, heading.find(':'));
        const IUGDStagePtr stage = data->GetCurrentCase()->GetCurrentStage();
        const IUGDTaskPtr current = stage->GetTasks()->GetItems(TVariant(Diary()->GetCurrentTaskName()));
        ASSERT_TRUE(current) << Diary()->GetCurrentTaskName();
        std::string room = ML_ExpandString("%scene_" + VarToStr(current->GetParam("scenename")) + "%");
        room = room.substr(room.rfind(' ') + 1);
        const std::vector<std::pair<std::string, std::string>> drawn = DrawnPageTexts();
        ASSERT_FALSE(drawn.empty());
        bool finishedLine = false;
        for (const auto& [path, text] : drawn) {
            SCOPED_TRACE(path + ": \"" + text + "\"");
            EXPECT_EQ(text.find('%'), std::string::npos) << "a template's name";
            finishedLine = finishedLine || text == ML_ExpandString("%diary_finished_next%");
            if (text.find(matchedWord) != std::string::npos) {
                std::size_t after = 0;
                for (const auto& [client, match] : pairs) {
                    const std::size_t at = text.find(person(client));
                    if (at == std::string::npos)
                        continue;
                    EXPECT_TRUE(isMatched(client)) << client << " is named matched";
                    const std::size_t with = text.find(person(match), at);
                    EXPECT_NE(with, std::string::npos) << client << " is named without her match";
                    EXPECT_GE(at, after) << "the clients' matches stand in turn";
                    after = with == std::string::npos ? at : with;
                }
            }
            if (text.rfind(nextWord + ":", 0) == 0) {
                EXPECT_NE(text.find(room), std::string::npos)
                    << "the current task, " << current->GetName() << ", is played in " << room;
            }
        }
        EXPECT_EQ(finishedLine, isMatched("anna") && isMatched("clara"));
        const std::string page = Page()->GetCurrentPage();
        for (const char* client : {"anna", "clara"}) {
            const IParticipantPtr participant =
                Diary()->GetParticipantsCollection()->GetItems(TVariant(std::string(client)));
            if (isMatched(client) || !participant || SlotPage(participant->GetSlot()) != page)
                continue;
            bool line = false;
            for (const auto& [path, text] : drawn)
                line = line || path == "page_participants/choose_hint_" + std::string(client) ||
                       path == "page_participants/minigame_hint_" + std::string(client);
            EXPECT_TRUE(line) << client << "'s page shows no line of what to do";
        }
    }
    // The first case moved on to its third stage, both clients matched, the tasks named played; the
    // diary shown again from the main menu on its People tab.
    void OnTheThirdStage(const std::vector<std::string>& played)
    {
        const IUserGameDataPtr data = Diary()->GetUserGameData();
        const IUGDStagePtr third = MoveToTheThirdStage(data->GetCurrentCase(), false);
        for (const std::string& name : played)
            third->GetTasks()->GetItems(TVariant(name))->SetCompleted(true);
        data->AddMatchedClients("anna");
        data->AddMatchedClients("clara");
        Run->ClickWidget("button_back");
        ASSERT_TRUE(SettledOn("GS_Main"));
        OpenDiary();
        ASSERT_FALSE(HasFatalFailure());
        PeoplePageInk();
    }
    // Every task of the current stage marked completed in the story data held.
    void CompleteCurrentStage()
    {
        const IUGDTaskCollectionPtr tasks = Diary()->GetUserGameData()->GetCurrentCase()->GetCurrentStage()->GetTasks();
        for (int i = 0; i < tasks->GetCount(); ++i)
            tasks->GetItems(TVariant(std::int32_t{i}))->SetCompleted(true);
    }
    // The current stage played: the diary, shown again from the main menu, opens the client's test on
    // that page; `test` is it, once it stands still.
    void OpenTheTestAfterTheStage(const std::string& page, std::shared_ptr<TMiniGameCategoryWidget>& test)
    {
        CompleteCurrentStage();
        Run->ClickWidget("button_back");
        ASSERT_TRUE(SettledOn("GS_Main"));
        OpenDiary();
        ASSERT_FALSE(HasFatalFailure());
        test = std::dynamic_pointer_cast<TMiniGameCategoryWidget>(Run->Widget("GS_Diary", "page_participants/" + page));
        ASSERT_TRUE(test && test->GetActive());
        ASSERT_TRUE(Run->FramesUntil([&] { return !test->IsAnimate(); }));
        Run->Frames(30);
    }

};

TEST_F(DemoDiaryParticipants, TheTabShowsTheFirstClientsPageWithCardsCategoriesPlayButtonsAndHint)
{
    Diagnostics::TCapture capture;
    OpenDiary();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Page());
    EXPECT_FALSE(Page()->IsEmpty());
    ASSERT_TRUE(Visible("tab_buttons/button_participant")) << "the tab follows IsEmpty";
    EXPECT_EQ(Page()->GetCurrentPage(), "page1");
    EXPECT_EQ(Page()->GetParticipantByTask("names_list"), "boris");

    Run->ClickWidget("tab_buttons/button_participant");
    Run->Frames(20);
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_participant);
    EXPECT_TRUE(Visible("page_participants"));
    EXPECT_FALSE(Visible("page_tasks"));
    EXPECT_TRUE(Visible("page_participants/page1"));
    EXPECT_FALSE(Visible("page_participants/page2"));
    for (const char* card : {"anna", "boris", "edgar"})
        EXPECT_TRUE(Visible(std::string("page_participants/page1/") + card)) << card;
    EXPECT_TRUE(Run->Widget("GS_Diary", "page_participants/page2/clara")) << "the second client's card on her page";
    const IWidgetPtr lines = Run->Widget("GS_Diary", "page_participants/page1/anna/category");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->GetWidgets()->GetCount(), 5);
    EXPECT_EQ(Run->Widget("GS_Diary", "page_participants/page1/anna/category/kitchen")->GetAnchorTop(), 60);
    // Anna's card stands at her slot: the page, the slot marker, the avatar's place on the card.
    EXPECT_EQ(Run->PictureMismatches("img_avatar_anna", TPoint{232 + 16 + 36, 120 + 60 + 4}), 0);
    for (const char* button : {"client", "candidate1", "candidate2"})
        EXPECT_TRUE(Visible(std::string("page_participants/") + button)) << button;
    EXPECT_EQ(VarToStr(Run->Widget("GS_Diary", "page_participants/candidate1")->GetPropertyValue("task")), "names_list");
    EXPECT_FALSE(Visible("page_participants/candidate3"));
    EXPECT_TRUE(Visible("page_participants/choose_hint_anna"));
    EXPECT_FALSE(Visible("page_participants/choose_hint_clara")) << "Clara is on another page";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();

    // A play button starts that participant's level.
    Run->ClickWidget("page_participants/candidate1");
    ASSERT_TRUE(Run->FramesUntil([&] { return Run->Top() != "GS_Diary"; }, 100));
    EXPECT_TRUE(Run->FramesUntil([&] {
        const auto play = std::dynamic_pointer_cast<TVelmora2GameScreenGame>(Run->Screen("GS_Game"));
        return play && play->GetParticipantName() == "boris";
    }));
}

TEST_F(DemoDiaryParticipants, TheFirstClientsTestIsWonByPickingOnTheIdealMatchsCardAndTheNextClientsPageShows)
{
    OpenDiary();
    ASSERT_FALSE(HasFatalFailure());
    Diagnostics::TCapture capture;
    // The first stage played: the diary settles it when shown again from the profile.
    CompleteCurrentStage();
    Run->ClickWidget("button_back");
    ASSERT_TRUE(SettledOn("GS_Main"));
    OpenDiary();
    ASSERT_FALSE(HasFatalFailure());
    // The stage's end waits for the client's match: the participant tab opens with her test.
    EXPECT_EQ(Diary()->GetCurrentTab(), dp_participant);
    EXPECT_TRUE(Visible("page_participants"));
    const auto game =
        std::dynamic_pointer_cast<TMiniGameCategoryWidget>(Run->Widget("GS_Diary", "page_participants/page1"));
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->GetVisible());
    EXPECT_EQ(game->Rules().Client(), "anna");
    ASSERT_EQ(game->Rules().Groups().size(), 2u);
    EXPECT_EQ(game->Rules().Groups()[0].Name, "boris");
    EXPECT_EQ(game->Rules().Groups()[1].Name, "edgar");
    EXPECT_TRUE(Visible("page_participants/minigame_hint_anna"));
    // The test's own lines alone: the line that asks to play the levels is gone from the frame.
    Run->Frames(20);
    EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_participants/minigame_hint_anna"), 40);
    EXPECT_EQ(FrameInk(*Run, "GS_Diary", "page_participants/choose_hint_anna"), 0);

    // A wrong pick on Boris's card, then all of Anna's interests on Edgar's.
    Run->ClickWidget("page_participants/page1/boris/category/travel");
    for (const char* category : {"music", "garden", "kitchen", "sport", "books"})
        Run->ClickWidget(std::string("page_participants/page1/edgar/category/") + category);
    EXPECT_EQ(game->Rules().IdealMatch(), "edgar");
    ASSERT_TRUE(Run->FramesUntil([&] { return Diary()->GetUserGameData()->GetMatchedClients() == ";anna"; }))
        << "the match recorded after the win's animation";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
    // The match recorded, the diary settles the stage and moves on to the next client's page: the
    // finished page waits until she is matched too.
    EXPECT_EQ(Diary()->GetUserGameData()->GetCurrentCase()->GetCurrentStage()->GetName(), "stage_two");
    Run->Frames(20);
    EXPECT_FALSE(Run->Widget("GS_Diary", "page_participants/show_mached_twain"));
    EXPECT_TRUE(Visible("page_participants/page2"));
    EXPECT_TRUE(Visible("page_participants/choose_hint_clara"));
}

// The second stage's People page is never a bare page: right after the first client's match, and on
// every later show, it shows Clara's cards and hint.
TEST_F(DemoDiaryParticipants, TheSecondStagesPeoplePageShowsItsCardsInEveryLanguage)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartOnMain(language);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(WinTheFirstStage());
        Diagnostics::TCapture capture;
        ASSERT_TRUE(Visible("tab_buttons/button_participant"));
        // Right after the match her page stands where Anna's was: her cards and the line to play them.
        EXPECT_GT(PeoplePageInk(), 2000) << "the page right after the match";
        EXPECT_EQ(Diary()->GetCurrentTab(), dp_participant);
        EXPECT_FALSE(Run->Widget("GS_Diary", "page_participants/show_mached_twain"));
        EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_participants/page2/clara"), 400);
        EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_participants/choose_hint_clara"), 40);

        Run->ClickWidget("button_back");
        ASSERT_TRUE(SettledOn("GS_Main"));
        OpenDiary();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_GT(PeoplePageInk(), 2000) << "the page on the next show";
        EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_participants/page2/clara"), 400);
        EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_participants/choose_hint_clara"), 40);
        // The client's card says it is hers: her name line on the gold band with the word for a
        // client; the candidates' cards show their card's colour there.
        const auto bandDrawn = [&](const std::string& card) {
            const IWidgetPtr widget = Run->Widget("GS_Diary", "page_participants/page2/" + card + "/card");
            if (!widget)
                return false;
            const TPoint centre = WidgetScreenCentre(widget);
            const TRGBQuad p = Run->Pixel(centre.X - widget->GetWidth() / 2 + 2, centre.Y - widget->GetHeight() / 2 + 102);
            return p.rgbRed == 0xB5 && p.rgbGreen == 0x8A && p.rgbBlue == 0x2C;
        };
        EXPECT_TRUE(bandDrawn("clara"));
        const IWidgetCollectionPtr cards = Run->Widget("GS_Diary", "page_participants/page2")->GetWidgets();
        int candidates = 0;
        for (int i = 0; i < cards->GetCount(); ++i) {
            const IWidgetPtr card = cards->GetItemsI(i);
            if (card->GetName() == "clara" || !card->GetWidget("card") || !card->GetVisible())
                continue;
            ++candidates;
            EXPECT_FALSE(bandDrawn(card->GetName())) << card->GetName();
        }
        EXPECT_GT(candidates, 0);
        const IWidgetPtr caption = Run->Widget("GS_Diary", "page_participants/page2/clara/caption");
        ASSERT_TRUE(caption);
        EXPECT_EQ(VarToStr(caption->GetPropertyValue("text")),
                  std::string(language) == "de" ? "Kundin: Clara, 34" : "Client: Clara, 34");
        EXPECT_GT(FrameInk(*Run, caption), 40);
        EXPECT_EQ(capture.Text(), "");
    }
}

// The People page read from the frame at every stage of the first case, in each language, against
// the story as it stands: before and during Anna's test, right after her match and on the next show
// (Clara still to match), during Clara's test, right after her match (the third stage's card covers
// the diary) and on the third stage with the letter's task open and played.
TEST_F(DemoDiaryParticipants, ThePeoplePageTellsWhoIsMatchedWithWhomAndWhatIsNextAtEveryStage)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartOnMain(language);
        ASSERT_FALSE(HasFatalFailure());
        Diagnostics::TCapture capture;
        OpenDiary();
        ASSERT_FALSE(HasFatalFailure());
        PeoplePageInk();
        ExpectThePageTellsTheStory("the first stage");

        std::shared_ptr<TMiniGameCategoryWidget> test;
        ASSERT_NO_FATAL_FAILURE(OpenTheTestAfterTheStage("page1", test));
        ExpectThePageTellsTheStory("Anna's test");

        for (const std::string& interest : test->Rules().Control())
            Run->Click(SceneShownPoint(Run->Engine(), test->GetWidget("edgar/category/" + interest)));
        ASSERT_TRUE(Run->FramesUntil([&] { return Diary()->GetUserGameData()->GetMatchedClients() == ";anna"; }));
        Run->Frames(30);
        PeoplePageInk();
        ExpectThePageTellsTheStory("right after Anna's match");
        Run->ClickWidget("button_back");
        ASSERT_TRUE(SettledOn("GS_Main"));
        OpenDiary();
        ASSERT_FALSE(HasFatalFailure());
        PeoplePageInk();
        ExpectThePageTellsTheStory("the second stage");

        ASSERT_NO_FATAL_FAILURE(OpenTheTestAfterTheStage("page2", test));
        ExpectThePageTellsTheStory("Clara's test");
        for (const std::string& interest : test->Rules().Control())
            Run->Click(SceneShownPoint(Run->Engine(), test->GetWidget("dmitri/category/" + interest)));
        ASSERT_TRUE(Run->FramesUntil([&] { return Diary()->GetUserGameData()->GetMatchedClients() == ";anna;clara"; }));
        // The third stage's card stands over the diary.
        EXPECT_TRUE(SettledOn("GS_StageStart")) << Run->Top();
        EXPECT_EQ(capture.Text(), "");

        StartOnMain(language);
        ASSERT_FALSE(HasFatalFailure());
        OpenDiary();
        ASSERT_FALSE(HasFatalFailure());
        OnTheThirdStage({});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Visible("page_participants/show_mached_twain"));
        ExpectThePageTellsTheStory("the third stage, the letter's task open");
        OnTheThirdStage({"letters_start"});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Visible("page_participants/show_mached_twain"));
        ExpectThePageTellsTheStory("the third stage, the letter's task played");
        for (const char* line : {"title", "next"}) {
            const IWidgetPtr text = Run->Widget("GS_Diary", std::string("page_participants/show_mached_twain/") + line);
            if (text && !VarToStr(text->GetPropertyValue("text")).empty()) {
                EXPECT_EQ(HiddenGlyph(*Run, text), "") << line;
            }
        }
    }
}

// The client's own card counts no pick: her lines, clicked where the frame shows them, turn none
// green and win nothing over the frames after. Her interests picked on her ideal match's card win,
// and the line the win shows under the question names both of them, in every language.
TEST_F(DemoDiaryParticipants, PicksOnTheClientsOwnCardNeverWinAndTheWinNamesTheClientAndHerMatch)
{
    const std::vector<std::string> interests{"music", "garden", "kitchen", "sport", "books"};
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        const bool german = std::string(language) == "de";
        StartOnMain(language);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(StartTheFirstTest());
        Diagnostics::TCapture capture;
        const auto game =
            std::dynamic_pointer_cast<TMiniGameCategoryWidget>(Run->Widget("GS_Diary", "page_participants/page1"));
        ASSERT_TRUE(game);
        ASSERT_TRUE(Run->FramesUntil([&] { return !game->IsAnimate(); }));
        // The test's line says where to pick, every glyph of it on the frame.
        const IWidgetPtr hint = Run->Widget("GS_Diary", "page_participants/minigame_hint_anna");
        ASSERT_TRUE(hint);
        ASSERT_TRUE(Run->FramesUntil([&] { return hint->GetPropertyValue("transparentlevel").AsInteger() == 255; }));
        EXPECT_EQ(VarToStr(hint->GetPropertyValue("text")),
                  german ? "Wähle ihre Interessen auf einer Kandidatenkarte."
                         : "Pick the client's interests on a candidate's card.");
        EXPECT_EQ(HiddenGlyph(*Run, hint), "");

        // Every line of Anna's own card clicked where it is drawn.
        const IWidgetPtr own = Run->Widget("GS_Diary", "page_participants/page1/anna");
        ASSERT_TRUE(own);
        for (const std::string& interest : interests) {
            SCOPED_TRACE(interest);
            const TPoint at = SceneShownPoint(Run->Engine(), own->GetWidget("category/" + interest));
            ASSERT_GE(at.X, 0) << "the line is not drawn";
            Run->Click(at);
            Run->Frames(5);
        }
        // A tick drawn on her card: the colour of a right pick on the frame within the card's box.
        const auto ticksOnHerCard = [&] {
            const IWidgetPtr card = own->GetWidget("card");
            const TPoint centre = WidgetScreenCentre(card);
            int ticks = 0;
            for (int y = centre.Y - card->GetHeight() / 2; y < centre.Y + card->GetHeight() / 2; ++y)
                for (int x = centre.X - card->GetWidth() / 2; x < centre.X + card->GetWidth() / 2; ++x) {
                    const TRGBQuad p = Run->Pixel(x, y);
                    ticks += p.rgbRed == 0x3F && p.rgbGreen == 0xA8 && p.rgbBlue == 0x60;
                }
            return ticks;
        };
        std::string won;
        for (int frame = 0; frame < 300 && won.empty(); ++frame) {
            Run->Frames(1);
            if (game->GetWidget("win") || !game->Rules().IdealMatch().empty())
                won = "the test is won at frame " + std::to_string(frame);
            else if (Visible("page_participants/show_mached_twain"))
                won = "the finished page shows at frame " + std::to_string(frame);
            else if (const int ticks = ticksOnHerCard(); ticks > 0)
                won = std::to_string(ticks) + " pixels of a right pick on her card at frame " + std::to_string(frame);
        }
        EXPECT_EQ(won, "");
        EXPECT_EQ(Diary()->GetUserGameData()->GetMatchedClients(), "");
        EXPECT_TRUE(game->GetActive()) << "the test still waits for its picks";

        // Her interests picked on Edgar's card, each where it is drawn.
        for (const std::string& interest : interests) {
            SCOPED_TRACE(interest);
            const TPoint at =
                SceneShownPoint(Run->Engine(), Run->Widget("GS_Diary", "page_participants/page1/edgar/category/" + interest));
            ASSERT_GE(at.X, 0) << "the line is not drawn";
            Run->Click(at);
            Run->Frames(5);
        }
        // The win's line stands, all of it drawn, and names the client and her match.
        IWidgetPtr line;
        ASSERT_TRUE(Run->FramesUntil([&] {
            const IWidgetPtr win = game->GetWidget("win");
            line = win ? win->GetWidget("caption") : nullptr;
            return line && line->GetPropertyValue("transparentlevel").AsInteger() == 255;
        })) << "no line of the win";
        EXPECT_EQ(VarToStr(line->GetPropertyValue("text")),
                  german ? "Der ideale Partner für Anna ist Edgar!" : "The ideal match for Anna is Edgar!");
        EXPECT_EQ(HiddenGlyph(*Run, line), "");
        ASSERT_TRUE(Run->FramesUntil([&] { return Diary()->GetUserGameData()->GetMatchedClients() == ";anna"; }));
        EXPECT_EQ(capture.Text(), "");
    }
}

}  // namespace

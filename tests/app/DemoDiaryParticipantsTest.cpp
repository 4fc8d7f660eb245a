// The diary's participant page on the demo: the tab offered for the case's people, the cards of the
// first stage's client page with their category lines, play buttons and hint; the category test set
// up on the client page and won by picking on the ideal match's card with the mouse, after which the
// finished page shows; a play button starts its level. The test set up at a stage's end is checked
// once the diary does it; picks on the client's own card win nothing, and the win names the pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diary/DiaryPageParticipant.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/core/Diagnostics.h"
#include "minigames/MiniGameCategoryWidget.h"
#include "model/SceneInterfaces.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/FrameInk.h"
#include "tests/app/GlyphInk.h"
#include "tests/app/SceneDrawn.h"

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
    // Every task of the current stage marked completed in the story data held.
    void CompleteCurrentStage()
    {
        const IUGDTaskCollectionPtr tasks = Diary()->GetUserGameData()->GetCurrentCase()->GetCurrentStage()->GetTasks();
        for (int i = 0; i < tasks->GetCount(); ++i)
            tasks->GetItems(TVariant(std::int32_t{i}))->SetCompleted(true);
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

TEST_F(DemoDiaryParticipants, TheFirstClientsTestIsWonByPickingOnTheIdealMatchsCardAndTheFinishedPageShows)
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
    ASSERT_TRUE(Run->FramesUntil([&] { return Visible("page_participants/show_mached_twain"); }))
        << "the finished page after the win's animation";
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
    EXPECT_EQ(Diary()->GetUserGameData()->GetMatchedClients(), ";anna");
    // The match recorded, the diary settles the stage and moves on.
    EXPECT_EQ(Diary()->GetUserGameData()->GetCurrentCase()->GetCurrentStage()->GetName(), "stage_two");
}

// The second stage's People page is never a bare page: right after the first client's match it says
// where to go on, and on every later show it shows Clara's cards and hint.
TEST_F(DemoDiaryParticipants, TheSecondStagesPeoplePageShowsItsCardsInEveryLanguage)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartOnMain(language);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(WinTheFirstStage());
        Diagnostics::TCapture capture;
        ASSERT_TRUE(Visible("tab_buttons/button_participant"));
        // Right after the match the finished page stands over the cards: it says where to go on.
        EXPECT_GT(PeoplePageInk(), 1000) << "the page right after the match";
        EXPECT_EQ(Diary()->GetCurrentTab(), dp_participant);
        ASSERT_TRUE(Visible("page_participants/show_mached_twain"));
        EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_participants/show_mached_twain/title"), 40);
        EXPECT_GT(FrameInk(*Run, "GS_Diary", "page_participants/show_mached_twain/next"), 200);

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
        ASSERT_TRUE(Run->FramesUntil([&] { return Visible("page_participants/show_mached_twain"); }));
        EXPECT_EQ(Diary()->GetUserGameData()->GetMatchedClients(), ";anna");
        EXPECT_EQ(capture.Text(), "");
    }
}

}  // namespace

// The diary's category test on the real window.
#include "tests/app/xvfb/XvfbScripts.h"

#include "diary/Velmora2GameScreenDiary.h"
#include "foundation/objects/Params.h"
#include "framework/GameInterfaces.h"
#include "framework/GameScreen.h"
#include "minigames/MiniGameCategoryWidget.h"
#include "model/SceneInterfaces.h"
#include "tests/app/DiaryLabels.h"
#include "tests/app/SceneDrawn.h"

void LookDiaryMatch(TXvfbRun& run)
{
    run.SetScript("diary_match");
    if (!LooksDiaryShownFor(run, "Mara"))
        return;
    const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(run.Screen("GS_Diary"));
    const auto settled = [&] { return run.Top() == "GS_Diary" && diary && diary->GetState() == gss_Normal; };
    // Back to the main menu and the diary shown again from it; false, with the check's line, when a
    // screen did not come.
    const auto reopen = [&] {
        run.ClickWidget("button_back");
        if (!run.Check(run.FramesUntil([&] { return run.Top() == "GS_Main"; }, 200), "the main menu does not come back"))
            return false;
        run.Frames(30);
        run.ClickWidget("button_start");
        return run.Check(run.FramesUntil(settled, 300), "the diary does not come back");
    };
    // The first stage played: the diary, shown again from the main menu, opens the client's test.
    const IUserGameDataPtr story = diary->GetUserGameData();
    const IUGDCasePtr first = story ? story->GetCurrentCase() : nullptr;
    const IUGDStagePtr stage = first ? first->GetCurrentStage() : nullptr;
    if (!run.Check(stage != nullptr, "no current stage"))
        return;
    for (int i = 0; i < stage->GetTasks()->GetCount(); ++i)
        stage->GetTasks()->GetItems(TVariant(std::int32_t{i}))->SetCompleted(true);
    if (!reopen())
        return;
    const auto game =
        std::dynamic_pointer_cast<TMiniGameCategoryWidget>(run.Widget("GS_Diary", "page_participants/page1"));
    if (!run.Check(game && game->GetVisible() && game->GetActive(), "the client's test does not run"))
        return;
    run.Frames(60);
    run.Screenshot("diary_match_test");

    // Every line of her own card clicked where it is drawn: nothing counts.
    const IWidgetPtr own = game->GetWidget("anna/category");
    const IWidgetCollectionPtr lines = own ? own->GetWidgets() : nullptr;
    if (!run.Check(lines && lines->GetCount() > 0, "no lines on the client's card"))
        return;
    for (int i = 0; i < lines->GetCount(); ++i) {
        const TPoint at = SceneShownPoint(run.Engine(), lines->GetItemsI(i));
        if (run.Check(at.X >= 0, "a line of the client's card is not drawn"))
            run.Click(at);
        run.Frames(5);
    }
    run.Frames(60);
    run.Check(!game->GetWidget("win") && game->Rules().IdealMatch().empty() && game->GetActive(),
              "picks on the client's card won the test");
    run.Screenshot("diary_match_own_card");

    // Her interests picked on Edgar's card.
    for (const std::string& interest : game->Rules().Control()) {
        const TPoint at = SceneShownPoint(run.Engine(), game->GetWidget("edgar/category/" + interest));
        if (run.Check(at.X >= 0, "Edgar's line " + interest + " is not drawn"))
            run.Click(at);
        run.Frames(5);
    }
    const bool shown = run.FramesUntil([&] {
        const IWidgetPtr line = game->GetWidget("win/caption");
        return line && line->GetPropertyValue("transparentlevel").AsInteger() == 255;
    }, 200);
    if (!run.Check(shown, "no line of the win"))
        return;
    run.Screenshot("diary_match_won");
    // The match recorded, the second client's page: the finished page waits until she is matched.
    const auto held = [&] { return VarSupports<IUserGameData>(run.Game()->GetParam("user_game_data")); };
    const bool recorded = run.FramesUntil([&] { return held() && held()->GetMatchedClients() == ";anna"; }, 400);
    if (!run.Check(recorded, "the match is not recorded"))
        return;
    run.Frames(30);
    run.Check(!run.Widget("GS_Diary", "page_participants/show_mached_twain"), "the finished page shows before Clara's match");
    run.Screenshot("diary_match_after");
    const auto peopleTab = [&] {
        run.Frames(60);
        run.ClickWidget("tab_buttons/button_tasks");
        run.Frames(10);
        run.ClickWidget("tab_buttons/button_participant");
        run.Frames(30);
    };
    peopleTab();
    run.Screenshot("diary_match_after_people");

    // Both clients matched on the third stage: the finished page names each with her match.
    MoveToTheThirdStage(held()->GetCurrentCase(), false);
    held()->AddMatchedClients("clara");
    if (!reopen())
        return;
    peopleTab();
    const IWidgetPtr finishedPage = run.Widget("GS_Diary", "page_participants/show_mached_twain");
    run.Check(finishedPage && finishedPage->GetVisible(), "the finished page does not show");
    run.Screenshot("diary_match_finished");
}

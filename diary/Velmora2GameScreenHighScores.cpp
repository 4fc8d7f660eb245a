#include "diary/Velmora2GameScreenHighScores.h"

#include "foundation/core/VariantRead.h"
#include "framework/GameInterfaces.h"
#include "model/UserGameData.h"
#include "widgets/controls/HighScoresInterfaces.h"

namespace {

// The answer's "Button" reads "button_yes".
bool HighScoresConfirmed(const IParamCollectionPtr& params)
{
    IParamPtr button = params ? params->GetItems(TVariant("Button")) : nullptr;
    if (!button)
        return false;
    return VariantRead::Text(button->GetValue(), "high scores: the question's \"Button\"") == "button_yes";
}

// The current player's play mode: the story data in use when it is that player's, else the saved
// one; untimed without a player.
TPlayMode CurrentPlayersMode(const IGameScreenOwnerPtr& game)
{
    IUserProfileCollectionPtr profiles = game ? game->GetUserProfiles() : nullptr;
    IUserProfilePtr profile = profiles ? profiles->GetCurrentUserProfile() : nullptr;
    if (!profile)
        return pm_Untimed;
    IUserGameDataPtr published = VarSupports<IUserGameData>(game->GetParam("user_game_data"));
    if (published && published->GetUserName() == profile->GetName())
        return published->GetPlayMode();
    auto saved = TAbstractObject::Create<TUserGameData>();
    saved->Init(profile);
    return saved->GetPlayMode();
}

} // namespace

void TVelmora2GameScreenHighScores::Init(const IGameScreenOwnerPtr& owner)
{
    TGameScreen::Init(owner);
    m_grid = GetWidget("high_scores_grid");
}

void TVelmora2GameScreenHighScores::Done()
{
    m_grid.reset();
    TGameScreen::Done();
}

void TVelmora2GameScreenHighScores::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    ShowRecords();
}

void TVelmora2GameScreenHighScores::ShowRecords()
{
    ShowTable(CurrentPlayersMode(GetGame()));
}

void TVelmora2GameScreenHighScores::ShowTable(TPlayMode mode)
{
    IGameScreenOwnerPtr game = GetGame();
    IHighScoresPtr scores = game ? game->GetHighScores() : nullptr;
    if (!scores || !m_grid)
        return;
    IRecordTableCollectionPtr tables = scores->GetRecordTables();
    IRecordTablePtr table = tables ? tables->GetItems(TVariant(static_cast<std::int32_t>(mode))) : nullptr;
    m_grid->SetPropertyValue("recordtable", TVariant(IInterfacePtr(table)));
    if (IWidgetPtr label = GetWidget("label_playmode"))
        label->SetPropertyValue("text_utf8", TVariant("%play_mode" + std::to_string(static_cast<int>(mode)) + "%"));
    if (IWidgetPtr classic = GetWidget("button_classic"))
        classic->SetVisible(mode == pm_Untimed);
    if (IWidgetPtr relax = GetWidget("button_relax"))
        relax->SetVisible(mode == pm_Timed);
}

void TVelmora2GameScreenHighScores::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                                 const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    if (!sender || event != ce_ButtonClick)
        return;
    const std::string name = sender->GetName();
    if (name == "button_classic")
        ShowTable(pm_Timed);
    else if (name == "button_relax")
        ShowTable(pm_Untimed);
}

void TVelmora2GameScreenHighScores::HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params)
{
    TGameScreen::HideGameScreenEvent(name, params);
    if (name != "GS_ClearHighScores" || !HighScoresConfirmed(params))
        return;
    IGameScreenOwnerPtr game = GetGame();
    if (IHighScoresPtr scores = game ? game->GetHighScores() : nullptr) {
        scores->ClearRecords();
        // The copy shipped in the application folder; an unreadable one leaves the tables empty.
        scores->LoadHighScores(GetEngine(), true);
        scores->SaveHighScores(GetEngine());
    }
    if (m_grid)
        m_grid->SetVisualPropsChanged(true);
}

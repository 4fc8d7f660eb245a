/*
 * Offers the open scenes named in a task's parameters as clickable labels and writes the choice
 * back into that same collection. Show keeps the collection and fills the label group,
 * ProcessMouse moves m_selectedScene from label to label, and both ProcessMouse and ProcessEvent
 * end in Confirm. m_showParams also marks that a choice is still pending: Confirm empties it, so
 * the result is written once. The caller reads it through its own pointer, as Hide is given null.
 */
#include "diary/Velmora2GameScreenSelectScene.h"

#include "diary/Velmora2GameScreenSelectCase.h"
#include "engine/InputCodes.h"
#include "foundation/objects/Params.h"
#include "widgets/core/GameScreenInterfaces.h"

using namespace ChoiceLabels;

void TVelmora2GameScreenSelectScene::Init(const IGameScreenOwnerPtr& owner)
{
    TGameScreen::Init(owner);
    m_labelsGroup = GetWidget("labels_group");
}

void TVelmora2GameScreenSelectScene::Done()
{
    TGameScreen::Done();
    m_userGameData.reset();
    m_labelsGroup.reset();
    m_showParams.reset();
}

void TVelmora2GameScreenSelectScene::Show(const IParamCollectionPtr& params)
{
    TGameScreen::Show(params);
    m_showParams = params;
    const IGameScreenOwnerPtr game = GetGame();
    m_userGameData = game ? VarSupports<IUserGameData>(game->GetParam("user_game_data")) : nullptr;
    // The collection is stored before this test, so without a story or label group Confirm can
    // still strip the list and close the screen.
    if (!m_userGameData || !m_labelsGroup || !m_labelsGroup->GetWidgets() || !m_showParams)
        return;
    ClearGroup(m_labelsGroup);
    const IUGDSceneCollectionPtr scenes = m_userGameData->GetScenes();
    if (!scenes)
        return;
    const std::vector<std::string> items =
        ListItems(VarToStr(m_showParams->GetParamValue("select_scene_names", TVariant(""))));
    // The position uses the index in the full list, so skipped scenes leave gaps: with items 0 and
    // 2 open, the labels stand at 0, 0 and 400, 80.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const IUGDScenePtr scene = scenes->GetItems(TVariant(items[i]));
        if (!scene || scene->GetCompleted())
            continue;
        auto labelParams = TAbstractObject::Create<TParamCollection>();
        labelParams->Replace("name", TVariant(items[i]));
        labelParams->Replace("anchor_left", TVariant(static_cast<std::int64_t>(200 * i)));
        labelParams->Replace("anchor_top", TVariant(static_cast<std::int64_t>(40 * i)));
        if (const IWidgetPtr label = CreateWidget("scene_label", labelParams)) {
            SetLabelText(label, "scenename", items[i]);
            m_labelsGroup->GetWidgets()->Add(label);
        }
        // Set even when the label could not be created, so the scene can still be confirmed by a
        // control event.
        m_selectedScene = items[i];
    }
}

void TVelmora2GameScreenSelectScene::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                                  const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    Confirm();
}

bool TVelmora2GameScreenSelectScene::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    if (TGameScreen::ProcessMouse(message, point, buttons))
        return true;
    if (message != MM_LeftDown || !m_labelsGroup || !m_userGameData)
        return false;
    const IWidgetPtr label = LabelAt(m_labelsGroup, point);
    if (!label)
        return false;
    const std::string name = LabelText(label, "scenename");
    // Show has already selected one scene, so a single press on its label confirms; another label
    // needs two.
    if (name != m_selectedScene)
        m_selectedScene = name;
    else
        Confirm();
    return true;
}

void TVelmora2GameScreenSelectScene::Confirm()
{
    // Released by the first confirmation: a later one writes nothing.
    if (const IParamCollectionPtr params = std::move(m_showParams)) {
        m_showParams.reset();
        if (params->KeyExist("select_scene_names"))
            params->Delete(TVariant("select_scene_names"));
        // Nothing ever offered: the task keeps its own scene rather than an empty one it could not play.
        if (!m_selectedScene.empty())
            params->Replace("scenename", TVariant(m_selectedScene));
    }
    if (const IGameScreenOwnerPtr game = GetGame())
        game->Hide(SelfAs<IGameScreenSlave>(this), nullptr);
}

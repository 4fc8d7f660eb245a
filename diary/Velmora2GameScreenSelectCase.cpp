/*
 * Lets the player pick the next story case from a list of labels and stores the choice in the
 * shared game data. Show reads the names from "select_case_names", builds a label for each case
 * still open and preselects the first. A mouse press either moves the selection or, on the label
 * already selected, confirms it; a widget event confirms it directly. Confirm writes "currentcase"
 * and hides the screen. The ChoiceLabels helpers do the work on label texts and groups.
 */
#include "diary/Velmora2GameScreenSelectCase.h"
#include "diary/StoryRead.h"

#include "engine/InputCodes.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Routines.h"
#include "widgets/core/GameScreenInterfaces.h"

namespace ChoiceLabels {

std::string LabelText(const IWidgetPtr& widget, const std::string& name)
{
    return WidgetText(widget, name);
}

// The value is read back after being set; if the widget does not return it, the property is added
// with that value. LabelText can then find it in ProcessMouse.
void SetLabelText(const IWidgetPtr& label, const std::string& name, const std::string& value)
{
    label->SetPropertyValue(name, TVariant(value));
    if (LabelText(label, name) != value)
        label->AddProperty(name, TVariant(value));
}

void ClearGroup(const IWidgetPtr& group)
{
    const IWidgetCollectionPtr children = group ? group->GetWidgets() : nullptr;
    if (!children)
        return;
    // Marking comes first because RemoveDeadWidgets takes out only what is marked dead.
    for (int i = 0; i < children->GetCount(); ++i)
        if (const IWidgetPtr child = children->GetItemsI(i))
            child->SetDead(true);
    children->RemoveDeadWidgets();
    children->Clear();
}

// Splits at semicolons: "a;b" gives two items, and a text without tokens gives an empty vector.
std::vector<std::string> ListItems(const std::string& list)
{
    TOneArrayOfString items;
    if (Routines::LF_Token(list, items, ';') == 0)
        return {};
    return {items.begin(), items.end()};
}

IWidgetPtr LabelAt(const IWidgetPtr& group, TPoint point)
{
    // The group answers points of its owner's child coordinates.
    const IWidgetOwnerPtr owner = group->GetOwner();
    // Without an owner there is nothing to convert by, and the point is used as it came.
    return group->GetWidgetByPos(owner ? owner->ScreenToWidgetOwner(point) : point);
}

}  // namespace ChoiceLabels

using namespace ChoiceLabels;

void TVelmora2GameScreenSelectCase::Init(const IGameScreenOwnerPtr& owner)
{
    TGameScreen::Init(owner);
    m_labelsGroup = GetWidget("labels_group");
}

void TVelmora2GameScreenSelectCase::Done()
{
    TGameScreen::Done();
    m_userGameData.reset();
    m_labelsGroup.reset();
}

void TVelmora2GameScreenSelectCase::Show(const IParamCollectionPtr& params)
{
    TGameScreen::Show(params);
    const IGameScreenOwnerPtr game = GetGame();
    // Fetched anew at each show, so the screen works on the game data that is current then.
    m_userGameData = game ? VarSupports<IUserGameData>(game->GetParam("user_game_data")) : nullptr;
    if (!m_userGameData || !m_labelsGroup || !m_labelsGroup->GetWidgets())
        return;
    ClearGroup(m_labelsGroup);
    std::vector<std::string> offered;
    if (const IUGDCaseCollectionPtr cases = m_userGameData->GetCases()) {
        const std::vector<std::string> items = ListItems(VarToStr(m_userGameData->GetParam("select_case_names", TVariant(""))));
        for (std::size_t i = 0; i < items.size(); ++i) {
            const IUGDCasePtr storyCase = cases->GetItems(TVariant(items[i]));
            // Names that match no case and cases already completed get no label and drop out of
            // the list written back below.
            if (!storyCase || storyCase->GetCompleted())
                continue;
            auto labelParams = TAbstractObject::Create<TParamCollection>();
            labelParams->Replace("name", TVariant(storyCase->GetName()));
            // The offset follows the place in the list read, 300 for each item: the third item
            // stands at 600 even if the second was skipped.
            labelParams->Replace("anchor_top", TVariant(static_cast<std::int64_t>(300 * i)));
            const IWidgetPtr label = CreateWidget("case_label", labelParams);
            if (!label)
                continue;
            SetLabelText(label, "case", storyCase->GetName());
            m_labelsGroup->GetWidgets()->Add(label);
            offered.push_back(storyCase->GetName());
        }
    }
    // With the first case preselected, a single press on its label confirms, while any other label
    // needs two.
    if (!offered.empty())
        m_selectedCase = offered.front();
    std::string list;
    for (const std::string& name : offered)
        list += (list.empty() ? "" : ";") + name;
    // The list keeps only what was offered: "a;b;c" with b completed is stored as "a;c", and the
    // next show starts from that.
    m_userGameData->SetParam("select_case_names", TVariant(list));
}

void TVelmora2GameScreenSelectCase::ProcessEvent(const IWidgetPtr& sender, std::int32_t event,
                                                 const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    Confirm(false);
}

bool TVelmora2GameScreenSelectCase::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // Controls of the screen come first; a press they take never reaches the labels.
    if (TGameScreen::ProcessMouse(message, point, buttons))
        return true;
    if (message != MM_LeftDown || !m_labelsGroup || !m_userGameData)
        return false;
    const IWidgetPtr label = LabelAt(m_labelsGroup, point);
    if (!label)
        return false;
    const std::string name = LabelText(label, "case");
    if (name != m_selectedCase)
        m_selectedCase = name;
    else
        Confirm(true);
    return true;
}

void TVelmora2GameScreenSelectCase::Confirm(bool byClick)
{
    // The choice is stored before the screen is hidden, so whatever runs on its return can already
    // read "currentcase". Only a confirmation by mouse also empties the "select_case_names" kept
    // on the "stylist_case" case, which is set apart from the list Show writes to the game data.
    if (m_userGameData) {
        m_userGameData->SetParam("currentcase", TVariant(m_selectedCase));
        const IUGDCaseCollectionPtr cases = m_userGameData->GetCases();
        if (const IUGDCasePtr stylist = byClick && cases ? cases->GetItems(TVariant("stylist_case")) : nullptr)
            stylist->SetParam("select_case_names", TVariant(""));
    }
    if (const IGameScreenOwnerPtr game = GetGame())
        game->Hide(SelfAs<IGameScreenSlave>(this), nullptr);
}

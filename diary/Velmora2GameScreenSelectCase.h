// TVelmora2GameScreenSelectCase ("Velmora2GameScreenSelectCase"): the choice of the case a finished
// case opens up. One label per open case of the story data's "select_case_names" (template
// "case_label" into "labels_group"); a first click selects a label, a click on the selected one
// or any control event confirms: "currentcase" is set and the screen closes with no parameters.
// The list is written back holding only the cases still open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/GameScreen.h"
#include "model/SceneInterfaces.h"

// What the two choice screens share.
namespace ChoiceLabels {

// A widget's text property; "" when absent or no text.
std::string LabelText(const IWidgetPtr& widget, const std::string& name);
// The property set on the label, added when its template does not declare it.
void SetLabelText(const IWidgetPtr& label, const std::string& name, const std::string& value);
// Every child of the group marked dead, the dead removed, the rest cleared.
void ClearGroup(const IWidgetPtr& group);
// The items of a ";" list, blanks trimmed, empty items skipped.
std::vector<std::string> ListItems(const std::string& list);
// The label group's widget under a screen point; nothing when none.
IWidgetPtr LabelAt(const IWidgetPtr& group, TPoint point);

}  // namespace ChoiceLabels

class TVelmora2GameScreenSelectCase : public TGameScreen {
public:
    // The base's, then "labels_group" looked up.
    void Init(const IGameScreenOwnerPtr& owner) override;
    void Done() override;
    // The base's, then the labels made for the open cases and the first made selected.
    void Show(const IParamCollectionPtr& params) override;
    // Any control event confirms the selection.
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;
    // A left press on a label selects it, or confirms when it is the selected one.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    const std::string& GetSelectedCase() const { return m_selectedCase; }

private:
    // "currentcase" set and the screen closed; a click confirm also clears "stylist_case"'s list.
    void Confirm(bool byClick);

    IUserGameDataPtr m_userGameData;
    IWidgetPtr m_labelsGroup;
    std::string m_selectedCase;
};

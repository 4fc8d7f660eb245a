// What the text reveal and the text shuffler share: letters made from the characters of their
// text children, each on its character's cell, in a group of letters; and the control they both
// are (its attributes, properties, the letters group, starting and completing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/core/Types.h"
#include "widgets/controls/ControlWidget.h"
#include "widgets/core/WidgetInterfaces.h"

class IParamCollection;

namespace TextLetters {

// Marks every widget of the group dead and removes them.
void RemoveAll(const IWidgetPtr& group);
// The creation parameters of the letter for character j on its cell: "name", "anchor_left",
// "anchor_top", "width", "height" (decimal text) and an empty "text".
void PutLetterParams(IParamCollection& params, std::int32_t j, const TRect& cell);
// The single UTF-16 unit at the 1-based position, as UTF-8.
std::string UnitAsUtf8(const std::u16string& text, std::int32_t j);
// Adds the widget to the group's child list.
void AddTo(const IWidgetPtr& group, const IWidgetPtr& widget);

}  // namespace TextLetters

// A control that turns the characters of its text children into letters in its child
// "letters_group". Attributes "startdelaytime", "letterdelaytime" and "init_visualization" (load
// only: every Play starts); properties "visualization_time", "visualization_state" and the starters
// "init_visualization" and "InitVizualization"; command 3 and a release while running complete.
class TTextLettersControl : public TControlWidget {
public:
    // Shared by the kinds' own state enumerations.
    enum TLettersState : std::int32_t { ls_None = 0, ls_Running = 1, ls_Complete = 2 };

    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // Finds the child "letters_group".
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    void Play() override;
    void ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params) override;
    // Running: completes. Complete: ReleasedWhenComplete. Either counts as handled.
    bool OnMouseUp(TPoint point, std::int32_t shift, TMouseButton button) override;

    // Makes the letters afresh.
    virtual void Start() = 0;
    virtual void Complete() = 0;

    std::int32_t GetEndTime() const { return m_endTime; }
    TLettersState GetLettersState() const { return m_state; }

protected:
    virtual void ReleasedWhenComplete() {}
    // Removes the old letters and, for every text child, hides it and hands each of its characters
    // that has a cell to AddLetter with the letter's creation parameters; the end time runs from the
    // start delay (AddLetter may add to it) and then from now. False without a letters group.
    bool MakeLetters();
    // The letter of character j (1-based) of the text child at index `child`.
    virtual void AddLetter(int child, std::int32_t j, const std::u16string& chars,
                           const std::shared_ptr<IParamCollection>& params) = 0;

    std::int32_t m_startDelay = 0;
    std::int32_t m_letterDelay = 0;
    bool m_startOnPlay = false;
    IWidgetPtr m_lettersGroup;
    TLettersState m_state = ls_None;
    std::int32_t m_endTime = 0;
};

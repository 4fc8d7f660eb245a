// TControlTextVizualization ("control_text_vizualization"): reveals the text of its text children
// letter by letter. Each character with a cell becomes a letter from the factory
// "vizualization_letter" in the child "letters_group", handed to a fading widget from the factory
// "transparent_widget" whose clock starts below zero, so the letters come in one by one. The reveal
// completes by time, a mouse release or command 3 (event 7); a later release reports event 8.
#pragma once

#include <cstdint>

#include "widgets/ControlWidget.h"

enum TVizualizationState : std::int32_t { vs_None = 0, vs_Vizualization = 1, vs_Complete = 2 };

class TControlTextVizualization : public TControlWidget {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    TVariant GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const TVariant& value) override;
    // Finds the child "letters_group".
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    // Completes once the own time is past the end time.
    void Update(std::int32_t dt) override;
    // With "init_visualization", every Play starts the reveal.
    void Play() override;
    // Command 3 completes the reveal.
    void ExecuteCommand(std::int32_t code, const std::shared_ptr<IParamCollection>& params) override;
    bool OnMouseUp(TPoint point, std::int32_t shift, TMouseButton button) override;

    // Removes the old letters and starts over from the first.
    void InitVizualization();
    // Removes the letters, shows the texts again and reports event 7.
    void VizualizationComplete();

    TVizualizationState GetState() const { return m_state; }
    std::int32_t GetEndTime() const { return m_endTime; }

private:
    std::int32_t m_startDelay = 0;
    std::int32_t m_letterDelay = 0;
    bool m_startOnPlay = false;
    IWidgetPtr m_lettersGroup;
    TVizualizationState m_state = vs_None;
    std::int32_t m_endTime = 0;
};

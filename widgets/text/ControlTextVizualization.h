// TControlTextVizualization ("control_text_vizualization"): reveals the text of its text children
// letter by letter. Each character with a cell becomes a letter from the factory
// "vizualization_letter" in the child "letters_group", handed to a fading widget from the factory
// "transparent_widget" whose clock starts below zero, so the letters come in one by one. The reveal
// completes by time, a mouse release or command 3 (event 7); a later release reports event 8.
#pragma once

#include <cstdint>

#include "widgets/text/TextLetters.h"

enum TVizualizationState : std::int32_t { vs_None = 0, vs_Vizualization = 1, vs_Complete = 2 };

class TControlTextVizualization : public TTextLettersControl {
public:
    // Completes once the own time is past the end time.
    void Update(std::int32_t dt) override;
    // Play starts the reveal with "init_visualization"; command 3 completes it.
    void Start() override { InitVizualization(); }
    void Complete() override { VizualizationComplete(); }

    // Removes the old letters and starts over from the first.
    void InitVizualization();
    // Removes the letters, shows the texts again and reports event 7.
    void VizualizationComplete();

    TVizualizationState GetState() const { return static_cast<TVizualizationState>(m_state); }

protected:
    void ReleasedWhenComplete() override;
    // The letter inside a fader whose clock starts a letter delay after the one before.
    void AddLetter(int child, std::int32_t j, const std::u16string& chars,
                   const std::shared_ptr<IParamCollection>& params) override;
};

// TControlTextShuffler ("control_text_shuffler"): turns the characters of its text children into
// letters from the factory "shuffler_letter" in the child "letters_group" and swaps pairs of them
// at random (capitals and " ", ".", ",", "-", "!", "?" stay). A release, command 3, the property
// "unshuffle" or, with "unshuffle" set, the next update makes one mover per letter from the
// factory "move_letter" in the child "move_group". It reports no event.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/text/TextLetters.h"

// Scoped: its names are those of the reveal's states.
enum class TShufflerState : std::int32_t { vs_None = 0, vs_shuffler = 1, vs_Complete = 2 };

class TControlTextShuffler : public TTextLettersControl {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // Finds the children "letters_group" and "move_group".
    void Init(const IWidgetOwnerPtr& owner) override;
    void Done() override;
    void Update(std::int32_t dt) override;
    void Start() override { InitShuffler(); }
    void Complete() override { ShufflerComplete(); }

    // Removes the old letters (not the movers), makes new ones and shuffles them.
    void InitShuffler();
    // n + 1 swaps of two swappable letters drawn by name among 1..n; none when fewer than two exist.
    void Shuffle();
    // Lower case (or no case) and not one of the marks that stay.
    static bool CharIsSwapable(const std::u16string& text);
    // One mover per letter and text child with a cell at the letter's number.
    void ShufflerComplete();

    TShufflerState GetState() const { return static_cast<TShufflerState>(m_state); }

protected:
    void AddLetter(int child, std::int32_t j, const std::u16string& chars,
                   const std::shared_ptr<IParamCollection>& params) override;

private:
    // The letter named by the number when it is a text widget whose text may move.
    IWidgetPtr SwappableLetter(std::int32_t number);

    bool m_unshuffle = false;
    IWidgetPtr m_moveGroup;
};

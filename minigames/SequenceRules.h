// The rules of repeat-the-sequence, apart from widgets: the elements in play, the sequence of
// their positions that the player repeats, the stages that lengthen it and may take an element
// out of play. Every draw is one Random(n) of the process-wide source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SequenceRules {

enum class TJudgement { Right, Wrong, Ignored };

class TBoard {
public:
    // ";"-separated names; an empty text leaves the list unchanged.
    void SetElements(const std::string& text);
    void SetLocked(const std::string& text);
    // Per stage an element list (entries at ";", names at ","), each name as the position of the
    // last loaded element of that name (0 when none matches); an empty text turns the mode off.
    void SetIndexBuffer(const std::string& text);

    // Stage 1 and the length from `startSize` (at least 0); the caller deals.
    void Start(std::int32_t startSize);
    // A new sequence of the current length; false when no element is in play to fill it (the
    // sequence is then left empty and nothing can be clicked).
    bool Deal();
    // Judges a click on the child named so; Right moves the input position on.
    TJudgement Judge(const std::string& name);
    bool Complete() const { return m_input >= m_length; }
    void ResetInput() { m_input = 0; }
    // Whether completing the current stage wins.
    bool LastStage() const { return m_stage >= TasksCount; }
    // The next stage: the element taken out (with "shootout"), nothing otherwise. Dealing is left
    // to the caller (without "snowball"); a kept sequence is completed here.
    std::optional<std::string> NextStage();

    // Position of the last element in play with that name, −1 when none.
    std::int32_t ElementNo(const std::string& name) const;
    std::string ElementName(std::int32_t position) const;

    bool Shootout = false;
    bool Snowball = true;
    std::int32_t Increase = 0;
    std::int32_t TasksCount = 0;

    const std::vector<std::string>& Elements() const { return m_elements; }
    const std::vector<std::int32_t>& Sequence() const { return m_sequence; }
    // The element names of the sequence, in showing order.
    std::vector<std::string> SequenceNames() const;
    std::int32_t Length() const { return m_length; }
    std::int32_t Stage() const { return m_stage; }
    std::int32_t Input() const { return m_input; }
    std::int32_t Picked() const { return m_picked; }
    bool BufferMode() const { return !m_buffer.empty(); }

private:
    std::int32_t DrawEntry(std::int32_t previous) const;
    // Fills the entries from `from` on, keeping neighbours different.
    void FillFrom(std::size_t from);
    std::optional<std::string> RemoveElement();

    std::vector<std::string> m_elements;
    std::vector<std::string> m_loaded;
    std::vector<std::string> m_locked;
    std::vector<std::vector<std::int32_t>> m_buffer;
    std::vector<std::int32_t> m_sequence;
    std::int32_t m_length = 0;
    std::int32_t m_stage = 1;
    std::int32_t m_input = 0;
    std::int32_t m_picked = -1;
};

}  // namespace SequenceRules

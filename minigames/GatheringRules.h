// The rules of the gathering game, apart from widgets: element groups, the tasks (lists of element
// ids), the gathered sequence with its taking, replacing and putting back, and the comparison of
// the gathered sequence with a task. Random tasks draw from the process-wide source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GatheringRules {

using TiArray = std::vector<std::int32_t>;

// Appends the id.
void AddElemID(std::int32_t id, TiArray& list);
// Deletes the id's last occurrence, keeping the order of the rest; an absent id changes nothing.
void RemoveElemID(std::int32_t id, TiArray& list);

struct TElement {
    std::int32_t Id = 0;
    std::string PushWidget = "null_widget";
    std::string UserPush = "null_widget";
    std::string GamePush = "null_widget";
    std::string PopWidget = "null_widget";
    std::string UserPop = "null_widget";
    std::string GamePop = "null_widget";
};

struct TElemGroup {
    std::vector<TElement> Elements;
    std::int32_t Min = 0;
    std::int32_t Max = 1;
    std::int32_t Order = 0;  // read, used by no rule
    bool Replace = false;
    bool Unique = false;  // read, used by no rule
    bool CheckOrder = false;
    std::int32_t Id = 0;
};

enum class TPickKind {
    None,      // the name is no element's picture
    Taken,     // appended
    Replaced,  // the group's last gathered element swapped for the new one
    PutBack,   // removed
    Refused,   // a full group without "replace": nothing changed
};

struct TPick {
    TPickKind Kind = TPickKind::None;
    std::int32_t Id = 0;     // the element taken or put back (positive)
    std::int32_t OldId = 0;  // the element replaced
    std::int32_t Size = 0;   // the gathered count after the change
    std::int32_t GroupCount = 0;  // the gathered ids of the element's group after the change
};

class TBoard {
public:
    std::vector<TElemGroup> Groups;
    std::vector<TiArray> Tasks;
    bool CheckGroupOrder = false;

    // The last element in document order whose id is |id|; nothing when none.
    const TElement* GetElement(std::int32_t id) const;
    // The position of the group holding that element (the last match); −1 when none.
    std::int32_t GroupIndexOf(std::int32_t id) const;
    // The first group in document order with that group id; nothing when none.
    const TElemGroup* GroupById(std::int32_t groupId) const;
    // How many ids of the list belong to the group of `id`.
    std::int32_t GetGroupSize(std::int32_t id, const TiArray& list) const;
    // That number is at least the group's max; false when the id has no group.
    bool IsGroupFull(std::int32_t id, const TiArray& list) const;
    // The last gathered id of the group at that position, −1 when none.
    std::int32_t GetLastInGroup(std::int32_t groupIndex) const;
    // Over all elements: a push picture of that name gives its id, else a pop picture minus its
    // id; the last such element wins; 0 when none (and for "null_widget", which names nothing).
    std::int32_t GetId(const std::string& name) const;

    // The group ids of the list's elements with consecutive repeats collapsed.
    TiArray GetGroupSeq(const TiArray& list) const;
    // The list's elements whose group has that id, in order.
    TiArray GetElemSeq(const TiArray& list, std::int32_t groupId) const;
    // Whether the gathered sequence fulfils the task.
    bool CompareSeq(const TiArray& task) const;
    // A random task, group by group: min + Random(max − min + 1) elements (with `size` not 0:
    // min + 1), each a uniformly drawn element. A group without elements adds nothing and draws
    // nothing; one whose max is below its min gives min without a draw.
    TiArray GenTask(std::int32_t size) const;

    // Takes, replaces or puts back the element of that picture.
    TPick Pick(const std::string& name);
    // Empties the gathered sequence.
    void Clear() { m_gathered.clear(); }
    const TiArray& Gathered() const { return m_gathered; }

    std::int32_t TaskCount() const { return static_cast<std::int32_t>(Tasks.size()); }
    std::int32_t CurrentTask() const { return m_currentTask; }
    // The current task, when there is one left.
    const TiArray* Current() const;
    // Whether the gathered sequence fulfils the current task.
    bool CurrentMatched() const;
    // The next task becomes current; whether that was the last one.
    bool Advance();
    void Restart() { m_currentTask = 0; m_gathered.clear(); }

private:
    TiArray m_gathered;
    std::int32_t m_currentTask = 0;
};

}  // namespace GatheringRules

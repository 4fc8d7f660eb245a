/*
 * Keeps the gathered list and judges it against tasks, with no knowledge of widgets. Ids tie it
 * together: GetId turns a picture name into a signed id, Pick applies that id to m_gathered, and
 * CurrentMatched hands the current task to CompareSeq, which splits both lists by group. Groups
 * must be filled before GenTask or Pick can give anything. Pick neither compares nor advances; the
 * caller does that through CurrentMatched and Advance.
 */
#include "minigames/GatheringRules.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "minigames/MiniGameKit.h"

namespace GatheringRules {

void AddElemID(std::int32_t id, TiArray& list)
{
    list.push_back(id);
}

void RemoveElemID(std::int32_t id, TiArray& list)
{
    // Searching backwards finds the last occurrence; a reverse iterator's base() lies one place
    // after its element, hence the std::next. Removing 3 from {3, 5, 3} leaves {3, 5}.
    const auto last = std::find(list.rbegin(), list.rend(), id);
    if (last != list.rend())
        list.erase(std::next(last).base());
}

namespace {

std::int64_t Magnitude(std::int32_t id)
{
    // Widened first, because the absolute value of the lowest 32-bit integer does not fit in 32
    // bits.
    return std::llabs(static_cast<std::int64_t>(id));
}

}  // namespace

const TElement* TBoard::GetElement(std::int32_t id) const
{
    const TElement* found = nullptr;
    for (const TElemGroup& group : Groups)
        for (const TElement& element : group.Elements)
            if (element.Id == Magnitude(id))
                found = &element;
    return found;
}

std::int32_t TBoard::GroupIndexOf(std::int32_t id) const
{
    // There is no early exit, so a repeated id resolves to its last holder, the same one
    // GetElement returns; the two must stay in step.
    std::int32_t found = -1;
    for (std::size_t g = 0; g < Groups.size(); ++g)
        for (const TElement& element : Groups[g].Elements)
            if (element.Id == Magnitude(id))
                found = static_cast<std::int32_t>(g);
    return found;
}

const TElemGroup* TBoard::GroupById(std::int32_t groupId) const
{
    for (const TElemGroup& group : Groups)
        if (group.Id == groupId)
            return &group;
    return nullptr;
}

std::int32_t TBoard::GetGroupSize(std::int32_t id, const TiArray& list) const
{
    const std::int32_t group = GroupIndexOf(id);
    if (group < 0)
        return 0;
    return static_cast<std::int32_t>(
        std::count_if(list.begin(), list.end(), [&](std::int32_t other) { return GroupIndexOf(other) == group; }));
}

bool TBoard::IsGroupFull(std::int32_t id, const TiArray& list) const
{
    const std::int32_t group = GroupIndexOf(id);
    return group >= 0 && GetGroupSize(id, list) >= Groups[static_cast<std::size_t>(group)].Max;
}

std::int32_t TBoard::GetLastInGroup(std::int32_t groupIndex) const
{
    for (auto it = m_gathered.rbegin(); it != m_gathered.rend(); ++it)
        if (GroupIndexOf(*it) == groupIndex)
            return *it;
    return -1;
}

std::int32_t TBoard::GetId(const std::string& name) const
{
    std::int32_t result = 0;
    if (name == "null_widget")
        return result;
    for (const TElemGroup& group : Groups)
        for (const TElement& element : group.Elements) {
            // The push name is tested first, so an element with one picture for both is taken, not
            // put back.
            if (element.PushWidget == name)
                result = element.Id;
            else if (element.PopWidget == name)
                result = -element.Id;
        }
    return result;
}

TiArray TBoard::GetGroupSeq(const TiArray& list) const
{
    TiArray runs;
    for (std::int32_t id : list) {
        const std::int32_t group = GroupIndexOf(id);
        if (group < 0)
            continue;
        const std::int32_t groupId = Groups[static_cast<std::size_t>(group)].Id;
        // Compares group ids, not positions: elements of groups 7, 7, 9, 7 give {7, 9, 7}.
        if (runs.empty() || runs.back() != groupId)
            runs.push_back(groupId);
    }
    return runs;
}

TiArray TBoard::GetElemSeq(const TiArray& list, std::int32_t groupId) const
{
    TiArray part;
    for (std::int32_t id : list) {
        const std::int32_t group = GroupIndexOf(id);
        if (group >= 0 && Groups[static_cast<std::size_t>(group)].Id == groupId)
            part.push_back(id);
    }
    return part;
}

bool TBoard::CompareSeq(const TiArray& task) const
{
    if (task.size() != m_gathered.size())
        return false;
    // An id that names no element can never be gathered.
    for (std::int32_t id : task)
        if (GroupIndexOf(id) < 0)
            return false;
    // Equal lengths and a group for each task id mean that, once the parts below agree, the
    // gathered list has no room for an element of another group.
    const TiArray taskRuns = GetGroupSeq(task);
    if (CheckGroupOrder && taskRuns != GetGroupSeq(m_gathered))
        return false;
    for (std::int32_t groupId : taskRuns) {
        const TElemGroup* group = GroupById(groupId);
        TiArray wanted = GetElemSeq(task, groupId);
        TiArray got = GetElemSeq(m_gathered, groupId);
        if (wanted.size() != got.size())
            return false;
        if (group && group->CheckOrder) {
            if (wanted != got)
                return false;
        } else {
            // As collections: equal once sorted.
            std::sort(wanted.begin(), wanted.end());
            std::sort(got.begin(), got.end());
            if (wanted != got)
                return false;
        }
    }
    return true;
}

TiArray TBoard::GenTask(std::int32_t size) const
{
    TiArray task;
    for (const TElemGroup& group : Groups) {
        if (group.Elements.empty())
            continue;
        std::int64_t count = group.Min;
        if (size != 0) {
            count = std::int64_t{group.Min} + 1;
        } else if (group.Max >= group.Min) {
            // With min 1 and max 3 the span is 3, the draw is 0 to 2 and the count 1 to 3. Taken
            // in 64 bits, since min 0 with the largest 32-bit max would overflow.
            const std::int64_t span = std::int64_t{group.Max} - group.Min + 1;
            count += MiniGameKit::RandomBelow(
                static_cast<std::int32_t>(std::min<std::int64_t>(span, std::numeric_limits<std::int32_t>::max())));
        }
        const auto elements = static_cast<std::int32_t>(group.Elements.size());
        for (std::int64_t n = 0; n < count; ++n)
            task.push_back(group.Elements[static_cast<std::size_t>(MiniGameKit::RandomBelow(elements))].Id);
    }
    return task;
}

TPick TBoard::Pick(const std::string& name)
{
    TPick pick;
    const std::int32_t id = GetId(name);
    if (id == 0)
        return pick;
    if (id < 0) {
        pick.Kind = TPickKind::PutBack;
        pick.Id = -id;
        // An element that is not gathered is still reported as PutBack, with the list unchanged.
        RemoveElemID(pick.Id, m_gathered);
    } else if (!IsGroupFull(id, m_gathered)) {
        pick.Kind = TPickKind::Taken;
        pick.Id = id;
        AddElemID(id, m_gathered);
    } else {
        const std::int32_t group = GroupIndexOf(id);
        const std::int32_t old = GetLastInGroup(group);
        pick.Id = id;
        // A group whose max is 0 is full with nothing in it to replace.
        if (!Groups[static_cast<std::size_t>(group)].Replace || old < 0) {
            pick.Kind = TPickKind::Refused;
        } else {
            pick.Kind = TPickKind::Replaced;
            pick.OldId = old;
            // The new id goes to the end, not into the old one's place: with 1 and 3 in one group
            // of max 1, picking 3 turns {1, 4} into {4, 3}.
            RemoveElemID(old, m_gathered);
            AddElemID(id, m_gathered);
        }
    }
    pick.Size = static_cast<std::int32_t>(m_gathered.size());
    pick.GroupCount = GetGroupSize(pick.Id, m_gathered);
    return pick;
}

const TiArray* TBoard::Current() const
{
    if (m_currentTask < 0 || m_currentTask >= TaskCount())
        return nullptr;
    return &Tasks[static_cast<std::size_t>(m_currentTask)];
}

bool TBoard::CurrentMatched() const
{
    const TiArray* task = Current();
    return task && CompareSeq(*task);
}

bool TBoard::Advance()
{
    // The index stops at TaskCount, where Current gives nothing. With two tasks the calls return
    // false, then true, and true again if repeated.
    if (m_currentTask < TaskCount())
        ++m_currentTask;
    return m_currentTask >= TaskCount();
}

}  // namespace GatheringRules

/*
 * Loads element groups and tasks from storage into a TBoard, turns clicks into changes of that
 * board and plays template widgets to show them. A click runs from ProcessMouse to Pick, which
 * asks the board for the outcome, hands the pictures to PlayElem and, on a match, calls Next. Next
 * advances the board and either wins or goes through Clear and ShowTask to the following task. The
 * board holds the state of play; the widgets made here show it and are not read back. Groups have
 * to be loaded before tasks, since random tasks draw from them.
 */
#include "minigames/GatheringWidget.h"

#include <algorithm>
#include <optional>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "minigames/MiniGameKit.h"

using EngineGeneralClasses::GetBoolAttr;
using EngineGeneralClasses::GetIntAttr;
using EngineGeneralClasses::GetStrAttr;
using GatheringRules::TElement;
using GatheringRules::TElemGroup;
using GatheringRules::TiArray;
using GatheringRules::TPick;
using GatheringRules::TPickKind;

// The list is built on the first call and chained to the base's. Two entries use Loads instead of
// a field: check_order is stored in the board, and task_widgets has to be split into names.
const TWidgetAttributes& TMiniGameGathering::AttributeList()
{
    using W = TMiniGameGathering;
    // Loaded only: the game's Save is the group's.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TAttribute<W, std::string>("reset_widget").Field(&W::m_resetWidget).Default("null_widget")
            .Property([](W& w) { return w.m_resetWidget; }),
        TAttribute<W, bool>("check_order")
            .Loads([](W& w, bool check) { w.m_board.CheckGroupOrder = check; })
            .Property([](W& w) { return w.m_board.CheckGroupOrder; }),
        TAttribute<W, std::string>("sequence").Field(&W::m_sequencePath)
            .Property([](W& w) { return w.m_sequencePath; }),
        TAttribute<W, std::string>("task_widgets")
            .Loads([](W& w, const std::string& displays) { w.LoadTaskDisplays(displays); })
            .Property([](W& w) { return MiniGameKit::Join(w.m_taskDisplays, ';'); }),
    });
    return list;
}

void TMiniGameGathering::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    // The board is replaced before the attributes load, because check_order is written straight
    // into it and a later reset would lose the flag. It also keeps a second load from appending to
    // the groups and tasks of the first.
    m_board = GatheringRules::TBoard();
    AttributeList().Load(*this, storage);
    if (!m_sequencePath.empty() && !GetWidget(m_sequencePath)) {
        Diagnostics::Warning("gathering game " + GetFullName() + ": \"sequence\" = \"" + m_sequencePath +
                             "\" names no widget; the gathered pictures go onto the board itself");
        m_sequencePath.clear();
    }
    LoadElement(storage);
    LoadTasks(storage);
    if (m_board.TaskCount() == 0)
        Diagnostics::Warning("gathering game " + GetFullName() + ": no \"task\" to play; it can only be skipped");
    ShowTask(0);
    SetActive(true);
}

void TMiniGameGathering::LoadTaskDisplays(const std::string& displays)
{
    m_taskDisplays.clear();
    if (displays.empty())
        return;
    for (const std::string& name : ParseStringToArray(displays, ';')) {
        // An empty name is the board itself, whose pieces a display would clear.
        if (name.empty() || name == ".") {
            MiniGameKit::WarnMalformed(GetFullName(), "task_widgets", displays,
                                       "an empty name would clear the board; it is skipped");
            continue;
        }
        m_taskDisplays.push_back(name);
    }
}

void TMiniGameGathering::LoadElement(const IHierStoragePtr& storage)
{
    // Default element ids run on across groups: groups of 2 and 3 elements get 1, 2 and 3, 4, 5.
    // An element with its own id, or one that is dropped, still uses up its number, so later
    // defaults do not shift.
    std::int32_t running = 1;
    const int count = storage->GetElementCount("element_group");
    for (int i = 0; i < count; ++i) {
        const IHierStoragePtr g = storage->GetElement("element_group", i);
        TElemGroup group;
        group.Min = GetIntAttr(g, "min", 0);
        group.Max = GetIntAttr(g, "max", 1);
        group.Replace = GetBoolAttr(g, "replace", false);
        group.Unique = GetBoolAttr(g, "unique", false);
        group.Order = GetIntAttr(g, "order", i);
        group.Id = GetIntAttr(g, "id", i);
        group.CheckOrder = GetBoolAttr(g, "check_order", false);
        const std::string where = "gathering game " + GetFullName() + ": \"element_group\" " + std::to_string(i);
        if (group.Max < group.Min)
            Diagnostics::Warning(where + ": \"max\" " + std::to_string(group.Max) + " is below \"min\" " +
                                 std::to_string(group.Min) + "; a random task takes \"min\" elements of it");
        if (m_board.GroupById(group.Id))
            Diagnostics::Warning(where + ": \"id\" " + std::to_string(group.Id) +
                                 " repeats an earlier group's; the tasks compare both as one group");
        for (int e = 0; e < g->GetElementCount("element"); ++e, ++running) {
            const IHierStoragePtr s = g->GetElement("element", e);
            TElement element;
            element.Id = GetIntAttr(s, "id", running);
            element.PushWidget = GetStrAttr(s, "push_widget", "null_widget");
            element.UserPush = GetStrAttr(s, "user_push", "null_widget");
            element.GamePush = GetStrAttr(s, "game_push", element.UserPush);
            element.PopWidget = GetStrAttr(s, "pop_widget", "null_widget");
            element.UserPop = GetStrAttr(s, "user_pop", "null_widget");
            element.GamePop = GetStrAttr(s, "game_pop", element.UserPop);
            // A picture's id is positive for taking and negative for putting back.
            if (element.Id < 1) {
                Diagnostics::Warning(where + ": \"element\" " + std::to_string(e) + " has the \"id\" " +
                                     std::to_string(element.Id) + ", which is not positive; the element is dropped");
                continue;
            }
            group.Elements.push_back(std::move(element));
        }
        m_board.Groups.push_back(std::move(group));
    }
}

void TMiniGameGathering::LoadTasks(const IHierStoragePtr& storage)
{
    const int count = storage->GetElementCount("task");
    for (int i = 0; i < count; ++i) {
        const IHierStoragePtr t = storage->GetElement("task", i);
        const std::string text = GetStrAttr(t, "element", "");
        // Without a list of elements the task is random. It is drawn once, here, and stays the
        // same until the next load.
        if (text.empty()) {
            m_board.Tasks.push_back(m_board.GenTask(GetIntAttr(t, "size", 0)));
            continue;
        }
        TiArray task;
        bool malformed = false;
        for (const std::string& piece : ParseStringToArray(text, ';')) {
            const std::optional<std::int32_t> id = MiniGameKit::ParseInteger(piece);
            if (!id) {
                // One unreadable piece drops the whole task, not just the piece, and later tasks
                // move up one place.
                malformed = true;
                break;
            }
            task.push_back(*id);
        }
        if (malformed) {
            MiniGameKit::WarnMalformed(GetFullName(), "element", text, "task " + std::to_string(i) + " is dropped");
            continue;
        }
        // Such a task is kept, so play stops when it is reached: CompareSeq refuses an id without
        // a group. The break limits this to one warning per task.
        for (std::int32_t id : task)
            if (m_board.GroupIndexOf(id) < 0) {
                Diagnostics::Warning("gathering game " + GetFullName() + ": task " + std::to_string(i) + " (\"" + text +
                                     "\") names the element " + std::to_string(id) +
                                     ", which no group holds; it can never be matched");
                break;
            }
        m_board.Tasks.push_back(std::move(task));
    }
}

TStrArray TMiniGameGathering::NeededTemplates() const
{
    TStrArray names = TMiniGameWidget::NeededTemplates();
    // Leaves out duplicates and names that stand for no template. The names come from the loaded
    // board, so after Done the result is just the base's names and "remove".
    const auto add = [&names](const std::string& name) {
        if (!name.empty() && name != "null_widget" && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    add("remove");
    for (const GatheringRules::TElemGroup& group : m_board.Groups) {
        for (const GatheringRules::TElement& element : group.Elements) {
            add(element.UserPush);
            add(element.UserPop);
            add(element.GamePush);
        }
    }
    return names;
}

void TMiniGameGathering::Done()
{
    m_board = GatheringRules::TBoard();
    m_taskDisplays.clear();
    m_sequencePath.clear();
    TMiniGameWidget::Done();
}

IWidgetPtr TMiniGameGathering::SequenceWidget()
{
    // Looked up on each call, so a sequence widget that has gone, or has no child collection,
    // gives way to the board instead of leaving a stale pointer.
    IWidgetPtr sequence = m_sequencePath.empty() ? nullptr : GetWidget(m_sequencePath);
    if (!sequence || !sequence->GetWidgets())
        return SelfAs<IWidget>(this);
    return sequence;
}

bool TMiniGameGathering::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The base goes first and its result is returned whatever happens below. GetActive is read
    // afterwards, so a click that makes the base deactivate the game picks nothing.
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    // Without tasks nothing is to be gathered: only the skip ends the game.
    if (!GetActive() || message != MM_LeftDown || !GetPickedWidget() || m_board.TaskCount() == 0)
        return result;
    const std::string name = PickedWidgetName();
    // Pick returns true even for a refused element, so a picture that serves both as an element
    // and as the reset widget does not reset.
    if (!Pick(name) && name == m_resetWidget)
        Clear();
    return result;
}

bool TMiniGameGathering::Pick(const std::string& name)
{
    const TPick pick = m_board.Pick(name);
    if (pick.Kind == TPickKind::None)
        return false;
    const IWidgetPtr sequence = SequenceWidget();
    const TElement* element = m_board.GetElement(pick.Id);
    if (!element)
        return true;
    switch (pick.Kind) {
    case TPickKind::Taken:
        PlayElem(element->UserPush, *element, pick.Size, pick.GroupCount, sequence, true);
        break;
    case TPickKind::Replaced:
        // The old element's pop is handed over before the new one's push, and both carry the
        // counts as they stand after the swap.
        if (const TElement* old = m_board.GetElement(pick.OldId))
            PlayElem(old->UserPop, *old, pick.Size, pick.GroupCount, sequence, true);
        PlayElem(element->UserPush, *element, pick.Size, pick.GroupCount, sequence, true);
        break;
    case TPickKind::PutBack:
        PlayElem(element->UserPop, *element, pick.Size, pick.GroupCount, sequence, false);
        break;
    default:
        break;
    }
    // Tested after a put-back as well, since removing can complete a task: for the task {1, 2} a
    // gathered {1, 4, 2} matches once 4 is put back.
    if (m_board.CurrentMatched())
        Next();
    return true;
}

void TMiniGameGathering::PlayElem(const std::string& templ, const TElement& element, std::int32_t size,
                                  std::int32_t groupCount, const IWidgetPtr& target, bool queued)
{
    IWidgetCollectionPtr children = target ? target->GetWidgets() : nullptr;
    if (!children)
        return;
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    params->Replace("push_name", TVariant(element.PushWidget));
    params->Replace("pop_name", TVariant(element.PopWidget));
    params->Replace("size", TVariant(size));
    params->Replace("group_count", TVariant(groupCount));
    IWidgetPtr widget = CreateWidget(templ, params);
    if (!widget)
        return;
    children->Add(widget);
    if (queued)
        PushAnim(widget);
    else
        widget->SetPaused(false);
}

void TMiniGameGathering::PlayOnBoard(const std::string& templ, const IParamCollectionPtr& params)
{
    if (IWidgetPtr widget = CreateWidget(templ, params)) {
        m_widgets->Add(widget);
        PushAnim(widget);
    }
}

void TMiniGameGathering::Next()
{
    // Advance comes first, so the template sees the state after the match: with three tasks the
    // first match gives current 1 and task_left 2, the last gives 3 and 0.
    const bool last = m_board.Advance();
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    params->Replace("current", TVariant(m_board.CurrentTask()));
    params->Replace("task_left", TVariant(m_board.TaskCount() - m_board.CurrentTask()));
    PlayOnBoard("next", params);
    // The last gathered sequence and the displays stay as they are.
    if (last) {
        Win(nullptr);
        return;
    }
    Clear();
    ShowTask(m_board.CurrentTask());
}

void TMiniGameGathering::Clear()
{
    // Empties just the list; the pictures on the sequence widget are left to the "remove"
    // template. The current task stays and no comparison is made.
    m_board.Clear();
    PlayOnBoard("remove", NewParams());
}

void TMiniGameGathering::ShowTask(std::int32_t task)
{
    // Display j shows task + j. With three tasks and two displays, ShowTask(2) puts the third task
    // in the first display and leaves the second empty, because the children are cleared before
    // the range check.
    for (std::size_t j = 0; j < m_taskDisplays.size(); ++j) {
        IWidgetPtr display = GetWidget(m_taskDisplays[j]);
        IWidgetCollectionPtr children = display ? display->GetWidgets() : nullptr;
        // The board itself is never a display: clearing it would take the game's pieces.
        if (!children || display.get() == static_cast<IWidget*>(this))
            continue;
        for (int i = 0; i < children->GetCount(); ++i)
            if (IWidgetPtr child = children->GetItemsI(i))
                child->SetDead(true);
        children->Clear();
        const std::int64_t shown = std::int64_t{task} + static_cast<std::int64_t>(j);
        if (shown < 0 || shown >= m_board.TaskCount())
            continue;
        const TiArray& ids = m_board.Tasks[static_cast<std::size_t>(shown)];
        for (std::size_t m = 0; m < ids.size(); ++m) {
            const TElement* element = m_board.GetElement(ids[m]);
            if (!element)
                continue;
            // Holds the ids up to and including this one, so group_count tells its place within
            // the group: for {1, 2, 5} with 1 and 5 in one group, the 5 gets size 2 and
            // group_count 2. Here size counts from 0, while Pick passes the gathered count after
            // the change.
            const TiArray upTo(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(m) + 1);
            PlayElem(element->GamePush, *element, static_cast<std::int32_t>(m), m_board.GetGroupSize(ids[m], upTo),
                     display, true);
        }
    }
}

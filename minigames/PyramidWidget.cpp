/*
 * Runs a stacking puzzle: it deals a target column per stage and compares the player's pile with
 * the current target after each added piece. DoLoad reads the items before ParseStages deals from
 * them, and FillTasks lays the targets out in the displays. Mouse input takes two steps:
 * GetWidgetByPos remembers what was hit in m_picked, then ProcessMouse turns that widget's name
 * into Add, Del or Clear. m_built holds the paths of the stacked pieces from bottom to top, so its
 * last entry is the one piece that can be taken off.
 */
#include "minigames/PyramidWidget.h"

#include <algorithm>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"
#include "minigames/MiniGameKit.h"

namespace {

// A property as an integer; 0 when absent or not a number.
std::int32_t IntProperty(const IWidgetPtr& widget, const std::string& name)
{
    // Null is accepted so that a failed lookup can be passed straight in: without "tasks",
    // FillTasks counts 0 displays, and without a menu entry MakePiece adds offsets of 0.
    if (!widget)
        return 0;
    const TVariant value = widget->GetPropertyValue(name);
    if (value.IsNull())
        return 0;
    try {
        return value.AsInteger();
    } catch (...) {
        Diagnostics::Warning("pyramid: widget \"" + widget->GetFullName() + "\": property \"" + name + "\" is not a number (" +
                             Diagnostics::CurrentExceptionText() + "); 0 is used");
        return 0;
    }
}

}  // namespace

const TWidgetAttributes& TPyramidWidget::AttributeList()
{
    using W = TPyramidWidget;
    static const TWidgetAttributes list(&TVisualGroupWidget::AttributeList(), {
        TPropertyEntry<W>{"items", [](W& w) { return TVariant(PyramidRules::ItemsText(w.m_items)); }},
        TPropertyEntry<W>{"stages",
                          [](W& w) {
                              std::string text;
                              // m_stages holds the sizes as dealt, not as written in the storage;
                              // dealt sizes 3 and 5 read "3;5;".
                              for (std::int32_t size : w.m_stages)
                                  text += std::to_string(size) + ";";
                              return TVariant(text);
                          }},
    });
    return list;
}

void TPyramidWidget::DoLoad(const IHierStoragePtr& storage)
{
    TVisualGroupWidget::DoLoad(storage);
    if (!storage)
        return;
    m_warned.clear();
    m_dubl = EngineGeneralClasses::GetIntAttr(storage, "dubl", 2);
    m_items = PyramidRules::ParseItems(EngineGeneralClasses::GetStrAttr(storage, "items", ""));
    // Must be empty before ParseStages runs, because FillTasks takes the z of the target pieces
    // from its size.
    m_built.clear();
    ParseStages(EngineGeneralClasses::GetStrAttr(storage, "stages", ""));
}

void TPyramidWidget::Done()
{
    m_items.clear();
    m_picked.reset();
    TVisualGroupWidget::Done();
}

void TPyramidWidget::ParseStages(const std::string& text)
{
    m_stages.clear();
    m_tasks.clear();
    // With the early returns below this stays 0, and Add then refuses every piece.
    m_largestStage = 0;
    m_currentStage = 0;
    if (text.empty())
        return;
    if (!PyramidRules::CanDeal(m_items)) {
        Diagnostics::Warning("pyramid " + GetFullName() +
                             ": \"items\" needs a crowning kind and a body kind after \";\"; nothing is dealt");
        return;
    }
    for (const std::string& part : MiniGameKit::Split(text, ';')) {
        const std::optional<std::int32_t> size = MiniGameKit::ParseInteger(part);
        if (!size) {
            MiniGameKit::WarnMalformed(GetFullName(), "stages", text, "nothing is dealt");
            m_stages.clear();
            return;
        }
        m_stages.push_back(*size);
    }
    // Deal may settle on another size than the one asked for, so its own size is written back and
    // used for the limit. Dealt sizes 3, 5 and 4 give a largest stage of 5.
    for (std::size_t s = 0; s < m_stages.size(); ++s) {
        PyramidRules::TDeal deal = PyramidRules::Deal(m_items, m_stages[s], m_dubl, static_cast<std::int32_t>(s));
        m_stages[s] = deal.Size;
        m_tasks.push_back(std::move(deal.Pieces));
        // The building holds as many pieces as the largest dealt stage.
        m_largestStage = std::max(m_largestStage, deal.Size);
    }
    FillTasks();
}

IWidgetPtr TPyramidWidget::Need(const std::string& path)
{
    if (IWidgetPtr widget = GetWidget(path))
        return widget;
    // insert reports whether the path is new, which keeps repeated clicks from repeating the
    // warning.
    if (m_warned.insert(path).second)
        Diagnostics::Warning("pyramid " + GetFullName() + ": no child \"" + path +
                             "\"; what it would show or hold is left out");
    return nullptr;
}

IWidgetPtr TPyramidWidget::MakePiece(const IWidgetPtr& container, const IWidgetPtr& previous,
                                     const std::string& name, std::int32_t z)
{
    const std::string kind = PyramidRules::GetNam(name);
    IWidgetPtr menu = Need("menu/" + kind);
    if (!container || !menu)
        return nullptr;
    // The first piece starts from the container's px and py. A later one starts from the previous
    // piece's top and left plus the px and py of that piece's menu entry; the new kind's dx and dy
    // are then added. With a previous top of 180, its menu py of -30 and a new dy of 5, ptop is
    // 155.
    std::int32_t top = IntProperty(container, "py");
    std::int32_t left = IntProperty(container, "px");
    if (previous) {
        IWidgetPtr previousMenu = GetWidget("menu/" + PyramidRules::GetNam(previous->GetName()));
        top = IntProperty(previous, "top") + IntProperty(previousMenu, "py");
        left = IntProperty(previous, "left") + IntProperty(previousMenu, "px");
    }
    IParamCollectionPtr params = TAbstractObject::Create<TParamCollection>();
    params->Replace("ptop", TVariant(top + IntProperty(menu, "dy")));
    params->Replace("pleft", TVariant(left + IntProperty(menu, "dx")));
    params->Replace("name", TVariant(name));
    params->Replace("z", TVariant(z));
    for (const char* copied : {"resourcename", "resourcetop", "width", "height"})
        params->Replace(copied, menu->GetPropertyValue(copied));
    IWidgetPtr piece = CreateWidget("pyramiditem", params);
    if (!piece) {
        // The template's name shares the set with the child paths, so this too is reported once
        // per load.
        if (m_warned.insert("pyramiditem").second)
            Diagnostics::Warning("pyramid " + GetFullName() + ": the template \"pyramiditem\" made no piece");
        return nullptr;
    }
    container->GetWidgets()->Add(piece);
    return piece;
}

// Display i shows stage m_currentStage + i. On stage 1 of 3 with three displays, they take stages
// 1, 2 and 3; stage 3 does not exist, so the last display is hidden.
void TPyramidWidget::FillTasks()
{
    IWidgetPtr holder = Need("tasks");
    const std::int32_t count = IntProperty(holder, "tasks");
    for (std::int32_t i = 0; i < count; ++i) {
        IWidgetPtr display = Need("tasks/task" + std::to_string(i));
        if (!display)
            continue;
        const std::int32_t t = m_currentStage + i;
        if (t >= StageCount()) {
            display->SetVisible(false);
            display->SetVisualPropsChanged(true);
            continue;
        }
        IWidgetPtr inner = Need("tasks/task" + std::to_string(i) + "/inner");
        if (!inner)
            continue;
        // After an advance this display still holds the pieces of stage t - 1, so they are removed
        // by name before the new ones go in. On stage 0 there is no earlier target to look up.
        if (m_currentStage > 0) {
            for (const std::string& piece : Target(t - 1))
                if (IWidgetPtr old = inner->GetWidget(piece))
                    old->SetDead(true);
            inner->GetWidgets()->RemoveDeadWidgets();
        }
        // Each piece is laid on the one before it; when a piece cannot be made, previous becomes
        // null and the next one starts from the container's origin.
        IWidgetPtr previous;
        for (const std::string& piece : Target(t))
            previous = MakePiece(inner, previous, piece, static_cast<std::int32_t>(m_built.size()));
        display->SetVisualPropsChanged(true);
    }
}

IWidgetPtr TPyramidWidget::GetWidgetByPos(TPoint point)
{
    // The board answers the hit search in place of its child, and the child is kept for
    // ProcessMouse, which acts on the latest search.
    m_picked = TVisualGroupWidget::GetWidgetByPos(point);
    return m_picked ? SelfAs<IWidget>(this) : nullptr;
}

bool TPyramidWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TVisualGroupWidget::ProcessMouse(message, point, buttons);
    if (message != MM_LeftDown || !m_picked)
        return result;
    const std::string name = m_picked->GetName();
    if (ApertainMenu(name))
        Add(name);
    else if (ApertainPyramid(name))
        Del();
    else if (name == "Trash")
        Clear();
    return result;
}

bool TPyramidWidget::ApertainMenu(const std::string& name) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const PyramidRules::TItem& i) { return i.Name == name; });
}

bool TPyramidWidget::ApertainPyramid(const std::string& name) const
{
    // Only the top piece matches: with "pyramid/a_3" last in m_built, the name "a_3" is accepted
    // and lower pieces are not.
    return !m_built.empty() && "pyramid/" + name == m_built.back();
}

void TPyramidWidget::Add(const std::string& kind)
{
    if (static_cast<std::int32_t>(m_built.size()) >= m_largestStage)
        return;
    // The piece being covered stops catching the mouse; Del gives that back when it is uncovered.
    IWidgetPtr previous = m_built.empty() ? nullptr : GetWidget(m_built.back());
    if (previous)
        previous->SetMouseStop(false);
    // The number is the position in the pile, which keeps names unique within it: kind "a" as
    // third piece becomes "a_3", with z 3.
    const std::string name = kind + "_" + std::to_string(m_built.size() + 1);
    m_built.push_back("pyramid/" + name);
    MakePiece(Need("pyramid"), previous, name, static_cast<std::int32_t>(m_built.size()));
    // The stage test comes first because Target throws for a stage past the last one, which is
    // where m_currentStage stands after the win.
    if (m_currentStage >= StageCount() || !PyramidRules::Check(m_built, Target(m_currentStage)))
        return;
    // The stage must advance before FillTasks, which removes the pieces of the stage before the
    // current one. Clear empties the pile for the next target.
    ++m_currentStage;
    Clear();
    FillTasks();
    if (m_currentStage == StageCount()) {
        if (IWidgetPtr win = CreateWidget("win", TAbstractObject::Create<TParamCollection>()))
            m_widgets->Add(win);
        SetMouseStop(false);
    }
}

void TPyramidWidget::Del()
{
    if (m_built.empty())
        return;
    if (IWidgetPtr top = GetWidget(m_built.back())) {
        top->SetDead(true);
        // Gone at once, so a piece of the same name can be stacked before the next frame.
        if (IWidgetPtr pyramid = GetWidget("pyramid"))
            pyramid->GetWidgets()->RemoveDeadWidgets();
    }
    // The entry goes even when its widget was not found, which is what lets the loop in Clear end.
    m_built.pop_back();
    if (!m_built.empty())
        if (IWidgetPtr below = GetWidget(m_built.back()))
            below->SetMouseStop(true);
}

void TPyramidWidget::Clear()
{
    while (!m_built.empty())
        Del();
}

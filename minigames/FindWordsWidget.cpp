/*
 * Connects the word grid to the game's widgets: loading fills the grid, mouse messages and updates
 * feed it the name of the picked child, and the events it returns become animation widgets or the
 * win. DoLoad sets the size and words before the cells, because a change of size drops them. Press
 * and release are taken while the game is active; Update stretches the selection as long as one is
 * open.
 */
#include "minigames/FindWordsWidget.h"

#include <algorithm>
#include <optional>

#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "minigames/MiniGameKit.h"

using EngineGeneralClasses::GetStrAttr;
using FindWordsRules::TEvent;
using FindWordsRules::TEventKind;

// The loader of "column_count" reads the rows already in the grid, and that of "row_count" puts
// the columns back to 0, so the order matters: rows 4 then columns 6 gives 4 × 6, the reverse
// gives 4 × 0.
const TWidgetAttributes& TFindWordsWidget::AttributeList()
{
    using W = TFindWordsWidget;
    using I = std::int32_t;
    // Loaded only: the game's Save is the group's. The size is set whole, rows first.
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TAttribute<W, I>("row_count")
            .Loads([](W& w, I rows) { w.m_grid.SetSize(rows, 0); })
            .Property([](W& w) { return w.m_grid.Rows(); }),
        TAttribute<W, I>("column_count")
            .Loads([](W& w, I columns) { w.m_grid.SetSize(w.m_grid.Rows(), columns); })
            .Property([](W& w) { return w.m_grid.Columns(); }),
        TAttribute<W, std::string>("list")
            .Loads([](W& w, const std::string& list) { w.LoadWords(list); })
            .Property([](W& w) { return MiniGameKit::Join(w.m_grid.Words(), ';'); }),
    });
    return list;
}

void TFindWordsWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    // A second load starts from a fresh grid, so no words, cells or selection carry over.
    m_grid = FindWordsRules::TGrid();
    AttributeList().Load(*this, storage);
    LoadCells(storage->GetElement("cells", 0));
    SetActive(true);
}

void TFindWordsWidget::LoadWords(const std::string& list)
{
    m_grid.SetWords(ParseStringToArray(list, ';'));
    if (std::find(m_grid.Words().begin(), m_grid.Words().end(), std::string()) != m_grid.Words().end())
        Diagnostics::Warning("word search '" + GetFullName() + "': \"list\" = \"" + list +
                             "\" holds an empty word, which no selection spells; it can only be skipped");
}

void TFindWordsWidget::LoadCells(const IHierStoragePtr& cells)
{
    const int count = cells ? cells->GetElementCount("cell") : 0;
    if (count <= 0)
        return;
    const std::string game = "word search '" + GetFullName() + "': ";
    if (m_grid.Rows() <= 0 || m_grid.Columns() <= 0) {
        Diagnostics::Warning(game + "\"row_count\" " + std::to_string(m_grid.Rows()) + " and \"column_count\" " +
                             std::to_string(m_grid.Columns()) + " give no place for its " + std::to_string(count) +
                             " cells; none is read");
        return;
    }
    for (int i = 0; i < count; ++i) {
        // In a 2 × 3 grid with 8 elements the check fails at i = 6, and the warning counts 8 - 6 =
        // 2 left out.
        if (!m_grid.HasRoom()) {
            Diagnostics::Warning(game + std::to_string(count - i) + " \"cell\" elements beyond " +
                                 std::to_string(m_grid.Rows()) + " × " + std::to_string(m_grid.Columns()) +
                                 " have no place in the grid; they are left out");
            return;
        }
        const IHierStoragePtr e = cells->GetElement("cell", i);
        // Without an "id" the cell takes its position in the list, counted from 0. BuildWord sorts
        // by these ids, so they decide how a selection reads.
        std::int32_t id = i;
        const TVariant idValue = e->GetAttr("id", TVariant::Null());
        if (!idValue.IsNull()) {
            const std::optional<std::int32_t> parsed = MiniGameKit::ParseInteger(VarToStr(idValue));
            if (!parsed) {
                Diagnostics::Warning(game + "\"cell\" " + std::to_string(i) + ": \"id\" = \"" + VarToStr(idValue) +
                                     "\" is not an integer; it and the later cells are left out");
                // Cells fill the grid in order, so skipping just this one would shift every later
                // cell by one place.
                return;
            }
            id = *parsed;
        }
        m_grid.AddCell(id, GetStrAttr(e, "name", ""), GetStrAttr(e, "symbol", " "));
    }
}

void TFindWordsWidget::Done()
{
    m_grid = FindWordsRules::TGrid();
    TMiniGameWidget::Done();
}

void TFindWordsWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    if (!m_grid.Selecting())
        return;
    const std::string name = PickedWidgetName();
    // A picked widget that is no cell becomes an empty name, which Hover takes as off the grid and
    // shrinks the selection to its first cell.
    PlayEvents(m_grid.Hover(GetPickedWidget() && m_grid.IsCell(name) ? name : std::string()));
}

bool TFindWordsWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    if (!GetActive())
        return result;
    if (message == MM_LeftDown)
        PlayEvents(m_grid.Press(PickedWidgetName()));
    else if (message == MM_LeftUp)
        PlayEvents(m_grid.Release(PickedWidgetName()));
    return result;
}

void TFindWordsWidget::PlayEvents(const std::vector<TEvent>& events)
{
    for (const TEvent& event : events) {
        // The win has no template here; Release puts it last, after the events of the final word.
        if (event.Kind == TEventKind::Won) {
            Win(nullptr);
            continue;
        }
        IParamCollectionPtr params = NewParams();
        params->Replace("id", TVariant(std::to_string(GetSuf_ID())));
        const char* templ = "select_animation";
        if (event.Kind == TEventKind::Correct) {
            templ = "correct_animation";
            params->Replace("word", TVariant(event.Text));
        } else {
            if (event.Kind == TEventKind::Deselect)
                templ = "deselect_animation";
            // The unnamed Select that follows Correct passes no "name" parameter to the template.
            if (event.Named)
                params->Replace("name", TVariant(event.Text));
        }
        if (IWidgetPtr widget = CreateWidget(templ, params)) {
            m_widgets->Add(widget);
            PushAnim(widget);
        }
    }
}

/*
 * Helpers for groups of single-character widgets: they empty a group, describe a letter by its
 * cell, cut out its character and add widgets.
 */
#include "widgets/TextLetters.h"

#include "foundation/objects/Params.h"
#include "foundation/text/Utf8.h"

namespace TextLetters {

void RemoveAll(const IWidgetPtr& group)
{
    IWidgetCollectionPtr widgets = group ? group->GetWidgets() : nullptr;
    if (!widgets)
        return;
    // Marking first and removing afterwards keeps the indexes steady while the loop runs.
    for (int i = 0; i < widgets->GetCount(); ++i) {
        if (IWidgetPtr widget = widgets->GetItemsI(i))
            widget->SetDead(true);
    }
    widgets->RemoveDeadWidgets();
}

void PutLetterParams(IParamCollection& params, std::int32_t j, const TRect& cell)
{
    params.Replace("name", TVariant(std::to_string(j)));
    params.Replace("anchor_left", TVariant(std::to_string(cell.Left)));
    params.Replace("anchor_top", TVariant(std::to_string(cell.Top)));
    // Cells are edges, parameters are sizes: Left 10 and Right 22 give a width of 12.
    params.Replace("width", TVariant(std::to_string(cell.Right - cell.Left)));
    params.Replace("height", TVariant(std::to_string(cell.Bottom - cell.Top)));
    params.Replace("text", TVariant(std::string()));
}

std::string UnitAsUtf8(const std::u16string& text, std::int32_t j)
{
    // j must be at least 1; 0 would wrap to a huge offset and substr would throw.
    return UTF8Encode(text.substr(static_cast<std::size_t>(j - 1), 1));
}

void AddTo(const IWidgetPtr& group, const IWidgetPtr& widget)
{
    if (IWidgetCollectionPtr widgets = group ? group->GetWidgets() : nullptr)
        widgets->Add(widget);
}

}  // namespace TextLetters

#include "minigames/PuzzleWidget.h"

#include "engine/InputCodes.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"

const TWidgetAttributes& TPuzzleWidget::AttributeList()
{
    using W = TPuzzleWidget;
    using I = std::int32_t;
    static const TWidgetAttributes list(&TMiniGameWidget::AttributeList(), {
        TAttribute<W, std::string>("elements").Field(&W::m_elementsText),
        TAttribute<W, std::string>("lock").Field(&W::m_lockText),
        TAttribute<W, I>("area_left").Field(&W::m_areaLeft),
        TAttribute<W, I>("area_top").Field(&W::m_areaTop),
        TAttribute<W, I>("area_width").Field(&W::m_areaWidth),
        TAttribute<W, I>("area_height").Field(&W::m_areaHeight),
        TAttribute<W, I>("infelicity").Field(&W::m_infelicity),
    });
    return list;
}

void TPuzzleWidget::DoLoad(const IHierStoragePtr& storage)
{
    TMiniGameWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    m_board.OnMove = nullptr;
    m_board.ElemParse(m_elementsText);
    m_board.SetLockElements(m_lockText);
    m_dragging = false;
    m_dragged = 0;
    m_won = false;
    // The layout as loaded is the solved one.
    for (std::int32_t i = 0; i < m_board.Count(); ++i) {
        if (IWidgetPtr piece = GetWidget(m_board.At(i).Name))
            m_board.Place(i, RoundHalfEven32(piece->GetLeft()), RoundHalfEven32(piece->GetTop()));
    }
    m_board.InitOffsets();
    m_board.OnMove = [this](std::int32_t index) {
        const PuzzleRules::TElement& element = m_board.At(index);
        if (IWidgetPtr piece = GetWidget(element.Name)) {
            piece->SetAnchorLeft(element.X);
            piece->SetAnchorTop(element.Y);
        }
    };
    m_board.Shuffle(m_areaLeft, m_areaTop, m_areaWidth, m_areaHeight);
    SetActive(true);
}

void TPuzzleWidget::Done()
{
    m_board.OnMove = nullptr;
    m_board.ElemParse("");
    TMiniGameWidget::Done();
}

bool TPuzzleWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    const bool result = TMiniGameWidget::ProcessMouse(message, point, buttons);
    const IWidgetPtr& picked = GetPickedWidget();
    if (message == MM_LeftDown && picked && m_board.GetElementNo(picked->GetName()) >= 0)
        MDown();
    else if (message == MM_LeftUp && m_dragging)
        MUp();
    return result;
}

void TPuzzleWidget::MDown()
{
    const IWidgetPtr picked = GetPickedWidget();
    const TPoint cursor = GetCursorPos();
    m_dragging = true;
    m_dx = SubSaturate32(RoundHalfEven32(picked->GetAnchorLeft()), cursor.X);
    m_dy = SubSaturate32(RoundHalfEven32(picked->GetAnchorTop()), cursor.Y);
    m_dragged = m_board.GetElementNo(picked->GetName());
    PlayTemplate("pick");
}

void TPuzzleWidget::Update(std::int32_t dt)
{
    TMiniGameWidget::Update(dt);
    if (!m_dragging || m_board.IsLockedGroup(m_dragged))
        return;
    const TPoint cursor = GetCursorPos();
    const TPoint at{AddSaturate32(cursor.X, m_dx), AddSaturate32(cursor.Y, m_dy)};
    if (PosInBlockArea(at)) {
        // 40 px back inward on each side crossed.
        TPoint back = at;
        if (at.X < GetBlockLeft())
            back.X = AddSaturate32(back.X, 40);
        else if (at.X > std::int64_t{GetBlockLeft()} + GetBlockWidth())
            back.X = SubSaturate32(back.X, 40);
        if (at.Y < GetBlockTop())
            back.Y = AddSaturate32(back.Y, 40);
        else if (at.Y > std::int64_t{GetBlockTop()} + GetBlockHeight())
            back.Y = SubSaturate32(back.Y, 40);
        m_board.MoveGroup(m_dragged, back.X, back.Y);
        MUp();
        return;
    }
    m_board.MoveGroup(m_dragged, at.X, at.Y);
    m_board.UnmarkMove();
}

void TPuzzleWidget::MUp()
{
    m_dragging = false;
    PlayTemplate(m_board.Check(m_dragged, m_infelicity) ? "connect" : "unpick");
    Set_Z();
    m_board.UnmarkCheck();
    if (m_board.IsComplete() && !m_won) {
        m_won = true;
        Win(nullptr);
    }
}

void TPuzzleWidget::PlayTemplate(const std::string& name)
{
    IParamCollectionPtr params = NewParams();
    params->Replace("id", TVariant(GetSuf_ID()));
    if (IWidgetPtr widget = CreateWidget(name, params)) {
        m_widgets->Add(widget);
        PushAnim(widget);
    }
}

void TPuzzleWidget::Set_Z()
{
    for (std::int32_t i = 0; i < m_board.Count(); ++i) {
        const PuzzleRules::TElement& element = m_board.At(i);
        if (IWidgetPtr piece = GetWidget(element.Name))
            piece->SetZ(m_board.GenZ(element.Group));
    }
}

/*
 * Maps a position between two limits to the offset of a slider child, and back again while the
 * slider is dragged. SetPosition is the one place that stores the position: the keys, the drag and
 * the "position" property go through it, and it places the slider and reports the change. Init
 * finds the slider; without one the position still works, but presses and drags are refused. A
 * drag runs from press to release, with m_pressed and m_grabOffset kept between the calls.
 */
#include "widgets/controls/TrackBarControl.h"

#include <cmath>

#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

const TWidgetAttributes& TTrackBarControl::AttributeList()
{
    using W = TTrackBarControl;
    // The frequency is loaded through SetFrequency as well, so a stored 0 becomes 1; Snap divides
    // by it.
    static const TWidgetAttributes list(&TControlWidget::AttributeList(), {
        TAttribute<W, std::int32_t>("min").Field(&W::m_min).Saved(ESaved::Always).FieldProperty(),
        TAttribute<W, std::int32_t>("max").Field(&W::m_max).Saved(ESaved::Always).FieldProperty(),
        TAttribute<W, std::int32_t>("frequency").Field(&W::m_frequency).Loads(&W::SetFrequency)
            .Saved(ESaved::Always).Property(&W::GetFrequency, &W::SetFrequency),
        TAttribute<W, bool>("vertical").Field(&W::m_vertical).Saved(ESaved::WhenChanged)
            .Property([](W& w) { return w.m_vertical; }, &W::SetVertical),
        TAttribute<W, std::int32_t>("position").Property(&W::GetPosition, &W::SetPosition),
    });
    return list;
}

void TTrackBarControl::DoLoad(const IHierStoragePtr& storage)
{
    TControlWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TTrackBarControl::DoSave(const IHierStoragePtr& storage)
{
    TControlWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

// "slidervisible" is a property only while there is a slider; without one the name is looked up
// as any other.
TVariant TTrackBarControl::GetPropertyValue(const std::string& name)
{
    if (name == "slidervisible" && m_slider)
        return TVariant(m_slider->GetVisible());
    return TControlWidget::GetPropertyValue(name);
}

void TTrackBarControl::SetPropertyValue(const std::string& name, const TVariant& value)
{
    if (name == "slidervisible" && m_slider) {
        try {
            m_slider->SetVisible(value.AsBoolean());
        } catch (const EConvertError&) {
            // A value that does not convert leaves the slider as it was.
        }
        return;
    }
    TControlWidget::SetPropertyValue(name, value);
}

void TTrackBarControl::Init(const IWidgetOwnerPtr& owner)
{
    TControlWidget::Init(owner);
    m_slider = m_widgets->GetItemsK("image_slider");
}

void TTrackBarControl::Done()
{
    m_slider.reset();
    TControlWidget::Done();
}

bool TTrackBarControl::GetTabStop()
{
    return TControlWidget::GetTabStop() && GetVisible() && GetEnabled();
}

double TTrackBarControl::BarStart()
{
    // In the owner's coordinates like the mouse point, while the slider's offset counts from the
    // bar's start.
    return m_vertical ? GetTop() : GetLeft();
}

double TTrackBarControl::SliderOffset() const
{
    // This method, SliderLength and SetSliderOffset use m_slider untested; callers must check it
    // first.
    return m_vertical ? m_slider->GetAnchorTop() : m_slider->GetAnchorLeft();
}

std::int32_t TTrackBarControl::SliderLength() const
{
    return m_vertical ? m_slider->GetHeight() : m_slider->GetWidth();
}

void TTrackBarControl::SetSliderOffset(double value)
{
    if (m_vertical)
        m_slider->SetAnchorTop(value);
    else
        m_slider->SetAnchorLeft(value);
}

std::int32_t TTrackBarControl::Snap(double value) const
{
    // Gives the nearest multiple of the frequency, counted from 0 and not from m_min: 27 with
    // frequency 10 becomes 30.
    return RoundHalfEven32(value / m_frequency) * m_frequency;
}

void TTrackBarControl::SetPosition(std::int32_t value)
{
    std::int32_t old = m_position;
    // A value beyond a limit takes the limit itself, multiple or not: with max 24 and frequency
    // 10, 30 gives 24.
    if (value < m_min)
        m_position = m_min;
    else if (value > m_max)
        m_position = m_max;
    else
        m_position = Snap(value);
    // Equal limits would divide by zero. With a bar of 200, a slider of 20 and a range of 0 to
    // 100, position 50 puts the slider at 180 * 50 / 100 = 90. The product is 64-bit because a
    // wide range would overflow 32 bits.
    if (m_slider && m_max != m_min) {
        std::int64_t product = std::int64_t(BarLength() - SliderLength()) * (std::int64_t(m_position) - m_min);
        SetSliderOffset(double(product) / (double(m_max) - m_min));
    }
    // Without an owner, before Init or after Done, the position changes silently.
    if (Owner() && m_position != old)
        ReportEvent(ce_TrackBarChanged);
}

void TTrackBarControl::UpdateVisualWidgets()
{
    if (!m_slider || !m_slider->GetWidgets())
        return;
    IWidgetCollectionPtr parts = m_slider->GetWidgets();
    IWidgetPtr selected = parts->GetItemsK("image_sliderselected");
    IWidgetPtr normal = parts->GetItemsK("image_slidernormal");
    if (selected)
        selected->SetVisible(m_pressed);
    // With no picture for the held state the normal one stays, so the slider does not vanish
    // during a drag.
    if (normal)
        normal->SetVisible(!selected || !m_pressed);
}

bool TTrackBarControl::OnMouseDown(TPoint point, std::int32_t, TMouseButton button)
{
    if (button != mbLeft || !m_slider)
        return false;
    double along = Coordinate(point) - BarStart();
    double offset = SliderOffset();
    if (along < offset || along > offset + SliderLength())
        return false;
    // Capture keeps the moves and the release coming here when the pointer leaves the bar.
    if (IWindowPtr window = OwnerWindow())
        window->SetMouseCapture(SelfAs<IWidget>(this));
    m_pressed = true;
    // Where on the slider it was grabbed: pressed at 95 with the slider at 90 gives 5, and
    // OnMouseMove subtracts it so that the slider does not jump to the pointer.
    m_grabOffset = RoundHalfEven32(along - offset);
    UpdateVisualWidgets();
    return true;
}

bool TTrackBarControl::OnMouseMove(TPoint point, std::int32_t)
{
    if (!m_pressed || !m_slider)
        return false;
    std::int32_t range = BarLength() - SliderLength();
    double d = (Coordinate(point) - m_grabOffset) - BarStart();
    if (d <= 0)
        d = 0;
    else if (d >= range)
        d = range;
    // A slider as long as its bar has no room to move and would divide by zero. Otherwise 90 of a
    // range of 180 is halfway, so limits 0 and 100 give 50.
    if (range > 0) {
        double v = m_min + (double(m_max) - m_min) * d / range;
        std::int32_t p = Snap(v);
        if (p != m_position)
            SetPosition(p);
        // SetPosition has put the slider at the snapped place; this moves it back under the
        // pointer, so the drag looks smooth while the position goes in steps.
        if (m_max != m_min)
            SetSliderOffset(d);
    }
    return true;
}

bool TTrackBarControl::OnMouseUp(TPoint, std::int32_t, TMouseButton button)
{
    bool result = false;
    if (m_pressed && button == mbLeft) {
        if (IWindowPtr window = OwnerWindow())
            window->ReleaseMouseCapture();
        // Cleared before UpdateVisualWidgets, which chooses the picture from it.
        m_pressed = false;
        UpdateVisualWidgets();
        result = true;
    }
    // TAbstractWidget::PlaySound ignores the last two arguments while the second is false.
    PlaySound(GetSoundName(), false, 100, 0);
    return result;
}

bool TTrackBarControl::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t)
{
    if (!m_keyboardFocus || kind != KK_Down)
        return false;
    switch (key) {
    case KEY_Home:
        if (m_position > m_min)
            SetPosition(m_min);
        break;
    case KEY_End:
        if (m_position < m_max)
            SetPosition(m_max);
        break;
    case KEY_Left:
    case KEY_Up:
        // Up acts only on a vertical bar and Left only on a horizontal one. The arrow of the other
        // axis does nothing but still returns true, as does a key pressed at the limit.
        if ((key == KEY_Up) == m_vertical && m_position > m_min)
            SetPosition(m_position - m_frequency);
        break;
    case KEY_Right:
    case KEY_Down:
        if ((key == KEY_Down) == m_vertical && m_position < m_max)
            SetPosition(m_position + m_frequency);
        break;
    default:
        return false;
    }
    UpdateVisualWidgets();
    return true;
}

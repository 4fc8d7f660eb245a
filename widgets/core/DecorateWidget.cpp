/*
 * Lets one widget wrap another: the decorator owns a single inner widget, loads and saves it as a
 * child element, and exposes it as a property. Lifecycle calls, ticks and mouse hits go through
 * the visual base and are passed on to the inner widget, which may be absent, so each forward
 * tests for null. The inner widget gets the decorator as its owner, either when the decorator is
 * initialised or at once when it is assigned. The behaviour variant also takes its drawing, size
 * and part of its position from the inner widget.
 */
#include "widgets/core/DecorateWidget.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"

using namespace EngineGeneralClasses;

// --- TDecorateWidget -------------------------------------------------------------------

const TWidgetAttributes& TDecorateWidget::AttributeList()
{
    using W = TDecorateWidget;
    static const TWidgetAttributes list(&TVisualWidget::AttributeList(), {
        // The inner widget: the first "widget" of the element "widgets", saved there under its own tag.
        TStoredEntry<W>{"widgets", [](W& w, const IHierStoragePtr& s) { w.LoadInnerWidget(s); },
                        [](W& w, const IHierStoragePtr& s) {
                            if (!w.m_widget)
                                return;
                            if (IHierStoragePtr widgets = s->CreateElement("widgets"))
                                SaveItemToSubStorage(w.m_widget, widgets, "");
                        }},
        TPropertyEntry<W>{"widget", [](W& w) { return TVariant(IInterfacePtr(w.GetInnerWidget())); },
                          [](W& w, const TVariant& v) { w.SetInnerWidget(VarSupports<IWidget>(v)); }},
    });
    return list;
}

void TDecorateWidget::DoLoad(const IHierStoragePtr& storage)
{
    TVisualWidget::DoLoad(storage);
    // Cleared even for null storage: LoadInnerWidget returns early when the element has no inner
    // widget, and a reload would otherwise keep the former one.
    m_widget.reset();
    if (storage)
        AttributeList().Load(*this, storage);
}

void TDecorateWidget::LoadInnerWidget(const IHierStoragePtr& storage)
{
    IHierStoragePtr widgets = storage->GetElement("widgets", 0);
    IHierStoragePtr element = widgets ? widgets->GetElement("widget", 0) : nullptr;
    if (!element)
        return;
    // The new widget is stored without Init; it gets its owner when the decorator's Init passes
    // the call on.
    m_widget = Supports<IWidget>(CreateByTypeAttrAndLoadItemFromStorage(element));
    if (!m_widget)
        Diagnostics::Warning("widget '" + GetName() + "': inner widget of type '" + GetStrAttr(element, "type", "") +
                             "' is not a registered widget kind; the decorator has none");
}

void TDecorateWidget::DoSave(const IHierStoragePtr& storage)
{
    TVisualWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TDecorateWidget::Unload()
{
    m_widget.reset();
    TVisualWidget::Unload();
}

void TDecorateWidget::SetInnerWidget(const IWidgetPtr& widget)
{
    // The decorator itself or one of its owners would own itself: every update and draw would
    // go round for ever.
    for (IWidgetPtr owner = SelfAs<IWidget>(this); widget && owner; owner = Supports<IWidget>(owner->GetOwner())) {
        // The walk starts at the decorator and ends at the first owner that is not a widget. A
        // null widget skips it and leaves the decorator empty.
        if (owner == widget) {
            Diagnostics::Warning("widget '" + GetFullName() + "': '" + widget->GetFullName() +
                                 "' cannot be its inner widget: it contains the decorator");
            return;
        }
    }
    // The former widget is shut down while still held, before the new one takes its place.
    if (m_widget)
        m_widget->Done();
    m_widget = widget;
    if (m_widget)
        m_widget->Init(SelfAs<IWidgetOwner>(this));
}

IWidgetPtr TDecorateWidget::GetChildWidget(const TVariant&)
{
    // The key is ignored: whatever is asked for, the answer is the inner widget, or null.
    return m_widget;
}

void TDecorateWidget::Init(const IWidgetOwnerPtr& owner)
{
    TVisualWidget::Init(owner);
    if (m_widget)
        m_widget->Init(SelfAs<IWidgetOwner>(this));
}

void TDecorateWidget::Done()
{
    // Reverse of Init: the inner widget finishes before its owner does.
    if (m_widget)
        m_widget->Done();
    TVisualWidget::Done();
}

void TDecorateWidget::Refresh()
{
    if (m_widget)
        m_widget->Refresh();
    TVisualWidget::Refresh();
}

void TDecorateWidget::Update(std::int32_t dt)
{
    TVisualWidget::Update(dt);
    // A paused inner widget gets no ticks, though the decorator itself still updates.
    if (m_widget && !m_widget->GetPaused())
        m_widget->IWidgetUpdate(dt);
}

void TDecorateWidget::Play()
{
    TVisualWidget::Play();
    if (m_widget)
        m_widget->Play();
}

void TDecorateWidget::Resume()
{
    TVisualWidget::Resume();
    if (m_widget)
        m_widget->Resume();
}

void TDecorateWidget::Stop()
{
    TVisualWidget::Stop();
    if (m_widget)
        m_widget->Stop();
}

IWidgetPtr TDecorateWidget::GetWidgetByPos(TPoint point)
{
    IWidgetPtr own = TVisualWidget::GetWidgetByPos(point);
    if (!own || !m_widget || !m_widget->GetMouseStop())
        return own;
    // Only the image of the origin moves the point: subclasses that transform keep this shift.
    TPoint inner = ScreenToWidgetOwner(TPoint{0, 0});
    TPoint outer = ScreenToWidget(TPoint{0, 0});
    // With inner (-100, -50) and outer (-130, -70), point (140, 80) becomes (170, 100). The sum is
    // made in 64 bits so that it cannot overflow before it is narrowed.
    IWidgetPtr hit = m_widget->GetWidgetByPos(TPoint{Saturate32(std::int64_t{point.X} + inner.X - outer.X),
                                                     Saturate32(std::int64_t{point.Y} + inner.Y - outer.Y)});
    return hit ? hit : own;
}

// --- TBehaviourWidget ----------------------------------------------------------------------

void TBehaviourWidget::AfterUpdate(bool leaving, bool arriving)
{
    // The inner widget goes first so that its dirty state is current, and the flags it causes are
    // set before the base runs.
    if (m_widget) {
        m_widget->AfterUpdate(leaving, arriving);
        if (m_widget->GetIsDirty()) {
            SetVisualPropsChanged(true);
            SetGeometryChanged();
        }
    }
    TDecorateWidget::AfterUpdate(leaving, arriving);
}

void TBehaviourWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    // The inner anchor is rounded half to even before it is added: x = 10 with an anchor of 2.5
    // draws at 12, with 3.5 at 14.
    if (m_widget)
        m_widget->Draw(surface, AddSaturate32(x, RoundHalfEven32(m_widget->GetAnchorLeft())),
                       AddSaturate32(y, RoundHalfEven32(m_widget->GetAnchorTop())));
}

double TBehaviourWidget::GetLeft()
{
    // An anchor of 100 and an inner left of -8 give 92; without an inner widget the anchor alone
    // counts.
    return m_anchorLeft + (m_widget ? m_widget->GetLeft() : 0.0);
}

double TBehaviourWidget::GetTop()
{
    return m_anchorTop + (m_widget ? m_widget->GetTop() : 0.0);
}

std::int32_t TBehaviourWidget::GetWidth()
{
    return m_widget ? m_widget->GetWidth() : 0;
}

std::int32_t TBehaviourWidget::GetHeight()
{
    return m_widget ? m_widget->GetHeight() : 0;
}

/*
 * Children live in one list whose order decides everything: a visual group draws it first to last
 * and hit-tests it last to first, so the last child is on top. Update runs the group's clock and
 * then the children's and drops dead children; AfterUpdate sorts by z and gathers the children's
 * reports. A visual group shifts points and rectangles by its rounded anchor, so its children work
 * in coordinates relative to that anchor. Draw either visits the children or copies a picture that
 * Refresh made, and a quiet list lets whole subtrees be passed by.
 */
#include "widgets/core/GroupWidget.h"

#include "engine/IEngine.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"

#include <algorithm>
#include <typeinfo>

using namespace EngineGeneralClasses;

// --- TGroupWidget ------------------------------------------------------------------------

TGroupWidget::~TGroupWidget()
{
    // GetWidgets hands out the shared list, so it can outlive the group; the holder is cleared so
    // that the list does not point at a destroyed object. The list is empty here if
    // CreateStructure never ran.
    if (m_widgets)
        m_widgets->SetQuietHolder(nullptr);
}

void TGroupWidget::CreateStructure()
{
    TVisualWidget::CreateStructure();
    // This must not move into a constructor: typeid below has to see the finished object's type,
    // and during base construction it would see only TGroupWidget.
    m_widgets = TAbstractObject::Create<TWidgetCollection>();
    // Subclasses may rely on visiting their children in every pass: only the plain kind's list
    // may turn quiet.
    if (typeid(*this) == typeid(TVisualGroupWidget))
        m_widgets->SetQuietHolder(this);
}

const TWidgetAttributes& TGroupWidget::AttributeList()
{
    using W = TGroupWidget;
    static const TWidgetAttributes list(&TVisualWidget::AttributeList(), {
        TStoredEntry<W>{"widgetfactories",
                        [](W& w, const IHierStoragePtr& s) {
                            if (s->GetElementCount("widgetfactories") > 0) {
                                // A file of factories that gives nothing is named once here, not by
                                // every template then missing.
                                if (const std::string problem =
                                        XMLStorage::OutStorageProblem(s->GetElement("widgetfactories", 0));
                                    !problem.empty())
                                    Diagnostics::Warning("widget '" + w.GetName() + "': its factories' " + problem +
                                                         "; none of its templates is made");
                                // The collection exists only when the element does; otherwise
                                // m_factories stays empty and CreateWidget goes straight to the
                                // owner.
                                w.m_factories = TAbstractObject::Create<TWidgetFactoryCollection>();
                                LoadItemFromSubStorage(w.m_factories, s, "widgetfactories", 0);
                            }
                        },
                        [](W& w, const IHierStoragePtr& s) {
                            // An empty collection is not written. Loading then leaves none at all,
                            // which makes no difference to CreateWidget: either way it falls
                            // through to the owner.
                            if (w.m_factories && w.m_factories->GetCount() > 0)
                                SaveItemToSubStorage(w.m_factories, s, "widgetfactories");
                        }},
        TStoredEntry<W>{"widgets",
                        [](W& w, const IHierStoragePtr& s) {
                            if (s->GetElementCount("widgets") > 0)
                                LoadItemFromSubStorage(w.m_widgets, s, "widgets", 0);
                        },
                        [](W& w, const IHierStoragePtr& s) { SaveItemToSubStorage(w.m_widgets, s, "widgets"); }},
    });
    return list;
}

void TGroupWidget::DoLoad(const IHierStoragePtr& storage)
{
    TVisualWidget::DoLoad(storage);
    // Dropped before loading, so a storage without "widgetfactories", or no storage, does not
    // leave the factories of an earlier load in force.
    m_factories.reset();
    if (storage)
        AttributeList().Load(*this, storage);
}

void TGroupWidget::DoSave(const IHierStoragePtr& storage)
{
    TVisualWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TGroupWidget::Unload()
{
    m_widgets->Clear();
    m_factories.reset();
    TVisualWidget::Unload();
}

IWidgetPtr TGroupWidget::GetChildWidget(const TVariant& key)
{
    return m_widgets->GetItems(key);
}

void TGroupWidget::Init(const IWidgetOwnerPtr& owner)
{
    // The group gets its own owner first, because children may reach through the group for
    // services as soon as they are initialised. Done runs the other way round, children first,
    // while the group can still serve them.
    TVisualWidget::Init(owner);
    m_widgets->Init(SelfAs<IWidgetOwner>(this));
}

void TGroupWidget::Done()
{
    m_widgets->Done();
    TVisualWidget::Done();
}

namespace {
// Runs `action` on every child, last to first.
template <class F>
void ForEachChildBackwards(TWidgetCollection& widgets, F action)
{
    // Going down by index keeps the walk right when an action removes the visited child: with
    // three children, removing index 1 moves only the already visited index 2, and the next is
    // still 0. The shared pointer keeps the child alive until its action returns.
    for (int i = widgets.GetCount() - 1; i >= 0; --i) {
        if (IWidgetPtr widget = widgets.GetItemsI(i))
            action(*widget);
    }
}
}  // namespace

void TGroupWidget::Refresh()
{
    // Children go first, since TVisualGroupWidget::Refresh builds its picture after this call and
    // the picture must show refreshed children.
    ForEachChildBackwards(*m_widgets, [](IWidget& w) { w.Refresh(); });
    TVisualWidget::Refresh();
}

void TGroupWidget::SetUpdated(bool value)
{
    // Clearing the flags of held items needs no visit.
    m_widgets->SetItemsUpdated(value);
    TVisualWidget::SetUpdated(value);
}

void TGroupWidget::Play()
{
    ForEachChildBackwards(*m_widgets, [](IWidget& w) { w.Play(); });
    TVisualWidget::Play();
}

void TGroupWidget::Resume()
{
    ForEachChildBackwards(*m_widgets, [](IWidget& w) { w.Resume(); });
    TVisualWidget::Resume();
}

void TGroupWidget::Stop()
{
    ForEachChildBackwards(*m_widgets, [](IWidget& w) { w.Stop(); });
    TVisualWidget::Stop();
}

void TGroupWidget::Update(std::int32_t dt)
{
    TVisualWidget::Update(dt);
    UpdateContent(dt);
}

void TGroupWidget::UpdateContent(std::int32_t dt)
{
    m_widgets->UpdateWidgets(dt);
    // Dead children are removed only after the whole update pass, not while the list is being
    // walked.
    m_widgets->RemoveDeadWidgets();
}

void TGroupWidget::AfterUpdate(bool leaving, bool arriving)
{
    WakeQuiet();
    // Sorting comes before the reports and before drawing and hit tests, which take the list order
    // as the z order.
    m_widgets->SortByZIndex();
    bool visible = GetVisible();
    // These two flags tell the children which of their areas to report even if they did not change
    // themselves. A visible group that moved sets both, for the old and new places; one just shown
    // sets only childArriving, one just hidden only childLeaving. A change of visual properties
    // alone sets only childArriving.
    bool childArriving = visible && (arriving || m_geometryChanged || GetVisualPropsChanged() || !m_previousVisible);
    bool childLeaving = m_previousVisible && (leaving || m_geometryChanged || !visible);
    if (!m_widgets->IsQuiet() || childLeaving || childArriving) {
        // Held for the children's reports, which go to it through this group.
        IWidgetOwnerPtr owner = Owner();
        TReportPass pass(*this, owner);
        m_widgets->AfterUpdate(childLeaving, childArriving);
    } else {
        // The quiet list's pass, without the owner's look-ups.
        m_widgets->ForgetSkippedUpdate();
    }
    TVisualWidget::AfterUpdate(leaving, arriving);
    // Dirty children make the group dirty too, so that the change is passed up the tree. The
    // list's flag is read after its own pass and before EndAfterUpdate closes it.
    if (!m_dirty)
        m_dirty = m_widgets->GetIsDirty();
    m_widgets->EndAfterUpdate();
}

IWidgetPtr TGroupWidget::CreateWidget(const std::string& factoryName, const std::shared_ptr<IParamCollection>& params)
{
    if (m_factories) {
        // The group's own factories win over the owner's of the same name. A factory that is found
        // but gives no widget does not end the search; the owner is still asked.
        if (IWidgetFactoryPtr factory = m_factories->GetItem(TVariant(factoryName))) {
            if (IWidgetPtr widget = factory->CreateWidget(params))
                return widget;
        }
    }
    return TOwnerWidget<TVisualWidget>::CreateWidget(factoryName, params);
}

// --- TVisualGroupWidget ----------------------------------------------------------------

const TWidgetAttributes& TVisualGroupWidget::AttributeList()
{
    using W = TVisualGroupWidget;
    // The "caching" default reads m_transparentLevel: a level of 128 without the attribute turns
    // caching on, 255 leaves it off.
    static const TWidgetAttributes list(&TGroupWidget::AttributeList(), {
        // A translucent group caches unless its element says otherwise.
        TAttribute<W, bool>("caching").Field(&W::m_caching)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.m_transparentLevel != 255; })
            .Saved(ESaved::WhenChanged)
            .Property(&W::GetCaching).WritesVariant([](W& w, const TVariant& v) { w.SetCaching(v.AsBoolean()); }),
        // "returnselfbypos" (load only) chooses the default; a written value is kept unchecked.
        TAttribute<W, std::int32_t>("process_mouse_type").Field(&W::m_processMouseType)
            .Names(ProcessMouseTypeNames).Default(pmt_TopByPos)
            .LoadDefault([](W&, const IHierStoragePtr& s) {
                return GetBoolAttr(s, "returnselfbypos", false) ? pmt_TopOrSelfByPos : pmt_TopByPos;
            })
            .Saved(ESaved::WhenChanged)
            .Property(&W::GetProcessMouseType, &W::SetProcessMouseType),
        TPropertyEntry<W>{"cachesurface", [](W& w) { return TVariant(IInterfacePtr(w.GetCacheSurface())); }},
    });
    return list;
}

void TVisualGroupWidget::DoLoad(const IHierStoragePtr& storage)
{
    // The base part must load first, because the "caching" default depends on the inherited
    // m_transparentLevel.
    TGroupWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TVisualGroupWidget::DoSave(const IHierStoragePtr& storage)
{
    TGroupWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TVisualGroupWidget::SetCaching(bool value)
{
    m_caching = value;
    // Refresh drops the old picture or builds a new one to match. For a translucent group it also
    // turns caching on again, so passing false has a lasting effect only at level 255.
    Refresh();
}

void TVisualGroupWidget::Refresh()
{
    TGroupWidget::Refresh();
    m_cacheSurface.reset();
    if (m_caching || m_transparentLevel != 255) {
        // Caching is off while the picture is made, so a Draw reached from GetImage goes to the
        // children. With it on, Draw would find no picture and call Refresh again without end.
        m_caching = false;
        m_cacheSurface = GetImage();
        m_caching = true;
    }
}

TPoint TVisualGroupWidget::RoundedAnchor()
{
    // DrawChildren rounds child anchors with the same function, so bounds and hit tests agree with
    // where things are drawn.
    return TPoint{RoundHalfEven32(m_anchorLeft), RoundHalfEven32(m_anchorTop)};
}

void TVisualGroupWidget::GetBoundRect(TRect& rect)
{
    TPoint anchor = RoundedAnchor();
    rect = TRect{anchor.X, anchor.Y, anchor.X, anchor.Y};
    bool first = true;
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        IWidgetPtr child = m_widgets->GetItemsI(i);
        if (!child || !child->GetVisible())
            continue;
        TRect r;
        child->GetBoundRect(r);
        // Hostile anchors reach the integer limits: the sum saturates.
        r = TRect{AddSaturate32(r.Left, anchor.X), AddSaturate32(r.Top, anchor.Y), AddSaturate32(r.Right, anchor.X),
                  AddSaturate32(r.Bottom, anchor.Y)};
        // The first visible child replaces the starting rectangle instead of joining it, or the
        // anchor point would stretch the union. With the anchor at (10, 10) and a child at (5, 5,
        // 20, 20), the result is (15, 15, 30, 30), not one starting at 10.
        if (first) {
            rect = r;
            first = false;
        } else {
            rect.Left = std::min(rect.Left, r.Left);
            rect.Top = std::min(rect.Top, r.Top);
            rect.Right = std::max(rect.Right, r.Right);
            rect.Bottom = std::max(rect.Bottom, r.Bottom);
        }
    }
}

double TVisualGroupWidget::GetLeft()
{
    // The edges and sizes are worked out from the children on every call, so they follow any
    // change at once but cost a walk of the list. The left edge can differ from the anchor.
    TRect rect;
    GetBoundRect(rect);
    return rect.Left;
}

double TVisualGroupWidget::GetTop()
{
    TRect rect;
    GetBoundRect(rect);
    return rect.Top;
}

std::int32_t TVisualGroupWidget::GetWidth()
{
    TRect rect;
    GetBoundRect(rect);
    return rect.Right - rect.Left;
}

std::int32_t TVisualGroupWidget::GetHeight()
{
    TRect rect;
    GetBoundRect(rect);
    return rect.Bottom - rect.Top;
}

void TVisualGroupWidget::DrawChildren(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    // A plain child wholly outside the clip is not asked to draw: its bounds hold what it draws
    // (they are the areas it reports).
    for (int i = 0; i < m_widgets->GetCount(); ++i) {
        const TSimpleWidgetCollection::TWidgetSlot* slot = m_widgets->SlotAt(i);
        if (!slot || !slot->widget)
            continue;
        // Plain widgets are drawn through the raw pointer and with non-virtual calls, which spares
        // the interface look-ups for the commonest case.
        if (TVisualWidget* plain = slot->plain) {
            if (!plain->TVisualWidget::GetVisible())
                continue;
            TRect r;
            plain->GetBoundRect(r);
            // The child's rectangle is relative to this group's anchor, so it is moved by (x, y)
            // to surface coordinates: a left of 20 drawn at x 100 is tested as 120.
            if (surface && surface->ClipExcludes(TRect{AddSaturate32(r.Left, x), AddSaturate32(r.Top, y),
                                                       AddSaturate32(r.Right, x), AddSaturate32(r.Bottom, y)}))
                continue;
            // Drawing a plain child runs no code that changes the list.
            plain->Draw(surface, AddSaturate32(x, RoundHalfEven32(plain->TVisualWidget::GetAnchorLeft())),
                        AddSaturate32(y, RoundHalfEven32(plain->TVisualWidget::GetAnchorTop())));
            continue;
        }
        // The cast below relies on CreateStructure, which makes only an exact TVisualGroupWidget
        // the holder of a list that may turn quiet.
        if (slot->list && slot->list->IsQuiet() && surface) {
            // A quiet group outside the clip is passed by without a visit.
            auto& group = static_cast<TVisualGroupWidget&>(*slot->quietable);
            if (!group.TVisualWidget::GetVisible())
                continue;
            if (group.QuietOutsideClip(*surface,
                                       AddSaturate32(x, RoundHalfEven32(group.TVisualWidget::GetAnchorLeft())),
                                       AddSaturate32(y, RoundHalfEven32(group.TVisualWidget::GetAnchorTop()))))
                continue;
        }
        // Other children may run any code in Draw, so the shared pointer keeps the child alive and
        // the loop reads the count again at each step.
        IWidgetPtr child = m_widgets->GetItemsI(i);
        if (child && child->GetVisible())
            child->Draw(surface, AddSaturate32(x, RoundHalfEven32(child->GetAnchorLeft())),
                        AddSaturate32(y, RoundHalfEven32(child->GetAnchorTop())));
    }
}

bool TVisualGroupWidget::QuietOutsideClip(ISurface& surface, std::int32_t x, std::int32_t y)
{
    // A quiet list holds only plain widgets and quiet groups, which draw inside their
    // rectangles: nothing of it shows when the clip lies outside their union.
    const TWidgetCollection* quiet = QuietCapableList();
    // A caching group draws its picture instead of its children, and a list that is awake may
    // change, so the stored union can serve neither.
    if (m_caching || !quiet || !quiet->IsQuiet())
        return false;
    // The union is worked out once per quiet count and reused for later draws with the same count.
    if (m_quietBoundCount != quiet->GetQuietCount()) {
        m_quietBoundAny = false;
        for (int i = 0; i < m_widgets->GetCount(); ++i) {
            IWidgetPtr child = m_widgets->GetItemsI(i);
            if (!child || !child->GetVisible())
                continue;
            TRect r;
            child->GetBoundRect(r);
            if (m_quietBoundAny)
                r = TRect{std::min(r.Left, m_quietBound.Left), std::min(r.Top, m_quietBound.Top),
                          std::max(r.Right, m_quietBound.Right), std::max(r.Bottom, m_quietBound.Bottom)};
            m_quietBound = r;
            m_quietBoundAny = true;
        }
        m_quietBoundCount = quiet->GetQuietCount();
    }
    // Without a visible child there is nothing to show wherever the clip lies. The union is kept
    // relative to the anchor, so the same one serves any (x, y).
    return !m_quietBoundAny ||
           surface.ClipExcludes(TRect{AddSaturate32(m_quietBound.Left, x), AddSaturate32(m_quietBound.Top, y),
                                      AddSaturate32(m_quietBound.Right, x), AddSaturate32(m_quietBound.Bottom, y)});
}

void TVisualGroupWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!m_caching) {
        if (surface && QuietOutsideClip(*surface, x, y))
            return;
        DrawChildren(surface, x, y);
        return;
    }
    // A missing picture or dirty children bring a rebuild here, just before it is needed. GetImage
    // may still give nothing, and then nothing is drawn.
    if (m_widgets->GetIsDirty() || !m_cacheSurface)
        Refresh();
    if (!m_cacheSurface || !surface)
        return;
    std::int32_t width = m_cacheSurface->GetWidth();
    std::int32_t height = m_cacheSurface->GetHeight();
    // (x, y) is where the anchor goes, but the picture starts at the left and top of the
    // children's union. With the anchor at 50, the union's left at 40 and x at 150, the picture
    // goes to 140.
    std::int32_t left = SubSaturate32(x, RoundHalfEven32(m_anchorLeft - GetLeft()));
    std::int32_t top = SubSaturate32(y, RoundHalfEven32(m_anchorTop - GetTop()));
    // The group's transparency is applied once to the finished picture, so overlapping children
    // fade as one instead of showing through each other.
    surface->CopyRect(m_cacheSurface, TRect{0, 0, width, height},
                      TRect{left, top, AddSaturate32(left, width), AddSaturate32(top, height)},
                      GetTransparentLevel(), bm_Normal);
}

bool TVisualGroupWidget::CheckPointInWidget(TPoint point, bool ignoreVisibility)
{
    if (!GetVisible() && !ignoreVisibility)
        return false;
    TPoint anchor = RoundedAnchor();
    // The point comes in the owner's coordinates: (130, 80) with the anchor at (100, 50) is (30,
    // 30) for the children.
    TPoint local{SubSaturate32(point.X, anchor.X), SubSaturate32(point.Y, anchor.Y)};
    for (int i = m_widgets->GetCount() - 1; i >= 0; --i) {
        IWidgetPtr child = m_widgets->GetItemsI(i);
        if (child && child->CheckPointInWidget(local, ignoreVisibility))
            return true;
    }
    return false;
}

IWidgetPtr TVisualGroupWidget::GetWidgetByPos(TPoint point)
{
    // A hidden group, or one without mouse stop, takes its whole subtree out of the hit test.
    if (!GetVisible() || !GetMouseStop())
        return nullptr;
    m_lastHitPoint = point;
    switch (m_processMouseType) {
    case pmt_TopByPos:
    case pmt_TopOrSelfByPos: {
        TPoint anchor = RoundedAnchor();
        m_lastHitPoint = TPoint{SubSaturate32(m_lastHitPoint.X, anchor.X), SubSaturate32(m_lastHitPoint.Y, anchor.Y)};
        for (int i = m_widgets->GetCount() - 1; i >= 0; --i) {
            IWidgetPtr child = m_widgets->GetItemsI(i);
            if (!child)
                continue;
            if (IWidgetPtr hit = child->GetWidgetByPos(m_lastHitPoint))
                return hit;
        }
        // CheckPointInWidget subtracts the anchor itself, so it gets the original point and not
        // the shifted one.
        if (m_processMouseType == pmt_TopOrSelfByPos && CheckPointInWidget(point, false))
            return SelfAs<IWidget>(this);
        return nullptr;
    }
    case pmt_SelfByPos:
    case pmt_GiveToAll:
    case pmt_GiveToAllByPos:
    case pmt_GiveUntilProcessByPos:
        // The group stands in for its children here, and ProcessMouse then hands the message on
        // for the three give types. The saved hit point stays in the owner's coordinates, as
        // DistributeMouse expects.
        return CheckPointInWidget(point, false) ? SelfAs<IWidget>(this) : nullptr;
    default:
        return nullptr;
    }
}

bool TVisualGroupWidget::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    switch (m_processMouseType) {
    case pmt_GiveToAll:
        return DistributeMouse(message, point, buttons, false, false);
    case pmt_GiveToAllByPos:
        return DistributeMouse(message, point, buttons, true, false);
    case pmt_GiveUntilProcessByPos:
        return DistributeMouse(message, point, buttons, true, true);
    default:
        return false;
    }
}

bool TVisualGroupWidget::DistributeMouse(std::uint32_t message, TPoint point, std::int32_t buttons, bool byPosition,
                                         bool untilHandled)
{
    if (m_widgets->GetCount() == 0)
        return false;
    bool result = false;
    if (byPosition) {
        TPoint anchor = RoundedAnchor();
        m_lastHitPoint = TPoint{SubSaturate32(m_lastHitPoint.X, anchor.X), SubSaturate32(m_lastHitPoint.Y, anchor.Y)};
        for (int i = m_widgets->GetCount() - 1; i >= 0; --i) {
            IWidgetPtr child = m_widgets->GetItemsI(i);
            // The hit may lie deeper than the direct child; the message goes straight to it, with
            // the point as it was received.
            IWidgetPtr hit = child ? child->GetWidgetByPos(m_lastHitPoint) : nullptr;
            if (!hit)
                continue;
            result = hit->ProcessMouse(message, point, buttons);
            if (untilHandled && result)
                break;
        }
        return result;
    }
    // No position is tested here: the children get the message even when the point is outside
    // them, and one answering true does not stop the rest.
    for (int i = m_widgets->GetCount() - 1; i >= 0; --i) {
        IWidgetPtr child = m_widgets->GetItemsI(i);
        if (child && child->ProcessMouse(message, point, buttons))
            result = true;
    }
    return result;
}

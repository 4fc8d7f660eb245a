/*
 * Hosts one root widget: it owns the surface the root is drawn on, acts as the root's owner and
 * passes input on to the router. A frame runs in a fixed order: update the root, let it finish
 * with AfterUpdate, then repaint if any dirty rectangles were collected through AddDirtyRect. The
 * repaint covers either just those areas or the whole surface. SetScreenSize has to be called
 * before anything can appear; until then frames still return their rectangles but draw nothing.
 * The engine is optional, and most calls have a fallback without it.
 */
#include "widgets/core/WidgetHost.h"

#include "engine/IEngine.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

void TWidgetHost::SetScreenSize(std::int32_t width, std::int32_t height)
{
    // Without an engine, or when it gives no surface, a plain TSurface is used, so m_screen is
    // never null after this call. Only the background is painted here; widgets are drawn by a
    // later frame.
    m_screen = m_engine ? m_engine->CreateSurface() : nullptr;
    if (!m_screen)
        m_screen = std::make_shared<TSurface>();
    m_screen->SetSize(std::max(width, 0), std::max(height, 0));
    FillBackground(m_screen, TRect{0, 0, m_screen->GetWidth(), m_screen->GetHeight()});
}

void TWidgetHost::SetRoot(const IWidgetPtr& root)
{
    Clear();
    m_root = root;
    // The router gets the new root before Init runs, so a widget that asks for a capture while
    // initialising meets a router that already knows its tree.
    m_router.SetRoot(root);
    if (m_root)
        m_root->Init(SelfAs<IWidgetOwner>(this));
}

// SetRoot is reached only after the new widget has loaded completely, so any failure returns false
// and leaves the current root in place and running.
bool TWidgetHost::LoadRoot(const IHierStoragePtr& storage, const std::string& source)
{
    if (!storage) {
        Diagnostics::Warning(source + ": no widget element");
        return false;
    }
    std::string type = EngineGeneralClasses::GetStrAttr(storage, "type", "");
    IInterfacePtr object;
    try {
        object = EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(storage);
    } catch (...) {
        Diagnostics::Warning(source + ": the widget of type '" + type +
                             "' failed to load: " + Diagnostics::CurrentExceptionText());
        return false;
    }
    IWidgetPtr root = Supports<IWidget>(object);
    if (!root) {
        // A null object is reported as an unregistered type; an object without the widget
        // interface is reported as not a widget.
        Diagnostics::Warning(source + ": type '" + type + "' is " +
                             (object ? "not a widget" : "not registered") + "; nothing is shown");
        return false;
    }
    SetRoot(root);
    return true;
}

bool TWidgetHost::LoadRootFromXml(const std::string& xml, const std::string& source)
{
    IHierStoragePtr storage;
    try {
        storage = XMLStorage::CreateStorageFromUTF8(xml);
    } catch (...) {
        Diagnostics::Warning(source + ": " + Diagnostics::CurrentExceptionText());
        return false;
    }
    // The parser can fail by throwing or by returning nothing; both end in a warning and false.
    if (!storage) {
        Diagnostics::Warning(source + ": not well-formed XML");
        return false;
    }
    return LoadRoot(storage, source);
}

void TWidgetHost::Clear()
{
    // The router lets go first, so no input is routed into a tree that is being ended. m_root is
    // reset only after Done, so lookups made through the host during Done still find the root.
    m_router.SetRoot(nullptr);
    if (m_root)
        m_root->Done();
    m_root.reset();
}

const std::vector<TRect>& TWidgetHost::RunFrame(std::int32_t dt)
{
    // A paused or dead root gets no time, but EndFrame still runs, so areas it has reported are
    // still repainted.
    if (m_root && !m_root->GetPaused() && !m_root->GetDead())
        m_root->IWidgetUpdate(dt);
    return EndFrame();
}

const std::vector<TRect>& TWidgetHost::EndFrame()
{
    // Must come before the swap, so that areas reported during this pass belong to this frame and
    // not the next.
    if (m_root)
        m_root->AfterUpdate(false, false);
    // The two vectors trade storage, so a steady load needs no new allocation. An area reported
    // while drawing goes to m_frameRects and waits for the next frame, leaving the list being
    // drawn untouched. The returned reference holds this frame's areas until the next EndFrame.
    m_lastRects.swap(m_frameRects);
    m_frameRects.clear();
    if (!m_lastRects.empty() && m_screen) {
        if (m_clipToDirty)
            DrawClipped(m_screen, m_lastRects);
        else
            DrawAll(m_screen);
    }
    return m_lastRects;
}

void TWidgetHost::FillBackground(const std::shared_ptr<ISurface>& surface, const TRect& rect)
{
    if (!surface)
        return;
    std::int32_t left = std::max(rect.Left, 0);
    std::int32_t top = std::max(rect.Top, 0);
    std::int32_t right = std::min(rect.Right, surface->GetWidth());
    std::int32_t bottom = std::min(rect.Bottom, surface->GetHeight());
    // Needed before the cast to size_t below, where a negative width would become a huge count. An
    // empty height needs no test because the loop simply does not run.
    if (left >= right)
        return;
    // The C library's four-byte fill is vectorised; TRGBQuad and wchar_t are both four bytes here.
    static_assert(sizeof(wchar_t) == sizeof(TRGBQuad));
    wchar_t pattern;
    std::memcpy(&pattern, &m_background, sizeof pattern);
    for (std::int32_t y = top; y < bottom; ++y)
        std::wmemset(reinterpret_cast<wchar_t*>(surface->ScanLine(y) + left), pattern,
                     static_cast<std::size_t>(right - left));
}

void TWidgetHost::DrawAll(const std::shared_ptr<ISurface>& surface)
{
    if (!surface)
        return;
    // Clipping left over from an earlier drawing would otherwise cut off parts of the full
    // repaint.
    surface->ClearClippingRegion();
    FillBackground(surface, TRect{0, 0, surface->GetWidth(), surface->GetHeight()});
    if (m_root && m_root->GetVisible())
        m_root->Draw(surface, RoundHalfEven32(m_root->GetAnchorLeft()), RoundHalfEven32(m_root->GetAnchorTop()));
}

void TWidgetHost::DrawClipped(const std::shared_ptr<ISurface>& surface, const std::vector<TRect>& rects)
{
    if (!surface)
        return;
    surface->ClearClippingRegion();
    TRect whole{0, 0, surface->GetWidth(), surface->GetHeight()};
    // Overlapping areas merged first, as the surface's clipping region merges them, so each
    // pixel is filled once however many areas cover it. Many areas that together cover at least
    // half of their bounding box are drawn as that box: merging them one by one costs more than
    // drawing the few pixels between them.
    m_drawRegion.Clear();
    constexpr std::size_t manyAreas = 64;
    TRect bounds{0, 0, 0, 0};
    std::int64_t covered = 0;
    bool any = false;
    for (const TRect& rect : rects) {
        TRect clipped;
        if (!IntersectRects(rect, whole, clipped))
            continue;
        // The first factor is widened so the product is computed in 64 bits. Overlapping areas are
        // counted once for each rectangle, so the sum can exceed the pixels really covered.
        covered += std::int64_t{clipped.Right - clipped.Left} * (clipped.Bottom - clipped.Top);
        bounds = any ? TRect{std::min(bounds.Left, clipped.Left), std::min(bounds.Top, clipped.Top),
                             std::max(bounds.Right, clipped.Right), std::max(bounds.Bottom, clipped.Bottom)}
                     : clipped;
        any = true;
    }
    const std::int64_t boundsArea = std::int64_t{bounds.Right - bounds.Left} * (bounds.Bottom - bounds.Top);
    // For example, 100 separate areas of 10 by 10 in a box of 100 by 200 cover 10000 of 20000
    // pixels; 2 * 10000 reaches 20000, so the box is drawn. With 64 areas or fewer they are always
    // merged one by one.
    if (any && rects.size() > manyAreas && 2 * covered >= boundsArea) {
        m_drawRegion.Add(bounds);
    } else {
        for (const TRect& rect : rects) {
            TRect clipped;
            if (IntersectRects(rect, whole, clipped))
                m_drawRegion.AddAndCombine(clipped);
        }
    }
    for (int i = 0; i < m_drawRegion.GetCount(); ++i) {
        // FillBackground writes the scan lines directly, so the clipping rectangles added for
        // earlier areas do not restrict it.
        FillBackground(surface, m_drawRegion.GetRects(i));
        surface->AddClippingRect(m_drawRegion.GetRects(i));
    }
    // When every area lies off the surface, no clipping rectangle has been added, and drawing the
    // root now would paint the whole surface instead of nothing.
    if (m_drawRegion.GetCount() > 0 && m_root && m_root->GetVisible())
        m_root->Draw(surface, RoundHalfEven32(m_root->GetAnchorLeft()), RoundHalfEven32(m_root->GetAnchorTop()));
    // Leaves the surface unclipped for whoever draws on it next.
    surface->ClearClippingRegion();
}

bool TWidgetHost::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    return m_router.ProcessMouse(message, point, buttons);
}

bool TWidgetHost::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers)
{
    return m_router.ProcessKeyboard(kind, key, modifiers);
}

TPoint TWidgetHost::GetCursorPos()
{
    return m_engine ? m_engine->GetCursorPos() : TPoint{};
}

void TWidgetHost::SetCursorPos(TPoint point)
{
    if (m_engine)
        m_engine->SetCursorPos(point);
}

IWidgetPtr TWidgetHost::GetWidget(const std::string& path)
{
    return m_root ? m_root->GetWidget(path) : nullptr;
}

void TWidgetHost::AddDirtyRect(const TRect& rect)
{
    // Kept here for the host's own repaint and also passed to the engine, when there is one.
    m_frameRects.push_back(rect);
    if (m_engine)
        m_engine->AddDirtyRect(rect);
}

void TWidgetHost::SetMouseCapture(const IWidgetPtr& widget)
{
    m_router.SetMouseCapture(widget);
}

void TWidgetHost::ReleaseMouseCapture()
{
    m_router.ReleaseMouseCapture();
}

void TWidgetHost::SetKeyboardCapture(const IWidgetPtr& widget)
{
    m_router.SetKeyboardCapture(widget);
}

void TWidgetHost::ReleaseKeyboardCapture()
{
    m_router.ReleaseKeyboardCapture();
}

IWidgetCollectionPtr TWidgetHost::GetWidgets()
{
    return m_root ? m_root->GetWidgets() : nullptr;
}

void TWidgetHost::Refresh()
{
    // Captures are dropped before the root refreshes, so a capture taken by a widget during its
    // refresh is kept.
    m_router.DropCaptures();
    if (m_root)
        m_root->Refresh();
}

IWidgetPtr TWidgetHost::GetWidgetByPos(TPoint point)
{
    return m_router.GetWidgetByPos(point);
}

std::uint32_t TWidgetHost::PlaySound(const std::string& name)
{
    return m_root ? m_root->PlaySound(name, false, 0, 0) : 0;
}

void TWidgetHost::StopSound(const std::string& name)
{
    if (m_root)
        m_root->StopSound(name);
}

void TWidgetHost::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr&)
{
    // Reserved in full at the first event, so later events do not reallocate. Once the log is
    // full, the oldest entry is erased for each new one.
    if (m_events.capacity() < MaxEvents)
        m_events.reserve(MaxEvents);
    if (m_events.size() == MaxEvents)
        m_events.erase(m_events.begin());
    TEvent& record = m_events.emplace_back();
    record.Sender = sender;
    // The full name is taken at the moment of the event, and only when asked for; otherwise
    // SenderName stays as the record was created.
    if (m_recordSenderNames && sender)
        record.SenderName = sender->GetFullName();
    record.Code = event;
    if (m_onEvent) {
        // A copy: the hook may clear the log or record further events.
        const TEvent reported = record;
        m_onEvent(reported);
    }
}

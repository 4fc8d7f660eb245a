/*
 * Draws a path by stamping the group's first child, the brush, at evenly numbered steps into a
 * cached surface, then copies that surface to the screen. Changes to the path, spacing or step
 * count only set m_cacheDirty; PrepareCacheSurface redraws when Draw or CheckPointInWidget next
 * needs the picture. While stepping, Update turns elapsed time into m_progress and then into
 * m_currentSteps, so the curve grows or shrinks. The bound, the cache and hit testing share one
 * rectangle, which is frozen in m_bound as long as the cache is clean.
 */
#include "widgets/motion/CurveWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/IEngine.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/text/Strings.h"

using namespace EngineGeneralClasses;

namespace {

constexpr std::int32_t kDefaultCurveTime = 100000;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;

}  // namespace

void TCurveWidget::CreateStructure()
{
    TGroupWidget::CreateStructure();
    // Width 1 with softness 1 gives full weight below a distance of 0.5, fading to nothing at 1.5.
    // The callback captures this, which holds because the widget owns the antialiaser; the tag it
    // receives is the surface being drawn.
    m_antialiaser = std::make_unique<TAntialiaser>(
        1, [this](std::int32_t x, std::int32_t y, float weight, void* tag) { PaintPixel(x, y, weight, tag); }, 1.0f);
}

// Loading writes most fields directly, past the setters that mark the cache dirty, so DoLoad sets
// the flag itself afterwards. "state" can only be read; "stepping_direction" and "currentT" can
// only be written.
const TWidgetAttributes& TCurveWidget::AttributeList()
{
    using W = TCurveWidget;
    static const TWidgetAttributes list(&TGroupWidget::AttributeList(), {
        // The curve's duration is the widget's time to live.
        TAttribute<W, std::int32_t>("curve_time").Field(&W::m_timeToLive).Default(kDefaultCurveTime)
            .Saved(ESaved::Always),
        TAttribute<W, double>("draw_shift").Default(1.0)
            .Loads([](W& w, double v) { w.m_drawShift = static_cast<float>(v); })
            .SavesFrom([](W& w) { return double{w.m_drawShift}; }).Saved(ESaved::Always),
        TAttribute<W, bool>("smooth").Field(&W::m_smooth).Default(true).Saved(ESaved::Always),
        TAttribute<W, bool>("stepping").Field(&W::m_stepping).Saved(ESaved::Always),
        TAttribute<W, std::int32_t>("drawtime").Field(&W::m_drawTime).Default(1000).Saved(ESaved::Always),
        // Written, "copyrect" copies; any other text fills.
        TAttribute<W, TDrawMode>("drawmode").Field(&W::m_drawMode).Names(DrawModeNames).Default(dm_FillColor)
            .Saved(ESaved::Always).Property(&W::GetDrawMode)
            .WritesVariant([](W& w, const TVariant& v) {
                w.SetDrawMode(VarToStr(v) == "copyrect" ? dm_CopyRect : dm_FillColor);
            }),
        TAttribute<W, TBlendingMode>("blendingmode").Field(&W::m_blendingMode).Names(BlendingModeNames)
            .Default(bm_Normal).Saved(ESaved::Always),
        // Written, a colour that does not convert is opaque white.
        TAttribute<W, TRGBQuad>("fillcolor").Field(&W::m_fillColor).Default(ColorFromARGB(kOpaqueWhite))
            .Saved(ESaved::Always).Property(&W::GetFillColor)
            .WritesVariant([](W& w, const TVariant& v) {
                w.SetFillColor(EngineRoutines::StrToColorDef(VarToStr(v), kOpaqueWhite));
            }),
        TStoredEntry<W>{"function", [](W& w, const IHierStoragePtr& s) { w.LoadPath(s); },
                        [](W& w, const IHierStoragePtr& s) {
                            if (w.m_path)
                                SaveItemToSubStorage(w.m_path, s, "function");
                        }},
        TPropertyEntry<W>{"state", [](W& w) { return TVariant(static_cast<std::int32_t>(w.GetState())); }},
        TAttribute<W, std::int32_t>("stepping_direction").WriteOnly(&W::SetSteppingDirection),
        TAttribute<W, double>("currentT").WriteOnly(&W::SetProgress),
    });
    return list;
}

void TCurveWidget::LoadPath(const IHierStoragePtr& storage)
{
    // Dropped first, so loading a storage without a "function" element leaves no path rather than
    // the previous one.
    m_path.reset();
    if (storage->GetElementCount("function") == 0)
        return;
    IInterfacePtr object = CreateByTypeAttrAndLoadItemFromSubStorage(storage, "function", 0);
    m_path = Supports<IPathFunction>(object);
    if (!m_path) {
        IHierStoragePtr element = storage->GetElement("function", 0);
        Diagnostics::Warning("curve widget '" + GetName() + "': \"function\" of type '" +
                             GetStrAttr(element, "type", "") + "' is not a path; the curve draws nothing");
    }
}

void TCurveWidget::DoLoad(const IHierStoragePtr& storage)
{
    TGroupWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    m_cacheDirty = true;
}

void TCurveWidget::DoSave(const IHierStoragePtr& storage)
{
    TGroupWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TCurveWidget::Init(const IWidgetOwnerPtr& owner)
{
    TGroupWidget::Init(owner);
    // Prepared at once, so the first update of a stepping curve knows the path's length.
    if (m_path) {
        m_path->Init(nullptr);
        m_path->Prepare();
    }
    // Later children of the group are not used as a brush. Without any child CanDraw is false and
    // the curve stays empty.
    m_brush = m_widgets->GetCount() > 0 ? m_widgets->GetItemsI(0) : nullptr;
    m_cacheWidth = 0;
    m_cacheHeight = 0;
    m_cacheDirty = true;
    m_currentSteps = 0;
    m_direction = SD_Increase;
    m_state = m_stepping ? ds_Drawing : ds_Finished;
    m_screenWidth = 0;
    m_screenHeight = 0;
    // The screen size limits the bound in GetBoundRect. If it stays 0, every edge is clamped to 0,
    // the bound is empty and nothing of the curve is copied to the screen.
    if (std::shared_ptr<IEngine> engine = GetEngine()) {
        // A size the engine does not hold, or holds as something other than a number, counts as 0.
        const auto dimension = [&](const char* name) -> std::uint16_t {
            try {
                const TVariant value = engine->GetParam(name);
                if (value.IsNull() || value.IsEmpty())
                    return 0;
                return static_cast<std::uint16_t>(std::clamp(value.AsInteger(), 0, 0xFFFF));
            } catch (const EConvertError&) {
                Diagnostics::Warning(std::string("curve widget '") + GetName() + "': engine parameter \"" + name +
                                     "\" is not a number");
                return 0;
            }
        };
        m_screenWidth = dimension("ScreenWidth");
        m_screenHeight = dimension("ScreenHeight");
    }
}

void TCurveWidget::Done()
{
    if (m_path)
        m_path->Done();
    m_brush.reset();
    m_cache.reset();
    m_brushPicture.reset();
    // The surface is gone, so m_bound must no longer be answered as if a drawn picture belonged to
    // it.
    m_cacheDirty = true;
    TGroupWidget::Done();
}

void TCurveWidget::SetPathFunction(const IPathFunctionPtr& path)
{
    m_path = path;
    if (m_path)
        m_path->Prepare();
    m_cacheDirty = true;
}

// To be called after the path object was changed in place: the widget compares nothing itself and
// would go on showing the old picture.
void TCurveWidget::PathFunctionUpdated()
{
    if (m_path)
        m_path->Prepare();
    m_cacheDirty = true;
}

void TCurveWidget::SetDrawShift(float shift)
{
    m_drawShift = shift;
    m_cacheDirty = true;
}

// Each direction starts at its own end, so setting it again restarts the drawing. Any other value
// stores 0, which holds m_progress where it is.
void TCurveWidget::SetSteppingDirection(std::int32_t value)
{
    if (value == SD_Increase) {
        m_direction = SD_Increase;
        m_progress = 0.0;
    } else if (value == SD_Decrease) {
        m_direction = SD_Decrease;
        m_progress = 1.0;
    } else {
        m_direction = 0;
    }
}

bool TCurveWidget::CanDraw() const
{
    return m_path && m_brush && m_drawShift != 0.0f;
}

void TCurveWidget::Update(std::int32_t dt)
{
    TGroupWidget::Update(dt);
    if (m_stepping)
        UpdateCurrentSteps(dt);
}

// Advances m_progress by dt / m_drawTime in the current direction, at most one whole curve per
// update, and converts it to a step count: 200 steps at a progress of 0.3 give 60.
void TCurveWidget::UpdateCurrentSteps(std::int32_t dt)
{
    // Without a path or a spacing there are no steps to count: the curve stays as it is.
    if (m_drawTime == 0 || !m_path || m_drawShift == 0.0f)
        return;
    const double f = std::min(static_cast<double>(dt) / m_drawTime, 1.0);
    // Judged before the progress moves, so the update that passes the end still counts as drawing.
    // From 0 with a direction of 1, a draw time of 1000 and a dt of 300, the progress reaches 1.2
    // in the fourth update and the fifth reports ds_Finished.
    m_state = (m_progress > 1.0 || m_progress < 0.0) ? ds_Finished : ds_Drawing;
    m_progress += m_direction * f;
    // Updates can come before the first draw, which is where PrepareCacheSurface sets the total;
    // without this the count would stay 0 until then.
    if (m_totalSteps == 0)
        m_totalSteps = StepsForPath();
    double p = 0.0;
    if (m_direction == SD_Increase)
        p = std::min(m_progress, 1.0);
    else if (m_direction == SD_Decrease)
        p = std::max(m_progress, 0.0);
    SetCurrentSteps(RoundHalfEven32(m_totalSteps * p));
    // A growing curve is not removed before it has finished drawing.
    if (GetDead() && m_state != ds_Finished)
        SetDead(false);
}

// Number of intervals between stamps: a path of 300 with a draw shift of 1.5 gives 200. Callers
// must have checked that there is a path and that the shift is not 0. A negative shift gives a
// negative count, which PrepareCacheSurface treats as nothing to stamp.
std::int32_t TCurveWidget::StepsForPath()
{
    const double length = m_path->GetLength();
    const double steps = length / m_drawShift;
    // Samples closer than a fraction of a pixel add nothing visible; a draw shift that asks for
    // more is drawn at the densest spacing that counts.
    const double limit =
        std::min(std::max(std::ceil(length), 1.0) * CurveMaxStampsPerPixel, double{CurveMaxStamps});
    if (!(steps > limit)) {
        m_refusedDrawShift = false;
        return RoundHalfEven32(steps);
    }
    // This runs on every redraw of the cache, so the flag limits the warning to one until a
    // spacing within the limit has been seen.
    if (!m_refusedDrawShift)
        Diagnostics::Warning("curve widget '" + GetFullName() + "': \"draw_shift\" " + FloatToStrPrec(m_drawShift, 7) +
                             " on a path of " + std::to_string(RoundHalfEven(length)) +
                             " pixels would take too many stamps; it draws " +
                             std::to_string(static_cast<std::int64_t>(limit)) + " instead");
    m_refusedDrawShift = true;
    return static_cast<std::int32_t>(limit);
}

void TCurveWidget::SetCurrentSteps(std::int32_t value)
{
    // An unchanged count keeps the cache: several short updates may round to the same step and
    // need no redraw.
    if (value == m_currentSteps)
        return;
    m_currentSteps = value;
    m_cacheDirty = true;
    SetVisualPropsChanged(true);
}

double TCurveWidget::GetTop()
{
    TRect r;
    GetBoundRect(r);
    return r.Top;
}

double TCurveWidget::GetLeft()
{
    TRect r;
    GetBoundRect(r);
    return r.Left;
}

std::int32_t TCurveWidget::GetWidth()
{
    TRect r;
    GetBoundRect(r);
    return r.Right - r.Left;
}

std::int32_t TCurveWidget::GetHeight()
{
    TRect r;
    GetBoundRect(r);
    return r.Bottom - r.Top;
}

// While the cache is clean, this returns the rectangle the cache was drawn for, since Draw and
// CheckPointInWidget use it to convert to cache coordinates. While it is dirty, the rectangle is
// worked out afresh on each call, and the getters for position and size go through here as well.
void TCurveWidget::GetBoundRect(TRect& rect)
{
    if (!m_cacheDirty) {
        rect = m_bound;
        return;
    }
    if (!CanDraw()) {
        // Callers pass rectangles they did not fill: never leave one as it came.
        const std::int32_t left = RoundHalfEven32(m_anchorLeft);
        const std::int32_t top = RoundHalfEven32(m_anchorTop);
        rect = Rect(left, top, left, top);
        return;
    }
    const std::int32_t bw = m_brush->GetWidth();
    const std::int32_t bh = m_brush->GetHeight();
    m_path->Prepare();
    TRect r;
    m_path->GetBoundRect(r);
    const auto grow = [](std::int32_t v, std::int64_t by, std::int32_t limit) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v + by, 0, limit));
    };
    // The margin is a full brush plus one pixel on each side, cut to the screen: a path from 100
    // to 200 with a brush 8 wide gives 91 to 209. The sums are 64-bit, so extreme path coordinates
    // are clamped instead of wrapping.
    rect.Left = grow(r.Left, -static_cast<std::int64_t>(bw) - 1, m_screenWidth);
    rect.Right = grow(r.Right, static_cast<std::int64_t>(bw) + 1, m_screenWidth);
    rect.Top = grow(r.Top, -static_cast<std::int64_t>(bh) - 1, m_screenHeight);
    rect.Bottom = grow(r.Bottom, static_cast<std::int64_t>(bh) + 1, m_screenHeight);
    m_bound = rect;
}

void TCurveWidget::PutImageToSurface(const ISurfacePtr& picture, ISurface* target, std::int32_t x, std::int32_t y,
                                     std::uint8_t level)
{
    if (!picture || !target)
        return;
    const std::int32_t w = picture->GetWidth();
    const std::int32_t h = picture->GetHeight();
    const TRect source = Rect(0, 0, w, h);
    const TRect dest = Rect(x, y, AddSaturate32(x, w), AddSaturate32(y, h));
    if (m_drawMode == dm_CopyRect)
        target->CopyRect(picture, source, dest, level, m_blendingMode);
    else
        target->FillRect(m_fillColor, picture, source, dest, level, m_blendingMode);
}

void TCurveWidget::PaintPixel(std::int32_t x, std::int32_t y, float weight, void* tag)
{
    const double left = m_brush ? m_brush->GetAnchorLeft() : 0.0;
    const double top = m_brush ? m_brush->GetAnchorTop() : 0.0;
    const std::int32_t level = std::clamp(RoundHalfEven32(weight * 255.0), 0, 255);
    PutImageToSurface(m_brushPicture, static_cast<ISurface*>(tag), x + RoundHalfEven32(left),
                      y + RoundHalfEven32(top), static_cast<std::uint8_t>(level));
}

// Brings the cache up to date, or returns early when it is clean. Without an engine m_cache can
// stay null, so callers test it afterwards.
void TCurveWidget::PrepareCacheSurface()
{
    if (!CanDraw())
        return;
    TRect r;
    GetBoundRect(r);
    const std::int32_t w = std::max(r.Right - r.Left, 0);
    const std::int32_t h = std::max(r.Bottom - r.Top, 0);
    if (!m_cache) {
        std::shared_ptr<IEngine> engine = GetEngine();
        if (!engine)
            return;
        m_cache = engine->CreateSurface();
        if (!m_cache)
            return;
        m_cache->SetAlphaChannel(true);
    }
    // The cache only grows, so a growing curve does not reallocate it.
    if (m_cache->GetWidth() < w || m_cache->GetHeight() < h)
        m_cache->SetSize(std::max(m_cache->GetWidth(), w), std::max(m_cache->GetHeight(), h));
    if (!m_cacheDirty)
        return;
    // The used part is remembered separately because the surface may be larger than the present
    // bound.
    m_cacheWidth = w;
    m_cacheHeight = h;
    m_cache->Clear();
    m_brushPicture = m_brush->GetImage();
    m_totalSteps = StepsForPath();
    if (!m_stepping)
        m_currentSteps = m_totalSteps;
    if (m_totalSteps <= 0) {
        // Nothing to stamp: the cache stays cleared and dirty.
        m_brushPicture.reset();
        return;
    }
    ++m_cacheDrawCount;
    // The path's time range is set to the step count, so Eval(s) takes the step number directly.
    // The loop includes both ends: 200 steps make 201 stamps. The bound's corner is subtracted
    // because the path's coordinates are not relative to the cache.
    m_path->SetNamedParamValue("TotalTime", static_cast<float>(m_totalSteps));
    m_antialiaser->Clear();
    ISurface* target = m_cache.get();
    // A progress set beyond the path's end draws the whole path, no more.
    const std::int32_t lastStep = std::min(m_currentSteps, m_totalSteps);
    for (std::int32_t s = 0; s <= lastStep; ++s) {
        m_path->Eval(s);
        const float x = m_path->GetX();
        const float y = m_path->GetY();
        if (m_smooth)
            m_antialiaser->ProcessNextPoint(x - static_cast<float>(r.Left), y - static_cast<float>(r.Top), target);
        else
            PutImageToSurface(m_brushPicture, target, RoundHalfEven32(x) - r.Left, RoundHalfEven32(y) - r.Top,
                              GetTransparentLevel());
    }
    // Pixels still inside the antialiaser's window have not been painted yet; without this the
    // last stretch of the curve would be missing.
    if (m_smooth)
        m_antialiaser->Finalize(target);
    // Cleared only after the last stamp: from here on GetBoundRect answers with the m_bound
    // computed for this drawing.
    m_cacheDirty = false;
    m_brushPicture.reset();
}

void TCurveWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!surface || !CanDraw())
        return;
    PrepareCacheSurface();
    if (!m_cache)
        return;
    TRect r;
    GetBoundRect(r);
    // x and y say where the widget's anchor lands on the surface, while the bound is in the path's
    // coordinates. With an anchor of 50, a bound starting at 91 and x = 10, the copy starts at 51.
    const std::int32_t left = AddSaturate32(x, RoundHalfEven32(r.Left - m_anchorLeft));
    const std::int32_t top = AddSaturate32(y, RoundHalfEven32(r.Top - m_anchorTop));
    surface->CopyRect(m_cache, Rect(0, 0, m_cacheWidth, m_cacheHeight),
                      Rect(left, top, AddSaturate32(left, m_cacheWidth), AddSaturate32(top, m_cacheHeight)),
                      GetTransparentLevel(), bm_Normal);
}

bool TCurveWidget::CheckPointInWidget(TPoint point, bool ignoreVisibility)
{
    if (!CanDraw() || !TGroupWidget::CheckPointInWidget(point, ignoreVisibility))
        return false;
    // The group's test is only a first filter. The final answer comes from the drawn picture,
    // which may not exist yet if the widget is asked before its first draw; a fully transparent
    // pixel does not count as a hit.
    PrepareCacheSurface();
    if (!m_cache)
        return false;
    TRect r;
    GetBoundRect(r);
    const std::int32_t cx = SubSaturate32(point.X, r.Left);
    const std::int32_t cy = SubSaturate32(point.Y, r.Top);
    // The bound's own right and bottom edges lie outside the drawn pixels.
    if (cx < 0 || cy < 0 || cx >= m_cacheWidth || cy >= m_cacheHeight || cx >= m_cache->GetWidth() ||
        cy >= m_cache->GetHeight())
        return false;
    return m_cache->GetPixel(cx, cy).rgbAlpha > 0;
}

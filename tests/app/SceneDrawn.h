// What a player sees of the running game: a widget drawn alone onto a clear surface, compared with the
// frame the engine composed on its screen surface. A widget shows at a point when it draws an opaque
// pixel there and the frame has that pixel's colour. Shared by the headless runs (TDemoRun) and the
// real-window runner (TXvfbRun), which both answer Engine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Surface.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/Types.h"
#include "widgets/core/WidgetInterfaces.h"

// A widget drawn alone, its surface's top left at `Left`, `Top` of the screen.
struct TSceneDrawing {
    ISurfacePtr Alone;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
};

// The widget (with its children) drawn alone over its bound rectangle; no surface when it has no area.
inline TSceneDrawing SceneDrawAlone(const std::shared_ptr<TEngine>& engine, const IWidgetPtr& widget)
{
    TSceneDrawing drawing;
    if (!engine || !widget)
        return drawing;
    TRect bound;
    widget->GetBoundRect(bound);
    const TPoint origin = widget->ScreenToWidget(TPoint{0, 0});
    const std::int32_t width = bound.Right - bound.Left, height = bound.Bottom - bound.Top;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return drawing;
    drawing.Left = bound.Left - origin.X;
    drawing.Top = bound.Top - origin.Y;
    drawing.Alone = engine->CreateSurface();
    if (!drawing.Alone)
        return drawing;
    drawing.Alone->SetAlphaChannel(true);
    drawing.Alone->SetSize(width, height);
    widget->Draw(drawing.Alone, RoundHalfEven32(widget->GetAnchorLeft() - bound.Left),
                 RoundHalfEven32(widget->GetAnchorTop() - bound.Top));
    return drawing;
}

// The screen points where the widget drawn alone has any alpha (its ink, soft edges included).
inline std::vector<TPoint> SceneInkPoints(const std::shared_ptr<TEngine>& engine, const IWidgetPtr& widget)
{
    std::vector<TPoint> ink;
    const TSceneDrawing drawing = SceneDrawAlone(engine, widget);
    for (std::int32_t y = 0; drawing.Alone && y < drawing.Alone->GetHeight(); ++y)
        for (std::int32_t x = 0; x < drawing.Alone->GetWidth(); ++x)
            if (drawing.Alone->GetPixel(x, y).rgbAlpha > 0)
                ink.push_back(TPoint{x + drawing.Left, y + drawing.Top});
    return ink;
}

// The screen box of the widget's ink; empty (Left >= Right) when it draws nothing.
inline TRect SceneInkBox(const std::shared_ptr<TEngine>& engine, const IWidgetPtr& widget)
{
    TRect box{0, 0, 0, 0};
    bool any = false;
    for (const TPoint p : SceneInkPoints(engine, widget)) {
        box = any ? TRect{std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X + 1),
                          std::max(box.Bottom, p.Y + 1)}
                  : TRect{p.X, p.Y, p.X + 1, p.Y + 1};
        any = true;
    }
    return box;
}

// The composed frame's pixel at a point of the game area.
inline TRGBQuad SceneFramePixel(const std::shared_ptr<TEngine>& engine, TPoint screen)
{
    const ISurfacePtr& frame = engine ? engine->GetScreenSurface() : nullptr;
    return frame ? frame->GetPixel(screen.X + engine->GetShiftLeft(), screen.Y + engine->GetShiftTop()) : TRGBQuad{};
}

// The drawing is opaque at the screen point and the frame shows its colour there (each channel
// within 3: an opaque blend may round).
inline bool SceneShownAt(const std::shared_ptr<TEngine>& engine, const TSceneDrawing& drawing, TPoint screen)
{
    if (!drawing.Alone)
        return false;
    const TRGBQuad want = drawing.Alone->GetPixel(screen.X - drawing.Left, screen.Y - drawing.Top);
    if (want.rgbAlpha != 255)
        return false;
    const TRGBQuad got = SceneFramePixel(engine, screen);
    const auto near = [](std::uint8_t a, std::uint8_t b) { return std::abs(int{a} - int{b}) <= 3; };
    return near(got.rgbRed, want.rgbRed) && near(got.rgbGreen, want.rgbGreen) && near(got.rgbBlue, want.rgbBlue);
}

// Whether the widget shows at the point or within two pixels of it (a click point is judged by the
// widget's hit test, which may stand on an edge the drawing blends).
inline bool SceneShownNear(const std::shared_ptr<TEngine>& engine, const TSceneDrawing& drawing, TPoint screen)
{
    for (std::int32_t dy = -2; dy <= 2; ++dy)
        for (std::int32_t dx = -2; dx <= 2; ++dx)
            if (SceneShownAt(engine, drawing, TPoint{screen.X + dx, screen.Y + dy}))
                return true;
    return false;
}

// The share of the drawing's opaque pixels (sampled every fourth pixel each way) that the frame shows;
// -1 when it has none opaque. A drawing kept from an earlier frame tells whether that look still shows.
inline double SceneShownShare(const std::shared_ptr<TEngine>& engine, const TSceneDrawing& drawing)
{
    if (!drawing.Alone)
        return -1;
    int opaque = 0, shown = 0;
    for (std::int32_t y = 0; y < drawing.Alone->GetHeight(); y += 4)
        for (std::int32_t x = 0; x < drawing.Alone->GetWidth(); x += 4) {
            if (drawing.Alone->GetPixel(x, y).rgbAlpha != 255)
                continue;
            ++opaque;
            if (SceneShownAt(engine, drawing, TPoint{x + drawing.Left, y + drawing.Top}))
                ++shown;
        }
    return opaque > 0 ? static_cast<double>(shown) / opaque : -1;
}

// The same for the widget drawn alone now.
inline double SceneShownShare(const std::shared_ptr<TEngine>& engine, const IWidgetPtr& widget)
{
    return SceneShownShare(engine, SceneDrawAlone(engine, widget));
}

// Whether most (nine tenths) of the widget's opaque pixels show together at its place or at one height
// up to `below` pixels under it (a copy of it on its way up, such as a name rising in its column).
inline bool SceneShownAtOrBelow(const std::shared_ptr<TEngine>& engine, const IWidgetPtr& widget, std::int32_t below)
{
    const TSceneDrawing drawing = SceneDrawAlone(engine, widget);
    std::vector<TPoint> opaque;
    for (std::int32_t y = 0; drawing.Alone && y < drawing.Alone->GetHeight(); ++y)
        for (std::int32_t x = 0; x < drawing.Alone->GetWidth(); ++x)
            if (drawing.Alone->GetPixel(x, y).rgbAlpha == 255)
                opaque.push_back(TPoint{x + drawing.Left, y + drawing.Top});
    if (opaque.empty())
        return false;
    for (std::int32_t dy = 0; dy <= below; ++dy) {
        TSceneDrawing moved = drawing;
        moved.Top += dy;
        std::size_t shown = 0;
        for (const TPoint p : opaque)
            shown += SceneShownAt(engine, moved, TPoint{p.X, p.Y + dy});
        if (shown * 10 >= opaque.size() * 9)
            return true;
    }
    return false;
}

// Empty when the widget shows at the point; otherwise a line saying it does not.
template <class TRun>
std::string SceneDrawnAt(const TRun& run, const IWidgetPtr& widget, TPoint screen)
{
    if (!widget)
        return "no widget to show at " + std::to_string(screen.X) + "," + std::to_string(screen.Y) + "; ";
    if (SceneShownNear(run.Engine(), SceneDrawAlone(run.Engine(), widget), screen))
        return {};
    return widget->GetName() + " is not drawn at " + std::to_string(screen.X) + "," + std::to_string(screen.Y) +
           " of the frame; ";
}

// Empty when at least `least` of the widget's opaque pixels show in the frame; otherwise a line
// saying how many do.
template <class TRun>
std::string SceneDrawnShare(const TRun& run, const IWidgetPtr& widget, const std::string& what, double least)
{
    const double share = SceneShownShare(run.Engine(), widget);
    if (share >= least)
        return {};
    return what + (share < 0 ? " draws nothing" : " shows " + std::to_string(static_cast<int>(share * 100)) +
                                                      " % of its pixels in the frame") +
           "; ";
}

// A screen point where the frame shows the widget, the nearest to the middle of its ink; {-1, -1}
// when it shows nowhere. No hit test is asked: what a click there reaches is the game's to decide.
inline TPoint SceneShownPoint(const std::shared_ptr<TEngine>& engine, const IWidgetPtr& widget)
{
    const TSceneDrawing drawing = SceneDrawAlone(engine, widget);
    const TRect ink = SceneInkBox(engine, widget);
    if (!drawing.Alone || ink.Left >= ink.Right)
        return TPoint{-1, -1};
    const std::int32_t cx = (ink.Left + ink.Right) / 2, cy = (ink.Top + ink.Bottom) / 2;
    const std::int32_t reach = std::max(ink.Right - ink.Left, ink.Bottom - ink.Top) / 2 + 1;
    for (std::int32_t r = 0; r <= reach; ++r)
        for (std::int32_t dy = -r; dy <= r; ++dy)
            for (std::int32_t dx = -r; dx <= r; ++dx) {
                const TPoint p{cx + dx, cy + dy};
                if (std::max(std::abs(dx), std::abs(dy)) == r && p.X >= ink.Left && p.X < ink.Right &&
                    p.Y >= ink.Top && p.Y < ink.Bottom && SceneShownAt(engine, drawing, p))
                    return p;
            }
    return TPoint{-1, -1};
}

// The first widget of that name under the widget, depth first; empty when there is none.
inline IWidgetPtr SceneWidgetNamed(const IWidgetPtr& widget, const std::string& name)
{
    if (!widget)
        return nullptr;
    if (widget->GetName() == name)
        return widget;
    const IWidgetCollectionPtr children = widget->GetWidgets();
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (IWidgetPtr found = SceneWidgetNamed(children->GetItemsI(i), name))
            return found;
    return nullptr;
}

// TEngine: the event loop, the tick, the frame and the dirty region.
#include "engine/Engine.h"

#include <algorithm>

#include "engine/Surface.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
#include "platform/IVideo.h"
#include "platform/StopSignal.h"

void TEngine::Run()
{
    try {
        SetActive(true);
        SynchronizeParams();
        const std::uint32_t interval = std::max<std::uint32_t>(DV_MinFrameDuration, 1);
        std::uint32_t deadline = m_clock.Milliseconds() + interval;
        TPlatformEvent event;
        // Events are handled as they come; at each deadline one frame runs, once the queue was
        // found empty (the wait that ended there looked last: the events are asked once a tick). A
        // stop signal ends the loop like the close button, but without asking the game.
        while (!m_closing && !StopRequested()) {
            const auto remaining = static_cast<std::int32_t>(deadline - m_clock.Milliseconds());
            if (m_events.WaitEvent(event, static_cast<std::uint32_t>(std::max(remaining, 0)))) {
                DispatchEvent(event);
                continue;
            }
            if (m_active)
                RunFrame();
            deadline += interval;
            const auto ahead = static_cast<std::int32_t>(deadline - m_clock.Milliseconds());
            // Behind schedule (or a clock that did not move): the next tick is one interval away.
            if (ahead <= 0 || ahead > static_cast<std::int32_t>(interval))
                deadline = m_clock.Milliseconds() + interval;
        }
    } catch (...) {
        // An error escaping a tick ends the loop; the start-up then finishes the engine.
        Diagnostics::Error("the game stopped: " + Diagnostics::CurrentExceptionText());
    }
}

void TEngine::ProcessMessage()
{
    TPlatformEvent event;
    if (m_events.WaitEvent(event, 0)) {
        DispatchEvent(event);
        return;
    }
    if (m_closing || !m_active)
        return;
    RunFrame();
}

void TEngine::RunFrame()
{
    const std::uint32_t elapsed =
        std::min<std::uint32_t>(ElapsedMs(m_lastFrameTime, m_clock.Milliseconds()), DV_MaxFrameDuration);
    m_lastFrameTime = m_clock.Milliseconds();
    UpdateSoundManager(elapsed);
    // Held here: the game may be dropped while its own update runs.
    const IGamePtr game = m_game;
    if (!game)
        return;
    if (!CheckSurfaces())
        return;
    UpdateGame(elapsed);
    if (m_dirty)
        game->Draw(m_screenSurface, m_shiftLeft, m_shiftTop);
    PresentScreenSurface();
    ClearDirtyRegions();
}

void TEngine::SetActive(bool value)
{
    m_active = value;
    m_lastFrameTime = m_clock.Milliseconds();
}

void TEngine::UpdateGame(std::uint32_t elapsed)
{
    if (const IGamePtr game = m_game) {
        game->Update(elapsed);
        game->AfterUpdate();
    }
}

bool TEngine::CheckSurfaces()
{
    // A failed mode is retried about once a second, not every frame.
    constexpr std::uint32_t kModeRetryMs = 1000;
    if (!m_modeChangePending)
        return true;
    const std::uint32_t now = m_clock.Milliseconds();
    if (m_modeFailed && ElapsedMs(m_lastModeAttempt, now) < kModeRetryMs)
        return false;
    m_lastModeAttempt = now;
    const bool made = InitScreenMode();
    m_modeFailed = !made;
    return made;
}

void TEngine::RestoreAllSurfaces(bool)
{
    if (m_windowMade)
        m_lastFrameTime = m_clock.Milliseconds();
}

void TEngine::AddDirtyRect(const TRect& rect)
{
    if (!m_screenSurface)
        return;
    TRect r = Rect(rect.Left + m_shiftLeft, rect.Top + m_shiftTop, rect.Right + m_shiftLeft,
                   rect.Bottom + m_shiftTop);
    const std::int32_t width = m_surfaceRect.Right;
    const std::int32_t height = m_surfaceRect.Bottom;
    if (r.Left > width || r.Top > height || r.Right <= 0 || r.Bottom <= 0)
        return;
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, width);
    r.Bottom = std::min(r.Bottom, height);
    if (r.Left >= r.Right || r.Top >= r.Bottom)
        return;
    m_screenSurface->AddClippingRect(r);
    // Drawing clipped to r may touch its right column and bottom row.
    m_drawnArea->AddAndCombine(Rect(r.Left, r.Top, std::min(r.Right + 1, width), std::min(r.Bottom + 1, height)));
    m_dirty = true;
}

void TEngine::ClearDirtyRegions()
{
    if (m_screenSurface)
        m_screenSurface->ClearClippingRegion();
    m_dirty = false;
}

void TEngine::PresentScreenSurface()
{
    if (!m_screenSurface)
        return;
    const std::int32_t width = m_screenSurface->GetWidth();
    const std::int32_t height = m_screenSurface->GetHeight();
    const TRGBQuad* first = m_screenSurface->ConstScanLine(0);
    if (!first || width <= 0 || height <= 0)
        return;
    std::int32_t pitch = width * 4;
    if (height > 1)
        pitch = static_cast<std::int32_t>((m_screenSurface->ConstScanLine(1) - first) * 4);
    m_drawnRects.clear();
    for (int i = 0; i < m_drawnArea->GetCount(); ++i)
        m_drawnRects.push_back(m_drawnArea->GetRects(i));
    m_drawnArea->Clear();
    m_video.PresentChanged(first, width, height, pitch, m_viewRect, m_drawnRects);
}

// Headless window and presenter: makes no window, keeps a copy of the last presented surface and
// its view rectangle for tests and headless runs to read. Also a system cursor that is only a flag.
#pragma once

#include <span>
#include <string>

#include "platform/ISystemCursor.h"
#include "platform/IVideo.h"

class TDummyVideo : public IVideo, public ISystemCursor {
public:
    explicit TDummyVideo(TPoint desktopSize = TPoint{1920, 1080}) : m_desktopSize(desktopSize) {}

    bool CreateMode(std::int32_t width, std::int32_t height, bool fullScreen) override;
    void DestroyMode() override;
    bool HasWindow() const override { return m_hasWindow; }
    TPoint DesktopSize() override { return m_desktopSize; }
    TPoint OutputSize() const override { return m_hasWindow ? m_outputSize : TPoint{}; }
    void SetTitle(const std::string& caption) override { m_title = caption; }
    bool Present(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                 const TRect& view) override;
    // Copies only the named areas into the kept frame, as a window keeps what was not drawn.
    bool PresentChanged(const void* pixels, std::int32_t width, std::int32_t height, std::int32_t pitch,
                        const TRect& view, std::span<const TRect> changed) override;

    void ShowSystemCursor(bool show) override { m_cursorShown = show; }

    void SetDesktopSize(TPoint size) { m_desktopSize = size; }
    bool IsFullScreen() const { return m_hasWindow && m_fullScreen; }
    const std::string& Title() const { return m_title; }
    bool CursorShown() const { return m_cursorShown; }
    // Modes made so far, and frames presented since the start.
    int ModeCount() const { return m_modeCount; }
    int PresentCount() const { return m_presentCount; }
    // The last presented surface (not scaled) and the view rectangle it was shown in.
    const TVideoFrame& LastFrame() const { return m_lastFrame; }
    const TRect& LastView() const { return m_lastView; }

private:
    TPoint m_desktopSize;
    TPoint m_outputSize;
    bool m_hasWindow = false;
    bool m_fullScreen = false;
    bool m_cursorShown = true;
    int m_modeCount = 0;
    int m_presentCount = 0;
    std::string m_title;
    TVideoFrame m_lastFrame;
    TRect m_lastView;
};

// TEngine: screen modes. A window of the design size, or desktop full screen with the game area
// letter-boxed (and widened on wide displays) into a view rectangle; the window title.
#include "engine/Engine.h"

#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
#include "platform/IVideo.h"

bool TEngine::SynchronizeVideoOutputParams()
{
    bool changed = false;
    std::int32_t width = GetIntParam("ScreenWidth", DV_ScreenWidth);
    std::int32_t height = GetIntParam("ScreenHeight", DV_ScreenHeight);
    // A size that no mode can have would stop the game for good.
    if (width <= 0 || height <= 0) {
        width = DV_ScreenWidth;
        height = DV_ScreenHeight;
    }
    if (width != m_modeWidth) {
        m_modeWidth = width;
        changed = true;
    }
    if (height != m_modeHeight) {
        m_modeHeight = height;
        changed = true;
    }
    // A refused full screen stays a window until the option itself changes.
    const bool fullScreen = GetTextParam("FullScreenMode") == "yes" && !m_fullScreenRefused;
    if (fullScreen != m_fullScreen) {
        m_fullScreen = fullScreen;
        changed = true;
    }
    const std::int32_t depth = GetIntParam("ScreenBPP", 0);
    if (depth != m_modeDepth) {
        // Only a full-screen mode has a depth of its own.
        if (m_fullScreen)
            changed = true;
        m_modeDepth = depth;
    }
    if (changed) {
        // Stays set until a mode has been made; a new choice is tried at once.
        m_modeChangePending = true;
        m_modeFailed = false;
    }
    return true;
}

bool TEngine::SynchronizeApplicationParams()
{
    try {
        m_video.SetTitle(GetTextParam("ApplicationCaption"));
        return true;
    } catch (...) {
        Diagnostics::Warning("the window title cannot be set: " + Diagnostics::CurrentExceptionText());
        return false;
    }
}

bool TEngine::InitScreenMode()
{
    m_surfaceRect = m_viewRect = Rect(0, 0, m_modeWidth, m_modeHeight);
    m_wide = false;
    m_shiftLeft = m_shiftTop = 0;
    m_displaySize = m_video.DesktopSize();
    m_wide = CheckWideScreenMode(m_displaySize);

    const bool made = m_fullScreen ? InitFullScreenMode() : InitWindowedScreenMode();
    if (!made)
        return false;
    RestoreAllSurfaces(true);
    const std::int32_t width = m_wide ? m_surfaceRect.Right : m_modeWidth;
    const std::int32_t height = m_wide ? m_surfaceRect.Bottom : m_modeHeight;
    if (m_screenSurface->GetWidth() != width || m_screenSurface->GetHeight() != height)
        m_screenSurface->SetSize(width, height);
    AddDirtyRect(Rect(-m_shiftLeft, -m_shiftTop, m_screenSurface->GetWidth(), m_screenSurface->GetHeight()));
    m_modeChangePending = false;
    return true;
}

bool TEngine::CheckWideScreenMode(TPoint display)
{
    const TVariant mode = m_params->GetParamValue("WideScreenMode", TVariant::Null());
    const TScreenGeometry g = CheckWideScreenGeometry(m_modeWidth, m_modeHeight, display, VarToStr(mode),
                                                      DV_MinAspectRatioForWideScreen, DV_MaxAspectRatioForWideScreen);
    m_surfaceRect = g.SurfaceRect;
    m_viewRect = g.ViewRect;
    m_shiftLeft = g.ShiftLeft;
    m_shiftTop = g.ShiftTop;
    m_surfaceAspectRatio = g.SurfaceAspectRatio;
    m_params->Replace("WideScreenMode", TVariant(g.Wide ? "yes" : "no"));
    return g.Wide;
}

bool TEngine::InitFullScreenMode()
{
    if (m_video.CreateMode(m_modeWidth, m_modeHeight, true)) {
        // The picture goes where the full-screen window really is.
        const TPoint output = m_video.OutputSize();
        if (output.X > 0 && output.Y > 0 && !(output == m_displaySize)) {
            m_displaySize = output;
            m_wide = CheckWideScreenMode(output);
        }
        return true;
    }
    // No full screen: a window until the option changes; the player's option stays as it was.
    Diagnostics::Warning("full screen cannot be made on this display; the game goes on in a window");
    m_fullScreen = false;
    m_fullScreenRefused = true;
    return InitWindowedScreenMode();
}

bool TEngine::InitWindowedScreenMode()
{
    const bool made = m_video.CreateMode(m_modeWidth, m_modeHeight, false);
    m_windowMade = made;
    if (!made)
        return false;
    // A window is never wide.
    m_wide = false;
    m_shiftLeft = m_shiftTop = 0;
    m_surfaceRect = Rect(0, 0, m_modeWidth, m_modeHeight);
    const TPoint output = m_video.OutputSize();
    m_viewRect = output.X > 0 && output.Y > 0 ? Rect(0, 0, output.X, output.Y) : m_surfaceRect;
    return true;
}

void TEngine::DestroyWnd()
{
    m_video.DestroyMode();
}

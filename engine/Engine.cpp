// TEngine: life cycle, parameters and the direct answers of IEngine.
#include "engine/Engine.h"

#include "engine/AudioLibrary.h"
#include "engine/SoundManager.h"
#include "engine/Surface.h"
#include "foundation/core/Clock.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/core/Random.h"
#include "foundation/text/Strings.h"
#include "platform/ISystemCursor.h"
#include "platform/IVideo.h"

// Brings the engine up and down and keeps its parameters. The constructor only stores the platform
// services; CreateStructure must follow, because Init writes its defaults into the parameter
// collection made there. Init then opens audio and loads the game, and Done undoes this once.
// Parameters live as variants in m_params, while SetParam also passes some of them on to the
// volumes and cached flags.
TEngine::TEngine(const TEnginePlatform& platform)
    : m_video(platform.Video), m_cursor(platform.Cursor), m_events(platform.Events), m_clock(platform.Clock),
      m_audioDevice(platform.Audio), m_drawnArea(std::make_unique<TRegion>())
{
}

TEngine::~TEngine()
{
    // The explicit order drops the engine's hold on the game and the resources while the audio
    // library still exists; by member order the library would go before them.
    m_screenSurface.reset();
    m_params.reset();
    m_game.reset();
    m_resources.reset();
    // The sound manager plays through the audio library: it goes first.
    m_soundManager.reset();
    m_audio.reset();
}

void TEngine::CreateStructure()
{
    TAbstractObject::CreateStructure();
    m_modeChangePending = true;
    m_params = TAbstractObject::Create<TParamCollection>();
    m_screenSurface = std::make_shared<TSurface>();
    CreateResourcesAndAudio();
    m_cursorShowCount = 1;
    m_systemCursorShown = true;
}

bool TEngine::Init(const std::string& fileName)
{
    m_displaySize = TPoint{DV_ScreenWidth, DV_ScreenHeight};
    Randomize();
    CreateParams();
    SynchronizeApplicationParams();
    InitAudioLibrary();
    // The audio library is set up before this, so it is already there while the game loads.
    const bool result = LoadGame(fileName);
    if (!result)
        Done();
    return result;
}

void TEngine::Done()
{
    // The start-up calls Done again after a failed Init.
    if (m_finished)
        return;
    // Set before the teardown, so a nested call to Done returns at once.
    m_finished = true;
    ShowCursor();
    // The local copy keeps the game alive through its own Done, even if m_game is cleared
    // meanwhile.
    if (const IGamePtr game = m_game)
        game->Done();
    FreeResources("");
    DoneAudioLibrary();
    DestroyWnd();
}

void TEngine::CreateParams()
{
    m_params->Replace("ScreenWidth", TVariant(DV_ScreenWidth));
    m_params->Replace("ScreenHeight", TVariant(DV_ScreenHeight));
    m_params->Replace("ScreenBPP", TVariant("0"));
    m_params->Replace("FullScreenMode", TVariant("no"));
    m_params->Replace("WideScreenMode", TVariant("system"));
    m_params->Replace("IsAvailableWideScreenMode", TVariant("yes"));
    m_params->Replace("ForceWideScreenMode", TVariant("no"));
    m_params->Replace("CustomAspectRatio", TVariant("0"));
    m_params->Replace("ApplicationCaption", TVariant(INI_ProductName));
    // Replace only stores the value; the volumes are not applied here, as the audio library is
    // initialised later in Init.
    m_params->Replace("SoundVolume", TVariant(std::int32_t{70}));
    m_params->Replace("MusicVolume", TVariant(std::int32_t{30}));
    // Goes through SetParam so that m_showFPS and m_showRects follow the stored text.
    SetParam("ShowFPS", TVariant("no"));
    SetParam("ShowRects", TVariant("yes"));
    SetApplicationFocus(true);
}

void TEngine::SetParam(const std::string& name, const TVariant& value)
{
    // A new full-screen choice is tried even after a refusal.
    if (SameText(name, "FullScreenMode") && GetTextParam(name) != VarToStr(value))
        m_fullScreenRefused = false;
    // Must come after the comparison above, which needs the old value.
    m_params->Replace(name, value);
    // Exact names: a parameter written in another case is stored but has no side effect.
    if (name == "MusicVolume")
        ChangeMusicVolume(value);
    else if (name == "SoundVolume")
        ChangeSoundVolume(value);
    else if (name == "ShowFPS")
        m_showFPS = SameText(VarToStr(value), "yes");
    else if (name == "ShowRects")
        m_showRects = SameText(VarToStr(value), "yes");
}

TVariant TEngine::GetParam(const std::string& name)
{
    // Answered from the current geometry; a value stored under this name would not be seen here.
    if (name == "ShiftLeft")
        return TVariant(m_shiftLeft);
    return m_params->GetParamValue(name, TVariant::Null());
}

std::int32_t TEngine::GetIntParam(const std::string& name, std::int32_t def)
{
    // Goes through text, so a number and its written form read alike, and text that is not a
    // number gives def.
    return StrToIntDef(VarToStr(m_params->GetParamValue(name, TVariant(def))), def);
}

std::string TEngine::GetTextParam(const std::string& name)
{
    return VarToStr(m_params->GetParamValue(name, TVariant("")));
}

bool TEngine::SynchronizeParams()
{
    // The video mode comes first; if it fails, the application parameters are left unsynchronised
    // and the caller gets false.
    bool result = SynchronizeVideoOutputParams();
    if (result)
        result = SynchronizeApplicationParams();
    return result;
}

void TEngine::OpenURL(const std::string& address)
{
    // Leaves full screen by way of the parameter, so the stored choice changes too. The result is
    // not checked: the address is opened even if the switch fails.
    if (m_fullScreen) {
        SetParam("FullScreenMode", TVariant("no"));
        SynchronizeVideoOutputParams();
    }
    EngineRoutines::OpenURL(address);
}

void TEngine::Close()
{
    // Only raises a flag; the game and the window are not torn down here, so it can be called from
    // inside the game's update.
    m_closing = true;
}

std::shared_ptr<ISurface> TEngine::CreateSurface()
{
    return std::make_shared<TSurface>();
}

std::string TEngine::GetAppPath()
{
    return EngineRoutines::GetApplicationPath();
}

std::string TEngine::GetPreferencePath()
{
    return EngineRoutines::GetPreferencePath();
}

bool TEngine::SaveTextToPrefsFile(const std::string& fileName, const std::string& text)
{
    return EngineRoutines::SaveTextToPrefsFile(fileName, text);
}

bool TEngine::SaveTextToAppFile(const std::string& fileName, const std::string& text)
{
    return EngineRoutines::SaveTextToAppFile(fileName, text);
}

// TEngine: the one application object. It owns the window, the screen surface, the engine
// parameters and the game, and is the only place where platform events, time and drawing meet
// the game. The platform comes in through the constructor; nothing here reaches SDL.
//
// Sections: life cycle and parameters (Engine.cpp), loop and frame (EngineLoop.cpp), input
// (EngineInput.cpp), screen modes (EngineScreen.cpp), game, resources and audio (EngineGame.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/IEngine.h"
#include "engine/IGame.h"
#include "engine/ResourceInterfaces.h"
#include "engine/ScreenGeometry.h"
#include "foundation/objects/AbstractObject.h"
#include "foundation/objects/Params.h"
#include "platform/IEventSource.h"

class IAudioDevice;
class IAudioLibrary;
class IClock;
class ISystemCursor;
class IMessageBox;
class ISoundManager;
class IVideo;
class ISurface;
class TRegion;

// The platform services the engine runs on; they must outlive it.
struct TEnginePlatform {
    IVideo& Video;
    ISystemCursor& Cursor;
    IEventSource& Events;
    IClock& Clock;
    // The sound output; without one, or when it does not open, the game runs silent.
    IAudioDevice* Audio = nullptr;
    // Where a failed start is shown to the player; none in tests.
    IMessageBox* MessageBox = nullptr;
};

class TEngine : public TAbstractObject, public IApp, public IEngine, public IResourceOwner {
public:
    explicit TEngine(const TEnginePlatform& platform);
    ~TEngine() override;

    // Constructs and runs the structure step, as the class registry would.
    template <class T = TEngine>
    static std::shared_ptr<T> CreateEngine(const TEnginePlatform& platform)
    {
        auto engine = std::make_shared<T>(platform);
        engine->CreateStructure();
        return engine;
    }

    void CreateStructure() override;

    // IApp
    bool Init(const std::string& fileName) override;
    void Run() override;
    void Done() override;

    // IEngine
    std::string GetAppPath() override;
    std::string GetPreferencePath() override;
    bool SaveTextToPrefsFile(const std::string& fileName, const std::string& text) override;
    bool SaveTextToAppFile(const std::string& fileName, const std::string& text) override;
    void SetParam(const std::string& name, const TVariant& value) override;
    TVariant GetParam(const std::string& name) override;
    bool SynchronizeParams() override;
    std::string LoadCryptFile(const std::string& fileName, const std::string& key) override;
    void LoadResourcesFromStorage(const IHierStoragePtr& storage, const std::string& group, TLoadMode mode) override;
    void LoadResources(const std::string& fileName, const std::string& group, TLoadMode mode) override;
    void UnloadResources(const std::string& group) override;
    void FreeResources(const std::string& group) override;
    // Also IResourceOwner's.
    std::shared_ptr<IResource> GetResource(const std::string& name) override;
    void FreeResource(const std::string& name) override;
    std::shared_ptr<IResourceCollection> GetResources() override;
    std::uint64_t GetResourceGeneration() override;
    TPoint GetCursorPos() override;
    void SetCursorPos(TPoint) override {}
    void HideCursor() override;
    void ShowCursor() override;
    std::uint32_t PlayMusic(const std::shared_ptr<IMusic>& music) override;
    void StopMusic(const std::shared_ptr<IMusic>& music) override;
    void PauseCurrentMusic(std::int32_t value) override;
    void UnpauseCurrentMusic(std::int32_t value) override;
    std::uint32_t PlaySound(const std::shared_ptr<ISound>& sound) override;
    void StopSound(const std::shared_ptr<ISound>& sound) override;
    void SetPausedSounds(const std::string& group, bool paused) override;
    void StopSounds() override;
    void StopSoundsByGroup(const std::string& group) override;
    bool ChannelIsActive(std::uint32_t handle) override;
    void ChangeMusicVolume(const TVariant& value) override;
    bool GetSoundEngineActive() override;
    void SetSoundEngineActive(bool value) override;
    void Close() override;
    void RunFile(const std::string&) override {}
    void OpenURL(const std::string& address) override;
    std::shared_ptr<ISurface> CreateSurface() override;
    IGamePtr GetGame() override { return m_game; }
    void AddDirtyRect(const TRect& rect) override;
    void ClearDirtyRegions() override;
    void UpdateGame(std::uint32_t elapsed) override;

    // IResourceOwner
    std::unique_ptr<TStream> GetResourceStream(const std::string& fileName) override;
    TEnginePixelFormat GetPixelFormat() override { return {}; }
    std::uint32_t RGBToPixelColor(std::uint32_t) override { return 0; }
    std::uint32_t GetMusic(const std::string& fileName) override;
    void FreeMusic(std::uint32_t handle) override;
    std::uint32_t GetSound(const std::string& fileName, std::uint16_t maxPlaybacks, bool loop) override;
    std::uint32_t GetSampleMusic(const std::string& fileName, std::uint32_t& sample) override;
    void FreeSound(std::uint32_t handle) override;

    // One tick: dispatches one pending platform event, or, when none is pending, runs one frame.
    // Re-entrant: asynchronous loading calls it from inside the game's update.
    void ProcessMessage();
    // Handles one platform event as the application's event handlers do.
    void DispatchEvent(const TPlatformEvent& event);

    // Sets the active flag and restarts the frame clock.
    void SetActive(bool value);
    void SetApplicationFocus(bool value);
    void ChangeSoundVolume(const TVariant& value);

    // Screen-mode state, for the loaders and for tests.
    bool IsFullScreen() const { return m_fullScreen; }
    bool IsWide() const { return m_wide; }
    bool IsModeChangePending() const { return m_modeChangePending; }
    bool IsFocused() const { return m_focused; }
    bool IsDirty() const { return m_dirty; }
    bool GetShowFPS() const { return m_showFPS; }
    bool GetShowRects() const { return m_showRects; }
    std::int32_t GetCursorShowCount() const { return m_cursorShowCount; }
    std::int32_t GetShiftLeft() const { return m_shiftLeft; }
    std::int32_t GetShiftTop() const { return m_shiftTop; }
    const TRect& GetSurfaceRect() const { return m_surfaceRect; }
    const TRect& GetViewRect() const { return m_viewRect; }
    const std::shared_ptr<ISurface>& GetScreenSurface() const { return m_screenSurface; }

protected:
    // Makes the game object from the game description file and initialises it; false when there
    // is no game to run.
    virtual bool LoadGame(const std::string& fileName);
    // Stores the game as the engine's game (empty to drop it).
    void SetGame(const IGamePtr& game) { m_game = game; }
    virtual bool InitAudioLibrary();
    virtual void DoneAudioLibrary();
    // Advances the sound manager by one frame; runs even before there is a game.
    virtual void UpdateSoundManager(std::uint32_t elapsed);

private:
    // Life cycle and parameters
    void CreateParams();
    // The resource collection, the audio library and the sound manager (EngineGame.cpp).
    void CreateResourcesAndAudio();
    std::int32_t GetIntParam(const std::string& name, std::int32_t def);
    std::string GetTextParam(const std::string& name);
    // Reads a sound or music file whole and hands it to `load`; 0 (reported) when it fails.
    std::uint32_t LoadAudio(const std::string& fileName, const char* kind,
                            const std::function<std::uint32_t(const std::string& bytes)>& load);

    // Loop and frame
    void RunFrame();
    bool CheckSurfaces();
    void RestoreAllSurfaces(bool value);
    // Uploads the whole screen surface and shows it in the view rectangle.
    void PresentScreenSurface();

    // Input
    void ProcessMouseEvent(const TPlatformEvent& event);
    void ProcessMouseMessage(TMouseMessage message, TPoint windowPos, TMouseButtons buttons);
    void ProcessKeyEvent(const TPlatformEvent& event);
    void ProcessTextEvent(const TPlatformEvent& event);
    void ProcessFocusGained();
    void ProcessMinimized();
    void ProcessCloseRequest();
    void SetShowMouseCursor(bool value);
    TPoint WindowToSurface(TPoint windowPos) const;

    // Screen modes
    bool SynchronizeVideoOutputParams();
    bool SynchronizeApplicationParams();
    bool InitScreenMode();
    bool CheckWideScreenMode(TPoint display);
    bool InitFullScreenMode();
    bool InitWindowedScreenMode();
    void DestroyWnd();

    IVideo& m_video;
    ISystemCursor& m_cursor;
    IEventSource& m_events;
    IClock& m_clock;
    IAudioDevice* m_audioDevice;

    IGamePtr m_game;
    std::shared_ptr<IResourceCollection> m_resources;
    // Used when the platform gives no sound output.
    std::unique_ptr<IAudioDevice> m_noAudioDevice;
    std::unique_ptr<IAudioLibrary> m_audio;
    std::shared_ptr<ISoundManager> m_soundManager;
    std::shared_ptr<ISurface> m_screenSurface;
    IParamCollectionPtr m_params;

    // Screen mode last synchronised from the parameters.
    std::int32_t m_modeWidth = 0;
    std::int32_t m_modeHeight = 0;
    std::int32_t m_modeDepth = 0;
    bool m_fullScreen = false;
    // Full screen was refused: a window until "FullScreenMode" is written with another value.
    bool m_fullScreenRefused = false;
    bool m_modeChangePending = false;
    // A failed mode is tried again after kModeRetryMs.
    bool m_modeFailed = false;
    std::uint32_t m_lastModeAttempt = 0;
    bool m_windowMade = false;

    // Geometry of the current mode.
    bool m_wide = false;
    TPoint m_displaySize;
    TRect m_surfaceRect;
    TRect m_viewRect;
    std::int32_t m_shiftLeft = 0;
    std::int32_t m_shiftTop = 0;
    float m_surfaceAspectRatio = 0.0f;

    bool m_active = false;
    bool m_focused = false;
    bool m_dirty = false;
    // The screen surface's areas that the frames since the last present may have drawn, and the
    // same as a list for the presenter.
    std::unique_ptr<TRegion> m_drawnArea;
    std::vector<TRect> m_drawnRects;
    bool m_showFPS = false;
    bool m_showRects = false;
    std::uint32_t m_lastFrameTime = 0;
    bool m_closing = false;
    bool m_finished = false;

    bool m_systemCursorShown = true;
    std::int32_t m_cursorShowCount = 1;
    // A left press taken as the right button (Control held) releases as the right button too.
    bool m_leftPressAsRight = false;
    // Keys whose press made text: their characters came as text, so their release sends none.
    std::uint32_t m_lastKeyDown = 0;
    std::vector<std::uint32_t> m_textKeys;
};

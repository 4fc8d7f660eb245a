// TGame ("Game"): the game object the engine creates from the game description file and drives.
// It holds the registry of every screen and the stack of shown ones, the border screen
// "GS_Border", the software cursors, the high scores, level records and user profiles, the
// game-wide sounds, the resource files and the game parameters; it starts them in a fixed order,
// loads the asynchronous resources behind the splash screen at its first update, runs the frame
// (top screen updated, every stacked screen drawn bottom first, then the border and the cursor),
// routes input to the top screen and answers the close query.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/IGame.h"
#include "foundation/objects/Params.h"
#include "framework/CustomSettings.h"
#include "framework/GameCursors.h"
#include "framework/GameScreen.h"
#include "framework/GlobalOptions.h"
#include "framework/GameInterfaces.h"
#include "framework/LevelRecordsInterfaces.h"
#include "widgets/controls/HighScoresInterfaces.h"
#include "engine/SoundDefinitions.h"
#include "framework/ResourceFiles.h"

class TGame : public TPersistParamsObject,
              public virtual IGame,
              public virtual IGameScreenOwner,
              public virtual IWidgetOwner {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    // Overridable operations.
    virtual void OnFirstUpdate();
    virtual void UpdateUsersParams();
    virtual void UpdateEngineParams();
    void ProcessFocus(bool focused) override;
    bool ProcessCloseQuery() override;
    bool ProcessKeyboard(TKeyKind kind, std::uint32_t key, std::uint32_t modifiers) override;
    // The game parameter, then the engine's; neither the store nor the screen mode changes.
    void SetParam(const std::string& name, const TVariant& value) override;
    // The custom settings files, each read and applied in turn.
    virtual void LoadAndApplyCustomSettings();

    // IGame.
    void Init(const std::shared_ptr<IEngine>& engine) override;
    void Done() override;
    void Update(std::uint32_t elapsed) override;
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    bool ProcessMouse(TMouseMessage message, TPoint point, TMouseButtons buttons) override;
    // The game parameter, the options store when it is a stored option (the file is written at the
    // end of the frame), and the engine (then synchronised) when its value changed there.
    void ChangeParam(const std::string& name, const std::string& value) override;
    void AfterUpdate() override;
    std::string GetTopGSName() override;

    // IGameScreenOwner.
    std::shared_ptr<IEngine> GetEngine() override { return m_engine.lock(); }
    IGameScreenOwnerPtr GetGame() override { return SelfAs<IGameScreenOwner>(this); }
    bool Show(const std::string& name, const IParamCollectionPtr& params) override;
    bool Hide(const IGameScreenSlavePtr& screen, const IParamCollectionPtr& params) override;
    IGSCollectionPtr GameScreens() override { return m_registry; }
    IHighScoresPtr GetHighScores() override { return m_highScores; }
    IUserProfileCollectionPtr GetUserProfiles() override { return m_userProfiles; }
    ILevelRecordsPtr GetLevelRecords() override { return m_levelRecords; }
    ICursorCollectionPtr GetCursors() override { return m_cursors; }
    void CloseSplashGS() override;
    ISoundCollectionPtr GetSounds() override { return m_sounds; }
    std::shared_ptr<ISound> GetSound(const std::string& name) override;
    TPoint GetCursorPos() override;
    void SetCursorPos(TPoint point) override;

    // IWidgetOwner of the cursor widgets.
    IWindowPtr GetWindow() override { return nullptr; }
    IEventHandlerPtr GetEventHandler() override { return nullptr; }
    TPoint ScreenToWidgetOwner(TPoint point) override { return point; }
    IWidgetPtr CreateWidget(const std::string&, const IParamCollectionPtr&) override { return nullptr; }
    IWidgetPtr GetWidget(const std::string&) override { return nullptr; }
    std::string GetParentFullName() override { return {}; }
    void AddDirtyRect(const TRect& rect) override;

    // True when the engine's value changed; an engine parameter that does not exist is never made.
    bool ChangeEngineParam(const std::string& name, const TVariant& value);
    // Whether the parameter is kept in the options store.
    bool IsUsersParam(const std::string& name);
    // The stored option into the game parameter; false when it is not stored or not usable.
    bool GetFromRegistry(const std::string& name);
    // The game parameter into the options store (written at the end of the frame); false when the
    // store cannot take it.
    bool PutToRegistry(const std::string& name);
    // Removes every stacked screen that has become invisible, uncovering the one below it.
    void DeleteUnvisibleGameScreens();

    const IGSCollectionPtr& GetStack() const { return m_stack; }
    const IGameScreenSlavePtr& GetBorderScreen() const { return m_borderScreen; }
    const IResourceFileCollectionPtr& GetResourceFiles() const { return m_resourceFiles; }
    const ICustomSettingsCollectionPtr& GetCustomSettings() const { return m_customSettings; }
    bool GetLoading() const { return m_loading; }
    TGlobalOptions& GetOptions() { return m_options; }

private:
    // The stacked screens, bottom first, held while the caller calls out to them. Each level of
    // nesting (a screen's call that leads back here) fills a list of its own, kept with its
    // storage between frames, so a steady frame allocates nothing.
    class TStackSnapshot {
    public:
        explicit TStackSnapshot(TGame& game);
        ~TStackSnapshot();
        // Not copied; its reference member already rules out assignment (declaring that deleted
        // here makes g++ warn about the game's virtual bases).
        TStackSnapshot(const TStackSnapshot&) = delete;
        const std::vector<IGameScreenSlavePtr>& Screens() const { return *m_screens; }

    private:
        TGame& m_game;
        std::vector<IGameScreenSlavePtr>* m_screens;
    };
    IGameScreenSlavePtr Top();
    void LoadResourceFiles(TLoadMode mode);
    // "ShowHints" from the current player's profile, as the players' screen sets it.
    void FollowCurrentProfileHints();
    // The current cursor's widget anchored at the mouse minus the hot spot; nothing without one.
    IWidgetPtr PlaceCursor();

    std::string m_splashLogosName = "GS_SplashLogos";
    std::string m_splashName = "GS_Splash";
    std::string m_closeQueryName = "GS_Quit";
    std::string m_mainName = "GS_Main";
    bool m_loading = true;
    IHighScoresPtr m_highScores;
    IGSCollectionPtr m_stack;
    IGSCollectionPtr m_registry;
    IResourceFileCollectionPtr m_resourceFiles;
    ICustomSettingsCollectionPtr m_customSettings;
    std::weak_ptr<IEngine> m_engine;  // the engine owns the game
    bool m_firstUpdatePending = true;
    bool m_splashLogosShown = false;
    // The splash refused its "LoadComplete" show while leaving: CloseSplashGS once it has left.
    bool m_closeSplashWhenGone = false;
    IUserProfileCollectionPtr m_userProfiles;
    ILevelRecordsPtr m_levelRecords;
    ICursorCollectionPtr m_cursors;
    IParamCollectionPtr m_hideParams;
    ISoundCollectionPtr m_sounds;
    IGameScreenSlavePtr m_borderScreen;
    // Written at the end of each frame, at Done and, for what is still unwritten, when the game goes.
    TGlobalOptions m_options;
    std::vector<std::unique_ptr<std::vector<IGameScreenSlavePtr>>> m_snapshots;  // one list per nesting level
    std::size_t m_snapshotDepth = 0;
    std::vector<TRect> m_drawBounds;  // the stacked screens' bounds of the frame being drawn
};

// Registers TGame as "Game" (apart from the other framework classes, so a program may register a
// game object of its own under that name instead).
void RegisterGameClass();

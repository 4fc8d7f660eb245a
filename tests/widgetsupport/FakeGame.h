// A game and a screen for widget tests: the game logs Show and Hide with their parameters, and
// the screen is a widget host that the game can hide (an IGameScreenSlave).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/objects/Params.h"
#include "widgets/core/GameScreenInterfaces.h"
#include "widgets/core/WidgetHost.h"

class TFakeGame : public TPersistParamsObject, public virtual IGameScreenOwner {
public:
    struct TCall {
        std::string Kind;    // "Show" or "Hide"
        std::string Screen;  // the name shown, or the hidden screen's name
        std::string Params;  // "name=value" pairs joined by "\", empty without params
    };
    std::vector<TCall> Calls;
    // The game's cursors; none unless a test gives some.
    std::shared_ptr<ICursorCollection> Cursors;

    void SetEngine(const std::shared_ptr<IEngine>& engine) { m_engine = engine; }

    void ChangeParam(const std::string& name, const std::string& value) override { SetParam(name, TVariant(value)); }
    std::shared_ptr<IEngine> GetEngine() override { return m_engine; }
    IGameScreenOwnerPtr GetGame() override { return SelfAs<IGameScreenOwner>(this); }
    bool Show(const std::string& name, const IParamCollectionPtr& params) override;
    bool Hide(const IGameScreenSlavePtr& screen, const IParamCollectionPtr& params) override;
    std::shared_ptr<IGSCollection> GameScreens() override { return nullptr; }
    std::shared_ptr<IHighScores> GetHighScores() override { return nullptr; }
    std::shared_ptr<IUserProfileCollection> GetUserProfiles() override { return nullptr; }
    std::shared_ptr<ILevelRecords> GetLevelRecords() override { return nullptr; }
    std::shared_ptr<ICursorCollection> GetCursors() override { return Cursors; }
    void CloseSplashGS() override {}
    std::shared_ptr<ISoundCollection> GetSounds() override { return nullptr; }
    std::shared_ptr<ISound> GetSound(const std::string&) override { return nullptr; }
    TPoint GetCursorPos() override;
    void SetCursorPos(TPoint point) override;

    // "a=1\b=2" for a collection, "" for none.
    static std::string ParamsText(const IParamCollectionPtr& params);

private:
    std::shared_ptr<IEngine> m_engine;
};

// A widget host standing in for a game screen; Hide and Done are counted, the rest is the host's.
class TScreenHost : public TWidgetHost, public virtual IGameScreenSlave {
public:
    int HideCount = 0;

    void Init(const IGameScreenOwnerPtr&) override {}
    void Done() override { Clear(); }
    void Show(const IParamCollectionPtr&) override {}
    void Hide() override { ++HideCount; }
    void Activate() override {}
    void Deactivate() override {}
    void Update(std::int32_t elapsed) override { RunFrame(elapsed); }
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t, std::int32_t) override { DrawAll(surface); }
    void GameScreenBounds(TRect& rect) override;
    void ProcessFocus(bool) override {}
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override
    {
        return TWidgetHost::ProcessMouse(message, point, buttons);
    }
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override
    {
        return TWidgetHost::ProcessKeyboard(kind, key, modifiers);
    }
    void HideGameScreenEvent(const std::string&, const IParamCollectionPtr&) override {}
    IWindowPtr GetWindow() override { return TWidgetHost::GetWindow(); }
    IWidgetPtr GetWindowWidget() override { return GetRoot(); }
    void AfterUpdate() override { EndFrame(); }
    bool GetVisible() override;
    void LoadWindowStorage() override {}
    std::shared_ptr<IMusicCollection> GetMusicCollection() override { return Musics; }

    // The screen's music list; none unless a test gives one.
    std::shared_ptr<IMusicCollection> Musics;
};

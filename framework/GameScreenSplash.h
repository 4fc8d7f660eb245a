// The screens of start-up and loading: the logos shown first, the splash shown while the game's
// resource files load (closed through the game's CloseSplashGS, once), a splash with a progress
// bar, a screen that rebuilds its widget tree from its own definition on every show, and loading
// screens that load one item per update while their animations advance in step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ResourceInterfaces.h"
#include "framework/GameScreen.h"

// "GameScreenSplash": shown again with "LoadComplete" once loading has ended; then it waits for
// any event of its wait button, or hides itself at once without one.
class TGameScreenSplash : public TGameScreen {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void Show(const IParamCollectionPtr& params) override;
    void Hide() override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    virtual void DoLoadComplete();
    // Calls the game's CloseSplashGS, at most once per screen.
    virtual void DoCloseGS();

    bool GetLoadComplete() const { return m_loadComplete; }
    bool GetClosed() const { return m_closed; }
    const std::string& GetWaitButtonName() const { return m_waitButtonName; }

protected:
    // Asks the game to hide this screen.
    void HideThroughGame();

private:
    bool m_loadComplete = false;
    bool m_closed = false;
    std::string m_waitButtonName;
};

// "GameScreenSplashLogos": hides itself when a sequence control reports its end (event 10).
class TGameScreenSplashLogos : public TGameScreen {
public:
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;
};

// "GameScreenSplashProgress": the bar "image_loading/progress" advances once per update until
// loading ends; then "image_loaded" and the wait button show and the splash pictures ("splash",
// "splash2") are freed when it closes.
class TGameScreenSplashProgress : public TGameScreenSplash {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void Update(std::int32_t elapsed) override;
    void DoLoadComplete() override;
    void DoCloseGS() override;

    std::int32_t GetFinished() const { return m_finished; }
    std::int32_t GetUpdateCounter() const { return m_updateCounter; }

private:
    std::int32_t m_finished = 0;
    std::int32_t m_updateCounter = 0;
    double m_totalUpdates = 200;
};

// "GameScreenSplashSelfRefresh": keeps its element's XML and builds its tree again from it on
// every show after the first (and on the first too with "refresh_on_first_show").
class TGameScreenSplashSelfRefresh : public TGameScreen {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void BeforeShow(const IParamCollectionPtr& params) override;

    bool GetRefresh() const { return m_refresh; }
    // The XML the tree is rebuilt from (the screen element as loaded).
    const std::string& GetDefinition() const { return m_definition; }
    void SetDefinition(const std::string& text) { m_definition = text; }

private:
    bool m_refresh = false;
    std::string m_definition;
};

// "GameScreenSplashSelfRefreshFactory": also adds a widget of the factory "refresh_content",
// made with the show parameters, on every show.
class TGameScreenSplashSelfRefreshFactory : public TGameScreenSplashSelfRefresh {
public:
    void BeforeShow(const IParamCollectionPtr& params) override;
};

// A loading screen: items load one per update while the widgets advance by a share of
// "total_updates" per item; then it waits for a click on "image_loaded", or hides itself with
// "close_after_load".
class TGameScreenSplashAbstractLoad : public TGameScreenSplashSelfRefresh {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void Done() override;
    void Show(const IParamCollectionPtr& params) override;
    void Update(std::int32_t elapsed) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    // Loads the item at `index` and advances it.
    virtual void LoadResource(std::int32_t& index);
    virtual void FirstRun();
    virtual void Clear();

    std::int32_t GetItemCount() const { return m_itemCount; }
    std::int32_t GetNextIndex() const { return m_nextIndex; }
    std::int32_t GetTotal() const { return m_total; }
    std::int32_t GetStep() const { return m_step; }
    bool GetLoadComplete() const { return m_loadComplete; }

protected:
    std::int32_t m_itemCount = 0;

private:
    std::int32_t m_nextIndex = 0;
    IWidgetPtr m_progress;
    IWidgetPtr m_loadedImage;
    std::int32_t m_total = 200;
    std::int32_t m_step = 0;
    bool m_loadComplete = false;
    bool m_closeAfterLoad = false;
    bool m_firstRunPending = false;
};

// "GameScreenSplashResourceLoad": the engine's resources named in "load_list" load; those in
// "unload_list" are unloaded first, once, and not loaded again.
class TGameScreenSplashResourceLoad : public TGameScreenSplashAbstractLoad {
public:
    void Show(const IParamCollectionPtr& params) override;
    void LoadResource(std::int32_t& index) override;
    void FirstRun() override;
    void Clear() override;

    const std::vector<std::string>& GetLoadList() const { return m_loadList; }

private:
    std::vector<std::string> m_loadList;
    std::vector<std::string> m_unloadList;
    std::int32_t m_unloadCount = 0;
};

// "GameScreenSplashResourceDefsLoad": the resources of the collection in "resource_defs" load.
class TGameScreenSplashResourceDefsLoad : public TGameScreenSplashAbstractLoad {
public:
    void Show(const IParamCollectionPtr& params) override;
    void LoadResource(std::int32_t& index) override;
    void Clear() override;

private:
    IResourceDefCollectionPtr m_defs;
};

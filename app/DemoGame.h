// The demo's game object, registered as "Game" until the game framework takes that name: it
// loads the resource files its element names, plays its music, and shows the widget gallery
// (the widget file its "gallery" names) through a widget host over the engine: the tree is
// updated, post-updated and drawn every frame, mouse and keys go to it, and Left and Right turn
// its pages. A click plays a sound. It has no screens, cursors, options or profiles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/IEngine.h"
#include "engine/IGame.h"
#include "foundation/objects/PersistObject.h"
#include "foundation/core/Types.h"
#include "widgets/WidgetInterfaces.h"
#include "widgets/WidgetHost.h"

class ISoundCollection;
class IMusicCollection;


class TDemoGame : public TPersistObject, public IGame {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;

    // IGame
    void Init(const std::shared_ptr<IEngine>& engine) override;
    void Done() override;
    void Update(std::uint32_t elapsed) override;
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    bool ProcessMouse(TMouseMessage message, TPoint point, TMouseButtons buttons) override;
    bool ProcessKeyboard(TKeyKind kind, std::uint32_t character, std::uint32_t modifiers) override;
    void ProcessFocus(bool) override {}
    bool ProcessCloseQuery() override { return true; }
    void ChangeParam(const std::string& name, const std::string& value) override;
    void AfterUpdate() override;
    std::string GetTopGSName() override { return "GS_Demo"; }

    // The gallery's pages ("pages" of its root), the one shown, and showing one: the others are
    // hidden and the shown page plays from its start.
    int GetPageCount() const;
    int GetPage() const { return m_page; }
    void ShowPage(int index);
    // A control of the gallery reported: the page buttons turn the pages, the event line shows it.
    void OnGalleryEvent(const TWidgetHost::TEvent& event);
    // The sample rows of the input page's list box.
    void FillSampleList();

private:
    struct TDemoResourceFile {
        std::string File;
        std::string Group;
        TLoadMode Mode = lm_Synchronous;
    };

    IEnginePtr GetEngine() const { return m_engine.lock(); }
    // Reads the enciphered gallery file into the host; a report and no gallery when it fails.
    void LoadGallery(const IEnginePtr& engine);
    // Fills the factory cell with widgets made by its page's factory.
    void MakeFactoryWidgets();
    // Hands the particle systems of the gallery the widgets whose pictures they sample.
    void HandOverParticleSources();
    // The high-score grid of the gallery draws a small table made here.
    void HandOverSampleScores();
    // The scenarios page as it shows: the butterfly test waits for its button, the fade and move
    // scenarios start anew.
    void PrepareScenariosPage(const IWidgetPtr& page);
    // New fade and move scenarios from the cell's factories, handed the cell's sprite.
    void RestartFadeAndMove(const IWidgetPtr& cell);
    // Command 1 to the burst cell's system, once for each particle of a ring.
    void BurstParticles();
    // The timeline cell's "timeline" group made anew from its state at loading, so that only its
    // first node starts (playing the page would start every node at once).
    void RestartTimeline(const IWidgetPtr& cell);
    // The background's colour over the game area, under the tree.
    void FillBackground(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y);
    void PlaySound(const std::string& name);

    // The engine owns the game: no owning reference back.
    std::weak_ptr<IEngine> m_engine;
    std::vector<TDemoResourceFile> m_resourceFiles;
    std::shared_ptr<ISoundCollection> m_sounds;
    std::shared_ptr<IMusicCollection> m_musics;
    std::string m_gallery;
    std::shared_ptr<TWidgetHost> m_host;
    int m_page = 0;
    std::string m_caption;
    std::string m_music;
    std::string m_clickSound;
    std::int32_t m_musicVolume = -1;
    std::int32_t m_soundVolume = -1;
    std::vector<std::pair<std::string, std::string>> m_params;
    std::shared_ptr<ISurface> m_fillMask;
    std::string m_timelineXml;
};

// Registers TDemoGame as "Game".
void RegisterDemoClasses();

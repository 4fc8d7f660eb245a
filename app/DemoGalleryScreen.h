// The demo's widget gallery as a screen ("DemoGalleryScreen"): the gallery's widget file (its
// "gallery" attribute names it, enciphered with the game file's key) is added under the screen's
// root as "gallery" at the screen's first show, when the game's resources are loaded. Only one
// page of the gallery shows at a time: its page buttons and the Left and Right keys a focused
// control leaves turn them, a page that is left gives its keyboard focus back, and the event line
// shows the last event of a control on the page shown (or of the page buttons); the slide show
// starts over after its last picture. The screen also fills in what the widget file cannot hold: the factory cell's
// widgets, the particle systems' sources, the list box rows and the sample high scores; it bursts
// and restarts particles and restarts the scenario and timeline cells on request.
#pragma once

#include <cstdint>
#include <string>

#include "framework/GameScreen.h"

class TDemoGalleryScreen : public TGameScreen {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void Done() override;
    // The gallery added at the first show (a report and no gallery when its file cannot be read);
    // the current page shows again from its start.
    void BeforeShow(const IParamCollectionPtr& params) override;
    void Update(std::int32_t elapsed) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    // The gallery's pages ("pages" of its root), the one shown, and showing one: the others are
    // hidden, a keyboard focus outside the shown page is released, and the shown page plays from
    // its start.
    int GetPageCount();
    int GetPage() const { return m_page; }
    void ShowPage(int index);
    // The event line tells the page shown and the number of pages ("gal_page_line").
    void TellPage();
    // A widget of the gallery by its path from the gallery's root; nothing without a gallery.
    IWidgetPtr GalleryWidget(const std::string& path);

private:
    void LoadGallery();
    void MakeFactoryWidgets();
    void HandOverParticleSources();
    void HandOverSampleScores();
    void FillSampleList();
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

    std::string m_galleryFile;
    IWidgetPtr m_gallery;
    bool m_galleryRead = false;
    IWidgetPtr m_fadeCell;      // pages/page_scenarios/fade_and_move
    IWidgetPtr m_timelineCell;  // pages/page_timeline/flash_timeline
    IParamPtr m_fadeRestart;    // the cells' "restart", found once
    IParamPtr m_timelineRestart;
    int m_page = 0;
    std::string m_timelineXml;
};

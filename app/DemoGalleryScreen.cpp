#include "app/DemoGalleryScreen.h"

#include <numbers>
#include <string>
#include <utility>

#include "effects/particles/ParticleCommands.h"
#include "engine/IEngine.h"
#include "engine/InputCodes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/Params.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Routines.h"
#include "framework/HighScores.h"
#include "platform/KeyCodes.h"
#include "widgets/controls/ListBoxControl.h"
#include "widgets/controls/SequenceControl.h"
#include "widgets/core/AbstractWidget.h"
#include "widgets/core/WidgetRoutines.h"

using namespace EngineGeneralClasses;

namespace {

constexpr const char* kDefaultGalleryFile = "data\\ini\\gallery.ini";

// The widgets the factory cell shows: name, place and transparency.
constexpr struct {
    const char* id;
    int x, y, level;
} kFactoryWidgets[] = {
    {"sparkle_1", 40, 40, 255}, {"sparkle_2", 120, 70, 210}, {"sparkle_3", 200, 40, 165},
    {"sparkle_4", 280, 70, 120}, {"sparkle_5", 360, 40, 75},
};

// Particle systems of the gallery and the widgets whose pictures they sample.
constexpr struct {
    const char* system;
    const char* source;
} kParticleSources[] = {
    {"pages/page_particles/particles_dissolve/particles", "pages/page_particles/particles_dissolve/logo"},
    {"pages/page_particles/particles_sampled/sampled", "pages/page_particles/particles_sampled/picture"},
};

// The burst cell: its button and the system that bursts, in particles spread round a circle.
constexpr const char* kBurstButton = "pages/page_particles/particles_burst/button";
constexpr const char* kBurstSystem = "pages/page_particles/particles_burst/burst";
constexpr int kBurstParticles = 36;
// The fireworks cell: its button starts the show over.
constexpr const char* kFireworksButton = "pages/page_particles/particles_fireworks/again";
constexpr const char* kFireworksSystem = "pages/page_particles/particles_fireworks/fireworks";

// The sample table of the sequences page: the record added last ("Cleo") is highlighted.
const struct {
    const char* player;
    std::int32_t score;
} kSampleScores[] = {{"Ada", 125400}, {"Ben", 98250}, {"Dan", 4500}, {"Cleo", 12345}};

// Rows are never stored in the widget file: the list box of the input page gets its rows from
// the language, separated by ";".
constexpr const char* kSampleRowsKey = "gal_list_rows";

// The widget is the ancestor or lies somewhere beneath it.
bool IsInside(IWidgetPtr widget, const IWidgetPtr& ancestor)
{
    for (; widget; widget = Supports<IWidget>(widget->GetOwner()))
        if (widget == ancestor)
            return true;
    return false;
}

}  // namespace

void TDemoGalleryScreen::DoLoad(const IHierStoragePtr& storage)
{
    TGameScreen::DoLoad(storage);
    if (storage)
        m_galleryFile = GetStrAttr(storage, "gallery", kDefaultGalleryFile);
}

void TDemoGalleryScreen::DoSave(const IHierStoragePtr& storage)
{
    TGameScreen::DoSave(storage);
    if (storage)
        PutStrAttr(storage, "gallery", m_galleryFile, m_galleryFile != kDefaultGalleryFile);
}

namespace {

// The cell's extra parameter "restart", which its restart button writes; nothing without it.
IParamPtr RestartParam(const IWidgetPtr& cell)
{
    const auto* widget = dynamic_cast<const TAbstractWidget*>(cell.get());
    const IParamCollectionPtr params = widget ? widget->GetExtraParams() : nullptr;
    return params ? params->GetItems(TVariant("restart")) : nullptr;
}

// Whether the parameter, or the cell's "restart" read by name when it had none, reads yes.
bool RestartAsked(const IWidgetPtr& cell, const IParamPtr& param)
{
    if (param)
        return VarToStr(param->GetValue()) == "yes";
    return cell && VarToStr(cell->GetPropertyValue("restart")) == "yes";
}

}  // namespace

void TDemoGalleryScreen::LoadGallery()
{
    const IEnginePtr engine = GetEngine();
    if (!engine || m_galleryFile.empty())
        return;
    const std::string text = engine->LoadCryptFile(m_galleryFile, INI_EncryptionKey);
    IWidgetPtr gallery = text.empty() ? nullptr : WidgetRoutines::CreateWidgetFromXMLString(text);
    if (!gallery) {
        Diagnostics::Warning("screen '" + GetName() + "': the gallery file '" + m_galleryFile +
                             "' cannot be read; the screen shows no gallery");
        return;
    }
    gallery->SetName("gallery");
    if (!AddWidget(gallery))
        return;
    m_gallery = gallery;
    // The cells whose restart buttons Update polls, found once.
    m_fadeCell = GalleryWidget("pages/page_scenarios/fade_and_move");
    m_timelineCell = GalleryWidget("pages/page_timeline/flash_timeline");
    m_fadeRestart = RestartParam(m_fadeCell);
    m_timelineRestart = RestartParam(m_timelineCell);
    m_timelineXml = WidgetRoutines::SaveWidgetToXMLString(GalleryWidget("pages/page_timeline/flash_timeline/timeline"));
    MakeFactoryWidgets();
    HandOverParticleSources();
    FillSampleList();
    HandOverSampleScores();
}

void TDemoGalleryScreen::Done()
{
    m_gallery.reset();
    m_fadeCell.reset();
    m_timelineCell.reset();
    m_fadeRestart.reset();
    m_timelineRestart.reset();
    TGameScreen::Done();
}

IWidgetPtr TDemoGalleryScreen::GalleryWidget(const std::string& path)
{
    return m_gallery ? m_gallery->GetWidget(path) : nullptr;
}

void TDemoGalleryScreen::MakeFactoryWidgets()
{
    const IWidgetPtr group = GalleryWidget("pages/page_decorators/factory/made");
    const auto cell = Supports<IWidgetOwner>(group);
    if (!cell || !group->GetWidgets())
        return;
    for (const auto& made : kFactoryWidgets) {
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("id", TVariant(made.id));
        params->Replace("x", TVariant(made.x));
        params->Replace("y", TVariant(made.y));
        params->Replace("level", TVariant(made.level));
        if (const IWidgetPtr widget = cell->CreateWidget("sparkle", params))
            group->GetWidgets()->Add(widget);
    }
}

void TDemoGalleryScreen::HandOverParticleSources()
{
    for (const auto& [system, source] : kParticleSources) {
        const IWidgetPtr target = GalleryWidget(system);
        const IWidgetPtr widget = GalleryWidget(source);
        if (target && widget)
            target->SetPropertyValue("widget", TVariant(IInterfacePtr(widget)));
    }
}

void TDemoGalleryScreen::HandOverSampleScores()
{
    const IWidgetPtr grid = GalleryWidget("pages/page_sequences/score_grid/grid");
    if (!grid)
        return;
    auto table = TAbstractObject::Create<TRecordTable>(R"(name=sample\max_records=5\record_structure={param=Score\param=Player})");
    for (const auto& entry : kSampleScores) {
        auto values = TAbstractObject::Create<TParamCollection>();
        values->Replace("Player", TVariant(entry.player));
        values->Replace("Score", TVariant(entry.score));
        table->AddRecord(values);
    }
    grid->SetPropertyValue("recordtable", TVariant(IInterfacePtr(table)));
}

void TDemoGalleryScreen::FillSampleList()
{
    const auto list = Supports<IListBoxControl>(GalleryWidget("pages/page_input/list_box/list"));
    if (!list)
        return;
    if (!ML_HasString(kSampleRowsKey)) {
        Diagnostics::Warning(std::string("screen '") + GetName() + "': the language has no '" + kSampleRowsKey +
                             "'; the gallery's list box stays empty");
        return;
    }
    TOneArrayOfString rows;
    Routines::LF_Token(ML_GetString(kSampleRowsKey, ""), rows, ';');
    for (const std::string& row : rows)
        list->Add(row, row);
    list->SetCurrentIndex(0);
}

int TDemoGalleryScreen::GetPageCount()
{
    const IWidgetPtr pages = GalleryWidget("pages");
    const IWidgetCollectionPtr list = pages ? pages->GetWidgets() : nullptr;
    return list ? list->GetCount() : 0;
}

void TDemoGalleryScreen::ShowPage(int index)
{
    const int count = GetPageCount();
    if (count == 0)
        return;
    m_page = ((index % count) + count) % count;
    const IWidgetCollectionPtr list = GalleryWidget("pages")->GetWidgets();
    // A page that is left gives its keyboard focus back.
    if (const IWidgetPtr focused = GetKeyboardCapture()) {
        const IWidgetPtr shown = list->GetItemsI(m_page);
        if (!shown || !IsInside(focused, shown))
            ReleaseKeyboardCapture();
    }
    for (int i = 0; i < count; ++i) {
        const IWidgetPtr page = list->GetItemsI(i);
        if (!page)
            continue;
        page->SetVisible(i == m_page);
        if (i != m_page)
            continue;
        if (page->GetName() == "page_timeline")
            RestartTimeline(page->GetWidget("flash_timeline"));
        else
            page->Play();
        if (page->GetName() == "page_scenarios")
            PrepareScenariosPage(page);
    }
}

void TDemoGalleryScreen::TellPage()
{
    const IWidgetPtr line = GalleryWidget("nav/event_line");
    if (!line)
        return;
    ML_SetMacro("gallery_page", std::to_string(m_page + 1));
    ML_SetMacro("gallery_pages", std::to_string(GetPageCount()));
    line->SetPropertyValue("text", TVariant(ML_ExpandString("%gal_page_line%")));
}

void TDemoGalleryScreen::PrepareScenariosPage(const IWidgetPtr& page)
{
    // Showing a page plays every widget on it, the paused test included.
    if (const IWidgetPtr test = page->GetWidget("butterflies/test"))
        test->SetPaused(true);
    RestartFadeAndMove(page->GetWidget("fade_and_move"));
}

void TDemoGalleryScreen::RestartFadeAndMove(const IWidgetPtr& cell)
{
    const auto owner = Supports<IWidgetOwner>(cell);
    const IWidgetCollectionPtr children = cell ? cell->GetWidgets() : nullptr;
    const IWidgetPtr sprite = cell ? cell->GetWidget("sprite") : nullptr;
    if (!owner || !children || !sprite)
        return;
    cell->SetPropertyValue("restart", TVariant("no"));
    for (const char* name : {"fade", "move"}) {
        // A scenario still running finishes first and gives the sprite its level back.
        if (children->KeyExist(name))
            children->Delete(TVariant(name));
        if (const IWidgetPtr scenario = owner->CreateWidget(name, TAbstractObject::Create<TParamCollection>())) {
            children->Add(scenario);
            scenario->SetPropertyValue("widget", TVariant(IInterfacePtr(sprite)));
        }
    }
}

void TDemoGalleryScreen::RestartTimeline(const IWidgetPtr& cell)
{
    const IWidgetCollectionPtr children = cell ? cell->GetWidgets() : nullptr;
    if (!children || m_timelineXml.empty())
        return;
    cell->SetPropertyValue("restart", TVariant("no"));
    if (children->KeyExist("timeline"))
        children->Delete(TVariant("timeline"));
    if (const IWidgetPtr timeline = WidgetRoutines::CreateWidgetFromXMLString(m_timelineXml))
        children->Add(timeline);
}

void TDemoGalleryScreen::BurstParticles()
{
    const IWidgetPtr system = GalleryWidget(kBurstSystem);
    if (!system)
        return;
    for (int i = 0; i < kBurstParticles; ++i) {
        auto params = TAbstractObject::Create<TParamCollection>();
        params->Replace("angle", TVariant(i * 2 * std::numbers::pi / kBurstParticles));
        params->Replace("speed", TVariant(70 + (i % 3) * 25));
        system->ExecuteCommand(WC_AddParticles, params);
    }
}

void TDemoGalleryScreen::BeforeShow(const IParamCollectionPtr& params)
{
    TGameScreen::BeforeShow(params);
    // Made at the first show, as the render tool makes it after loading the resources: at the
    // game's start they are not loaded yet, and the kinds that take pictures of their widgets
    // (the particles' sources and sprites, caches, copies) would take empty ones.
    if (!std::exchange(m_galleryRead, true))
        LoadGallery();
    ShowPage(m_page);
}

void TDemoGalleryScreen::Update(std::int32_t elapsed)
{
    TGameScreen::Update(elapsed);
    // The scenarios and timeline cells' restart buttons ask through the cell's "restart".
    if (m_fadeCell && RestartAsked(m_fadeCell, m_fadeRestart))
        RestartFadeAndMove(m_fadeCell);
    if (m_timelineCell && RestartAsked(m_timelineCell, m_timelineRestart))
        RestartTimeline(m_timelineCell);
}

bool TDemoGalleryScreen::ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons)
{
    // The burst and fireworks "buttons" are texts: a press on them acts.
    if (m_gallery && message == MM_LeftDown && GetTimeSinceShown() >= GameScreenClickGuardMs) {
        const IWidgetPtr hit = GetWidgetByPos(point);
        if (hit && hit == GalleryWidget(kBurstButton))
            BurstParticles();
        const IWidgetPtr fireworks = GalleryWidget(kFireworksSystem);
        if (hit && fireworks && hit == GalleryWidget(kFireworksButton))
            fireworks->ExecuteCommand(WC_ClearParticles, nullptr);
    }
    return TGameScreen::ProcessMouse(message, point, buttons);
}

bool TDemoGalleryScreen::ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers)
{
    // The focused control has the key first; Left and Right it leaves turn the pages.
    if (TGameScreen::ProcessKeyboard(kind, key, modifiers))
        return true;
    if (m_gallery && kind == KK_Down && (modifiers & KEYMOD_Command) == 0 && (key == KEY_Left || key == KEY_Right)) {
        ShowPage(m_page + (key == KEY_Left ? -1 : 1));
        TellPage();
        return true;
    }
    return false;
}

void TDemoGalleryScreen::ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params)
{
    TGameScreen::ProcessEvent(sender, event, params);
    if (!m_gallery || !sender)
        return;
    // Only what the player can see speaks: the controls of the pages not shown keep still.
    const IWidgetPtr pages = GalleryWidget("pages");
    const IWidgetCollectionPtr list = pages ? pages->GetWidgets() : nullptr;
    const IWidgetPtr shown = list ? list->GetItemsI(m_page) : nullptr;
    if (pages && IsInside(sender, pages) && !(shown && IsInside(sender, shown)))
        return;
    // The slide show starts over after its last picture.
    if (event == ce_SequencePastLast) {
        if (const auto slides = std::dynamic_pointer_cast<TSequenceControl>(sender))
            slides->SetCurrentStep(0);
    }
    if (event == ce_ButtonClick && (sender == GalleryWidget("nav/prev") || sender == GalleryWidget("nav/next"))) {
        ShowPage(m_page + (sender == GalleryWidget("nav/prev") ? -1 : 1));
        TellPage();
        return;
    }
    // The sender's name in the language ("gal_event_<name>"), its own name without one.
    if (const IWidgetPtr line = GalleryWidget("nav/event_line")) {
        const std::string key = "gal_event_" + sender->GetName();
        const std::string name = ML_HasString(key) ? ML_GetString(key, sender->GetName()) : sender->GetName();
        line->SetPropertyValue("text", TVariant(name + " (" + std::to_string(event) + ")"));
    }
}

/*
 * Runs the widget gallery as a game object that is loaded from storage, given an engine and then
 * driven by update, draw and input calls. DoLoad only fills fields; Init hands the settings and
 * resources to the engine and then builds the widget tree held by m_host. From then on input and
 * frames go to that host, and widgets are looked up in it by path whenever they are needed. m_host
 * stays null when no gallery could be loaded, so entry points such as Update and Draw test it,
 * while the filling helpers run only after LoadGallery has set it. Done takes the tree down before
 * it frees the resources.
 */
#include "app/DemoGame.h"

#include <cctype>
#include <numbers>

#include "engine/SoundDefinitions.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/Params.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Strings.h"
#include "foundation/text/Utf8.h"
#include "framework/HighScores.h"
#include "platform/KeyCodes.h"
#include "widgets/ListBoxControl.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetRoutines.h"

namespace {

// The game area.
constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
// Shown where the background picture is missing.
constexpr TRGBQuad kBackgroundColor{0x80, 0x50, 0x30, 0xFF};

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

// A missing attribute counts as empty text. The language macros are expanded while the text is
// still UTF-8, and the result is decoded to UTF-16 afterwards.
std::u16string Expanded(const IHierStoragePtr& storage, const std::string& name)
{
    return UTF8Decode(ML_ExpandString(EngineGeneralClasses::GetStrAttr(storage, name, ""), false));
}

}  // namespace

void TDemoGame::CreateStructure()
{
    TPersistObject::CreateStructure();
    // Both collections must exist before DoLoad, which loads into them, and before Init and
    // PlaySound, which use them without a null test.
    m_sounds = TAbstractObject::Create<TSoundCollection>();
    m_musics = TAbstractObject::Create<TMusicCollection>();
}

void TDemoGame::DoLoad(const IHierStoragePtr& storage)
{
    using namespace EngineGeneralClasses;
    TPersistObject::DoLoad(storage);
    m_gallery = GetStrAttr(storage, "gallery", "");
    m_caption = UTF8Encode(Expanded(storage, "caption"));
    m_music = GetStrAttr(storage, "music", "");
    m_clickSound = GetStrAttr(storage, "clicksound", "");
    // -1 stands for "not given": Init passes on only volumes of 0 or more, so a stored 0 is still
    // a real setting, while a missing attribute leaves the engine's own volume alone.
    m_musicVolume = GetIntAttr(storage, "musicvolume", -1);
    m_soundVolume = GetIntAttr(storage, "soundvolume", -1);

    // Emptied first, so that loading the same object again replaces the list instead of adding to
    // it.
    m_resourceFiles.clear();
    // The section may be absent, which leaves the list empty. An entry without a file name is
    // dropped, but one without a group name is kept.
    if (const IHierStoragePtr files = storage->GetSingleElement("resourcefiles")) {
        const int count = files->GetElementCount("resourcefile");
        for (int i = 0; i < count; ++i) {
            const IHierStoragePtr file = files->GetElement("resourcefile", i);
            TDemoResourceFile entry;
            entry.File = GetStrAttr(file, "filename", "");
            entry.Group = GetStrAttr(file, "name", "");
            // The demo has no splash screen to load behind: every file loads at once.
            entry.Mode = lm_Synchronous;
            if (!entry.File.empty())
                m_resourceFiles.push_back(entry);
        }
    }
    LoadItemFromSubStorage(m_sounds, storage, "sounds", 0);
    LoadItemFromSubStorage(m_musics, storage, "musics", 0);
}

// The order matters: settings are set and synchronized first, then the resources load, and the
// gallery comes last because some of its widgets take pictures from those resources when they are
// made. Without an engine nothing beyond storing the pointer happens.
void TDemoGame::Init(const std::shared_ptr<IEngine>& engine)
{
    m_engine = engine;
    if (!engine)
        return;
    if (!m_caption.empty())
        engine->SetParam("ApplicationCaption", TVariant(m_caption));
    if (m_musicVolume >= 0)
        engine->SetParam("MusicVolume", TVariant(m_musicVolume));
    if (m_soundVolume >= 0)
        engine->SetParam("SoundVolume", TVariant(m_soundVolume));
    engine->SynchronizeParams();
    for (const TDemoResourceFile& file : m_resourceFiles)
        engine->LoadResources(file.File, file.Group, file.Mode);
    // A lookup that finds nothing under the stored name simply starts no music.
    if (const IMusicPtr music = m_musics->GetItems(TVariant(m_music)))
        engine->PlayMusic(music);
    LoadGallery(engine);
}

void TDemoGame::LoadGallery(const IEnginePtr& engine)
{
    if (m_gallery.empty())
        return;
    const std::string text = engine->LoadCryptFile(m_gallery, INI_EncryptionKey);
    if (text.empty()) {
        Diagnostics::Warning(m_gallery + ": cannot be read; the widget gallery is not shown");
        return;
    }
    auto host = TAbstractObject::Create<TWidgetHost>();
    host->SetName(GetTopGSName());
    host->SetEngine(engine);
    // m_host is assigned only after the root has loaded, so a failure here leaves it null and the
    // game runs on with just its background.
    if (!host->LoadRootFromXml(text, m_gallery))
        return;
    // The callback keeps a bare pointer to this game, so the host must not go on sending events
    // after the game is gone; Done clears and drops it.
    host->SetOnEvent([this](const TWidgetHost::TEvent& event) { OnGalleryEvent(event); });
    m_host = host;
    // Taken before ShowPage can start or replace anything, so that RestartTimeline rebuilds the
    // group from its state at loading.
    m_timelineXml = WidgetRoutines::SaveWidgetToXMLString(host->GetWidget("pages/page_timeline/flash_timeline/timeline"));
    MakeFactoryWidgets();
    HandOverParticleSources();
    FillSampleList();
    HandOverSampleScores();
    ShowPage(0);
}

// The cell and the group are one object seen through two interfaces: the owner side makes a widget
// from its "sparkle" factory, the widget side holds the collection it must be added to. The third
// entry, for example, becomes "sparkle_3" at 200, 40 with level 165.
void TDemoGame::MakeFactoryWidgets()
{
    const auto cell = Supports<IWidgetOwner>(m_host->GetWidget("pages/page_decorators/factory/made"));
    const IWidgetPtr group = Supports<IWidget>(cell);
    if (!cell || !group || !group->GetWidgets())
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

void TDemoGame::HandOverParticleSources()
{
    for (const auto& [system, source] : kParticleSources) {
        const IWidgetPtr target = m_host->GetWidget(system);
        const IWidgetPtr widget = m_host->GetWidget(source);
        // Both ends are looked up by path in the loaded tree; a pair with either one missing is
        // skipped and the others are still joined.
        if (target && widget)
            target->SetPropertyValue("widget", TVariant(IInterfacePtr(widget)));
    }
}

void TDemoGame::HandOverSampleScores()
{
    const IWidgetPtr grid = m_host->GetWidget("pages/page_sequences/score_grid/grid");
    if (!grid)
        return;
    // The raw string keeps the backslashes that separate the fields. The parameter names in the
    // structure must match the keys set below, and the four sample records stay under the maximum
    // of five.
    auto table = TAbstractObject::Create<TRecordTable>(R"(name=sample\max_records=5\record_structure={param=Score\param=Player})");
    for (const auto& entry : kSampleScores) {
        auto values = TAbstractObject::Create<TParamCollection>();
        values->Replace("Player", TVariant(entry.player));
        values->Replace("Score", TVariant(entry.score));
        table->AddRecord(values);
    }
    grid->SetPropertyValue("recordtable", TVariant(IInterfacePtr(table)));
}

void TDemoGame::OnGalleryEvent(const TWidgetHost::TEvent& event)
{
    // The event holds its sender weakly. If the widget is gone by now, the name carried by the
    // event still feeds the event line, but the page buttons cannot be recognized.
    const IWidgetPtr sender = event.Sender.lock();
    const std::string name = sender ? sender->GetName() : event.SenderName;
    if (sender && event.Code == ce_ButtonClick) {
        if (sender == m_host->GetWidget("nav/prev"))
            ShowPage(m_page - 1);
        else if (sender == m_host->GetWidget("nav/next"))
            ShowPage(m_page + 1);
    }
    if (const IWidgetPtr line = m_host->GetWidget("nav/event_line"))
        line->SetPropertyValue("text", TVariant(name + " (" + std::to_string(event.Code) + ")"));
}

void TDemoGame::BurstParticles()
{
    const IWidgetPtr system = m_host->GetWidget(kBurstSystem);
    if (!system)
        return;
    for (int i = 0; i < kBurstParticles; ++i) {
        auto params = TAbstractObject::Create<TParamCollection>();
        // The product is already a double when it is divided, so no angle is cut to a whole
        // number: i = 9 gives a quarter turn, and i = 35 stops one step short of the full circle,
        // so the first direction is not used twice. The speeds repeat as 70, 95, 120.
        params->Replace("angle", TVariant(i * 2 * std::numbers::pi / kBurstParticles));
        params->Replace("speed", TVariant(70 + (i % 3) * 25));
        system->ExecuteCommand(1, params);
    }
}

void TDemoGame::FillSampleList()
{
    // Rows are never stored in data: the list box of the input page gets its rows here.
    static const char* const kRows[] = {"Amber",  "Basil",  "Cedar", "Dahlia", "Elder", "Fennel",
                                        "Ginger", "Hazel",  "Iris",  "Juniper", "Kale", "Lilac"};
    const auto list = Supports<IListBoxControl>(m_host->GetWidget("pages/page_input/list_box/list"));
    if (!list)
        return;
    for (const char* row : kRows)
        list->Add(row, row);
    // Set after the loop, because index 0 names a row only once the rows are in.
    list->SetCurrentIndex(0);
}

// Gives 0 when there is no host, no "pages" widget or no collection, which ShowPage takes as the
// sign to do nothing.
int TDemoGame::GetPageCount() const
{
    const IWidgetPtr pages = m_host ? m_host->GetWidget("pages") : nullptr;
    const IWidgetCollectionPtr list = pages ? pages->GetWidgets() : nullptr;
    return list ? list->GetCount() : 0;
}

void TDemoGame::ShowPage(int index)
{
    const int count = GetPageCount();
    if (count == 0)
        return;
    // Wraps at both ends. The remainder of a negative number is negative or zero in C++, so the
    // count is added before a second remainder: with 5 pages, -1 becomes -1, then 4, and stays 4,
    // while 5 becomes 0.
    m_page = ((index % count) + count) % count;
    // Needs no null tests, since a count above zero has already shown that the host, "pages" and
    // its collection exist.
    const IWidgetCollectionPtr list = m_host->GetWidget("pages")->GetWidgets();
    for (int i = 0; i < count; ++i) {
        if (const IWidgetPtr page = list->GetItemsI(i)) {
            page->SetVisible(i == m_page);
            // The timeline page is not played like the others, because that would start all its
            // nodes at once; its group is made anew instead.
            if (i == m_page && page->GetName() == "page_timeline")
                RestartTimeline(page->GetWidget("flash_timeline"));
            else if (i == m_page)
                page->Play();
            // Has to come after Play, whose effect on the paused test it takes back.
            if (i == m_page && page->GetName() == "page_scenarios")
                PrepareScenariosPage(page);
        }
    }
}

void TDemoGame::PrepareScenariosPage(const IWidgetPtr& page)
{
    // Showing a page plays every widget on it, the paused test included.
    if (const IWidgetPtr test = page->GetWidget("butterflies/test"))
        test->SetPaused(true);
    RestartFadeAndMove(page->GetWidget("fade_and_move"));
}

void TDemoGame::RestartFadeAndMove(const IWidgetPtr& cell)
{
    const auto owner = Supports<IWidgetOwner>(cell);
    const IWidgetCollectionPtr children = cell ? cell->GetWidgets() : nullptr;
    const IWidgetPtr sprite = cell ? cell->GetWidget("sprite") : nullptr;
    if (!owner || !children || !sprite)
        return;
    // Answers the request that Update polls for; left at "yes", it would restart the scenarios on
    // every update.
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

// Without the text saved at loading there is nothing to rebuild from, so the group in place is
// left as it is. Otherwise the old group is deleted before the new one is added, which keeps a
// single "timeline" in the cell.
void TDemoGame::RestartTimeline(const IWidgetPtr& cell)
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

// The widgets go first, while the engine and the pictures they use are still there. Sounds are
// stopped before the resource groups are freed, and the engine pointer is dropped last because the
// steps before it need the engine.
void TDemoGame::Done()
{
    if (m_host) {
        m_host->Clear();
        m_host.reset();
    }
    const IEnginePtr engine = GetEngine();
    if (!engine)
        return;
    engine->StopSounds();
    for (const TDemoResourceFile& file : m_resourceFiles)
        engine->FreeResources(file.Group);
    m_engine.reset();
}

void TDemoGame::Update(std::uint32_t elapsed)
{
    const IWidgetPtr root = m_host ? m_host->GetRoot() : nullptr;
    // Only the tree's own update depends on this test; the restart requests below are still polled
    // while the root is paused.
    if (root && !root->GetPaused() && !root->GetDead())
        root->IWidgetUpdate(static_cast<std::int32_t>(elapsed));
    // The scenarios page's restart button asks through the cell's "restart".
    const IWidgetPtr fadeCell = m_host ? m_host->GetWidget("pages/page_scenarios/fade_and_move") : nullptr;
    if (fadeCell && VarToStr(fadeCell->GetPropertyValue("restart")) == "yes")
        RestartFadeAndMove(fadeCell);
    // Works by the same exchange: the cell reads "yes" once asked, and RestartTimeline sets it
    // back to "no".
    const IWidgetPtr timelineCell = m_host ? m_host->GetWidget("pages/page_timeline/flash_timeline") : nullptr;
    if (timelineCell && VarToStr(timelineCell->GetPropertyValue("restart")) == "yes")
        RestartTimeline(timelineCell);
}

void TDemoGame::AfterUpdate()
{
    // The areas the tree reports reach the engine through the host; the host draws nothing itself.
    if (m_host)
        m_host->EndFrame();
}

void TDemoGame::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!surface)
        return;
    // Drawn inside the engine's clipping region: only the areas reported this frame change. The
    // colour lies under the tree wherever its pictures are missing.
    FillBackground(surface, x, y);
    const IWidgetPtr root = m_host ? m_host->GetRoot() : nullptr;
    // The root's anchor is rounded to whole pixels and added to the origin given by the caller, so
    // the tree moves along with the game area.
    if (root && root->GetVisible())
        root->Draw(surface, x + RoundHalfEven32(root->GetAnchorLeft()), y + RoundHalfEven32(root->GetAnchorTop()));
}

void TDemoGame::FillBackground(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    // A fill paints through a mask; one without an alpha channel is opaque everywhere, so the
    // colour covers the whole game area. Its pixels are never read.
    if (!m_fillMask) {
        // Without an engine no mask can be made, so this frame goes without its fill and the next
        // call tries again. Once made, the mask is kept for later frames.
        const IEnginePtr engine = GetEngine();
        if (!engine)
            return;
        m_fillMask = engine->CreateSurface();
        m_fillMask->SetSize(kWidth, kHeight);
        m_fillMask->SetAlphaChannel(false);
    }
    // The source rectangle covers the whole mask and the target is the same size moved to the
    // origin: x = 10, y = 20 fills from 10, 20 to 1034, 788.
    surface->FillRect(kBackgroundColor, m_fillMask, Rect(0, 0, kWidth, kHeight), Rect(x, y, x + kWidth, y + kHeight),
                      255, bm_Normal);
}

void TDemoGame::PlaySound(const std::string& name)
{
    const IEnginePtr engine = GetEngine();
    if (!engine)
        return;
    if (const ISoundPtr sound = m_sounds->GetItems(TVariant(name)))
        engine->PlaySound(sound);
}

// A left press plays the click sound wherever it lands, even without a gallery. The message is
// reported as handled in every case.
bool TDemoGame::ProcessMouse(TMouseMessage message, TPoint point, TMouseButtons buttons)
{
    if (message == MM_LeftDown)
        PlaySound(m_clickSound);
    if (m_host) {
        if (message == MM_LeftDown) {
            const IWidgetPtr hit = m_host->GetWidgetByPos(point);
            // The test of hit itself matters: with no widget under the point and the button
            // missing from the gallery, two null pointers would compare equal.
            if (hit && hit == m_host->GetWidget(kBurstButton))
                BurstParticles();
            const IWidgetPtr fireworks = m_host->GetWidget(kFireworksSystem);
            if (hit && fireworks && hit == m_host->GetWidget(kFireworksButton))
                fireworks->ExecuteCommand(2, nullptr);
        }
        // Reached also after a press on one of the two texts, so the host sees each message.
        m_host->ProcessMouse(message, point, buttons);
    }
    return true;
}

// The command modifier splits the keys: without it they turn pages or go to the host, with it they
// switch engine parameters. With no host, a key without the modifier falls through to the test
// below and is reported as not handled.
bool TDemoGame::ProcessKeyboard(TKeyKind kind, std::uint32_t character, std::uint32_t modifiers)
{
    if (m_host && (modifiers & KEYMOD_Command) == 0) {
        // A control that holds the keyboard keeps Left and Right for itself; they turn pages only
        // when nothing has captured the keyboard.
        if (kind == KK_Down && !m_host->GetKeyboardCapture() && (character == KEY_Left || character == KEY_Right)) {
            ShowPage(m_page + (character == KEY_Left ? -1 : 1));
            return true;
        }
        return m_host->ProcessKeyboard(kind, character, modifiers);
    }
    // Codes above 127 are refused before std::toupper, which is defined only for unsigned char
    // values and EOF.
    if (kind != KK_Down || (modifiers & KEYMOD_Command) == 0 || character > 127)
        return false;
    const char* name = nullptr;
    switch (std::toupper(static_cast<int>(character))) {
    case 'F':
        name = "ShowFPS";
        break;
    case 'M':
        name = "FullScreenMode";
        break;
    case 'R':
        name = "ShowRects";
        break;
    default:
        return false;
    }
    // A value stored by an earlier change wins over the engine's. Anything other than "yes", an
    // empty value included, is switched to "yes"; for example, with nothing stored and "yes" from
    // the engine, the new value is "no".
    std::string current;
    for (const auto& [key, value] : m_params)
        if (key == name)
            current = value;
    if (current.empty())
        if (const IEnginePtr engine = GetEngine())
            current = VarToStr(engine->GetParam(name));
    ChangeParam(name, SameText(current, "yes") ? "no" : "yes");
    return true;
}

// The value is recorded in m_params even when there is no engine, and an existing entry is
// overwritten, so each name is held once.
void TDemoGame::ChangeParam(const std::string& name, const std::string& value)
{
    bool stored = false;
    for (auto& [key, old] : m_params)
        if (key == name) {
            old = value;
            stored = true;
        }
    if (!stored)
        m_params.emplace_back(name, value);
    const IEnginePtr engine = GetEngine();
    if (!engine)
        return;
    const TVariant current = engine->GetParam(name);
    // A null value leaves the engine untouched, and an equal one spares it a needless
    // synchronization.
    if (!current.IsNull() && VarToStr(current) != value) {
        engine->SetParam(name, TVariant(value));
        engine->SynchronizeParams();
    }
}

void RegisterDemoClasses()
{
    GeneralClasses::AddClass<TDemoGame>("Game");
}

// The screens' reach over the window. The game draws every stacked screen that no screen above it
// covers (bounds within the upper one's, equal bounds covering), so what shows under a screen
// follows from the screens' bounds alone: each screen's window is loaded as the game loads it and
// its bounds taken with its widgets as loaded.
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "effects/appearance/EffectWidget.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "tools/datacheck/DataCheck.h"

using EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage;
using EngineGeneralClasses::GetIntAttr;
using EngineGeneralClasses::GetStrAttr;
using EngineGeneralClasses::LoadItemFromStorage;

namespace {

using TViolations = std::vector<TViolation>;

// The game and the engine's showcase, the title's two programs.
constexpr const char* GameFiles[] = {"data\\ini\\Velmora2.ini", "data\\ini\\Showcase.ini"};
constexpr int kWindowWidth = 1024, kWindowHeight = 768;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string RectText(const TRect& rect)
{
    return "(" + std::to_string(rect.Left) + ", " + std::to_string(rect.Top) + ")-(" + std::to_string(rect.Right) +
           ", " + std::to_string(rect.Bottom) + ")";
}

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Covers(const TRect& over, const TRect& under)
{
    return over.Left <= under.Left && over.Right >= under.Right && over.Top <= under.Top && over.Bottom >= under.Bottom;
}

// One screen as loaded: its bounds, the bounds of all but its "reach" widget, and that widget's.
struct TLoadedScreen {
    std::string File;
    TRect Bounds;
    TRect Content;
    bool HasReach = false;
    TRect Reach;
    IHierStoragePtr ReachElement;
    std::shared_ptr<TAppearanceEffectWidget> Root;
};

// The screen's window loaded into an appearance effect widget, as the game builds a screen's root;
// what the loading reports becomes a line.
std::shared_ptr<TAppearanceEffectWidget> LoadWindow(const IHierStoragePtr& window, const std::string& file,
                                                   TViolations& out)
{
    auto root = TAbstractObject::Create<TAppearanceEffectWidget>();
    std::vector<std::string> reports;
    DataCheck::CollectLoadReports("the window", [&] { LoadItemFromStorage(root, window); }, reports);
    for (const std::string& report : reports)
        out.push_back({"screens", file, "window", report});
    root->SetVisible(true);
    // Placed as the screen places its root; a widget loaded wholly see-through (one that an intro
    // brings in) draws nothing yet.
    root->SetAnchorLeft(GetIntAttr(window, "left", GetIntAttr(window, "anchor_left", 0)));
    root->SetAnchorTop(GetIntAttr(window, "top", GetIntAttr(window, "anchor_top", 0)));
    const IWidgetCollectionPtr children = root->GetWidgets();
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (const IWidgetPtr child = children->GetItemsI(i); child && child->GetTransparentLevel() == 0)
            child->SetVisible(false);
    return root;
}

TRect BoundsOf(IWidget& widget)
{
    TRect rect{};
    widget.GetBoundRect(rect);
    return rect;
}

// The screen a file holds, loaded, with its bounds and its "reach"; false when the file has no window.
bool LoadScreen(const std::string& file, const std::string& key, TViolations& out, TLoadedScreen& screen)
{
    const IHierStoragePtr root = DataCheck::ReadFile(file, "", key);
    const IHierStoragePtr window = root ? root->GetSingleElement("window") : nullptr;
    if (!window)
        return false;
    screen.File = file;
    const auto widget = LoadWindow(window, file, out);
    screen.Root = widget;
    screen.Bounds = BoundsOf(*widget);
    screen.Content = screen.Bounds;
    const IWidgetPtr reach = widget->GetWidget("reach");
    if (!reach || !reach->GetVisible())
        return true;
    screen.HasReach = true;
    // The reach's rectangle is its window's; the screen's are the game's.
    const TRect local = BoundsOf(*reach);
    const std::int32_t left = static_cast<std::int32_t>(widget->GetAnchorLeft());
    const std::int32_t top = static_cast<std::int32_t>(widget->GetAnchorTop());
    screen.Reach = TRect{local.Left + left, local.Top + top, local.Right + left, local.Bottom + top};
    reach->SetVisible(false);
    screen.Content = BoundsOf(*widget);
    const IHierStoragePtr widgets = window->GetSingleElement("widgets");
    for (int k = 0; widgets && k < widgets->GetElementCount("widget"); ++k)
        if (GetStrAttr(widgets->GetElement("widget", k), "name", "") == "reach")
            screen.ReachElement = widgets->GetElement("widget", k);
    return true;
}

// Every screen of the game files that has a window of its own, by name (a screen both files name
// is one file).
std::map<std::string, TLoadedScreen> LoadScreens(TViolations& out)
{
    std::map<std::string, TLoadedScreen> screens;
    for (const char* gameFile : GameFiles) {
        const IHierStoragePtr game = DataCheck::ReadFile(gameFile, "", INI_EncryptionKey);
        const IHierStoragePtr list = game ? game->GetSingleElement("gamescreens") : nullptr;
        for (int i = 0; list && i < list->GetElementCount("gamescreen"); ++i) {
            const IHierStoragePtr entry = list->GetElement("gamescreen", i);
            const std::string name = GetStrAttr(entry, "name", "");
            std::string file, key;
            XMLStorage::OutStorageNames(GetStrAttr(entry, "_outstorage", ""), file, key);
            if (file.empty() || screens.count(name) > 0)
                continue;
            for (char& c : file)
                c = c == '/' ? '\\' : c;
            TLoadedScreen screen;
            if (LoadScreen(file, key, out, screen))
                screens.emplace(name, screen);
        }
    }
    return screens;
}

// What must show under what: a screen over another that covers it hides it wholly; one that must
// let it show (a dialog, a veil) must not cover it.
struct TScreenPair {
    const char* Over;
    const char* Under;
    bool Hides;
};
const TScreenPair ScreenPairs[] = {
    // Opaque full-window screens over the screens they stand on.
    {"GS_Game", "GS_Main", true},
    {"GS_Game", "GS_SelectTask", true},
    {"GS_Diary", "GS_Game", true},
    {"GS_Diary", "GS_Main", true},
    {"GS_Comics_final", "GS_Diary", true},
    {"GS_Comics_final", "GS_Game", true},
    {"GS_MiniGameBench", "GS_Main", true},
    {"GS_SelectTask", "GS_Main", true},
    // Veils and dialogs over the screens that show under them.
    {"GS_Quit", "GS_Main", false},
    {"GS_Quit", "GS_Game", false},
    {"GS_Quit", "GS_Diary", false},
    {"GS_Quit", "GS_SelectTask", false},
    {"GS_Quit", "GS_MiniGameBench", false},
    {"GS_Quit", "GS_Comics_final", false},
    {"GS_Magnifier", "GS_Main", false},
    {"GS_Magnifier", "GS_Game", false},
    {"GS_QueryMainMenu", "GS_GameMenu", false},
    {"GS_QueryMainMenu", "GS_Game", false},
    {"GS_QueryRestart", "GS_GameMenu", false},
    {"GS_QueryRestart", "GS_Game", false},
    {"GS_GameMenu", "GS_Game", false},
    {"GS_QueryDeleteProfile", "GS_Users", false},
    {"GS_QueryNotUniqueName", "GS_NewUser", false},
    {"GS_QueryNotUniqueName", "GS_Users", false},
    {"GS_NewUser", "GS_Users", false},
    {"GS_NewUser", "GS_Main", false},
    {"GS_Dificult", "GS_Main", false},
    {"GS_Dificult", "GS_Users", false},
    {"GS_ClearHighScores", "GS_HighScores", false},
    {"GS_Quit", "GS_Showcase", false},
    {"GS_Loading", "GS_Showcase", false},
};

// Every cursor a screen names ("cursor_name", empty for the default one) is a cursor of its game
// file; names are compared as the game compares them, without regard to case.
void CheckScreenCursors(const char* gameFile, TViolations& out)
{
    const IHierStoragePtr game = DataCheck::ReadFile(gameFile, "", INI_EncryptionKey);
    if (!game)
        return;
    std::set<std::string> cursors;
    const IHierStoragePtr list = game->GetSingleElement("cursors");
    for (int i = 0; list && i < list->GetElementCount("cursor"); ++i)
        cursors.insert(Lowered(GetStrAttr(list->GetElement("cursor", i), "name", "")));
    const IHierStoragePtr screens = game->GetSingleElement("gamescreens");
    for (int i = 0; screens && i < screens->GetElementCount("gamescreen"); ++i) {
        const IHierStoragePtr entry = screens->GetElement("gamescreen", i);
        const std::string cursor = GetStrAttr(entry, "cursor_name", "");
        if (cursor.empty() || cursors.count(Lowered(cursor)) > 0)
            continue;
        std::string file, key;
        XMLStorage::OutStorageNames(GetStrAttr(entry, "_outstorage", ""), file, key);
        if (file.empty())
            file = gameFile;
        for (char& c : file)
            c = c == '/' ? '\\' : c;
        out.push_back({"screens", file, "screen " + Quoted(GetStrAttr(entry, "name", "")),
                       "\"cursor_name\" names no cursor of the game: " + Quoted(cursor)});
    }
}

}  // namespace

namespace DataCheck {

void CheckScreenReach(const TDemoData&, std::vector<TViolation>& out)
{
    for (const char* gameFile : GameFiles)
        CheckScreenCursors(gameFile, out);
    const std::map<std::string, TLoadedScreen> screens = LoadScreens(out);
    const TRect window{0, 0, kWindowWidth, kWindowHeight};
    for (const auto& [name, screen] : screens) {
        // No screen is wider or taller than the window but as far as its "reach" widget says.
        const TRect meant{0, 0, std::max(kWindowWidth, screen.HasReach ? screen.Reach.Right : 0),
                          std::max(kWindowHeight, screen.HasReach ? screen.Reach.Bottom : 0)};
        if (!Covers(meant, screen.Content))
            out.push_back({"screens", screen.File, "screen " + Quoted(name),
                           "its widgets reach " + RectText(screen.Content) + " past " + RectText(meant) +
                               ": a full-window screen over it no longer hides it"});
        // A "reach" widget: see-through, taking no press, below the window's last row, within its width
        // and a pixel, or right of its last column, within its height.
        if (screen.HasReach) {
            const std::string color = GetStrAttr(screen.ReachElement, "color", "");
            if (color.rfind("$00", 0) != 0 || GetStrAttr(screen.ReachElement, "mousestop", "no") != "no")
                out.push_back({"screens", screen.File, "widget \"reach\"", "not see-through, or it takes presses"});
            const bool below = screen.Reach.Top >= screen.Content.Bottom && screen.Reach.Right <= kWindowWidth + 1;
            const bool beside = screen.Reach.Left >= screen.Content.Right && screen.Reach.Bottom <= kWindowHeight;
            if (!below && !beside)
                out.push_back({"screens", screen.File, "widget \"reach\"",
                               "lies at " + RectText(screen.Reach) +
                                   ", neither below the screen's last row within a pixel of the window's width nor "
                                   "right of its last column within its height"});
        }
        // Every veil covers the window.
        if (const IHierStoragePtr root = DataCheck::ReadFile(screen.File)) {
            const IHierStoragePtr widgets = root->GetSingleElement("window")->GetSingleElement("widgets");
            for (int k = 0; widgets && k < widgets->GetElementCount("widget"); ++k) {
                const IHierStoragePtr element = widgets->GetElement("widget", k);
                if (GetStrAttr(element, "name", "") != "veil")
                    continue;
                auto veil = std::dynamic_pointer_cast<IWidget>(CreateByTypeAttrAndLoadItemFromStorage(element));
                if (veil && !Covers(BoundsOf(*veil), window))
                    out.push_back({"screens", screen.File, "widget \"veil\"",
                                   "lies at " + RectText(BoundsOf(*veil)) + ", not over the whole window"});
            }
        }
    }
    for (const TScreenPair& pair : ScreenPairs) {
        const auto over = screens.find(pair.Over), under = screens.find(pair.Under);
        if (over == screens.end() || under == screens.end())
            continue;
        if (Covers(over->second.Bounds, under->second.Bounds) != pair.Hides)
            out.push_back({"screens", over->second.File, "screen " + Quoted(pair.Over),
                           std::string(pair.Hides ? "does not hide " : "hides ") + Quoted(pair.Under) + " under it: " +
                               RectText(over->second.Bounds) + " over " + RectText(under->second.Bounds)});
    }
    // The leaving play screen's veil covers the screens it leaves for.
    const auto play = screens.find("GS_Game");
    const IWidgetPtr hide = play != screens.end() && play->second.Root->GetEffects()
                                ? play->second.Root->GetEffects()->GetWidget("hide_effect")
                                : nullptr;
    if (!hide)
        return;
    const IWidgetPtr veil = hide->GetWidget("veil");
    if (!veil) {
        out.push_back({"screens", play->second.File, "hide_effect", "no \"veil\" widget"});
        return;
    }
    for (const char* under : {"GS_Main", "GS_SelectTask"})
        if (const auto screen = screens.find(under); screen != screens.end() && !Covers(BoundsOf(*veil), screen->second.Bounds))
            out.push_back({"screens", play->second.File, "hide_effect widget \"veil\"",
                           "does not cover " + Quoted(under) + ": " + RectText(BoundsOf(*veil)) + " over " +
                               RectText(screen->second.Bounds)});
}

}  // namespace DataCheck

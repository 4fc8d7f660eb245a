// velmora-widget-render: renders a widget XML file, or a screen file's window, to a PNG for people to
// look at. The engine runs on the headless platform (no window, no audio device) over the application
// folder, so languages, keys and resource files are found as the game finds them; the tree runs under
// a TWidgetHost.
//
//   velmora-widget-render [--app DIR] [--size WxH] [--resources FILE]... [--set PATH=VALUE]...
//                         [--link PATH=WIDGET]... [--seed N] [--frames N] [--frame-ms MS]
//                         [--background $AARRGGBB] WIDGET.xml OUT.png
//
// A screen file ("gamescreen" element) renders its "window" as the game shows it, without the
// screen's own code: shown, then run until its show effect has ended. --link writes the widget at the path WIDGET (a reference, not a text) into the
// property PATH; --seed seeds the random source, so particles and other random choices repeat.
// A resource the tree names but the engine lacks is reported and its widgets draw nothing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ModuleStartup.h"
#include "effects/EffectClasses.h"
#include "engine/Engine.h"
#include "engine/EngineClasses.h"
#include "engine/EngineStartup.h"
#include "engine/Surface.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Strings.h"
#include "functions/FunctionClasses.h"
#include "platform/dummy/DummyEventSource.h"
#include "platform/dummy/DummyPreferredLanguages.h"
#include "platform/dummy/DummyVideo.h"
#include "tools/widget_render/PngOutput.h"
#include "widgets/WidgetClasses.h"
#include "widgets/core/DecorateWidget.h"
#include "widgets/core/WidgetHost.h"

namespace {

struct TOptions {
    std::string appFolder;
    std::int32_t width = 1024;
    std::int32_t height = 768;
    std::vector<std::string> resources;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<std::pair<std::string, std::string>> links;
    bool seeded = false;
    std::uint32_t seed = 0;
    int frames = 1;
    std::int32_t frameMs = 20;
    std::uint32_t background = 0xFF000000;
    std::string widgetFile;
    std::string outFile;
};

void Usage()
{
    std::fputs("usage: velmora-widget-render [--app DIR] [--size WxH] [--resources FILE]... [--set PATH=VALUE]...\n"
               "                             [--link PATH=WIDGET]... [--seed N] [--frames N] [--frame-ms MS]\n"
               "                             [--background $AARRGGBB] WIDGET.xml OUT.png\n"
               "  WIDGET.xml is a widget file or a screen file; --size is at most 8192x8192 (default 1024x768)\n",
               stderr);
}

bool ParseInt(const std::string& text, std::int32_t low, std::int32_t high, std::int32_t& value)
{
    std::int32_t parsed = 0;
    if (!TryStrToInt(text, parsed) || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

bool ParseSize(const std::string& text, TOptions& options)
{
    std::size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    return ParseInt(text.substr(0, x), 1, 8192, options.width) && ParseInt(text.substr(x + 1), 1, 8192, options.height);
}

bool ParseArguments(int argc, char** argv, TOptions& options)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        std::string value = hasValue ? argv[i + 1] : std::string();
        bool ok = true;
        if (arg == "--app" && hasValue) {
            options.appFolder = value;
        } else if (arg == "--size" && hasValue) {
            ok = ParseSize(value, options);
        } else if (arg == "--resources" && hasValue) {
            options.resources.push_back(value);
        } else if (arg == "--set" && hasValue) {
            std::size_t eq = value.find('=');
            ok = eq != std::string::npos && eq > 0;
            if (ok)
                options.properties.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (arg == "--link" && hasValue) {
            std::size_t eq = value.find('=');
            ok = eq != std::string::npos && eq > 0 && eq + 1 < value.size();
            if (ok)
                options.links.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (arg == "--seed" && hasValue) {
            std::int64_t seed = 0;
            ok = TryStrToInt64(value, seed) && seed >= 0 && seed <= 0xFFFFFFFFll;
            options.seeded = true;
            options.seed = static_cast<std::uint32_t>(seed);
        } else if (arg == "--frames" && hasValue) {
            std::int32_t frames = 0;
            ok = ParseInt(value, 0, 100000, frames);
            options.frames = frames;
        } else if (arg == "--frame-ms" && hasValue) {
            ok = ParseInt(value, 0, 500, options.frameMs);
        } else if (arg == "--background" && hasValue) {
            std::int64_t color = 0;
            ok = TryStrToInt64(value, color) && color >= 0 && color <= 0xFFFFFFFFll;
            options.background = static_cast<std::uint32_t>(color);
        } else if (arg.rfind("--", 0) == 0) {
            ok = false;
        } else {
            positional.push_back(arg);
            continue;
        }
        if (!ok) {
            std::fprintf(stderr, "velmora-widget-render: bad option %s %s\n", arg.c_str(), value.c_str());
            return false;
        }
        ++i;
    }
    if (positional.size() != 2)
        return false;
    options.widgetFile = positional[0];
    options.outFile = positional[1];
    return true;
}

// The widget element of the file: the root itself, or a screen file's "window" (the screen's root,
// an appearance effect widget).
IHierStoragePtr WidgetElement(const IHierStoragePtr& storage, const std::string& file)
{
    if (!SameText(storage->GetName(), "gamescreen"))
        return storage;
    IHierStoragePtr window = storage->GetElementCount("window") > 0 ? storage->GetElement("window", 0) : nullptr;
    if (!window) {
        Diagnostics::Error(file + ": the screen has no \"window\" element");
        return nullptr;
    }
    if (EngineGeneralClasses::GetStrAttr(window, "type", "").empty())
        window->PutAttr("type", TVariant(std::string("appearance_effect_widget")));
    // The screen places its root at the window's "left" and "top" (else its anchors).
    for (auto [from, to] : {std::pair{"left", "anchor_left"}, std::pair{"top", "anchor_top"}})
        if (!EngineGeneralClasses::GetStrAttr(window, from, "").empty())
            window->PutAttr(to, window->GetAttr(std::string(from), TVariant()));
    return window;
}

// Every widget of the tree with its path, decorators' inner widgets included.
void CollectWidgets(const IWidgetPtr& widget, const std::string& path,
                    std::vector<std::pair<std::string, IWidgetPtr>>& out)
{
    if (!widget)
        return;
    out.emplace_back(path, widget);
    const std::string prefix = path.empty() ? std::string() : path + "/";
    if (auto decorator = std::dynamic_pointer_cast<TDecorateWidget>(widget)) {
        const IWidgetPtr& inner = decorator->GetInnerWidget();
        if (inner)
            CollectWidgets(inner, prefix + inner->GetName(), out);
        return;
    }
    IWidgetCollectionPtr children = widget->GetWidgets();
    for (int i = 0; children && i < children->GetCount(); ++i) {
        IWidgetPtr child = children->GetItemsI(i);
        if (child)
            CollectWidgets(child, prefix + child->GetName(), out);
    }
}

// Reports each resource name the tree uses that the engine does not hold, once, with the first
// widget that names it; the picture is still written without them.
void ReportMissingResources(const IWidgetPtr& root, const std::shared_ptr<TEngine>& engine, const TOptions& options)
{
    std::vector<std::pair<std::string, IWidgetPtr>> widgets;
    CollectWidgets(root, "", widgets);
    std::map<std::string, std::string> missing;
    for (const auto& [path, widget] : widgets) {
        TVariant value = widget->GetPropertyValue("resourcename");
        std::string name = value.IsUnassigned() ? std::string() : VarToStr(value);
        if (!name.empty() && !engine->GetResource(name) && !missing.count(name))
            missing.emplace(name, path.empty() ? std::string("the root") : "'" + path + "'");
    }
    for (const auto& [name, path] : missing)
        Diagnostics::Warning(options.widgetFile + ": resource '" + name + "' (used by " + path +
                             ") is not loaded, so it is not drawn" +
                             (options.resources.empty() ? "; give its resource list with --resources FILE" : ""));
}

// Whether PATH names a property the tree has: its widget part must lead to a widget, and the
// property must read as something.
bool PropertyExists(const IWidgetPtr& root, const std::string& path, std::string& problem)
{
    const std::size_t slash = path.rfind('/');
    IWidgetPtr widget = root;
    if (slash != std::string::npos) {
        widget = root->GetWidget(path.substr(0, slash));
        if (!widget) {
            problem = "names no widget at '" + path.substr(0, slash) + "'";
            return false;
        }
    }
    if (root->GetPropertyValue(path).IsUnassigned()) {
        problem = "names no property '" + path.substr(slash == std::string::npos ? 0 : slash + 1) + "'" +
                  (slash == std::string::npos ? std::string(" of the root") : " of '" + path.substr(0, slash) + "'");
        return false;
    }
    return true;
}

int Render(const TOptions& options)
{
    if (options.seeded)
        SetGlobalRandom(std::make_shared<TRandom>(options.seed));
    TDummyVideo video;
    TDummyEventSource events;
    TSystemClock clock;
    TEnginePlatform platform{video, video, events, clock};
    auto engine = TEngine::CreateEngine(platform);
    // The screen size, as a game's description gives it to its engine.
    engine->SetParam("ScreenWidth", TVariant(options.width));
    engine->SetParam("ScreenHeight", TVariant(options.height));
    for (const std::string& file : options.resources)
        engine->LoadResources(file, "widget_render", lm_Synchronous);

    auto host = TAbstractObject::Create<TWidgetHost>();
    host->SetName("render");
    host->SetEngine(engine);
    host->SetBackground(ColorFromARGB(options.background));
    host->SetClipToDirty(false);
    host->SetScreenSize(options.width, options.height);

    IHierStoragePtr storage;
    try {
        storage = XMLStorage::CreateStorageFromFile(options.widgetFile);
    } catch (...) {
        Diagnostics::Error(XMLStorage::ParseFailureText(options.widgetFile));
        return 1;
    }
    if (!storage) {
        Diagnostics::Error(options.widgetFile + ": cannot be read");
        return 1;
    }
    const bool screen = SameText(storage->GetName(), "gamescreen");
    storage = WidgetElement(storage, options.widgetFile);
    if (!storage || !host->LoadRoot(storage, options.widgetFile))
        return 1;
    if (screen)
        host->GetRoot()->SetVisible(true);
    for (const auto& [path, value] : options.properties) {
        std::string problem;
        if (!PropertyExists(host->GetRoot(), path, problem)) {
            Diagnostics::Error(options.widgetFile + ": --set " + path + " " + problem);
            return 1;
        }
        host->GetRoot()->SetPropertyValue(path, TVariant(value));
    }
    for (const auto& [path, source] : options.links) {
        IWidgetPtr widget = host->GetWidget(source);
        if (!widget) {
            Diagnostics::Error(options.widgetFile + ": --link names no widget at '" + source + "'");
            return 1;
        }
        host->GetRoot()->SetPropertyValue(path, TVariant(IInterfacePtr(widget)));
    }
    ReportMissingResources(host->GetRoot(), engine, options);
    for (int i = 0; i < options.frames; ++i)
        host->RunFrame(options.frameMs);
    // A screen is looked at once it has appeared (a bound keeps a looping effect from holding it).
    for (int i = 0; screen && options.frameMs > 0 && i < 10000 / options.frameMs &&
                    host->GetRoot()->GetPropertyValue("applyingeffect").AsBoolean();
         ++i)
        host->RunFrame(options.frameMs);
    host->EndFrame();
    host->DrawAll(host->GetScreen());

    std::string error;
    bool written = WriteSurfacePng(host->GetScreen(), options.outFile, error);
    host->Clear();
    engine->FreeResources("");
    if (!written) {
        Diagnostics::Error(error);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Diagnostics::SetProgramName("velmora-widget-render");
    TOptions options;
    if (!ParseArguments(argc, argv, options)) {
        Usage();
        return 2;
    }
    // The start-up makes the application folder current, so the caller's own paths are fixed
    // first; resource files stay relative to the application folder, as in the game.
    std::error_code ec;
    options.widgetFile = std::filesystem::absolute(options.widgetFile, ec).string();
    options.outFile = std::filesystem::absolute(options.outFile, ec).string();
    if (!options.appFolder.empty())
        setenv("VELMORA2_DATA", std::filesystem::absolute(options.appFolder, ec).c_str(), 1);

    RegisterFoundationClasses();
    RegisterEngineClasses();
    RegisterFunctionClasses();
    RegisterWidgetClasses();
    RegisterEffectClasses();
    StartModules();
    // The default language: references in the widget file show its strings.
    TDummyPreferredLanguages languages;
    EngineRoutines::PrepareParamsAndLanguages(languages);

    int result = Render(options);
    FinishModules();
    return result;
}

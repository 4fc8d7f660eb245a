// The rules of the mini-games' content on the bench screen: each game's template is made by a type
// the program registers, holds in its own factories every template the game needs (the game says
// which, as loaded) and makes its effect templates paused.
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/text/Strings.h"
#include "minigames/MiniGameWidget.h"
#include "model/DataFiles.h"
#include "tools/datacheck/DataCheck.h"
#include "widgets/core/WidgetFactory.h"

using EngineGeneralClasses::GetBoolAttr;
using EngineGeneralClasses::GetStrAttr;

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The "widgetfactory" children of the element's "widgetfactories".
std::vector<IHierStoragePtr> Factories(const IHierStoragePtr& element)
{
    std::vector<IHierStoragePtr> factories;
    const IHierStoragePtr list = element ? element->GetSingleElement("widgetfactories") : nullptr;
    for (int i = 0; list && i < list->GetElementCount("widgetfactory"); ++i)
        if (IHierStoragePtr factory = list->GetElement("widgetfactory", i))
            factories.push_back(factory);
    return factories;
}

// The first child element of that tag, read through the element's out-storage when it has none of
// its own (a factory kept in a file of its own).
IHierStoragePtr FirstElement(const IHierStoragePtr& element, const std::string& tag)
{
    return element && element->GetElementCount(tag) > 0 ? element->GetElement(tag, 0) : nullptr;
}

// The widget a factory element makes, as written.
IHierStoragePtr TemplateRoot(const IHierStoragePtr& factory)
{
    const IHierStoragePtr text = FirstElement(factory, "widgetstring");
    return text && text->GetElementCount("widget") > 0 ? text->GetElement("widget", 0) : nullptr;
}

// Whether the widget's "aliases" ("\name=path\…") map "next".
bool AliasesNext(const IHierStoragePtr& widget)
{
    const std::string aliases = GetStrAttr(widget, "aliases", "");
    std::size_t start = 0;
    while (start < aliases.size()) {
        std::size_t end = aliases.find('\\', start);
        if (end == std::string::npos)
            end = aliases.size();
        const std::string pair = aliases.substr(start, end - start);
        if (pair.substr(0, pair.find('=')) == "next" && pair.find('=') != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

// The game made from its template with nothing above it, as it loads before the bench holds it;
// what its loading reports is kept.
IWidgetPtr MakeGame(const IWidgetFactoryPtr& factory, std::vector<std::string>& reports)
{
    const Diagnostics::TSink previous =
        Diagnostics::SetSink([&](TDiagLevel, std::string_view text) { reports.emplace_back(text); });
    IWidgetPtr game;
    try {
        game = factory->CreateWidget(nullptr);
    } catch (...) {
        reports.push_back("the game failed to load: " + Diagnostics::CurrentExceptionText());
    }
    Diagnostics::SetSink(previous);
    return game;
}

}  // namespace

namespace DataCheck {

void CheckMiniGames(const TDemoData&, std::vector<TViolation>& out)
{
    const std::string file = BenchScreenFile;
    const IHierStoragePtr root = DataFiles::ReadDataFile(file);
    if (!root) {
        out.push_back({"minigames", file, "", "the bench screen is missing or does not parse"});
        return;
    }
    const IHierStoragePtr window = root->GetSingleElement("window");
    auto templates = TAbstractObject::Create<TWidgetFactoryCollection>();
    if (window)
        templates->Load(window->GetSingleElement("widgetfactories"));
    const std::vector<IHierStoragePtr> windowFactories = Factories(window);

    const IHierStoragePtr list = root->GetSingleElement("minigames");
    for (int i = 0; list && i < list->GetElementCount("minigame"); ++i) {
        const std::string name = GetStrAttr(list->GetElement("minigame", i), "template", "");
        const std::string element = "widgetfactory " + Quoted(name);
        IHierStoragePtr factoryElement;
        for (const IHierStoragePtr& factory : windowFactories)
            if (SameText(GetStrAttr(factory, "name", ""), name))
                factoryElement = factory;
        const IHierStoragePtr game = factoryElement ? TemplateRoot(factoryElement) : nullptr;
        if (!game) {
            out.push_back({"minigames", file, "minigame " + Quoted(name), "no template of the window makes the game"});
            continue;
        }
        const std::string type = GetStrAttr(game, "type", "");
        if (!GeneralClasses::GetAbstractClass(type)) {
            out.push_back({"minigames", file, element, "the game's type " + Quoted(type) + " is not registered"});
            continue;
        }

        // Effect templates come out paused, unless the factory says the game runs it at once.
        const std::vector<IHierStoragePtr> own = Factories(game);
        for (const IHierStoragePtr& factory : own) {
            const IHierStoragePtr made = TemplateRoot(factory);
            if (!made || GetBoolAttr(factory, "starts_at_once", false) || GetBoolAttr(made, "paused", false))
                continue;
            if (SameText(GetStrAttr(made, "type", ""), "flash_scenario") || AliasesNext(made))
                out.push_back({"minigames", file, element + " widgetfactory " + Quoted(GetStrAttr(factory, "name", "")),
                               "the effect template is not made paused (mark the factory starts_at_once=\"yes\" if the "
                               "game runs it at once)"});
        }

        // The templates the game needs, as it tells them once loaded, in its own factories.
        std::vector<std::string> reports;
        const IWidgetPtr widget = templates->GetItem(TVariant(name)) ? MakeGame(templates->GetItem(TVariant(name)), reports)
                                                                     : nullptr;
        for (const std::string& report : reports)
            out.push_back({"minigames", file, element, report});
        const auto needs = Supports<IMiniGameTemplates>(widget);
        if (!needs)
            continue;
        for (const std::string& needed : needs->NeededTemplates()) {
            bool found = false;
            for (const IHierStoragePtr& factory : own)
                found = found || SameText(GetStrAttr(factory, "name", ""), needed);
            if (!found)
                out.push_back({"minigames", file, element,
                               "the game makes the template " + Quoted(needed) + ", which its own factories lack"});
        }
    }
}

}  // namespace DataCheck

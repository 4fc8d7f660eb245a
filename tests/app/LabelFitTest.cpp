// Every text of the demo's screens and gallery pages, laid out in every language with the demo's
// fonts, fits its box: no character is hidden by the layout, no word is broken over two lines and
// no glyph sticks out of the box's sides, a button's caption stays on the button's face and no text
// leaves the window. The texts the screens' code makes from their templates (labels, scene buttons,
// cards) are measured the same way, with every value the demo's data gives them. A text drawn in a
// fill colour colours the whole alpha of its glyphs, so its font holds ink alone (no outline or
// shadow that the fill would smear).
#include "tests/widgetsupport/WidgetHarness.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "effects/EffectClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Utf8.h"
#include "widgets/WidgetClasses.h"
#include "widgets/controls/ButtonControl.h"
#include "widgets/core/DecorateWidget.h"
#include "widgets/pictures/ImageWidget.h"
#include "engine/ResourceInterfaces.h"
#include "engine/Surface.h"
#include "widgets/text/TextWidget.h"
#include "level/StateScenariosBonuses.h"
#include "diary/Velmora2GameScreenDiary.h"
#include "model/SceneInterfaces.h"
#include "tests/app/DemoRunTest.h"
#include "tests/app/PlayClicks.h"
#include "tests/app/PlayStart.h"
#include "tests/app/SceneDrawn.h"
#include "tests/app/StoryFinale.h"

namespace {

// Every widget below `widget` (decorators' inner widgets included) with its path; only the shown
// ones (visible, with every owner visible) when told.
void CollectLabelWidgets(const IWidgetPtr& widget, const std::string& path,
                         std::vector<std::pair<std::string, IWidgetPtr>>& out, bool shownOnly = false)
{
    if (shownOnly && !widget->GetVisible())
        return;
    out.emplace_back(path, widget);
    const std::string prefix = path.empty() ? std::string() : path + "/";
    if (auto decorator = std::dynamic_pointer_cast<TDecorateWidget>(widget)) {
        if (decorator->GetInnerWidget())
            CollectLabelWidgets(decorator->GetInnerWidget(), prefix + decorator->GetInnerWidget()->GetName(), out,
                                shownOnly);
        return;
    }
    IWidgetCollectionPtr children = widget->GetWidgets();
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (IWidgetPtr child = children->GetItemsI(i))
            CollectLabelWidgets(child, prefix + child->GetName(), out, shownOnly);
}

bool IsLabelBreak(char16_t c)
{
    return c == u' ' || c == u'\n';
}

// What is wrong with the text widget's layout, or nothing.
std::string LabelFault(const ITextWidgetPtr& label)
{
    const std::u16string text = label->GetPropertyValue("text").AsWideString();
    const std::int32_t left = RoundHalfEven32(label->GetAnchorLeft());
    const std::int32_t right = left + label->GetWidth();
    TRect previous{};
    bool previousWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsLabelBreak(c) || label->TextWidth(std::u16string(1, c)) == 0) {
            previousWord = false;
            continue;
        }
        TRect cell;
        if (!label->GetSymbolPos(std::int32_t(i + 1), cell))
            return "cut before character " + std::to_string(i + 1) + " (the text is " +
                   std::to_string(label->TextWidth(text)) + " wide, its box " + std::to_string(label->GetWidth()) + ")";
        if (cell.Left < left || cell.Right > right)
            return "character " + std::to_string(i + 1) + " sticks out of the box";

        if (previousWord && cell.Top != previous.Top)
            return "a word is broken over two lines at character " + std::to_string(i + 1);
        previous = cell;
        previousWord = true;
    }
    return {};
}

// What cuts a number from its words in the text widget's layout, or nothing: the number stands on one
// line with the words of its clause, back to the mark before it and on to the mark after it (",", ".",
// ":", ";", "!", "?") or the text's ends ("1 to / 8." and "8 points / win." are cut).
std::string NumberClauseFault(const ITextWidgetPtr& label)
{
    const std::u16string text = label->GetPropertyValue("text").AsWideString();
    const auto digit = [&](std::size_t i) { return text[i] >= u'0' && text[i] <= u'9'; };
    const auto mark = [&](std::size_t i) {
        const char16_t c = text[i];
        return c == u',' || c == u'.' || c == u':' || c == u';' || c == u'!' || c == u'?';
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!digit(i) || (i > 0 && digit(i - 1)))
            continue;
        std::size_t first = i, last = i;
        while (first > 0 && !mark(first - 1))
            --first;
        while (last + 1 < text.size() && !mark(last))
            ++last;
        std::optional<std::int32_t> top;
        for (std::size_t k = first; k <= last; ++k) {
            TRect cell;
            if (IsLabelBreak(text[k]) || label->TextWidth(std::u16string(1, text[k])) == 0 ||
                !label->GetSymbolPos(std::int32_t(k + 1), cell))
                continue;
            if (!top)
                top = cell.Top;
            else if (cell.Top != *top)
                return "the number at character " + std::to_string(i + 1) + " is cut from its words at character " +
                       std::to_string(k + 1);
        }
    }
    return {};
}

// The room a button's face keeps free on each side: a face drawn by a picture has a rim, a
// shadow and rounded corners there; a flat face only its edge.
constexpr std::int32_t PictureButtonRim = 8;
constexpr std::int32_t FlatButtonRim = 4;

// What is wrong with where the placed glyphs stand: off the face of the button the text is the
// caption of, or out of the window; nothing when they fit.
std::string PlaceFault(const ITextWidgetPtr& label, const IWidgetPtr& owner, TPoint window)
{
    TRect glyphs{};
    label->GetSymbolsBoundRect(glyphs);
    if (glyphs.Right <= glyphs.Left)
        return {};
    // A button that draws a face (not a bare text link).
    const IWidgetPtr face =
        owner && std::dynamic_pointer_cast<TButtonControl>(owner) ? owner->GetWidget("image_normal") : nullptr;
    const std::int32_t rim = std::dynamic_pointer_cast<TImageWidget>(face) ? PictureButtonRim : FlatButtonRim;
    if (face && (glyphs.Left < rim || glyphs.Right > owner->GetWidth() - rim))
        return "the caption runs off its button's face (" + std::to_string(glyphs.Left) + " to " +
               std::to_string(glyphs.Right) + " of " + std::to_string(owner->GetWidth()) + ")";
    // The owner's origin on the screen.
    const IWidgetOwnerPtr holder = label->GetOwner();
    if (!holder)
        return {};
    const TPoint origin = holder->ScreenToWidgetOwner(TPoint{0, 0});
    const std::int32_t left = glyphs.Left - origin.X, right = glyphs.Right - origin.X;
    const std::int32_t top = glyphs.Top - origin.Y, bottom = glyphs.Bottom - origin.Y;
    // A text that starts unseen is brought in by its screen's animation.
    if (label->GetTransparentLevel() > 0 && (left < 0 || top < 0 || right > window.X || bottom > window.Y))
        return "the text leaves the window (" + std::to_string(left) + "," + std::to_string(top) + " to " +
               std::to_string(right) + "," + std::to_string(bottom) + ")";
    return {};
}

std::string LabelFileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The values of an attribute in every element of that tag in a file of the demo's data.
std::vector<std::string> LabelDataValues(const std::string& file, const std::string& tag, const std::string& attribute)
{
    std::vector<std::string> values;
    const std::string text = LabelFileText(std::string(VELMORA_SOURCE_DIR "/data/") + file);
    const std::regex element("<" + tag + R"(\b[^>]*?\b)" + attribute + R"x(="([^"]*)")x");
    for (std::sregex_iterator it(text.begin(), text.end(), element), end; it != end; ++it)
        values.push_back((*it)[1]);
    return values;
}

using TLabelParams = std::map<std::string, std::string>;

// A factory's template with the values the screens' code gives it; parameters it is not given
// read 0.
std::string LabelTemplate(std::string text, const TLabelParams& params)
{
    for (const auto& [name, value] : params) {
        const std::string key = "%" + name + "%";
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    static const std::regex left(R"(="[^"%]*%([a-z_0-9]+)%[^"%]*")");
    std::string out;
    std::sregex_iterator it(text.begin(), text.end(), left), end;
    std::size_t from = 0;
    for (; it != end; ++it) {
        const std::smatch& m = *it;
        // A language reference stays for the widget to expand.
        if (ML_HasString(m[1].str()))
            continue;
        out += text.substr(from, std::size_t(m.position(0)) - from);
        std::string attribute = m[0].str();
        attribute.replace(attribute.find("%" + m[1].str() + "%"), m[1].length() + 2, "0");
        out += attribute;
        from = std::size_t(m.position(0) + m.length(0));
    }
    out += text.substr(from);
    // A kind the widget classes do not hold (a diary page, a mini-game) holds its texts as a group.
    static const std::regex kind(R"x(type="([A-Za-z_0-9]+)")x");
    std::string plain;
    from = 0;
    for (std::sregex_iterator k(out.begin(), out.end(), kind); k != end; ++k) {
        if (GeneralClasses::GetAbstractClass((*k)[1].str()))
            continue;
        plain += out.substr(from, std::size_t(k->position(0)) - from) + "type=\"group_widget\"";
        from = std::size_t(k->position(0) + k->length(0));
    }
    return plain + out.substr(from);
}

// The widget string of the factory of that name in a file (factories inside it included); empty
// when there is none.
std::string LabelFactory(const std::string& file, const std::string& factory)
{
    const std::string text = LabelFileText(std::string(VELMORA_SOURCE_DIR "/data/") + file);
    const std::regex element("<widgetfactory [^>]*name=\"" + factory + R"("[^>]*>\s*<widgetstring>)");
    std::smatch m;
    if (!std::regex_search(text, m, element))
        return {};
    const std::size_t from = std::size_t(m.position(0) + m.length(0));
    std::size_t at = from;
    for (int depth = 1; depth > 0;) {
        const std::size_t open = text.find("<widgetstring>", at), close = text.find("</widgetstring>", at);
        if (close == std::string::npos)
            return {};
        depth += open < close ? 1 : -1;
        at = (open < close ? open : close) + 1;
    }
    return text.substr(from, at - 1 - from);
}

// The templates whose texts the screens' code fills, each with every value the demo's data gives.
struct TLabelTemplateCase {
    std::string file;
    std::string factory;
    std::vector<TLabelParams> params;
};

std::vector<TLabelTemplateCase> LabelTemplateCases()
{
    const std::vector<std::string> tasks = LabelDataValues("ini/scenarios/default.ini", "task", "name");
    std::vector<std::string> captions;
    for (const std::string& task : tasks)
        captions.push_back("%caption_" + task + "%");
    std::vector<std::string> scenes;
    for (const std::string& scene : LabelDataValues("ini/scenes.ini", "scene_def", "name"))
        if (ML_HasString("scene_" + scene))
            scenes.push_back(scene);
    const std::vector<std::string> categories = LabelDataValues("ini/categories.ini", "category", "caption");
    const std::vector<std::string> cases = LabelDataValues("ini/scenarios/default.ini", "case", "name");

    std::vector<TLabelParams> taskLabels, mapLabels, sceneNames, sceneButtons, caseNames, lines, cards;
    for (const std::string& caption : captions)
        taskLabels.push_back({{"caption", caption}, {"complete", "yes"}, {"switch_card", "yes"}});
    for (const std::string& caption : captions)
        for (const auto& [count, wording] : {std::pair{"1", "%label_objects_left_count%"},
                                             std::pair{"20", "%n_label_objects_left_count%"}})
            mapLabels.push_back({{"caption", caption},
                                 {"anchor_top", "40"},
                                 {"complete", "yes"},
                                 {"objects_left_visible", "yes"},
                                 {"objects_left_count", count},
                                 {"label_objects_left_count", wording}});
    for (const std::string& caption : captions)
        mapLabels.push_back({{"caption", caption}, {"anchor_top", "40"}, {"objects_left_visible", "no"}});
    for (const std::string& scene : scenes) {
        sceneNames.push_back({{"name", scene}});
        sceneButtons.push_back({{"scenename", scene}});
    }
    for (const std::string& name : cases)
        if (ML_HasString("case_" + name))
            caseNames.push_back({{"name", name}});
    for (const std::string& category : categories) {
        lines.push_back({{"category", category}});
        TLabelParams card{{"caption", "Dmitri, 40"}};
        for (int i = 0; i < 5; ++i)
            card["category" + std::to_string(i)] = category;
        cards.push_back(card);
    }
    // The category test's win names a client and her match: every pair of the story's people.
    std::vector<TLabelParams> matches;
    const std::vector<std::string> people = LabelDataValues("ini/participants.ini", "participant", "name");
    for (const std::string& client : people)
        for (const std::string& match : people)
            if (match != client)
                matches.push_back({{"client_name", client}, {"ideal_match_name", match}});
    // The quest each task starts its level with, over the field.
    std::vector<TLabelParams> quests;
    for (const std::string& value : LabelDataValues("ini/scenarios/default.ini", "param", "value"))
        if (value.rfind("quest_", 0) == 0 && ML_HasString(value) &&
            std::find(quests.begin(), quests.end(), TLabelParams{{"text", "%" + value + "%"}}) == quests.end())
            quests.push_back({{"text", "%" + value + "%"}});
    std::vector<TLabelTemplateCase> made{
        {"screens/GS_Diary.xml", "task_label", taskLabels},
        {"screens/GS_Diary.xml", "selected_task_label", taskLabels},
        {"screens/GS_Diary.xml", "select_scene", sceneButtons},
        {"screens/GS_Diary.xml", "page_voodoo", {{}}},
        {"screens/GS_SelectTask.xml", "task_label", mapLabels},
        {"screens/GS_SelectTask.xml", "selected_task_label", mapLabels},
        {"screens/GS_SelectCase.xml", "case_label", caseNames},
        {"screens/GS_SelectScene.xml", "scene_label", sceneNames},
        {"widgets/diary_participants.xml", "page_participants", {{}}},
        {"widgets/diary_participants.xml", "category", lines},
        {"widgets/diary_participants.xml", "win", matches},
        {"widgets/levelstat_templates.xml", "ho_specific_part", cards},
        {"widgets/level_templates.xml", "task_quest", quests},
    };
    // Each scene's own "scene complete" line.
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_SOURCE_DIR "/data/scenes"))
        if (!LabelFactory("scenes/" + entry.path().filename().string(), "complete_scene").empty())
            made.push_back({"scenes/" + entry.path().filename().string(), "complete_scene", {{}}});
    return made;
}

// Whether every pixel of the font's picture that has alpha is white ink: a fill then colours the
// letters alone.
bool FontIsInkAlone(IEngine& engine, const std::string& font)
{
    IImageResourcePtr image = Supports<IImageResource>(engine.GetResource(font));
    ISurfacePtr surface = image ? image->GetSurface() : nullptr;
    if (!surface)
        return false;
    for (std::int32_t y = 0; y < surface->GetHeight(); ++y)
        for (std::int32_t x = 0; x < surface->GetWidth(); ++x) {
            const TRGBQuad p = surface->GetPixel(x, y);
            if (p.rgbAlpha > 0 && (p.rgbRed < 250 || p.rgbGreen < 250 || p.rgbBlue < 250))
                return false;
        }
    return true;
}

// The widget tree of a screen file (its window) or of a widget file, as XML.
std::string LabelTreeXml(const std::string& path)
{
    IHierStoragePtr storage = XMLStorage::CreateStorageFromFile(path);
    if (storage && storage->GetName() == "gamescreen") {
        storage = storage->GetElement("window", 0);
        storage->PutAttr("type", TVariant(std::string("appearance_effect_widget")));
    }
    return storage ? VarToStr(storage->GetStructure()) : std::string();
}

class LabelFit : public testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("VELMORA2_DATA");
        m_oldData = old ? old : "";
        setenv("VELMORA2_DATA", VELMORA_SOURCE_DIR, 1);
        RegisterWidgetTestClasses();
        RegisterEffectClasses();
    }
    void TearDown() override
    {
        UnregisterWidgetTestClasses();
        ML_Finalize();
        ML_Initialize();
        if (m_oldData.empty())
            unsetenv("VELMORA2_DATA");
        else
            setenv("VELMORA2_DATA", m_oldData.c_str(), 1);
    }

private:
    std::string m_oldData;
};

// The faults of every text widget below the root (of the shown ones when told), each a line naming
// the widget and its text; `drawn`, when given, adds what the presented frame shows wrong of a text.
std::vector<std::string> LabelFaults(const IWidgetPtr& root, bool shownOnly = false,
                                     const std::function<std::string(const ITextWidgetPtr&)>& drawn = {})
{
    std::vector<std::pair<std::string, IWidgetPtr>> widgets;
    CollectLabelWidgets(root, "", widgets, shownOnly);
    std::map<IWidget*, IWidgetPtr> owners;
    std::vector<std::string> faults;
    for (const auto& [path, widget] : widgets) {
        if (IWidgetCollectionPtr children = widget->GetWidgets())
            for (int i = 0; i < children->GetCount(); ++i)
                if (IWidgetPtr child = children->GetItemsI(i))
                    owners[child.get()] = widget;
        ITextWidgetPtr label = Supports<ITextWidget>(widget);
        if (!label || label->GetPropertyValue("text").AsWideString().empty())
            continue;
        std::string fault = LabelFault(label);
        if (fault.empty())
            fault = PlaceFault(label, owners.count(widget.get()) ? owners[widget.get()] : nullptr, TPoint{1024, 768});
        if (fault.empty() && drawn)
            fault = drawn(label);
        if (!fault.empty())
            faults.push_back("'" + path + "' \"" + UTF8Encode(label->GetPropertyValue("text").AsWideString()) + "\": " +
                             fault);
    }
    return faults;
}

TEST_F(LabelFit, EveryTextFitsItsBoxInEveryLanguageAndColouredTextUsesAnInkOnlyFont)
{
    std::vector<std::string> files{VELMORA_GALLERY_FILE};
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_SOURCE_DIR "/data/screens"))
        files.push_back(entry.path().string());
    std::sort(files.begin() + 1, files.end());
    int labels = 0;
    std::map<std::string, bool> inkAlone;
    for (const char* language : {"default.lng", "de.lng"}) {
        ML_Finalize();
        ML_Initialize();
        ASSERT_TRUE(ML->LoadStringsFromFile(std::string(VELMORA_LANGUAGE_FOLDER) + "/" + language)) << language;
        for (const std::string& file : files) {
            const std::string xml = LabelTreeXml(file);
            ASSERT_FALSE(xml.empty()) << file;
            TWidgetHarness harness(1024, 768);
            ASSERT_GT(harness.Engine->LoadResourceList(VELMORA_DEMO_RESOURCES, VELMORA_APP_FOLDER), 0);
            Diagnostics::TCapture quiet;
            ASSERT_TRUE(harness.Load(xml)) << file;
            std::vector<std::pair<std::string, IWidgetPtr>> widgets;
            CollectLabelWidgets(harness.Root(), "", widgets);
            for (const auto& [path, widget] : widgets) {
                ITextWidgetPtr label = Supports<ITextWidget>(widget);
                if (!label || label->GetPropertyValue("text").AsWideString().empty())
                    continue;
                ++labels;
                const TVariant drawMode = label->GetPropertyValue("drawmode");
                if (drawMode.IsNumeric() ? drawMode.AsInteger() == dm_FillColor : VarToStr(drawMode) == "fillcolor") {
                    const std::string font = VarToStr(label->GetPropertyValue("resourcename"));
                    if (!inkAlone.count(font))
                        inkAlone[font] = FontIsInkAlone(*harness.Engine, font);
                    EXPECT_TRUE(inkAlone[font]) << std::filesystem::path(file).filename().string() << ": '" << path
                                                << "' is drawn in a fill colour with the outlined font '" << font
                                                << "'";
                }
            }
            for (const std::string& fault : LabelFaults(harness.Root()))
                ADD_FAILURE() << std::filesystem::path(file).filename().string() << " (" << language << "): " << fault;
        }
    }
    EXPECT_GT(labels, 100);
}

TEST_F(LabelFit, EveryTextTheScreensMakeFromTheirTemplatesFitsInEveryLanguage)
{
    int made = 0;
    for (const char* language : {"default.lng", "de.lng"}) {
        ML_Finalize();
        ML_Initialize();
        ASSERT_TRUE(ML->LoadStringsFromFile(std::string(VELMORA_LANGUAGE_FOLDER) + "/" + language)) << language;
        TWidgetHarness harness(1024, 768);
        ASSERT_GT(harness.Engine->LoadResourceList(VELMORA_DEMO_RESOURCES, VELMORA_APP_FOLDER), 0);
        for (const TLabelTemplateCase& c : LabelTemplateCases()) {
            const std::string factory = LabelFactory(c.file, c.factory);
            ASSERT_FALSE(factory.empty()) << c.file << ": " << c.factory;
            ASSERT_FALSE(c.params.empty()) << c.file << ": " << c.factory;
            for (const TLabelParams& params : c.params) {
                Diagnostics::TCapture quiet;
                const std::string xml = LabelTemplate(factory, params);
                ASSERT_TRUE(harness.Load(xml)) << c.file << ": " << c.factory << "\n" << xml;
                ++made;
                for (const std::string& fault : LabelFaults(harness.Root()))
                    ADD_FAILURE() << c.file << " " << c.factory << " (" << language << "): " << fault;
            }
        }
    }
    EXPECT_GT(made, 100);
}

// The text's words in lower case between blanks (" auf zeit "), so that a name matches only whole words.
std::string LabelWords(const std::string& text)
{
    std::string words = " ";
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c >= 0x80)
            words += char(std::tolower(c));
        else if (words.back() != ' ')
            words += ' ';
    }
    return words.back() == ' ' ? words : words + ' ';
}

// One name per play mode: the new player's question names the two modes, and every other screen's
// label of a mode (the options' switch, the high scores' switch and heading, the rules) says that
// mode's name, as whole words, and never the other's.
TEST_F(LabelFit, EveryScreenNamesEachPlayModeAsTheNewPlayersQuestionDoes)
{
    struct TModeLabel {
        std::string where, key;
        bool timed, untimed;
    };
    std::vector<TModeLabel> labels{{"the high scores' heading", "play_mode0", true, false},
                                   {"the high scores' heading", "play_mode1", false, true},
                                   {"the rules", "rules_text", true, true}};
    const std::regex button(R"re(name="(set_play_mode_timed|set_play_mode_untimed|button_classic|button_relax)")re");
    const std::regex caption(R"re(text="%([a-z_0-9]+)%")re");
    std::string timedKey, untimedKey;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_SOURCE_DIR "/data/screens")) {
        const std::string text = LabelFileText(entry.path().string());
        for (auto at = std::sregex_iterator(text.begin(), text.end(), button); at != std::sregex_iterator(); ++at) {
            std::smatch key;
            const auto from = text.begin() + at->position(0);
            if (!std::regex_search(from, text.end(), key, caption))
                continue;
            const bool timed = (*at)[1] == "set_play_mode_timed" || (*at)[1] == "button_classic";
            const std::string file = entry.path().filename().string();
            labels.push_back({file + " " + (*at)[1].str(), key[1].str(), timed, !timed});
            if (file == "GS_Dificult.xml")
                (timed ? timedKey : untimedKey) = key[1].str();
        }
    }
    ASSERT_FALSE(timedKey.empty() || untimedKey.empty()) << "the new player's question names no mode";
    ASSERT_GE(labels.size(), 9u);
    for (const char* language : {"default.lng", "de.lng"}) {
        ML_Finalize();
        ML_Initialize();
        ASSERT_TRUE(ML->LoadStringsFromFile(std::string(VELMORA_LANGUAGE_FOLDER) + "/" + language)) << language;
        const std::string timed = LabelWords(ML_ExpandString("%" + timedKey + "%"));
        const std::string untimed = LabelWords(ML_ExpandString("%" + untimedKey + "%"));
        for (const TModeLabel& label : labels) {
            const std::string text = ML_ExpandString("%" + label.key + "%");
            const std::string words = LabelWords(text);
            EXPECT_EQ(words.find(timed) != std::string::npos, label.timed)
                << language << ", " << label.where << ": \"" << text << "\" and the timed mode's name" << timed;
            EXPECT_EQ(words.find(untimed) != std::string::npos, label.untimed)
                << language << ", " << label.where << ": \"" << text << "\" and the untimed mode's name" << untimed;
        }
    }
}

// What the presented frame shows wrong of a shown text: its last character's cell out of the window
// or without ink (a text still fading in counts as drawn).
std::string LabelInkFault(const TDemoRun& run, const ITextWidgetPtr& label)
{
    const std::u16string text = label->GetPropertyValue("text").AsWideString();
    std::size_t last = text.size();
    while (last > 0 && (IsLabelBreak(text[last - 1]) || label->TextWidth(std::u16string(1, text[last - 1])) == 0))
        --last;
    const IWidgetOwnerPtr holder = label->GetOwner();
    TRect cell{};
    if (last == 0 || !holder || label->GetTransparentLevel() < 255 || !label->GetSymbolPos(std::int32_t(last), cell))
        return {};
    const TPoint origin = holder->ScreenToWidgetOwner(TPoint{0, 0});
    const TRect on{cell.Left - origin.X, cell.Top - origin.Y, cell.Right - origin.X, cell.Bottom - origin.Y};
    if (on.Left < 0 || on.Top < 0 || on.Right > 1024 || on.Bottom > 768)
        return "its last character stands outside the window (" + std::to_string(on.Left) + "," +
               std::to_string(on.Top) + " to " + std::to_string(on.Right) + "," + std::to_string(on.Bottom) + ")";
    const TRGBQuad back = run.Pixel(on.Left, on.Top);
    for (std::int32_t y = on.Top; y < on.Bottom; ++y)
        for (std::int32_t x = on.Left; x < on.Right; ++x) {
            const TRGBQuad p = run.Pixel(x, y);
            if (std::abs(p.rgbRed - back.rgbRed) + std::abs(p.rgbGreen - back.rgbGreen) +
                    std::abs(p.rgbBlue - back.rgbBlue) > 60)
                return {};
        }
    return "its last character shows no ink in the frame";
}

// What the presented frame shows of a shown text above or below its box: ink the text draws in the
// strips a box high over and under it (read with the text shown, hidden and shown again, so that what
// moves on its own counts for nothing), or lines laid out past the box's top or bottom. A box lower
// than a line of its font holds that one line: the box counts as reaching over its first line's cells.
std::string LabelBandFault(TDemoRun& run, const ITextWidgetPtr& label)
{
    const IWidgetPtr widget = Supports<IWidget>(label);
    const IWidgetOwnerPtr holder = label->GetOwner();
    TRect glyphs{};
    label->GetSymbolsBoundRect(glyphs);
    if (!widget || !holder || glyphs.Right <= glyphs.Left || label->GetTransparentLevel() < 255)
        return {};
    const std::u16string text = label->GetPropertyValue("text").AsWideString();
    TRect first{};
    for (std::size_t i = 0; i < text.size() && first.Bottom <= first.Top; ++i)
        if (IsLabelBreak(text[i]) || !label->GetSymbolPos(std::int32_t(i + 1), first))
            first = TRect{};
    const std::int32_t left = RoundHalfEven32(widget->GetLeft()), right = left + widget->GetWidth();
    std::int32_t top = RoundHalfEven32(widget->GetTop()), bottom = top + widget->GetHeight();
    if (first.Bottom > first.Top) {
        top = std::min(top, first.Top);
        bottom = std::max(bottom, first.Bottom);
    }
    const TPoint origin = holder->ScreenToWidgetOwner(TPoint{0, 0});
    const std::int32_t x0 = std::max(0, left - origin.X), x1 = std::min(1024, right - origin.X);
    const std::int32_t high = widget->GetHeight();
    const std::vector<std::pair<const char*, std::pair<std::int32_t, std::int32_t>>> strips{
        {"above", {std::max(0, top - origin.Y - high), std::max(0, top - origin.Y)}},
        {"below", {std::min(768, bottom - origin.Y), std::min(768, bottom - origin.Y + high)}}};
    std::vector<std::vector<TRGBQuad>> frames(3);
    for (int f = 0; f < 3; ++f) {
        widget->SetVisible(f != 1);
        run.Frames(1);
        for (const auto& [side, rows] : strips)
            for (std::int32_t y = rows.first; y < rows.second; ++y)
                for (std::int32_t x = x0; x < x1; ++x)
                    frames[f].push_back(run.Pixel(x, y));
    }
    widget->SetVisible(true);
    std::size_t at = 0;
    for (const auto& [side, rows] : strips) {
        int ink = 0;
        for (std::int32_t y = rows.first; y < rows.second; ++y)
            for (std::int32_t x = x0; x < x1; ++x, ++at) {
                const TRGBQuad shown = frames[0][at], hidden = frames[1][at];
                ink += shown == frames[2][at] &&
                       std::abs(shown.rgbRed - hidden.rgbRed) + std::abs(shown.rgbGreen - hidden.rgbGreen) +
                               std::abs(shown.rgbBlue - hidden.rgbBlue) >
                           60;
            }
        if (ink > 0)
            return "it draws " + std::to_string(ink) + " pixels of ink " + side + " its box (" +
                   std::to_string(top - origin.Y) + " to " + std::to_string(bottom - origin.Y) + " down the window)";
    }
    if (glyphs.Top < top || glyphs.Bottom > bottom)
        return "its lines run from " + std::to_string(glyphs.Top - origin.Y) + " to " +
               std::to_string(glyphs.Bottom - origin.Y) + ", out of its box (" + std::to_string(top - origin.Y) +
               " to " + std::to_string(bottom - origin.Y) + " down the window)";
    return {};
}

// The demo run in a language: its levels and its mini-game bench as a player sees them.
class LabelFitPlayed : public TDemoRunTest {
protected:
    void TearDown() override
    {
        TDemoRunTest::TearDown();
        SetGlobalRandom(nullptr);
    }
    void StartIn(const std::string& language)
    {
        Run.reset();
        SetGlobalRandom(std::make_shared<TRandom>(20261216u));
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), language);
        ASSERT_TRUE(Run->Start());
        ASSERT_TRUE(Run->SettleOn("GS_Main"));
    }
    // The faults of the shown texts of the top screen, as laid out and as the last frame shows them;
    // with `numbers`, a number cut from its words too; with `bands`, ink or lines above or below a
    // text's box too.
    std::vector<std::string> ShownFaults(bool numbers = false, bool bands = false)
    {
        const IGameScreenSlavePtr screen = Run->Screen(Run->Top());
        const IWidgetPtr root = screen ? screen->GetWindowWidget() : nullptr;
        if (!root)
            return {"no window on " + Run->Top()};
        return LabelFaults(root, true, [&](const ITextWidgetPtr& label) {
            std::string fault = numbers ? NumberClauseFault(label) : std::string();
            if (fault.empty())
                fault = LabelInkFault(*Run, label);
            return fault.empty() && bands ? LabelBandFault(*Run, label) : fault;
        });
    }
    // Every thing the level asks for clicked where it shows (while the level takes it): the faults
    // of the caption each find shows beside the fall.
    std::vector<std::string> FoundLabelFaults()
    {
        std::vector<std::string> faults;
        // Captions already measured, by owner: a held weak pointer keeps its control block, so a
        // caption made after another died is never taken for it.
        std::set<std::weak_ptr<IWidget>, std::owner_less<std::weak_ptr<IWidget>>> measured;
        const auto play = PlayStartScreen(*Run);
        const IWidgetPtr objects = play ? play->GetWidget("objects_group") : nullptr;
        const ILevelManagerPtr level = play ? play->GetLevelManager() : nullptr;
        const IWidgetCollectionPtr children = objects ? objects->GetWidgets() : nullptr;
        std::vector<IWidgetPtr> wanted;
        for (int i = 0; children && level && i < children->GetCount(); ++i) {
            const IWidgetPtr child = children->GetItemsI(i);
            const ISceneObjectDefPtr object = play->GetObjectDefFromWidget(child);
            if (object && object->GetObjectType() != sot_Voodoo && child->GetMouseStop() && child->GetVisible() &&
                level->IsFocusObj(object))
                wanted.push_back(child);
        }
        int found = 0;
        for (const IWidgetPtr& widget : wanted) {
            if (PlayClicksEnded(play) || !PlayClicksClick(*Run, widget, SceneClickPoint(objects, widget)).empty())
                continue;
            ++found;
            Run->Frames(5);
            const IWidgetPtr animations = play->GetGroupWidget(gt_LevelAnim);
            const IWidgetCollectionPtr popups = animations ? animations->GetWidgets() : nullptr;
            for (int i = 0; popups && i < popups->GetCount(); ++i) {
                const IWidgetPtr popup = popups->GetItemsI(i);
                const auto bonus =
                    std::dynamic_pointer_cast<TStateScenarioFlyBonus>(popup ? popup->GetWidget("text") : nullptr);
                const IWidgetPtr shown = bonus ? bonus->GetTextWidget() : nullptr;
                if (!shown || !measured.insert(shown).second)
                    continue;
                // The rendered text is gone once its picture flies: the same text made again from its
                // template, with its box and caption, is measured.
                auto params = TAbstractObject::Create<TParamCollection>();
                params->Replace("x1", TVariant(std::int32_t{0}));
                params->Replace("y1", TVariant(std::int32_t{0}));
                params->Replace("width", TVariant(shown->GetWidth()));
                params->Replace("height", TVariant(shown->GetHeight()));
                params->Replace("textalign", shown->GetPropertyValue("textalign"));
                params->Replace("text", shown->GetPropertyValue("text"));
                const IWidgetPtr made = bonus->CreateWidget("gamefield_fly_bonus_text", params);
                const ITextWidgetPtr label = Supports<ITextWidget>(made);
                if (!label || !bonus->GetWidgets()) {
                    faults.push_back("the caption of " + widget->GetName() + " could not be made again");
                    continue;
                }
                made->SetVisible(false);
                bonus->GetWidgets()->Add(made);
                Run->Frames(1);
                std::string fault = LabelFault(label);
                if (fault.empty()) {
                    // The text's left edge on the screen: the popup's place plus the text's own.
                    const double left = popup->GetLeft() + shown->GetAnchorLeft();
                    if (left < 0 || left + label->TextWidth(label->GetPropertyValue("text").AsWideString()) > 1024)
                        fault = "the caption leaves the window (from " + std::to_string(left) + ")";
                }
                if (!fault.empty())
                    faults.push_back("found " + widget->GetName() + " \"" +
                                     UTF8Encode(label->GetPropertyValue("text").AsWideString()) + "\": " + fault);
            }
        }
        if (found == 0)
            faults.push_back("no thing was found by a click");
        return faults;
    }
    bool BenchShows(const std::string& path) const
    {
        const IWidgetPtr widget = Run->Widget("GS_MiniGameBench", path);
        return widget && widget->GetVisible();
    }
};

// A level of every kind, right after its quest is pressed away: the head-up texts (the task's kind,
// the counters, the buttons) and the panel's names of the things to find; then the caption each find
// shows, for every thing the level asks for.
TEST_F(LabelFitPlayed, EveryTextOfALevelOfEveryKindFitsOnTheComposedFrameInEveryLanguage)
{
    for (const char* language : {"en", "de"})
        for (const char* task : {"shapes_timed", "names_list", "identical_pairs", "parts_mend", "quest_greenhouse"}) {
            SCOPED_TRACE(std::string(language) + " " + task);
            StartIn(language);
            ASSERT_FALSE(HasFatalFailure());
            Run->ClickWidget("button_start");
            ASSERT_TRUE(Run->FramesUntil([&] { return Run->Settled("GS_Diary"); }));
            ASSERT_TRUE(PlayStartFromDiary(*Run, task));
            ASSERT_TRUE(PlayClicksReady(*Run));
            Run->Frames(30);
            for (const std::string& fault : ShownFaults())
                ADD_FAILURE() << task << " (" << language << "): " << fault;
            // The kinds whose finds show the thing's caption.
            if (std::string(task) != "identical_pairs" && std::string(task) != "quest_greenhouse")
                for (const std::string& fault : FoundLabelFaults())
                    ADD_FAILURE() << task << " (" << language << "): " << fault;
        }
}

// Every thing's name the language files hold (with a count where the files give plural forms), drawn
// by the names level's own name item in the panel's last visible cell: laid out whole on one line,
// its ink stays inside the cell and inside the panel, and the frame shows it.
TEST_F(LabelFitPlayed, EveryThingsNameStaysInsideItsPanelCellInEveryLanguage)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartIn(language);
        ASSERT_FALSE(HasFatalFailure());
        Run->ClickWidget("button_start");
        ASSERT_TRUE(Run->FramesUntil([&] { return Run->Settled("GS_Diary"); }));
        ASSERT_TRUE(PlayStartFromDiary(*Run, "names_list"));
        ASSERT_TRUE(PlayClicksReady(*Run));
        Run->Frames(30);
        const IWidgetPtr panel = Run->Widget("GS_Game", "ui_group/panel_scrollarea/ui_obj_list_panel");
        const IWidgetPtr inside = Run->Widget("GS_Game", "panel_inside");
        ASSERT_TRUE(panel && inside && panel->GetWidgets());
        ITextWidgetPtr name;
        for (int i = 0; !name && i < panel->GetWidgets()->GetCount(); ++i)
            name = Supports<ITextWidget>(panel->GetWidgets()->GetItemsI(i));
        ASSERT_TRUE(name) << "no name in the panel";
        const IWidgetPtr item = Supports<IWidget>(name);
        const auto setting = [&](const std::string& key) {
            return static_cast<std::int32_t>(panel->GetPropertyValue(key).AsInteger());
        };
        const std::int32_t columns = setting("names_max_columns_num"), rows = setting("names_max_in_column");
        const std::int32_t width = setting("names_col_width"), height = setting("names_row_height");
        const TRect cellInPanel{setting("names_left_shift") + (columns - 1) * (width + setting("names_col_interval")),
                                setting("names_top_shift") + (rows - 1) * height, 0, 0};
        const TPoint origin = panel->ScreenToWidget(TPoint{0, 0});
        const TRect cell{cellInPanel.Left - origin.X, cellInPanel.Top - origin.Y, cellInPanel.Left - origin.X + width,
                         cellInPanel.Top - origin.Y + height};
        const TRect panelBox = SceneInkBox(Run->Engine(), inside);
        item->SetAnchorLeft(cellInPanel.Left);
        item->SetAnchorTop(cellInPanel.Top);
        EXPECT_EQ(std::lround(item->GetWidth()), width);
        EXPECT_EQ(std::lround(item->GetHeight()), height);
        // The names: "obj_…" entries, and "2_obj_…" or "n_obj_…" ones shown after their count.
        std::ifstream file(std::string(VELMORA_LANGUAGE_FOLDER) + "/" + (std::string(language) == "en" ? "default.lng" : "de.lng"));
        std::stringstream text;
        text << file.rdbuf();
        const std::string lines = text.str();
        const std::regex entry(R"(name="((\d+|n)_)?(obj_\w+)\")");
        int measured = 0;
        for (auto at = std::sregex_iterator(lines.begin(), lines.end(), entry); at != std::sregex_iterator(); ++at) {
            const std::string count = (*at)[2].matched ? ((*at)[2].str() == "n" ? "12 " : (*at)[2].str() + " ") : "";
            const std::string caption = count + ML_ExpandString("%" + (*at)[1].str() + (*at)[3].str() + "%");
            item->SetPropertyValue("text_utf8", TVariant(caption));
            Run->Frames(1);
            ++measured;
            const TRect ink = SceneInkBox(Run->Engine(), item);
            const auto within = [&](const TRect& box) {
                return ink.Left >= box.Left && ink.Right <= box.Right && ink.Top >= box.Top && ink.Bottom <= box.Bottom;
            };
            if (ink.Left >= ink.Right)
                ADD_FAILURE() << "\"" << caption << "\" draws no ink";
            else if (!within(cell) || !within(panelBox))
                ADD_FAILURE() << "\"" << caption << "\" inks (" << ink.Left << ", " << ink.Top << ")-(" << ink.Right
                              << ", " << ink.Bottom << "), outside its cell (" << cell.Left << ", " << cell.Top
                              << ")-(" << cell.Right << ", " << cell.Bottom << ") or the panel (" << panelBox.Left
                              << ", " << panelBox.Top << ")-(" << panelBox.Right << ", " << panelBox.Bottom << ")";
            EXPECT_EQ(LabelFault(name), "") << "\"" << caption << "\"";
            EXPECT_EQ(SceneDrawnShare(*Run, item, "\"" + caption + "\"", 0.9), "");
        }
        EXPECT_GT(measured, 30);
    }
}

// Every game of the mini-game bench, as the bench shows it when chosen: its start text and then its
// own lines fit, their ink and lines held between the top and the bottom of their boxes too, and no
// number in them is cut from its words.
TEST_F(LabelFitPlayed, EveryMiniGamesTextFitsOnTheComposedFrameInEveryLanguage)
{
    const std::vector<std::string> buttons = LabelDataValues("screens/GS_MiniGameBench.xml", "minigame", "button");
    ASSERT_GT(buttons.size(), 20u);
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartIn(language);
        ASSERT_FALSE(HasFatalFailure());
        Run->ClickWidget("button_bench");
        ASSERT_TRUE(Run->SettleOn("GS_MiniGameBench"));
        for (const std::string& button : buttons) {
            for (int turns = 0; turns < 32 && !BenchShows(button) && BenchShows("button_page_prev"); ++turns) {
                Run->ClickWidget("button_page_prev");
                Run->Frames(2);
            }
            for (int turns = 0; turns < 32 && !BenchShows(button) && BenchShows("button_page_next"); ++turns) {
                Run->ClickWidget("button_page_next");
                Run->Frames(2);
            }
            ASSERT_TRUE(BenchShows(button)) << button;
            Run->ClickWidget(button);
            Run->Frames(10);
            // The start text's own lines while it shows (it covers the board's), then the game's
            // once a click has begun it.
            IWidgetPtr text = Run->Widget("GS_MiniGameBench", "task_quest");
            if (!text)
                text = Run->Widget("GS_MiniGameBench", "task_begin");
            if (text) {
                for (const std::string& fault : ShownFaults(true, true))
                    if (fault.find("'" + text->GetName() + "/") != std::string::npos)
                        ADD_FAILURE() << button << " (" << language << "): " << fault;
                Run->Click(WidgetScreenCentre(text));
            }
            Run->Frames(40);
            for (const std::string& fault : ShownFaults(true, true))
                ADD_FAILURE() << button << " (" << language << "): " << fault;
        }
    }
}

// The voodoo finale as the diary shows it at the story's end: its instruction and every other text
// of the page stand whole inside their boxes, drawn, in every language.
TEST_F(LabelFitPlayed, TheFinalesTextsFitOnTheComposedFrameInEveryLanguage)
{
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        StartIn(language);
        ASSERT_FALSE(HasFatalFailure());
        Run->ClickWidget("button_start");
        ASSERT_TRUE(Run->SettleOn("GS_Diary"));
        const auto diary = std::dynamic_pointer_cast<TVelmora2GameScreenDiary>(Run->Screen("GS_Diary"));
        ASSERT_TRUE(diary);
        // The story at its last case with its doll found: the diary opens on the finale.
        MoveStoryToItsFinale(diary->GetUserGameData());
        Run->ClickWidget("button_back");
        ASSERT_TRUE(Run->SettleOn("GS_Main"));
        Run->ClickWidget("button_start");
        ASSERT_TRUE(Run->SettleOn("GS_Diary"));
        const IWidgetPtr game = Run->Widget("GS_Diary", "page_voodoo/minigame_voodoo");
        ASSERT_TRUE(game);
        ASSERT_TRUE(Run->FramesUntil([&] { return game->GetVisible() && !game->GetPaused(); }, 50));
        Run->Frames(30);
        const IWidgetPtr instruction = game->GetWidget("instruction");
        ASSERT_TRUE(instruction);
        EXPECT_NE(ML_ExpandString(VarToStr(instruction->GetPropertyValue("text"))), "");
        for (const std::string& fault : LabelFaults(game, true, [&](const ITextWidgetPtr& label) {
                 return LabelInkFault(*Run, label);
             }))
            ADD_FAILURE() << language << ": " << fault;
        // Every line of the instruction stands inside its box, the last one too: the box clips it.
        const ITextWidgetPtr label = Supports<ITextWidget>(instruction);
        ASSERT_TRUE(label);
        const std::u16string text = label->GetPropertyValue("text").AsWideString();
        const std::int32_t top = RoundHalfEven32(instruction->GetAnchorTop());
        for (std::size_t i = 0; i < text.size(); ++i) {
            TRect cell{};
            if (IsLabelBreak(text[i]) || !label->GetSymbolPos(std::int32_t(i + 1), cell))
                continue;
            EXPECT_TRUE(cell.Top >= top && cell.Bottom <= top + instruction->GetHeight())
                << language << ": \"" << UTF8Encode(text.substr(i)) << "\" stands on a line from " << cell.Top - top
                << " to " << cell.Bottom - top << " of a box " << instruction->GetHeight() << " high";
            if (cell.Bottom > top + instruction->GetHeight())
                break;
        }
    }
}

}  // namespace

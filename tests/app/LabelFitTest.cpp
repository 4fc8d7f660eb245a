// Every text of the demo's screens and gallery pages, laid out in every language with the demo's
// fonts, fits its box: no character is hidden by the layout, no word is broken over two lines and
// no glyph sticks out of the box's sides. A text drawn in a fill colour colours the whole alpha of
// its glyphs, so its font holds ink alone (no outline or shadow that the fill would smear).
#include "tests/widgetsupport/WidgetHarness.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "effects/EffectClasses.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Rounding.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Utf8.h"
#include "widgets/WidgetClasses.h"
#include "widgets/core/DecorateWidget.h"
#include "engine/ResourceInterfaces.h"
#include "engine/Surface.h"
#include "widgets/text/TextWidget.h"

namespace {

// Every widget below `widget` (decorators' inner widgets included) with its path.
void CollectLabelWidgets(const IWidgetPtr& widget, const std::string& path,
                         std::vector<std::pair<std::string, IWidgetPtr>>& out)
{
    out.emplace_back(path, widget);
    const std::string prefix = path.empty() ? std::string() : path + "/";
    if (auto decorator = std::dynamic_pointer_cast<TDecorateWidget>(widget)) {
        if (decorator->GetInnerWidget())
            CollectLabelWidgets(decorator->GetInnerWidget(), prefix + decorator->GetInnerWidget()->GetName(), out);
        return;
    }
    IWidgetCollectionPtr children = widget->GetWidgets();
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (IWidgetPtr child = children->GetItemsI(i))
            CollectLabelWidgets(child, prefix + child->GetName(), out);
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
            return "cut before character " + std::to_string(i + 1);
        if (cell.Left < left || cell.Right > right)
            return "character " + std::to_string(i + 1) + " sticks out of the box";
        if (previousWord && cell.Top != previous.Top)
            return "a word is broken over two lines at character " + std::to_string(i + 1);
        previous = cell;
        previousWord = true;
    }
    return {};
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
                const std::string fault = LabelFault(label);
                EXPECT_EQ(fault, "") << std::filesystem::path(file).filename().string() << " (" << language
                                     << "): '" << path << "' \""
                                     << UTF8Encode(label->GetPropertyValue("text").AsWideString()) << "\"";
            }
        }
    }
    EXPECT_GT(labels, 100);
}

}  // namespace

// Text widget: single and multi-line layout, alignments, fixed-width cells, measuring, storage,
// language references, the cache and the hit test, on a font made here with known metrics.
#include "tests/widgetsupport/WidgetHarness.h"

#include <limits>

#include "foundation/core/Diagnostics.h"
#include "foundation/text/MultiLanguages.h"
#include "tests/support/MemoryHierStorage.h"
#include "widgets/text/TextWidget.h"

namespace {

constexpr std::uint32_t kGlyph = 0xFFFFFFFFu;
constexpr std::uint32_t kTextBlack = 0xFF000000u;
// The cache has an alpha channel, so its opaque pixels reach the screen through the blend.
constexpr std::uint32_t kGlyphOnScreen = 0xFFFEFEFEu;
constexpr std::uint32_t kGreenOnScreen = 0xFF00FE00u;

// Glyphs 8 wide ("W" 20) and 12 high with one pixel of spacing on either side (advance 10, "W"
// 22), opaque white, side by side in one image; no glyph for '#' nor for the line feed.
std::shared_ptr<TTestFontResource> MetricFont(const std::string& name)
{
    const std::u16string characters = u"abcdefghlorwxyzW0123456789 \u30FB\u3001\u3002\uFF01\uFF1A\uFF1F";
    auto font = TAbstractObject::Create<TTestFontResource>();
    font->SetName(name);
    std::int32_t left = 0;
    std::vector<std::pair<char16_t, TRect>> rects;
    for (char16_t c : characters) {
        std::int32_t width = c == u'W' ? 20 : 8;
        rects.emplace_back(c, TRect{left, 0, left + width, 12});
        left += width + 2;
    }
    font->SetSurface(TestResources::SolidSurface(left, 12, 0));
    for (const auto& [c, rect] : rects) {
        for (std::int32_t y = rect.Top; y < rect.Bottom; ++y)
            for (std::int32_t x = rect.Left; x < rect.Right; ++x)
                font->GetSurface()->SetPixel(x, y, ColorFromARGB(kGlyph));
        font->AddSymbol(c, rect, 1, 1);
    }
    font->SetFontHeight(12);
    return font;
}

std::string TextTree(const std::string& attributes)
{
    return R"(<widget type="group_widget" name="root" visible="yes" mousestop="yes"><widgets>
        <widget type="text_widget" name="t" visible="yes" mousestop="yes" resourcename="font" )" +
           attributes + R"(/></widgets></widget>)";
}

// One edge of each character's placed rectangle (left or top), "-" for hidden ones.
std::string Edges(const TTextWidget& widget, std::int32_t TRect::*edge)
{
    std::string text;
    for (const TSymbolInfo& symbol : widget.GetSymbols()) {
        if (!text.empty())
            text += ' ';
        text += symbol.Visible ? std::to_string(symbol.Rect.*edge) : "-";
    }
    return text;
}

std::string Lefts(const TTextWidget& widget)
{
    return Edges(widget, &TRect::Left);
}

std::string Tops(const TTextWidget& widget)
{
    return Edges(widget, &TRect::Top);
}

class TextWidget : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        m_font = MetricFont("font");
        H->Engine->AddResource(m_font);
    }
    std::shared_ptr<TTextWidget> Text() { return H->WidgetAs<TTextWidget>("t"); }

    std::shared_ptr<TTestFontResource> m_font;
};

TEST_F(TextWidget, SingleLineHidesFromTheFirstGlyphThatDoesNotFitAndCentresFixedCells)
{
    ASSERT_TRUE(H->Load(TextTree(R"(text="abcde" width="100" height="20" usefixedwidth="yes" fixedwidth="30")")));
    // Cells of 30 with the 8-wide glyph centred (offset 11).
    EXPECT_EQ(Lefts(*Text()), "11 41 71 - -");
    Text()->SetPropertyValue("textalign", TVariant("right"));
    EXPECT_EQ(Lefts(*Text()), "21 51 81 - -") << "right alignment starts the line at x 10";
    Text()->SetPropertyValue("textalign", TVariant("center"));
    EXPECT_EQ(Lefts(*Text()), "16 46 76 - -");
    Text()->SetPropertyValue("textalign", TVariant("justify"));
    EXPECT_EQ(Lefts(*Text()), "11 41 71 - -") << "an unknown alignment lays out as left";

    // Without fixed width: the advance is glyph width plus both spacings; vertical alignments by the font height.
    Text()->SetPropertyValue("usefixedwidth", TVariant(false));
    Text()->SetPropertyValue("textvertalign", TVariant("bottom"));
    EXPECT_EQ(Lefts(*Text()), "1 11 21 31 41");
    EXPECT_EQ(Tops(*Text()), "8 8 8 8 8");
    Text()->SetPropertyValue("textvertalign", TVariant("middle"));
    EXPECT_EQ(Tops(*Text()), "4 4 4 4 4");
}

TEST_F(TextWidget, FixedWidthMeasuresOnlyCharactersWithAGlyphAndNeedsACellWidth)
{
    ASSERT_TRUE(H->Load(TextTree(R"(text="a#b" width="100" height="20" usefixedwidth="yes" fixedwidth="30")")));
    EXPECT_EQ(Text()->TextWidth(u"a#b"), 60);
    EXPECT_EQ(Text()->GetPropertyValue("textwidth"), TVariant(60));
    EXPECT_EQ(Lefts(*Text()), "11 - 41") << "a character without a glyph takes no room";
    EXPECT_EQ(Text()->TextHeight(u"a#W"), 12);
    EXPECT_EQ(Text()->TextHeight(u"##"), 0);

    ASSERT_TRUE(H->Load(TextTree(R"(text="aW" width="100" height="20" usefixedwidth="yes" fixedwidth="0")")));
    EXPECT_FALSE(Text()->GetUseFixedWidth()) << "a fixed width of 0 loads as not fixed";
    EXPECT_EQ(Text()->TextWidth(u"aW"), 32);
}

struct TLayoutCase {
    const char* Name;
    std::u16string Text;
    std::string Attributes;
    std::string Lefts;
    std::string Tops;
};

TEST_F(TextWidget, MultiLineBreaksHidesAndCuts)
{
    const TLayoutCase cases[] = {
        // "w" overflows: "hello" ends the line with its space hidden, right-aligned by its own width.
        {"hello world", u"hello world", R"(width="65" textalign="right")", "16 26 36 46 56 - 16 26 36 46 56",
         "0 0 0 0 0 - 12 12 12 12 12"},
        // An ideographic comma at the break stays visible; a space there is hidden.
        {"comma", u"ab\u3001cd", R"(width="35")", "1 11 21 1 11", "0 0 0 12 12"},
        {"space", u"ab cd", R"(width="35")", "1 11 - 1 11", "0 0 - 12 12"},
        // The first of two spaces overflows: both stay (first hidden, second visible, outside the
        // width), and the word's last glyph ends at the right edge.
        {"two spaces", u"ab  cd", R"(width="25" textalign="right")", "6 16 - 26 6 16", "0 0 - 0 12 12"},
        // No break: cut glyph by glyph; a glyph wider than the widget keeps a line of its own.
        {"long word", u"abcdefgh", R"(width="35")", "1 11 21 1 11 21 1 11", "0 0 0 12 12 12 24 24"},
        {"wide glyph", u"aWb", R"(width="15")", "1 1 1", "0 12 24"},
        // Two line feeds give an empty line of height L.
        {"line feeds", u"a\n\nb", R"(width="100" textlineheight="15")", "1 - - 1", "0 - - 30"},
        // The line crossing the bottom edge is shown; the rest is hidden.
        {"bottom edge", u"a\nb\nc\nd", R"(width="100"  height="30")", "1 - 1 - 1 - -", "0 - 12 - 24 - -"},
        // A character without a glyph takes no room on a line either.
        {"no glyph", u"a#b", R"(width="100")", "1 - 11", "0 - 0"},
    };
    for (const TLayoutCase& c : cases) {
        std::string attributes = c.Attributes;
        if (attributes.find(" height=") == std::string::npos)
            attributes += R"( height="100")";
        ASSERT_TRUE(H->Load(TextTree(R"(multiline="yes" )" + attributes))) << c.Name;
        Text()->SetText(c.Text);
        EXPECT_EQ(Lefts(*Text()), c.Lefts) << c.Name;
        EXPECT_EQ(Tops(*Text()), c.Tops) << c.Name;
    }
}

TEST_F(TextWidget, MultiLineBlockAlignsVerticallyByTheFontHeightAndLineHeight)
{
    m_font->SetFontHeight(20);
    ASSERT_TRUE(H->Load(TextTree(R"(multiline="yes" width="100" height="100" textlineheight="25" textvertalign="bottom")")));
    Text()->SetText(u"a\nb\nc");
    EXPECT_EQ(Tops(*Text()), "30 - 55 - 80") << "100 - 20 - 2 * 25 moves the block down 30";
    Text()->SetPropertyValue("textvertalign", TVariant("middle"));
    EXPECT_EQ(Tops(*Text()), "15 - 40 - 65");
}

TEST_F(TextWidget, SymbolPositionsAreCellsInTheOwnersCoordinates)
{
    ASSERT_TRUE(H->Load(TextTree(R"(text="ab#c" width="25" height="20" anchor_left="12.5" anchor_top="7")")));
    TRect rect{-1, -1, -1, -1};
    EXPECT_FALSE(Text()->GetSymbolPos(0, rect));
    EXPECT_FALSE(Text()->GetSymbolPos(5, rect)) << "past the end";
    EXPECT_FALSE(Text()->GetSymbolPos(3, rect)) << "no glyph";
    EXPECT_FALSE(Text()->GetSymbolPos(4, rect)) << "hidden by the width";
    EXPECT_EQ(rect, (TRect{-1, -1, -1, -1}));
    ASSERT_TRUE(Text()->GetSymbolPos(2, rect));
    // Anchor 12.5 rounds to 12; the cell takes in both spacings.
    EXPECT_EQ(rect, (TRect{22, 7, 32, 19}));
    Text()->GetSymbolsBoundRect(rect);
    EXPECT_EQ(rect, (TRect{13, 7, 31, 19}));
}

TEST_F(TextWidget, ExtremeSizesPositionsAndSpacingsSaturateInsteadOfWrapping)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const char* const layouts[] = {
        R"(text="ab cd ab cd" multiline="yes" width="2147483647" height="2147483647" textlineheight="2147483647"
           textvertalign="bottom")",
        R"(text="ab cd" multiline="yes" width="5" height="-2147483648" textlineheight="-2147483648"
           textvertalign="middle" textalign="center")",
        R"(text="abc" usefixedwidth="yes" fixedwidth="-2147483648" width="-2147483648" height="-2147483648"
           textalign="center" textvertalign="bottom")",
        R"(text="abc" usefixedwidth="yes" fixedwidth="2147483647" width="2147483647" textalign="right")",
    };
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(H->Load(TextTree(layout)));
        H->Frame(16);
        TRect rect;
        Text()->GetBoundRect(rect);
        Text()->GetSymbolPos(1, rect);
    }
    EXPECT_EQ(Text()->TextWidth(u"abc"), max);
    EXPECT_EQ(Lefts(*Text()), std::to_string((max - 8) / 2) + " - -") << "one cell fits";

    // Far anchors: the bound stops at the edge of the integers.
    ASSERT_TRUE(
        H->Load(TextTree(R"(text="abc" width="100" height="20" anchor_left="2147483630" anchor_top="-2147483000")")));
    TRect rect;
    Text()->GetSymbolsBoundRect(rect);
    EXPECT_EQ(rect, (TRect{2147483631, -2147483000, max, -2147482988}));

    // Cells a billion pixels apart would need a cache of billions of pixels: refused once, nothing drawn.
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(TextTree(R"(text="ab" usefixedwidth="yes" fixedwidth="1000000000" width="2000000000")")));
    H->Frames(2, 16);
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains("too large to draw")) << capture.Text();
}

TEST_F(TextWidget, BoundRectIncludesGlyphOverhangAndWidthWaitsForTheNextLayout)
{
    ASSERT_TRUE(H->Load(TextTree(R"(text="aW" width="10" height="12" anchor_left="20" anchor_top="30" multiline="yes")")));
    TRect rect;
    Text()->GetBoundRect(rect);
    // "W" stands alone on the second line and sticks out right and below.
    EXPECT_EQ(rect, (TRect{20, 30, 41, 54}));

    Text()->SetPropertyValue("width", TVariant(100));
    Text()->SetPropertyValue("height", TVariant(100));
    EXPECT_EQ(Tops(*Text()), "0 12") << "a new width waits for the next layout";
    Text()->Refresh();
    EXPECT_EQ(Tops(*Text()), "0 0");
    Text()->SetPropertyValue("textlineheight", TVariant(30));
    Text()->SetText(u"a\nb");
    EXPECT_EQ(Tops(*Text()), "0 - 30");
}

TEST_F(TextWidget, LayoutWaitsForInitAndTheFont)
{
    auto storage = TMemoryHierStorage::Create("widget");
    storage->Attr("type", "text_widget").Attr("resourcename", "font").Attr("text", "ab").Attr("width", "100");
    auto widget = TAbstractObject::Create<TTextWidget>();
    widget->Load(storage);
    EXPECT_TRUE(widget->GetSymbols().empty()) << "no font before Init";
    EXPECT_EQ(widget->TextWidth(u"ab"), 0);

    // A name that is no resource keeps the previous placement; a font name lays out at once.
    ASSERT_TRUE(H->Load(TextTree(R"(text="ab" width="100" height="20")")));
    EXPECT_EQ(Lefts(*Text()), "1 11");
    Text()->SetPropertyValue("resourcename", TVariant("missing"));
    EXPECT_EQ(Lefts(*Text()), "1 11");
    EXPECT_EQ(Text()->TextWidth(u"ab"), 0);
    Text()->SetPropertyValue("textalign", TVariant("right"));
    EXPECT_EQ(Lefts(*Text()), "1 11");
    Text()->SetPropertyValue("resourcename", TVariant("font"));
    EXPECT_EQ(Lefts(*Text()), "81 91");
}

TEST_F(TextWidget, AnImageThatIsNoFontCountsAsNoFont)
{
    H->Engine->AddResource(TestResources::Image("pic", TestResources::SolidSurface(50, 50, kGlyph)));
    ASSERT_TRUE(H->Load(TextTree(R"(text="ab" width="100" height="20")")));
    H->Frame();
    EXPECT_EQ(H->Pixel(1, 0), kGlyphOnScreen);
    Text()->SetPropertyValue("resourcename", TVariant("pic"));
    EXPECT_EQ(Text()->TextWidth(u"ab"), 0);
    EXPECT_EQ(Text()->TextHeight(u"ab"), 0);
    EXPECT_EQ(Lefts(*Text()), "1 11") << "the previous symbols stay";
    H->Frame();
    EXPECT_EQ(H->Pixel(1, 0), kTextBlack) << "no glyph is drawn";
    EXPECT_EQ(H->Pixel(30, 10), kTextBlack) << "nor the image";
}

TEST_F(TextWidget, DrawsGlyphsThroughTheCacheAndReportsItsAreas)
{
    ASSERT_TRUE(H->Load(TextTree(R"(text="ab" width="100" height="20" anchor_left="10" anchor_top="5")")));
    H->SetRepaintCheck(true);
    H->Frame();
    EXPECT_EQ(H->Pixel(11, 5), kGlyphOnScreen);
    EXPECT_EQ(H->Pixel(18, 16), kGlyphOnScreen);
    EXPECT_EQ(H->Pixel(19, 5), kTextBlack) << "spacing";
    EXPECT_EQ(H->Pixel(21, 5), kGlyphOnScreen);
    ISurfacePtr cache = Text()->GetCache();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->GetWidth(), 18);

    // Fill colour paints through the glyphs' alpha.
    Text()->SetPropertyValue("fillcolor", TVariant("$FF00FF00"));
    Text()->SetPropertyValue("drawmode", TVariant(static_cast<std::int32_t>(dm_FillColor)));
    H->Frame();
    EXPECT_EQ(H->Pixel(11, 5), kGreenOnScreen);

    // A shorter text leaves the cache as large as it was; the old glyphs are gone.
    Text()->SetText(u"a");
    H->Frame();
    EXPECT_EQ(Text()->GetCache(), cache);
    EXPECT_EQ(cache->GetWidth(), 18);
    EXPECT_EQ(H->Pixel(21, 5), kTextBlack);
    Text()->SetText(u"abcdef");
    H->Frame();
    EXPECT_EQ(cache->GetWidth(), 58);
    EXPECT_EQ(H->Pixel(61, 5), kGreenOnScreen);
}

TEST_F(TextWidget, HitTestReadsTheRenderedText)
{
    ASSERT_TRUE(H->Load(TextTree(R"(text="ab" width="100" height="20" anchor_left="10" anchor_top="5")")));
    H->Frame();
    IWidgetPtr text = H->Widget("t");
    EXPECT_TRUE(text->CheckPointInWidget(TPoint{11, 5}, false));
    EXPECT_TRUE(text->CheckPointInWidget(TPoint{28, 16}, false));
    EXPECT_FALSE(text->CheckPointInWidget(TPoint{19, 5}, false)) << "between glyphs";
    EXPECT_FALSE(text->CheckPointInWidget(TPoint{60, 10}, false)) << "inside the rectangle, no glyph";
    EXPECT_EQ(H->Root()->GetWidgetByPos(TPoint{12, 6}), text);
}

TEST_F(TextWidget, TextPropertiesExpandLanguageReferencesAndTheTextIsNeverSaved)
{
    ML_SetFileReader([](const std::string&, std::string& text) {
        text = "<l id='t' name='T'><strings><string name='greet'>hello</string></strings></l>";
        return true;
    });
    ML_Initialize();
    ML_SetLanguage("");
    ASSERT_TRUE(H->Load(TextTree(R"(text="%greet% w" width="200" height="20")")));
    EXPECT_EQ(Text()->GetText(), u"hello w");
    Text()->SetPropertyValue("text", TVariant(std::u16string(u"%greet%\u3001")));
    EXPECT_EQ(Text()->GetText(), u"hello\u3001");
    EXPECT_EQ(Text()->GetPropertyValue("text_utf8"), TVariant(std::string("hello\xE3\x80\x81")));
    Text()->SetPropertyValue("text_utf8", TVariant(std::string("ab %greet%")));
    EXPECT_EQ(Text()->GetPropertyValue("text"), TVariant(std::u16string(u"ab hello")));
    EXPECT_EQ(Lefts(*Text()), "1 11 21 31 41 51 61 71");

    auto saved = TMemoryHierStorage::Create("widget");
    Text()->SetPropertyValue("multiline", TVariant(true));
    Text()->SetPropertyValue("usefixedwidth", TVariant(true));
    Text()->SetPropertyValue("fixedwidth", TVariant(12));
    Text()->SetPropertyValue("textalign", TVariant("center"));
    Text()->Save(saved);
    EXPECT_EQ(saved->GetAttr("text", TVariant("none")), TVariant("none"));
    EXPECT_EQ(saved->GetAttr("multiline", TVariant()), TVariant("yes"));
    EXPECT_EQ(saved->GetAttr("fixedwidth", TVariant()), TVariant("12"));
    EXPECT_EQ(saved->GetAttr("textalign", TVariant()), TVariant("center"));
    EXPECT_EQ(saved->GetAttr("textvertalign", TVariant("none")), TVariant("none"));
    EXPECT_EQ(saved->GetAttr("textlineheight", TVariant("none")), TVariant("none"));

    ML_Finalize();
    ML_SetFileReader(nullptr);
}

}  // namespace

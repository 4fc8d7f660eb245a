/*
 * Checks how bitmap fonts find glyphs and how a substitute font searches a list of other fonts.
 * The fixture writes a small PNG into the fake owner, describes the glyphs in a storage element,
 * then creates, loads and initialises the font and adds it to a collection. That collection is
 * shared with the owner, so a substitute can reach fonts by name. Fonts must therefore be added
 * before the substitute that names them is made.
 */
#include "engine/EngineClasses.h"
#include "engine/FontResource.h"
#include "engine/Resource.h"
#include "engine/Surface.h"
#include "foundation/objects/ClassRegistry.h"
#include "tests/engine/ResourceTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The code is text and not a number, so that a test can pass spellings such as "066", "$43" or "x"
// just as they would stand in storage.
struct TGlyph {
    const char* scanCode;
    int left, top, width, height;
};

class FontResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The class registry outlives a single test, so it is emptied before the engine's classes
        // are registered and again in TearDown.
        GeneralClasses::ResetRegistry();
        RegisterEngineClasses();
        m_resources = TAbstractObject::Create<TResourceCollection>();
        m_owner = std::make_shared<TFakeResourceOwner>();
        m_owner->Resources = m_resources;
    }
    void TearDown() override { GeneralClasses::ResetRegistry(); }

    // A font over an image of `width` pixels, added to the collection.
    IFontResourcePtr AddFont(const std::string& name, int width, std::initializer_list<TGlyph> glyphs)
    {
        std::string file = name + ".png";
        m_owner->Files[file] = ImageFile::EncodePng(SolidImage(width, 4, 1, {255}));
        auto element = TMemoryHierStorage::Create("resource");
        element->Attr("name", name).Attr("file", file).Attr("format", "png");
        auto symbols = element->Child("symbols");
        for (const TGlyph& g : glyphs) {
            symbols->Child("symbol")
                ->Attr("scancode", g.scanCode)
                .Attr("left", std::to_string(g.left))
                .Attr("top", std::to_string(g.top))
                .Attr("width", std::to_string(g.width))
                .Attr("height", std::to_string(g.height))
                .Attr("wleft", "1")
                .Attr("wright", "2");
        }
        auto font = EngineResources::CreateResourceObject("FontResource", name);
        // Load comes before Init, so the file name and glyphs are known by the time the font
        // receives the owner that opens files.
        Supports<IPersistObject>(font)->Load(element);
        font->Init(m_owner);
        m_resources->Add(font);
        return Supports<IFontResource>(font);
    }

    // Builds a font from a comma-separated list of font names. It is initialised with the same
    // owner but not added to the collection.
    IFontResourcePtr Substitute(const std::string& fonts)
    {
        auto element = TMemoryHierStorage::Create("resource");
        element->Attr("name", "sub").Attr("fonts", fonts);
        auto sub = EngineResources::CreateResourceObject("FontSubstituteResource", "sub");
        Supports<IPersistObject>(sub)->Load(element);
        sub->Init(m_owner);
        return Supports<IFontResource>(sub);
    }

    std::shared_ptr<TResourceCollection> m_resources;
    std::shared_ptr<TFakeResourceOwner> m_owner;
};

TEST_F(FontResourceTest, GlyphsAreFoundByThePlainDecimalCode)
{
    auto font = AddFont("f", 20, {{"65", 2, 1, 5, 7}, {"066", 0, 0, 3, 3}, {"$43", 0, 0, 3, 3}, {"x", 4, 4, 9, 9},
                                  {"65", 0, 0, 1, 1}});
    // Only the first character of the text picks the glyph: "A" is 65, and the rest of the word
    // plays no part.
    ISymbolPtr a = font->GetSymbol(u"Apple");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetScanCode(), 65);
    // Right and bottom are sums: 2 + 5 = 7 and 1 + 7 = 8.
    EXPECT_EQ(a->GetRect(), Rect(2, 1, 7, 8));  // the first of two equal codes stays
    EXPECT_EQ(a->GetWLeft(), 1);
    EXPECT_EQ(a->GetWRight(), 2);
    // "B" is 66 and "C" is 67. Their glyphs are stored as "066" and "$43", which do parse to these
    // numbers but do not equal the plain decimal text that the lookup uses.
    EXPECT_FALSE(font->GetSymbol(u"B"));
    EXPECT_FALSE(font->GetSymbol(u"C"));
    EXPECT_FALSE(font->GetSymbol(u""));
    // Loaded under their texts; a code that is not a number leaves the rectangle empty.
    auto symbols = std::dynamic_pointer_cast<TFontResource>(font)->GetSymbols();
    // Five glyphs were given, and the second "65" was not kept.
    EXPECT_EQ(symbols->GetCount(), 4);
    EXPECT_EQ(symbols->GetItems(TVariant("066"))->GetScanCode(), 66);
    EXPECT_EQ(symbols->GetItems(TVariant("$43"))->GetScanCode(), 67);
    EXPECT_EQ(symbols->GetItems(TVariant("x"))->GetRect(), TRect());
    // The tallest rectangle decides. The "x" glyph was given height 9, but its rectangle is empty
    // and so does not count.
    EXPECT_EQ(font->GetFontHeight(), 7);
    EXPECT_EQ(font->GetSurface()->GetWidth(), 20);
}

TEST_F(FontResourceTest, NonAsciiCodesAndEmptyTables)
{
    auto font = AddFont("f", 4, {{"1078", 0, 0, 2, 2}});
    // U+0436 is 1078 in decimal, the code the glyph was stored under.
    EXPECT_TRUE(font->GetSymbol(u"\u0436"));
    auto empty = AddFont("e", 4, {});
    EXPECT_EQ(empty->GetFontHeight(), 0);
    EXPECT_FALSE(empty->GetSymbol(u"A"));
}

TEST_F(FontResourceTest, GlyphSaveWritesZeroPositionsOnlyWhenNeeded)
{
    auto symbol = TAbstractObject::Create<TSymbol>();
    auto element = TMemoryHierStorage::Create("symbol");
    element->Attr("scancode", "65").Attr("width", "3").Attr("height", "4").Attr("wleft", "2");
    symbol->Load(element);
    symbol->SetWLeft(0);
    auto out = TMemoryHierStorage::Create("symbol");
    symbol->Save(out);
    EXPECT_EQ(out->AttrText("scancode"), "65");
    EXPECT_EQ(out->AttrText("left"), "<none>");
    EXPECT_EQ(out->AttrText("width"), "3");
    EXPECT_EQ(out->AttrText("height"), "4");
    EXPECT_EQ(out->AttrText("wleft"), "<none>");
    // This element already carries wleft="2" from loading. Leaving the zero out would keep the
    // stale 2, so here it is written; the fresh element above had nothing to correct.
    symbol->Save(element);
    EXPECT_EQ(element->AttrText("wleft"), "0");
}

TEST_F(FontResourceTest, SubstituteSearchesItsFontsInOrder)
{
    auto x = AddFont("X", 10, {{"65", 0, 0, 2, 5}});
    auto y = AddFont("Y", 30, {{"65", 0, 0, 2, 2}, {"66", 0, 0, 2, 9}});
    // The list has a space after a name, an empty entry and a font that does not exist; the search
    // has to pass over all of them and still reach Y.
    auto sub = Substitute("X, missing ,,Y");

    EXPECT_EQ(sub->GetFontHeight(), 9);
    // No font is current until a glyph has been looked up, so there is no surface and the width is
    // 0, although the height is already the greatest of both fonts.
    EXPECT_FALSE(sub->GetSurface());
    EXPECT_EQ(sub->GetWidth(), 0);

    // X has no "B", so the search moves on to Y, and the surface and width follow the font that
    // supplied the glyph. Callers must look up the glyph first and ask for the surface afterwards.
    EXPECT_EQ(sub->GetSymbol(u"B"), y->GetSymbol(u"B"));
    EXPECT_EQ(sub->GetSurface(), y->GetSurface());
    EXPECT_EQ(sub->GetWidth(), 30);
    EXPECT_EQ(sub->GetSymbol(u"A"), x->GetSymbol(u"A"));
    EXPECT_EQ(sub->GetSurface(), x->GetSurface());
    // No font has it: nothing, and the last font is current.
    EXPECT_FALSE(sub->GetSymbol(u"Z"));
    EXPECT_EQ(sub->GetHeight(), y->GetHeight());

    Supports<IResourceSlave>(sub)->Done();
    EXPECT_FALSE(sub->GetSurface());
    EXPECT_FALSE(sub->GetSymbol(u"A"));
}

TEST_F(FontResourceTest, SubstituteWithoutFontsFindsNothing)
{
    AddFont("X", 10, {{"65", 0, 0, 2, 5}});
    // One list is empty and the other names a font that is not in the collection. X is there, but
    // a font that is not listed is not used.
    for (const char* fonts : {"", "later"}) {
        auto sub = Substitute(fonts);
        EXPECT_FALSE(sub->GetSymbol(u"A"));
        EXPECT_FALSE(sub->GetSurface());
        EXPECT_EQ(sub->GetFontHeight(), 0);
    }
}

} // namespace

// The shared harness itself: what later widget tests rely on from the recording engine.
#include "tests/widgetsupport/WidgetHarness.h"

namespace {

TEST(WidgetHarness, RecordingEngineAnswersAsTheGameEngine)
{
    TRecordingEngine engine;
    // Parameter names are matched without regard to case, and an unknown name gives a null variant
    // instead of an error.
    EXPECT_EQ(engine.GetParam("ScreenWidth").AsInteger(), 1024);
    EXPECT_EQ(engine.GetParam("screenheight").AsInteger(), 768);
    EXPECT_TRUE(engine.GetParam("NoSuchParam").IsNull());

    engine.AddResource(TestResources::Image("Picture", TestResources::SolidSurface(3, 2, 0xFF112233)));
    auto image = std::dynamic_pointer_cast<IImageResource>(engine.GetResource("picture"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 3);
    // (2, 1) is the last pixel of a 3 x 2 picture, so the fill has to reach the far corner.
    EXPECT_EQ(ColorToARGB(image->GetSurface()->GetPixel(2, 1)), 0xFF112233u);
    EXPECT_FALSE(engine.GetResource("missing"));

    engine.AddResource(TestResources::BoxFont("font", u"ab", 4, 6, 0xFFFFFFFF));
    auto font = std::dynamic_pointer_cast<IFontResource>(engine.GetResource("font"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetFontHeight(), 6);
    ASSERT_TRUE(font->GetSymbol(u"b"));
    // Glyphs lie side by side with one empty column between them: "a" takes 0 to 4, so "b" starts
    // at 5 and ends at 9. A character outside the given set has no symbol.
    EXPECT_EQ(font->GetSymbol(u"b")->GetRect(), (TRect{5, 0, 9, 6}));
    EXPECT_FALSE(font->GetSymbol(u"c"));

    engine.OpenURL("https://example.org/");
    engine.RunFile("readme.txt");
    // Both requests are kept in lists, so a widget test can check what was asked for.
    EXPECT_EQ(engine.OpenedUrls, std::vector<std::string>{"https://example.org/"});
    EXPECT_EQ(engine.RunFiles, std::vector<std::string>{"readme.txt"});
    ISurfacePtr surface = engine.CreateSurface();
    // A new surface has neither size nor alpha channel; whoever creates it must set what it needs.
    EXPECT_EQ(surface->GetWidth(), 0);
    EXPECT_FALSE(surface->GetAlphaChannel());
}

}  // namespace

// The demo's game object drawn without its pictures.
#include <gtest/gtest.h>

#include "app/DemoGame.h"
#include "engine/Surface.h"
#include "tests/engine/EngineFakes.h"

namespace {

using DemoGame = EngineFixture;

// A background picture that did not load leaves the game area in the background's colour, not black.
TEST_F(DemoGame, WithoutItsBackgroundPictureTheGameAreaShowsTheBackgroundColour)
{
    const auto game = TAbstractObject::Create<TDemoGame>();
    game->Init(m_engine);
    const auto screen = std::make_shared<TSurface>();
    screen->SetSize(1100, 800);
    game->Draw(screen, 10, 20);

    const TRGBQuad color{0x80, 0x50, 0x30, 0xFF};
    struct TCase {
        std::int32_t x, y;
        bool filled;
    };
    const TCase cases[] = {{10, 20, true},  {1033, 787, true}, {500, 400, true},
                           {9, 20, false},  {10, 19, false},   {1034, 787, false}, {1033, 788, false}};
    for (const TCase& c : cases) {
        const TRGBQuad pixel = screen->GetPixel(c.x, c.y);
        const bool filled = pixel.rgbBlue == color.rgbBlue && pixel.rgbGreen == color.rgbGreen && pixel.rgbRed == color.rgbRed;
        EXPECT_EQ(filled, c.filled) << c.x << "," << c.y;
    }
    game->Done();
}

}  // namespace

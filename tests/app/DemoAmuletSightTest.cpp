// The garden's doll found by sight with the amulet, in both of its places: the light is measured on
// the drawn frame where nothing hides, the doll's ink is told from the lit garden by what the light
// alone would draw, and then, the mouse moved over a grid round the place where a coarse sweep of
// the light first showed the doll, wherever any of the doll's ink lies in the light's bright disc
// that ink is drawn at half its strength or more; with the pointer round the doll, none of its ink
// shows beside the light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/Random.h"
#include "play/Velmora2GameScreenGame.h"
#include "tests/app/PlayClicksFixture.h"

namespace {

// The field the light sweeps: the scene above the panel's buttons.
constexpr std::int32_t FieldWidth = 1024, FieldHeight = 630;
// The box round the mouse in which the pointer's own picture and its shine may draw.
constexpr std::int32_t PointerBefore = 22, PointerAfter = 34, PointerBox = PointerBefore + PointerAfter;
// How far the light's profile is measured.
constexpr int ProfileRadius = 260;

struct TShot {
    std::vector<TRGBQuad> pixels;
    const TRGBQuad& At(std::int32_t x, std::int32_t y) const { return pixels[std::size_t(y) * FieldWidth + x]; }
};

// The field as the last frame shows it, within `part` only (the rest left black).
TShot ShootField(const TDemoRun& run, TRect part = TRect{0, 0, FieldWidth, FieldHeight})
{
    TShot shot;
    shot.pixels.resize(std::size_t(FieldWidth) * FieldHeight);
    for (std::int32_t y = std::max(0, part.Top); y < std::min(FieldHeight, part.Bottom); ++y)
        for (std::int32_t x = std::max(0, part.Left); x < std::min(FieldWidth, part.Right); ++x)
            shot.pixels[std::size_t(y) * FieldWidth + x] = run.Pixel(x, y);
    return shot;
}

// The pixels of the pointer's box that the pointer and its shine draw (two pixels round each as well).
using TPointerInk = std::vector<bool>;

bool UnderPointer(const TPointerInk& ink, TPoint p, std::int32_t x, std::int32_t y)
{
    const std::int32_t dx = x - p.X + PointerBefore, dy = y - p.Y + PointerBefore;
    return dx >= 0 && dy >= 0 && dx < PointerBox && dy < PointerBox && ink[std::size_t(dy) * PointerBox + dx];
}

int Sum(const TRGBQuad& q) { return q.rgbRed + q.rgbGreen + q.rgbBlue; }

// How far a lit pixel stands from the plain garden darkened by the light's share there (summed over
// the channels).
int Off(const TRGBQuad& lit, const TRGBQuad& plain, double share)
{
    return int(std::lround(std::abs(lit.rgbRed - plain.rgbRed * share) + std::abs(lit.rgbGreen - plain.rgbGreen * share) +
                           std::abs(lit.rgbBlue - plain.rgbBlue * share)));
}

class DemoAmuletSight : public TPlayClicksTest {
protected:
    void TearDown() override
    {
        TPlayClicksTest::TearDown();
        SetGlobalRandom(nullptr);
    }

    // The garden's level built from the seed by a new player in the lab; the doll's place the
    // level chose.
    std::string StartGarden(unsigned seed)
    {
        Run.reset();
        SetGlobalRandom(nullptr);
        Run = std::make_unique<TDemoRun>(m_prefs.Path(), "en");
        OpenLab("Seer" + std::to_string(seed));
        if (HasFatalFailure())
            return {};
        SetGlobalRandom(std::make_shared<TRandom>(seed));
        StartTask("garden_shapes");
        if (HasFatalFailure())
            return {};
        const IWidgetPtr doll = Play()->GetVoodooWidget();
        return doll ? doll->GetName() : std::string();
    }

    void MoveLight(TPoint p)
    {
        Run->MoveTo(p);
        Run->Frame();
    }

    // The share of the garden's light the drawn light lets through at each distance from the
    // pointer, measured at `p` against the garden drawn without it.
    std::vector<double> LightProfile(const TShot& plain, TPoint p, TShot& lit)
    {
        MoveLight(p);
        lit = ShootField(*Run);
        const TPointerInk none(std::size_t(PointerBox) * PointerBox, true);
        std::vector<double> litSum(ProfileRadius + 1), plainSum(ProfileRadius + 1);
        for (std::int32_t y = std::max(0, p.Y - ProfileRadius); y < std::min(FieldHeight, p.Y + ProfileRadius); ++y)
            for (std::int32_t x = std::max(0, p.X - ProfileRadius); x < std::min(FieldWidth, p.X + ProfileRadius); ++x) {
                const int r = int(std::hypot(x - p.X, y - p.Y));
                if (r > ProfileRadius || UnderPointer(none, p, x, y) || Sum(plain.At(x, y)) < 120)
                    continue;
                litSum[r] += Sum(lit.At(x, y));
                plainSum[r] += Sum(plain.At(x, y));
            }
        std::vector<double> share(ProfileRadius + 1, 0.0);
        for (int r = 0; r <= ProfileRadius; ++r)
            share[r] = plainSum[r] > 0 ? std::min(1.0, litSum[r] / plainSum[r]) : (r ? share[r - 1] : 1.0);
        return share;
    }

    // One of the doll's places: the light measured away from it, a sweep in steps of 120 px that
    // must show the doll, then the grid round where it showed.
    void LookForTheDoll()
    {
        const auto play = Play();
        // The garden as drawn without the amulet, the pointer on the panel.
        MoveLight(TPoint{1000, 750});
        Run->Frames(3);
        const TShot plain = ShootField(*Run);
        Run->ClickWidget("ui_group/button_amulet");
        ASSERT_TRUE(Run->FramesUntil([&] { return play->IsVoodooMode(); }, 50));

        // The light over the sky, where nothing hides.
        const TPoint sky{512, 120};
        TShot skyLit;
        const std::vector<double> share = LightProfile(plain, sky, skyLit);
        int bright = 0;
        while (bright < ProfileRadius && share[bright + 1] >= 0.5)
            ++bright;
        EXPECT_GE(share[0], 0.97) << "the light's middle is not clear";
        EXPECT_GT(bright, 8) << "the light has no bright disc";
        EXPECT_LT(share[ProfileRadius], 0.5) << "the darkness lets the garden through";
        // The light's share pixel by pixel near its middle, where it changes fast, as the sky shows it;
        // by its distance elsewhere.
        constexpr std::int32_t Near = 40;
        std::vector<double> nearShare(std::size_t(2 * Near + 1) * (2 * Near + 1));
        for (std::int32_t dy = -Near; dy <= Near; ++dy)
            for (std::int32_t dx = -Near; dx <= Near; ++dx) {
                const TRGBQuad a = plain.At(sky.X + dx, sky.Y + dy), b = skyLit.At(sky.X + dx, sky.Y + dy);
                const int r = int(std::hypot(dx, dy));
                nearShare[std::size_t(dy + Near) * (2 * Near + 1) + dx + Near] =
                    Sum(a) > 120 ? std::min(1.0, Sum(b) / double(Sum(a))) : share[r];
            }
        const auto shareAt = [&](TPoint p, std::int32_t x, std::int32_t y) {
            const std::int32_t dx = x - p.X, dy = y - p.Y;
            if (std::abs(dx) <= Near && std::abs(dy) <= Near)
                return nearShare[std::size_t(dy + Near) * (2 * Near + 1) + dx + Near];
            const int r = int(std::hypot(dx, dy));
            return r <= ProfileRadius ? share[r] : share[ProfileRadius];
        };
        // The doll's ink: where a lit pixel is not the garden darkened by the light alone.
        const auto dollInk = [&](const TShot& lit, TPoint p, std::int32_t x, std::int32_t y) {
            return Off(lit.At(x, y), plain.At(x, y), shareAt(p, x, y));
        };

        // What the pointer draws: there, in the clear middle of the light, the sky is not the sky.
        TPointerInk pointer(std::size_t(PointerBox) * PointerBox, false);
        for (std::int32_t dy = 0; dy < PointerBox; ++dy)
            for (std::int32_t dx = 0; dx < PointerBox; ++dx) {
                const std::int32_t x = sky.X - PointerBefore + dx, y = sky.Y - PointerBefore + dy;
                if (dollInk(skyLit, sky, x, y) < 6)
                    continue;
                for (std::int32_t ny = std::max(0, dy - 2); ny <= std::min(PointerBox - 1, dy + 2); ++ny)
                    for (std::int32_t nx = std::max(0, dx - 2); nx <= std::min(PointerBox - 1, dx + 2); ++nx)
                        pointer[std::size_t(ny) * PointerBox + nx] = true;
            }

        // The sweep: the light stops every 40 px; the doll shows where at least a few dozen of
        // its pixels stand out clearly.
        TPoint seenAt{-1, -1};
        int seenMost = 0;
        for (std::int32_t y = 20; y < FieldHeight; y += 40)
            for (std::int32_t x = 20; x < FieldWidth; x += 40) {
                const TPoint p{x, y};
                MoveLight(p);
                const TShot lit = ShootField(*Run, TRect{x - 150, y - 150, x + 150, y + 150});
                int shown = 0;
                std::int64_t sx = 0, sy = 0;
                for (std::int32_t iy = std::max(0, y - 150); iy < std::min(FieldHeight, y + 150); ++iy)
                    for (std::int32_t ix = std::max(0, x - 150); ix < std::min(FieldWidth, x + 150); ++ix)
                        if (!UnderPointer(pointer, p, ix, iy) && dollInk(lit, p, ix, iy) >= 45) {
                            ++shown;
                            sx += ix;
                            sy += iy;
                        }
                if (shown > seenMost) {
                    seenMost = shown;
                    seenAt = TPoint{std::int32_t(sx / shown), std::int32_t(sy / shown)};
                }
            }
        ASSERT_GE(seenMost, 40) << "a sweep of the light in steps of 40 px never shows the doll";

        // Beside the light: with the pointer round the doll at any distance out to where it fades
        // away, none of its ink stands out clearly outside the bright disc (and its soft edge).
        for (int distance = 20; distance <= 110; distance += 10)
            for (int step = 0; step < 16; ++step) {
                const double angle = step * 3.14159265358979 / 8;
                const TPoint p{seenAt.X + std::int32_t(std::lround(distance * std::cos(angle))),
                               seenAt.Y + std::int32_t(std::lround(distance * std::sin(angle)))};
                if (p.X < 0 || p.Y < 0 || p.X >= FieldWidth || p.Y >= FieldHeight)
                    continue;
                MoveLight(p);
                constexpr std::int32_t Around = 150;
                const TShot lit = ShootField(*Run, TRect{p.X - Around, p.Y - Around, p.X + Around, p.Y + Around});
                int beside = 0;
                for (std::int32_t iy = std::max(0, p.Y - Around); iy < std::min(FieldHeight, p.Y + Around); ++iy)
                    for (std::int32_t ix = std::max(0, p.X - Around); ix < std::min(FieldWidth, p.X + Around); ++ix)
                        if (std::hypot(ix - p.X, iy - p.Y) > bright + 6 && !UnderPointer(pointer, p, ix, iy) &&
                            dollInk(lit, p, ix, iy) >= 45)
                            ++beside;
                EXPECT_LE(beside, 3) << "with the pointer at " << p.X << "," << p.Y << ", " << distance
                                     << " px from the doll, " << beside << " of its pixels show beside the light";
            }

        // The grid round where the doll showed. Each position keeps what is drawn within the bright
        // disc: the doll's full ink is what the nearest positions show at most, and every position
        // with any of that ink inside its disc must show it at half that or more.
        constexpr std::int32_t Reach = 100, Step = 5;
        struct TLook {
            TPoint p;
            std::vector<int> off;  // per pixel of the disc's box, -1 outside the disc or under the pointer
        };
        std::vector<TLook> looks;
        std::vector<int> full(std::size_t(FieldWidth) * FieldHeight, 0);
        for (std::int32_t y = seenAt.Y - Reach; y <= seenAt.Y + Reach; y += Step)
            for (std::int32_t x = seenAt.X - Reach; x <= seenAt.X + Reach; x += Step) {
                if (x < 0 || y < 0 || x >= FieldWidth || y >= FieldHeight)
                    continue;
                const TPoint p{x, y};
                MoveLight(p);
                const TShot lit = ShootField(*Run, TRect{x - bright, y - bright, x + bright + 1, y + bright + 1});
                TLook look{p, {}};
                for (std::int32_t iy = y - bright; iy <= y + bright; ++iy)
                    for (std::int32_t ix = x - bright; ix <= x + bright; ++ix) {
                        const bool inside = ix >= 0 && iy >= 0 && ix < FieldWidth && iy < FieldHeight &&
                                            std::hypot(ix - x, iy - y) <= bright && !UnderPointer(pointer, p, ix, iy);
                        const double lets = inside ? shareAt(p, ix, iy) : 1.0;
                        const int off = inside ? int(std::lround(dollInk(lit, p, ix, iy) / lets)) : -1;
                        look.off.push_back(off);
                        // The doll's full ink as the clear middle of the light shows it at its strongest.
                        if (off > 0 && lets >= 0.95) {
                            int& most = full[std::size_t(iy) * FieldWidth + ix];
                            most = std::max(most, off);
                        }
                    }
                looks.push_back(std::move(look));
            }
        TRect inkBox{FieldWidth, FieldHeight, -1, -1};
        for (std::int32_t y = 0; y < FieldHeight; ++y)
            for (std::int32_t x = 0; x < FieldWidth; ++x)
                if (full[std::size_t(y) * FieldWidth + x] >= 60)
                    inkBox = TRect{std::min(inkBox.Left, x), std::min(inkBox.Top, y), std::max(inkBox.Right, x),
                                   std::max(inkBox.Bottom, y)};
        ASSERT_GE(inkBox.Right, 0) << "the grid never shows the doll's ink";
        EXPECT_TRUE(inkBox.Left - bright >= seenAt.X - Reach && inkBox.Right + bright <= seenAt.X + Reach &&
                    inkBox.Top - bright >= seenAt.Y - Reach && inkBox.Bottom + bright <= seenAt.Y + Reach)
            << "the grid does not reach every place that lights the doll";
        int checked = 0;
        for (const TLook& look : looks) {
            std::int64_t shown = 0, most = 0;
            std::size_t i = 0;
            for (std::int32_t iy = look.p.Y - bright; iy <= look.p.Y + bright; ++iy)
                for (std::int32_t ix = look.p.X - bright; ix <= look.p.X + bright; ++ix, ++i) {
                    if (look.off[i] < 0)
                        continue;
                    const int ink = full[std::size_t(iy) * FieldWidth + ix];
                    if (ink < 60)
                        continue;
                    shown += look.off[i];
                    most += ink;
                }
            if (most == 0)
                continue;
            ++checked;
            EXPECT_GE(2 * shown, most) << "with the pointer at " << look.p.X << "," << look.p.Y
                                       << " the doll's ink lies in the bright disc at "
                                       << int(100 * shown / most) << "% of its strength";
        }
        EXPECT_GT(checked, 0);
    }
};

TEST_F(DemoAmuletSight, TheDollShowsWhereverTheLightsBrightDiscFallsOnItInBothItsPlaces)
{
    std::vector<std::string> places;
    for (unsigned seed = 1; seed < 40 && places.size() < 2; ++seed) {
        const std::string place = StartGarden(seed);
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(place.empty()) << "the garden's level holds no doll";
        if (std::find(places.begin(), places.end(), place) != places.end())
            continue;
        places.push_back(place);
        SCOPED_TRACE(place);
        LookForTheDoll();
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(places.size(), 2u) << "the level never put the doll in its second place";
}

}  // namespace

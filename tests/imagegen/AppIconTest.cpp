/*
 * Decodes each icon the generator builds and checks its path, size, alpha and number of colours.
 * Files and sizes are matched by index, so BuildAppIconFiles and AppIconSizes must keep the same
 * order.
 */
#include "tools/imagegen/AppIcon.h"

#include "tests/imagegen/Decode.h"

#include <gtest/gtest.h>

#include <set>

TEST(AppIcon, EverySizeIsASquareWithClearCornersAndAnOpaqueMotif) {
    const std::vector<TOutputFile> files = BuildAppIconFiles();
    ASSERT_EQ(files.size(), AppIconSizes().size());
    for (size_t i = 0; i < files.size(); ++i) {
        const int size = AppIconSizes()[i];
        const std::string n = std::to_string(size);
        EXPECT_EQ(files[i].path, "icons/hicolor/" + n + "x" + n + "/apps/velmora2.png");
        TDecoded d;
        ASSERT_TRUE(DecodePng(files[i].bytes, d)) << files[i].path;
        EXPECT_EQ(d.width, size);
        EXPECT_EQ(d.height, size);
        ASSERT_TRUE(d.hasAlpha) << files[i].path;
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(d.At(x, y)[3], 0) << files[i].path << " corner " << x << "," << y;
        EXPECT_EQ(d.At(size / 2, size / 2)[3], 255) << files[i].path;
        std::set<std::uint32_t> colours;
        for (int p = 0; p < size * size; ++p) {
            const std::uint8_t* px = &d.rgba[size_t(p) * 4];
            // The cast keeps the shift into the top byte unsigned. The other channels are promoted
            // to int, where shifts by 16 or less fit, so each RGBA value packs into one distinct
            // key.
            colours.insert(std::uint32_t(px[0]) << 24 | px[1] << 16 | px[2] << 8 | px[3]);
        }
        EXPECT_GT(colours.size(), 16u) << files[i].path;
    }
}

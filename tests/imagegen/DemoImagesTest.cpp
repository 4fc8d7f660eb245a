/*
 * Runs the demo image generator in memory and on disk and checks what comes out. The in-memory
 * test decodes each PNG and JPEG into a map by path, then probes chosen pixels. The disk tests
 * write the set into temporary folders, compare two runs byte for byte and force a failure. The
 * last test scans the scene sheets pixel by pixel and compares their rectangles with the geometry
 * text.
 */
#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/SceneArt.h"

#include "tests/imagegen/Decode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <unistd.h>

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap round for a tail
    // longer than the string.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(DemoImages, EveryFileDecodesWithItsExpectedSize) {
    std::map<std::string, TDecoded> images;
    for (const TOutputFile& file : BuildDemoFiles()) {
        ASSERT_FALSE(file.bytes.empty()) << file.path;
        TDecoded d;
        if (EndsWith(file.path, ".png")) {
            ASSERT_TRUE(DecodePng(file.bytes, d)) << file.path;
        } else if (EndsWith(file.path, ".jpg")) {
            ASSERT_TRUE(DecodeJpeg(file.bytes, d)) << file.path;
        } else {
            // Files with another ending are checked only for not being empty.
            continue;
        }
        images[file.path] = d;
    }
    EXPECT_EQ(images["data/images/backgrounds/garden.jpg"].width, 1024);
    EXPECT_EQ(images["data/images/backgrounds/garden.jpg"].height, 768);
    EXPECT_EQ(images["data/images/backgrounds/study_wide.jpg"].width, 1366);
    EXPECT_EQ(images["data/images/backgrounds/study_wide.jpg"].height, 768);
    // Sprites carry alpha and are not just a filled box.
    for (const char* sprite : {"key", "cup", "flower", "book", "clock", "letter", "cellar_door", "key_note"}) {
        const TDecoded& d = images[std::string("data/images/objects/") + sprite + ".png"];
        EXPECT_TRUE(d.hasAlpha) << sprite;
        EXPECT_EQ(d.At(0, 0)[3], 0) << sprite;
        EXPECT_EQ(d.At(d.width / 2, d.height / 2)[3], 255) << sprite;
    }
    // The gallery's sprite fades out: some pixel lies strictly between clear and opaque.
    const TDecoded& soft = images["data/images/gallery/soft_sprite.png"];
    ASSERT_TRUE(soft.hasAlpha);
    EXPECT_EQ(soft.At(0, 0)[3], 0);
    EXPECT_EQ(soft.At(soft.width / 2, soft.height / 2)[3], 255);
    // Row 4 is close to the top edge on the middle column, where the fade must already have begun
    // but not yet be complete.
    int a = soft.At(soft.width / 2, 4)[3];
    EXPECT_GT(a, 0);
    EXPECT_LT(a, 255);
    // A particle's spark is round: clear in its corners and at the middle of its edges, opaque at its centre.
    for (const char* spark : {"data/images/effects/spark.png", "data/images/effects/spark_small.png"}) {
        const TDecoded& d = images[spark];
        ASSERT_TRUE(d.hasAlpha) << spark;
        for (const auto& [x, y] : {std::pair{0, 0}, {d.width - 1, 0}, {0, d.height - 1}, {d.width - 1, d.height - 1}})
            EXPECT_EQ(d.At(x, y)[3], 0) << spark << " corner " << x << "," << y;
        EXPECT_LT(d.At(d.width / 2, 0)[3], 64) << spark;
        EXPECT_GT(d.At(d.width / 2, d.height / 2)[3], 200) << spark;
    }
    // The dialogs' panel lies over another screen, whose buttons must not show through; the
    // gallery's cells stay see-through.
    for (const char* panel : {"data/images/ui/dialog_panel.png", "data/images/ui/dialog_panel_tall.png"}) {
        const TDecoded& dialog = images[panel];
        ASSERT_GT(dialog.height, 40) << panel;
        // Samples every 20th row and stays 20 rows away from the top and bottom, so the border is
        // not judged. The height check above makes sure the loop runs: at height 41 it reads row
        // 20, at height 40 it would read nothing.
        for (int y = 20; y < dialog.height - 20; y += 20)
            EXPECT_EQ(dialog.At(dialog.width / 2, y)[3], 255) << panel << " at y " << y;
    }
    const TDecoded& cell = images["data/images/gallery/cell.png"];
    EXPECT_LT(cell.At(cell.width / 2, cell.height / 2)[3], 200);
    // The plain font holds only white ink: no outline or shadow of another colour.
    const TDecoded& plain = images["data/fonts/demo_font_plain.png"];
    // Fully clear pixels are passed over, as their colour does not show. The soft edge pixels are
    // held to the rule too, so smoothing may lower only their alpha.
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            if (plain.At(x, y)[3] > 0) {
                ASSERT_EQ(plain.At(x, y)[0], 255) << x << "," << y;
                ASSERT_EQ(plain.At(x, y)[2], 255) << x << "," << y;
            }
    const TDecoded& mask = images["data/images/objects/lantern.png"];
    // The lookup may insert into the map, but std::map never moves its entries, so the mask
    // reference stays valid. The two files make one picture and need equal sizes for their pixels
    // to line up.
    const TDecoded& colour = images["data/images/objects/lantern.jpg"];
    EXPECT_FALSE(mask.hasAlpha);
    EXPECT_EQ(mask.width, colour.width);
    EXPECT_EQ(mask.height, colour.height);
}

TEST(DemoImages, OutputIsByteIdenticalAcrossRunsAndListedInTheManifest) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path base = fs::temp_directory_path() / ("imagegen_test_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left; a stale file would upset
    // the count and the manifest check below.
    fs::remove_all(base);
    ASSERT_TRUE(WriteDemoFiles((base / "a").string()));
    ASSERT_TRUE(WriteDemoFiles((base / "b").string()));

    std::vector<std::uint8_t> manifestBytes = ReadAll(base / "a" / "manifest.txt");
    std::istringstream manifest(std::string(manifestBytes.begin(), manifestBytes.end()));
    std::set<std::string> listed;
    for (std::string line; std::getline(manifest, line);)
        listed.insert(line);
    EXPECT_TRUE(listed.count("data/fonts/demo_font.png"));
    EXPECT_TRUE(listed.count("data/fonts/demo_font.xml"));
    EXPECT_TRUE(listed.count("data/fonts/demo_font_plain.xml"));

    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(base / "a")) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::string rel = fs::relative(entry.path(), base / "a").generic_string();
        // The manifest does not list itself, hence the exception here and the extra 1 in the count
        // below.
        EXPECT_TRUE(rel == "manifest.txt" || listed.count(rel)) << rel << " missing from the manifest";
        // A file that the second run did not write reads as an empty vector, so it shows up as a
        // difference as well.
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(base / "b" / rel)) << rel << " differs between runs";
    }
    // The loop proved that each written file is listed; equal counts then prove the reverse, that
    // the manifest names no file that was not written.
    EXPECT_EQ(files, listed.size() + 1);
    fs::remove_all(base);
}

TEST(DemoImages, WriteFailsWhenTheFolderCannotBeMade) {
    namespace fs = std::filesystem;
    fs::path blocker = fs::temp_directory_path() / ("imagegen_block_" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the plain file is in place
    // before WriteDemoFiles tries to use its path as a folder.
    std::ofstream(blocker) << "a file, not a folder";
    std::string failed;
    EXPECT_FALSE(WriteDemoFiles(blocker.string(), &failed));
    // A search that may match only at position 0 is a starts-with test: the reported path must
    // begin with the folder that was asked for.
    EXPECT_EQ(failed.rfind(blocker.string(), 0), 0u);
    fs::remove(blocker);
}

// Every sprite of a scene sheet stands on a clear surround with anti-aliased edges, and the geometry
// file names each sprite's rectangle on its sheet.
TEST(DemoImages, SceneSpritesHaveSoftEdgesAndTheGeometryNamesEveryRectangle) {
    std::map<std::string, std::string> geometry;
    // The part before the first tab is the key, the part after it the attributes that belong to
    // it.
    for (const std::string& line : SceneGeometryLines(BuildSceneSheets()))
        geometry[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
    // The sheets are built a second time here, so the comparison also needs the generator to place
    // each sprite in the same rectangle every time.
    for (const TSceneSheet& sheet : BuildSceneSheets()) {
        ASSERT_FALSE(sheet.rects.empty()) << sheet.scene;
        for (const TSpriteRect& r : sheet.rects) {
            // These two checks end the test before the pixel loop can read past the right or
            // bottom edge of the sheet.
            ASSERT_LE(r.left + r.width, sheet.image.Width()) << r.id;
            ASSERT_LE(r.top + r.height, sheet.image.Height()) << r.id;
            int clear = 0, soft = 0, solid = 0;
            for (int y = r.top; y < r.top + r.height; ++y)
                for (int x = r.left; x < r.left + r.width; ++x) {
                    int a = ColorA(sheet.image.GetPixel(x, y));
                    clear += a == 0;
                    soft += a > 0 && a < 255;
                    solid += a == 255;
                }
            EXPECT_GT(clear, 0) << sheet.scene << "/" << r.id;
            EXPECT_GT(soft, 0) << sheet.scene << "/" << r.id;
            // More than a tenth of the rectangle must carry ink: a sprite of 50 by 40 has 2000
            // pixels and needs over 200 that are not clear.
            EXPECT_GT(solid + soft, r.width * r.height / 10) << sheet.scene << "/" << r.id;
            // The text is compared whole, so the order of the attributes and the spaces between
            // them count too.
            const std::string want = "resourcename=\"" + sheet.resourceName + "\" resourceleft=\"" + std::to_string(r.left) +
                                     "\" resourcetop=\"" + std::to_string(r.top) + "\" width=\"" + std::to_string(r.width) +
                                     "\" height=\"" + std::to_string(r.height) + "\"";
            EXPECT_EQ(geometry["resourcename=\"@" + sheet.scene + "/" + r.id + "@\""], want);
        }
    }
    // An unknown id gives an empty canvas rather than an error.
    EXPECT_TRUE(PaintSceneSprite("no_such_sprite").Pixels().empty());
}

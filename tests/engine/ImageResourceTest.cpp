/*
 * Checks the PNG and JPEG decoders on encoded pictures made in memory, then the image resource
 * built on top of them. Decoder tests pass bytes straight in and compare pixels, size and error
 * text. Resource tests put files into the fake owner, build the resource through MakeImage and
 * watch its surface, the warnings and the owner's count of opens. That count shows when a file is
 * really read, which the tests for load on demand and for failed loads depend on.
 */
#include "engine/EngineClasses.h"
#include "engine/ImageDecoders.h"
#include "engine/ImageResource.h"
#include "engine/Resource.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Crc32.h"
#include "foundation/objects/ClassRegistry.h"
#include "tests/engine/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

class ImageResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is shared by the whole process. Emptying it on both sides of a test keeps
        // registrations from leaking into the next one.
        GeneralClasses::ResetRegistry();
        RegisterEngineClasses();
        m_owner = std::make_shared<TFakeResourceOwner>();
    }
    void TearDown() override { GeneralClasses::ResetRegistry(); }

    // An image resource loaded from its attributes and initialised with the fake owner.
    std::shared_ptr<IImageResource> MakeImage(const std::string& file, const std::string& format,
                                              bool byDemand = false)
    {
        auto element = TMemoryHierStorage::Create("resource");
        element->Attr("name", "pic").Attr("file", file);
        // An empty format leaves the attribute out altogether, which is how a test gets a resource
        // with no stated format.
        if (!format.empty())
            element->Attr("format", format);
        if (byDemand)
            element->Attr("loadbydemand", "yes");
        auto resource = EngineResources::CreateResourceObject("ImageResource", "pic");
        Supports<IPersistObject>(resource)->Load(element);
        // Without load on demand the file is opened during Init, so the owner's files, and a
        // capture of warnings, must be in place before MakeImage is called.
        resource->Init(m_owner);
        return Supports<IImageResource>(resource);
    }

    std::shared_ptr<TFakeResourceOwner> m_owner;
};

// Arguments follow the memory order of the pixel, while SolidImage takes samples as red, green,
// blue. A source of {10, 20, 30, 40} is therefore expected as Bgra(30, 20, 10, 40).
TRGBQuad Bgra(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a)
{
    return TRGBQuad{b, g, r, a};
}

TEST(ImageDecoderTest, PngKindsGiveBgraWithTheHighByteOfSixteenBitSamples)
{
    struct TCase {
        const char* what;
        ImageFile::TPixels image;
        TRGBQuad expected;
    };
    // Gray is copied to all three colours, and a picture without alpha becomes opaque. In the
    // 16-bit case each sample is two bytes, high byte first: 0x12FF, 0x3401, 0x5680 and 0x787F
    // keep 0x12, 0x34, 0x56 and 0x78. The low bytes differ so that taking the wrong one would
    // show.
    const TCase cases[] = {
        {"rgba", SolidImage(3, 2, 4, {10, 20, 30, 40}), Bgra(30, 20, 10, 40)},
        {"rgb without alpha", SolidImage(3, 2, 3, {10, 20, 30}), Bgra(30, 20, 10, 255)},
        {"gray", SolidImage(3, 2, 1, {77}), Bgra(77, 77, 77, 255)},
        {"gray alpha", SolidImage(3, 2, 2, {77, 5}), Bgra(77, 77, 77, 5)},
        {"16-bit rgba", SolidImage(3, 2, 4, {0x12, 0xFF, 0x34, 0x01, 0x56, 0x80, 0x78, 0x7F}, 16),
         Bgra(0x56, 0x34, 0x12, 0x78)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TDecodedImage decoded;
        ASSERT_TRUE(DecodePng(ImageFile::EncodePng(c.image), decoded));
        EXPECT_EQ(decoded.Width, 3);
        EXPECT_EQ(decoded.Height, 2);
        // Three by two pixels. The check is an ASSERT because the loop below would pass on an
        // empty vector.
        ASSERT_EQ(decoded.Pixels.size(), 6u);
        for (const TRGBQuad& pixel : decoded.Pixels)
            EXPECT_EQ(pixel, c.expected);
    }
}

TEST(ImageDecoderTest, PngKeepsPixelPositions)
{
    // Red numbers the pixels 1 to 4 from left to right and top to bottom, so a flipped or
    // transposed result would change the order.
    ImageFile::TPixels image{2, 2, 4, 8, {1, 0, 0, 255, 2, 0, 0, 255, 3, 0, 0, 255, 4, 0, 0, 255}};
    TDecodedImage decoded;
    ASSERT_TRUE(DecodePng(ImageFile::EncodePng(image), decoded));
    EXPECT_EQ(decoded.Pixels[0].rgbRed, 1);
    EXPECT_EQ(decoded.Pixels[1].rgbRed, 2);
    EXPECT_EQ(decoded.Pixels[2].rgbRed, 3);
    EXPECT_EQ(decoded.Pixels[3].rgbRed, 4);
}

TEST(ImageDecoderTest, GrayJpegIsOpaqueGray)
{
    TDecodedImage decoded;
    ASSERT_TRUE(DecodeJpeg(ImageFile::EncodeJpeg(SolidImage(9, 5, 1, {128}), 100), decoded));
    EXPECT_EQ(decoded.Width, 9);
    EXPECT_EQ(decoded.Height, 5);
    for (const TRGBQuad& pixel : decoded.Pixels) {
        // JPEG is lossy even at quality 100, hence the tolerance. The three colours must still be
        // exactly equal, since one gray sample supplies them all.
        EXPECT_NEAR(pixel.rgbRed, 128, 2);
        EXPECT_EQ(pixel.rgbRed, pixel.rgbGreen);
        EXPECT_EQ(pixel.rgbRed, pixel.rgbBlue);
        EXPECT_EQ(pixel.rgbAlpha, 255);
    }
}

// A smooth picture with every channel spread over its range, as R, G, B bytes.
ImageFile::TPixels GradientPicture(int width, int height)
{
    ImageFile::TPixels image{width, height, 3, 8, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red runs from 0 to 255 across the width and green down the height. Both sizes must
            // be at least 2, or the division is by zero.
            image.Data.push_back(static_cast<unsigned char>(x * 255 / (width - 1)));
            image.Data.push_back(static_cast<unsigned char>(y * 255 / (height - 1)));
            // Blue falls from 255 in the first corner to 0 in the opposite one. At 32 by 24 the
            // last pixel has x + y = 31 + 23 = 54, which equals the divisor 32 + 24 - 2.
            image.Data.push_back(static_cast<unsigned char>(255 - (x + y) * 255 / (width + height - 2)));
        }
    }
    return image;
}

// The same picture as C, M, Y, K ink amounts; inverted gives 255 - ink, as the Adobe marker means.
ImageFile::TPixels ToCmyk(const ImageFile::TPixels& rgb, bool inverted)
{
    ImageFile::TPixels cmyk{rgb.Width, rgb.Height, 4, 8, {}};
    for (std::size_t i = 0; i < rgb.Data.size(); i += 3) {
        // The brightest channel sets the black ink, and the other inks are measured against it.
        // For 200, 100, 50 the inks are 0, 127 and 191 with black 255 - 200 = 55.
        int most = std::max({rgb.Data[i], rgb.Data[i + 1], rgb.Data[i + 2]});
        for (int c = 0; c < 3; ++c) {
            // A black pixel has no brightest channel to divide by, so it gets no coloured ink and
            // full black.
            int ink = most == 0 ? 0 : (most - rgb.Data[i + c]) * 255 / most;
            cmyk.Data.push_back(static_cast<unsigned char>(inverted ? 255 - ink : ink));
        }
        // Black ink is 255 - most, so its inverted form is simply most.
        cmyk.Data.push_back(static_cast<unsigned char>(inverted ? most : 255 - most));
    }
    return cmyk;
}

TEST(ImageDecoderTest, CmykAndYcckJpegsDecodeToTheirPicture)
{
    struct TCase {
        const char* what;
        ImageFile::TJpegSpace stored;
        bool adobeMarker;
    };
    const TCase cases[] = {
        {"CMYK with the Adobe marker", ImageFile::TJpegSpace::Cmyk, true},
        {"YCCK with the Adobe marker", ImageFile::TJpegSpace::Ycck, true},
        {"CMYK without a marker", ImageFile::TJpegSpace::Cmyk, false},
    };
    const ImageFile::TPixels picture = GradientPicture(32, 24);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // One flag drives both the inversion and the marker. They have to agree, because the
        // marker is what tells the decoder that the inks are stored inverted.
        std::string jpeg = ImageFile::EncodeJpegAs(ToCmyk(picture, c.adobeMarker), c.stored, c.adobeMarker, 100);
        TDecodedImage decoded;
        ASSERT_TRUE(DecodeJpeg(jpeg, decoded));
        ASSERT_EQ(decoded.Width, 32);
        ASSERT_EQ(decoded.Height, 24);
        int worst = 0;
        // Both buffers run row by row, so pixel i matches the three source bytes starting at i *
        // 3.
        for (std::size_t i = 0; i < decoded.Pixels.size(); ++i) {
            const TRGBQuad& pixel = decoded.Pixels[i];
            const unsigned char* rgb = &picture.Data[i * 3];
            worst = std::max({worst, std::abs(pixel.rgbRed - rgb[0]), std::abs(pixel.rgbGreen - rgb[1]),
                              std::abs(pixel.rgbBlue - rgb[2])});
            ASSERT_EQ(pixel.rgbAlpha, 255);
        }
        // The largest error of any channel in the picture. Some error is expected from the integer
        // rounding in ToCmyk and from the JPEG compression itself.
        EXPECT_LE(worst, 8);
        // Cut files: nothing, or the full size.
        for (std::size_t cut = 0; cut < jpeg.size(); cut += 7) {
            // A cut file may be refused or partly decoded. If it is accepted, the buffer must
            // still cover the whole picture, so that code indexing by width and height stays
            // inside it.
            if (DecodeJpeg(jpeg.substr(0, cut), decoded)) {
                EXPECT_EQ(decoded.Pixels.size(), 32u * 24u);
            }
        }
    }
}

TEST(ImageDecoderTest, ColourSpacesThatCannotBeShownAreRefused)
{
    // Two components of no known colour space.
    TDecodedImage decoded;
    // A well-formed file whose two components have no conversion to red, green and blue has to be
    // refused, with no pixels left behind.
    EXPECT_FALSE(DecodeJpeg(ImageFile::EncodeJpegAs(SolidImage(8, 8, 2, {10, 200}), ImageFile::TJpegSpace::Unknown, false, 100), decoded));
    EXPECT_TRUE(decoded.Pixels.empty());
}

TEST(ImageDecoderTest, DamagedFilesFailCleanly)
{
    std::string png = ImageFile::EncodePng(SolidImage(40, 30, 4, {1, 2, 3, 4}));
    std::string jpeg = ImageFile::EncodeJpeg(SolidImage(40, 30, 3, {200, 100, 50}), 100);
    TDecodedImage decoded;
    EXPECT_FALSE(DecodePng("", decoded));
    EXPECT_FALSE(DecodeJpeg("", decoded));
    EXPECT_FALSE(DecodePng("not a png at all", decoded));
    EXPECT_FALSE(DecodeJpeg("not a jpeg at all", decoded));
    // Each decoder is also given the other's valid file; the content decides, so a wrong format is
    // an ordinary failure.
    EXPECT_FALSE(DecodePng(jpeg, decoded));
    EXPECT_FALSE(DecodeJpeg(png, decoded));
    EXPECT_NE(decoded.Error, "");
    ASSERT_TRUE(DecodePng(png, decoded));
    // The same result object is used throughout. A success has to clear the error text left by the
    // failure before it.
    EXPECT_EQ(decoded.Error, "");
    ASSERT_TRUE(DecodeJpeg(jpeg, decoded));
    EXPECT_EQ(decoded.Error, "");
    // Every cut: either nothing, or the image's full size with what was decoded before the cut;
    // either way the decoder says what was wrong. The PNG's closing 12-byte chunk holds no pixels.
    for (std::size_t cut = 0; cut < png.size(); ++cut) {
        if (DecodePng(png.substr(0, cut), decoded)) {
            EXPECT_EQ(decoded.Width, 40);
            EXPECT_EQ(decoded.Pixels.size(), 40u * 30u);
        }
        // The cut equals the number of bytes kept. With at least size - 12 bytes only the closing
        // chunk is incomplete and no error is reported; one byte fewer damages the data before it
        // and must be reported.
        EXPECT_EQ(decoded.Error.empty(), cut >= png.size() - 12) << cut;
    }
    for (std::size_t cut = 0; cut < jpeg.size(); ++cut) {
        if (DecodeJpeg(jpeg.substr(0, cut), decoded)) {
            EXPECT_EQ(decoded.Height, 30);
            EXPECT_EQ(decoded.Pixels.size(), 40u * 30u);
        }
        // Unlike the PNG, a JPEG cut at any point reports an error, even when only its last byte
        // is gone.
        EXPECT_NE(decoded.Error, "") << cut;
    }
    // A flipped byte in the compressed data.
    std::string flipped = png;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
    // The result is deliberately not checked, since a changed byte may or may not leave a usable
    // picture. The call only has to return.
    DecodePng(flipped, decoded);
}

TEST(ImageDecoderTest, ImagesLargerThanTheLimitAreRefused)
{
    TDecodedImage decoded;
    // The limit itself is allowed and one more is refused. The other side is 1 pixel, so it is the
    // length of the side and not the area that is tested.
    EXPECT_FALSE(DecodePng(ImageFile::EncodePng(SolidImage(ImageMaxSide + 1, 1, 1, {0})), decoded));
    EXPECT_FALSE(DecodeJpeg(ImageFile::EncodeJpeg(SolidImage(1, ImageMaxSide + 1, 1, {0}), 100), decoded));
    EXPECT_TRUE(DecodePng(ImageFile::EncodePng(SolidImage(ImageMaxSide, 1, 1, {0})), decoded));
    EXPECT_EQ(decoded.Width, ImageMaxSide);
}

// The file with the size its header states replaced (PNG: the IHDR chunk with its CRC; JPEG: the
// first start-of-frame marker); the pixel data stays that of the small image.
std::string WithStatedSize(std::string file, std::uint32_t width, std::uint32_t height)
{
    // Writes the value with its highest byte first, as both formats store numbers. With 4 bytes,
    // 8192 becomes 00 00 20 00.
    const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
    };
    // A PNG begins with the byte 0x89 and then these three letters, so the comparison starts at
    // offset 1.
    if (file.compare(1, 3, "PNG") == 0) {
        // The signature takes 8 bytes, and the length and type of the first chunk take 4 each,
        // which puts the width at 16 and the height at 20.
        put(16, width, 4);
        put(20, height, 4);
        // The checksum covers the 4-byte type and 13 data bytes, 17 in all from offset 12, and is
        // stored right after them at 29. It must be computed after both sizes are written, or the
        // header would be rejected for its checksum and not for its size.
        put(29, Crc32(file.data() + 12, 17), 4);
    } else {
        // The input must contain this baseline frame marker. After its two bytes come a 2-byte
        // length and a 1-byte precision, so the height stands at + 5 and the width at + 7, in that
        // order.
        std::size_t sof = file.find("\xFF\xC0");
        put(sof + 5, height, 2);
        put(sof + 7, width, 2);
    }
    return file;
}

TEST_F(ImageResourceTest, APictureBeyondTheMegapixelLimitIsRefusedFromItsHeaderWithOneWarning)
{
    const std::string png = ImageFile::EncodePng(SolidImage(2, 2, 3, {10, 20, 30}));
    const std::string jpeg = ImageFile::EncodeJpeg(SolidImage(2, 2, 3, {10, 20, 30}), 90);
    TDecodedImage decoded;
    // One row beyond the limit: 8192 x 8192 is 67,108,864 pixels and this header states
    // 67,117,056.
    EXPECT_FALSE(DecodePng(WithStatedSize(png, 8192, 8193), decoded));
    EXPECT_TRUE(decoded.Pixels.empty());
    EXPECT_NE(decoded.Error.find("8192 x 8193"), std::string::npos) << decoded.Error;
    // Again one row too many, as 16384 x 4096 would be exactly 67,108,864.
    EXPECT_FALSE(DecodeJpeg(WithStatedSize(jpeg, 16384, 4097), decoded));
    EXPECT_TRUE(decoded.Pixels.empty());
    EXPECT_EQ(ImageSizeRefusal(8192, 8192), "") << "exactly the limit";
    // A side of zero is refused as well, not only a size that is too large.
    EXPECT_NE(ImageSizeRefusal(1, 0), "");

    m_owner->Files["bomb.png"] = WithStatedSize(png, 16384, 16384);
    m_owner->Files["bomb.jpg"] = WithStatedSize(jpeg, 16384, 16384);
    // The second format also needs a colour file, whose name is derived from the first, so
    // bomb.jpg is in place too and states the same excessive size.
    for (const char* format : {"png", "jpng"}) {
        Diagnostics::TCapture capture;
        auto image = MakeImage("bomb.png", format);
        EXPECT_FALSE(image->GetSurface()) << format;
        EXPECT_EQ(image->GetWidth(), 0);
        // Both the surface and the width were asked for, and the pair of files has two bad
        // headers, yet only one warning is given and it names the resource's own file.
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains("\"bomb.png\"") && capture.Contains("megapixels")) << capture.Text();
    }
}

TEST_F(ImageResourceTest, PngGetsAnAlphaSurfaceAndJpegAnOpaqueOne)
{
    // This PNG has three channels and no alpha of its own. Its surface still has an alpha channel,
    // with every pixel at 255.
    m_owner->Files["a.png"] = ImageFile::EncodePng(SolidImage(4, 3, 3, {10, 20, 30}));
    m_owner->Files["b.jpg"] = ImageFile::EncodeJpeg(SolidImage(5, 2, 1, {128}), 100);

    auto png = MakeImage("a.png", "png");
    ASSERT_TRUE(png->GetSurface());
    EXPECT_TRUE(png->GetSurface()->GetAlphaChannel());
    EXPECT_EQ(png->GetWidth(), 4);
    EXPECT_EQ(png->GetHeight(), 3);
    // The last pixel of the 4 by 3 picture, which also shows that the size and the row layout
    // agree.
    EXPECT_EQ(png->GetSurface()->GetPixel(3, 2), Bgra(30, 20, 10, 255));

    auto jpeg = MakeImage("b.jpg", "jpeg");
    ASSERT_TRUE(jpeg->GetSurface());
    EXPECT_FALSE(jpeg->GetSurface()->GetAlphaChannel());
    EXPECT_EQ(jpeg->GetWidth(), 5);
    EXPECT_EQ(jpeg->GetSurface()->GetPixel(4, 1).rgbAlpha, 255);
}

TEST_F(ImageResourceTest, FormatNameMustMatchTheListExactly)
{
    m_owner->Files["a.png"] = ImageFile::EncodePng(SolidImage(4, 3, 4, {1, 2, 3, 4}));
    // The names are case-sensitive, so "PNG" is as unknown as "gif", and the empty entry makes
    // MakeImage leave the attribute out.
    for (const char* format : {"PNG", "Png", "unknown", "", "gif"}) {
        SCOPED_TRACE(format);
        auto image = MakeImage("a.png", format);
        EXPECT_FALSE(image->GetSurface());
        EXPECT_EQ(image->GetWidth(), 0);
        EXPECT_EQ(image->GetHeight(), 0);
    }
    // With no known format there is no decoder to choose, so the file is not even opened.
    EXPECT_EQ(m_owner->Opens["a.png"], 0);
}

TEST_F(ImageResourceTest, JpngTakesColourFromTheJpegAndOpacityFromTheMaskRed)
{
    // Mask: red 128 with alpha 0 in the left column, red 0 in the right one.
    ImageFile::TPixels mask{2, 1, 4, 8, {128, 0, 0, 0, 0, 9, 9, 255}};
    m_owner->Files["pics/hall.png"] = ImageFile::EncodePng(mask);
    m_owner->Files["pics/hall.jpg"] = ImageFile::EncodeJpeg(SolidImage(2, 1, 1, {200}), 100);

    auto image = MakeImage("pics/hall.png", "jpng");
    ISurfacePtr surface = image->GetSurface();
    ASSERT_TRUE(surface);
    EXPECT_TRUE(surface->GetAlphaChannel());
    // Opacity follows the mask's red and ignores the mask's own alpha, which is set to the
    // opposite here: red 128 with alpha 0 gives 128, and red 0 with alpha 255 gives 0.
    EXPECT_EQ(surface->GetPixel(0, 0).rgbAlpha, 128);
    EXPECT_EQ(surface->GetPixel(1, 0).rgbAlpha, 0);
    EXPECT_NEAR(surface->GetPixel(0, 0).rgbGreen, 200, 2);
}

TEST_F(ImageResourceTest, JpngMaskSmallerThanTheColourLeavesTheRestOpaque)
{
    m_owner->Files["m.png"] = ImageFile::EncodePng(SolidImage(2, 1, 3, {50, 0, 0}));
    m_owner->Files["m.jpg"] = ImageFile::EncodeJpeg(SolidImage(6, 4, 3, {0, 90, 0}), 100);

    auto image = MakeImage("m.png", "jpng");
    ISurfacePtr surface = image->GetSurface();
    ASSERT_TRUE(surface);
    EXPECT_EQ(image->GetWidth(), 6);
    EXPECT_EQ(image->GetHeight(), 4);
    // The mask is 2 by 1, so x = 1 in the top row is its last pixel. The three checks below lie to
    // its right, under it and in the far corner of the 6 by 4 colour picture.
    EXPECT_EQ(surface->GetPixel(1, 0).rgbAlpha, 50);
    EXPECT_EQ(surface->GetPixel(2, 0).rgbAlpha, 255);
    EXPECT_EQ(surface->GetPixel(0, 1).rgbAlpha, 255);
    EXPECT_EQ(surface->GetPixel(5, 3).rgbAlpha, 255);
}

TEST_F(ImageResourceTest, JpngWithOneFileMissingMakesNoSurface)
{
    m_owner->Files["only.png"] = ImageFile::EncodePng(SolidImage(2, 2, 1, {255}));
    m_owner->Files["lone.jpg"] = ImageFile::EncodeJpeg(SolidImage(2, 2, 1, {255}), 100);
    // Here the mask exists without only.jpg; in the next line lone.jpg exists without the mask
    // lone.png. Both halves are required.
    EXPECT_FALSE(MakeImage("only.png", "jpng")->GetSurface());
    EXPECT_FALSE(MakeImage("lone.png", "jpng")->GetSurface());
    EXPECT_EQ(JpngColorFileName("a/b.png"), "a/b.jpg");
    // The last four characters give way to ".jpg". A name shorter than four characters has nothing
    // left in front, so "ab" becomes just the extension.
    EXPECT_EQ(JpngColorFileName("ab"), ".jpg");
}

TEST_F(ImageResourceTest, DamagedOrMissingFilesLeaveNoSurfaceAndAreNotRetried)
{
    std::string png = ImageFile::EncodePng(SolidImage(8, 8, 4, {1, 2, 3, 4}));
    // Removes the 12-byte closing chunk and the last 4 bytes of the chunk before it, so the file
    // is damaged but much of it can still be read.
    m_owner->Files["cut.png"] = png.substr(0, png.size() - 16);
    m_owner->Files["junk.png"] = "\x89PNG garbage";

    // Must exist before the first MakeImage, because the warnings come while the files are being
    // loaded.
    Diagnostics::TCapture capture;
    auto cut = MakeImage("cut.png", "png");
    EXPECT_EQ(cut->GetWidth(), 8);  // the size the decoder read before the damage
    auto junk = MakeImage("junk.png", "png");
    EXPECT_FALSE(junk->GetSurface());
    EXPECT_EQ(junk->GetWidth(), 0);
    auto missing = MakeImage("missing.png", "png");
    EXPECT_FALSE(missing->GetSurface());
    EXPECT_FALSE(missing->GetSurface());
    // Init and two requests for the surface lead to a single open: a failed load is remembered and
    // not tried again on each use.
    EXPECT_EQ(m_owner->Opens["missing.png"], 1);
    // One line each, naming the resource and its file.
    EXPECT_EQ(capture.Count(), 3) << capture.Text();
    // The first two texts stop at the colon because the decoder's own reason follows it, and that
    // wording is not fixed here.
    for (const char* line : {"image resource \"pic\": \"cut.png\" is damaged and shows only in part: ",
                             "image resource \"pic\": \"junk.png\" cannot be decoded: ",
                             "image resource \"pic\": \"missing.png\" cannot be read"})
        EXPECT_TRUE(capture.Contains(line)) << line << "\n" << capture.Text();
}

TEST_F(ImageResourceTest, LoadByDemandOpensOnFirstUseAndAgainAfterUnload)
{
    m_owner->Files["d.png"] = ImageFile::EncodePng(SolidImage(3, 3, 4, {1, 2, 3, 4}));
    auto image = MakeImage("d.png", "png", true);
    EXPECT_EQ(m_owner->Opens["d.png"], 0);
    EXPECT_TRUE(image->GetLoadByDemand());

    // Asking for the width alone is enough to load the file.
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(m_owner->Opens["d.png"], 1);
    // The flag reports a load that is still pending, so it goes off once the file has been read,
    // and the next request for the surface opens nothing.
    EXPECT_FALSE(image->GetLoadByDemand());
    EXPECT_TRUE(image->GetSurface());
    EXPECT_EQ(m_owner->Opens["d.png"], 1);

    image->UnloadResource();
    // Unloading makes the load pending again. The next use reads the file a second time, which
    // brings the count to 2.
    EXPECT_TRUE(image->GetLoadByDemand());
    EXPECT_TRUE(image->GetSurface());
    EXPECT_EQ(m_owner->Opens["d.png"], 2);
}

TEST_F(ImageResourceTest, SaveWritesFormatUnlessUnknown)
{
    // The owner has no x.jpg. Load on demand keeps the resource from trying to open it, so the
    // pending flag is still set when it is saved.
    auto image = MakeImage("x.jpg", "jpeg", true);
    auto element = TMemoryHierStorage::Create("resource");
    Supports<IPersistObject>(image)->Save(element);
    EXPECT_EQ(element->AttrText("file"), "x.jpg");
    EXPECT_EQ(element->AttrText("format"), "jpeg");
    EXPECT_EQ(element->AttrText("loadbydemand"), "yes");

    auto unknown = MakeImage("x.jpg", "");
    auto element2 = TMemoryHierStorage::Create("resource");
    Supports<IPersistObject>(unknown)->Save(element2);
    // A format that was never recognised is left out and not written as some placeholder, so
    // loading the saved element gives an unknown format again.
    EXPECT_EQ(element2->AttrText("format"), "<none>");
    EXPECT_EQ(element2->AttrText("loadbydemand"), "<none>");
}

} // namespace

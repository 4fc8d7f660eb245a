/*
 * Turns a canvas into file bytes and puts bytes on disk. Both encoders first flatten the canvas
 * into interleaved 8-bit channels, then hand that to the ImageFile encoder of the format and copy
 * its string result into a byte vector. For a picture stored as a colour and opacity pair, two
 * further functions derive the opaque halves, each a new canvas of the source's size.
 */
#include "tools/imagegen/ImageFiles.h"

#include "tools/imagegen/Canvas.h"

#include "tools/imagefile/ImageFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// The canvas as 8-bit RGBA, or RGB when `withAlpha` is false.
ImageFile::TPixels Pixels(const TCanvas& canvas, bool withAlpha)
{
    ImageFile::TPixels image;
    image.Width = canvas.Width();
    image.Height = canvas.Height();
    image.Channels = withAlpha ? 4 : 3;
    // One byte per channel, so a 48 × 48 canvas takes 9216 bytes with alpha and 6912 without;
    // reserving them spares the loop reallocations.
    image.Data.reserve(canvas.Pixels().size() * std::size_t(image.Channels));
    for (TColor c : canvas.Pixels()) {
        image.Data.push_back(std::uint8_t(ColorR(c)));
        image.Data.push_back(std::uint8_t(ColorG(c)));
        image.Data.push_back(std::uint8_t(ColorB(c)));
        if (withAlpha)
            image.Data.push_back(std::uint8_t(ColorA(c)));
    }
    return image;
}

TBytes ToBytes(const std::string& text)
{
    return TBytes(text.begin(), text.end());
}

}  // namespace

TBytes EncodePng(const TCanvas& canvas, bool withAlpha) {
    return ToBytes(ImageFile::EncodePng(Pixels(canvas, withAlpha)));
}

TBytes EncodeJpeg(const TCanvas& canvas, int quality) {
    return ToBytes(ImageFile::EncodeJpeg(Pixels(canvas, false), quality));
}

TCanvas MaskFromAlpha(const TCanvas& canvas) {
    TCanvas mask(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            int a = ColorA(canvas.GetPixel(x, y));
            // Alpha 128 becomes the opaque grey (128, 128, 128).
            mask.SetPixel(x, y, MakeColor(255, a, a, a));
        }
    return mask;
}

TCanvas OpaqueColors(const TCanvas& canvas, std::uint32_t background) {
    TCanvas out(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            TColor c = canvas.GetPixel(x, y);
            // Only alpha 0 takes the background; a pixel of alpha 1 keeps its own colour. The
            // forced 255 also overrides whatever alpha `background` carries.
            out.SetPixel(x, y, WithAlpha(ColorA(c) == 0 ? background : c, 255));
        }
    return out;
}

bool WriteFileBytes(const std::string& path, const TBytes& bytes) {
    std::error_code error;
    std::filesystem::path target(path);
    // A bare file name has no parent, so folder creation is skipped and `error` stays clear.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    // The error code decides, not the call's result, which is also false when the folder already
    // exists.
    if (error)
        return false;
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

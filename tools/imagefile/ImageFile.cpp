/*
 * Packs raw pixel rows into PNG or JPEG files held in memory. Each public encoder first checks the
 * image's shape, then hands it to a helper that drives libpng or libjpeg, and returns the bytes as
 * a string, empty on failure. Both libraries report errors by longjmp, so the strings and row
 * vectors live in the callers and the helpers hold only plain data.
 */
#include "tools/imagefile/ImageFile.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>

namespace ImageFile {

namespace {

std::size_t RowBytes(const TPixels& image)
{
    return std::size_t(image.Width) * std::size_t(image.Channels) * std::size_t(image.BitDepth / 8);
}

// The size must match exactly: a 3 by 2 RGB image of 16 bits has rows of 3 * 3 * 2 = 18 bytes and
// needs 36. The encoders index rows and color tables without further checks, relying on this.
bool Consistent(const TPixels& image, int maxChannels = 4)
{
    return image.Width > 0 && image.Height > 0 && image.Channels >= 1 && image.Channels <= maxChannels &&
           (image.BitDepth == 8 || image.BitDepth == 16) &&
           image.Data.size() == RowBytes(image) * std::size_t(image.Height);
}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The string needs no flush, but a null here would make libpng fall back to its stdio flush, which
// takes the io pointer for a FILE.
void FlushNothing(png_structp) {}

// Kept free of objects with destructors: libpng reports errors by longjmp.
bool EncodePngRows(const TPixels& image, std::vector<png_bytep>& rows, std::string& out)
{
    // Indexed by channel count, 1 to 4; entry 0 is only a filler.
    static const int colorTypes[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                     PNG_COLOR_TYPE_RGB_ALPHA};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(image.Width), png_uint_32(image.Height), image.BitDepth,
                 colorTypes[image.Channels], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rows.data());
    // No transform is applied, so 16-bit samples must already be in PNG's order, high byte first.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The manager must stay the first member: the error handler casts the library's pointer to it back
// to this struct.
struct TJpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process.
void JpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1);
}

// As with PNG: no destructors between setjmp and the library calls.
bool EncodeJpegRows(const TPixels& image, TJpegSpace stored, bool adobeMarker, int quality, unsigned char** buffer,
                    unsigned long* size)
{
    static const J_COLOR_SPACE input[] = {JCS_GRAYSCALE, JCS_RGB, JCS_CMYK, JCS_CMYK, JCS_UNKNOWN};
    static const J_COLOR_SPACE file[] = {JCS_GRAYSCALE, JCS_YCbCr, JCS_CMYK, JCS_YCCK, JCS_UNKNOWN};
    jpeg_compress_struct cinfo;
    TJpegError error;
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = JpegErrorExit;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = JDIMENSION(image.Width);
    cinfo.image_height = JDIMENSION(image.Height);
    cinfo.input_components = image.Channels;
    cinfo.in_color_space = input[int(stored)];
    jpeg_set_defaults(&cinfo);
    // This call also chooses the marker flags, so the caller's Adobe choice has to be set after
    // it.
    jpeg_set_colorspace(&cinfo, file[int(stored)]);
    cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = RowBytes(image);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.Data.data() + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::string EncodePng(const TPixels& image)
{
    std::string out;
    if (!Consistent(image))
        return out;
    std::vector<png_bytep> rows(std::size_t(image.Height));
    for (int y = 0; y < image.Height; ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(image.Data.data() + std::size_t(y) * RowBytes(image));
    // A failure midway leaves the bytes already appended, so they are dropped.
    if (!EncodePngRows(image, rows, out))
        out.clear();
    return out;
}

std::string EncodeJpeg(const TPixels& image, int quality)
{
    if (image.Channels != 1 && image.Channels != 3)
        return {};
    return EncodeJpegAs(image, image.Channels == 1 ? TJpegSpace::Gray : TJpegSpace::Rgb, false, quality);
}

std::string EncodeJpegAs(const TPixels& image, TJpegSpace stored, bool adobeMarker, int quality)
{
    std::string out;
    // Ten is libjpeg's component limit; samples must be 8 bits.
    if (!Consistent(image, 10) || image.BitDepth != 8)
        return out;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (EncodeJpegRows(image, stored, adobeMarker, std::clamp(quality, 1, 100), &buffer, &size) && buffer)
        out.assign(reinterpret_cast<const char*>(buffer), size);
    // libjpeg allocates the buffer with malloc, since it started null.
    std::free(buffer);
    return out;
}

}  // namespace ImageFile

/*
 * Copies the surface into one packed byte buffer, gives libpng a table of row pointers into it,
 * and moves the finished file to the requested name. The helpers report failure only by returning
 * false; the public function turns that into an error text and removes the temporary file.
 */
#include "tools/widget_render/PngOutput.h"

#include <png.h>

#include <cstdio>
#include <cstdint>
#include <vector>

#include "engine/Surface.h"

namespace {

struct TPngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Runs on each return from WriteRows, also after a libpng error; info is passed only once it
    // exists.
    ~TPngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Rows of RGBA bytes from the surface's BGRA pixels.
std::vector<std::uint8_t> RgbaRows(const ISurface& surface)
{
    std::int32_t width = surface.GetWidth();
    std::int32_t height = surface.GetHeight();
    // Widened before multiplying: 32768 by 16384 pixels need 2147483648 bytes, one more than a
    // 32-bit signed integer holds.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::size_t at = 0;
    for (std::int32_t y = 0; y < height; ++y) {
        const TRGBQuad* line = surface.ConstScanLine(y);
        for (std::int32_t x = 0; x < width; ++x) {
            bytes[at++] = line[x].rgbRed;
            bytes[at++] = line[x].rgbGreen;
            bytes[at++] = line[x].rgbBlue;
            bytes[at++] = line[x].rgbAlpha;
        }
    }
    return bytes;
}

bool WriteRows(std::FILE* file, std::int32_t width, std::int32_t height, std::vector<std::uint8_t>& bytes)
{
    TPngWriter writer;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!writer.png)
        return false;
    writer.info = png_create_info_struct(writer.png);
    if (!writer.info)
        return false;
    // Built before setjmp, so a jump back from libpng does not bypass its construction or
    // destruction. At width 100, row 2 starts at byte 800.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
    // With no error callback given, libpng reports an error by jumping back here, so this must
    // precede the writing calls.
    if (setjmp(png_jmpbuf(writer.png)))
        return false;
    png_init_io(writer.png, file);
    png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer.png, writer.info);
    png_write_image(writer.png, rows.data());
    png_write_end(writer.png, nullptr);
    return true;
}

}  // namespace

bool WriteSurfacePng(const std::shared_ptr<ISurface>& surface, const std::string& fileName, std::string& error)
{
    if (!surface || surface->GetWidth() <= 0 || surface->GetHeight() <= 0) {
        error = "nothing to write";
        return false;
    }
    std::vector<std::uint8_t> bytes = RgbaRows(*surface);
    // Written beside the target and renamed over it, so a failed write keeps the previous file.
    std::string temporary = fileName + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot create '" + temporary + "'";
        return false;
    }
    bool written = WriteRows(file, surface->GetWidth(), surface->GetHeight(), bytes);
    // fclose stands first so that the file is closed even after a failed write; its own failure
    // counts too, since buffered bytes may be lost then.
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), fileName.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot write '" + fileName + "'";
        return false;
    }
    return true;
}

#include "engine/ImageDecoders.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>

namespace {

struct TJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // The first error or corrupt-data warning.
    char message[JMSG_LENGTH_MAX];
};

void KeepMessage(j_common_ptr info)
{
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    if (error->message[0] == '\0')
        info->err->format_message(info, error->message);
}

void JpegErrorExit(j_common_ptr info)
{
    KeepMessage(info);
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

// Level -1 is a warning about damaged data (the decoder goes on); higher levels are traces.
void JpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
        KeepMessage(info);
}

// How the file's colours reach blue-green-red.
enum class TJpegColors {
    None,          // a colour space the decoder cannot convert
    Direct,        // gray, YCbCr and RGB: libjpeg converts them itself
    Cmyk,          // CMYK as ink amounts (0 = no ink)
    InvertedCmyk,  // CMYK and YCCK with the Adobe marker: 255 = no ink
};

TJpegColors ColorsOf(const jpeg_decompress_struct& info)
{
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        return info.num_components == 1 ? TJpegColors::Direct : TJpegColors::None;
    case JCS_YCbCr:
    case JCS_RGB:
        return info.num_components == 3 ? TJpegColors::Direct : TJpegColors::None;
    case JCS_CMYK:
    case JCS_YCCK:
        if (info.num_components != 4)
            return TJpegColors::None;
        return info.saw_Adobe_marker ? TJpegColors::InvertedCmyk : TJpegColors::Cmyk;
    default:
        return TJpegColors::None;
    }
}

// The steps that may jump back hold no object with a destructor.
bool ReadHeader(jpeg_decompress_struct& info, TJpegError& error, const unsigned char* data, std::size_t size)
{
    if (setjmp(error.jump))
        return false;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    return true;
}

// Decodes into pixels, four bytes each (BGRA, or C, M, Y, K for CMYK output); gives the number
// of rows decoded before the end or the first error.
JDIMENSION ReadRows(jpeg_decompress_struct& info, TJpegError& error, J_COLOR_SPACE outSpace, TRGBQuad* pixels)
{
    if (setjmp(error.jump))
        return info.output_scanline;
    info.out_color_space = outSpace;
    jpeg_start_decompress(&info);
    if (info.output_width != info.image_width || info.output_height != info.image_height ||
        info.output_components != 4)
        return 0;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels + static_cast<std::size_t>(info.output_scanline) *
                                                               info.output_width);
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return info.output_scanline;
    }
    JDIMENSION rows = info.output_scanline;
    jpeg_finish_decompress(&info);
    return rows;
}

std::uint8_t MulDiv255(unsigned a, unsigned b)
{
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// Turns C, M, Y, K bytes, stored where blue, green, red and alpha go, into blue-green-red.
void CmykToBgr(TRGBQuad* pixels, std::size_t count, bool inverted)
{
    for (std::size_t i = 0; i < count; ++i) {
        TRGBQuad& pixel = pixels[i];
        unsigned c = pixel.rgbBlue, m = pixel.rgbGreen, y = pixel.rgbRed, k = pixel.rgbAlpha;
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        pixel.rgbRed = MulDiv255(c, k);
        pixel.rgbGreen = MulDiv255(m, k);
        pixel.rgbBlue = MulDiv255(y, k);
    }
}

} // namespace

bool DecodeJpeg(std::string_view data, TDecodedImage& image)
{
    image = TDecodedImage();
    if (data.empty()) {
        image.Error = "empty file";
        return false;
    }
    jpeg_decompress_struct info{};
    TJpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegMessage;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = 512L << 20;

    bool ok = ReadHeader(info, error, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    std::string refusal = ok ? ImageSizeRefusal(info.image_width, info.image_height) : std::string();
    ok = ok && refusal.empty();
    TJpegColors colors = ok ? ColorsOf(info) : TJpegColors::None;
    ok = colors != TJpegColors::None;
    if (ok) {
        image.Width = static_cast<std::int32_t>(info.image_width);
        image.Height = static_cast<std::int32_t>(info.image_height);
        image.Pixels.assign(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height),
                            TRGBQuad{0, 0, 0, 255});
        JDIMENSION rows = ReadRows(info, error, colors == TJpegColors::Direct ? JCS_EXT_BGRA : JCS_CMYK,
                                   image.Pixels.data());
        if (colors != TJpegColors::Direct)
            CmykToBgr(image.Pixels.data(), static_cast<std::size_t>(rows) * info.image_width,
                      colors == TJpegColors::InvertedCmyk);
        for (TRGBQuad& pixel : image.Pixels)
            pixel.rgbAlpha = 255;
    }
    jpeg_destroy_decompress(&info);
    if (!refusal.empty())
        image.Error = refusal;
    else if (error.message[0] != '\0')
        image.Error = error.message;
    else if (!ok)
        image.Error = "no usable image size";
    return ok;
}

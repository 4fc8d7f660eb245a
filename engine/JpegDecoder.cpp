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

// The steps that may jump back hold no object with a destructor.
bool ReadHeader(jpeg_decompress_struct& info, TJpegError& error, const unsigned char* data, std::size_t size)
{
    if (setjmp(error.jump))
        return false;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    return info.image_width > 0 && info.image_height > 0 && info.image_width <= ImageMaxSide &&
           info.image_height <= ImageMaxSide;
}

void ReadRows(jpeg_decompress_struct& info, TJpegError& error, TRGBQuad* pixels)
{
    if (setjmp(error.jump))
        return;
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    if (info.output_width != info.image_width || info.output_height != info.image_height ||
        info.output_components != 4)
        return;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels + static_cast<std::size_t>(info.output_scanline) *
                                                               info.output_width);
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return;
    }
    jpeg_finish_decompress(&info);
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
    if (ok) {
        image.Width = static_cast<std::int32_t>(info.image_width);
        image.Height = static_cast<std::int32_t>(info.image_height);
        image.Pixels.assign(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height),
                            TRGBQuad{0, 0, 0, 255});
        ReadRows(info, error, image.Pixels.data());
        for (TRGBQuad& pixel : image.Pixels)
            pixel.rgbAlpha = 255;
    }
    jpeg_destroy_decompress(&info);
    if (error.message[0] != '\0')
        image.Error = error.message;
    else if (!ok)
        image.Error = "no usable image size";
    return ok;
}

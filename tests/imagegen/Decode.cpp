/*
 * Turns PNG and JPEG bytes into one RGBA form for the tests to probe. PNG goes through libpng's
 * simplified API; JPEG goes through libjpeg, whose errors jump back into DecodeJpeg.
 */
#include "tests/imagegen/Decode.h"

#include <png.h>
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>

bool DecodePng(const std::vector<std::uint8_t>& bytes, TDecoded& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // Must be read before the next line overwrites the format, or each PNG would seem to have
    // alpha.
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

namespace {

struct TJpegError {
    // Must stay the first member: ErrorExit casts the pointer to mgr back to the whole TJpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg's default handler ends the process, and a replacement must not return, hence the jump.
void ErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1); }

}  // namespace

bool DecodeJpeg(const std::vector<std::uint8_t>& bytes, TDecoded& out) {
    jpeg_decompress_struct cinfo;
    TJpegError error;
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = ErrorExit;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Set after the header, which picks a default output space, and before decompression starts,
    // which fixes it.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.hasAlpha = false;
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgba.data() + size_t(cinfo.output_scanline) * out.width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

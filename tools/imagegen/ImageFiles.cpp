#include "tools/imagegen/ImageFiles.h"

#include "tools/imagegen/Canvas.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<TBytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// Kept free of objects with destructors: libpng reports errors by longjmp.
bool EncodePngRows(const TCanvas& canvas, bool withAlpha, std::vector<png_bytep>& rows, TBytes& out) {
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
    png_set_IHDR(png, info, png_uint_32(canvas.Width()), png_uint_32(canvas.Height()), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct TJpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->jump, 1);
}

// As with PNG: no destructors between setjmp and the library calls.
bool EncodeJpegRows(const TCanvas& canvas, int quality, const std::uint8_t* rgb, unsigned char** buffer,
                    unsigned long* size) {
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
    cinfo.image_width = JDIMENSION(canvas.Width());
    cinfo.image_height = JDIMENSION(canvas.Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    size_t stride = size_t(canvas.Width()) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

TBytes EncodePng(const TCanvas& canvas, bool withAlpha) {
    TBytes out;
    if (canvas.Width() <= 0 || canvas.Height() <= 0)
        return out;
    int channels = withAlpha ? 4 : 3;
    std::vector<std::uint8_t> data(size_t(canvas.Width()) * canvas.Height() * channels);
    std::uint8_t* d = data.data();
    for (TColor c : canvas.Pixels()) {
        *d++ = std::uint8_t(ColorR(c));
        *d++ = std::uint8_t(ColorG(c));
        *d++ = std::uint8_t(ColorB(c));
        if (withAlpha)
            *d++ = std::uint8_t(ColorA(c));
    }
    std::vector<png_bytep> rows(size_t(canvas.Height()));
    for (int y = 0; y < canvas.Height(); ++y)
        rows[size_t(y)] = data.data() + size_t(y) * canvas.Width() * channels;
    if (!EncodePngRows(canvas, withAlpha, rows, out))
        out.clear();
    return out;
}

TBytes EncodeJpeg(const TCanvas& canvas, int quality) {
    TBytes out;
    if (canvas.Width() <= 0 || canvas.Height() <= 0)
        return out;
    std::vector<std::uint8_t> rgb(size_t(canvas.Width()) * canvas.Height() * 3);
    std::uint8_t* d = rgb.data();
    for (TColor c : canvas.Pixels()) {
        *d++ = std::uint8_t(ColorR(c));
        *d++ = std::uint8_t(ColorG(c));
        *d++ = std::uint8_t(ColorB(c));
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = EncodeJpegRows(canvas, std::clamp(quality, 1, 100), rgb.data(), &buffer, &size);
    if (ok && buffer)
        out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}

TCanvas MaskFromAlpha(const TCanvas& canvas) {
    TCanvas mask(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            int a = ColorA(canvas.GetPixel(x, y));
            mask.SetPixel(x, y, MakeColor(255, a, a, a));
        }
    return mask;
}

TCanvas OpaqueColors(const TCanvas& canvas, std::uint32_t background) {
    TCanvas out(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            TColor c = canvas.GetPixel(x, y);
            out.SetPixel(x, y, WithAlpha(ColorA(c) == 0 ? background : c, 255));
        }
    return out;
}

bool WriteFileBytes(const std::string& path, const TBytes& bytes) {
    std::error_code error;
    std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    if (error)
        return false;
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

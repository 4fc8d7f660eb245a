#include "tests/engine/ResourceTestSupport.h"

#include "foundation/files/Stream.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstring>

// --- TTestElement ------------------------------------------------------------------------

TTestElement& TTestElement::Attr(const std::string& name, const std::string& value)
{
    PutAttr(name, TVariant(value));
    return *this;
}

TTestElementPtr TTestElement::Child(const std::string& tag)
{
    m_children.push_back(Make(tag));
    return m_children.back();
}

std::string TTestElement::AttrText(const std::string& name) const
{
    for (const auto& attr : m_attrs) {
        if (attr.first == name)
            return attr.second.AsString();
    }
    return "<none>";
}

TVariant TTestElement::GetAttr(int index, const TVariant& def)
{
    if (index < 0 || index >= GetAttrCount())
        return def;
    return m_attrs[static_cast<std::size_t>(index)].second;
}

TVariant TTestElement::GetAttr(const std::string& name, const TVariant& def)
{
    for (const auto& attr : m_attrs) {
        if (attr.first == name)
            return attr.second;
    }
    return def;
}

void TTestElement::PutAttr(int index, const TVariant& value)
{
    if (index >= 0 && index < GetAttrCount())
        m_attrs[static_cast<std::size_t>(index)].second = value;
}

void TTestElement::PutAttr(const std::string& name, const TVariant& value)
{
    for (auto& attr : m_attrs) {
        if (attr.first == name) {
            attr.second = value;
            return;
        }
    }
    m_attrs.emplace_back(name, value);
}

void TTestElement::RemoveAttr(const std::string& name)
{
    std::erase_if(m_attrs, [&](const auto& attr) { return attr.first == name; });
}

IHierStoragePtr TTestElement::GetElement(const std::string& tag, int index)
{
    auto list = Select(tag);
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(index)];
}

void TTestElement::DeleteHierStorage(const IHierStoragePtr& storage)
{
    std::erase_if(m_children, [&](const TTestElementPtr& child) { return IHierStoragePtr(child) == storage; });
}

std::vector<TTestElementPtr> TTestElement::Select(const std::string& tag) const
{
    std::vector<TTestElementPtr> list;
    for (const auto& child : m_children) {
        if (tag.empty() || child->m_tag == tag)
            list.push_back(child);
    }
    return list;
}

// --- TFakeResourceOwner ------------------------------------------------------------------------

std::unique_ptr<TStream> TFakeResourceOwner::GetResourceStream(const std::string& fileName)
{
    ++Opens[fileName];
    auto found = Files.find(fileName);
    if (found == Files.end())
        return nullptr;
    return std::make_unique<TMemoryStream>(found->second);
}

IResourcePtr TFakeResourceOwner::GetResource(const std::string& name)
{
    return Resources ? Resources->GetItems(TVariant(name)) : nullptr;
}

// --- Image files ------------------------------------------------------------------------------

namespace {

void PngWriteToString(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void PngFlush(png_structp)
{
}

} // namespace

std::string WritePng(const TTestImage& image)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    static const int colorTypes[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                     PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_write_fn(png, &out, PngWriteToString, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width), static_cast<png_uint_32>(image.Height),
                 image.BitDepth, colorTypes[image.Channels], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::size_t rowBytes = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Channels) *
                           static_cast<std::size_t>(image.BitDepth / 8);
    for (int y = 0; y < image.Height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.Data.data() + static_cast<std::size_t>(y) * rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string WriteJpeg(const TTestImage& image)
{
    return WriteJpegAs(image, image.Channels == 1 ? TJpegSpace::Gray : TJpegSpace::Rgb, false);
}

std::string WriteJpegAs(const TTestImage& image, TJpegSpace stored, bool adobeMarker)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.Width);
    info.image_height = static_cast<JDIMENSION>(image.Height);
    info.input_components = image.Channels;
    static const J_COLOR_SPACE input[] = {JCS_GRAYSCALE, JCS_RGB, JCS_CMYK, JCS_CMYK, JCS_UNKNOWN};
    static const J_COLOR_SPACE file[] = {JCS_GRAYSCALE, JCS_YCbCr, JCS_CMYK, JCS_YCCK, JCS_UNKNOWN};
    info.in_color_space = input[static_cast<int>(stored)];
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, file[static_cast<int>(stored)]);
    info.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::size_t rowBytes = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Channels);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.Data.data() + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

TTestImage SolidImage(int width, int height, int channels, std::vector<unsigned char> sample, int bitDepth)
{
    TTestImage image{width, height, channels, bitDepth, {}};
    for (int i = 0; i < width * height; ++i)
        image.Data.insert(image.Data.end(), sample.begin(), sample.end());
    return image;
}

/*
 * Turns the files named by an image resource into a software surface. LoadResource clears the wait
 * flag and calls CreateSurface, which picks a path by format; each path reads bytes through the
 * owner, decodes them into a TDecodedImage and copies the pixels to m_surface. The getters call
 * CheckLoaded first, so a waiting resource is decoded at the first question about its size or
 * surface. Init has to supply the owner before that, as ReadFile gets its stream from there. A
 * file that cannot be read or decoded gives a warning and no surface.
 */
#include "engine/ImageResource.h"

#include "engine/ImageDecoders.h"
#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/files/ResourceReader.h"

#include <cstring>

using namespace EngineGeneralClasses;

namespace {

// The value found for a name is cast straight to TImageFileFormat in DoLoad, so change this list
// and the enum together.
const char* const ImageFormatNames = "/png/jpeg/jpng/unknown";

// A surface of the image's size with its pixels; nullptr when none can be made.
ISurfacePtr SurfaceFromImage(const TDecodedImage& image, bool alphaChannel)
{
    auto surface = std::make_shared<TSurface>();
    surface->SetSize(image.Width, image.Height);
    // The size is read back to learn whether the surface took it; memcpy below relies on rows of
    // exactly this width.
    if (surface->GetWidth() != image.Width || surface->GetHeight() != image.Height || image.Width <= 0)
        return nullptr;
    surface->SetAlphaChannel(alphaChannel);
    std::size_t width = static_cast<std::size_t>(image.Width);
    for (std::int32_t y = 0; y < image.Height; ++y)
        std::memcpy(surface->ScanLine(y), image.Pixels.data() + static_cast<std::size_t>(y) * width,
                    width * sizeof(TRGBQuad));
    return surface;
}

} // namespace

std::string JpngColorFileName(const std::string& maskFileName)
{
    // "hero.png" has 8 characters, keeps 4 and gives "hero.jpg"; a name shorter than 4 keeps none
    // and gives ".jpg".
    std::size_t keep = maskFileName.size() >= 4 ? maskFileName.size() - 4 : 0;
    return maskFileName.substr(0, keep) + ".jpg";
}

void TImageResource::CreateStructure()
{
    TResource::CreateStructure();
    m_format = iff_Unknown;
}

std::int32_t TImageResource::GetWidth()
{
    CheckLoaded();
    return m_width;
}

std::int32_t TImageResource::GetHeight()
{
    CheckLoaded();
    return m_height;
}

// The reference is to the member itself, which UnloadResource empties; a caller that needs the
// surface longer must copy the pointer.
const ISurfacePtr& TImageResource::GetSurface()
{
    CheckLoaded();
    return m_surface;
}

void TImageResource::LoadResource()
{
    TResource::LoadResource();
    CreateSurface();
}

void TImageResource::UnloadResource()
{
    TResource::UnloadResource();
    DoneSurface();
}

void TImageResource::DoLoad(const IHierStoragePtr& storage)
{
    TResource::DoLoad(storage);
    m_format = static_cast<TImageFileFormat>(GetEnumAttr(storage, "format", ImageFormatNames, iff_Unknown));
}

void TImageResource::DoSave(const IHierStoragePtr& storage)
{
    TResource::DoSave(storage);
    PutEnumAttr(storage, "format", ImageFormatNames, m_format, m_format != iff_Unknown);
}

void TImageResource::CreateSurface()
{
    if (m_created)
        return;
    // Set before decoding, so a file that fails is not read and reported again at each
    // LoadResource; DoneSurface clears it for a new try.
    m_created = true;
    switch (m_format) {
    case iff_PNG:
        CreatePngSurface();
        break;
    case iff_JPEG:
        CreateJpegSurface();
        break;
    case iff_JPNG:
        CreateJpngSurface();
        break;
    case iff_Unknown:
        Diagnostics::Warning("image resource \"" + GetName() + "\" has no known \"format\" (png, jpeg or jpng)");
        break;
    }
}

void TImageResource::DoneSurface()
{
    m_surface.reset();
    m_created = false;
}

bool TImageResource::ReadFile(const std::string& fileName, std::string& bytes)
{
    IResourceOwnerPtr owner = GetOwner();
    if (!owner)
        return false;
    std::unique_ptr<TStream> stream = owner->GetResourceStream(fileName);
    if (!stream)
        return false;
    bytes = ResourceReader::LoadStringFromStream(stream.get());
    return true;
}

bool TImageResource::DecodeFile(const std::string& fileName, bool png, TDecodedImage& image)
{
    const std::string where = "image resource \"" + GetName() + "\": \"" + fileName + "\"";
    std::string bytes;
    if (!ReadFile(fileName, bytes)) {
        Diagnostics::Warning(where + " cannot be read");
        return false;
    }
    if (!(png ? DecodePng(bytes, image) : DecodeJpeg(bytes, image))) {
        Diagnostics::Warning(where + " cannot be decoded: " + image.Error);
        return false;
    }
    // Decoding succeeded but left a message: the picture is used as far as it goes.
    if (!image.Error.empty())
        Diagnostics::Warning(where + " is damaged and shows only in part: " + image.Error);
    return true;
}

void TImageResource::CreatePngSurface()
{
    TDecodedImage image;
    if (!DecodeFile(m_file, true, image))
        return;
    m_width = image.Width;
    m_height = image.Height;
    m_surface = SurfaceFromImage(image, true);
}

void TImageResource::CreateJpegSurface()
{
    TDecodedImage image;
    if (!DecodeFile(m_file, false, image))
        return;
    m_width = image.Width;
    m_height = image.Height;
    m_surface = SurfaceFromImage(image, false);
}

void TImageResource::CreateJpngSurface()
{
    TDecodedImage mask;
    if (!DecodeFile(m_file, true, mask))
        return;
    TDecodedImage color;
    if (!DecodeFile(JpngColorFileName(m_file), false, color))
        return;
    // The colour image decides the size. With a 50 x 50 mask on a 100 x 100 picture, pixels from
    // column 50 or row 50 on stay opaque.
    ApplyOpacityMask(mask, color);
    m_width = color.Width;
    m_height = color.Height;
    m_surface = SurfaceFromImage(color, true);
}

// Image resources: a PNG, a JPEG or a "jpng" pair (a JPEG for the colour beside a PNG whose red
// channel is the opacity) decoded into a software surface.
#pragma once

#include "engine/Resource.h"
#include "engine/ResourceInterfaces.h"

#include <string>

struct TDecodedImage;

class TImageResource : public TResource, public virtual IImageResource {
public:
    void CreateStructure() override;

    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;
    const ISurfacePtr& GetSurface() override;
    TImageFileFormat GetFormat() const { return m_format; }

    // The base step, then the surface is made (once until the next unload).
    void LoadResource() override;
    // The base step, then the surface is released.
    void UnloadResource() override;

    // "format" ("/png/jpeg/jpng/unknown", exact case).
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

protected:
    void CreateSurface();
    void DoneSurface();

    bool m_created = false;
    ISurfacePtr m_surface;
    TImageFileFormat m_format = iff_Unknown;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;

private:
    // The whole file through the owner; false when it cannot be opened.
    bool ReadFile(const std::string& fileName, std::string& bytes);
    // Reads and decodes one file (PNG, else JPEG); false when it gives no picture. Each fault is
    // reported, also a damage the picture survives.
    bool DecodeFile(const std::string& fileName, bool png, TDecodedImage& image);
    void CreatePngSurface();
    void CreateJpegSurface();
    void CreateJpngSurface();
};

// The colour file of a "jpng" pair: the mask's name with ".jpg" in place of its last four characters.
std::string JpngColorFileName(const std::string& maskFileName);

// Fixtures of the resource tests: a small in-memory element, an owner that serves files from
// memory and counts the opens, and PNG and JPEG files written on the fly.
#pragma once

#include "engine/ResourceInterfaces.h"
#include "foundation/storage/HierStorage.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TTestElement;
using TTestElementPtr = std::shared_ptr<TTestElement>;

class TTestElement : public IHierStorage {
public:
    explicit TTestElement(std::string tag) : m_tag(std::move(tag)) {}
    static TTestElementPtr Make(const std::string& tag) { return std::make_shared<TTestElement>(tag); }
    TTestElement& Attr(const std::string& name, const std::string& value);
    TTestElementPtr Child(const std::string& tag);
    std::string AttrText(const std::string& name) const;

    std::string GetName() override { return m_tag; }
    int GetAttrCount() override { return static_cast<int>(m_attrs.size()); }
    std::string GetAttrName(int index) override { return m_attrs.at(static_cast<std::size_t>(index)).first; }
    TVariant GetAttr(int index, const TVariant& def) override;
    TVariant GetAttr(const std::string& name, const TVariant& def) override;
    void PutAttr(int index, const TVariant& value) override;
    void PutAttr(const std::string& name, const TVariant& value) override;
    void RemoveAttr(const std::string& name) override;
    IHierStoragePtr CreateElement(const std::string& tag) override { return Child(tag); }
    int GetElementCount(const std::string& tag) override { return static_cast<int>(Select(tag).size()); }
    IHierStoragePtr GetElement(const std::string& tag, int index) override;
    IHierStoragePtr GetSingleElement(const std::string& tag) override { return GetElement(tag, 0); }
    TVariant GetText() override { return TVariant(); }
    void SetText(const TVariant&) override {}
    TVariant GetSubText(const std::string&) override { return TVariant(); }
    void SetSubText(const std::string&, const TVariant&) override {}
    bool AddHierStorage(const IHierStoragePtr&) override { return false; }
    void DeleteHierStorage(const IHierStoragePtr& storage) override;
    TVariant GetStructure() override { return TVariant(); }
    TVariant GetInnerStructure() override { return TVariant(); }
    void SetInnerStructure(const TVariant&) override {}
    TVariant GetSubInnerStructure(const std::string&) override { return TVariant(); }
    void SetSubInnerStructure(const std::string&, const TVariant&) override {}
    IHierStoragePtr GetElementForObjectPath(const std::string&, const std::string&) override { return nullptr; }

private:
    std::vector<TTestElementPtr> Select(const std::string& tag) const;

    std::string m_tag;
    std::vector<std::pair<std::string, TVariant>> m_attrs;
    std::vector<TTestElementPtr> m_children;
};

// Files from memory by exact name; counts every open; resources from a collection.
class TFakeResourceOwner : public IResourceOwner {
public:
    std::map<std::string, std::string> Files;
    std::map<std::string, int> Opens;
    IResourceCollectionPtr Resources;

    std::unique_ptr<TStream> GetResourceStream(const std::string& fileName) override;
    TEnginePixelFormat GetPixelFormat() override { return {}; }
    std::uint32_t RGBToPixelColor(std::uint32_t) override { return 0; }
    std::uint32_t GetMusic(const std::string&) override { return 0; }
    void FreeMusic(std::uint32_t) override {}
    std::uint32_t GetSound(const std::string&, std::uint16_t, bool) override { return 0; }
    std::uint32_t GetSampleMusic(const std::string&, std::uint32_t& sample) override
    {
        sample = 0;
        return 0;
    }
    void FreeSound(std::uint32_t) override {}
    IResourcePtr GetResource(const std::string& name) override;
};

// Pixels as bytes per channel, rows from the top.
struct TTestImage {
    int Width = 0;
    int Height = 0;
    int Channels = 4;       // 1 gray, 2 gray+alpha, 3 RGB, 4 RGBA
    int BitDepth = 8;       // 8 or 16 (PNG only); 16-bit samples are big-endian pairs
    std::vector<unsigned char> Data;
};

std::string WritePng(const TTestImage& image);
// Gray (1 channel) or RGB (3 channels), quality 100.
std::string WriteJpeg(const TTestImage& image);
// The colour space a JPEG file stores; the image holds 1 (gray), 3 (RGB), 4 (C, M, Y, K bytes
// as written) or, for Unknown, any other number of channels.
enum class TJpegSpace { Gray, Rgb, Cmyk, Ycck, Unknown };
// Quality 100, with or without the Adobe marker (which tells YCCK from CMYK).
std::string WriteJpegAs(const TTestImage& image, TJpegSpace stored, bool adobeMarker);
// A uniform image.
TTestImage SolidImage(int width, int height, int channels, std::vector<unsigned char> sample, int bitDepth = 8);

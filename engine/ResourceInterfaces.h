// Resources as the engine, the game and the loaders see them: named pieces of loaded data
// (images, bitmap fonts, sounds, music), the collection that holds them, the owner a resource
// asks for files and audio handles while it loads, and resource definitions.
#pragma once

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"
#include "foundation/files/Stream.h"
#include "foundation/core/Types.h"
#include "foundation/core/Variant.h"

#include <cstdint>
#include <memory>
#include <string>

class ISurface;
class IEngine;
class IResource;
class IResourceOwner;
using ISurfacePtr = std::shared_ptr<ISurface>;
using IEnginePtr = std::shared_ptr<IEngine>;
using IResourcePtr = std::shared_ptr<IResource>;
using IResourceOwnerPtr = std::shared_ptr<IResourceOwner>;

// Red, green and blue of the display: mask, shift and bit count each.
struct TEnginePixelFormat {
    std::uint32_t RedMask = 0;
    std::uint8_t RedShift = 0;
    std::uint8_t RedBits = 0;
    std::uint32_t GreenMask = 0;
    std::uint8_t GreenShift = 0;
    std::uint8_t GreenBits = 0;
    std::uint32_t BlueMask = 0;
    std::uint8_t BlueShift = 0;
    std::uint8_t BlueBits = 0;
};

class IResource : public virtual INamedObject {
public:
    // The data file.
    virtual std::string GetResPath() = 0;
    virtual bool GetLoadByDemand() = 0;
    virtual std::string GetGroup() = 0;
    virtual void SetGroup(const std::string& group) = 0;
    virtual void LoadResource() = 0;
    virtual void UnloadResource() = 0;
};

// What the loader drives: Init loads the data unless the resource waits for its first use.
class IResourceSlave : public virtual IResource {
public:
    virtual void Init(const IResourceOwnerPtr& owner) = 0;
    virtual void Done() = 0;
};
using IResourceSlavePtr = std::shared_ptr<IResourceSlave>;

// What a resource asks of the engine while it loads. Audio handles are 0 for none.
class IResourceOwner : public virtual IInterface {
public:
    // The file opened for reading through the resource reader; nullptr when it cannot be opened.
    virtual std::unique_ptr<TStream> GetResourceStream(const std::string& fileName) = 0;
    virtual TEnginePixelFormat GetPixelFormat() = 0;
    virtual std::uint32_t RGBToPixelColor(std::uint32_t color) = 0;
    virtual std::uint32_t GetMusic(const std::string& fileName) = 0;
    virtual void FreeMusic(std::uint32_t handle) = 0;
    virtual std::uint32_t GetSound(const std::string& fileName, std::uint16_t maxPlaybacks, bool loop) = 0;
    // A channel of a looping sample; the sample's handle goes to `sample`.
    virtual std::uint32_t GetSampleMusic(const std::string& fileName, std::uint32_t& sample) = 0;
    virtual void FreeSound(std::uint32_t handle) = 0;
    // nullptr when there is no resource of that name.
    virtual IResourcePtr GetResource(const std::string& name) = 0;
};

// Resources keyed by name (any letter case).
class IResourceCollection : public virtual ICollection {
public:
    // Done and removal of each resource of exactly that group (case counts), or of every one
    // for "", from the last to the first.
    virtual void FreeResourceByGroup(const std::string& group) = 0;
    // The same selection is unloaded and stays, to be loaded again on its next use.
    virtual void UnloadResourceByGroup(const std::string& group) = 0;
    // By index or name; nullptr when absent.
    virtual IResourcePtr GetItems(const TVariant& selector) = 0;
    // Nothing for nullptr or a name already taken.
    virtual void Add(const IResourcePtr& resource) = 0;
};
using IResourceCollectionPtr = std::shared_ptr<IResourceCollection>;

enum TImageFileFormat { iff_PNG, iff_JPEG, iff_JPNG, iff_Unknown };

class IImageResource : public virtual IResource {
public:
    // Each loads a resource still waiting for its first use.
    virtual std::int32_t GetWidth() = 0;
    virtual std::int32_t GetHeight() = 0;
    // The resource keeps what this refers to; copy it to hold it past the resource's next load or unload.
    virtual const ISurfacePtr& GetSurface() = 0;
};
using IImageResourcePtr = std::shared_ptr<IImageResource>;

// One glyph of a bitmap font; found by its name, the decimal text of its character code.
class ISymbol : public virtual INamedObject {
public:
    virtual std::int32_t GetScanCode() = 0;
    // Changes the code only, not the name the glyph is found by.
    virtual void SetScanCode(std::int32_t value) = 0;
    virtual TRect GetRect() = 0;
    virtual void SetRect(const TRect& rect) = 0;
    virtual std::int32_t GetWidth() = 0;
    virtual std::int32_t GetHeight() = 0;
    virtual std::int32_t GetWLeft() = 0;
    virtual std::int32_t GetWRight() = 0;
    virtual void SetWLeft(std::int32_t value) = 0;
    virtual void SetWRight(std::int32_t value) = 0;
};
using ISymbolPtr = std::shared_ptr<ISymbol>;

class ISymbolCollection : public virtual ICollection {
public:
    virtual ISymbolPtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const ISymbolPtr& symbol) = 0;
};
using ISymbolCollectionPtr = std::shared_ptr<ISymbolCollection>;

class IFontResource : public virtual IImageResource {
public:
    // The tallest glyph; known without loading the image.
    virtual std::int32_t GetFontHeight() = 0;
    // The glyph of the text's first character; nullptr for an empty text or a missing glyph.
    virtual ISymbolPtr GetSymbol(const std::u16string& text) = 0;
};
using IFontResourcePtr = std::shared_ptr<IFontResource>;

class IResourceDefOwner;
using IResourceDefOwnerPtr = std::shared_ptr<IResourceDefOwner>;

class IResourceDef : public virtual INamedObject {
public:
    virtual void Init(const IResourceDefOwnerPtr& owner) = 0;
    virtual void Done() = 0;
    virtual std::string GetResourceType() = 0;
    virtual void SetResourceType(const std::string& value) = 0;
    virtual std::string GetResourceFileName() = 0;
    virtual void SetResourceFileName(const std::string& value) = 0;
    // name=value pairs separated by "\".
    virtual std::string GetResourceTypeParams() = 0;
    virtual void SetResourceTypeParams(const std::string& value) = 0;
    // The "resource" element of a definition file for this definition.
    virtual std::string GetResourceString() = 0;
};
using IResourceDefPtr = std::shared_ptr<IResourceDef>;

class IResourceDefOwner : public virtual IInterface {
public:
    virtual IEnginePtr GetEngine() = 0;
};

class IResourceDefCollection : public virtual ICollection {
public:
    // Keeps the engine and initialises every definition with the collection as owner.
    virtual void Init(const IEnginePtr& engine) = 0;
    virtual void Done() = 0;
    virtual std::string GetResourceGroupName() = 0;
    virtual void SetResourceGroupName(const std::string& value) = 0;
    // Has the engine load every definition under the group name; nothing without an engine.
    virtual void LoadResources() = 0;
    // Frees the resource of one definition (by index or name) and loads it again.
    virtual void LoadResourceByDef(const TVariant& selector) = 0;
    // Frees every resource of the group; nothing without an engine.
    virtual void FreeResources() = 0;
    virtual IResourceDefPtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const IResourceDefPtr& def) = 0;
    // Updates the definition of that name (any case) or adds a new one.
    virtual IResourceDefPtr AddByParams(const std::string& name, const std::string& type, const std::string& fileName,
                                        const std::string& typeParams) = 0;
    // An image definition; "%name%" in the template becomes the file's base name.
    virtual IResourceDefPtr AddByFileName(const std::string& nameTemplate, const std::string& fileName) = 0;
};
using IResourceDefCollectionPtr = std::shared_ptr<IResourceDefCollection>;

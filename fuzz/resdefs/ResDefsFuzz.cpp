// The input is read as a resource definition document: its resources are created and loaded
// (every file they name reads as the input itself), its "resource_def" elements become
// definitions, and the definitions' text is parsed and loaded again.
#include "engine/EngineClasses.h"
#include "engine/Resource.h"
#include "engine/ResourceDefs.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/storage/XMLStorage.h"

#include <cstdint>
#include <exception>
#include <string>

namespace {

class TFuzzOwner : public IResourceOwner {
public:
    std::string Bytes;
    std::shared_ptr<TResourceCollection> Resources;

    std::unique_ptr<TStream> GetResourceStream(const std::string&) override
    {
        return std::make_unique<TMemoryStream>(Bytes);
    }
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
    IResourcePtr GetResource(const std::string& name) override { return Resources->GetItems(TVariant(name)); }
};

IHierStoragePtr Parse(const std::string& text)
{
    try {
        return XMLStorage::CreateStorageFromUTF8(text);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool registered = [] {
        RegisterFoundationClasses();
        RegisterEngineClasses();
        return true;
    }();
    (void)registered;

    auto owner = std::make_shared<TFuzzOwner>();
    owner->Bytes.assign(reinterpret_cast<const char*>(data), size);
    owner->Resources = TAbstractObject::Create<TResourceCollection>();
    IHierStoragePtr storage = Parse(owner->Bytes);
    if (!storage)
        return 0;
    EngineResources::LoadResourcesFromStorage(storage, owner->Resources, owner, "fuzz");

    auto defs = TAbstractObject::Create<TResourceDefCollection>();
    defs->Load(storage);
    std::string text = "<resources><content>";
    for (int i = 0; i < defs->GetCount(); ++i)
        text += defs->GetItems(TVariant(static_cast<std::int32_t>(i)))->GetResourceString();
    text += "</content></resources>";
    EngineResources::LoadResourcesFromStorage(Parse(text), owner->Resources, owner, "defs");
    owner->Resources->UnloadResourceByGroup("fuzz");
    owner->Resources->FreeResourceByGroup("");
    return 0;
}

// The input is read as a resource definition document: its resources are created and loaded
// (every file they name reads as the input itself), its "resource_def" elements become
// definitions, and the definitions' text is parsed and loaded again.
#include "engine/EngineClasses.h"
#include "engine/Resource.h"
#include "engine/ResourceDefs.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/storage/XMLStorage.h"
#include "tests/engine/FakeResourceOwner.h"

#include <cstdint>
#include <exception>
#include <string>

namespace {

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
        // Skipped resources are reported; the lines themselves would only slow the run.
        Diagnostics::SetSink([](TDiagLevel, std::string_view) {});
        return true;
    }();
    (void)registered;

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto owner = std::make_shared<TFakeResourceOwner>();
    owner->AnyFile = bytes;
    auto resources = TAbstractObject::Create<TResourceCollection>();
    owner->Resources = resources;
    IHierStoragePtr storage = Parse(bytes);
    if (!storage)
        return 0;
    EngineResources::LoadResourcesFromStorage(storage, resources, owner, "fuzz");

    auto defs = TAbstractObject::Create<TResourceDefCollection>();
    defs->Load(storage);
    std::string text = "<resources><content>";
    for (int i = 0; i < defs->GetCount(); ++i)
        text += defs->GetItems(TVariant(static_cast<std::int32_t>(i)))->GetResourceString();
    text += "</content></resources>";
    EngineResources::LoadResourcesFromStorage(Parse(text), resources, owner, "defs");
    resources->UnloadResourceByGroup("fuzz");
    resources->FreeResourceByGroup("");
    return 0;
}

// XML text from arbitrary bytes: parsed as a document, then through the storage as data files
// are (UTF-8 or the 8-bit encoding a declaration names), and the storage walked. Errors are
// fine; a crash is not, nor a parsed document whose written text does not parse again.
#include "foundation/core/Error.h"
#include "foundation/text/Utf8.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/xml/XmlDocument.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Out-storage names resolve in an empty folder, not next to the fuzzer.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmora-fuzz-xml-empty";
    std::filesystem::create_directories(folder);
    ::setenv("VELMORA2_DATA", folder.c_str(), 1);
    XMLStorage::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::u16string written;
    bool parsed = false;
    try {
        written = LoadXmlDocumentFromXML(UTF8Decode(bytes))->Get_XML();
        parsed = true;
    } catch (const Exception&) {
    }
    if (parsed) {
        try {
            LoadXmlDocumentFromXML(written);
        } catch (const Exception& e) {
            std::fprintf(stderr, "written text does not parse: %s\n%s\n", e.what(), UTF8Encode(written).c_str());
            std::abort();
        }
    }
    try {
        IHierStoragePtr storage = XMLStorage::CreateStorageFromUTF8(bytes);
        WalkStorage(storage);
        storage->GetElementForObjectPath("object/rect", "objects");
    } catch (const Exception&) {
    }
    XMLStorage::ClearOutStorageCache();
    return 0;
}

// XML text from arbitrary bytes: parsed as a document, then through the storage as data files
// are (UTF-8 or the 8-bit encoding a declaration names), and the storage walked. Errors are
// fine; a crash is not, nor a parsed document whose written text does not parse again, nor
// UTF-8 bytes that parse otherwise than their decoded text.
#include "foundation/core/Error.h"
#include "foundation/text/Utf8.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/xml/XmlDocument.h"
#include "foundation/xml/XmlValues.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>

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
    // Parsing the bytes directly gives what parsing their decoded text gives (the decoded
    // text ends at the first zero byte; UTF-16 is refused only in bytes; an
    // overlong form of an ASCII character is never markup in bytes, while the decoder makes
    // it the character; the binary form is only looked for in the decoded text).
    const std::string text = bytes.substr(0, bytes.find('\0'));
    const std::u16string decodedText = UTF8Decode(text);
    auto ascii = [](auto units) {
        std::size_t count = 0;
        for (auto unit : units)
            count += static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<decltype(unit)>>(unit)) < 0x80;
        return count;
    };
    const bool marked = XmlLooksUtf16(text);
    if (!marked && !XmlIsInBinaryFormat(text) && ascii(text) == ascii(decodedText)) {
        std::string direct, decoded;
        try {
            direct = UTF8Encode(LoadXmlDocumentFromBytes(text)->Get_XML());
        } catch (const Exception& e) {
            direct = std::string("error: ") + e.what();
        }
        try {
            decoded = UTF8Encode(LoadXmlDocumentFromXML(decodedText)->Get_XML());
        } catch (const Exception& e) {
            decoded = std::string("error: ") + e.what();
        }
        if (direct != decoded) {
            std::fprintf(stderr, "bytes and decoded text differ:\n%s\n%s\n", direct.c_str(), decoded.c_str());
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

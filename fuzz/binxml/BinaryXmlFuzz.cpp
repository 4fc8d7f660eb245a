// The input follows the binary signature and is read as a document, from memory and from a
// stream; a document that loads is written and read again. Errors are fine, crashes are not.
#include "foundation/core/Error.h"
#include "foundation/files/Stream.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/xml/XmlDocument.h"
#include "foundation/xml/XmlValues.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialized = (XMLStorage::Initialize(), true);
    (void)initialized;
    std::string bytes = std::string(BinXmlSignature) + std::string(reinterpret_cast<const char*>(data), size);
    try {
        IXmlDocumentPtr document = LoadXmlDocumentFromBinaryXML(bytes);
        LoadXmlDocumentFromBinaryXML(document->Get_BinaryXML());
        document->Get_XML();
    } catch (const Exception&) {
    }
    try {
        TMemoryStream stream(bytes);
        LoadXmlDocument(stream);
    } catch (const Exception&) {
    }
    auto storage = XMLStorage::CreateStorage();
    storage->LoadFromString(bytes);
    XMLStorage::ClearOutStorageCache();
    return 0;
}

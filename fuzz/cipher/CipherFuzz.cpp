// Hexadecimal text from arbitrary bytes is deciphered and read as a storage, as an enciphered
// data file is. Errors are fine; a crash is not, nor text that enciphering and deciphering
// do not give back.
#include "foundation/files/Cipher.h"
#include "foundation/core/Error.h"
#include "foundation/storage/XMLStorage.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Out-storage names resolve in an empty folder, not next to the fuzzer.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmora-fuzz-cipher-empty";
    std::filesystem::create_directories(folder);
    ::setenv("VELMORA2_DATA", folder.c_str(), 1);
    XMLStorage::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TCipher_Xtea cipher(FuzzCipherKey);
    const std::string plain = cipher.CodeString(text, paDecode, SF_Hex);
    try {
        WalkStorage(XMLStorage::CreateStorageFromUTF8(plain));
    } catch (const Exception&) {
    }
    if (cipher.CodeString(cipher.CodeString(text, paEncode, SF_Hex), paDecode, SF_Hex) != text) {
        std::fprintf(stderr, "enciphering and deciphering changed the text\n");
        std::abort();
    }
    XMLStorage::ClearOutStorageCache();
    return 0;
}

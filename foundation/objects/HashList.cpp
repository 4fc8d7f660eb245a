/*
 * Turns a key of any length into one case-blind CRC-32 and throws the list's errors from plain
 * functions that the template calls.
 */
#include "foundation/objects/HashList.h"

#include "foundation/files/Crc32.h"

std::uint32_t KeyHash(std::string_view key)
{
    // Upper-case in small pieces so that long keys need no allocation.
    std::uint32_t crc = 0;
    char buffer[64];
    while (!key.empty()) {
        std::size_t n = key.size() < sizeof buffer ? key.size() : sizeof buffer;
        for (std::size_t i = 0; i < n; ++i)
            buffer[i] = UpCaseChar(key[i]);
        // Feeding the last result back in chains the pieces: 100 characters go in as 64, then 36.
        // An empty key gives 0.
        crc = Crc32(buffer, n, crc);
        key.remove_prefix(n);
    }
    return crc;
}

namespace HashListErrors {

void DuplicateEntry()
{
    throw EHashListError("Duplicate entry.");
}

void InvalidPosition()
{
    throw EHashListError("Invalid position for HashList.");
}

void InvalidIndex()
{
    throw EHashListError("Invalid index.");
}

void HashNotFound()
{
    throw EHashListError("Hash not found.");
}

} // namespace HashListErrors

#include "foundation/files/Crc32.h"

#include <zlib.h>

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc)
{
    auto bytes = static_cast<const Bytef*>(data);
    // zlib takes a 32-bit length; feed larger ranges in pieces.
    while (size > 0) {
        uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = static_cast<std::uint32_t>(crc32(crc, bytes, chunk));
        bytes += chunk;
        size -= chunk;
    }
    return crc;
}

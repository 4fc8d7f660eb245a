// CRC-32 (zlib's polynomial) of a byte range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

inline std::uint32_t Crc32(std::string_view text, std::uint32_t crc = 0)
{
    return Crc32(text.data(), text.size(), crc);
}

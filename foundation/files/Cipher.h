// The string cipher of the enciphered data files: an XTEA variant over 8-byte blocks,
// with the text written as hexadecimal digits.
// NOTE: this is obfuscation of the data format, not security. Use it only to read and
// write those files; never protect anything else with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A fixed underlying type: a value read from outside that names neither action stays valid to test.
enum TPAction : int { paEncode = 0, paDecode = 1 };

// Format codes of CodeString.
constexpr int SF_Copy = 1;  // bytes stay bytes
constexpr int SF_Hex = 16;  // hexadecimal text

struct TTeaMsgBlock {
    std::uint32_t y;
    std::uint32_t z;
};

struct TTeaKeyBlock {
    std::uint32_t k[4];
};

// The first 16 bytes of the key as four little-endian words; missing bytes count as 0.
TTeaKeyBlock XTEAKeyFromStr(std::string_view key);
void XTEACrypt(TTeaMsgBlock& block, const TTeaKeyBlock& key);
void XTEADecrypt(TTeaMsgBlock& block, const TTeaKeyBlock& key);
// Same length out as in: whole blocks enciphered independently, the tail XORed with the
// last cipher block (or a key-derived mask when there is no whole block).
std::string XTEACryptStr(std::string_view text, std::string_view key);
std::string XTEADecryptStr(std::string_view text, std::string_view key);

// Conversion between bytes and a text form. The base class copies bytes unchanged.
class TStringFormat {
public:
    virtual ~TStringFormat() = default;
    // Text form -> bytes.
    virtual std::string ToStr(std::string_view text) const;
    // Bytes -> text form.
    virtual std::string StrTo(std::string_view bytes) const;
    virtual bool IsValid(std::string_view text, bool decoding) const;
};

// Upper-case hexadecimal out; on the way in, digits of either case are taken, the first
// "$" or "X" restarts the output, and every other character is skipped.
class TStringFormat_HEX : public TStringFormat {
public:
    std::string ToStr(std::string_view text) const override;
    std::string StrTo(std::string_view bytes) const override;
    bool IsValid(std::string_view text, bool decoding) const override;
    virtual std::string_view CharTable() const;
};

class TCipher {
public:
    virtual ~TCipher() = default;
    virtual std::string CodeString(std::string_view text, TPAction action, int format) = 0;
};

class TCipher_Xtea : public TCipher {
public:
    explicit TCipher_Xtea(std::string key) : m_key(std::move(key)) {}
    // Empty for an unknown format code or action.
    std::string CodeString(std::string_view text, TPAction action, int format) override;

private:
    std::string m_key;
};

// velmora-cipher: enciphers a file to the hexadecimal text form of the data files, or
// deciphers such a text back to the plain bytes.
#include "foundation/files/Cipher.h"
#include "app/TitleConstants.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const char kUsage[] =
    "usage: velmora-cipher encode|decode (--key KEY | --key-file FILE | --title-key) IN OUT\n"
    "  encode: IN is plain bytes, OUT gets upper-case hexadecimal text\n"
    "  decode: IN is hexadecimal text (digits and white space), OUT gets the plain bytes\n"
    "  --key-file: the key is the file's content without its trailing line break\n"
    "  --title-key: the title's built-in key of the game description and resource files\n";

bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

// Writes next to the target first, so a failed write leaves an existing OUT untouched.
bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Why a text to decode is not the hexadecimal text the tool writes (digits, white space between
// them, an even count of digits); "" when it is.
std::string HexTextProblem(const std::string& text)
{
    std::size_t digits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isxdigit(c))
            ++digits;
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return "byte " + std::to_string(i + 1) + " (code " + std::to_string(c) + ") is no hexadecimal digit";
    }
    if (digits % 2 != 0)
        return "it holds an odd number of hexadecimal digits";
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    // --title-key takes no value, so its command line is one word shorter.
    const bool titleKey = argc == 5 && std::strcmp(argv[2], "--title-key") == 0;
    if (argc != 6 && !titleKey) {
        std::cerr << kUsage;
        return 2;
    }
    std::string mode = argv[1], keyOption = argv[2];
    std::string keyValue = titleKey ? "" : argv[3];
    std::string in = argv[titleKey ? 3 : 4], out = argv[titleKey ? 4 : 5];
    TPAction action;
    if (mode == "encode")
        action = paEncode;
    else if (mode == "decode")
        action = paDecode;
    else {
        std::cerr << kUsage;
        return 2;
    }

    std::string key;
    if (titleKey) {
        key = std::string(VL2_DefaultEncryptionKey);
    } else if (keyOption == "--key") {
        key = keyValue;
    } else if (keyOption == "--key-file") {
        if (!ReadFile(keyValue, key)) {
            std::cerr << "velmora-cipher: cannot read key file " << keyValue << "\n";
            return 1;
        }
        while (!key.empty() && (key.back() == '\n' || key.back() == '\r'))
            key.pop_back();
    } else {
        std::cerr << kUsage;
        return 2;
    }

    std::string text;
    if (!ReadFile(in, text)) {
        std::cerr << "velmora-cipher: cannot read " << in << "\n";
        return 1;
    }
    if (action == paDecode) {
        if (const std::string problem = HexTextProblem(text); !problem.empty()) {
            std::cerr << "velmora-cipher: cannot decode " << in << ": " << problem << "\n";
            return 1;
        }
    }
    std::string result = TCipher_Xtea(key).CodeString(text, action, SF_Hex);
    if (!WriteFile(out, result)) {
        std::cerr << "velmora-cipher: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

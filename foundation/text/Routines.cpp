/*
 * Splits and joins delimited name/value text, packs and unpacks length-prefixed records, and
 * converts bytes to and from hexadecimal digits. Delimited text goes through LF_Token, which cuts
 * it into tokens and keeps a leading brace group whole; LF_FormatToken turns the tokens into
 * pairs, and the lookups search those. Records go through BF_UnpackToken, whose result is the
 * position for the next call and whose -1 ends the loops in BF_Token and BF_FormatToken. Text
 * positions in the interface count from 1, so the code shifts by one wherever it indexes a string.
 */
#include "foundation/text/Routines.h"

#include "foundation/core/Random.h"
#include "foundation/text/Strings.h"

namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";

// 1-based position of `c` in `text` at or after `from` (1-based); 0 when absent.
int PosFrom(char c, std::string_view text, int from)
{
    if (from < 1)
        from = 1;
    // A start past the end is an ordinary miss: LF_Token passes c + 1 even when the closing brace
    // is the last character.
    if (static_cast<std::size_t>(from) > text.size())
        return 0;
    std::size_t found = text.find(c, static_cast<std::size_t>(from - 1));
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes pairs of digits into `out` (already sized and zeroed) until a pair is not hexadecimal.
void DecodeHexPairs(std::string_view hex, std::string& out)
{
    // The loop is bounded by `out`, so callers size it to at most half the digit count; that keeps
    // hex[2 * i + 1] in range and leaves a spare odd digit unread.
    for (std::size_t i = 0; i < out.size(); ++i) {
        int high = HexValue(hex[2 * i]);
        int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return;
        out[i] = static_cast<char>(high * 16 + low);
    }
}

void AppendHexByte(std::string& out, unsigned byte)
{
    out += kHexUpper[(byte >> 4) & 15];
    out += kHexUpper[byte & 15];
}

// Low byte first, whatever the byte order of the machine: 258 becomes 02 01 00 00.
void AppendLength(std::string& out, std::size_t length)
{
    auto n = static_cast<std::uint32_t>(length);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xFF);
}

// Reads a 32-bit signed little-endian length at 0-based `at`; false when it does not fit or is negative.
bool ReadLength(std::string_view text, std::size_t at, std::size_t& length)
{
    if (at + 4 > text.size())
        return false;
    std::uint32_t n = 0;
    // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
    // otherwise extend its sign and set all the higher bits of `n`.
    for (int i = 0; i < 4; ++i)
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + i])) << (8 * i);
    auto value = static_cast<std::int32_t>(n);
    if (value < 0)
        return false;
    length = static_cast<std::size_t>(value);
    return true;
}

} // namespace

namespace Routines {

// Counts nesting depth from `start` and stops where it returns to 0. For "{a{b}c}" and start 1 the
// depth runs 1, 1, 2, 2, 1, 1, 0, giving 7.
int ClosingBracketPos(std::string_view text, int start)
{
    if (start < 1)
        return 0;
    int depth = 0;
    for (std::size_t i = static_cast<std::size_t>(start); i <= text.size(); ++i) {
        char c = text[i - 1];
        if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
        if (depth == 0)
            return static_cast<int>(i);
    }
    return 0;
}

// Cuts one token per round off the front of `rest`. With ';' the text "a={1;2};b=3" first finds p
// = 5 inside the braces; the group spans 3 to 7, so the search resumes at 8 and the tokens are
// "a={1;2}" and "b=3".
int LF_Token(std::string_view text, TOneArrayOfString& list, char delimiter)
{
    TOneArrayOfString tokens;
    std::string rest(text);
    int p = 0;
    do {
        // Trimming each round removes blanks after a delimiter, so a token of blanks alone turns
        // out empty and is skipped. Blanks before a delimiter stay in the token.
        rest = Trim(rest);
        p = PosFrom(delimiter, rest, 1);
        int b = PosFrom('{', rest, 1);
        // A brace beyond the delimiter belongs to a later token. With p = 0 there is no delimiter
        // left to protect, and the test fails as well.
        if (b > 0 && b < p) {
            int c = ClosingBracketPos(rest, b);
            if (c > 0)
                p = PosFrom(delimiter, rest, c + 1);
        }
        std::string token;
        if (p > 0) {
            token = rest.substr(0, static_cast<std::size_t>(p - 1));
            rest.erase(0, static_cast<std::size_t>(p));
        } else {
            token = std::move(rest);
            rest.clear();
        }
        if (!token.empty())
            tokens.push_back(std::move(token));
    } while (p > 0);
    int count = static_cast<int>(tokens.size());
    if (count > 0)
        list = std::move(tokens);
    return count;
}

// Each token is split at its first separator, so "a=b=c" gives the value "b=c". When there is no
// token at all, `pairs` keeps its old content.
int LF_FormatToken(std::string_view text, TTwoArrayOfString& pairs, char delimiter, char separator)
{
    TOneArrayOfString tokens;
    int n = LF_Token(text, tokens, delimiter);
    if (n == 0)
        return 0;
    pairs.assign(static_cast<std::size_t>(n), {});
    // `next` advances only for tokens that have a separator, which gathers the pairs at the front
    // and the unused empty ones at the end.
    std::size_t next = 0;
    for (const std::string& token : tokens) {
        std::size_t q = token.find(separator);
        if (q == std::string::npos)
            continue;
        std::string value = TrimLeft(std::string_view(token).substr(q + 1));
        // A lone "{" or "}" cannot pass both tests, so the size is at least 2 and the subtraction
        // cannot wrap.
        if (!value.empty() && value.front() == '{' && value.back() == '}')
            value = value.substr(1, value.size() - 2);
        pairs[next][0] = TrimRight(std::string_view(token).substr(0, q));
        pairs[next][1] = std::move(value);
        ++next;
    }
    return n;
}

bool LF_GetTokenFromArray(const TTwoArrayOfString& pairs, std::string_view name, std::string& value)
{
    for (const auto& pair : pairs) {
        if (SameText(pair[0], name)) {
            value = pair[1];
            return true;
        }
    }
    return false;
}

bool LF_GetToken(std::string_view text, std::string_view name, char delimiter, char separator,
                 std::string& value)
{
    value.clear();
    // Starts empty because LF_FormatToken leaves it alone when the text has no token; the lookup
    // then finds nothing and `value` stays "".
    TTwoArrayOfString pairs;
    LF_FormatToken(text, pairs, delimiter, separator);
    return LF_GetTokenFromArray(pairs, name, value);
}

// No braces are added, so a value containing the delimiter must carry its own to read back as one
// token. An empty pair still writes its separator.
std::string TokensToStr(const TTwoArrayOfString& pairs, char delimiter, char separator)
{
    std::string out;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0)
            out += delimiter;
        out += pairs[i][0];
        out += separator;
        out += pairs[i][1];
    }
    return out;
}

std::string TrimAllBrackets(std::string_view text)
{
    if (!text.empty() && text.front() == '{' && text.back() == '}')
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

bool IsEmptyString(std::string& text, char delimiter)
{
    if (text.empty())
        return true;
    // Text made of delimiters and blanks, such as " ; ;", counts as empty here although its length
    // is not 0.
    TOneArrayOfString tokens;
    if (LF_Token(text, tokens, delimiter) == 0) {
        text.clear();
        return true;
    }
    return false;
}

int CharCount(char c, std::string_view text)
{
    int count = 0;
    for (char x : text)
        count += x == c ? 1 : 0;
    return count;
}

int CharCount(const TCharSet& set, std::string_view text)
{
    int count = 0;
    // Bytes above 127 must index as 128 to 255; a negative char would become a huge index, for
    // which bitset::test throws.
    for (char x : text)
        count += set.test(static_cast<unsigned char>(x)) ? 1 : 0;
    return count;
}

std::string StrToHex(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text)
        AppendHexByte(out, static_cast<unsigned char>(c));
    return out;
}

// The unit 0x0041 becomes "4100", the order HexToWideStr expects.
std::string WideStrToHex(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 4);
    for (char16_t unit : text) {
        AppendHexByte(out, unit & 0xFFu);
        AppendHexByte(out, (unit >> 8) & 0xFFu);
    }
    return out;
}

// The result keeps its full length on bad input: "41zz42" gives the byte 0x41 followed by two zero
// bytes.
std::string HexToStr(std::string_view hex)
{
    std::string out(hex.size() / 2, '\0');
    DecodeHexPairs(hex, out);
    return out;
}

// Goes through a byte string so that both decoders stop by the same rule. Up to three leftover
// digits are ignored, and "41zz" still yields 0x0041, because the low byte was decoded first.
std::u16string HexToWideStr(std::string_view hex)
{
    std::size_t units = hex.size() / 4;
    std::string bytes(units * 2, '\0');
    DecodeHexPairs(hex, bytes);
    std::u16string out(units, u'\0');
    for (std::size_t i = 0; i < units; ++i) {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return out;
}

void AddInteger(TIntegers& list, std::int32_t value, int index)
{
    // The negative case comes first, since casting a negative index to size_t would give a huge
    // number.
    if (index < 0)
        list.push_back(value);
    else if (static_cast<std::size_t>(index) < list.size())
        list.insert(list.begin() + index, value);
}

void DeleteInteger(TIntegers& list, int index)
{
    // pop_back on an empty vector is undefined, so this check has to precede the negative-index
    // case.
    if (list.empty())
        return;
    if (index < 0)
        list.pop_back();
    else if (static_cast<std::size_t>(index) < list.size())
        list.erase(list.begin() + index);
}

int GetIntegerIndex(const TIntegers& list, std::int32_t value)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == value)
            return static_cast<int>(i);
    }
    return -1;
}

std::string BF_NewToken(std::string_view name, std::string_view value)
{
    std::string out;
    out.reserve(8 + name.size() + value.size());
    AppendLength(out, name.size());
    out += name;
    AppendLength(out, value.size());
    out += value;
    return out;
}

// Walks name length, name, value length, value. The record for "ab" and "c" takes 4 + 2 + 4 + 1 =
// 11 bytes, so reading it at 1 returns 12; a further call at 12 finds no length and returns -1.
int BF_UnpackToken(std::string_view text, int position, std::string& name, std::string& value)
{
    name.clear();
    value.clear();
    if (position < 1)
        return -1;
    std::size_t at = static_cast<std::size_t>(position - 1);
    std::size_t length = 0;
    if (!ReadLength(text, at, length))
        return -1;
    at += 4;
    // ReadLength has already proved that four bytes exist at the old offset, so the subtraction
    // cannot wrap, whereas at + length could overflow on a 32-bit size_t.
    if (length > text.size() - at)
        return -1;
    name.assign(text.substr(at, length));
    at += length;
    if (!ReadLength(text, at, length))
        return -1;
    at += 4;
    if (length > text.size() - at)
        return -1;
    value.assign(text.substr(at, length));
    at += length;
    return static_cast<int>(at) + 1;
}

int BF_Token(std::string_view text, TOneArrayOfString& list)
{
    list.clear();
    std::string name, value;
    int position = 1;
    // A record takes at least 8 bytes, so the position grows each round and the loop ends. A name
    // read from an incomplete last record is not added.
    while ((position = BF_UnpackToken(text, position, name, value)) != -1)
        list.push_back(name);
    return static_cast<int>(list.size());
}

int BF_FormatToken(std::string_view text, TTwoArrayOfString& pairs)
{
    pairs.clear();
    std::string name, value;
    int position = 1;
    while ((position = BF_UnpackToken(text, position, name, value)) != -1)
        pairs.push_back({name, value});
    return static_cast<int>(pairs.size());
}

TOneArrayOfString MakeArrayOfStrings(std::initializer_list<std::string> values)
{
    return TOneArrayOfString(values);
}

TIntegers MakeArrayOfIntegers(std::initializer_list<std::int32_t> values)
{
    return TIntegers(values);
}

std::string CreateGUIDString()
{
    // Byte counts per group: 16 bytes make 32 digits, and four hyphens bring the length to the
    // reserved 36.
    static constexpr int kGroups[] = {4, 2, 2, 2, 6};
    std::string out;
    out.reserve(36);
    for (int g = 0; g < 5; ++g) {
        if (g > 0)
            out += '-';
        for (int i = 0; i < kGroups[g]; ++i)
            AppendHexByte(out, static_cast<unsigned>(Random(256)));
    }
    return out;
}

} // namespace Routines

/*
 * Turns a whole XML text into a tree of records in an arena, and turns the spans those records
 * hold into UTF-16 strings on request. The parser goes over the text once by recursive descent and
 * stores values as pointers into it, so the text must outlive the records, and a zero unit must
 * follow it to stop the scanning loops. References are checked during the parse, which lets the
 * later decoding read them without checks. Text from a character source is drained into one
 * string, copied into the arena, parsed, and the resulting records are handed to the node list.
 */
#include "foundation/xml/XmlParser.h"

#include "foundation/files/Stream.h"
#include "foundation/text/Utf8.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sections: the parser · span texts · sources · parsing into a child list

namespace {

// Character classes of the bytes below 256 (every unit above is none of them).
enum : std::uint8_t {
    CC_NameStart = 1,  // can begin a name
    CC_Name = 2,       // can be part of a name
    CC_TextStop = 4,   // ends a run of character data: "<" "&"
    CC_ValueStop = 8,  // ends a run of an attribute value: "<" "&" and both quotes
    // The zero after the text stops both runs, so their loops need no test of the end;
    // a zero inside the text is passed over.
};

// Built at compile time, so testing a character costs one load and a mask. Bytes from 128 up keep
// class 0: they are content and cannot be part of a name. A colon continues a name but cannot
// begin one, so "a:b" is read as a single name.
struct TCharClasses {
    std::uint8_t of[256] = {};
    constexpr TCharClasses()
    {
        for (unsigned c = 0; c < 128; ++c) {
            bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            if (start)
                of[c] |= CC_NameStart;
            if (start || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':')
                of[c] |= CC_Name;
        }
        of[static_cast<unsigned>('<')] |= CC_TextStop | CC_ValueStop;
        of[static_cast<unsigned>('&')] |= CC_TextStop | CC_ValueStop;
        of[static_cast<unsigned>('"')] |= CC_ValueStop;
        of[static_cast<unsigned>('\'')] |= CC_ValueStop;
        of[0] |= CC_TextStop | CC_ValueStop;
    }
};
constexpr TCharClasses CharClasses;

template <class C>
inline std::uint8_t ClassOf(C c)
{
    // A byte cannot index past the 256 entries; a 16-bit unit can, so it needs the range test.
    if constexpr (sizeof(C) == 1)
        return CharClasses.of[c];
    else
        return c < 256 ? CharClasses.of[c] : 0;
}

// --- the parser ---------------------------------------------------------------------------

// Reads a whole text of bytes (UTF-8 or 8-bit) or of 16-bit units. Names are ASCII, so
// the structure is found on the units as they are; only values are decoded, later.
template <class C>
class TParser {
public:
    TParser(TXmlTextForm form, const C* begin, const C* end, TXmlArena& arena, TXmlNameTable& table,
            bool preserveWhiteSpace)
        : m_form(form), m_begin(begin), m_end(end), m_p(begin), m_arena(arena), m_table(table),
          m_preserve(preserveWhiteSpace)
    {
    }

    // Reads nodes until the text ends or an end tag begins; depth is the parent's nesting level.
    void ParseLevel(TXmlRec& parent, int depth);

private:
    bool Eof() const { return m_p == m_end; }
    // The current character, 0 at the end.
    unsigned Cur() const { return m_p < m_end ? static_cast<unsigned>(*m_p) : 0u; }

    [[noreturn]] void Fail(const std::string& message) const;
    [[noreturn]] void Expected(std::string_view item) const { Fail("\"" + std::string(item) + "\" expected"); }

    // The record is value-initialised because ParseLevel follows firstChild and next until it
    // meets a null. The form is stored in each record, so its spans can be decoded after the
    // parser is gone.
    TXmlRec* NewRecord(std::uint8_t kind)
    {
        auto* record = new (m_arena.Allocate(sizeof(TXmlRec), alignof(TXmlRec))) TXmlRec();
        record->kind = kind;
        record->form = m_form;
        return record;
    }
    // The record points into the source text; nothing is copied or decoded here. The reference
    // flag shares one word with the length, so readers have to mask it off before using the
    // length.
    void SetText(TXmlRec& record, const C* begin, const C* end, bool refs)
    {
        record.text = begin;
        record.length = static_cast<std::uint32_t>(end - begin) | (refs ? XmlSpanHasRefs : 0u);
    }

    // The hot loops run on a local copy of the position, which the compiler can keep in a
    // register.
    void SkipBlanks()
    {
        const C* p = m_p;
        // The test of the end is needed here, unlike in the table-driven loops: the zero after the
        // text is itself not above a space and would be skipped as a blank. Control characters
        // count as blanks too.
        while (p < m_end && *p <= C(' '))
            ++p;
        m_p = p;
    }
    void ExpectChar(char c)
    {
        if (m_p == m_end || *m_p != static_cast<C>(static_cast<unsigned char>(c)))
            Expected(std::string_view(&c, 1));
        ++m_p;
    }
    void ExpectText(std::string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The message names only what is still missing: for "<!-x" the first "-" matches, and
            // the error says that "-" is expected at the "x".
            if (m_p == m_end || *m_p != static_cast<C>(static_cast<unsigned char>(text[i])))
                Expected(text.substr(i));
            ++m_p;
        }
    }
    // The name at the current position; the position moves past it and its hash key
    // (TXmlNameTable::NameHashKey) is kept for Intern.
    const C* ExpectName()
    {
        if (m_p == m_end || !(ClassOf(*m_p) & CC_NameStart))
            Fail("Name can only begin with a letter or \"_\"");
        const C* begin = m_p;
        const C* p = begin;
        std::uint32_t h = static_cast<std::uint32_t>(*p);
        ++p;
        while (p < m_end && (ClassOf(*p) & CC_Name)) {
            h = h * 33 + static_cast<std::uint32_t>(*p);
            ++p;
        }
        m_p = p;
        m_nameHash = h;
        return begin;
    }
    // The id of the name ExpectName has just read. Recent names are remembered, so the
    // table is asked once for each different name of a region of the text.
    std::int32_t Intern(const C* begin, const C* end)
    {
        auto length = static_cast<std::uint32_t>(end - begin);
        // The slot comes from the low bits of the hash. For "ab" the hash is 97 * 33 + 98 = 3299,
        // and 3299 & 255 selects slot 227. Equal hash and length are not proof, so the units are
        // compared as well.
        TNameSlot& slot = m_names[m_nameHash & (NameSlots - 1)];
        if (slot.hash == m_nameHash && slot.length == length && slot.name) {
            std::uint32_t i = 0;
            while (i < length && begin[i] == slot.name[i])
                ++i;
            if (i == length)
                return slot.id;
        }
        // A different name in the slot is simply replaced; it costs another table lookup if it
        // comes back. The slot keeps a pointer into the text, which stays in place for the whole
        // parse.
        slot.name = begin;
        slot.length = length;
        slot.hash = m_nameHash;
        slot.id = TableID(begin, length);
        return slot.id;
    }
    std::int32_t TableID(const C* name, std::uint32_t length);
    std::int32_t ExpectDecimalInteger();
    std::int32_t ExpectHexInteger();
    // Called on "&": checks the reference and gives its character.
    char16_t ExpectEntity();
    // Called on the opening quote; the span of the value, without the quotes.
    void ExpectQuotedText(C quote, const C*& begin, const C*& end, bool& refs);
    void ParseAttrs(TXmlRec& record);
    // The text up to the terminator; the position moves past the terminator.
    void ParseTo(std::string_view terminator, TXmlRec* record);
    void SkipDoctype();
    // Character data up to "<" or the end; tells whether a character above " " was seen.
    bool ParseText(bool& refs);

    TXmlTextForm m_form;
    const C* m_begin;
    const C* m_end;
    const C* m_p;
    TXmlArena& m_arena;
    TXmlNameTable& m_table;
    bool m_preserve;
    std::int32_t m_xmlID = -2;  // "xml", interned at the first instruction
    // Scratch space shared by all nesting levels. This works because ParseAttrs copies the list to
    // the arena before the element's children are parsed, and it spares an allocation per element.
    std::vector<TXmlAttrRec> m_attrs;
    struct TNameSlot {
        const C* name = nullptr;
        std::uint32_t length = 0;
        std::uint32_t hash = 0;
        std::int32_t id = -1;
    };
    // Must stay a power of two, since Intern uses NameSlots - 1 as a bit mask.
    static constexpr std::size_t NameSlots = 256;
    std::uint32_t m_nameHash = 0;
    TNameSlot m_names[NameSlots];
};

// Line and column are worked out only here, by scanning again from the start of the text, so
// normal parsing carries no counters. m_p must therefore still be on the offending character when
// this is called.
template <class C>
void TParser<C>::Fail(const std::string& message) const
{
    int line = 1;
    const C* lineStart = m_begin;
    for (const C* p = m_begin; p < m_p; ++p)
        if (*p == C('\n')) {
            ++line;
            lineStart = p + 1;
        }
    int column = 1;
    // In UTF-8 the continuation bytes, 10xxxxxx, do not advance the column. For "é<" the bytes C3
    // A9 count once, so the "<" is in column 2.
    for (const C* p = lineStart; p < m_p; ++p)
        if (m_form != TXmlTextForm::Utf8 || (static_cast<unsigned>(*p) & 0xC0u) != 0x80u)
            ++column;
    throw EXmlParseError(message, line, column);
}

// The name table takes bytes and 16-bit text through different calls, hence one specialisation for
// each unit type. Both have to be declared before ParseWith instantiates the parser.
template <>
std::int32_t TParser<std::uint8_t>::TableID(const std::uint8_t* name, std::uint32_t length)
{
    return m_table.GetID(name, length);
}

template <>
std::int32_t TParser<char16_t>::TableID(const char16_t* name, std::uint32_t length)
{
    return m_table.GetID(std::u16string_view(name, length));
}

// At least one digit is required. Cur gives 0 at the end of the text, which is no digit, so the
// loop also stops there.
template <class C>
std::int32_t TParser<C>::ExpectDecimalInteger()
{
    if (Cur() < '0' || Cur() > '9')
        Fail("Number expected");
    std::uint32_t value = 0;
    for (unsigned c = Cur(); c >= '0' && c <= '9'; c = Cur()) {
        value = value * 10 + (c - '0');
        ++m_p;
    }
    return static_cast<std::int32_t>(value);
}

template <class C>
std::int32_t TParser<C>::ExpectHexInteger()
{
    auto digit = [](unsigned c) -> int {
        if (c >= '0' && c <= '9')
            return static_cast<int>(c - '0');
        if (c >= 'A' && c <= 'F')
            return static_cast<int>(c - 'A' + 10);
        if (c >= 'a' && c <= 'f')
            return static_cast<int>(c - 'a' + 10);
        return -1;
    };
    if (digit(Cur()) < 0)
        Fail("Hexadecimal number expected");
    std::uint32_t value = 0;
    for (int d = digit(Cur()); d >= 0; d = digit(Cur())) {
        // For "1F" the value goes from 1 to 1 * 16 + 15 = 31.
        value = value * 16 + static_cast<std::uint32_t>(d);
        ++m_p;
    }
    return static_cast<std::int32_t>(value);
}

// Accepts decimal and "x" hexadecimal numbers and the five predefined names, each closed by ";".
// ReadEntity decodes the same forms later without checking them, so a form added here must be
// added there too.
template <class C>
char16_t TParser<C>::ExpectEntity()
{
    if (++m_p == m_end)
        Fail("\"#\" or control symbol name expected");
    if (*m_p == C('#')) {
        if (++m_p == m_end)
            Fail("Number expected");
        std::int32_t value;
        if (*m_p == C('x')) {
            ++m_p;
            value = ExpectHexInteger();
        } else {
            value = ExpectDecimalInteger();
        }
        ExpectChar(';');
        return static_cast<char16_t>(value & 0xFFFF);
    }
    // This overwrites m_nameHash, so an attribute's name has to be interned before its value is
    // read, as ParseAttrs does.
    const C* name = ExpectName();
    auto length = static_cast<std::size_t>(m_p - name);
    ExpectChar(';');
    auto is = [&](const char* entity) {
        if (std::strlen(entity) != length)
            return false;
        for (std::size_t i = 0; i < length; ++i)
            if (name[i] != static_cast<C>(entity[i]))
                return false;
        return true;
    };
    if (is("amp"))
        return u'&';
    if (is("quot"))
        return u'"';
    if (is("lt"))
        return u'<';
    if (is("gt"))
        return u'>';
    if (is("apos"))
        return u'\'';
    Fail("Incorrect control symbol name");
}

// refs is only ever set to true here, so the caller must clear it first.
template <class C>
void TParser<C>::ExpectQuotedText(C quote, const C*& begin, const C*& end, bool& refs)
{
    ++m_p;
    begin = m_p;
    for (;;) {
        const C* p = m_p;
        // No test of the end: the zero after the text has the stop class.
        while (!(ClassOf(*p) & CC_ValueStop))
            ++p;
        m_p = p;
        // This has to come before the other tests. At the end the unit is the closing zero, and
        // the branch for a zero inside the text would step past it.
        if (m_p == m_end)
            Expected(std::string(1, static_cast<char>(quote)));
        if (*m_p == quote)
            break;
        // In "it's" within double quotes the apostrophe stops the run, is stepped over, and
        // remains part of the value.
        if (*m_p != C('&') && *m_p != C('<')) {
            ++m_p;  // the other quote, or a zero inside the text
            continue;
        }
        if (*m_p == C('<'))
            Fail("\"<\" cannot be used in attribute values");
        // Only the check matters here; the character is decoded again when the value is asked for.
        ExpectEntity();
        refs = true;
    }
    end = m_p;
    ++m_p;
}

// Stops at the first character that cannot begin a name and leaves it to the caller, which knows
// whether "?>", "/>" or ">" has to follow.
template <class C>
void TParser<C>::ParseAttrs(TXmlRec& record)
{
    m_attrs.clear();
    SkipBlanks();
    while (m_p < m_end && (ClassOf(*m_p) & CC_NameStart)) {
        const C* name = ExpectName();
        std::int32_t id = Intern(name, m_p);
        SkipBlanks();
        ExpectChar('=');
        SkipBlanks();
        if (m_p == m_end)
            Fail("Attribute value expected");
        if (*m_p != C('\'') && *m_p != C('"'))
            Fail("String literal expected");
        const C* begin;
        const C* end;
        bool refs = false;
        ExpectQuotedText(*m_p, begin, end, refs);
        // The length is that of the raw span: the value a&lt;b is stored as 6 units with the flag
        // set, although it decodes to 3 characters.
        m_attrs.push_back(TXmlAttrRec{id, static_cast<std::uint32_t>(end - begin) | (refs ? XmlSpanHasRefs : 0u),
                                      begin});
        SkipBlanks();
    }
    if (m_attrs.empty())
        return;
    auto* attrs = static_cast<TXmlAttrRec*>(m_arena.Allocate(m_attrs.size() * sizeof(TXmlAttrRec),
                                                             alignof(TXmlAttrRec)));
    // The number of attributes is known only now, so the arena gives one block of the exact size
    // and the scratch list is free for the next element.
    std::copy(m_attrs.begin(), m_attrs.end(), attrs);
    record.attrs = attrs;
    record.attrCount = static_cast<std::uint32_t>(m_attrs.size());
    // A repeated name is no error: all the attributes stay in the list and the record is only
    // marked. Comparing ids is enough, as equal names get the same id. The search ends at the
    // first repeat.
    for (std::size_t i = 1; i < m_attrs.size() && !record.repeatedAttrs; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (m_attrs[j].nameID == m_attrs[i].nameID) {
                record.repeatedAttrs = true;
                break;
            }
}

template <class C>
void TParser<C>::ParseTo(std::string_view terminator, TXmlRec* record)
{
    const C* found = std::search(m_p, m_end, terminator.begin(), terminator.end(),
                                 [](C a, char b) { return a == static_cast<C>(static_cast<unsigned char>(b)); });
    // Moving to the end first makes the error report the end of the text, not the place where the
    // unclosed construct began.
    if (found == m_end) {
        m_p = m_end;
        Expected(terminator);
    }
    // The flag stays clear because "&" has no meaning in comments, CDATA sections and
    // instructions: a&lt;b in CDATA remains six characters.
    if (record)
        SetText(*record, m_p, found, false);
    m_p = found + terminator.size();
}

// Skips the rest of a DOCTYPE through its first ">"; nothing of it is interpreted.
template <class C>
void TParser<C>::SkipDoctype()
{
    ParseTo(">", nullptr);
}

template <class C>
bool TParser<C>::ParseText(bool& refs)
{
    bool visible = false;
    for (;;) {
        // Blanks first: between tags they are usually all there is.
        SkipBlanks();
        const C* p = m_p;
        // Blanks have just been skipped, so a unit that does not stop the run here is above a
        // space and makes the text visible. The inner loop then needs only the class test.
        while (!(ClassOf(*p) & CC_TextStop)) {
            visible = true;
            do
                ++p;
            while (!(ClassOf(*p) & CC_TextStop));
            // A zero stops the run both inside the text and after it; only the position tells the
            // two apart. After an inner zero the blanks are skipped again, so that the outer test
            // once more sees either a visible character or a stop.
            if (*p == 0 && p < m_end) {
                ++p;  // a zero inside the text
                while (p < m_end && *p <= C(' '))
                    ++p;
            }
        }
        m_p = p;
        if (m_p == m_end || *m_p == C('<'))
            return visible;
        refs = true;
        // A reference to a blank does not make the text visible: &#32; gives 32, which is not
        // above 32, while &#65; does. The span is marked as having references in both cases.
        if (ExpectEntity() > u' ')
            visible = true;
    }
}

// Each element calls this again for its content. On return the position is either on the "/" of an
// end tag, with its "<" already consumed, or at the end of the text; the caller tells which.
template <class C>
void TParser<C>::ParseLevel(TXmlRec& parent, int depth)
{
    // link points at the null pointer where the next record goes, so appending takes no search and
    // the first child needs no special case. The walk lets a parse add to a root that already has
    // children.
    TXmlRec** link = &parent.firstChild;
    while (*link)
        link = &(*link)->next;
    auto append = [&link](TXmlRec* record) {
        *link = record;
        link = &record->next;
    };
    while (m_p < m_end) {
        const C* textBegin = m_p;
        bool refs = false;
        bool visible = ParseText(refs);
        // Blank text between tags gets a record only when white space is preserved. Otherwise it
        // is dropped, but text with any visible character keeps its surrounding blanks, since the
        // span starts at textBegin.
        if (m_preserve || visible) {
            TXmlRec* text = NewRecord(NODE_TEXT);
            SetText(*text, textBegin, m_p, refs);
            append(text);
        }
        if (m_p == m_end)
            break;
        if (++m_p == m_end)  // a "<" at the very end
            break;
        switch (*m_p) {
        case C('/'):
            return;
        case C('?'): {
            ++m_p;
            const C* name = ExpectName();
            TXmlRec* instruction = NewRecord(NODE_PROCESSING_INSTRUCTION);
            instruction->nameID = Intern(name, m_p);
            // Linked before the rest is read, so the instruction stays in the tree if its content
            // raises an error. Comments and CDATA sections are linked only once their terminator
            // has been found.
            append(instruction);
            if (m_xmlID == -2)
                m_xmlID = m_table.GetID(u"xml");
            // The content of an "xml" instruction, such as version="1.0", becomes attributes;
            // other instructions keep theirs as raw text.
            if (instruction->nameID == m_xmlID) {
                ParseAttrs(*instruction);
                ExpectText("?>");
            } else {
                ParseTo("?>", instruction);
            }
            break;
        }
        case C('!'):
            if (++m_p == m_end)
                break;
            if (*m_p == C('-')) {
                ExpectText("--");
                TXmlRec* comment = NewRecord(NODE_COMMENT);
                ParseTo("-->", comment);
                append(comment);
            } else if (*m_p == C('[')) {
                ExpectText("[CDATA[");
                TXmlRec* data = NewRecord(NODE_CDATA_SECTION);
                ParseTo("]]>", data);
                append(data);
            } else {
                ExpectText("DOCTYPE");
                SkipDoctype();
            }
            break;
        default: {
            const C* name = ExpectName();
            const C* nameEnd = m_p;
            std::int32_t id = Intern(name, nameEnd);
            if (m_p == m_end)
                Fail("Incomplete element definition");
            C c = *m_p;
            // A name ends at the first unit that is not a name character. Only a blank, "/" or ">"
            // may follow it, so a letter outside ASCII in an element name is refused here.
            if (c > C(' ') && c != C('/') && c != C('>'))
                Fail("Incorrect symbol in the element name");
            // Bounds the recursion, which uses stack for each open element. The test comes before
            // the record is made, so the element that is too deep never gets into the tree.
            if (depth >= XML_MaxDepth)
                Fail(XML_TooDeepMessage);
            TXmlRec* element = NewRecord(NODE_ELEMENT);
            element->nameID = id;
            append(element);
            ParseAttrs(*element);
            if (Cur() == '/') {
                ExpectText("/>");
            } else {
                ExpectChar('>');
                // If the text ended inside the element, the nested call returns at the end and the
                // following ExpectChar raises "/" expected.
                ParseLevel(*element, depth + 1);
                ExpectChar('/');
                // The end tag is compared with the units of the start tag. With "item" open,
                // "</itex>" fails at the "x" with "m" expected, and "</items>" matches the whole
                // name and then fails because ">" is expected.
                for (const C* n = name; n < nameEnd; ++n) {
                    if (m_p == m_end || *m_p != *n) {
                        std::string rest(name, nameEnd);
                        Expected(std::string_view(rest).substr(static_cast<std::size_t>(n - name)));
                    }
                    ++m_p;
                }
                SkipBlanks();
                ExpectChar('>');
            }
            break;
        }
        }
    }
}

template <class C>
void ParseWith(TXmlTextForm form, const void* text, std::size_t length, TXmlRec& root, TXmlArena& arena,
               TXmlNameTable& table, bool preserveWhiteSpace, int depth)
{
    auto* begin = static_cast<const C*>(text);
    TParser<C> parser(form, begin, begin + length, arena, table, preserveWhiteSpace);
    parser.ParseLevel(root, depth);
}

// --- span texts ---------------------------------------------------------------------------

// Bytes widened unit for unit, with no temporary string.
template <class C>
void AppendWidened(std::u16string& out, const C* begin, const C* end)
{
    const std::size_t old = out.size();
    out.resize(old + static_cast<std::size_t>(end - begin));
    char16_t* to = out.data() + old;
    for (const C* from = begin; from < end; ++from)
        *to++ = static_cast<char16_t>(*from);
}

template <class C>
void AppendRun(std::u16string& out, TXmlTextForm form, const C* begin, const C* end)
{
    if constexpr (sizeof(C) == 1) {
        if (form == TXmlTextForm::Utf8) {
            // The ASCII run is widened as it is scanned, into room for the whole span.
            const std::size_t start = out.size();
            out.resize(start + static_cast<std::size_t>(end - begin));
            char16_t* to = out.data() + start;
            const C* ascii = begin;
#if defined(__SSE2__)
            // Sixteen, then eight bytes at a time while they are all ASCII.
            const __m128i zero = _mm_setzero_si128();
            for (; end - ascii >= 16; ascii += 16, to += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ascii));
                // The mask collects the top bit of each byte, so it is zero only for sixteen ASCII
                // bytes. A block with any other byte is left to the steps below, which take its
                // ASCII beginning.
                if (_mm_movemask_epi8(bytes) != 0)
                    break;
                // Interleaving with zero bytes turns each byte into a 16-bit unit: the low eight
                // bytes here, the high eight in the next store.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(bytes, zero));
            }
            if (end - ascii >= 8) {
                const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ascii));
                if (_mm_movemask_epi8(bytes) == 0) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, zero));
                    ascii += 8;
                    to += 8;
                }
            }
#endif
            for (; ascii < end && *ascii < 0x80; ++ascii)
                *to++ = static_cast<char16_t>(*ascii);
            // Cuts the string back to the units really written; the rest of the span is appended
            // behind them.
            out.resize(start + static_cast<std::size_t>(ascii - begin));
            if (ascii < end) {
                std::size_t old = out.size();
                auto count = static_cast<std::size_t>(end - ascii);
                // No UTF-8 byte makes more than one unit (four bytes make at most two), so the
                // bytes left bound the result. The extra unit is room for the closing zero, which
                // the last resize takes off again.
                out.resize(old + count + 1);
                std::size_t made = Utf8ToUnicode(out.data() + old, count + 1, reinterpret_cast<const char*>(ascii), count);
                out.resize(old + made - 1);
            }
            return;
        }
        // In the 8-bit form each byte becomes the unit of the same value.
        AppendWidened(out, begin, end);
    } else {
        out.append(begin, end);
    }
}

// The character of a reference the parser has checked; the position moves past its ";".
template <class C>
char16_t ReadEntity(const C*& p)
{
    ++p;  // "&"
    if (*p == C('#')) {
        ++p;
        std::uint32_t value = 0;
        if (*p == C('x')) {
            for (++p; *p != C(';'); ++p) {
                unsigned c = static_cast<unsigned>(*p);
                // Setting bit 0x20 folds capitals onto small letters: "F" is 0x46, becomes 0x66,
                // and 0x66 - 0x61 + 10 = 15. The parser has let only hexadecimal digits through,
                // so no other character has to be handled.
                unsigned d = c <= '9' ? c - '0' : (c | 0x20u) - 'a' + 10;
                value = value * 16 + d;
            }
        } else {
            for (; *p != C(';'); ++p)
                value = value * 10 + (static_cast<unsigned>(*p) - '0');
        }
        ++p;
        return static_cast<char16_t>(value & 0xFFFF);
    }
    char16_t result;
    // Only five names can get here, so the first letter decides, with the second needed to tell
    // "amp" from "apos"; what remains is "gt".
    switch (static_cast<unsigned>(*p)) {
    case 'a':
        result = p[1] == C('m') ? u'&' : u'\'';
        break;
    case 'q':
        result = u'"';
        break;
    case 'l':
        result = u'<';
        break;
    default:
        result = u'>';
        break;
    }
    while (*p != C(';'))
        ++p;
    ++p;
    return result;
}

// Plain runs and references alternate: a&lt;b gives "a", then "<", then "b". The length still
// carries the flag and is masked wherever it is used as a count.
template <class C>
std::u16string SpanText(TXmlTextForm form, const C* begin, std::uint32_t length)
{
    std::u16string out;
    const C* end = begin + (length & XmlSpanLengthMask);
    out.reserve(length & XmlSpanLengthMask);  // at most one unit a byte or unit
    if (!(length & XmlSpanHasRefs)) {
        AppendRun(out, form, begin, end);
        return out;
    }
    const C* p = begin;
    while (p < end) {
        // Cutting at "&" never splits a UTF-8 character, because all bytes of a multi-byte
        // character are 0x80 or above.
        const C* amp = std::find(p, end, C('&'));
        AppendRun(out, form, p, amp);
        p = amp;
        if (p < end)
            out += ReadEntity(p);
    }
    return out;
}

} // namespace

// UTF-8 and 8-bit texts share the byte parser. The form still travels with it, for counting
// columns and for decoding the spans later. The length is in units, not bytes.
void XmlParseRecords(TXmlTextForm form, const void* text, std::size_t length, TXmlRec& root, TXmlArena& arena,
                     TXmlNameTable& table, bool preserveWhiteSpace, int depth)
{
    if (form == TXmlTextForm::Utf16)
        ParseWith<char16_t>(form, text, length, root, arena, table, preserveWhiteSpace, depth);
    else
        ParseWith<std::uint8_t>(form, text, length, root, arena, table, preserveWhiteSpace, depth);
}

void XmlParseRecordsCopy(TXmlTextForm form, const void* text, std::size_t length, TXmlRec& root,
                         TXmlArena& arena, TXmlNameTable& table, bool preserveWhiteSpace, int depth)
{
    std::size_t unit = form == TXmlTextForm::Utf16 ? sizeof(char16_t) : 1;
    // One unit more than the text, for the zero that ends it: 3 units of UTF-16 take 8 bytes, with
    // the zero at offset 6.
    auto* copy = static_cast<std::uint8_t*>(arena.Allocate((length + 1) * unit, alignof(char16_t)));
    // An empty text may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (length > 0)
        std::memcpy(copy, text, length * unit);
    std::memset(copy + length * unit, 0, unit);
    XmlParseRecords(form, copy, length, root, arena, table, preserveWhiteSpace, depth);
}

// Takes the length word as a record stores it, with the reference flag still in it; without the
// flag, references would be left undecoded.
std::u16string XmlSpanText(TXmlTextForm form, const void* data, std::uint32_t length)
{
    if (form == TXmlTextForm::Utf16)
        return SpanText(form, static_cast<const char16_t*>(data), length);
    return SpanText(form, static_cast<const std::uint8_t*>(data), length);
}

// --- sources ------------------------------------------------------------------------------

void TXmlSource::SetWindow(const char16_t* begin, const char16_t* end)
{
    m_pos = begin;
    m_end = end;
    m_cur = begin < end ? *begin : 0;
}

// The base class has no further window, so this marks the end: Eof becomes true and the current
// character 0. Derived sources call it when they run dry.
bool TXmlSource::NextChunk()
{
    m_pos = m_end;
    m_cur = 0;
    return false;
}

void TXmlSource::ReadAll(std::u16string& out)
{
    while (!Eof()) {
        out.append(m_pos, m_end);
        // Standing on the last character makes Next fetch the following window. The Eof test of
        // the loop ensures that the window is not empty, so m_end - 1 is valid.
        m_pos = m_end - 1;
        Next();
    }
}

// The whole string is the only window, so the inherited NextChunk ends the source after it.
TXmlStrSource::TXmlStrSource(const std::u16string& text)
{
    SetWindow(text.data(), text.data() + text.size());
}

// m_chars takes its size from m_bytes, which relies on m_bytes being declared first. At least one
// byte of buffer is kept, or chunks would be empty and m_remaining would never go down.
TXmlStmSource::TXmlStmSource(TStream& stream, std::size_t bufferSize)
    : m_stream(stream), m_bytes(std::max<std::size_t>(bufferSize, 1)), m_chars(m_bytes.size()),
      m_remaining(stream.Size())
{
    // Loads the first window, so that Current is valid at once. In a constructor the call reaches
    // this class's own version.
    NextChunk();
}

bool TXmlStmSource::NextChunk()
{
    if (m_remaining <= 0)
        return TXmlSource::NextChunk();
    // The last chunk may be shorter: 10 bytes through a buffer of 4 are read as 4, 4 and 2.
    auto count = static_cast<std::size_t>(std::min<std::int64_t>(m_remaining, static_cast<std::int64_t>(m_bytes.size())));
    if (m_stream.Read(m_bytes.data(), count) != count)
        throw Exception("Stream read error");
    m_remaining -= static_cast<std::int64_t>(count);
    std::copy(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(count), m_chars.begin());
    SetWindow(m_chars.data(), m_chars.data() + count);
    return true;
}

// --- parsing into a child list -------------------------------------------------------------

void TXmlNodeList::ParseXML(TXmlSource& source, const TXmlNameTablePtr& nameTable, bool preserveWhiteSpace,
                            int depth)
{
    std::u16string text;
    source.ReadAll(text);
    TXmlArenaRef arena = TXmlArenaRef::Adopt(TXmlArena::Create());
    arena.Get()->KeepTable(nameTable);
    // Only a temporary head for the list of records; its children are what gets attached to this
    // node list.
    TXmlRec root;
    try {
        XmlParseRecordsCopy(TXmlTextForm::Utf16, text.data(), text.size(), root, *arena.Get(), *nameTable,
                            preserveWhiteSpace, depth);
    } catch (...) {
        // What was read before the error is still added to the list, and then the error goes on to
        // the caller, who may find the list partly filled.
        XmlAppendRecordNodes(root.firstChild, *this, nameTable, arena.Get());
        throw;
    }
    XmlAppendRecordNodes(root.firstChild, *this, nameTable, arena.Get());
}

#include "foundation/xml/XmlParser.h"

#include "foundation/core/Error.h"
#include "foundation/files/Stream.h"
#include "foundation/text/Strings.h"

#include <algorithm>

namespace {

[[noreturn]] void ExpectedError(std::u16string_view item)
{
    throw Exception("\"" + WideToByteString(item) + "\" expected");
}

} // namespace

// --- sources ----------------------------------------------------------------------------

void TXmlSource::SetWindow(const char16_t* begin, const char16_t* end)
{
    m_pos = begin;
    m_end = end;
    m_cur = begin < end ? *begin : 0;
}

bool TXmlSource::NextChunk()
{
    m_pos = m_end;
    m_cur = 0;
    return false;
}

std::u16string& TXmlSource::NewToken()
{
    ++m_tokenTop;
    if (m_tokenTop >= static_cast<int>(m_tokens.size())) {
        m_tokens.emplace_back();
        m_tokens.back().reserve(16384);
    }
    std::u16string& token = m_tokens[static_cast<std::size_t>(m_tokenTop)];
    token.clear();
    return token;
}

TXmlStrSource::TXmlStrSource(const std::u16string& text)
{
    SetWindow(text.data(), text.data() + text.size());
}

TXmlStmSource::TXmlStmSource(TStream& stream, std::size_t bufferSize)
    : m_stream(stream), m_bytes(std::max<std::size_t>(bufferSize, 1)), m_chars(m_bytes.size()),
      m_remaining(stream.Size())
{
    NextChunk();
}

bool TXmlStmSource::NextChunk()
{
    if (m_remaining <= 0)
        return TXmlSource::NextChunk();
    auto count = static_cast<std::size_t>(std::min<std::int64_t>(m_remaining, static_cast<std::int64_t>(m_bytes.size())));
    if (m_stream.Read(m_bytes.data(), count) != count)
        throw Exception("Stream read error");
    m_remaining -= static_cast<std::int64_t>(count);
    std::copy(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(count), m_chars.begin());
    SetWindow(m_chars.data(), m_chars.data() + count);
    return true;
}

bool StrEquals(const char16_t* a, const char16_t* b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i] != b[i])
            return false;
        if (a[i] == 0)
            return true;
    }
    return true;
}

// --- reading operations -----------------------------------------------------------------

void TXmlSource::SkipBlanks()
{
    while (!Eof() && m_cur <= u' ')
        Next();
}

std::u16string TXmlSource::ExpectXmlName()
{
    if (!NameCanBeginWith(m_cur))
        throw Exception("Name can only begin with a letter or \"_\"");
    std::u16string name;
    while (!Eof()) {
        const char16_t* p = m_pos;
        while (p < m_end && NameCanContain(*p))
            ++p;
        name.append(m_pos, p);
        if (p < m_end) {
            m_pos = p;
            m_cur = *p;
            break;
        }
        m_pos = m_end - 1;
        Next();
    }
    return name;
}

std::int32_t TXmlSource::ExpectXmlName(TXmlNameTable& table)
{
    if (!NameCanBeginWith(m_cur))
        throw Exception("Name can only begin with a letter or \"_\"");
    const char16_t* p = m_pos + 1;
    while (p < m_end && NameCanContain(*p))
        ++p;
    if (p < m_end) {
        // The whole name lies in the window: intern it in place.
        std::int32_t id = table.GetID(std::u16string_view(m_pos, static_cast<std::size_t>(p - m_pos)));
        m_pos = p;
        m_cur = *p;
        return id;
    }
    return table.GetID(ExpectXmlName());
}

std::int32_t TXmlSource::ExpectDecimalInteger()
{
    if (m_cur < u'0' || m_cur > u'9')
        throw Exception("Number expected");
    std::uint32_t value = 0;
    while (m_cur >= u'0' && m_cur <= u'9') {
        value = value * 10 + (m_cur - u'0');
        Next();
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t TXmlSource::ExpectHexInteger()
{
    auto digit = [](char16_t c) {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        return -1;
    };
    if (digit(m_cur) < 0)
        throw Exception("Hexadecimal number expected");
    std::uint32_t value = 0;
    for (int d = digit(m_cur); d >= 0; d = digit(m_cur)) {
        value = value * 16 + static_cast<std::uint32_t>(d);
        Next();
    }
    return static_cast<std::int32_t>(value);
}

char16_t TXmlSource::ExpectXmlEntity()
{
    if (!Next())
        throw Exception("\"#\" or control symbol name expected");
    if (m_cur == u'#') {
        if (!Next())
            throw Exception("Number expected");
        std::int32_t value;
        if (m_cur == u'x') {
            Next();
            value = ExpectHexInteger();
        } else {
            value = ExpectDecimalInteger();
        }
        ExpectChar(u';');
        return static_cast<char16_t>(value & 0xFFFF);
    }
    std::u16string name = ExpectXmlName();
    ExpectChar(u';');
    if (name == u"amp")
        return u'&';
    if (name == u"quot")
        return u'"';
    if (name == u"lt")
        return u'<';
    if (name == u"gt")
        return u'>';
    if (name == u"apos")
        return u'\'';
    throw Exception("Incorrect control symbol name");
}

void TXmlSource::ExpectChar(char16_t c)
{
    if (Eof() || m_cur != c)
        ExpectedError(std::u16string_view(&c, 1));
    Next();
}

void TXmlSource::ExpectText(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Eof() || m_cur != text[i])
            ExpectedError(text.substr(i));
        Next();
    }
}

void TXmlSource::ExpectQuotedText(char16_t quote, std::u16string& out)
{
    Next();
    for (;;) {
        if (Eof())
            ExpectedError(std::u16string_view(&quote, 1));
        const char16_t* p = m_pos;
        while (p < m_end && *p != quote && *p != u'&' && *p != u'<')
            ++p;
        out.append(m_pos, p);
        if (p == m_end) {
            m_pos = m_end - 1;
            Next();
            continue;
        }
        m_pos = p;
        m_cur = *p;
        if (m_cur == quote)
            break;
        if (m_cur == u'<')
            throw Exception("\"<\" cannot be used in attribute values");
        out += ExpectXmlEntity();
    }
    Next();
}

void TXmlSource::ParseAttrs(TXmlNode& node)
{
    // The values are read one after another into one buffer, so the node's array is
    // allocated once at its size and each value is built once, in place.
    m_attrs.clear();
    std::u16string& values = NewToken();
    SkipBlanks();
    while (!Eof() && NameCanBeginWith(m_cur)) {
        std::int32_t id = ExpectXmlName(node.NameTableImpl());
        SkipBlanks();
        ExpectChar(u'=');
        SkipBlanks();
        if (Eof())
            throw Exception("Attribute value expected");
        if (m_cur != u'\'' && m_cur != u'"')
            throw Exception("String literal expected");
        ExpectQuotedText(m_cur, values);
        m_attrs.push_back(TParsedAttr{id, values.size()});
        SkipBlanks();
    }
    if (!m_attrs.empty()) {
        node.Attrs().reserve(node.Attrs().size() + m_attrs.size());
        std::size_t begin = 0;
        for (const TParsedAttr& attr : m_attrs) {
            node.SetVarAttrMove(attr.nameID, TVariant(values.substr(begin, attr.end - begin)));
            begin = attr.end;
        }
    }
    DropToken();
}

void TXmlSource::ParseTo(std::u16string_view terminator, std::u16string& out)
{
    std::size_t matched = 0;
    for (;;) {
        if (Eof())
            ExpectedError(terminator);
        if (m_cur == terminator[matched]) {
            ++matched;
            Next();
            if (matched == terminator.size())
                return;
            continue;
        }
        if (matched == 0) {
            out += m_cur;
            Next();
            continue;
        }
        // Keep the longest proper suffix of the match that still begins the terminator.
        std::size_t keep = matched - 1;
        while (keep > 0 && terminator.substr(matched - keep, keep) != terminator.substr(0, keep))
            --keep;
        out.append(terminator.substr(0, matched - keep));
        matched = keep;
    }
}

bool TXmlSource::ParseText(std::u16string& out)
{
    bool visible = false;
    while (!Eof()) {
        const char16_t* p = m_pos;
        for (; p < m_end; ++p) {
            char16_t c = *p;
            if (c == u'<' || c == u'&')
                break;
            if (c > u' ')
                visible = true;
        }
        out.append(m_pos, p);
        if (p == m_end) {
            m_pos = m_end - 1;
            Next();
            continue;
        }
        m_pos = p;
        m_cur = *p;
        if (m_cur == u'<')
            break;
        char16_t c = ExpectXmlEntity();
        out += c;
        if (c > u' ')
            visible = true;
    }
    return visible;
}

// --- document structure -------------------------------------------------------------------

void TXmlNodeList::ParseXML(TXmlSource& source, const TXmlNameTablePtr& nameTable, bool preserveWhiteSpace,
                            int depth)
{
    TXmlNameTable& table = *nameTable;
    TXmlArena* arena = source.Arena();
    std::u16string& text = source.NewToken();
    while (!source.Eof()) {
        text.clear();
        bool visible = source.ParseText(text);
        if (preserveWhiteSpace || visible)
            Insert(MakeXmlNode<TXmlText>(arena, nameTable, TVariant(text)));
        if (source.Current() != u'<' || !source.Next())
            continue;
        switch (source.Current()) {
        case u'/':
            source.DropToken();
            return;
        case u'?': {
            source.Next();
            std::int32_t target = source.ExpectXmlName(table);
            auto node = MakeXmlNode<TXmlProcessingInstruction>(arena, nameTable, target, std::u16string());
            Insert(node);
            if (target == table.GetID(u"xml")) {
                source.ParseAttrs(*node);
                source.ExpectText(u"?>");
            } else {
                text.clear();
                source.ParseTo(u"?>", text);
                node->Set_Text(text);
            }
            break;
        }
        case u'!':
            if (!source.Next())
                break;
            text.clear();
            if (source.Current() == u'-') {
                source.ExpectText(u"--");
                source.ParseTo(u"-->", text);
                Insert(MakeXmlNode<TXmlComment>(arena, nameTable, text));
            } else if (source.Current() == u'[') {
                source.ExpectText(u"[CDATA[");
                source.ParseTo(u"]]>", text);
                Insert(MakeXmlNode<TXmlCDATASection>(arena, nameTable, text));
            } else {
                source.ExpectText(u"DOCTYPE");
                source.ParseTo(u">", text);
            }
            break;
        default: {
            std::int32_t id = source.ExpectXmlName(table);
            if (source.Eof())
                throw Exception("Incomplete element definition");
            char16_t c = source.Current();
            if (c > u' ' && c != u'/' && c != u'>')
                throw Exception("Incorrect symbol in the element name");
            if (depth >= XML_MaxDepth)
                throw Exception(XML_TooDeepMessage);
            auto element = MakeXmlNode<TXmlElement>(arena, nameTable, id);
            Insert(element);
            source.ParseAttrs(*element);
            if (source.Current() == u'/') {
                source.ExpectText(u"/>");
            } else {
                source.ExpectChar(u'>');
                element->GetChilds().ParseXML(source, nameTable, preserveWhiteSpace, depth + 1);
                source.ExpectChar(u'/');
                source.ExpectText(table.NameRef(id));
                source.SkipBlanks();
                source.ExpectChar(u'>');
            }
            break;
        }
        }
    }
    source.DropToken();
}

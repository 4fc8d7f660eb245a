// TEMPORARY: a private reader of the language-file XML shape, in use until language files
// are read through the hierarchical storage. It follows the same rules as the storage for
// this shape: blank text between tags is dropped, an element's text is its children's texts
// joined by one space, CDATA text is trimmed, the five named entities and numeric references.
#include "foundation/MultiLanguagesInternal.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/Strings.h"
#include "foundation/Utf8.h"

namespace {

// ParseNodes throws beyond this depth. Parsing, Text and the destruction of the tree all recurse
// once per level, so the limit also bounds their stack use.
constexpr int kMaxDepth = 256;

// An element uses Name, Attrs and Children, while text and CDATA nodes use only Value. Each node
// owns its children, so the pointers Attr and FirstChild give out last only as long as the tree.
struct TNode {
    enum TKind { nk_Element, nk_Text, nk_CData } Kind = nk_Element;
    std::string Name;  // element name
    std::string Value;  // text and CDATA
    std::vector<std::pair<std::string, std::string>> Attrs;
    std::vector<std::unique_ptr<TNode>> Children;

    // Null means the attribute is absent; one written as name="" gives a pointer to an empty
    // string instead.
    const std::string* Attr(std::string_view name) const
    {
        for (const auto& a : Attrs)
            if (a.first == name)
                return &a.second;
        return nullptr;
    }
    // Looks at direct children only, and the first match wins.
    const TNode* FirstChild(std::string_view name) const
    {
        for (const auto& c : Children)
            if (c->Kind == nk_Element && c->Name == name)
                return c.get();
        return nullptr;
    }
    // Recurses in document order. A text node keeps the blanks around its words, while CDATA,
    // stored raw, is trimmed here.
    std::string Text() const
    {
        if (Kind == nk_Text)
            return Value;
        if (Kind == nk_CData)
            return Trim(Value);
        std::string out;
        for (const auto& c : Children) {
            std::string part = c->Text();
            // An empty part adds no separator, so "One<br/>Two" gives "One Two" with a single
            // space.
            if (part.empty())
                continue;
            if (!out.empty())
                out += ' ';
            out += part;
        }
        return out;
    }
};

// Carries no detail: it only unwinds the parser up to ReadLanguageFile, which turns it into false.
struct TParseError {};

// Recursive descent over one text: ParseNodes reads a run of content and passes each opening tag
// to ParseElement, which calls ParseNodes again for what lies inside. The first error throws, and
// the partly built tree is freed by its owning pointers.
class TParser {
public:
    explicit TParser(std::string_view text) : m_text(text)
    {
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
            m_pos = 3;
    }

    // Parses the top level; the first element found is the root.
    std::unique_ptr<TNode> ParseDocument()
    {
        TNode top;
        ParseNodes(top, 0);
        // Text and further elements beside the root are dropped with the temporary top node; a
        // document without an element gives null.
        for (auto& c : top.Children)
            if (c->Kind == TNode::nk_Element)
                return std::move(c);
        return nullptr;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // The '\0' returned at the end can also be a real byte of the text, so callers that must tell
    // the two apart test AtEnd as well.
    char Cur() const { return AtEnd() ? '\0' : m_text[m_pos]; }
    void Expect(char c)
    {
        if (Cur() != c || AtEnd())
            throw TParseError{};
        ++m_pos;
    }
    void ExpectText(std::string_view s)
    {
        if (m_text.substr(m_pos, s.size()) != s)
            throw TParseError{};
        m_pos += s.size();
    }
    void SkipBlanks()
    {
        // The end test comes first because the '\0' from Cur counts as blank and would keep the
        // loop running past the text.
        while (!AtEnd() && static_cast<unsigned char>(Cur()) <= ' ')
            ++m_pos;
    }
    static bool NameStart(char c)
    {
        unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are accepted undecoded, so names may hold UTF-8 letters.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || u >= 0x80;
    }
    static bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'; }
    std::string ExpectName()
    {
        if (!NameStart(Cur()) || AtEnd())
            throw TParseError{};
        std::size_t start = m_pos;
        while (!AtEnd() && NameChar(Cur()))
            ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }
    // Skips past `terminator`, giving the text before it.
    std::string ParseTo(std::string_view terminator)
    {
        std::size_t at = m_text.find(terminator, m_pos);
        if (at == std::string_view::npos)
            throw TParseError{};
        std::string out(m_text.substr(m_pos, at - m_pos));
        m_pos = at + terminator.size();
        return out;
    }
    // On "&": one entity or numeric reference, as UTF-8.
    std::string ExpectEntity()
    {
        ++m_pos;
        if (Cur() == '#') {
            ++m_pos;
            bool hex = Cur() == 'x';
            if (hex)
                ++m_pos;
            std::uint32_t value = 0;
            std::size_t start = m_pos;
            while (!AtEnd()) {
                char c = Cur();
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                if (digit < 0)
                    break;
                // Builds the number digit by digit: "&#x41;" gives 4, then 4 * 16 + 1 = 65, which
                // is "A".
                value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
                ++m_pos;
            }
            // At least one digit is required, so "&#;" and "&#x;" are errors.
            if (m_pos == start)
                throw TParseError{};
            Expect(';');
            return UTF8Encode(std::u16string(1, static_cast<char16_t>(value & 0xFFFF)));
        }
        std::string name = ExpectName();
        Expect(';');
        if (name == "amp")
            return "&";
        if (name == "quot")
            return "\"";
        if (name == "lt")
            return "<";
        if (name == "gt")
            return ">";
        if (name == "apos")
            return "'";
        throw TParseError{};
    }
    void ParseAttrs(TNode& node)
    {
        SkipBlanks();
        while (!AtEnd() && NameStart(Cur())) {
            std::string name = ExpectName();
            SkipBlanks();
            Expect('=');
            SkipBlanks();
            char quote = Cur();
            if (AtEnd() || (quote != '"' && quote != '\''))
                throw TParseError{};
            ++m_pos;
            std::string value;
            // At the end of the text Cur differs from the quote, so the body is entered and an
            // unclosed value throws there.
            while (Cur() != quote) {
                if (AtEnd() || Cur() == '<')
                    throw TParseError{};
                if (Cur() == '&')
                    value += ExpectEntity();
                else
                    value += m_text[m_pos++];
            }
            ++m_pos;
            // A repeated attribute keeps its first place in the list but takes the last value.
            bool replaced = false;
            for (auto& a : node.Attrs)
                if (a.first == name) {
                    a.second = value;
                    replaced = true;
                }
            if (!replaced)
                node.Attrs.emplace_back(std::move(name), std::move(value));
            SkipBlanks();
        }
    }
    void ParseNodes(TNode& parent, int depth)
    {
        if (depth > kMaxDepth)
            throw TParseError{};
        while (!AtEnd()) {
            std::string text;
            while (!AtEnd() && Cur() != '<') {
                if (Cur() == '&')
                    text += ExpectEntity();
                else
                    text += m_text[m_pos++];
            }
            // Blankness is judged after entities are expanded; text that has other content is
            // stored with its outer blanks intact.
            if (!Trim(text).empty()) {
                auto node = std::make_unique<TNode>();
                node->Kind = TNode::nk_Text;
                node->Value = std::move(text);
                parent.Children.push_back(std::move(node));
            }
            if (AtEnd())
                return;
            ++m_pos;  // '<'
            if (AtEnd())
                return;
            char c = Cur();
            // Leaves the position on '/', where ParseElement goes on to check the closing tag.
            if (c == '/')
                return;
            if (c == '?') {
                ParseTo("?>");
            } else if (c == '!') {
                ++m_pos;
                if (Cur() == '-') {
                    ExpectText("--");
                    ParseTo("-->");
                } else if (Cur() == '[') {
                    ExpectText("[CDATA[");
                    auto node = std::make_unique<TNode>();
                    node->Kind = TNode::nk_CData;
                    // Entities are not expanded here, so "&amp;" in CDATA stays as five
                    // characters.
                    node->Value = ParseTo("]]>");
                    parent.Children.push_back(std::move(node));
                } else {
                    ExpectText("DOCTYPE");
                    ParseTo(">");
                }
            } else {
                ParseElement(parent, depth);
            }
        }
    }
    void ParseElement(TNode& parent, int depth)
    {
        auto node = std::make_unique<TNode>();
        node->Name = ExpectName();
        if (AtEnd())
            throw TParseError{};
        // The name must be followed by a blank, '/' or '>', so a tag such as <a"b"> is refused.
        if (static_cast<unsigned char>(Cur()) > ' ' && Cur() != '/' && Cur() != '>')
            throw TParseError{};
        ParseAttrs(*node);
        // The node lives on the heap, so this reference stays valid after its pointer moves into
        // the parent's list.
        TNode& element = *node;
        parent.Children.push_back(std::move(node));
        if (Cur() == '/') {
            ExpectText("/>");
            return;
        }
        Expect('>');
        ParseNodes(element, depth + 1);
        // ParseNodes also returns at the end of the text; an element left open then fails here.
        Expect('/');
        ExpectText(element.Name);
        SkipBlanks();
        // Needed because the name check matches only a prefix: "</strings>" closing "string"
        // passes it and stops here at the "s".
        Expect('>');
    }

    // A view, not a copy: the caller's text must outlive the parser.
    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

// Returns false for malformed text or a document without an element, leaving data at its defaults
// since it is filled only after a full parse. The root's tag name is not checked, and missing
// attributes leave their fields at the default.
bool ReadLanguageFile(const std::string& text, TLanguageFileData& data)
{
    data = TLanguageFileData{};
    std::unique_ptr<TNode> root;
    try {
        root = TParser(text).ParseDocument();
    } catch (const TParseError&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!root)
        return false;
    if (const std::string* v = root->Attr("id"))
        data.Id = *v;
    if (const std::string* v = root->Attr("name"))
        data.Name = *v;
    if (const std::string* v = root->Attr("original_name"))
        data.OriginalName = *v;
    const TNode* strings = root->FirstChild("strings");
    // A file without a "strings" element still reads successfully; HasStrings tells it from one
    // whose list is empty.
    if (!strings)
        return true;
    data.HasStrings = true;
    for (const auto& c : strings->Children) {
        if (c->Kind != TNode::nk_Element || c->Name != "string")
            continue;
        const std::string* name = c->Attr("name");
        if (!name || name->empty())
            continue;
        // Entries keep file order, repeated names are all kept, and an empty text is stored too.
        data.Strings.emplace_back(*name, c->Text());
    }
    return true;
}

// XML text of every node kind: no declaration, indentation or line breaks of its own;
// attribute values and character data escaped, values written by VarToXStr.
#include "foundation/xml/XmlDocument.h"

#include "foundation/core/Error.h"
#include "foundation/xml/XmlValues.h"

namespace {

// An id outside the table, such as the -1 of a record without a name, gives an empty name instead
// of a bad lookup.
const std::u16string& NameOf(const TXmlNameTable& table, std::int32_t id)
{
    static const std::u16string empty;
    return id >= 0 && id < table.NameCount() ? table.NameRef(id) : empty;
}

// Bounds the recursion through nested elements; a depth equal to the limit still passes.
void CheckDepth(int depth)
{
    if (depth > XML_MaxDepth)
        throw Exception(XML_TooDeepMessage);
}

} // namespace

void TXmlNodeList::WriteXML(std::u16string& out, int depth) const
{
    // The depth is passed on unchanged, since the owning element or document has already added its
    // level.
    for (const auto& node : m_items)
        node->WriteXML(out, depth);
}

void TXmlNode::WriteAttrsXML(std::u16string& out) const
{
    // While the parser's records are present they are the attributes, and m_attrs is not looked
    // at.
    if (m_rawAttrs) {
        for (std::uint32_t i = 0; i < m_rawAttrCount; ++i) {
            const TXmlAttrRec& attr = m_rawAttrs[i];
            out += u' ';
            out += NameOf(*m_nameTable, attr.nameID);
            out += u"=\"";
            // References are resolved first and the plain text escaped again, so "&#65;" comes out
            // as "A" and "&amp;" stays "&amp;".
            AppendXmlEscaped(out, XmlSpanText(m_rawAttrForm, attr.value, attr.length));
            out += u'"';
        }
        return;
    }
    for (const auto& attr : m_attrs) {
        out += u' ';
        out += NameOf(*m_nameTable, attr.nameID);
        out += u"=\"";
        AppendXmlEscaped(out, attr.raw ? attr.Text() : attr.value ? VarToXStr(*attr.value) : std::u16string());
        out += u'"';
    }
}

void TXmlElement::WriteXML(std::u16string& out, int depth)
{
    CheckDepth(depth);
    const std::u16string& name = NameOf(*m_nameTable, m_nameID);
    out += u'<';
    out += name;
    WriteAttrsXML(out);
    out += u'>';
    std::size_t inner = out.size();
    // Child nodes win: the element's own value is written only when there are none.
    if (HasChildNodes())
        ChildsOrNull()->WriteXML(out, depth + 1);
    else if (!OwnValue().IsEmpty())
        AppendXmlEscaped(out, VarToXStr(OwnValue()));
    // Nothing was added after the start tag, so its ">" is turned into "/>": "<a>" becomes "<a/>".
    // Children or a value that write no text end here too.
    if (out.size() == inner) {
        out.back() = u'/';
        out += u'>';
        return;
    }
    out += u"</";
    out += name;
    out += u'>';
}

void TXmlText::WriteXML(std::u16string& out, int)
{
    AppendXmlEscaped(out, Get_Text());
}

void TXmlCDATASection::WriteXML(std::u16string& out, int)
{
    // A "]]>" inside splits the text over adjacent sections.
    std::u16string_view rest = m_text;
    for (std::size_t end = rest.find(u"]]>"); end != std::u16string_view::npos; end = rest.find(u"]]>")) {
        out += u"<![CDATA[";
        // Cuts after the first "]", so neither part holds the full "]]>". "a]]>b" becomes a
        // section with "a]" and one with "]>b".
        out += rest.substr(0, end + 1);
        out += u"]]>";
        rest.remove_prefix(end + 1);
    }
    out += u"<![CDATA[";
    out += rest;
    out += u"]]>";
}

void TXmlComment::WriteXML(std::u16string& out, int)
{
    out += u"<!--";
    out += m_text;
    out += u"-->";
}

void TXmlProcessingInstruction::WriteXML(std::u16string& out, int)
{
    out += u"<?";
    out += NameOf(*m_nameTable, m_targetID);
    // Text takes precedence; attributes serve an instruction without text, such as a parsed "xml"
    // declaration.
    if (!m_text.empty()) {
        out += u' ';
        out += m_text;
    } else {
        WriteAttrsXML(out);
    }
    out += u"?>";
}

void TXmlDocument::WriteXML(std::u16string& out, int depth)
{
    CheckDepth(depth);
    // A document without children writes nothing.
    if (TXmlNodeList* childs = ChildsOrNull())
        childs->WriteXML(out, depth + 1);
}

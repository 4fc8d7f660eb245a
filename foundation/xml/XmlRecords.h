// The parser's form of a tree: plain records in the document's arena, pointing into a
// copy of the parsed text. Nodes are made from them only when a caller asks for a
// node's children (TXmlNode::MakePendingChilds), so a document that is parsed and
// dropped, or only partly read, never pays for the rest.
#pragma once

#include "foundation/xml/XmlArena.h"

#include <cstdint>
#include <string>

// How the text a record points at is encoded.
enum class TXmlTextForm : std::uint8_t {
    Utf8,    // bytes, UTF-8
    Latin1,  // bytes, each the code unit of the same value
    Utf16,   // 16-bit code units
};

// The length of a span whose text still holds entity and character references.
inline constexpr std::uint32_t XmlSpanHasRefs = 0x80000000u;
inline constexpr std::uint32_t XmlSpanLengthMask = 0x7FFFFFFFu;

struct TXmlAttrRec {
    std::int32_t nameID;
    std::uint32_t length;  // with XmlSpanHasRefs
    const void* value;
};

struct TXmlRec {
    TXmlRec* next = nullptr;
    TXmlRec* firstChild = nullptr;  // element, document
    TXmlAttrRec* attrs = nullptr;   // element, "xml" declaration
    const void* text = nullptr;     // text, CDATA, comment, instruction
    std::uint32_t length = 0;       // of the text, with XmlSpanHasRefs
    std::uint32_t attrCount = 0;
    std::int32_t nameID = -1;       // element, instruction
    std::uint8_t kind = 0;          // TXmlNodeType
    TXmlTextForm form = TXmlTextForm::Utf8;
    bool repeatedAttrs = false;     // an attribute name occurs more than once
};

// The text of a span as 16-bit units, references resolved.
std::u16string XmlSpanText(TXmlTextForm form, const void* data, std::uint32_t length);

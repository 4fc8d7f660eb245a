// Property values that data writes into widgets at run time: a button's "props_to_change", a flash
// scenario's text values and the custom settings' property commands. A Boolean property takes the
// value by the Variant's own conversion ("True", "False" in any case, or a number); the attribute
// words "yes" and "no" are no Booleans there, and such a write is discarded.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/core/EngineConstants.h"
#include "foundation/core/Error.h"
#include "foundation/core/Variant.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Attributes.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Routines.h"
#include "foundation/text/Strings.h"
#include "foundation/text/Utf8.h"
#include "foundation/xml/XmlInterfaces.h"
#include "tools/datacheck/DataCheck.h"

using EngineGeneralClasses::GetStrAttr;

namespace {

using TViolations = std::vector<TViolation>;

constexpr const char* GameFile = "data\\ini\\Velmora2.ini";

// The Boolean properties data may write: the widget base's and the transform widgets' repaint flag.
const char* const BooleanProperties[] = {"paused", "visible", "enabled", "tabstop", "mousestop", "dead",
                                         "need_to_repaint"};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsBooleanProperty(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const char* boolean : BooleanProperties)
        if (name == boolean)
            return true;
    return false;
}

// A template's placeholder ("%name%") is filled in later and not judged here.
bool ConvertsToBoolean(const std::string& value)
{
    if (value.find('%') != std::string::npos)
        return true;
    try {
        TVariant(value).AsBoolean();
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

std::string Attr(const IXmlNodePtr& node, const char16_t* name)
{
    return UTF8Encode(node->GetAttr(std::u16string_view(name), std::u16string()));
}

class TPropertyWalk {
public:
    TPropertyWalk(std::string file, TViolations& out) : m_file(std::move(file)), m_out(out) {}

    void Element(const IXmlNodePtr& node)
    {
        if (!node || node->Get_NodeType() != NODE_ELEMENT)
            return;
        Script(node);
        FlashValues(node);
        Command(node);
        const IXmlNodeListPtr children = node->Get_ChildNodes();
        for (int i = 0; children && i < children->Get_Count(); ++i)
            Element(children->Get_Item(i));
    }

private:
    void Say(const std::string& element, const std::string& where, const std::string& property,
             const std::string& value)
    {
        m_out.push_back({"properties", m_file, element,
                         where + " writes " + Quoted(value) + " to the Boolean " + Quoted(property) +
                             ", which takes \"True\", \"False\" or a number"});
    }

    std::string WidgetElement(const IXmlNodePtr& node) { return "widget " + Quoted(Attr(node, u"name")); }

    // "\name=value\..." pairs, each written through the button's own property write.
    void Script(const IXmlNodePtr& node)
    {
        const std::string script = Attr(node, u"props_to_change");
        if (script.empty())
            return;
        TTwoArrayOfString pairs;
        const int count = Routines::LF_FormatToken(script, pairs, '\\', '=');
        for (int i = 0; i < count && i < static_cast<int>(pairs.size()); ++i) {
            const auto& pair = pairs[static_cast<std::size_t>(i)];
            if (!pair[0].empty() && IsBooleanProperty(pair[0]) && !ConvertsToBoolean(pair[1]))
                Say(WidgetElement(node), "\"props_to_change\"", pair[0], pair[1]);
        }
    }

    // A flash scenario's values with the "str" flag are written as texts; the others are numbers.
    void FlashValues(const IXmlNodePtr& node)
    {
        if (!SameText(Attr(node, u"type"), "flash_scenario"))
            return;
        const TOneArrayOfString names = Pieces(Attr(node, u"properties"), ';');
        const TOneArrayOfString values = Pieces(Attr(node, u"value"), ';');
        for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
            const std::size_t colon = values[i].find(':');
            if (colon == std::string::npos || colon == 0)
                continue;
            const TOneArrayOfString flags = Pieces(values[i].substr(0, colon), '_');
            if (std::find(flags.begin(), flags.end(), "str") == flags.end())
                continue;
            const std::string body = values[i].substr(colon + 1);
            if (IsBooleanProperty(names[i]) && !ConvertsToBoolean(body))
                Say(WidgetElement(node), "\"value\"", names[i], body);
        }
    }

    void Command(const IXmlNodePtr& node)
    {
        if (!SameText(Attr(node, u"type"), "widget_change_property_value_command"))
            return;
        const std::string property = Attr(node, u"paramname"), value = Attr(node, u"value");
        if (IsBooleanProperty(property) && !ConvertsToBoolean(value))
            Say("command " + Quoted(Attr(node, u"name")), "\"value\"", property, value);
    }

    // Split as the flash scenario splits its lists: blanks trimmed, empty pieces skipped.
    static TOneArrayOfString Pieces(const std::string& text, char delimiter)
    {
        TOneArrayOfString list;
        list.resize(static_cast<std::size_t>(std::max(Routines::LF_Token(text, list, delimiter), 0)));
        return list;
    }

    std::string m_file;
    TViolations& m_out;
};

void CheckFile(const std::string& file, const std::string& key, TViolations& out)
{
    const auto slave = std::dynamic_pointer_cast<IXMLStorageSlave>(DataCheck::ReadFile(file, "", key));
    if (slave)
        TPropertyWalk(file, out).Element(slave->GetXMLElement());
}

// An ".ini" of the folder is enciphered with the title's key unless it is plain XML.
bool IsPlainXml(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    char c = 0;
    while (in.get(c) && static_cast<unsigned char>(c) <= ' ') {
    }
    return in && c == '<';
}

}  // namespace

namespace DataCheck {

void CheckPropertyValues(const TDemoData&, std::vector<TViolation>& out)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(EngineRoutines::GetApplicationPath());
    std::error_code ec;
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(folder / "data", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string extension = LowerCase(it->path().extension().string());
        if (it->is_regular_file(ec) && (extension == ".xml" || extension == ".ini"))
            files.push_back(it->path().lexically_relative(folder).string());
    }
    std::sort(files.begin(), files.end());
    for (std::string& file : files) {
        const bool plain = IsPlainXml(folder / file);
        for (char& c : file)
            c = c == '/' ? '\\' : c;
        CheckFile(file, plain ? "" : INI_EncryptionKey, out);
    }
    // The keyed custom settings the game file names.
    const IHierStoragePtr game = ReadFile(GameFile, "", INI_EncryptionKey);
    const IHierStoragePtr settings = game ? game->GetSingleElement("custom_settings") : nullptr;
    for (int i = 0; settings && i < settings->GetElementCount("custom_setting"); ++i) {
        const IHierStoragePtr setting = settings->GetElement("custom_setting", i);
        const std::string key = GetStrAttr(setting, "key", "");
        if (!key.empty())
            CheckFile(GetStrAttr(setting, "filename", ""), key, out);
    }
}

}  // namespace DataCheck

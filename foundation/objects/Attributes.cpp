/*
 * Converts typed values to and from the text held in a storage element. The Get routines read with
 * their default as the fallback text and then parse, so an absent attribute takes the same path as
 * a present one. The Put routines go through WriteText, which decides whether anything is written.
 * A missing storage yields the default on reading and is ignored on writing.
 */
#include "foundation/objects/Attributes.h"

#include "foundation/objects/ClassRegistry.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/objects/Params.h"
#include "foundation/text/Routines.h"
#include "foundation/text/Strings.h"
#include "foundation/text/Utf8.h"

#include <algorithm>

namespace EngineGeneralClasses {

namespace {

std::string ReadText(const IHierStoragePtr& storage, const std::string& name, const TVariant& def)
{
    // Needs a storage: callers return early when there is none.
    return VarToStr(storage->GetAttr(name, def));
}

// With write false, a stored "no" is replaced by a new "yes", but an absent attribute reads back
// as "yes", matches, and stays absent.
void WriteText(const IHierStoragePtr& storage, const std::string& name, const std::string& text, bool write)
{
    if (!storage)
        return;
    // Reading with the new text as default: an absent attribute then compares equal.
    if (write || ReadText(storage, name, TVariant(text)) != text)
        storage->PutAttr(name, TVariant(text));
}

TOneArrayOfString SplitNames(const std::string& names)
{
    TOneArrayOfString list;
    Routines::LF_Token(names, list, '/');
    return list;
}

} // namespace

std::string GetStrAttr(const IHierStoragePtr& storage, const std::string& name, const std::string& def)
{
    if (!storage)
        return def;
    return ReadText(storage, name, TVariant(def));
}

void PutStrAttr(const IHierStoragePtr& storage, const std::string& name, const std::string& value, bool write)
{
    WriteText(storage, name, value, write);
}

std::u16string GetMLStrAttr(const IHierStoragePtr& storage, const std::string& name, const std::string& def)
{
    // The default is expanded and decoded like stored text, so it may hold language references
    // too.
    std::string text = GetStrAttr(storage, name, def);
    return UTF8Decode(ML_ExpandString(text, false));
}

bool GetBoolAttr(const IHierStoragePtr& storage, const std::string& name, bool def)
{
    if (!storage)
        return def;
    std::string text = ReadText(storage, name, TVariant(def ? "yes" : "no"));
    // Unrecognised text falls to the default: with def true only "no" and "0" give false, with def
    // false only the three words below give true, so "TRUE" then gives false.
    if (def)
        return !(text == "no" || text == "0");
    return text == "yes" || text == "-1" || text == "True";
}

void PutBoolAttr(const IHierStoragePtr& storage, const std::string& name, bool value, bool write)
{
    WriteText(storage, name, value ? "yes" : "no", write);
}

std::int32_t GetIntAttr(const IHierStoragePtr& storage, const std::string& name, std::int32_t def)
{
    if (!storage)
        return def;
    // def serves twice: as the text for an absent attribute, and as the result when the stored
    // text is not a number.
    return StrToIntDef(ReadText(storage, name, TVariant(def)), def);
}

void PutIntAttr(const IHierStoragePtr& storage, const std::string& name, std::int32_t value, bool write)
{
    WriteText(storage, name, IntToStr(value), write);
}

double GetFloatAttr(const IHierStoragePtr& storage, const std::string& name, double def)
{
    if (!storage)
        return def;
    return EngineRoutines::StrToFloatDef(ReplaceDecimalSeparator(ReadText(storage, name, TVariant(def))), def);
}

void PutFloatAttr(const IHierStoragePtr& storage, const std::string& name, double value, bool write)
{
    WriteText(storage, name, ReplaceDecimalSeparator(EngineRoutines::FloatToStr(value)), write);
}

TRGBQuad GetColorAttr(const IHierStoragePtr& storage, const std::string& name, std::uint32_t def)
{
    if (!storage)
        return ColorFromARGB(def);
    return EngineRoutines::StrToColorDef(ReadText(storage, name, TVariant(def)), def);
}

void PutColorAttr(const IHierStoragePtr& storage, const std::string& name, TRGBQuad value, bool write)
{
    std::string text(1, '$');
    // Eight digits keep the leading zeros, so 0x00102030 becomes "$00102030".
    text.append(IntToHex(ColorToARGB(value), 8));
    WriteText(storage, name, text, write);
}

int GetEnumAttr(const IHierStoragePtr& storage, const std::string& name, const std::string& names, int def)
{
    TOneArrayOfString list = SplitNames(names);
    // Checked before def indexes the list; an out-of-range def such as -1 comes back as it is,
    // without the attribute being read.
    if (!storage || def < 0 || def >= static_cast<int>(list.size()))
        return def;
    const std::string& defName = list[static_cast<std::size_t>(def)];
    std::string text = ReadText(storage, name, TVariant(defName));
    // Tested before the search, so a default name listed twice returns def rather than its earlier
    // position.
    if (text == defName)
        return def;
    auto found = std::find(list.begin(), list.end(), text);
    return found == list.end() ? def : static_cast<int>(found - list.begin());
}

void PutEnumAttr(const IHierStoragePtr& storage, const std::string& name, const std::string& names, int position,
                 bool write)
{
    TOneArrayOfString list = SplitNames(names);
    // An out-of-range position writes nothing and leaves a stored attribute as it was.
    if (position < 0 || position >= static_cast<int>(list.size()))
        return;
    WriteText(storage, name, list[static_cast<std::size_t>(position)], write);
}

std::string ReplaceDecimalSeparator(const std::string& text)
{
    std::string result = text;
    std::replace(result.begin(), result.end(), ',', '.');
    return result;
}

void ReplaceBoolParam(const IParamCollectionPtr& params, const std::string& name, bool value, bool apply)
{
    if (params && apply)
        params->Replace(name, TVariant(value ? "yes" : "no"));
}

} // namespace EngineGeneralClasses

// Attribute text forms shared by every loader and saver: strings, language texts, Booleans,
// integers, decimals, colours and enumerations. All take the storage first and do nothing, or
// give the default, when it is missing.
#pragma once

#include "foundation/core/Types.h"
#include "foundation/storage/HierStorage.h"

#include <cstdint>
#include <memory>
#include <string>

class IParamCollection;
using IParamCollectionPtr = std::shared_ptr<IParamCollection>;

namespace EngineGeneralClasses {

// The write rule of every Put routine: with `write` the attribute is always written; without,
// only when it is already there (in the element or its out-storage) with another text.
std::string GetStrAttr(const IHierStoragePtr& storage, const std::string& name, const std::string& def);
void PutStrAttr(const IHierStoragePtr& storage, const std::string& name, const std::string& value, bool write);
// The text with its language references expanded, decoded from UTF-8.
std::u16string GetMLStrAttr(const IHierStoragePtr& storage, const std::string& name, const std::string& def);
// "yes", "-1", "True" / "no", "0" in exactly that case; anything else gives the default.
bool GetBoolAttr(const IHierStoragePtr& storage, const std::string& name, bool def);
// Written as "yes" or "no".
void PutBoolAttr(const IHierStoragePtr& storage, const std::string& name, bool value, bool write);
// Decimal, or hexadecimal after "$".
std::int32_t GetIntAttr(const IHierStoragePtr& storage, const std::string& name, std::int32_t def);
void PutIntAttr(const IHierStoragePtr& storage, const std::string& name, std::int32_t value, bool write);
// "," is read as ".".
double GetFloatAttr(const IHierStoragePtr& storage, const std::string& name, double def);
// Rounded to the nearest multiple of the minimum float step, general format, "." as separator.
void PutFloatAttr(const IHierStoragePtr& storage, const std::string& name, double value, bool write);
// "$AARRGGBB" or a decimal number; `def` is AARRGGBB.
TRGBQuad GetColorAttr(const IHierStoragePtr& storage, const std::string& name, std::uint32_t def);
void PutColorAttr(const IHierStoragePtr& storage, const std::string& name, TRGBQuad value, bool write);
// Position of the text in a list of slash-prefixed names ("/png/jpeg/jpng/unknown"), exact case.
int GetEnumAttr(const IHierStoragePtr& storage, const std::string& name, const std::string& names, int def);
void PutEnumAttr(const IHierStoragePtr& storage, const std::string& name, const std::string& names, int position,
                 bool write);
std::string ReplaceDecimalSeparator(const std::string& text);
// Replace(name, "yes"/"no") when the collection is present and `apply` holds.
void ReplaceBoolParam(const IParamCollectionPtr& params, const std::string& name, bool value, bool apply);

} // namespace EngineGeneralClasses

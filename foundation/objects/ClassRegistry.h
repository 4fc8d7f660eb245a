// The class registry: data-nameable classes registered under type names (ASCII case ignored,
// registration order kept), and objects created from a type string such as
// "function_sin{name=wave\amp=2}". Each library fills it from an explicit registration
// function called at start; nothing registers itself from a static initialiser.
#pragma once

#include "foundation/objects/AbstractObject.h"
#include "foundation/objects/HashList.h"

#include <string>
#include <string_view>
#include <typeinfo>

// One registry entry: the type name as registered (case kept) and its class.
struct TClassRecord {
    std::string name;
    TAbstractClass cls;
};

using TClassesRegistry = THashList<TClassRecord>;

namespace GeneralClasses {

// Registers `cls` under `typeName`; throws EHashListError "Duplicate entry." when the name is
// already registered in any case. A class may be registered under several names.
void AddClass(const TAbstractClass& cls, const std::string& typeName);

template <class T>
void AddClass(const std::string& typeName)
{
    AddClass(ClassOf<T>(), typeName);
}

// The class registered under the name (case ignored, blanks significant); no class when absent.
TAbstractClass GetAbstractClass(std::string_view typeName);

// The first name registered for exactly this class (a descendant does not match); "" when none.
std::string GetClassName(const TAbstractClass& cls);
// Same for a type, e.g. GetClassName(typeid(*this)) inside an object.
std::string GetClassName(const std::type_info& type);

// Creates an object from a type name optionally followed by "{creation parameters}" (the last
// character is dropped as the closing brace). nullptr when the name is not registered;
// exceptions of the object's creation pass on.
TAbstractObjectPtr CreateObjectByString(std::string_view text);

// The registry itself, for inspection.
const TClassesRegistry& Registry();
// Forgets every registration (tests).
void ResetRegistry();

} // namespace GeneralClasses

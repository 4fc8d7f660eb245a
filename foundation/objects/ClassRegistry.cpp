/*
 * Keeps one process-wide list of type names with their classes and makes objects from type
 * strings. AddClass fills the list; CreateObjectByString splits its text into name and parameters,
 * looks the class up and lets it create the object. GetClassName goes the other way, from a type
 * to a name. A type string resolves only once its class is registered, so registration has to come
 * first.
 */
#include "foundation/objects/ClassRegistry.h"

namespace {

TClassesRegistry& TheRegistry()
{
    // Built on the first call, so a registration finds the list ready however early it runs.
    static TClassesRegistry registry;
    return registry;
}

} // namespace

namespace GeneralClasses {

void AddClass(const TAbstractClass& cls, const std::string& typeName)
{
    // An empty class takes no entry, which lets GetClassName dereference each record's Type().
    if (!cls)
        return;
    TheRegistry().Add(typeName, TClassRecord{typeName, cls});
}

TAbstractClass GetAbstractClass(std::string_view typeName)
{
    const TClassesRegistry& registry = TheRegistry();
    int index = registry.IndexOf(typeName);
    return index >= 0 ? registry.Item(index).cls : TAbstractClass();
}

std::string GetClassName(const TAbstractClass& cls)
{
    return cls ? GetClassName(*cls.Type()) : std::string();
}

std::string GetClassName(const std::type_info& type)
{
    const TClassesRegistry& registry = TheRegistry();
    for (int i = 0; i < registry.Count(); ++i) {
        const TClassRecord& record = registry.Item(i);
        if (*record.cls.Type() == type)
            return record.name;
    }
    return std::string();
}

TAbstractObjectPtr CreateObjectByString(std::string_view text)
{
    std::string_view typeName = text;
    std::string_view params;
    // For "function_sin{amp=2}" the brace is at 12, so the name is the first 12 characters and the
    // parameters are the 19 - 13 - 1 = 5 characters "amp=2".
    std::size_t brace = text.find('{');
    if (brace != std::string_view::npos) {
        typeName = text.substr(0, brace);
        // Everything after the brace but the last character, which should be the closing "}".
        std::size_t first = brace + 1;
        if (text.size() > first)
            params = text.substr(first, text.size() - first - 1);
    }
    TAbstractClass cls = GetAbstractClass(typeName);
    return cls ? cls.Create(params) : nullptr;
}

const TClassesRegistry& Registry()
{
    return TheRegistry();
}

void ResetRegistry()
{
    TheRegistry().Clear();
}

} // namespace GeneralClasses

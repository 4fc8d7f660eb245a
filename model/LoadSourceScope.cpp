/*
 * Keeps a per-thread stack of place names, pushed and popped by the scope objects, and puts them
 * in front of the text of load warnings.
 */
#include "model/LoadSourceScope.h"

#include "foundation/core/Diagnostics.h"

#include <utility>
#include <vector>

namespace {

thread_local std::vector<std::string> loadSourceParts;

}  // namespace

TLoadSourceScope::TLoadSourceScope(std::string part)
{
    loadSourceParts.push_back(std::move(part));
}

TLoadSourceScope::~TLoadSourceScope()
{
    // Removes the last step whichever scope is ending, so scopes must end in reverse order of
    // creation, on their own thread.
    loadSourceParts.pop_back();
}

std::string TLoadSourceScope::Describe(const std::string& text)
{
    std::string result;
    for (const std::string& part : loadSourceParts)
        result += part + ": ";
    return result + text;
}

bool TLoadSourceScope::IsOpen()
{
    return !loadSourceParts.empty();
}

std::string ElementPlace(const std::string& tag, const std::string& name)
{
    return tag + " \"" + name + "\"";
}

void ReportTakenName(const std::string& tag, const std::string& name)
{
    Diagnostics::Warning(TLoadSourceScope::Describe(ElementPlace(tag, name) + " dropped: the name is taken"));
}

// Where the title's data loaders are: the file, then the elements inside it, kept per thread while
// a load runs, so that what a loader drops is reported with the place it was dropped from.
#pragma once

#include <string>

class TLoadSourceScope {
public:
    // One step of the place: a file name, or an element ("object_def \"cup\"").
    explicit TLoadSourceScope(std::string part);
    ~TLoadSourceScope();
    TLoadSourceScope(const TLoadSourceScope&) = delete;
    TLoadSourceScope& operator=(const TLoadSourceScope&) = delete;

    // The steps of the scopes alive, outermost first, each followed by ": ", then the text.
    static std::string Describe(const std::string& text);
    // Whether a scope is alive on this thread.
    static bool IsOpen();
};

// An element as one step of the place: tag "name".
std::string ElementPlace(const std::string& tag, const std::string& name);

// One warning: the element of that tag and name was dropped because its collection already holds
// the name.
void ReportTakenName(const std::string& tag, const std::string& name);

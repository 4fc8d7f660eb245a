// The players' file "users.dat" of a preferences folder as the framework's preference-file scheme
// keeps it, deciphered, with the story text each profile holds as escaped XML unescaped: what a
// test reads to check a save point.
#pragma once

#include <string>
#include <utility>

#include "app/TitleConstants.h"
#include "tests/app/DemoHarness.h"

// The deciphered players' file with its stories unescaped; empty when it is missing.
inline std::string StoredStoryText(const std::string& folder)
{
    std::string plain = DemoPreferenceFile(folder, "users.dat", VL2_UserProfilesKey);
    for (const auto& [from, to] : {std::pair{"&quot;", "\""}, std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}}) {
        for (std::size_t at = plain.find(from); at != std::string::npos; at = plain.find(from, at + 1))
            plain.replace(at, std::string(from).size(), to);
    }
    return plain;
}

// The element of the task of that name in a stored story text, from its name to its end; "" when
// absent.
inline std::string StoredStoryTask(const std::string& story, const std::string& task)
{
    const std::size_t at = story.find("name=\"" + task + "\"");
    if (at == std::string::npos)
        return {};
    const std::size_t end = story.find("</task>", at);
    return story.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

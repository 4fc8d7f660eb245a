// The demo's texts: every language reference of the gallery and of the screens is present in every
// language file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string LabelsFileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Parameters a screen's code hands a factory for a text of the widget it makes (the diary's and the
// campaign map's task labels, scene buttons and journal notes, the choice screens' labels): filled
// in before any language lookup, so no reference (the scene buttons' "id" names the question's, the
// map's "objects_left_visible" its label's state line's).
const std::set<std::string> FactoryTextParameters{"caption", "scenename", "name", "text", "id", "objects_left_visible"};

std::set<std::string> References(const std::string& text)
{
    std::set<std::string> keys;
    const std::regex reference(R"(text="[^"]*%([A-Za-z0-9_]+)%)");
    for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it)
        if (!FactoryTextParameters.count((*it)[1]))
            keys.insert((*it)[1]);
    return keys;
}

TEST(GalleryLabels, EveryLanguageReferenceIsInEveryLanguageFile)
{
    std::string gallery = LabelsFileText(VELMORA_GALLERY_FILE);
    // The header comment's example is no reference.
    gallery = gallery.substr(gallery.find("-->"));
    std::map<std::string, std::set<std::string>> sources{{"gallery", References(gallery)}};
    ASSERT_FALSE(sources["gallery"].empty());
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_SOURCE_DIR "/data/screens"))
        sources[entry.path().filename().string()] = References(LabelsFileText(entry.path().string()));
    ASSERT_FALSE(sources["GS_Main.xml"].empty());
    for (const char* file : {"default.lng", "de.lng"}) {
        std::string language = LabelsFileText(std::string(VELMORA_LANGUAGE_FOLDER) + "/" + file);
        ASSERT_FALSE(language.empty()) << file;
        for (const auto& [source, keys] : sources)
            for (const std::string& key : keys)
                EXPECT_NE(language.find("<string name=\"" + key + "\">"), std::string::npos)
                    << key << " of " << source << " in " << file;
    }
}

}  // namespace

// The gallery's texts: every language reference it uses is present in every language file.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(GalleryLabels, EveryLanguageReferenceIsInEveryLanguageFile)
{
    std::string gallery = FileText(VELMORA_GALLERY_FILE);
    // The header comment's example is no reference.
    gallery = gallery.substr(gallery.find("-->"));
    std::set<std::string> keys;
    const std::regex reference(R"(text="[^"]*%([A-Za-z0-9_]+)%)");
    for (std::sregex_iterator it(gallery.begin(), gallery.end(), reference), end; it != end; ++it)
        keys.insert((*it)[1]);
    ASSERT_FALSE(keys.empty());
    for (const char* file : {"default.lng", "de.lng"}) {
        std::string language = FileText(std::string(VELMORA_LANGUAGE_FOLDER) + "/" + file);
        ASSERT_FALSE(language.empty()) << file;
        for (const std::string& key : keys)
            EXPECT_NE(language.find("<string name=\"" + key + "\">"), std::string::npos) << key << " in " << file;
    }
}

}  // namespace

/*
 * Exercises text expansion, the choice of a language, the list of languages and the reader of
 * language files. One fixture serves files from a map through the module's reader hook, and the
 * other writes real files to a temporary folder named by an environment variable. Both change the
 * global default file name and create the module's instance before each test, then finalize it and
 * put the name back. The reader tests need no instance, as they parse text directly.
 */
#include "foundation/text/MultiLanguages.h"
#include "foundation/core/Diagnostics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "foundation/text/MultiLanguagesInternal.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"

namespace {

// Language files served from memory through the module's file reader.
class MultiLanguagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedDefault = ML_DefaultResourceName;
        ML_DefaultResourceName = "default.lng";
        // The hook looks in m_files when it is called, so a test can add files after SetUp.
        // Returning false stands for a file that does not exist.
        ML_SetFileReader([this](const std::string& name, std::string& text) {
            auto it = m_files.find(name);
            if (it == m_files.end())
                return false;
            text = it->second;
            return true;
        });
        ML_Initialize();
    }
    void TearDown() override
    {
        // WithoutAnInstanceFunctionsAreNeutral has already finalized by now, so a second call must
        // be harmless.
        ML_Finalize();
        // The hook holds a pointer to this fixture and must not outlive it.
        ML_SetFileReader(nullptr);
        ML_DefaultResourceName = m_savedDefault;
    }

    std::map<std::string, std::string> m_files;
    std::string m_savedDefault;
};

// Eleven string elements, of which the last two have no usable key. "loop", "ping" with "pong",
// and "fan" lead back to themselves to test the limits on expansion.
constexpr const char* kDefaultFile = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- default strings -->
<language id="en" name="English">
  <strings>
    <string name="greeting">Hello</string>
    <string name="only_default">D</string>
    <string name="spaced">  pad  </string>
    <string name="nested">&lt;%Greeting%&gt;</string>
    <string name="loop">x%loop%</string>
    <string name="ping">a%pong%</string>
    <string name="pong">b%ping%</string>
    <string name="fan">%fan%%fan%%fan%%fan%%fan%%fan%</string>
    <string name="cdata"><![CDATA[  1 < 2  ]]></string>
    <string name="">no key</string>
    <string>no key either</string>
  </strings>
</language>)";

TEST_F(MultiLanguagesTest, ExpandsReferences)
{
    m_files["default.lng"] = kDefaultFile;
    // An empty identifier selects the default file alone.
    ASSERT_TRUE(ML_SetLanguage(""));
    ML_SetMacro("User", "Ann");
    ML_SetMacro("Raw", "%greeting%");

    struct TCase { const char* text; bool trim; std::string want; };
    // A key that starts with "0x" asks for a system error text. The rest is a decimal number, or a
    // hexadecimal one after "$": "2" gives error 2 and "$A" gives error 10, while "A" alone is no
    // number and gives nothing, as does 0. Trimming applies to the inserted value. The CDATA text
    // comes out without its outer blanks even when no trimming is asked for, unlike the plain text
    // of "spaced".
    const TCase cases[] = {
        {"%%", false, "%"},
        {"100%% sure", false, "100% sure"},
        {"50% off", false, "50% off"},                  // a lone "%" stays
        {"%greeting%, %name%!", false, "Hello, !"},    // unknown key gives nothing
        {"%GREETING%", false, "Hello"},                 // keys ignore case
        {"%User%", false, "Ann"},
        {"%user%", false, ""},                          // macros need exact case
        {"%Raw%", false, "%greeting%"},                 // macro values are not expanded
        {"%nested%", false, "<Hello>"},
        {"[%spaced%]", false, "[  pad  ]"},
        {"[%spaced%]", true, "[pad]"},
        {"%cdata%", false, "1 < 2"},
        {"%0xA%", false, ""},
        {"%0x0%", false, ""},
        {"%0x2%", false, std::strerror(2)},
        {"%0x$A%", false, std::strerror(10)},
    };
    // The text is added to the failure message because the loop otherwise hides which case failed.
    for (const TCase& c : cases)
        EXPECT_EQ(ML_ExpandString(c.text, c.trim), c.want) << c.text;

    EXPECT_EQ(ML_GetString("missing", "%greeting%!"), "Hello!");  // the default is expanded too
    EXPECT_TRUE(ML_HasString("ONLY_DEFAULT"));
    // The entry with name="" was not stored under an empty key.
    EXPECT_FALSE(ML_HasString(""));
    // Eleven elements less the two without a key.
    EXPECT_EQ(ML->GetStrings().GetCount(), 9);
}

TEST_F(MultiLanguagesTest, SelfReferenceStops)
{
    m_files["default.lng"] = kDefaultFile;
    ASSERT_TRUE(ML_SetLanguage(""));
    // Each level adds one "x" and expands the reference again. Expansion stops after 16 levels and
    // the last reference gives nothing, so exactly 16 letters remain.
    EXPECT_EQ(ML_ExpandString("%loop%"), std::string(16, 'x'));
    // The two strings call each other, so the letters alternate under the same limit on depth.
    std::string pingPong = ML_ExpandString("%ping%");
    EXPECT_EQ(pingPong.substr(0, 4), "abab");
    EXPECT_LE(pingPong.size(), 16u);
    // Six references per level would take 6^16 look-ups without the budget.
    EXPECT_EQ(ML_ExpandString("<%fan%>"), "<>");
}

TEST_F(MultiLanguagesTest, MacrosAreReplacedIgnoringCaseAndSurviveLanguageChanges)
{
    m_files["default.lng"] = kDefaultFile;
    ML_SetMacro("Who", "A");
    // Setting a macro ignores case and look-up does not. "WHO" therefore takes over the entry of
    // "Who" at index 0, with the new spelling, and the old spelling is no longer found.
    ML_SetMacro("WHO", "B");
    EXPECT_EQ(ML->GetMacroIndex("WHO"), 0);
    EXPECT_EQ(ML->GetMacroIndex("Who"), -1);
    ML_SetLanguage("");
    EXPECT_EQ(ML_ExpandString("%WHO%"), "B");
}

TEST_F(MultiLanguagesTest, LanguageFileOverridesTheDefaultFile)
{
    m_files["default.lng"] = kDefaultFile;
    m_files["de.lng"] = R"(<language id="de" name="German" original_name="Deutsch"><strings>
        <string name="GREETING">Hallo &amp; willkommen</string></strings></language>)";
    // The list entry links the identifier to its file name. Without it "DE" could not lead to
    // "de.lng".
    ML->GetLanguages().Add(std::make_unique<TLanguage>("de", "German", "Deutsch", "de.lng"));

    EXPECT_TRUE(ML_SetLanguage("DE"));
    // The key "GREETING" replaces "greeting" from the default file, as keys ignore case.
    EXPECT_EQ(ML_GetString("greeting", ""), "Hallo & willkommen");
    // A key that the German file lacks still comes from the default file.
    EXPECT_EQ(ML_GetString("only_default", ""), "D");
    EXPECT_EQ(ML_GetCurrentLanguageID(), "de");
    EXPECT_EQ(ML_GetCurrentLanguageName(), "German");

    // Each change starts again from the default file alone.
    EXPECT_TRUE(ML_SetLanguage(""));
    EXPECT_EQ(ML_GetString("greeting", ""), "Hello");
    EXPECT_EQ(ML_GetCurrentLanguageID(), "en");
}

TEST_F(MultiLanguagesTest, SetLanguageReportsWhetherAnyFileLoaded)
{
    // Neither file exists.
    EXPECT_FALSE(ML_SetLanguage(""));
    EXPECT_FALSE(ML_SetLanguage("zz"));
    // Only the language's own file.
    m_files["fr.lng"] = R"(<language id="fr" name="French"><strings><string name="a">b</string></strings></language>)";
    ML->GetLanguages().Add(std::make_unique<TLanguage>("fr", "French", "", "fr.lng"));
    // There is still no default file here, so one loaded file of the two is enough for true.
    EXPECT_TRUE(ML_SetLanguage("fr"));
    // A file without "strings" sets the id and name but counts as not loaded.
    m_files["default.lng"] = R"(<language id="xx" name="Nothing"/>)";
    EXPECT_FALSE(ML_SetLanguage(""));
    EXPECT_EQ(ML_GetCurrentLanguageID(), "xx");
    // The string "a" from the French file is gone as well, so a failed change does not keep the
    // old strings.
    EXPECT_EQ(ML->GetStrings().GetCount(), 0);
}

// A named language file that does not parse is reported; a missing one is not a fault.
TEST_F(MultiLanguagesTest, ABrokenLanguageFileIsReported)
{
    m_files["default.lng"] = R"(<language id="en" name="English"><strings></language>)";
    // Must exist before the load, or the message would not be captured.
    Diagnostics::TCapture capture;
    EXPECT_FALSE(ML_SetLanguage("zz"));
    // The first 42 characters are the two opening tags. The name in the unexpected closing tag
    // follows "</" and so starts at column 45.
    EXPECT_EQ(capture.Text(), "language file \"default.lng\": \"strings\" expected (line 1, column 45)");
}

TEST_F(MultiLanguagesTest, WithoutAnInstanceFunctionsAreNeutral)
{
    // Removes the instance that SetUp made, so the calls below run without one.
    ML_Finalize();
    EXPECT_EQ(ML_ExpandString("%a% 100%"), "%a% 100%");
    EXPECT_FALSE(ML_SetLanguage(""));
    EXPECT_EQ(ML_GetLanguages(), nullptr);
    // Without an instance even the caller's default is not returned.
    EXPECT_EQ(ML_GetString("a", "d"), "");
    // No result to compare: the call just has to return.
    ML_SetMacro("a", "b");
}

TEST(LanguageFileReader, RefusesBrokenDocumentsWithoutThrowing)
{
    // 50000 open elements without an end. The reader must refuse them without using up the stack,
    // which unlimited recursion could do.
    std::string nested;
    for (int i = 0; i < 50000; ++i)
        nested += "<a>";
    // Among these are an unquoted value, a raw "<" inside a value, an entity that XML does not
    // predefine, a character reference without digits, and a blank between "/" and ">".
    const std::string cases[] = {
        "", "   ", "plain text", "<", "<a", "<a b=1/>", "<a b='1/>", "<a b='<'/>", "<a>&nbsp;</a>", "<a>&#x;</a>",
        "<a>&amp</a>", "<a></b>", "<1/>", "<a$/>", "<a/ >", "<!-- open", "<![CDATA[ open", nested,
    };
    for (const std::string& text : cases) {
        TLanguageFileData data;
        // Cut to 40 characters, as the nested case is 150000 long.
        EXPECT_FALSE(ReadLanguageFile(text, data)) << text.substr(0, 40);
    }
}

TEST(LanguageFileReader, ReadsTheLanguageShape)
{
    TLanguageFileData data;
    // The input starts with a byte order mark, a declaration and a document type, all of which are
    // passed over. The root's tag name does not matter: it is "lang" here and "l" or "language" in
    // other tests. Only strings in the first "strings" element directly under the root count, so
    // "skip" and "second" must not appear.
    ASSERT_TRUE(ReadLanguageFile("\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE x>\n"
                                 "<lang id='pt' name=\"Portuguese\" original_name='Portugu&#234;s'>"
                                 "<other><string name='skip'>no</string></other>"
                                 "<strings><string name='a'>x<b>y</b>z</string><string name='e'/></strings>"
                                 "<strings><string name='second'>no</string></strings></lang >",
                                 data));
    EXPECT_EQ(data.Id, "pt");
    EXPECT_EQ(data.Name, "Portuguese");
    // Character 234 is written as UTF-8: the bytes C3 AA.
    EXPECT_EQ(data.OriginalName, "Portugu\xC3\xAAs");
    ASSERT_TRUE(data.HasStrings);
    ASSERT_EQ(data.Strings.size(), 2u);
    // Each tag inside the string becomes one space, so x<b>y</b>z reads as "x y z".
    EXPECT_EQ(data.Strings[0], (std::pair<std::string, std::string>("a", "x y z")));
    EXPECT_EQ(data.Strings[1], (std::pair<std::string, std::string>("e", "")));
}

// Languages listed from the application folder.
class LanguageListTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedDefault = ML_DefaultResourceName;
        // Written with a backslash, while the test creates the file with a forward slash. Both
        // must reach the same file.
        ML_DefaultResourceName = m_dir.File("lang\\default.lng");
        ML_Initialize();
    }
    void TearDown() override
    {
        ML_Finalize();
        ML_DefaultResourceName = m_savedDefault;
    }

    TTempDir m_dir;
    // Must stay below m_dir, whose path it needs when it is built. Members are destroyed in
    // reverse order, so the variable is put back before m_dir goes.
    TEnvVar m_data{"VELMORA2_DATA", m_dir.Path()};
    std::string m_savedDefault;
};

TEST_F(LanguageListTest, ListsFilesWithIdAndNameAndChoosesByIdIgnoringCase)
{
    WriteTestFile(m_dir.File("lang/default.lng"),
                  R"(<l id="en" name="English"><strings><string name="k">default</string></strings></l>)");
    WriteTestFile(m_dir.File("de.lng"),
                  R"(<l id="de" name="German" original_name="Deutsch"><strings><string name="k">de</string></strings></l>)");
    WriteTestFile(m_dir.File("fr.txt"), R"(<l id="fr" name="French"/>)");
    WriteTestFile(m_dir.File("zz_dup.lng"), R"(<l id="DE" name="Again"/>)");
    WriteTestFile(m_dir.File("noname.lng"), R"(<l id="nn"/>)");
    WriteTestFile(m_dir.File("broken.lng"), "<l id='x' name='y'");
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end.
    WriteTestFile(m_dir.File("image.png"), std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    WriteTestFile(m_dir.File("sub/it.lng"), R"(<l id="it" name="Italian"/>)");

    ML_LoadLanguages();
    TLanguages* languages = ML_GetLanguages();
    // "de.lng" and "fr.txt" remain, so the extension does not decide. The others drop out for a
    // repeated identifier, a missing name, broken or foreign content, or a place in a subfolder.
    ASSERT_EQ(languages->GetCount(), 2);
    // The original name is appended when the file gives one, and French has none.
    EXPECT_EQ(languages->GetItems(0)->GetDisplayName(), "German - Deutsch");
    EXPECT_EQ(languages->GetItems(1)->GetDisplayName(), "French");
    EXPECT_EQ(languages->GetItems(1)->FileName, m_dir.File("fr.txt"));
    // An index past the end gives null and does not throw.
    EXPECT_EQ(languages->GetItems(2), nullptr);
    EXPECT_EQ(languages->GetItems("FR"), languages->GetItems(1));
    EXPECT_EQ(languages->GetItems("it"), nullptr);

    EXPECT_TRUE(ML_SetLanguage("De"));
    EXPECT_EQ(ML_GetString("k", ""), "de");
    EXPECT_TRUE(ML_SetLanguage("qq"));  // not listed: the default file alone
    EXPECT_EQ(ML_GetString("k", ""), "default");
}

TEST_F(LanguageListTest, FilterRefusesPaths)
{
    WriteTestFile(m_dir.File("de.lng"), R"(<l id="de" name="German"/>)");
    WriteTestFile(m_dir.File("fr.lng"), R"(<l id="fr" name="French"/>)");
    // The filter is asked with a path, and false keeps that file out of the list.
    ML_LoadLanguages([](const std::string& path) { return path.find("fr.lng") == std::string::npos; });
    ASSERT_EQ(ML_GetLanguages()->GetCount(), 1);
    EXPECT_EQ(ML_GetLanguages()->GetItems(0)->Id, "de");
}

}  // namespace

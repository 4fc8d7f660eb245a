// The players' profiles: names ignoring case, the current profile, "users.dat" round trips, and an
// unreadable "users.dat" kept aside instead of being overwritten.
#include <gtest/gtest.h>

#include <filesystem>

#include "PrefsFixture.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Cipher.h"
#include "framework/GameDeclarations.h"
#include "framework/UserProfile.h"

namespace {

// An empty collection that has read nothing yet. Two of them share no state but the file, so
// loading into a second one tests what was really written.
std::shared_ptr<TUserProfileCollection> NewProfiles()
{
    return TAbstractObject::Create<TUserProfileCollection>();
}

// The collection loaded from a "users.dat" written as plain XML.
class UserProfiles : public PrefsFixture {
protected:
    // Writes the text as it stands instead of saving a collection, so a test can use files that
    // SaveUserProfiles would not produce, such as two elements for one name.
    std::shared_ptr<TUserProfileCollection> LoadPlain(const std::string& xml)
    {
        WriteTestFile(PrefsFile("users.dat"), xml);
        auto profiles = NewProfiles();
        profiles->LoadUserProfiles(m_engine);
        return profiles;
    }
};

TEST_F(UserProfiles, AddProfileIgnoresCaseAndKeepsTheFirstSpelling)
{
    auto profiles = NewProfiles();
    IUserProfilePtr ann = profiles->AddProfile("Ann");
    // Adding a name that differs only in case returns the existing profile, so the pointers are
    // equal and the count stays at 1.
    EXPECT_EQ(profiles->AddProfile("ANN"), ann);
    EXPECT_EQ(ann->GetName(), "Ann");
    EXPECT_EQ(profiles->GetCount(), 1);
    // Adding a profile does not select it; SetCurrentUserProfile has to be called for that.
    EXPECT_EQ(profiles->GetCurrentUserProfile(), nullptr);
}

TEST_F(UserProfiles, DeletingTheCurrentProfileLeavesNoneCurrentDeletingAnotherKeepsIt)
{
    auto profiles = NewProfiles();
    profiles->AddProfile("Ann");
    profiles->AddProfile("Bob");
    profiles->AddProfile("Cy");
    // The lower-case name selects "Bob", so the selection ignores case as adding does.
    profiles->SetCurrentUserProfile("bob");
    ASSERT_NE(profiles->GetCurrentUserProfile(), nullptr);
    profiles->Delete(TVariant("Cy"));
    ASSERT_NE(profiles->GetCurrentUserProfile(), nullptr);
    EXPECT_EQ(profiles->GetCurrentUserProfile()->GetName(), "Bob");
    // A string in the variant deletes by name, an integer by position. Ann is at 0 and Bob at 1,
    // so this removes the current profile and leaves Ann alone.
    profiles->Delete(TVariant(static_cast<std::int32_t>(1)));
    EXPECT_EQ(profiles->GetCurrentUserProfile(), nullptr);
    EXPECT_EQ(profiles->GetCount(), 1);
}

TEST_F(UserProfiles, EmptyStoryTextWritesNoDataStorageAndLoadsEmpty)
{
    auto profiles = NewProfiles();
    // The parameter gives the profile something to save besides its name, and it is checked after
    // loading to show that only the empty story was left out.
    profiles->AddProfile("Ann")->GetParams()->Replace("ShowHints", TVariant("yes"));
    ASSERT_TRUE(profiles->SaveUserProfiles(m_engine));
    std::string xml = ReadTestFile(PrefsFile("users.dat"));
    EXPECT_EQ(xml.find("datastorage"), std::string::npos) << xml;

    auto loaded = NewProfiles();
    loaded->LoadUserProfiles(m_engine);
    ASSERT_NE(loaded->GetItems(TVariant("Ann")), nullptr);
    EXPECT_EQ(loaded->GetItems(TVariant("Ann"))->GetCustomData(), "");
    EXPECT_EQ(VarToStr(loaded->GetItems(TVariant("Ann"))->GetParams()->GetParamValue("ShowHints", TVariant())), "yes");
}

TEST_F(UserProfiles, ElementsOfOneNameLoadIntoOneProfileLaterValuesWinning)
{
    // The second element adds to the first: "a" keeps its 1, as only the first sets it, and "b"
    // goes from 1 to 2. For the story the later element replaces "first", but within one element
    // the first datastorage counts, giving "second" and not "third".
    auto profiles = LoadPlain(R"(<userprofiles current_user_profile_name="ann">
  <userprofile name="Ann"><params><param name="a" value="1"/><param name="b" value="1"/></params>
    <datastorage>first</datastorage></userprofile>
  <userprofile name="ANN"><params><param name="b" value="2"/></params>
    <datastorage>second</datastorage><datastorage>third</datastorage></userprofile>
</userprofiles>)");
    ASSERT_EQ(profiles->GetCount(), 1);
    IUserProfilePtr ann = profiles->GetItems(TVariant("Ann"));
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(profiles->GetCurrentUserProfile(), ann);
    EXPECT_EQ(VarToStr(ann->GetParams()->GetParamValue("a", TVariant())), "1");
    EXPECT_EQ(VarToStr(ann->GetParams()->GetParamValue("b", TVariant())), "2");
    EXPECT_EQ(ann->GetCustomData(), "second");
}

TEST_F(UserProfiles, CurrentNameThatNamesNobodyLeavesNoneCurrent)
{
    // The name in the file matches no profile. Ann is still loaded and is not made current in its
    // place.
    auto profiles = LoadPlain(R"(<userprofiles current_user_profile_name="Zed"><userprofile name="Ann"/></userprofiles>)");
    EXPECT_EQ(profiles->GetCount(), 1);
    EXPECT_EQ(profiles->GetCurrentUserProfile(), nullptr);
}

TEST_F(UserProfiles, ApplicationFolderCopyIsNotRead)
{
    // The only "users.dat" lies in the application folder and the preferences folder has none, so
    // the load has to end with no profiles.
    WriteTestFile(AppFile("users.dat"), R"(<userprofiles><userprofile name="Ann"/></userprofiles>)");
    auto profiles = NewProfiles();
    profiles->LoadUserProfiles(m_engine);
    EXPECT_EQ(profiles->GetCount(), 0);
}

using UserProfileFile = PrefsKeysFixture;

TEST_P(UserProfileFile, NamesAndStoryTextRoundTripExactly)
{
    // The names hold XML's special characters, a percent sign and a letter of two UTF-8 bytes. The
    // story holds markup, an entity and a CDATA section as plain text: "&amp;" must come back as
    // those five characters and not as "&".
    const std::string names[] = {"A<&>\"'B", "50%", "Zo\xC3\xAB"};
    const std::string story = "<case id=\"1\">a &amp; b</case>\n<![CDATA[x]]> 100% \"done\"";
    auto profiles = NewProfiles();
    // Each story ends with its profile's name, so stories swapped between profiles would be
    // noticed.
    for (const std::string& name : names)
        profiles->AddProfile(name)->SetCustomData(story + name);
    // The name exists already, so AddProfile returns that profile and the parameter is added to it
    // without a fourth being made.
    profiles->AddProfile("50%")->GetParams()->Replace("ShowHints", TVariant("no"));
    profiles->SetCurrentUserProfile("zo\xC3\xAB");
    ASSERT_TRUE(profiles->SaveUserProfiles(m_engine));

    std::string bytes = ReadTestFile(PrefsFile("users.dat"));
    // Compares two truths: the root tag must be missing from the bytes exactly when there is an
    // encryption key. A plain file must show it and a keyed one must not.
    EXPECT_EQ(bytes.find("<userprofiles") == std::string::npos, !GameDeclarations().UP_EncryptionKey.empty());

    auto loaded = NewProfiles();
    loaded->LoadUserProfiles(m_engine);
    ASSERT_EQ(loaded->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Read by position, so the order of the profiles has to survive the round trip too.
        IUserProfilePtr profile = loaded->GetItems(TVariant(static_cast<std::int32_t>(i)));
        EXPECT_EQ(profile->GetName(), names[i]);
        EXPECT_EQ(profile->GetCustomData(), story + names[i]);
    }
    ASSERT_NE(loaded->GetCurrentUserProfile(), nullptr);
    EXPECT_EQ(loaded->GetCurrentUserProfile()->GetName(), names[2]);
    EXPECT_EQ(VarToStr(loaded->GetItems(TVariant("50%"))->GetParams()->GetParamValue("ShowHints", TVariant())),
              "no");
}

// Each way a "users.dat" can be unusable: it is read as empty, kept aside, and the next save
// writes a fresh file beside it.
TEST_P(UserProfileFile, UnreadableFileIsKeptAsideAndTheNextSaveWritesAFreshOne)
{
    auto written = NewProfiles();
    written->AddProfile("Ann")->SetCustomData("story");
    ASSERT_TRUE(written->SaveUserProfiles(m_engine));
    const std::string good = ReadTestFile(PrefsFile("users.dat"));
    // The damage below needs room: one case keeps half of the file and another changes the tenth
    // byte from its end.
    ASSERT_GT(good.size(), 40u);

    struct TCase {
        const char* name;
        std::string bytes;
        std::string readKey;
    };
    // A copy, because the loop overwrites the declared key and puts this value back after each
    // case.
    const std::string key = GameDeclarations().UP_EncryptionKey;
    // One bit of the closing tag (plain) or of the hexadecimal digits over it.
    std::string flipped = good;
    // In the plain file this is the "<" of the last closing tag, which the flipped bit turns into
    // "=", so the root element is never closed.
    std::size_t at = key.empty() ? good.rfind("</") : good.size() - 10;
    flipped[at] = static_cast<char>(flipped[at] ^ 1);
    std::vector<TCase> cases = {
        {"Truncated", good.substr(0, good.size() / 2), key},
        {"BitFlipped", flipped, key},
        {"EmptyFile", "", key},
    };
    // Reading without the key only differs from a good read when the file was written with one.
    if (!key.empty())
        cases.push_back({"KeyedReadWithoutKey", good, ""});

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the copy the previous case kept aside, whose name starts the same way;
        // otherwise the check for exactly one kept file would fail from the second case on.
        for (const std::string& name : PrefsEntries("users.dat"))
            std::filesystem::remove(PrefsFile(name));
        WriteTestFile(PrefsFile("users.dat"), c.bytes);
        // Stays in force for the load, the save and the reload of this case, so the fresh file is
        // written and read with the same key.
        GameDeclarations().UP_EncryptionKey = c.readKey;

        auto profiles = NewProfiles();
        {
            Diagnostics::TCapture capture;
            profiles->LoadUserProfiles(m_engine);
            EXPECT_TRUE(capture.Contains("users.dat")) << capture.Text();
        }
        EXPECT_EQ(profiles->GetCount(), 0);
        // The original name is free again, and the single kept file holds the same bytes, so the
        // file was moved and not rewritten.
        EXPECT_FALSE(std::filesystem::exists(PrefsFile("users.dat")));
        std::vector<std::string> kept = PrefsEntries("users.dat.unreadable-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadTestFile(PrefsFile(kept[0])), c.bytes);

        profiles->AddProfile("Bob");
        ASSERT_TRUE(profiles->SaveUserProfiles(m_engine));
        // Checked again because the save has written since; it must not have touched the kept
        // copy.
        EXPECT_EQ(ReadTestFile(PrefsFile(kept[0])), c.bytes);
        auto reloaded = NewProfiles();
        reloaded->LoadUserProfiles(m_engine);
        // Bob alone: nothing of the damaged file, such as Ann, finds its way into the new one.
        EXPECT_EQ(reloaded->GetCount(), 1);
        EXPECT_NE(reloaded->GetItems(TVariant("Bob")), nullptr);
        GameDeclarations().UP_EncryptionKey = key;
    }
}

TEST_P(UserProfileFile, SecondUnreadableFileNeverReplacesTheFirstKeptOne)
{
    WriteTestFile(PrefsFile("users.dat"), "first");
    // Each load moves the file it cannot read, so the second must find another free name beside
    // the first.
    NewProfiles()->LoadUserProfiles(m_engine);
    WriteTestFile(PrefsFile("users.dat"), "second");
    NewProfiles()->LoadUserProfiles(m_engine);
    std::vector<std::string> kept = PrefsEntries("users.dat.unreadable-");
    ASSERT_EQ(kept.size(), 2u);
    std::string contents = ReadTestFile(PrefsFile(kept[0])) + ReadTestFile(PrefsFile(kept[1]));
    // The kept files may be listed in either order, so both ways of joining their contents are
    // accepted.
    EXPECT_TRUE(contents == "firstsecond" || contents == "secondfirst") << contents;
}

TEST_P(UserProfileFile, WhenTheUnreadableFileCannotBeMovedNothingIsWritten)
{
    WriteTestFile(PrefsFile("users.dat"), "not a profile file");
    // The lambda reports whether loading and saving behaved as they should. The capture covers
    // both calls and must hold one message only, the one saying that the file will not be written.
    // The profile added in memory stays usable though the save is refused.
    ExpectWriteRefused("users.dat", [this] {
        auto profiles = NewProfiles();
        Diagnostics::TCapture capture;
        profiles->LoadUserProfiles(m_engine);
        profiles->AddProfile("Ann");
        return profiles->GetCount() == 1 && !profiles->SaveUserProfiles(m_engine) && capture.Count() == 1 &&
               capture.Contains("will not be written");
    });
}

TEST_P(UserProfileFile, FailedWriteKeepsTheOldFile)
{
    auto profiles = NewProfiles();
    profiles->AddProfile("Ann");
    ASSERT_TRUE(profiles->SaveUserProfiles(m_engine));
    ExpectWriteRefused("users.dat", [this] {
        auto more = NewProfiles();
        // The old file is still readable, so this collection has Ann from it and Bob added, two in
        // all, before the save fails.
        more->LoadUserProfiles(m_engine);
        more->AddProfile("Bob");
        // Opened after the load, so the message naming the file comes from the failed save.
        Diagnostics::TCapture capture;
        return more->GetCount() == 2 && !more->SaveUserProfiles(m_engine) && capture.Contains("users.dat");
    });
}

// Runs every TEST_P above once with each of the two keys; the TEST_F tests are not affected.
INSTANTIATE_TEST_SUITE_P(Keys, UserProfileFile, testing::Values(TKeys::Demo, TKeys::Empty), KeysName);

}  // namespace

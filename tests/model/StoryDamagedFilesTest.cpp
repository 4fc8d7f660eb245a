// Cut-short and bit-flipped copies of a story file, a stored story record and a participants
// file: each loads, or fails with one warning and leaves nothing loaded; what loaded saves and
// loads again alike.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/PreferenceFiles.h"
#include "framework/UserProfile.h"
#include "model/Participants.h"
#include "model/DataFiles.h"
#include "model/UserGameData.h"
#include "tests/support/TestSupport.h"

namespace story_damaged_files_test {

constexpr const char* kStoryFile = R"(<scenario>
  <case name="c1" completed="yes"><params><param name="currentstage" value="s1"/></params>
    <stages>
      <stage name="s1"><tasks><task name="t1" tasktype="2"><params><param name="scenename" value="park"/></params></task>
        <task name="t2"/></tasks></stage>
      <stage name="s2"/>
    </stages>
  </case>
  <case name="c2"/>
</scenario>)";

constexpr const char* kRecord = R"(<usergamedata Level="4" scores="900" journal=";a;b" open_gifts="x;y;" chosen_gifts="t1:z;" play_mode="1">
  <params><param name="currentcase" value="c1"/></params>
  <scenes><scene name="park" generated="yes"><params><param name="ho_names" value=";cup/l1;"/></params></scene></scenes>
  <cases><case name="c1"><stages><stage name="s1"><tasks><task name="t1" tasktype="0"/></tasks></stage></stages></case></cases>
</usergamedata>)";

constexpr const char* kParticipantsFile = R"(<participants>
  <participant name="ann" caption="Ann" age="27" type="client" slot="1" categories="music;art"/>
  <participant name="eve" type="ideal_match" open_categories="art"/>
</participants>)";

std::string SavedText(const IInterfacePtr& object, const std::string& rootTag)
{
    std::string xml;
    EXPECT_TRUE(PreferenceFiles::SaveObjectToXml(Supports<IPersistObject>(object), rootTag, xml));
    return xml;
}

std::vector<TDamagedFile> DamagedCopies(const std::string& bytes)
{
    std::vector<TDamagedFile> copies = TruncatedCopies(bytes);
    for (TDamagedFile& copy : BitFlippedCopies(bytes))
        copies.push_back(std::move(copy));
    return copies;
}

// Each damaged copy of a list file read as the game reads it into a fresh collection: a file that
// gives no document is reported once and loads nothing; a loaded collection saves and loads again
// alike.
void CheckListFile(const std::string& good, const std::string& rootTag,
                   const std::function<IInterfacePtr()>& make)
{
    TTempDir dir;
    const std::string file = dir.File("list.ini");
    for (const TDamagedFile& copy : DamagedCopies(good)) {
        ASSERT_TRUE(WriteTestFile(file, copy.bytes));
        Diagnostics::TCapture capture;
        IHierStoragePtr root = DataFiles::ReadDataFile(file);
        if (!root) {
            EXPECT_EQ(capture.Count(), 1) << copy.name << "\n" << capture.Text();
            EXPECT_TRUE(capture.Contains(file)) << copy.name << "\n" << capture.Text();
        }
        IInterfacePtr collection = make();
        Supports<IPersistObject>(collection)->Load(root);
        if (!root) {
            EXPECT_EQ(Supports<ICollection>(collection)->GetCount(), 0) << copy.name;
        }
        const std::string saved = SavedText(collection, rootTag);
        IInterfacePtr again = make();
        Supports<IPersistObject>(again)->Load(XMLStorage::CreateStorageFromUTF8(saved));
        EXPECT_EQ(SavedText(again, rootTag), saved) << copy.name;
    }
}

TEST(StoryDamagedFiles, StoryFile)
{
    CheckListFile(kStoryFile, "cases", [] { return TAbstractObject::Create<TUGDCaseCollection>(); });
}

TEST(StoryDamagedFiles, ParticipantsFile)
{
    CheckListFile(kParticipantsFile, "participants", [] { return TAbstractObject::Create<TParticipantCollection>(); });
}

// A damaged story text in a profile either loads or leaves the creation values with one warning;
// the record then saves into the profile and loads from it again alike.
TEST(StoryDamagedFiles, StoredRecord)
{
    const std::string good = kRecord;
    const std::string fresh = SavedText(TAbstractObject::Create<TUserGameData>(), "usergamedata");
    for (const TDamagedFile& copy : DamagedCopies(good)) {
        auto profiles = TAbstractObject::Create<TUserProfileCollection>();
        IUserProfilePtr profile = profiles->AddProfile("Ann");
        profile->SetCustomData(copy.bytes);
        auto record = TAbstractObject::Create<TUserGameData>();
        Diagnostics::TCapture capture;
        record->Init(profile);
        if (!copy.bytes.empty() && !PreferenceFiles::ParseDocument(copy.bytes, "copy")) {
            EXPECT_EQ(SavedText(record, "usergamedata"), fresh) << copy.name;
            EXPECT_GE(capture.Count(), 1) << copy.name;
        }
        const std::string saved = SavedText(record, "usergamedata");
        profile->SetCustomData(saved);
        auto again = TAbstractObject::Create<TUserGameData>();
        again->Init(profile);
        EXPECT_EQ(SavedText(again, "usergamedata"), saved) << copy.name;
    }
}

}  // namespace story_damaged_files_test

// Participants: the kinds from "type", saving and loading again, the display caption made once,
// and the participants file with a name taken twice.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "framework/PreferenceFiles.h"
#include "model/Participants.h"
#include "model/DataFiles.h"
#include "tests/support/TestSupport.h"

namespace participants_test {

// The root element of the text is the participant itself, so Load gets its attributes directly,
// without a collection around it.
std::shared_ptr<TParticipant> LoadParticipant(const std::string& xml)
{
    auto participant = TAbstractObject::Create<TParticipant>();
    participant->Load(XMLStorage::CreateStorageFromUTF8(xml));
    return participant;
}

// Goes through the saved text and parses it again, so the tests see which attributes were really
// written and not what the object remembers.
IHierStoragePtr SavedParticipant(const std::shared_ptr<TParticipant>& participant)
{
    std::string xml;
    EXPECT_TRUE(PreferenceFiles::SaveObjectToXml(participant, "participant", xml));
    return XMLStorage::CreateStorageFromUTF8(xml);
}

TEST(Participants, TypeMakesAClientAnIdealMatchOrACandidate)
{
    struct TCase {
        // Holds the whole attribute and not just its value, so the last case can leave "type" out
        // altogether.
        const char* attribute;
        bool client;
        bool idealMatch;
    };
    // The kind is matched exactly: "Client" with a capital makes no client. An unknown or absent
    // type leaves both flags false, which is a candidate.
    const TCase cases[] = {
        {"type=\"client\"", true, false},
        {"type=\"ideal_match\"", false, true},
        {"type=\"Client\"", false, false},
        {"type=\"other\"", false, false},
        {"", false, false},
    };
    for (const TCase& c : cases) {
        auto participant = LoadParticipant(std::string("<participant name=\"p\" ") + c.attribute + "/>");
        EXPECT_EQ(participant->GetIsClient(), c.client) << c.attribute;
        EXPECT_EQ(participant->GetIsIdealMatch(), c.idealMatch) << c.attribute;
    }
}

TEST(Participants, SavedParticipantLoadsAlike)
{
    auto match = LoadParticipant(R"(<participant name="eve" caption="Eve" age="31" description="d" avatar="av_eve"
        slot="s2" type="ideal_match" categories="music;art" open_categories="music"/>)");
    IHierStoragePtr saved = SavedParticipant(match);
    EXPECT_EQ(VarToStr(saved->GetAttr("type", TVariant(""))), "ideal_match");
    EXPECT_EQ(VarToStr(saved->GetAttr("slot", TVariant(""))), "s2");
    auto again = TAbstractObject::Create<TParticipant>();
    again->Load(saved);
    EXPECT_TRUE(again->GetIsIdealMatch());
    EXPECT_FALSE(again->GetIsClient());
    EXPECT_EQ(again->GetName(), "eve");
    EXPECT_EQ(again->GetSlot(), "s2");
    EXPECT_EQ(again->GetAvatarName(), "av_eve");
    EXPECT_EQ(again->GetDescription(), "d");
    EXPECT_EQ(again->GetChosenCategories(), "music;art");
    EXPECT_EQ(again->GetOpenCategories(), "music");

    // A candidate without slot: no "type", no "slot", the rest always.
    IHierStoragePtr plain = SavedParticipant(LoadParticipant(R"(<participant name="bo"/>)"));
    // The element above carries nine attributes. Without "type" and "slot" seven remain, and they
    // are written even when empty.
    EXPECT_EQ(plain->GetAttrCount(), 7);
    // Null as the default tells an absent attribute from one that is present but empty.
    EXPECT_TRUE(plain->GetAttr("type", TVariant::Null()).IsNull());
    EXPECT_TRUE(plain->GetAttr("slot", TVariant::Null()).IsNull());
    EXPECT_FALSE(plain->GetAttr("open_categories", TVariant::Null()).IsNull());
}

// Language files served from memory.
class ParticipantCaption : public testing::Test {
protected:
    // The file reader and the default name are global to the language code, so the old name is
    // kept for TearDown. No file has been stored yet, so a read during ML_Initialize would be
    // answered with false.
    void SetUp() override
    {
        m_savedDefault = ML_DefaultResourceName;
        ML_DefaultResourceName = "default.lng";
        ML_SetFileReader([this](const std::string& name, std::string& text) {
            auto it = m_files.find(name);
            if (it == m_files.end())
                return false;
            text = it->second;
            return true;
        });
        ML_Initialize();
    }
    // The reader holds a pointer to this fixture and has to be removed before the fixture is
    // destroyed. Restoring the name keeps later tests unaffected.
    void TearDown() override
    {
        ML_Finalize();
        ML_SetFileReader(nullptr);
        ML_DefaultResourceName = m_savedDefault;
    }
    // Replaces the stored language file, then sets the language again so that the new pattern
    // takes effect. The pattern goes into the XML unescaped, so it must not contain "<" or "&".
    void UsePattern(const std::string& pattern)
    {
        m_files["default.lng"] = R"(<language id="en" name="English"><strings><string name="participant_caption_pattern">)" +
                                 pattern + "</string></strings></language>";
        ASSERT_TRUE(ML_SetLanguage(""));
    }

    std::map<std::string, std::string> m_files;
    std::string m_savedDefault;
};

TEST_F(ParticipantCaption, MadeOnceAndKeptUntilLoadedAgain)
{
    UsePattern("%participant_name%, %participant_age%");
    const char* element = R"(<participant name="ann" caption="Ann" age="27"/>)";
    auto ann = LoadParticipant(element);
    EXPECT_EQ(ann->GetCaption(), "Ann, 27");
    // Making the caption leaves the name and age behind as text variables, which later expansions
    // can use.
    EXPECT_EQ(ML_ExpandString("%participant_name%/%participant_age%"), "Ann/27");

    UsePattern("%participant_name% (%participant_age% years)");
    // The pattern has changed, but the caption made by the first GetCaption is kept. Only the Load
    // below discards it, and the next call then gives "Ann (27 years)".
    EXPECT_EQ(ann->GetCaption(), "Ann, 27");
    ann->Load(XMLStorage::CreateStorageFromUTF8(element));
    EXPECT_EQ(ann->GetCaption(), "Ann (27 years)");
}

TEST(ParticipantsFile, LoadsWithTheFirstOfANameAndSavesBack)
{
    TTempDir dir;
    const std::string file = dir.File("participants.ini");
    WriteTestFile(file, R"(<people>
  <participant name="ann" type="client" slot="1"/>
  <participant name="ANN" type="ideal_match"/>
  <participant name="bo"/>
  <category name="music"/>
</people>)");
    auto participants = TAbstractObject::Create<TParticipantCollection>();
    Diagnostics::TCapture capture;
    // An absent file is a quiet failure: false, and no message. It is tried before the real file
    // so that the count of 1 below belongs to the name clash alone.
    EXPECT_FALSE(DataFiles::LoadFromFile(*participants, dir.File("absent.ini")));
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
    ASSERT_TRUE(DataFiles::LoadFromFile(*participants, file));
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
    EXPECT_TRUE(capture.Contains(file)) << capture.Text();
    EXPECT_TRUE(capture.Contains(file + ": participant \"ANN\" dropped: the name is taken")) << capture.Text();
    // Four elements give two participants: "ANN" is dropped with a message, while the "category"
    // element is passed over without one.
    ASSERT_EQ(participants->GetCount(), 2);
    // Being a client proves that the first "ann" was kept, since the dropped one is an ideal
    // match.
    EXPECT_TRUE(participants->GetItems(TVariant("Ann"))->GetIsClient());
    // The dropped namesake leaves no gap, so "bo" is at index 1.
    EXPECT_EQ(participants->GetItems(TVariant(std::int32_t{1}))->GetName(), "bo");
    EXPECT_EQ(participants->GetItems(TVariant::Null()), nullptr);
    // Adding null is ignored and must not leave an empty place that later loops would trip over.
    participants->Add(nullptr);
    EXPECT_EQ(participants->GetCount(), 2);

    std::string xml;
    ASSERT_TRUE(PreferenceFiles::SaveObjectToXml(participants, "participants", xml));
    auto again = TAbstractObject::Create<TParticipantCollection>();
    again->Load(XMLStorage::CreateStorageFromUTF8(xml));
    ASSERT_EQ(again->GetCount(), 2);
    EXPECT_EQ(again->GetItems(TVariant("ann"))->GetSlot(), "1");
    std::string xmlAgain;
    ASSERT_TRUE(PreferenceFiles::SaveObjectToXml(again, "participants", xmlAgain));
    // Comparing whole texts covers the attributes that have no check of their own here.
    EXPECT_EQ(xmlAgain, xml);
}

}  // namespace participants_test

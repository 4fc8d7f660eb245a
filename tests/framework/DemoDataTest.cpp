// The demo's first high scores and level records, as the build stages them in the application
// folder, read with the title's keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "PrefsFixture.h"
#include "foundation/text/MultiLanguages.h"
#include "framework/GameDeclarations.h"
#include "framework/HighScores.h"
#include "framework/LevelRecords.h"

namespace {

class DemoData : public PrefsFixture {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(VELMORA_TEST_APP_DIR "/highscores.dat"))
            GTEST_SKIP() << "no demo data staged in " VELMORA_TEST_APP_DIR;
        PrefsFixture::SetUp();
        UseKeys(TKeys::Demo);
        m_savedDefault = ML_DefaultResourceName;
        ML_DefaultResourceName = VELMORA_TEST_APP_DIR "/lang/default.lng";
        ML_Initialize();
        ASSERT_TRUE(ML_SetLanguage(""));
    }
    void TearDown() override
    {
        if (!m_engine)
            return;
        ML_Finalize();
        ML_DefaultResourceName = m_savedDefault;
        PrefsFixture::TearDown();
    }
    TEnvVar m_stagedData{"VELMORA2_DATA", VELMORA_TEST_APP_DIR};
    std::string m_savedDefault;
};

TEST_F(DemoData, HighScoresHoldFixedEntriesOfBothTables)
{
    auto scores = TAbstractObject::Create<THighScores>(
        "\\record_table={name=0\\max_records=10\\record_structure={param=Score\\param=Player\\param=Level\\param=Const}}"
        "\\record_table={name=1\\max_records=10\\record_structure={param=Score\\param=Player\\param=Level\\param=Const}}");
    scores->LoadHighScores(m_engine, false);
    for (const char* name : {"0", "1"}) {
        SCOPED_TRACE(name);
        IRecordTablePtr table = scores->GetRecordTables()->GetItems(TVariant(name));
        ASSERT_GE(table->GetRecords()->GetCount(), 2);
        int previous = 1 << 30;
        for (int i = 0; i < table->GetRecords()->GetCount(); ++i) {
            IRecordPtr record = table->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(i)));
            EXPECT_EQ(VarToStr(record->GetParams()->GetParamValue("Const", TVariant())), "yes");
            EXPECT_GT(record->GetScore(), 0);
            EXPECT_LE(record->GetScore(), previous);
            previous = record->GetScore();
        }
        // The house player's name comes from the language file.
        IRecordPtr best = table->GetRecords()->GetItems(TVariant(static_cast<std::int32_t>(0)));
        EXPECT_EQ(VarToStr(best->GetParams()->GetParamValue("Player", TVariant())), "Madame Orla");
    }
}

TEST_F(DemoData, LevelRecordsHoldBothTables)
{
    auto records = TAbstractObject::Create<TLevelRecords>("\\level_record_table={name=0}\\level_record_table={name=1}");
    records->LoadLevelRecords(m_engine);
    ILevelRecordPtr first = records->GetLevelRecordTables()->GetItems(TVariant("0"))->GetLevelRecords(1);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->GetIntValue("Score", -1, false), 0);
    EXPECT_FALSE(first->GetStringValue("Scorename", "", false).empty());
    EXPECT_NE(records->GetLevelRecordTables()->GetItems(TVariant("1"))->GetLevelRecords(1), nullptr);
}

}  // namespace

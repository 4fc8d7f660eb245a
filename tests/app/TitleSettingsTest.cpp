// The title's settings of the engine and the framework, as the start applies them, against the
// title's table of values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ModuleStartup.h"
#include "app/TitleConstants.h"
#include "foundation/core/EngineConstants.h"
#include "framework/Game.h"
#include "framework/GameDeclarations.h"

namespace {

class TitleSettings : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEngineConstants();
        ResetGameDeclarations();
        ApplyTitleConstants();
        ApplyTitleDeclarations();
    }
    void TearDown() override
    {
        ResetEngineConstants();
        ResetGameDeclarations();
    }
};

// One table of the high-score or level-record descriptor, built from its pieces.
std::string HighScoreTableText(int n)
{
    return std::string("\\record_table={name=") + std::to_string(n) + "\\max_records=10\\" +
           "record_structure={param=" + "Score" + "\\param=" + "Player" + "\\param=" + "Level" + "\\param=" + "Const" +
           "}}";
}

TEST_F(TitleSettings, EngineAndFrameworkHoldTheTitlesValues)
{
    EXPECT_EQ(DV_ScreenWidth, 1024);
    EXPECT_EQ(DV_ScreenHeight, 768);
    // Single precision, exactly as 4/3 and 1366/768 round.
    EXPECT_EQ(DV_MinAspectRatioForWideScreen, 1.3333334f);
    EXPECT_EQ(DV_MaxAspectRatioForWideScreen, 1.7786459f);
    EXPECT_EQ(DV_MinAspectRatioForWideScreen, 4.0f / 3.0f);
    EXPECT_EQ(DV_MaxAspectRatioForWideScreen, 1366.0f / 768.0f);
    EXPECT_DOUBLE_EQ(DV_MinFloatValue, 0.01);
    EXPECT_EQ(INI_FileName, "data\\ini\\Velmora2.ini");
    EXPECT_EQ(INI_PreferenceFolderName, "Velmora2");
    EXPECT_FALSE(INI_MouseDoubleClick);

    const TGameDeclarations& declarations = GameDeclarations();
    // The hints are kept among the stored options too, for a game without players.
    EXPECT_EQ(declarations.GameUsersParams, ";FullScreenMode;WideScreenMode;MusicVolume;SoundVolume;");
    auto game = TAbstractObject::Create<TGame>();
    EXPECT_TRUE(game->IsUsersParam("MusicVolume"));
    EXPECT_FALSE(game->IsUsersParam("Music")) << "a name counts only whole, between two ';'";
    EXPECT_EQ(declarations.HS_Structure, HighScoreTableText(0) + HighScoreTableText(1));
    EXPECT_EQ(declarations.LR_Structure,
              std::string("\\level_record_table={name=") + "0" + "}" + "\\level_record_table={name=" + "1" + "}");
    EXPECT_EQ(declarations.UP_FileName, "users.dat");

    // The five keys: options, level records, game file, profiles, high scores.
    EXPECT_EQ(declarations.GO_EncryptionKey.size(), 22u);
    EXPECT_EQ(declarations.LR_EncryptionKey.size(), 22u);
    EXPECT_EQ(INI_EncryptionKey.size(), 19u);
    EXPECT_EQ(declarations.UP_EncryptionKey.size(), 22u);
    EXPECT_EQ(declarations.HS_EncryptionKey.size(), 22u);

    // A departure kept on purpose: the product name has no suffix (it is the window's default caption).
    EXPECT_EQ(INI_ProductName, "velmora2");
    EXPECT_EQ(declarations.UP_CreateNewUserMLString, "%CreateNewUser%");
}

// Started as the program starts its modules, before any language file is loaded, the create row's
// caption is empty: its key expands to nothing until a language is loaded, and the players' screen
// expands it again each time it shows.
TEST_F(TitleSettings, TheCreateRowsCaptionAtStartIsTheKeysExpansionBeforeAnyLanguage)
{
    ResetGameDeclarations();
    StartModules();
    EXPECT_EQ(GameDeclarations().UP_CreateNewUserMLString, "%CreateNewUser%");
    EXPECT_EQ(GameDeclarations().UP_CreateNewUserName, "");
    FinishModules();
}

}  // namespace

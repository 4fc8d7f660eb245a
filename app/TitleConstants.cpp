#include "app/TitleConstants.h"

#include "foundation/core/EngineConstants.h"
#include "foundation/core/PreferenceAccess.h"
#include "foundation/text/MultiLanguages.h"
#include "framework/GameDeclarations.h"

void ApplyTitleConstants()
{
    INI_FileName = "data\\ini\\Velmora2.ini";
    INI_EncryptionKey = std::string(VL2_DefaultEncryptionKey);
    INI_ProductName = "velmora2";
    INI_PreferenceFolderName = "Velmora2";
    INI_MouseDoubleClick = false;
    // The game's saves are written by one copy at a time.
    INI_PreferenceAccess = pa_Alone;
    DV_ScreenWidth = 1024;
    DV_ScreenHeight = 768;
    DV_MinAspectRatioForWideScreen = 1.3333334f;
    DV_MaxAspectRatioForWideScreen = 1.7786459f;  // 1366 : 768
    DV_MinFloatValue = 0.01;
    // INI_CompanyName keeps the engine's default.
}

void ApplyTitleDeclarations()
{
    TGameDeclarations& declarations = GameDeclarations();
    declarations.GO_EncryptionKey = std::string(VL2_OptionsKey);
    declarations.UP_EncryptionKey = std::string(VL2_UserProfilesKey);
    declarations.HS_EncryptionKey = std::string(VL2_HighScoresKey);
    declarations.LR_EncryptionKey = std::string(VL2_LevelRecordsKey);
    // The hints are not among them: each player's own setting is kept in the profiles.
    declarations.GameUsersParams = ";FullScreenMode;WideScreenMode;MusicVolume;SoundVolume;";
    declarations.HS_Structure =
        "\\record_table={name=0\\max_records=10\\record_structure={param=Score\\param=Player\\param=Level\\param=Const}}"
        "\\record_table={name=1\\max_records=10\\record_structure={param=Score\\param=Player\\param=Level\\param=Const}}";
    declarations.LR_Structure = "\\level_record_table={name=0}\\level_record_table={name=1}";
    declarations.UP_CreateNewUserMLString = "%CreateNewUser%";
    // No language is loaded yet: the players' screen expands it again each time it shows.
    declarations.UP_CreateNewUserName = ML_ExpandString(declarations.UP_CreateNewUserMLString);
}

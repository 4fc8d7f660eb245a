#include "app/TitleConstants.h"

#include "foundation/core/EngineConstants.h"

void ApplyTitleConstants()
{
    INI_FileName = "data\\ini\\Velmora2.ini";
    INI_EncryptionKey = std::string(VL2_DefaultEncryptionKey);
    INI_ProductName = "velmora2";
    INI_PreferenceFolderName = "Velmora2";
    INI_MouseDoubleClick = false;
    DV_ScreenWidth = 1024;
    DV_ScreenHeight = 768;
    DV_MinAspectRatioForWideScreen = 1.3333334f;
    DV_MaxAspectRatioForWideScreen = 1.7786459f;  // 1366 : 768
    DV_MinFloatValue = 0.01;
    // INI_CompanyName keeps the engine's default.
}

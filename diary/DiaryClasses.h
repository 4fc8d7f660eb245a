// The diary library's registration: the diary screen and the title screens around it.
#pragma once

// Registers "Velmora2GameScreenMain", "Vl2GameScreenDificult" and "Velmora2GameScreenDiary"; after
// RegisterFrameworkClasses().
void RegisterDiaryClasses();

// The registration of the diary library's classes.
#pragma once

// Registers "Velmora2GameScreenMain" and "Vl2GameScreenDificult"; after RegisterFrameworkClasses().
void RegisterDiaryClasses();

// The framework's title-settable constants: file names, file keys and the descriptors of the
// high-score and level-record tables. One process-wide object holds them with the framework's
// defaults; the title overwrites what it needs at start, and tests set them per case.
#pragma once

#include <string>

struct TGameDeclarations {
    // Stored options: "options.dat" in the preferences folder.
    std::string GO_FileName = "options.dat";
    // An empty key keeps a file as plain XML.
    std::string GO_EncryptionKey;
    // True: every screen builds its widget tree while the game file loads.
    bool GO_LoadWidgetsWithGameScreen = true;
    // The game parameters kept in the options store, each between ";" (exact case).
    std::string GameUsersParams;

    // High scores: one "record_table" pair per table.
    std::string HS_Structure;
    std::string HS_FileName = "highscores.dat";
    std::string HS_EncryptionKey;

    // Level records: one "level_record_table" pair per table.
    std::string LR_Structure;
    std::string LR_FileName = "records.dat";
    std::string LR_EncryptionKey;

    // User profiles: preferences folder only.
    std::string UP_FileName = "users.dat";
    std::string UP_EncryptionKey;
    // The profiles screen's first row: the language text, and its expansion at the last show.
    std::string UP_CreateNewUserMLString = "%CreateNewUser%";
    std::string UP_CreateNewUserName = "Create new user";
};

// The process-wide declarations, read at the time of use.
TGameDeclarations& GameDeclarations();
// Puts every declaration back to the framework's default (tests, and before the title's values).
void ResetGameDeclarations();

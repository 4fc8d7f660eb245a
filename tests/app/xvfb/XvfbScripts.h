// The runner's scripts: each drives the demo from its main screen (the engine's showcase's, for a
// script that starts there) on the real window, checks the
// game's state with TXvfbRun::Check and keeps its screenshots. A new script is one function and
// one line in the table of XvfbScripts.cpp.
#pragma once

#include <string>
#include <vector>

#include "tests/app/xvfb/XvfbRun.h"

struct TXvfbScript {
    std::string Name;
    std::string About;
    void (*Run)(TXvfbRun& run);
    // Started as the showcase's program (velmora2-showcase) starts it, on its menu.
    bool Showcase = false;
};

// Every script, in the order the "all" of a family runs them.
const std::vector<TXvfbScript>& XvfbScripts();

// The screen is on top, in its normal state and past twice its click guard (within 1500 frames).
bool LooksSettled(TXvfbRun& run, const std::string& name);
// The diary shown over the main menu for that player (made current, added when new), settled and given
// a moment; false, with the check's line, when it does not settle.
bool LooksDiaryShownFor(TXvfbRun& run, const std::string& player);
// The quest text on the play screen, while one is shown, ended by a click on it.
void LooksDismissQuest(TXvfbRun& run);
// From the main menu, the diary opened by its start button and the task started from it as the story
// starts one, then its quest text ended; false, with the check's line, unless its level runs past its
// start.
bool LooksStartFromDiary(TXvfbRun& run, const std::string& task);
// A click on the play screen where the named widget of the group is opaque; false, with the check's
// line, where it is opaque nowhere.
bool LooksClickIn(TXvfbRun& run, const std::string& group, const std::string& name);
// Once the hint is ready, the Hint button pressed; the flight shot half-way (<name>_way), at the arrow's
// last frame (<name>_arrived) and while its object swells in the star circle (<name>_circle).
void LooksHintFlight(TXvfbRun& run, const std::string& name);

// The mini-game bench: each game played to its win (or a few moves where only skip ends it), then
// restarted and skipped; screenshots <game>_start and <game>_won.
void LookFindThePairs(TXvfbRun& run);
void LookPassages(TXvfbRun& run);
void LookPairPick(TXvfbRun& run);
void LookFreeDrag(TXvfbRun& run);
void LookJigsaw(TXvfbRun& run);
void LookSlidingTiles(TXvfbRun& run);
void LookMatchThree(TXvfbRun& run);
void LookLinkedCells(TXvfbRun& run);
void LookPyramid(TXvfbRun& run);
void LookShell(TXvfbRun& run);
void LookSequence(TXvfbRun& run);
void LookShootingGallery(TXvfbRun& run);
void LookPacking(TXvfbRun& run);
void LookPipes(TXvfbRun& run);
void LookGathering(TXvfbRun& run);
void LookGearTrain(TXvfbRun& run);
void LookRingPuzzle(TXvfbRun& run);
void LookRhythmLanes(TXvfbRun& run);
void LookScales(TXvfbRun& run);
void LookWordSearch(TXvfbRun& run);
void LookGraph(TXvfbRun& run);
void LookCategoryTest(TXvfbRun& run);
void LookGraphPath(TXvfbRun& run);
// All of the above in one run.
void LookBench(TXvfbRun& run);

// A new player's name typed on the keyboard into the players' screens; screenshot new_player.
void LookNewPlayer(TXvfbRun& run);
// The widget gallery opened from the main screen, every page turned to by its button;
// screenshots gallery_page_<n>.
void LookGallery(TXvfbRun& run);
// The garden's level in relaxed play, its amulet pressed and let go; screenshots amulet_level,
// amulet_dark and amulet_back.
void LookAmulet(TXvfbRun& run);
// The lab's first task started as the story starts it: the loading screen, then the level with its start
// animation (screenshot play_start) and without it (play_level).
void LookPlayStart(TXvfbRun& run);
// The diary shown with "show_diary" = 1 for a new player, as the play screen shows it; screenshot diary.
void LookDiary(TXvfbRun& run);
// The players, options, high-score (both tables and the reset question), rules and pause menu
// screens with its question; screenshots menus_<screen>.
void LookMenus(TXvfbRun& run);
// The story's cards with a picture of their own (the letter, the key's note, the cellar door), each
// shown over the main menu.
void LookStoryCards(TXvfbRun& run);
// The hidden-shapes task played on the play screen by clicks on half of its main-scene objects;
// screenshot play_clicks.
void LookPlayClicks(TXvfbRun& run);
// The greenhouse's inventory as the pots run out (their place stays empty) and as the seeds are
// taken (the row closes up); screenshots places_gap_inventory, places_carried_field and
// places_carried_panel (the pots in the hand with their count), places_carried_one_left,
// places_gap_after_pots, places_gap_closed.
void LookPlacesGap(TXvfbRun& run);
// The names level's desk drawer opened (screenshots close_up_<frame> as its close-up comes), the
// hint's line for nothing in its sight (close_up_hint_line) and a press beside it (close_up_closed).
void LookCloseUp(TXvfbRun& run);
void LookHintAim(TXvfbRun& run);
// Two parlour levels (names_list, stylist_shapes) started from the diary: each one's deal
// (clock_word_<task>_deal), the mantel clock's line after a click on it (clock_word_<task>_line) and the
// desk's close-up (clock_word_<task>_close_up).
void LookClockWord(TXvfbRun& run);
// The names level left through the in-game menu (names_again_left) and started again through the map
// (names_again_started); the top name of its first column found (names_again_found_<frame>).
void LookNamesAgain(TXvfbRun& run);
void LookHintLineLeft(TXvfbRun& run);
// The diary's journal with three notes (newest double page, then the first after "button_prev") and
// its voodoo page after the demo's only doll is found; screenshots diary_journal, diary_journal_first
// and diary_voodoo.
void LookDiaryPages(TXvfbRun& run);
// The first stage played for a new player: the diary opens Anna's category test (screenshot
// diary_match_test), her own card's lines clicked win nothing (diary_match_own_card), her interests
// picked on Edgar's card win and the win's line names both (diary_match_won), then the diary as the
// next stage starts (diary_match_after).
void LookDiaryMatch(TXvfbRun& run);
// The campaign map opened from the main menu (screenshot map), its first task won on top of it
// (map_settled) and another label picked (map_picked).
void LookMap(TXvfbRun& run);
// A games room's close-up view with find-the-pairs and the skip button (screenshot story_games_view),
// and the magnifying glass's screen over room D (story_games_magnifier).
void LookStoryGames(TXvfbRun& run);
// The hidden-shapes task started as the story starts a task and played by clicks in timed mode to its
// statistics screen (screenshots play_stat_level half-way and play_stat_statistics), that screen
// closed back to the lab, and the high score, the level record and the profiles read back.
void LookPlayStat(TXvfbRun& run);
// The main menu's start button, the diary (screenshot diary_loop_diary), a task picked there and its
// level started with a few objects found (diary_loop_level), the level won and the diary again
// (diary_loop_again).
void LookDiaryLoop(TXvfbRun& run);
// The story driver from the main menu through the new player's name (typed), the mode and the first
// diary page; a screenshot at every change of screen (playthrough_start_<n>_<screen>), each
// checked not blank.
void LookPlaythroughStart(TXvfbRun& run);
// The whole story played by the story driver from a fresh preferences folder to its end; a
// screenshot at every change of screen and every mini-game's end (playthrough_<n>_<what>).
void LookPlaythrough(TXvfbRun& run);
// The runner's player's story moved on to the games case, its four rooms played by the story
// driver; screenshots playthrough_games_<n>_<what> at every change of screen and mini-game's end.
void LookPlaythroughGames(TXvfbRun& run);

// The play screen's HUD and what it dims: the garden's doll taken (hud_doll_dialog, hud_doll_taken), the
// attic's amulet label pressed (hud_attic_no_doll), the quill's name on the pyramid's view
// (hud_quill_name), a drawer's shine under the magnifying glass (hud_shine_room, hud_shine_magnifier).
void LookHudDoll(TXvfbRun& run);
void LookHudAttic(TXvfbRun& run);
void LookHudQuill(TXvfbRun& run);
void LookHudShine(TXvfbRun& run);

/*
 * The table that ties a script's name on the command line to the function that plays it. The main
 * program compares the whole name with each entry, brings the game to its main screen, lets 30
 * frames pass and then calls the entry's function with the run; the function's failed checks
 * decide the exit status. The same table supplies the list of names and descriptions printed by
 * --list, in the order written here.
 */
#include "tests/app/xvfb/XvfbScripts.h"

// Returns a reference to the one table: the main program keeps a pointer to an entry after its
// search loop, which would dangle if each call returned a copy.
const std::vector<TXvfbScript>& XvfbScripts()
{
    // Built on the first call. Names must be unique, since the search does not stop at a match and
    // the last of two equal names would win. Names of up to 18 characters keep the printed
    // descriptions aligned. A new script needs its entry here and its function declared before
    // this point.
    static const std::vector<TXvfbScript> scripts = {
        {"bench", "every mini-game of the bench, played and skipped", &LookBench},
        {"bench_compare", "find-the-pairs", &LookFindThePairs},
        {"bench_twainpick", "pair-pick", &LookPairPick},
        {"bench_move", "free-drag", &LookFreeDrag},
        {"bench_jigsaw", "the jigsaw", &LookJigsaw},
        {"bench_tiles", "sliding tiles", &LookSlidingTiles},
        {"bench_match3", "match-three", &LookMatchThree},
        {"bench_xmatch", "linked cells", &LookLinkedCells},
        {"bench_pyramid", "the pyramid", &LookPyramid},
        {"bench_shell", "the shell game", &LookShell},
        {"bench_sequence", "repeat-the-sequence", &LookSequence},
        {"bench_gallery", "the shooting gallery", &LookShootingGallery},
        {"bench_package", "the packing game", &LookPacking},
        {"bench_pipe", "the pipes", &LookPipes},
        {"bench_gathering", "the gathering game", &LookGathering},
        {"bench_gear", "the gear train", &LookGearTrain},
        {"bench_rings", "the ring puzzle", &LookRingPuzzle},
        {"bench_rhythm", "the rhythm lanes, collision and program games", &LookRhythmLanes},
        {"bench_scales", "the scales", &LookScales},
        {"bench_words", "the word search", &LookWordSearch},
        {"bench_graph", "the untangling graph", &LookGraph},
        {"bench_category", "the category test", &LookCategoryTest},
        {"bench_graph_path", "the path-finding graph", &LookGraphPath},
        {"new_player", "a player's name typed into the new player's box", &LookNewPlayer},
        {"play_start", "a story task started on the play screen over the diary", &LookPlayStart},
        {"diary", "the diary over a new player's seeded story", &LookDiary},
        {"menus", "the players, options, high scores, rules and pause menu screens", &LookMenus},
        {"play_clicks", "the hidden-shapes task played half-way by clicks", &LookPlayClicks},
        {"places_gap",
         "the greenhouse's inventory as a find lands while a used-up thing leaves its place, a stack runs out and "
         "the next thing is taken",
         &LookPlacesGap},
        {"diary_pages", "the diary's journal leafed and its voodoo page after the last doll", &LookDiaryPages},
        {"map", "the campaign map: its labels, a level won on top of it, a label picked", &LookMap},
        {"story_games", "a games room's view with its mini-game and skip button, and the magnifying glass", &LookStoryGames},
        {"play_stat", "the hidden-shapes task played by clicks to its statistics screen and its close", &LookPlayStat},
        {"diary_loop", "the diary, a level it starts, the diary again", &LookDiaryLoop},
        {"playthrough_start", "the story from the main menu through a new player to the diary", &LookPlaythroughStart},
        {"playthrough", "the whole story played to its end (not in CI)", &LookPlaythrough},
        {"playthrough_games", "the games rooms played by the story driver (not in CI)", &LookPlaythroughGames},
    };
    return scripts;
}

// The demo data check: the title's data of an application folder loaded through the game's own
// loaders (scene list and definitions, categories, participants, story, level templates) and held
// apart, then checked by a table of rules, each a small function that adds one violation per fault.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/storage/HierStorage.h"
#include "model/SceneInterfaces.h"

class TWidgetFactoryCollection;

// One fault: the rule broken, the file (in the program's "\" form) and the element, and what is wrong.
struct TViolation {
    std::string Rule;
    std::string File;
    std::string Element;
    std::string What;
};

// "rule: file: element: what" (the element left out when empty).
std::string ViolationLine(const TViolation& violation);

// One scene of the list: its definition as the game loads it, and the file's elements, which the
// rules read only for what the loader turns into defaults (numbers out of range, factory names).
struct TCheckedScene {
    std::string Name;
    std::string File;
    ISceneDefPtr Def;
    IHierStoragePtr Raw;
    std::shared_ptr<TWidgetFactoryCollection> Factories;
};

struct TDemoData {
    // What the loading reported (files missing or not parsing, items dropped): rule "files".
    std::vector<TViolation> LoadReports;
    std::vector<TCheckedScene> Scenes;
    ICategoryCollectionPtr Categories;
    IParticipantCollectionPtr Participants;
    IHierStoragePtr ParticipantsRaw;
    IUserGameDataPtr Story;
    IHierStoragePtr StoryRaw;
    std::shared_ptr<TWidgetFactoryCollection> Templates;
    // The shipped language files: the default one first.
    std::vector<std::string> LanguageFiles;

    const TCheckedScene* FindScene(const std::string& name) const;
};

// The files of one run of the check, while it lives: each file's root as read (nothing for one that
// could not be had) and the "files" lines, one per file that could not be had.
class TFileReads {
public:
    TFileReads();
    ~TFileReads();
    TFileReads(const TFileReads&) = delete;
    TFileReads& operator=(const TFileReads&) = delete;

    IHierStoragePtr Read(const std::string& file, const std::string& element, const std::string& cipherKey);
    const std::vector<TViolation>& Lines() const { return m_lines; }
    // Masks the file of each line that an out-storage text of the files read named (a key may be
    // written into it with another separator: XMLStorage::OutStorageFileShown); other files stay whole.
    void MaskOutStorageFiles(std::vector<TViolation>& lines) const;

private:
    void Say(const std::string& file, const std::string& element, const std::string& what);

    TFileReads* m_previous;
    std::map<std::string, IHierStoragePtr> m_roots;
    std::set<std::string> m_said;
    std::vector<TViolation> m_lines;
    // Every file an out-storage text of the files read names, as Say keys it.
    std::set<std::string> m_outStorageFiles;
};

namespace DataCheck {

// Every file the check opens is read through this: the root element of a file of the application
// folder, read as the game reads it (deciphered with the key when one is given), together with every
// out-storage file its elements name, as deep as they go, so that no walk over its elements meets a
// file that does not parse. Nothing when the file is missing, cannot be read or deciphered, does not
// parse, lies outside the folder, names an out-storage file that does not parse or holds an element
// whose out-storage text names no file: one "files" line
// of the run says so (the file, the element naming it when given, the parser's message), once
// however often the file is read. Outside a run (no TFileReads alive) the line is a warning.
IHierStoragePtr ReadFile(const std::string& file, const std::string& element = "", const std::string& cipherKey = "");

// The root of the file an element's "_outstorage" names, read through ReadFile as the game reads it:
// the text split by the game's token reader, the file deciphered with its "cryptkey". Nothing when it
// names no file: ReadFile, reading the file that holds the element, left that file out with one
// "files" line naming the element and its text, masked.
IHierStoragePtr ReadOutStorage(const IHierStoragePtr& element);

inline constexpr const char* LevelTemplatesFile = "data\\widgets\\level_templates.xml";
// The screen that holds the mini-games' content.
inline constexpr const char* BenchScreenFile = "data\\screens\\GS_MiniGameBench.xml";

// Runs the load, keeping in reports each line it reports while it runs, and a failure that ends it
// as "<what> failed to load: <why>".
void CollectLoadReports(const std::string& what, const std::function<void()>& load, std::vector<std::string>& reports);

// Registers the classes the loaders create (once per process).
void RegisterClasses();
// Loads the title's data of the current application folder (modules started).
TDemoData LoadDemoData();

// Every task of the story, named with its case and stage for a violation's element.
struct TStoryTask {
    std::string Element;
    IUGDTaskPtr Task;
};
std::vector<TStoryTask> StoryTasks(const TDemoData& data);

using TRuleCheck = void (*)(const TDemoData& data, std::vector<TViolation>& out);
struct TDataRule {
    const char* Name;
    TRuleCheck Check;
};
// Every rule, in the order the lines are printed.
const std::vector<TDataRule>& Rules();

// The mini-games' rules over the bench screen (tools/datacheck/MiniGameRules.cpp).
void CheckMiniGames(const TDemoData& data, std::vector<TViolation>& out);
// The mini-games the scenes and their close-up views show: direct children, named with "minigame",
// their "instance_hint" in every language file; each name in a view's "win_next" (what its game's
// "win" starts) an object at a location of that view.
void CheckStoryMiniGames(const TDemoData& data, std::vector<TViolation>& out);
// The diary's voodoo page: its "start_minigame" (a flash scenario, or a group whose "aliases" map
// "next") names in its "next" a mini-game that is a direct child of the page.
void CheckVoodooFinale(const TDemoData& data, std::vector<TViolation>& out);
// The story covers every level kind (a task of each task type whose scene is defined) and every
// registered mini-game type (in the scenes of its tasks, on the diary's participant page or on its
// voodoo page): one line per kind or type missing.
void CheckStoryCoverage(const TDemoData& data, std::vector<TViolation>& out);

// The screens' reach over the window (tools/datacheck/ScreenRules.cpp): no screen's widgets reach
// past the window but its see-through "reach" widget below the last row; every veil covers the
// window; each full-window screen hides the screens it stands on, and no veil or dialog hides the
// screens meant to show under it; the leaving play screen's veil covers the screens it leaves for;
// every cursor a screen names is a cursor of the game file.
void CheckScreenReach(const TDemoData& data, std::vector<TViolation>& out);

// The property values data writes at run time (tools/datacheck/PropertyRules.cpp): in every XML file
// of the folder's "data" (enciphered ones with the title's key) and in the keyed custom settings, a
// Boolean property written by a button's "props_to_change", a flash scenario's text value or a
// property command takes only what the Variant's conversion makes a Boolean of.
void CheckPropertyValues(const TDemoData& data, std::vector<TViolation>& out);

// Every rule over the data.
std::vector<TViolation> CheckData(const TDemoData& data);
// Lines a rule writes before the rest of its violations are counted in one line.
inline constexpr std::size_t LinesShownPerRule = 8;
// One line per violation, grouped by rule in the order of each rule's first line; after
// LinesShownPerRule of a rule, one line counts the rest.
void WriteViolations(const std::vector<TViolation>& violations, std::ostream& out);
// Starts the modules over the application folder, checks its data, writes the violations' lines
// and finishes the modules; 0 without violations, 1 with some.
int RunDataCheck(const std::string& appFolder, std::ostream& out);

}  // namespace DataCheck

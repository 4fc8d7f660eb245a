/*
 * Checks the engine's helper routines: number, time and colour text, the preferences folder with
 * its saves and locks, the application folder, and the opening of web addresses. Much of what they
 * depend on is global to the process, such as language strings, engine constants, environment
 * variables and the URL launcher, so the tests set it through scope objects or reset it at the
 * end. The preferences tests share a fixture that points both the config home and the application
 * folder into a temporary folder, and there they compare what is on disk with what the routines
 * return.
 */
#include "foundation/files/EngineRoutines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/core/PreferenceAccess.h"
#include "foundation/files/FileLock.h"
#include "foundation/text/MultiLanguages.h"
#include "app/TitleConstants.h"
#include "foundation/files/UrlLauncher.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A language whose strings are given in code.
class TLanguageScope {
public:
    explicit TLanguageScope(const std::string& strings)
    {
        // Captures the strings by value, because the reader is called after this constructor's
        // argument may be gone. The file name is ignored, so any language asked for gets this
        // text.
        ML_SetFileReader([strings](const std::string&, std::string& text) {
            text = "<l id='t' name='T'><strings>" + strings + "</strings></l>";
            return true;
        });
        // Comes after the reader is set, so that the language text is taken from it and not from
        // real files.
        ML_Initialize();
        ML_SetLanguage("");
    }
    ~TLanguageScope()
    {
        // Undone in reverse: the language module is shut down while its reader is still in place.
        ML_Finalize();
        ML_SetFileReader(nullptr);
    }
};

TEST(EngineRoutines, FormatNumberGroupsWithTheLanguageSeparator)
{
    {
        TLanguageScope language("<string name='thousand_separator'>,</string>");
        struct TCase { std::int32_t value; const char* want; };
        // The smallest 32-bit value has no positive counterpart in its own type, so a formatter
        // that simply negated it would overflow. The 999 and 1000 cases mark where grouping
        // starts.
        for (auto c : {TCase{0, "0"}, TCase{999, "999"}, TCase{1000, "1,000"}, TCase{-1234, "-1,234"},
                       TCase{123456, "123,456"}, TCase{1234567, "1,234,567"},
                       TCase{std::numeric_limits<std::int32_t>::min(), "-2,147,483,648"}})
            EXPECT_EQ(EngineRoutines::FormatNumber(c.value), c.want) << c.value;
    }
    // The first scope has ended with its block, so the two never overlap. A language that defines
    // no separator leaves the digits ungrouped.
    TLanguageScope none("");
    EXPECT_EQ(EngineRoutines::FormatNumber(1234567), "1234567");
}

TEST(EngineRoutines, FormatTime)
{
    TLanguageScope language("<string name='time_separator'>.</string>");
    struct TCase { std::int32_t seconds; const char* separator; const char* want; };
    // Minutes are not carried into hours: 6000 seconds give 100:00. An empty separator means the
    // one of the language, so 75 seconds become 01.15.
    for (auto c : {TCase{5, ":", "00:05"}, TCase{600, ":", "10:00"}, TCase{75, ":", "01:15"},
                   TCase{6000, ":", "100:00"}, TCase{75, "", "01.15"}})
        EXPECT_EQ(EngineRoutines::FormatTime(c.seconds, true, c.separator), c.want) << c.seconds;
}

TEST(EngineRoutines, FloatToStrRoundsToTheStepHalvesToEven)
{
    struct TCase { double step, value; const char* want; };
    // The value is divided by the step, rounded with halves going to the even neighbour, and
    // multiplied back: 0.75 with step 0.5 is 1.5 steps, which rounds to 2 and gives 1. With step
    // 1, 2.5 goes down to 2 and 3.5 up to 4. A small negative value becomes 0 without a minus
    // sign.
    for (auto c : {TCase{0.01, 1.23456, "1.23"}, TCase{0.01, 2.5, "2.5"}, TCase{0.01, 0, "0"},
                   TCase{0.01, -0.004, "0"}, TCase{1, 2.5, "2"}, TCase{1, 3.5, "4"}, TCase{1, -2.5, "-2"},
                   TCase{0.5, 0.75, "1"}, TCase{0.001, 0.0004, "0"}, TCase{0.001, 1234.5678, "1234.568"}}) {
        // The step is a global constant that the routine reads when called, so it has to be set
        // before each case and reset after the loop.
        DV_MinFloatValue = c.step;
        EXPECT_EQ(EngineRoutines::FloatToStr(c.value), c.want) << c.value << " step " << c.step;
    }
    ResetEngineConstants();
}

// A value with more digits than 15 carry, or too large for the step to matter, is written with the
// digits it needs: its text reads back to the value written, never to another number or, past the
// largest double, to the default.
TEST(EngineRoutines, FloatToStrWritesATextThatReadsBackToTheValueWritten)
{
    struct TCase { double step, value; const char* want; };
    const double largest = std::numeric_limits<double>::max();
    // 90071992547409.92 has 16 significant digits, so 15 would lose the last one. Cutting the
    // largest double to 15 digits would round it up to 1.79769313486232E308, which lies beyond the
    // range and could not be read back.
    for (auto c : {TCase{0.01, 1e17, "1E17"}, TCase{0.01, -1e17, "-1E17"}, TCase{0.01, 9.3e16, "9.3E16"},
                   TCase{0.01, 1.25e18, "1.25E18"}, TCase{1, 1e19, "1E19"}, TCase{0.001, 1e300, "1E300"},
                   TCase{0.01, -1e300, "-1E300"}, TCase{0.01, 90071992547409.92, "90071992547409.92"},
                   TCase{0.01, 12345678901234.57, "12345678901234.57"}, TCase{0.01, 9876543210987.65, "9876543210987.65"},
                   TCase{0.01, largest, "1.7976931348623157E308"}, TCase{0.01, -largest, "-1.7976931348623157E308"},
                   TCase{1, 9007199254740992.0, "9007199254740992"}}) {
        DV_MinFloatValue = c.step;
        const std::string text = EngineRoutines::FloatToStr(c.value);
        EXPECT_EQ(text, c.want) << c.value << " step " << c.step;
        // None of the values is 0, so text that cannot be parsed shows up as the default.
        EXPECT_EQ(EngineRoutines::StrToFloatDef(text, 0), c.value) << text;
    }
    ResetEngineConstants();
}

TEST(EngineRoutines, StrToFloatDefTakesOnlyAPoint)
{
    TCommaLocale comma;
    struct TCase { const char* text; double want; };
    // The default 7 is not the value of any of the texts, so it marks a refusal: 1,5 is rejected
    // as a whole, not read as 1.
    for (auto c : {TCase{"1.5", 1.5}, TCase{"1,5", 7}, TCase{"", 7}, TCase{"abc", 7}, TCase{"-2e3", -2000}})
        EXPECT_EQ(EngineRoutines::StrToFloatDef(c.text, 7), c.want) << c.text;
}

TEST(EngineRoutines, ColourAndBlendingModeText)
{
    struct TColourCase { const char* text; std::int64_t def; std::uint32_t want; };
    // A dollar sign introduces hexadecimal with alpha in the top byte; other digits are decimal.
    // Only the low 32 bits count, for parsed values and defaults alike: -1 becomes FFFFFFFF and
    // the 33-bit default 1FF00FF00 becomes FF00FF00.
    for (auto c : {TColourCase{"$7F102030", 0, 0x7F102030u}, TColourCase{"$FF000000", 0, 0xFF000000u},
                   TColourCase{"16", 0, 16u}, TColourCase{"-1", 0, 0xFFFFFFFFu},
                   TColourCase{"red", 0x1FF00FF00LL, 0xFF00FF00u}, TColourCase{"", 5, 5u}})
        EXPECT_EQ(ColorToARGB(EngineRoutines::StrToColorDef(c.text, c.def)), c.want) << c.text;
    TRGBQuad c = EngineRoutines::StrToColorDef("$7F102030", 0);
    // The fields run from the lowest byte up: blue 30, green 20, red 10, alpha 7F.
    EXPECT_EQ(c, (TRGBQuad{0x30, 0x20, 0x10, 0x7F}));

    struct TModeCase { const char* text; TBlendingMode want; };
    // Names match with exact case; an unknown or empty one, like Screen with a capital, falls back
    // to bm_Normal.
    for (auto m : {TModeCase{"screen", bm_Screen}, TModeCase{"overlay", bm_Overlay},
                   TModeCase{"linearlight", bm_LinearLight}, TModeCase{"addition", bm_Addition},
                   TModeCase{"maxopaque", bm_MaxOpaque}, TModeCase{"Screen", bm_Normal}, TModeCase{"", bm_Normal},
                   TModeCase{"bltfast", bm_Normal}})
        EXPECT_EQ(EngineRoutines::StrToBlendingMode(m.text), m.want) << m.text;
}

TEST(EngineRoutines, Replace)
{
    EXPECT_EQ(EngineRoutines::ReplaceAll("a-b-A", "a", "xy"), "xy-b-A");
    // The result is not searched again: the first two letters become one a, the third is kept, and
    // the new pair aa stays.
    EXPECT_EQ(EngineRoutines::ReplaceAll("aaa", "aa", "a"), "aa");
    // An empty search text would match at every position, so the input comes back unchanged.
    EXPECT_EQ(EngineRoutines::ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(EngineRoutines::ReplaceIgnoreCase("a-b-A", "a", "x"), "x-b-x");
    EXPECT_EQ(EngineRoutines::ReplaceIgnoreCase("Hello HELLO", "hello", "bye"), "bye bye");
}

TEST(EngineRoutines, PtInRectIncludesEveryEdge)
{
    // The right and bottom edges count as inside, unlike in the usual half-open rectangles: 10 is
    // in, 11 is out.
    const TRect r = Rect(0, 0, 10, 10);
    struct TCase { TPoint p; bool want; };
    for (auto c : {TCase{{10, 10}, true}, TCase{{0, 0}, true}, TCase{{0, 10}, true}, TCase{{5, 5}, true},
                   TCase{{11, 10}, false}, TCase{{-1, 5}, false}, TCase{{5, 11}, false}, TCase{{5, -1}, false}})
        EXPECT_EQ(PtInRect(r, c.p), c.want) << c.p.X << "," << c.p.Y;
}

// The preferences folder under a temporary config home whose name is not ASCII.
class PreferencesTest : public testing::Test {
protected:
    // The tests here change the folder name and the access mode, which would otherwise carry over
    // into later tests.
    void TearDown() override { ResetEngineConstants(); }

    TTempDir m_dir;
    // Built from m_dir and used by m_xdg, so these members have to keep this order.
    std::string m_home = m_dir.Path() + "/\xC3\x85lesund config";  // "Ålesund config"
    TEnvVar m_xdg{"XDG_CONFIG_HOME", m_home};
    TEnvVar m_data{"VELMORA2_DATA", m_dir.Path() + "/app"};
};

TEST_F(PreferencesTest, FolderIsMadeUnderTheConfigHome)
{
    EXPECT_EQ(EngineRoutines::GetPreferencePath(), m_home + "/Larkspire/Larkspire/");
    ApplyTitleConstants();
    std::string path = EngineRoutines::GetPreferencePath();
    EXPECT_EQ(path, m_home + "/Larkspire/Velmora2/");
    EXPECT_TRUE(fs::is_directory(path));

    // The name is read at each call, so a change takes effect without any new initialisation.
    INI_PreferenceFolderName = "Other";
    EXPECT_EQ(EngineRoutines::GetPreferencePath(), m_home + "/Larkspire/Other/");
    // A name that is a path gives no folder at all.
    INI_PreferenceFolderName = "../../escape";
    Diagnostics::TCapture capture;
    EXPECT_EQ(EngineRoutines::GetPreferencePath(), "");
    EXPECT_TRUE(capture.Contains("must each name one folder")) << capture.Text();
    // Two steps up from the vendor folder inside the config home lead to m_dir, so this is where
    // the folder would have appeared.
    EXPECT_FALSE(fs::exists(m_dir.Path() + "/escape"));
}

// A preferences folder that cannot be used gives none: nothing is read or written (the shipped
// files in the application folder least of all), and the lookup says so once.
TEST_F(PreferencesTest, UnusableFolderIsReportedOnceAndNothingIsReadOrWritten)
{
    // Puts a plain file exactly where the preferences folder should be, so the folder cannot be
    // made.
    WriteTestFile(m_dir.File("blocked/Larkspire/Larkspire"), "a file in the way");
    WriteTestFile(m_dir.File("homefile"), "a file");
    fs::create_directories(m_dir.File("same/Larkspire/Larkspire"));
    struct TCase { const char* name; std::string xdg, home, app, said; };
    const TCase cases[] = {
        {"FileInTheWay", m_dir.File("blocked"), m_dir.Path(), m_dir.File("app"),
         "'" + m_dir.File("blocked/Larkspire/Larkspire") + "' is in the way"},
        {"NoUsableHome", "relative", m_dir.File("homefile"), m_dir.File("app"),
         "'" + m_dir.File("homefile/.config/Larkspire/Larkspire/") + "'"},
        {"ApplicationFolder", m_dir.File("same"), m_dir.Path(), m_dir.File("same/Larkspire/Larkspire"),
         "it is the application folder"},
    };
    // Grows over the cases, because the search below walks the whole temporary folder and also
    // meets the shipped files of earlier cases.
    std::set<fs::path> shipped;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TEnvVar xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home), data("VELMORA2_DATA", c.app);
        // If the routines fell back to the application folder, the load below would return this
        // text and the save would overwrite it.
        WriteTestFile(c.app + "/highscores.dat", "shipped");
        shipped.insert(fs::path(c.app));
        Diagnostics::TCapture capture;
        EXPECT_EQ(EngineRoutines::GetPreferencePath(), "");
        EXPECT_EQ(EngineRoutines::GetPreferencePath(), "");
        EXPECT_EQ(EngineRoutines::LoadTextToPrefsFile("highscores.dat"), "");
        EXPECT_FALSE(EngineRoutines::SaveTextToPrefsFile("highscores.dat", "saved"));
        // Two lookups, a load and a save all ran into the unusable folder, yet there is a single
        // line.
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains(c.said)) << capture.Text();
        EXPECT_EQ(ReadTestFile(c.app + "/highscores.dat"), "shipped");
        int written = 0;
        // Counts copies of the file outside the application folders, which would mean that the
        // refused save had written somewhere else.
        for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path()))
            written += entry.path().filename() == "highscores.dat" && shipped.count(entry.path().parent_path()) == 0;
        EXPECT_EQ(written, 0);
    }
}

// Only files of the saves' naming pattern go, and only those no running save holds locked.
TEST_F(PreferencesTest, StaleTemporaryFilesGoUnlessASaveHoldsThem)
{
    const std::string folder = EngineRoutines::GetPreferencePath();
    // A stale file is named with a dot, one of the listed names, another dot and exactly six
    // letters or digits. These each miss that in one way: a name not on the list, a hyphen, five
    // or seven characters, no leading dot. The exception is Held01, which fits but is locked
    // below.
    const std::vector<std::string> kept = {
        ".other.dat.a1B2c3", ".users.dat.Held01", ".users.dat.a-B2c3", ".users.dat.a1B2c", ".users.dat.a1B2c3d",
        "users.dat", "users.dat.unreadable-20261214-000000",
    };
    for (const std::string& name : kept)
        WriteTestFile(folder + name, name);
    WriteTestFile(folder + ".users.dat.a1B2c3", "stale");
    WriteTestFile(folder + ".options.dat.ZZZZZZ", "stale");
    // The link has a fitting name, yet it must stay, and its target must not be touched.
    ASSERT_EQ(::symlink((folder + "users.dat").c_str(), (folder + ".records.dat.Link01").c_str()), 0);
    // A flock lock belongs to the open file, not to the process, so the routine's own open of this
    // file is refused even though the test holds the lock in the same process.
    int held = ::open((folder + ".users.dat.Held01").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    std::vector<std::string> failures;
    // The two removed are the stale files of users.dat and options.dat.
    EXPECT_EQ(EngineRoutines::RemoveStaleTemporaryFiles(
                  folder, {"options.dat", "users.dat", "highscores.dat", "records.dat"}, failures),
              2);
    ::close(held);
    // A held file and a link are passed over silently; they are not reported as failures.
    EXPECT_TRUE(failures.empty());
    std::vector<std::string> expected = kept;
    expected.push_back(".records.dat.Link01");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder), expected);
    EXPECT_EQ(ReadTestFile(folder + "users.dat"), "users.dat");
}

TEST_F(PreferencesTest, RelativeConfigHomeFallsBackToHome)
{
    // Replaces the fixture's value for this test. The XDG rules demand an absolute path, so a
    // relative one is ignored and .config under HOME is used.
    TEnvVar xdg("XDG_CONFIG_HOME", "relative");
    TEnvVar home("HOME", m_dir.Path());
    EXPECT_EQ(EngineRoutines::GetPreferencePath(), m_dir.Path() + "/.config/Larkspire/Larkspire/");
}

TEST_F(PreferencesTest, TextFilesKeepLinesEndedByLineFeeds)
{
    // Both a carriage return with line feed and a lone carriage return become one line feed, and
    // the last line gets an ending too. Empty text stays empty instead of turning into one blank
    // line.
    ASSERT_TRUE(EngineRoutines::SaveTextToPrefsFile("a.txt", "one\r\ntwo\rthree"));
    std::string folder = EngineRoutines::GetPreferencePath();
    EXPECT_EQ(ReadTestFile(folder + "a.txt"), "one\ntwo\nthree\n");
    EXPECT_EQ(EngineRoutines::LoadTextToPrefsFile("a.txt"), "one\ntwo\nthree\n");
    EXPECT_EQ(EngineRoutines::LoadTextToPrefsFile("missing.txt"), "");
    ASSERT_TRUE(EngineRoutines::SaveTextToPrefsFile("a.txt", ""));
    EXPECT_EQ(ReadTestFile(folder + "a.txt"), "");
    // No temporary file is left behind.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    EXPECT_EQ(count, 1);

    WriteTestFile(m_dir.File("app/plain.txt"), "abc");
    // Loading also ends the last line, even though the file on disk does not.
    EXPECT_EQ(EngineRoutines::LoadTextFromAppFile("plain.txt"), "abc\n");
    EXPECT_EQ(EngineRoutines::LoadTextFromAppFile("none.txt"), "");
    ASSERT_TRUE(EngineRoutines::SaveTextToAppFile("saved.txt", "x\n"));
    EXPECT_EQ(ReadTestFile(m_dir.File("app/saved.txt")), "x\n");
}

TEST_F(PreferencesTest, FailedSaveKeepsTheOldFile)
{
    ASSERT_TRUE(EngineRoutines::SaveTextToPrefsFile("users.dat", "old"));
    std::string folder = EngineRoutines::GetPreferencePath();

    // Writes beyond 16 bytes fail (also when running as root).
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Exceeding the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error that the save can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the test may raise it again without special rights.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = EngineRoutines::SaveTextToPrefsFile("users.dat", std::string(1000, 'n'));
    // Restored before the checks, because the limit applies to every file this process writes,
    // including a test report.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadTestFile(folder + "users.dat"), "old\n");
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    EXPECT_EQ(count, 1);
    // Subfolders in the name are not created; the save just fails.
    EXPECT_FALSE(EngineRoutines::SaveTextToPrefsFile("no/such/folder.txt", "x"));
}

// The lock of a file: one holder at a time (another open of it is told it is held); let go when its
// holder goes, and when the process holding it is killed; the file it was on never blocks alone.
TEST_F(PreferencesTest, AFileLockHasOneHolderAndALockAKilledProcessLeftNeverBlocks)
{
    const std::string path = EngineRoutines::GetPreferencePath() + EngineRoutines::PreferencesLockFileName;
    {
        EngineRoutines::TFileLock first, second;
        // Both objects are in one process, so the lock has to tell apart separate opens and not
        // merely processes.
        EXPECT_EQ(first.Take(path), EngineRoutines::TFileLock::fl_Taken);
        EXPECT_EQ(second.Take(path), EngineRoutines::TFileLock::fl_Held);
        first.Release();
        EXPECT_EQ(second.Take(path), EngineRoutines::TFileLock::fl_Taken);
    }
    // The file stays behind after the lock is released; its existence says nothing about whether
    // it is held.
    EXPECT_TRUE(fs::exists(path));
    EngineRoutines::TFileLock after;
    EXPECT_EQ(after.Take(path), EngineRoutines::TFileLock::fl_Taken);
    after.Release();

    // A process that holds it and is killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        EngineRoutines::TFileLock held;
        const char taken = held.Take(path) == EngineRoutines::TFileLock::fl_Taken ? 't' : 'f';
        // Sends the result through the pipe, then sleeps with the lock held until the kill.
        // Leaving by _exit keeps the child from running the rest of the tests or the parent's
        // cleanup.
        if (::write(ready[1], &taken, 1) == 1)
            ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char taken = 0;
    // Waits until the child has tried the lock. The parent has closed its own writing end, so if
    // the child dies early the read returns 0 instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(taken, 't');
    EXPECT_EQ(after.Take(path), EngineRoutines::TFileLock::fl_Held);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Tried only after waitpid, when the child is gone and the system has closed its files and
    // dropped the lock.
    EXPECT_EQ(after.Take(path), EngineRoutines::TFileLock::fl_Taken);

    // Not to be had: a folder that does not exist.
    EngineRoutines::TFileLock nowhere;
    // Failure to open is told apart from a lock held by someone else.
    EXPECT_EQ(nowhere.Take(m_dir.File("none/running.lock")), EngineRoutines::TFileLock::fl_Failed);
}

// A program that only reads its preferences folder writes nothing there.
TEST_F(PreferencesTest, AProgramThatOnlyReadsThePreferencesSavesNothing)
{
    ASSERT_TRUE(EngineRoutines::SaveTextToPrefsFile("users.dat", "old"));
    INI_PreferenceAccess = pa_ReadOnly;
    // Cleared first, so that the code checked below must have been set by the refused save.
    errno = 0;
    EXPECT_FALSE(EngineRoutines::SaveTextToPrefsFile("users.dat", "new"));
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(EngineRoutines::LoadTextToPrefsFile("users.dat"), "old\n");
}

TEST(EngineRoutines, ApplicationFolderFromTheEnvironmentBecomesTheCurrentDirectory)
{
    TTempDir dir;
    TEnvVar data("VELMORA2_DATA", dir.Path());
    EXPECT_EQ(EngineRoutines::GetApplicationPath(), dir.Path() + "/");
    // InitializeModule changes this name and the current directory for the whole process, so both
    // are kept here and put back.
    std::string savedDefault = ML_DefaultResourceName;
    fs::path savedCwd = fs::current_path();
    EngineRoutines::InitializeModule();
    EXPECT_EQ(fs::current_path(), fs::path(dir.Path()));
    EXPECT_EQ(ML_DefaultResourceName, "lang\\default.lng");
    fs::current_path(savedCwd);
    ML_DefaultResourceName = savedDefault;
    // Taken from the running program itself, so the environment variable that moves the
    // application folder does not affect it.
    EXPECT_EQ(EngineRoutines::GetExecutablePath(), fs::canonical("/proc/self/exe").parent_path().string() + "/");
}

// Records the addresses it is asked to open.
class TRecordingLauncher : public IUrlLauncher {
public:
    bool Launch(std::string_view url) override
    {
        // Stores a copy, since the view is only valid during the call, and reports success without
        // opening anything.
        Calls.emplace_back(url);
        return true;
    }
    std::vector<std::string> Calls;
};

TEST(EngineRoutines, OpenURLPassesOnlyWebAddresses)
{
    auto launcher = std::make_shared<TRecordingLauncher>();
    SetUrlLauncher(launcher);
    // Refused are other schemes, an empty text, a missing host, a leading blank and control
    // characters. The length 11 is given so that the string keeps its zero byte: nine characters,
    // the zero and one letter.
    const std::string refused[] = {"file:///etc/passwd", "javascript:alert(1)", "", "https://", "ftp://host/x",
                                   " https://a.example", "https://a.example/\nrm", std::string("https://a\0b", 11),
                                   "https://a.example/\x7F"};
    for (const std::string& url : refused)
        EngineRoutines::OpenURL(url);
    EXPECT_TRUE(launcher->Calls.empty());
    EngineRoutines::OpenURL("https://example.com/a?b=c&d='e' f");
    EngineRoutines::OpenURL("HTTP://example.com");
    // Accepted addresses arrive unchanged, with quotes and a blank intact; the scheme is compared
    // without regard to case and is not rewritten.
    EXPECT_EQ(launcher->Calls,
              (std::vector<std::string>{"https://example.com/a?b=c&d='e' f", "HTTP://example.com"}));
    // Passing null brings back the default launcher, so later code does not reach the recorder.
    SetUrlLauncher(nullptr);
    EXPECT_NE(dynamic_cast<TXdgUrlLauncher*>(GetUrlLauncher().get()), nullptr);
}

}  // namespace

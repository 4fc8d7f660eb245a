/*
 * Gives tests an engine on dummy video and events whose folders are redirected into a temporary
 * directory by two environment variables, set in the constructor before SetUp creates the engine.
 * SetUp first brings the global constants, declarations and class registry to a known state, and
 * TearDown finishes the engine before resetting them. ExpectWriteRefused compares the preferences
 * folder before and after a check run without write access. The two profile-name functions mirror
 * each other around "users.dat", with "*" marking the current player.
 */
#include "PrefsFixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/TitleConstants.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/storage/StorageServices.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/GameDeclarations.h"
#include "framework/HighScores.h"
#include "framework/UserProfile.h"

namespace {

// Runs `check` as a user who cannot write `folder` (made read-only for the call): in this process
// when it does not run as root, else in a child process that gives up root first. 1 when the
// check held, 0 when it did not, -1 when root could not be given up.
int RunWithoutWriteAccess(const std::string& folder, const std::string& root, const std::function<bool()>& check)
{
    ::chmod(folder.c_str(), 0555);
    // Stays -1 unless a check really ran to its end, which covers a failed fork and a child killed
    // by a signal.
    int result = -1;
    if (::geteuid() != 0) {
        result = check() ? 1 : 0;
    } else {
        // The unprivileged child must be able to walk down to the folder.
        ::chmod(root.c_str(), 0755);
        // The check runs on the child's copy of memory, so its exit status is all that comes back;
        // changes it makes to variables are lost to the parent.
        pid_t child = ::fork();
        if (child == 0) {
            // The group goes first, because a process that has already given up root may no longer
            // change it.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            ::_exit(check() ? 0 : 1);
        }
        int status = 0;
        // Exit status 0 becomes 1 (held), 1 becomes 0 (did not hold), and 3 from the failed switch
        // becomes -1.
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
            result = WEXITSTATUS(status) == 0 ? 1 : WEXITSTATUS(status) == 1 ? 0 : -1;
    }
    ::chmod(folder.c_str(), 0755);
    return result;
}

}  // namespace

PrefsFixture::PrefsFixture()
    : m_configHome("XDG_CONFIG_HOME", m_dir.File("config")), m_data("VELMORA2_DATA", m_dir.File("app"))
{
}

void PrefsFixture::SetUp()
{
    ResetEngineConstants();
    // Must follow the reset, which would otherwise wipe the title's values.
    ApplyTitleConstants();
    ResetGameDeclarations();
    TRecord::ResetNameCounter();
    GeneralClasses::ResetRegistry();
    RegisterFoundationClasses();
    XMLStorage::Initialize();
    StorageServices::ResetStorageServices();
    WriteTestFile(m_dir.File("app/.keep"), "");
    m_engine = TEngine::CreateEngine(TEnginePlatform{m_video, m_video, m_events, m_clock});
    m_prefs = m_engine->GetPreferencePath();
    m_app = m_engine->GetAppPath();
    // Stops the test if the redirection did not work, before it can write to the user's real
    // preferences.
    ASSERT_EQ(m_prefs.rfind(m_dir.Path(), 0), 0u) << m_prefs;
}

void PrefsFixture::TearDown()
{
    // The engine finishes while the registry and declarations it was set up with are still in
    // place.
    m_engine->Done();
    m_engine.reset();
    ResetGameDeclarations();
    GeneralClasses::ResetRegistry();
    ResetEngineConstants();
}

void PrefsFixture::UseKeys(TKeys keys)
{
    TGameDeclarations& declarations = GameDeclarations();
    const bool demo = keys == TKeys::Demo;
    // These are global declarations that SetUp resets, so keys must be chosen after it.
    declarations.GO_EncryptionKey = demo ? std::string(VL2_OptionsKey) : "";
    declarations.UP_EncryptionKey = demo ? std::string(VL2_UserProfilesKey) : "";
    declarations.HS_EncryptionKey = demo ? std::string(VL2_HighScoresKey) : "";
    declarations.LR_EncryptionKey = demo ? std::string(VL2_LevelRecordsKey) : "";
}

std::vector<std::string> PrefsFixture::PrefsEntries(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& name : FolderEntries(m_prefs)) {
        if (name.rfind(prefix, 0) == 0)
            found.push_back(name);
    }
    return found;
}

std::string KeysName(const testing::TestParamInfo<TKeys>& info)
{
    return info.param == TKeys::Demo ? "DemoKeys" : "EmptyKeys";
}

void PrefsFixture::ExpectWriteRefused(const std::string& file, const std::function<bool()>& check)
{
    const std::string before = ReadTestFile(PrefsFile(file));
    const std::vector<std::string> entries = FolderEntries(m_prefs);
    int result = RunWithoutWriteAccess(m_prefs, m_dir.Path(), check);
    if (result < 0)
        GTEST_SKIP() << "cannot run without root here";
    EXPECT_EQ(result, 1) << "the check did not hold without write access";
    EXPECT_EQ(ReadTestFile(PrefsFile(file)), before);
    EXPECT_EQ(FolderEntries(m_prefs), entries);
}

bool WriteProfileNames(const std::shared_ptr<IEngine>& engine, const std::vector<std::string>& names)
{
    auto profiles = TAbstractObject::Create<TUserProfileCollection>();
    for (std::string name : names) {
        const bool current = !name.empty() && name.back() == '*';
        if (current)
            name.pop_back();
        // The profile is added before it is made current, since the current one is chosen by name:
        // "B*" adds "B" and then selects it.
        profiles->AddProfile(name);
        if (current)
            profiles->SetCurrentUserProfile(name);
    }
    return profiles->SaveUserProfiles(engine);
}

std::string StoredProfileNames(const std::shared_ptr<IEngine>& engine)
{
    auto profiles = TAbstractObject::Create<TUserProfileCollection>();
    // A new collection is loaded on each call, so the text reflects the file and not a running
    // game's profiles.
    profiles->LoadUserProfiles(engine);
    std::string text;
    for (int i = 0; i < profiles->GetCount(); ++i) {
        IUserProfilePtr profile = profiles->GetItems(TVariant(std::int32_t{i}));
        text += (i ? "," : "") + profile->GetName();
        if (profile == profiles->GetCurrentUserProfile())
            text += "*";
    }
    return text;
}

// A fixture for the framework's files: an engine over the dummy platform whose preferences and
// application folders lie in a temporary folder, the framework's declarations and the record
// counter reset, and the keys chosen per case (the demo title's, or none: plain XML).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "foundation/core/Clock.h"
#include "platform/dummy/DummyEventSource.h"
#include "platform/dummy/DummyVideo.h"
#include "tests/foundation/EnvVar.h"
#include "tests/support/TestSupport.h"

enum class TKeys { Demo, Empty };

class PrefsFixture : public testing::Test {
protected:
    PrefsFixture();
    void SetUp() override;
    void TearDown() override;

    // The four files' keys: the demo title's, or empty.
    static void UseKeys(TKeys keys);

    std::string PrefsFolder() const { return m_prefs; }
    std::string AppFolder() const { return m_app; }
    std::string PrefsFile(const std::string& name) const { return m_prefs + name; }
    std::string AppFile(const std::string& name) const { return m_app + name; }
    // Runs `check` as a user who cannot write the preferences folder and expects it to hold, with
    // the file and the folder as they were; skips where root cannot be given up.
    void ExpectWriteRefused(const std::string& file, const std::function<bool()>& check);
    // Names in the preferences folder that start with the prefix.
    std::vector<std::string> PrefsEntries(const std::string& prefix) const;

    TTempDir m_dir;
    TEnvVar m_configHome;
    TEnvVar m_data;
    std::string m_prefs;
    std::string m_app;
    TVirtualClock m_clock{1000};
    TDummyVideo m_video;
    TDummyEventSource m_events;
    std::shared_ptr<TEngine> m_engine;
};

// The fixture with each choice of keys.
class PrefsKeysFixture : public PrefsFixture, public testing::WithParamInterface<TKeys> {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        UseKeys(GetParam());
    }
};

std::string KeysName(const testing::TestParamInfo<TKeys>& info);

class IEngine;
// Writes "users.dat" through the engine with players of these names, the one marked "*" current.
bool WriteProfileNames(const std::shared_ptr<IEngine>& engine, const std::vector<std::string>& names);
// The names in the engine's "users.dat", the current one marked "*", joined by ",".
std::string StoredProfileNames(const std::shared_ptr<IEngine>& engine);

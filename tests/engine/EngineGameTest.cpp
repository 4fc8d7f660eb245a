// The engine's file and game entry points: enciphered text files, and the game object made from
// the game description file, with every kind of broken file ending in a failed start.
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineFakes.h"
#include "engine/EngineClasses.h"
#include "engine/Resource.h"
#include "engine/SoundDefinitions.h"
#include "engine/SoundResource.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Cipher.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/FoundationClasses.h"
#include "foundation/objects/PersistObject.h"
#include "foundation/storage/XMLStorage.h"
#include "platform/dummy/DummyAudioDevice.h"
#include "tests/support/TestSupport.h"
#include "tools/audiogen/AudioGen.h"

namespace {

// A game that loads from its element: the attribute "title" and, on request, a failure.
class TLoadableGame : public TPersistObject, public TRecordingGame {
public:
    void DoLoad(const IHierStoragePtr& storage) override
    {
        // The base load goes first, and Title is filled before the check that may throw. A missing
        // attribute reads as an empty string, so a description without a title loads normally.
        TPersistObject::DoLoad(storage);
        Title = VarToStr(storage->GetAttr("title", TVariant("")));
        if (Title == "throw")
            throw std::runtime_error("broken game");
    }
    std::string Title;
};

// Registered, but not a game.
class TNotAGame : public TPersistObject {};

// The result is hex text, not raw bytes, so an enciphered file can be cut or compared like any
// other string. The cipher takes the whole plain text in one call.
std::string Encipher(const std::string& plain, const std::string& key)
{
    return TCipher_Xtea(key).CodeString(plain, paEncode, SF_Hex);
}

// Tests here go through m_real, a plain TEngine that reads its game from a file. The inherited
// m_engine overrides LoadGame and would never look at the description.
class EngineGame : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The registry is shared by the whole process. Clearing it before registering keeps
        // classes left by another test out of this one, and TearDown clears it again for the next.
        GeneralClasses::ResetRegistry();
        RegisterFoundationClasses();
        // The names given here are what the "type" attribute is matched against. Case does not
        // matter: a description saying type="game" still makes this class.
        GeneralClasses::AddClass<TLoadableGame>("Game");
        GeneralClasses::AddClass<TNotAGame>("NotAGame");
        XMLStorage::Initialize();
        // Made here and not in a member initialiser, so the engine is built after the title's
        // constants are applied and the classes are registered. It shares the video, event source
        // and clock with m_engine.
        m_real = TEngine::CreateEngine(Platform());
    }
    void TearDown() override
    {
        // The engine is finished while the class registry is still filled and the constants still
        // hold. Tests that never call Init reach this line too, so Done has to accept an engine
        // that was not started.
        m_real->Done();
        GeneralClasses::ResetRegistry();
        EngineFixture::TearDown();
    }

    TTempDir m_dir;
    std::shared_ptr<TEngine> m_real;
};

// Each of the three line endings counts as one break and comes out as a line feed. "a\r\nb\r\n"
// shrinks from six bytes to four, while "a\nb" gains a final line feed. An empty file has no
// lines, so nothing is added to it.
TEST_F(EngineGame, CryptFileWithoutKeyIsItsLinesEachEndedByLineFeed)
{
    struct TCase {
        const char* name;
        std::string bytes;
        std::string want;
    };
    const TCase cases[] = {
        {"LastLineWithoutBreak", "a\nb", "a\nb\n"},
        {"CarriageReturnLineFeed", "a\r\nb\r\n", "a\nb\n"},
        {"BareCarriageReturn", "a\rb", "a\nb\n"},
        {"EmptyLinesKept", "a\n\n\nb\n", "a\n\n\nb\n"},
        {"EmptyFile", "", ""},
    };
    for (const TCase& c : cases) {
        // Each case overwrites the same file, so a failed write has to stop the test; otherwise
        // the previous case's bytes would be compared.
        ASSERT_TRUE(WriteTestFile(m_dir.File("plain.txt"), c.bytes));
        EXPECT_EQ(m_real->LoadCryptFile(m_dir.File("plain.txt"), ""), c.want) << c.name;
    }
}

TEST_F(EngineGame, CryptFileIsDecipheredWithTheKey)
{
    const std::string plain = "<game type=\"Game\"/>\n";
    ASSERT_TRUE(WriteTestFile(m_dir.File("coded.ini"), Encipher(plain, "SomeKey")));
    EXPECT_EQ(m_real->LoadCryptFile(m_dir.File("coded.ini"), "SomeKey"), plain);
    // A missing file gives an empty string with either key argument, the same result as an empty
    // file. A caller cannot tell the two apart from the return value.
    EXPECT_EQ(m_real->LoadCryptFile(m_dir.File("missing.ini"), ""), "");
    EXPECT_EQ(m_real->LoadCryptFile(m_dir.File("missing.ini"), "SomeKey"), "");
}

TEST_F(EngineGame, GameFileMakesLoadsAndInitialisesTheGame)
{
    const std::string file = m_dir.File("game.ini");
    // The type is in lower case on purpose of the lookup: the class was registered as "Game" and
    // must still be found.
    ASSERT_TRUE(WriteTestFile(file, Encipher(R"(<game type="game" name="demo" title="Hello"/>)", INI_EncryptionKey)));
    ASSERT_TRUE(m_real->Init(file));

    // GetGame returns the engine's view of the game, so the cast proves that the registered class
    // itself was created, not merely some game.
    const auto game = std::dynamic_pointer_cast<TLoadableGame>(m_real->GetGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetName(), "demo");
    EXPECT_EQ(game->Title, "Hello");
    EXPECT_EQ(game->InitCount, 1);
    // The game holds the engine by weak pointer, since the engine owns the game and a strong one
    // would close a cycle. Both sides are compared as IEngine pointers.
    EXPECT_EQ(game->Engine.lock(), std::dynamic_pointer_cast<IEngine>(m_real));
}

// None of these may crash: each is a failed start, after which the engine is finished. Each
// gives one line that names the file and the cause.
TEST_F(EngineGame, BrokenGameFileIsAFailedStart)
{
    struct TCase {
        const char* name;
        // When false, the file is never created, which tests the path where opening fails.
        bool write;
        std::string bytes;
        // Text expected inside the diagnostic line. The value `.ini": ` matches just the end of
        // the quoted file name and the colon after it, so the XML parser's own wording is not
        // fixed by the test.
        const char* cause;
    };
    const std::string key = INI_EncryptionKey;
    // The cases follow the order of the start: opening, deciphering, parsing, finding the type,
    // creating the object, loading it. CutShort keeps 21 hex characters, an odd number, so the
    // last byte loses half of its digits.
    const TCase cases[] = {
        {"Missing", false, "", "cannot be opened"},
        {"Empty", true, "", "is empty or cannot be deciphered"},
        {"NotEnciphered", true, R"(<game type="Game" name="demo"/>)", ""},
        {"WrongKey", true, Encipher(R"(<game type="Game" name="demo"/>)", "another key"), ""},
        {"CutShort", true, Encipher(R"(<game type="Game" name="demo"/>)", key).substr(0, 21), ""},
        {"NotXml", true, Encipher("this is not XML at all <<<", key), ".ini\": "},
        {"UnclosedElement", true, Encipher(R"(<game type="Game" name="demo">)", key), ".ini\": "},
        {"NoType", true, Encipher(R"(<game name="demo"/>)", key), "names no game type"},
        {"UnregisteredType", true, Encipher(R"(<game type="NoSuchGame"/>)", key), "\"NoSuchGame\", which is unknown"},
        {"NotAGame", true, Encipher(R"(<game type="NotAGame"/>)", key), "\"NotAGame\", which is not a game"},
        {"GameFailsToLoad", true, Encipher(R"(<game type="Game" title="throw"/>)", key), "broken game"},
    };
    for (const TCase& c : cases) {
        // The file is named after its case, so no case finds a file left by another, and the
        // message can be checked for the exact path.
        const std::string file = m_dir.File(std::string(c.name) + ".ini");
        if (c.write) {
            ASSERT_TRUE(WriteTestFile(file, c.bytes));
        }
        // A fresh engine for each case, so a failed start cannot influence the next one.
        const auto engine = TEngine::CreateEngine(Platform());
        // The capture begins just before Init and ends with the loop pass, so the count below
        // covers a single case.
        Diagnostics::TCapture capture;
        EXPECT_FALSE(engine->Init(file)) << c.name;
        // Exactly one line: a failure deep in loading must not be reported again by the callers it
        // passes through.
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains("the game could not be started: game file \"" + file + "\"")) << capture.Text();
        EXPECT_TRUE(capture.Contains(c.cause)) << c.name << ": " << capture.Text();
        // The start-up finishes a failed engine once more.
        engine->Done();
    }
}

}  // namespace

namespace {

// A resource without data that counts how often it was initialised.
class TCountedResource : public TResource {
public:
    // Counts before handing over to the base class, so a resource that the collection later
    // refuses is counted as well.
    void Init(const IResourceOwnerPtr& owner) override
    {
        ++Inits;
        TResource::Init(owner);
    }
    // Static because the registry creates the objects and a refused one is out of the test's
    // reach. It outlives a test, so SetUp sets it back to zero.
    static inline int Inits = 0;
};

// The game comes from memory through m_engine, which leaves the resource definitions as the one
// file these tests have to write.
class EngineResourceFiles : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GeneralClasses::ResetRegistry();
        RegisterFoundationClasses();
        GeneralClasses::AddClass<TCountedResource>("CountedResource");
        XMLStorage::Initialize();
        TCountedResource::Inits = 0;
    }
    void TearDown() override
    {
        m_engine->Done();
        GeneralClasses::ResetRegistry();
        EngineFixture::TearDown();
    }
    // Writes to the same path on each call, replacing the earlier definitions. EXPECT_TRUE is used
    // because the ASSERT macros return without a value and cannot stand in a function that returns
    // a string.
    std::string WriteDefinitions(const std::string& xml)
    {
        const std::string file = m_dir.File("resources.ini");
        EXPECT_TRUE(WriteTestFile(file, Encipher(xml, INI_EncryptionKey)));
        return file;
    }

    TTempDir m_dir;
};

// Five resources: two that load, one of an unknown type, one whose name differs from the first
// just in case, and one in a second content element, which is not read.
constexpr const char* kThreeResources = R"(<resources><content>
    <resource name="one" type="CountedResource" file="a.png"/>
    <resource name="nothing" type="NoSuchResource"/>
    <resource name="two" type="CountedResource" file="b.png"/>
    <resource name="ONE" type="CountedResource" file="c.png"/>
  </content><content><resource name="late" type="CountedResource"/></content></resources>)";

TEST_F(EngineResourceFiles, SecondLoadOfTheSameFileAddsNothing)
{
    Start();
    const std::string file = WriteDefinitions(kThreeResources);
    Diagnostics::TCapture capture;
    m_engine->LoadResources(file, "level", lm_Synchronous);
    EXPECT_TRUE(capture.Contains("resource \"nothing\" skipped: unknown type \"NoSuchResource\"")) << capture.Text();
    // The unknown type is skipped; "ONE" is made, then refused by the collection.
    ASSERT_EQ(m_engine->GetResources()->GetCount(), 2);
    // Three objects were initialised for two kept: "one", "two" and "ONE". Init therefore runs
    // before the collection checks the name.
    EXPECT_EQ(TCountedResource::Inits, 3);
    EXPECT_EQ(m_engine->GetResource("two")->GetGroup(), "level");
    // Null is the answer for a name that is not held; "late" stands in the second content element.
    EXPECT_FALSE(m_engine->GetResource("late"));

    m_engine->LoadResources(file, "level", lm_Synchronous);
    EXPECT_EQ(m_engine->GetResources()->GetCount(), 2);
    // The second load adds a single Init, 3 to 4. "one" and "two" are already held and are not
    // made again, while "ONE" was refused before and so is made and refused once more.
    EXPECT_EQ(TCountedResource::Inits, 4);

    m_engine->FreeResources("level");
    EXPECT_EQ(m_engine->GetResources()->GetCount(), 0);
}

TEST_F(EngineResourceFiles, AsynchronousLoadRunsOneTickBeforeEachResource)
{
    Start();
    const std::string file = WriteDefinitions(R"(<resources><content>
        <resource name="a" type="CountedResource"/><resource name="b" type="CountedResource"/>
        <resource name="c" type="CountedResource"/></content></resources>)");
    // Measured after Start, so sound updates from the start-up do not count. UpdateSoundManager
    // serves as the sign that a tick ran.
    const std::size_t before = m_engine->SoundUpdates.size();
    m_engine->LoadResources(file, "", lm_Asynchronous);
    EXPECT_EQ(m_engine->SoundUpdates.size() - before, 3u);
    EXPECT_EQ(m_engine->GetResources()->GetCount(), 3);

    // The synchronous mode runs no ticks while loading, so the difference stays at 3.
    m_engine->LoadResources(file, "", lm_Synchronous);
    EXPECT_EQ(m_engine->SoundUpdates.size() - before, 3u);
}

// A definition file that cannot be used is reported with its name, and the game goes on.
TEST_F(EngineResourceFiles, BrokenDefinitionFileLoadsNothing)
{
    Start();
    struct TCase {
        std::string xml;
        int lines;
    };
    // The last case is well-formed XML without content: nothing to load, but no error, hence no
    // diagnostic line.
    const TCase cases[] = {{"<resources><content><resource name=", 1}, {"not xml", 1}, {"", 1}, {"<resources/>", 0}};
    for (const TCase& c : cases) {
        Diagnostics::TCapture capture;
        const std::string file = WriteDefinitions(c.xml);
        m_engine->LoadResources(file, "", lm_Asynchronous);
        EXPECT_EQ(m_engine->GetResources()->GetCount(), 0) << c.xml;
        EXPECT_EQ(capture.Count(), c.lines) << capture.Text();
        if (c.lines > 0) {
            EXPECT_TRUE(capture.Contains("resource file \"" + file + "\"")) << capture.Text();
        }
    }
    Diagnostics::TCapture capture;
    // This file was never written, so the failure is in reading and has its own message.
    m_engine->LoadResources(m_dir.File("missing.ini"), "", lm_Synchronous);
    EXPECT_EQ(m_engine->GetResources()->GetCount(), 0);
    EXPECT_TRUE(capture.Contains("missing.ini\" cannot be read")) << capture.Text();
}

}  // namespace

namespace {

// Built from the iterator range, so zero bytes inside the audio data are kept instead of ending
// the string.
std::string Bytes(const std::vector<std::uint8_t>& data)
{
    return std::string(data.begin(), data.end());
}

// The demo's kinds of sound and music resources, loaded from a definition file by an engine
// whose audio goes to the dummy device.
class EngineSoundResources : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GeneralClasses::ResetRegistry();
        RegisterFoundationClasses();
        RegisterEngineClasses();
        XMLStorage::Initialize();
    }
    void TearDown() override
    {
        m_audible->Done();
        GeneralClasses::ResetRegistry();
        EngineFixture::TearDown();
    }

    // Declared before m_audible, which stores its address. Members are destroyed in reverse order,
    // so the device outlives the engine's last reference held here.
    TDummyAudioDevice m_device;
    TTempDir m_dir;
    std::shared_ptr<TTestEngine> m_audible =
        TEngine::CreateEngine<TTestEngine>(TEnginePlatform{m_video, m_video, m_events, m_clock, &m_device});
};

TEST_F(EngineSoundResources, DemoKindsLoadAndTheMusicPlays)
{
    ASSERT_TRUE(m_audible->Init("game"));
    ASSERT_TRUE(m_device.IsOpen());

    // 4410 samples at 22050 per second last 0.2 seconds, enough for a valid file while staying
    // quick to encode.
    const std::vector<float> tone = MakeSine(4410, 440.0, 22050, 0.5f);
    ASSERT_TRUE(WriteTestFile(m_dir.File("click.wav"), Bytes(WriteWav(tone, 1, 22050))));
    std::vector<std::uint8_t> ogg;
    ASSERT_TRUE(EncodeOggVorbis(tone, 1, 22050, 0.3f, ogg));
    ASSERT_TRUE(WriteTestFile(m_dir.File("ambience.ogg"), Bytes(ogg)));
    TModSong song;
    song.samples.push_back(TModSample{"tone", std::vector<std::int8_t>(64, 40), 64, 0, 64});
    song.patterns.resize(1);
    song.patterns[0].cells[0][0] = TModCell{428, 1, 0, 0};
    // The order list holds indices into patterns; 0 is the one pattern made above.
    song.order = {0};
    ASSERT_TRUE(WriteTestFile(m_dir.File("tune.mod"), Bytes(WriteMod(song))));

    const std::string xml = "<resources><content>"
                            "<resource name=\"snd_click\" type=\"SoundResource\" file=\"" + m_dir.File("click.wav") +
                            "\" maxplaybacks=\"4\" master_volume=\"80\"/>"
                            "<resource name=\"mus_tune\" type=\"MusicResource\" file=\"" + m_dir.File("tune.mod") +
                            "\" format=\"mo3\"/>"
                            "<resource name=\"mus_ambience\" type=\"MusicResource\" file=\"" +
                            m_dir.File("ambience.ogg") + "\" format=\"ogg\" loadbydemand=\"yes\"/>"
                            "<resource name=\"snd_missing\" type=\"SoundResource\" file=\"" +
                            m_dir.File("missing.wav") + "\"/>"
                            "</content></resources>";
    const std::string file = m_dir.File("resources.ini");
    ASSERT_TRUE(WriteTestFile(file, Encipher(xml, INI_EncryptionKey)));
    m_audible->LoadResources(file, "demo", lm_Synchronous);
    // snd_missing counts too: a resource whose file does not exist stays in the collection, with a
    // zero handle as the sign that nothing was loaded.
    ASSERT_EQ(m_audible->GetResources()->GetCount(), 4);

    auto click = Supports<ISoundResource>(m_audible->GetResource("snd_click"));
    ASSERT_TRUE(click);
    EXPECT_NE(click->GetSoundHandle(), 0u);
    EXPECT_EQ(click->GetMasterVolume(), 80);
    EXPECT_EQ(Supports<ISoundResource>(m_audible->GetResource("snd_missing"))->GetSoundHandle(), 0u);

    auto tune = Supports<IMusicResource>(m_audible->GetResource("mus_tune"));
    EXPECT_NE(tune->GetMusicHandle(), 0u);
    auto ambience = Supports<IMusicResource>(m_audible->GetResource("mus_ambience"));
    // The order of these three checks matters. The flag is still set after loading, the first
    // GetMusicHandle loads the file, and that clears the flag.
    EXPECT_TRUE(ambience->GetLoadByDemand());
    EXPECT_NE(ambience->GetMusicHandle(), 0u);
    EXPECT_FALSE(ambience->GetLoadByDemand());

    // The music refers to its resource by name, and the engine looks it up when playing. A
    // non-zero result means that playback started.
    auto music = TAbstractObject::Create<TMusic>();
    music->SetMusicResourceName("mus_tune");
    EXPECT_NE(m_audible->PlayMusic(music), 0u);
    auto sound = TAbstractObject::Create<TSound>();
    sound->SetSoundResourceName("snd_click");
    EXPECT_NE(m_audible->PlaySound(sound), 0u);

    // Freeing the group gives every handle back to the library.
    m_audible->GetResources()->FreeResourceByGroup("demo");
    EXPECT_EQ(m_audible->GetResources()->GetCount(), 0);
}

}  // namespace

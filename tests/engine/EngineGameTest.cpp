// The engine's file and game entry points: enciphered text files, and the game object made from
// the game description file, with every kind of broken file ending in a failed start.
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineFakes.h"
#include "engine/Resource.h"
#include "foundation/Cipher.h"
#include "foundation/ClassRegistry.h"
#include "foundation/FoundationClasses.h"
#include "foundation/PersistObject.h"
#include "foundation/XMLStorage.h"
#include "tests/support/TestSupport.h"

namespace {

// A game that loads from its element: the attribute "title" and, on request, a failure.
class TLoadableGame : public TPersistObject, public TRecordingGame {
public:
    void DoLoad(const IHierStoragePtr& storage) override
    {
        TPersistObject::DoLoad(storage);
        Title = VarToStr(storage->GetAttr("title", TVariant("")));
        if (Title == "throw")
            throw std::runtime_error("broken game");
    }
    std::string Title;
};

// Registered, but not a game.
class TNotAGame : public TPersistObject {};

std::string Encipher(const std::string& plain, const std::string& key)
{
    return TCipher_Xtea(key).CodeString(plain, paEncode, SF_Hex);
}

class EngineGame : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GeneralClasses::ResetRegistry();
        RegisterFoundationClasses();
        GeneralClasses::AddClass<TLoadableGame>("Game");
        GeneralClasses::AddClass<TNotAGame>("NotAGame");
        XMLStorage::Initialize();
        m_real = TEngine::CreateEngine(Platform());
    }
    void TearDown() override
    {
        m_real->Done();
        GeneralClasses::ResetRegistry();
        EngineFixture::TearDown();
    }

    TTempDir m_dir;
    std::shared_ptr<TEngine> m_real;
};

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
        ASSERT_TRUE(WriteTestFile(m_dir.File("plain.txt"), c.bytes));
        EXPECT_EQ(m_real->LoadCryptFile(m_dir.File("plain.txt"), ""), c.want) << c.name;
    }
}

TEST_F(EngineGame, CryptFileIsDecipheredWithTheKey)
{
    const std::string plain = "<game type=\"Game\"/>\n";
    ASSERT_TRUE(WriteTestFile(m_dir.File("coded.ini"), Encipher(plain, "SomeKey")));
    EXPECT_EQ(m_real->LoadCryptFile(m_dir.File("coded.ini"), "SomeKey"), plain);
    EXPECT_EQ(m_real->LoadCryptFile(m_dir.File("missing.ini"), ""), "");
    EXPECT_EQ(m_real->LoadCryptFile(m_dir.File("missing.ini"), "SomeKey"), "");
}

TEST_F(EngineGame, GameFileMakesLoadsAndInitialisesTheGame)
{
    const std::string file = m_dir.File("game.ini");
    ASSERT_TRUE(WriteTestFile(file, Encipher(R"(<game type="game" name="demo" title="Hello"/>)", INI_EncryptionKey)));
    ASSERT_TRUE(m_real->Init(file));

    const auto game = std::dynamic_pointer_cast<TLoadableGame>(m_real->GetGame());
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetName(), "demo");
    EXPECT_EQ(game->Title, "Hello");
    EXPECT_EQ(game->InitCount, 1);
    EXPECT_EQ(game->Engine.lock(), std::dynamic_pointer_cast<IEngine>(m_real));
}

// None of these may crash: each is a failed start, after which the engine is finished.
TEST_F(EngineGame, BrokenGameFileIsAFailedStart)
{
    struct TCase {
        const char* name;
        bool write;
        std::string bytes;
    };
    const std::string key = INI_EncryptionKey;
    const TCase cases[] = {
        {"Missing", false, ""},
        {"Empty", true, ""},
        {"NotEnciphered", true, R"(<game type="Game" name="demo"/>)"},
        {"WrongKey", true, Encipher(R"(<game type="Game" name="demo"/>)", "another key")},
        {"CutShort", true, Encipher(R"(<game type="Game" name="demo"/>)", key).substr(0, 21)},
        {"NotXml", true, Encipher("this is not XML at all <<<", key)},
        {"UnclosedElement", true, Encipher(R"(<game type="Game" name="demo">)", key)},
        {"NoType", true, Encipher(R"(<game name="demo"/>)", key)},
        {"UnregisteredType", true, Encipher(R"(<game type="NoSuchGame"/>)", key)},
        {"NotAGame", true, Encipher(R"(<game type="NotAGame"/>)", key)},
        {"GameFailsToLoad", true, Encipher(R"(<game type="Game" title="throw"/>)", key)},
    };
    for (const TCase& c : cases) {
        const std::string file = m_dir.File(std::string(c.name) + ".ini");
        if (c.write) {
            ASSERT_TRUE(WriteTestFile(file, c.bytes));
        }
        const auto engine = TEngine::CreateEngine(Platform());
        EXPECT_FALSE(engine->Init(file)) << c.name;
        // The start-up finishes a failed engine once more.
        engine->Done();
    }
}

}  // namespace

namespace {

// A resource without data that counts how often it was initialised.
class TCountedResource : public TResource {
public:
    void Init(const IResourceOwnerPtr& owner) override
    {
        ++Inits;
        TResource::Init(owner);
    }
    static inline int Inits = 0;
};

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
    std::string WriteDefinitions(const std::string& xml)
    {
        const std::string file = m_dir.File("resources.ini");
        EXPECT_TRUE(WriteTestFile(file, Encipher(xml, INI_EncryptionKey)));
        return file;
    }

    TTempDir m_dir;
};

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
    m_engine->LoadResources(file, "level", lm_Synchronous);
    // The unknown type is skipped; "ONE" is made, then refused by the collection.
    ASSERT_EQ(m_engine->GetResources()->GetCount(), 2);
    EXPECT_EQ(TCountedResource::Inits, 3);
    EXPECT_EQ(m_engine->GetResource("two")->GetGroup(), "level");
    EXPECT_FALSE(m_engine->GetResource("late"));

    m_engine->LoadResources(file, "level", lm_Synchronous);
    EXPECT_EQ(m_engine->GetResources()->GetCount(), 2);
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
    const std::size_t before = m_engine->SoundUpdates.size();
    m_engine->LoadResources(file, "", lm_Asynchronous);
    EXPECT_EQ(m_engine->SoundUpdates.size() - before, 3u);
    EXPECT_EQ(m_engine->GetResources()->GetCount(), 3);

    m_engine->LoadResources(file, "", lm_Synchronous);
    EXPECT_EQ(m_engine->SoundUpdates.size() - before, 3u);
}

TEST_F(EngineResourceFiles, BrokenDefinitionFileLoadsNothing)
{
    Start();
    for (const std::string& xml : {std::string("<resources><content><resource name="), std::string("not xml"),
                                   std::string("<resources/>")}) {
        m_engine->LoadResources(WriteDefinitions(xml), "", lm_Asynchronous);
        EXPECT_EQ(m_engine->GetResources()->GetCount(), 0) << xml;
    }
    m_engine->LoadResources(m_dir.File("missing.ini"), "", lm_Synchronous);
    EXPECT_EQ(m_engine->GetResources()->GetCount(), 0);
}

}  // namespace

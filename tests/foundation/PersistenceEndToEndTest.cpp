/*
 * Takes objects along the whole persistence path, from an enciphered archive entry to saved XML,
 * and checks both what the objects hold and what ends up on disk. The scene hands its storage to
 * its base class, the shared override registry and its sprite list in turn, and saves in the same
 * order. A sprite may keep its state in a file of its own, named by _outstorage, and the tests
 * follow such a file when it is read, rewritten, too large to write or not usable. The registry,
 * the caches and the archive extension outlive a test, so the fixture sets them before each one
 * and clears them after it.
 */
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Cipher.h"
#include "foundation/objects/GlobalReplaceableObjectParams.h"
#include "foundation/objects/Params.h"
#include "foundation/files/ResourceReader.h"
#include "foundation/storage/XMLStorage.h"

#include "EnvVar.h"
#include "PersistTestClasses.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestZip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A scene: parameters, the override registry and a list of sprites, loaded like a game file.
class TTestScene : public TPersistParamsObject {
public:
    void CreateStructure() override
    {
        TPersistParamsObject::CreateStructure();
        // The list must exist by the time DoLoad and DoSave hand it on; a scene made without this
        // step would pass a null pointer.
        m_sprites = TAbstractObject::Create<TTestSpriteList>();
    }
    void DoLoad(const IHierStoragePtr& storage) override
    {
        TPersistParamsObject::DoLoad(storage);
        // The overrides come before the sprites, so they are already in the registry while the
        // sprites load.
        EngineGeneralClasses::LoadItemFromSubStorage(GlobalReplaceableObjectParams::GROP(), storage,
                                                     "global_replaceable_object_params", 0);
        EngineGeneralClasses::LoadItemFromSubStorage(m_sprites, storage, "sprites", 0);
    }
    void DoSave(const IHierStoragePtr& storage) override
    {
        TPersistParamsObject::DoSave(storage);
        EngineGeneralClasses::SaveItemToSubStorage(GlobalReplaceableObjectParams::GROP(), storage,
                                                   "global_replaceable_object_params");
        EngineGeneralClasses::SaveItemToSubStorage(m_sprites, storage, "sprites");
    }

    std::shared_ptr<TTestSpriteList> m_sprites;
};

// The same key enciphers the scene and deciphers it again; two different keys would not give the
// XML back.
constexpr const char* kSceneKey = "scene-key";

class PersistenceEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        // This call empties the registry, so the scene class is added after it.
        RegisterTestPersistClasses();
        GeneralClasses::AddClass<TTestScene>("Scene");
        GlobalReplaceableObjectParams::ResetGROP();
        // With this extension a path such as data/scenes/hall.dat can lead into the archive
        // data.vrd.
        RR_ZipExtension = ".vrd";
        XMLStorage::Initialize();
        XMLStorage::ClearOutStorageCache();
    }
    void TearDown() override
    {
        XMLStorage::ClearOutStorageCache();
        // The last reader is kept between calls and would otherwise still point into this test's
        // temporary folder.
        ResourceReader::ResetLastResourceReader();
        RR_ZipExtension = ".zip";
        GlobalReplaceableObjectParams::ResetGROP();
        GeneralClasses::ResetRegistry();
    }

    // Declared before the environment variable, whose value is the path of this folder. Members
    // are destroyed in reverse order, so the folder outlives the variable that names it.
    TTempDir dir;
    TEnvVar data{"VELMORA2_DATA", dir.Path()};
};

// The game file's road: an enciphered file in an archive, asked for in other letter case, becomes
// registered objects with an out-storage file, a template and an override, and saves back.
TEST_F(PersistenceEndToEnd, EncipheredFileInArchiveLoadsAndSavesBack)
{
    // The three items get their state in three ways. The door has no attributes here and takes
    // them from out/door.xml, the lamp has x="10" but a guid that matches the override LAMP, and
    // tpl is a template filled from tpl.xml. The type "SPRITE" also checks that class names are
    // matched ignoring case.
    const std::string scene =
        R"(<scene type="Scene" name="hall">)"
        R"(<params><param name="music" value="calm"/></params>)"
        R"(<global_replaceable_object_params><params name="LAMP"><param name="X" value="40"/></params>)"
        R"(</global_replaceable_object_params>)"
        R"(<sprites><item type="SPRITE" name="door" _outstorage="file={out\door.xml}"/>)"
        R"(<item type="Sprite" name="lamp" _object_guid="lamp" x="10"/>)"
        R"(<item type="Sprite" name="tpl" template="yes" _outstorage="file=tpl.xml"/></sprites></scene>)";
    // The cipher text is written as hex, so the decoding below has to be given the same format.
    std::string hex = TCipher_Xtea(kSceneKey).CodeString(scene, paEncode, SF_Hex);
    ASSERT_TRUE(WriteTestZip(dir.File("data.vrd"), {{"Scenes/Hall.dat", hex}}));
    // The scene names this file with a backslash and braces, {out\door.xml}, relative to the
    // folder in VELMORA2_DATA.
    ASSERT_TRUE(WriteTestFile(dir.File("out/door.xml"), R"(<item x="3" image="door.png"/>)"));
    const std::string tpl = R"(<item name="tpl" x="5" image="a.png"/>)";
    ASSERT_TRUE(WriteTestFile(dir.File("tpl.xml"), tpl));

    // The archive holds Scenes/Hall.dat, so both the folder and the file are asked for in another
    // case.
    std::string text = ResourceReader::GetStringForFile(dir.File("data/scenes/HALL.DAT"));
    ASSERT_FALSE(text.empty());
    IHierStoragePtr root = XMLStorage::CreateStorageFromUTF8(TCipher_Xtea(kSceneKey).CodeString(text, paDecode, SF_Hex));
    // Loading fills an object that already exists, so the type and name are read from the root
    // first to create it.
    auto object = EngineGeneralClasses::CreateNamedObject(EngineGeneralClasses::GetStrAttr(root, "type", ""),
                                                          EngineGeneralClasses::GetStrAttr(root, "name", ""));
    auto loaded = std::dynamic_pointer_cast<TTestScene>(object);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(EngineGeneralClasses::LoadItemFromStorage(loaded, root));

    EXPECT_EQ(VarToStr(loaded->GetParam("Music")), "calm");
    // A fatal check, because the lines below take items 0 to 2 and use them without a null check.
    ASSERT_EQ(loaded->m_sprites->GetCount(), 3);
    auto door = loaded->m_sprites->Item(0);
    EXPECT_EQ(door->GetName(), "door");
    EXPECT_EQ(door->m_x, 3);  // from the out-storage file
    EXPECT_EQ(door->m_image, "door.png");
    EXPECT_EQ(loaded->m_sprites->Item(1)->m_x, 40);  // the override wins over x="10"

    auto fromTemplate = loaded->m_sprites->Item(2);
    EXPECT_EQ(fromTemplate->m_x, 5);
    EXPECT_EQ(fromTemplate->m_image, "a.png");

    // The two changes are saved to different places: the door's 4 goes to its own file, the
    // template's 6 into the scene.
    door->m_x = 4;
    fromTemplate->m_x = 6;
    IHierStorageRootPtr saved = XMLStorage::CreateEmptyHierStorageRoot("scene");
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->SaveObject(loaded));
    std::string xml;
    saved->SaveToString(xml);
    // The door leaves only its file reference in the scene. The lamp is written with x="40", the
    // value it held after the override, and not with the 10 it was loaded from. The template
    // leaves out its name and image, which equal those in tpl.xml, and writes the changed x.
    EXPECT_EQ(xml, R"(<scene name="hall" type="Scene"><params><param name="music" value="calm"/></params>)"
                   R"(<global_replaceable_object_params><params name="LAMP"><param name="X" value="40"/></params>)"
                   R"(</global_replaceable_object_params>)"
                   R"(<sprites type="SpriteList"><item _outstorage="file={out\door.xml}"/>)"
                   R"(<item name="lamp" type="Sprite" x="40" _object_guid="lamp"/>)"
                   // A template writes only what differs from its out-storage file.
                   R"(<item x="6" type="Sprite" _outstorage="file=tpl.xml" template="yes"/></sprites></scene>)");
    // Saving never touches the template's file, while the door's file is written anew and now also
    // holds its name and type.
    EXPECT_EQ(ReadTestFile(dir.File("tpl.xml")), tpl);
    EXPECT_EQ(ReadTestFile(dir.File("out/door.xml")), R"(<item name="door" type="Sprite" x="4" image="door.png"/>)");
}

// An object whose out-storage file cannot be written fails its save, the old file kept whole.
TEST_F(PersistenceEndToEnd, AnOutStorageThatCannotBeWrittenFailsTheSave)
{
    const std::string old = R"(<item name="door" x="3" image="door.png"/>)";
    ASSERT_TRUE(WriteTestFile(dir.File("out/door.xml"), old));
    IHierStoragePtr root = XMLStorage::CreateStorageFromUTF8(R"(<item type="Sprite" _outstorage="file={out\door.xml}"/>)");
    auto door = std::dynamic_pointer_cast<TTestSprite>(EngineGeneralClasses::CreateNamedObject("Sprite", "door"));
    ASSERT_TRUE(door);
    ASSERT_TRUE(EngineGeneralClasses::LoadItemFromStorage(door, root));
    // The image alone takes 4000 characters, so the new file cannot fit in the limit of 1000 bytes
    // set below, though the old one does.
    door->m_image = std::string(4000, 'x');

    IHierStorageRootPtr saved = XMLStorage::CreateEmptyHierStorageRoot("item");
    {
        // The limit lives only in this block, so it is over before the file is compared.
        TFileSizeLimit limit(1000);
        EXPECT_THROW(saved->SaveObject(door), Exception);
    }
    EXPECT_EQ(ReadTestFile(dir.File("out/door.xml")), old);
}

// An object whose out-storage names no file, or one outside the application folder, keeps its
// state nowhere: its save says so in one error line that finds the object (its element and name, or
// the file) and never holds the key.
TEST_F(PersistenceEndToEnd, AnObjectSavedToNoOutStorageFileIsReportedOnce)
{
    // Each case pairs an _outstorage value with parts that the error must contain. The first four
    // give no file name: the file is absent, misspelt or empty. The last does name a file, but
    // ".." leads out of the application folder. Values under unknown names are masked too, since
    // "cryptky=Secret" holds the key under a misspelt name.
    const struct {
        std::string text;
        std::vector<std::string> said;
    } cases[] = {
        {"cryptkey=Secret", {"<item> \"door\"", "\"cryptkey=***\" names no file"}},
        {"fle={out\\door.xml}\\cryptkey=Secret", {"<item> \"door\"", "\"fle=***\\cryptkey=***\" names no file"}},
        {"file=\\cryptkey=Secret", {"<item> \"door\"", "\"file=\\cryptkey=***\" names no file"}},
        {"cryptky=Secret\\fil=door.xml", {"<item> \"door\"", "\"cryptky=***\\fil=***\" names no file"}},
        {"file={..\\door.xml}\\cryptkey=Secret", {"door.xml", "was not saved"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        IHierStoragePtr root =
            XMLStorage::CreateStorageFromUTF8(R"(<item name="door" type="Sprite" x="3" _outstorage=")" + c.text + R"("/>)");
        auto door = std::dynamic_pointer_cast<TTestSprite>(EngineGeneralClasses::CreateNamedObject("Sprite", "door"));
        ASSERT_TRUE(door);
        ASSERT_TRUE(EngineGeneralClasses::LoadItemFromStorage(door, root));
        // Capturing starts after the load, so the count covers the messages of the save alone.
        Diagnostics::TCapture capture;
        IHierStorageRootPtr saved = XMLStorage::CreateEmptyHierStorageRoot("item");
        // The save still succeeds here and the loss is only reported, unlike a file that fails
        // while being written, which throws.
        EXPECT_TRUE(saved->SaveObject(door));
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        for (const std::string& part : c.said)
            EXPECT_TRUE(capture.Contains(part)) << part << " in: " << capture.Text();
        EXPECT_FALSE(capture.Contains("Secret")) << "the key stays out of the log: " << capture.Text();
    }
}

} // namespace

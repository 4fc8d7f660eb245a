/*
 * Checks the collection of resource definitions: the XML text each one produces, loading them
 * through the engine, replacing one by name, and saving the definitions themselves. A minimal
 * engine joins a real resource collection to the fake owner, so a definition travels as text
 * through storage into a created resource whose file is opened. The collection must be given its
 * engine with Init before it can load anything. Counts of loads, opens and resources show what
 * each call caused.
 */
#include "engine/EngineClasses.h"
#include "engine/IEngine.h"
#include "engine/ImageResource.h"
#include "engine/Resource.h"
#include "engine/ResourceDefs.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/storage/XMLStorage.h"
#include "tests/engine/ResourceTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The engine's resource entry points over a collection and a fake owner; the rest does nothing.
class TResourceEngine : public IEngine {
public:
    std::shared_ptr<TResourceCollection> Resources = TAbstractObject::Create<TResourceCollection>();
    std::shared_ptr<TFakeResourceOwner> Owner = std::make_shared<TFakeResourceOwner>();
    std::string AppPath = "/games/velmora/";
    // AddByFileName compares file names with this folder; the trailing slash matters, as what
    // remains after removing it must be a relative path.
    int Loads = 0;

    std::string GetAppPath() override { return AppPath; }
    void LoadResourcesFromStorage(const IHierStoragePtr& storage, const std::string& group, TLoadMode) override
    {
        // Counted before anything is loaded, so a test can tell that the engine was not called
        // from a call that produced no resource.
        ++Loads;
        // Passes the engine's own collection and owner along, so created resources land where
        // GetResource looks and read their files from the fake.
        EngineResources::LoadResourcesFromStorage(storage, Resources, Owner, group);
    }
    void FreeResources(const std::string& group) override { Resources->FreeResourceByGroup(group); }
    IResourcePtr GetResource(const std::string& name) override { return Resources->GetItems(TVariant(name)); }
    void FreeResource(const std::string& name) override
    {
        // Freeing a name that is not in the collection does nothing, so a caller may free before
        // loading without checking.
        if (Resources->KeyExist(name))
            Resources->Delete(TVariant(name));
    }
    std::shared_ptr<IResourceCollection> GetResources() override { return Resources; }

    std::string GetPreferencePath() override { return {}; }
    bool SaveTextToPrefsFile(const std::string&, const std::string&) override { return false; }
    bool SaveTextToAppFile(const std::string&, const std::string&) override { return false; }
    void SetParam(const std::string&, const TVariant&) override {}
    TVariant GetParam(const std::string&) override { return TVariant::Null(); }
    bool SynchronizeParams() override { return false; }
    std::string LoadCryptFile(const std::string&, const std::string&) override { return {}; }
    void LoadResources(const std::string&, const std::string&, TLoadMode) override {}
    void UnloadResources(const std::string& group) override { Resources->UnloadResourceByGroup(group); }
    TPoint GetCursorPos() override { return {}; }
    void SetCursorPos(TPoint) override {}
    void HideCursor() override {}
    void ShowCursor() override {}
    std::uint32_t PlayMusic(const std::shared_ptr<IMusic>&) override { return 0; }
    void StopMusic(const std::shared_ptr<IMusic>&) override {}
    void PauseCurrentMusic(std::int32_t) override {}
    void UnpauseCurrentMusic(std::int32_t) override {}
    std::uint32_t PlaySound(const std::shared_ptr<ISound>&) override { return 0; }
    void StopSound(const std::shared_ptr<ISound>&) override {}
    void SetPausedSounds(const std::string&, bool) override {}
    void StopSounds() override {}
    void StopSoundsByGroup(const std::string&) override {}
    bool ChannelIsActive(std::uint32_t) override { return false; }
    void ChangeMusicVolume(const TVariant&) override {}
    bool GetSoundEngineActive() override { return false; }
    void SetSoundEngineActive(bool) override {}
    void Close() override {}
    void RunFile(const std::string&) override {}
    void OpenURL(const std::string&) override {}
    std::shared_ptr<ISurface> CreateSurface() override { return nullptr; }
    IGamePtr GetGame() override { return nullptr; }
    void AddDirtyRect(const TRect&) override {}
    void ClearDirtyRegions() override {}
    void UpdateGame(std::uint32_t) override {}
};

class ResourceDefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is cleared first so that only the engine's classes are present. They must
        // be registered before the definition collection below loads anything, since resources are
        // created by their type name.
        GeneralClasses::ResetRegistry();
        RegisterEngineClasses();
        m_engine = std::make_shared<TResourceEngine>();
        m_engine->Owner->Files["a.png"] = ImageFile::EncodePng(SolidImage(2, 2, 4, {1, 2, 3, 4}));
        // The ampersand in the name has to survive being escaped in the definition text and read
        // back from it.
        m_engine->Owner->Files["b&c.png"] = ImageFile::EncodePng(SolidImage(3, 1, 4, {1, 2, 3, 4}));
        m_defs = TAbstractObject::Create<TResourceDefCollection>();
        m_defs->SetResourceGroupName("scene");
    }
    void TearDown() override { GeneralClasses::ResetRegistry(); }

    std::shared_ptr<TResourceEngine> m_engine;
    std::shared_ptr<TResourceDefCollection> m_defs;
};

TEST_F(ResourceDefsTest, DefinitionTextListsTheAttributesAndEscapesTheValues)
{
    // Backslashes separate the parameters; the leading one and the doubled one produce empty
    // pieces, which are skipped.
    auto def = m_defs->AddByParams("pic", "ImageResource", "a.png", "\\format=png\\\\loadbydemand=yes");
    EXPECT_EQ(def->GetResourceString(),
              R"(<resource name="pic" type="ImageResource" file="a.png" format="png" loadbydemand="yes"/>)");
    // "a<b" and "9" cannot be XML attribute names, so those two parameters are dropped and only
    // the format is written.
    def->SetResourceTypeParams("a<b=1\\format=png\\9=x");
    EXPECT_EQ(def->GetResourceString(), R"(<resource name="pic" type="ImageResource" file="a.png" format="png"/>)");
    def->SetName(R"(say "hi" <&>)");
    // The compared 49 characters run from the start of the element to the closing quote of the
    // name, which is where the escaping shows.
    EXPECT_EQ(def->GetResourceString().substr(0, 49), R"(<resource name="say &quot;hi&quot; &lt;&amp;&gt;")");
}

TEST_F(ResourceDefsTest, LoadResourcesLoadsEveryDefinitionUnderTheGroupOnce)
{
    m_defs->AddByParams("one", "ImageResource", "a.png", "format=png");
    // Quotes, angle brackets and an ampersand would break the generated XML if they were not
    // escaped. The lookup below uses the original name, so the text must also be turned back
    // exactly.
    m_defs->AddByParams(R"(two "quoted" <&>)", "ImageResource", "b&c.png", "format=png");
    // No class is registered under this type. The definition is passed over without stopping the
    // others, so three definitions give two resources.
    m_defs->AddByParams("three", "NoSuchType", "a.png", "");
    m_defs->LoadResources();
    EXPECT_EQ(m_engine->Loads, 0);  // no engine yet

    m_defs->Init(m_engine);
    m_defs->LoadResources();
    ASSERT_EQ(m_engine->Resources->GetCount(), 2);
    auto two = Supports<IImageResource>(m_engine->GetResource(R"(two "quoted" <&>)"));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->GetResPath(), "b&c.png");
    // Three pixels is the width of b&c.png, so the right file was read and decoded, not just
    // named.
    EXPECT_EQ(two->GetWidth(), 3);
    EXPECT_EQ(two->GetGroup(), "scene");

    // Resources that are already present are neither added again nor reloaded; the file a.png has
    // still been opened only once.
    m_defs->LoadResources();
    EXPECT_EQ(m_engine->Resources->GetCount(), 2);
    EXPECT_EQ(m_engine->Owner->Opens["a.png"], 1);

    // Frees the resources through the group name "scene" set in SetUp. The definitions themselves
    // are a separate collection.
    m_defs->FreeResources();
    EXPECT_EQ(m_engine->Resources->GetCount(), 0);
}

TEST_F(ResourceDefsTest, LoadResourceByDefReplacesTheResource)
{
    m_defs->AddByParams("one", "ImageResource", "a.png", "format=png");
    m_defs->Init(m_engine);
    m_defs->LoadResources();
    IResourcePtr before = m_engine->GetResource("one");
    // The name is matched without regard to case, and the new resource is still found as "one".
    m_defs->LoadResourceByDef(TVariant("ONE"));
    IResourcePtr after = m_engine->GetResource("one");
    ASSERT_TRUE(after);
    // The held pointer keeps the earlier object alive, so the two addresses can be compared
    // reliably.
    EXPECT_NE(before, after);
    EXPECT_FALSE(before->GetLoadByDemand());  // the replaced one stays with whoever holds it
    // One open for the first load and one for the replacement, so the file really is read again.
    EXPECT_EQ(m_engine->Owner->Opens["a.png"], 2);
    // An unknown definition name changes nothing, and the resource loaded before stays.
    m_defs->LoadResourceByDef(TVariant("missing"));
    EXPECT_EQ(m_engine->Resources->GetCount(), 1);
}

TEST_F(ResourceDefsTest, AddByParamsUpdatesAnExistingDefinitionInPlace)
{
    m_defs->AddByParams("first", "ImageResource", "a.png", "");
    m_defs->AddByParams("second", "ImageResource", "b.png", "");
    // The name matches "first" without regard to case, so no third entry appears. The existing
    // definition keeps position 0 and takes over every new value, including the new spelling of
    // its name.
    auto updated = m_defs->AddByParams("FIRST", "FontResource", "c.png", "format=png");
    EXPECT_EQ(m_defs->GetCount(), 2);
    EXPECT_EQ(m_defs->GetItems(TVariant(0)), updated);
    EXPECT_EQ(updated->GetName(), "FIRST");
    EXPECT_EQ(updated->GetResourceType(), "FontResource");
    EXPECT_EQ(updated->GetResourceFileName(), "c.png");
}

TEST_F(ResourceDefsTest, AddByFileNameDefinesAnImage)
{
    // The engine supplies the application folder, so it must be set before file names can be made
    // relative to it.
    m_defs->Init(m_engine);
    struct TCase {
        const char* nameTemplate;
        const char* file;
        const char* name;
        const char* storedFile;
        const char* params;
    };
    // The placeholder stands for the file's name without folder and extension and is replaced
    // wherever it occurs, so sky with two placeholders gives "xskysky". A path inside the
    // application folder loses that prefix. Only a lower-case ".png" gives the png format;
    // "Bird.PNG" and a name without extension both get jpeg.
    const TCase cases[] = {
        {"%name%_big", "images/Bird.PNG", "Bird_big", "images/Bird.PNG", "\\format=jpeg"},
        {"x%name%%name%", "/games/velmora/data/sky.png", "xskysky", "data/sky.png", "\\format=png"},
        {"plain", "noext", "plain", "noext", "\\format=jpeg"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto def = m_defs->AddByFileName(c.nameTemplate, c.file);
        EXPECT_EQ(def->GetName(), c.name);
        EXPECT_EQ(def->GetResourceType(), "ImageResource");
        EXPECT_EQ(def->GetResourceFileName(), c.storedFile);
        EXPECT_EQ(def->GetResourceTypeParams(), c.params);
    }
}

TEST_F(ResourceDefsTest, PersistentFormRoundTrips)
{
    IHierStoragePtr storage = XMLStorage::CreateStorageFromUTF8(
        R"(<defs resourcegroup="menu"><resource_def name="a" type="ImageResource" file="a.png" typeparams="format=png"/>)"
        R"(<resource_def name="A" type="ImageResource"/><other name="x"/><resource_def name="b"/></defs>)");
    auto defs = TAbstractObject::Create<TResourceDefCollection>();
    defs->Load(storage);
    EXPECT_EQ(defs->GetResourceGroupName(), "menu");
    // Four child elements give two definitions: "A" repeats "a" when case is ignored, and the
    // element with another tag is skipped.
    ASSERT_EQ(defs->GetCount(), 2);
    // The repeated "A" has no parameters; the value still being there shows that the first
    // definition was not overwritten.
    EXPECT_EQ(defs->GetItems(TVariant("a"))->GetResourceTypeParams(), "format=png");
    EXPECT_EQ(defs->GetItems(TVariant("b"))->GetResourceType(), "");

    auto out = TMemoryHierStorage::Create("defs");
    defs->Save(out);
    EXPECT_EQ(out->AttrText("resourcegroup"), "menu");
    ASSERT_EQ(out->GetElementCount("resource_def"), 2);
    // The cast is needed because AttrText belongs to the memory storage class, while GetElement
    // returns the interface.
    auto first = std::dynamic_pointer_cast<TMemoryHierStorage>(out->GetElement("resource_def", 0));
    EXPECT_EQ(first->AttrText("name"), "a");
    EXPECT_EQ(first->AttrText("type"), "ImageResource");
    EXPECT_EQ(first->AttrText("file"), "a.png");
    EXPECT_EQ(first->AttrText("typeparams"), "format=png");
    auto second = std::dynamic_pointer_cast<TMemoryHierStorage>(out->GetElement("resource_def", 1));
    // The definition "b" has no parameters, so the attribute is left out and not written as an
    // empty text.
    EXPECT_EQ(second->AttrText("typeparams"), "<none>");
}

} // namespace

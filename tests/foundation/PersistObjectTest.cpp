/*
 * Tests how persistent objects are created from storage elements, saved, copied and held in
 * collections. Much of it concerns out-storages, which are separate files that an element names in
 * "_outstorage", and templates, which save their differences from such a file. The fixture
 * replaces the storage hooks with two maps: loads read trees from m_files, and saves put their
 * text into m_saved. A saved file is therefore not read back, and a test fills m_files itself when
 * a load or a template needs a file.
 */
#include "foundation/objects/PersistObject.h"

#include "PersistTestClasses.h"
#include "foundation/objects/GlobalReplaceableObjectParams.h"
#include "foundation/storage/StorageServices.h"
#include "tests/support/MemoryHierStorage.h"

#include <gtest/gtest.h>

#include <map>
#include <typeinfo>

using namespace EngineGeneralClasses;

namespace {

class PersistObject : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestPersistClasses();
        // Several tests use identifiers such as "G". Parameter sets left over from another test
        // could replace the attributes loaded here.
        GlobalReplaceableObjectParams::ResetGROP();
        // Out-storage files live in a map here; saving one replaces its entry.
        StorageServices::CreateOutStorage = [this](const std::string& text) -> IHierStoragePtr {
            auto found = m_files.find(text);
            // Null stands for a file that cannot be read.
            return found == m_files.end() ? nullptr : found->second;
        };
        // The cast counts on an in-memory storage, which is what the root hook below creates.
        StorageServices::SaveOutStorage = [this](const IHierStoragePtr& storage, const std::string& text) {
            m_saved[text] = std::dynamic_pointer_cast<TMemoryHierStorage>(storage)->ToString();
        };
        StorageServices::CreateEmptyHierStorageRoot = [](const std::string& tag) -> IHierStorageRootPtr {
            return TMemoryHierStorage::Create(tag);
        };
    }
    void TearDown() override
    {
        // The hooks hold a pointer to this fixture, so they must go before it does.
        StorageServices::ResetStorageServices();
        GeneralClasses::ResetRegistry();
    }

    std::map<std::string, TMemoryHierStoragePtr> m_files;
    std::map<std::string, std::string> m_saved;
};

TEST_F(PersistObject, LoadsAndSavesThroughTheProtocol)
{
    auto element = TMemoryHierStorage::Create("sprite");
    // "$10" is hexadecimal and loads as 16. The type is in lower case to show that the look-up
    // ignores case.
    element->Attr("type", "sprite").Attr("name", "door").Attr("x", "$10").Attr("visible", "no");
    auto sprite = std::dynamic_pointer_cast<TTestSprite>(CreateByTypeAttrAndLoadItemFromStorage(element));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetName(), "door");
    EXPECT_EQ(sprite->m_x, 16);
    EXPECT_FALSE(sprite->m_visible);
    EXPECT_EQ(sprite->GetTypeName(), "Sprite");  // as registered, whatever case the data used

    auto saved = TMemoryHierStorage::Create("root");
    EXPECT_TRUE(SaveItemToSubStorage(sprite, saved, ""));
    // The number is written in decimal, whatever form it was read in.
    EXPECT_EQ(saved->ToString(), R"(<root><sprite name="door" type="Sprite" x="16" visible="no"/></root>)");

    // An empty name is not written.
    auto unnamed = TAbstractObject::Create<TTestSprite>();
    auto fresh = TMemoryHierStorage::Create("sprite");
    unnamed->Save(fresh);
    // Fields that were never set leave no attributes, so a new sprite writes its type alone.
    EXPECT_EQ(fresh->ToString(), R"(<sprite type="Sprite"/>)");
}

TEST_F(PersistObject, ObjectRoutinesGiveNothingForWhatCannotLoad)
{
    auto element = TMemoryHierStorage::Create("e");
    element->Attr("type", "Unknown").Attr("name", "x");
    EXPECT_FALSE(CreateByTypeAttrAndLoadItemFromStorage(element));
    EXPECT_FALSE(CreateByTypeAttrAndLoadItemFromStorage(nullptr));
    EXPECT_FALSE(CreateNamedObject("Unknown", "x"));

    // Creation parameters name the object unless the name is given.
    EXPECT_EQ(CreateNamedObject("sprite{name=a}", "")->GetName(), "a");
    // A name passed in wins over the one in the creation parameters.
    EXPECT_EQ(CreateNamedObject("sprite{name=a}", "b")->GetName(), "b");

    auto parent = TMemoryHierStorage::Create("p");
    parent->Child("sprite")->Attr("x", "1");
    parent->Child("sprite")->Attr("x", "2");
    // The index counts from 0 among the children with that tag, so 1 means the element with x="2".
    auto second = std::dynamic_pointer_cast<TTestSprite>(
        CreateByClassAndLoadItemFromSubStorage(ClassOf<TTestSprite>(), parent, "sprite", 1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->m_x, 2);
    // An index past the last child gives null.
    EXPECT_FALSE(CreateByClassAndLoadItemFromSubStorage(ClassOf<TTestSprite>(), parent, "sprite", 2));
    EXPECT_FALSE(CreateByTypeAttrAndLoadItemFromSubStorage(parent, "sprite", 0));  // no "type"

    // A sprite marked not persistable is skipped but counts as saved.
    second->SetPersistable(false);
    auto target = TMemoryHierStorage::Create("t");
    EXPECT_TRUE(SaveItemToSubStorage(second, target, "sprite"));
    EXPECT_EQ(target->GetElementCount(""), 0);
    // An object without any persistence gives false, unlike the sprite above, which is skipped on
    // purpose and gives true.
    EXPECT_FALSE(SaveItemToSubStorage(TAbstractObject::Create<TCollection>(), target, "x"));
}

TEST_F(PersistObject, OutStorageReceivesTheObjectAndTheElementOnlyItsReference)
{
    auto sprite = TAbstractObject::Create<TTestSprite>();
    auto element = TMemoryHierStorage::Create("sprite");
    element->Attr("_outstorage", "file=a.dat").Attr("_object_guid", "G1");
    // No file exists under this text. The sprite still remembers the reference and the identifier
    // for its next save.
    sprite->Load(element);
    sprite->SetName("door");
    sprite->m_x = 5;

    auto target = TMemoryHierStorage::Create("sprite");
    sprite->Save(target);
    // The name and x are missing here because they went to the file. The identifier belongs to the
    // element and is not written to the file.
    EXPECT_EQ(target->ToString(), R"(<sprite _object_guid="G1" _outstorage="file=a.dat"/>)");
    // If nothing had been saved, the index would add an empty entry and the comparison would fail.
    EXPECT_EQ(m_saved["file=a.dat"], R"(<sprite name="door" type="Sprite" x="5"/>)");
}

TEST_F(PersistObject, TemplateSavesOnlyWhatDiffersFromTheOutStorage)
{
    auto file = TMemoryHierStorage::Create("sprite");
    // The file has no "type", which matters for the expected result below.
    file->Attr("name", "door").Attr("x", "5").Attr("image", "door.png").Child("frame");
    m_files["file=t.dat"] = file;

    auto sprite = TAbstractObject::Create<TTestSprite>();
    auto element = TMemoryHierStorage::Create("sprite");
    element->Attr("_outstorage", "file=t.dat").Attr("template", "yes");
    // The template flag and the reference come from the element, and the fields are set by hand
    // afterwards: name and image equal to the file, x different.
    sprite->Load(element);
    EXPECT_TRUE(sprite->IsTemplate());
    sprite->SetName("door");
    sprite->m_x = 9;
    sprite->m_image = "door.png";

    auto target = TMemoryHierStorage::Create("sprite");
    sprite->Save(target);
    // In the order of the out-storage's attributes, new ones after them.
    EXPECT_EQ(target->ToString(), R"(<sprite x="9" type="Sprite" _outstorage="file=t.dat" template="yes"/>)");
    // The shared out-storage keeps the template's values.
    EXPECT_EQ(file->ToString(), R"(<sprite name="door" x="5" image="door.png"><frame/></sprite>)");
    // A template does not write its out-storage.
    EXPECT_TRUE(m_saved.empty());

    // A template whose out-storage cannot be read saves the whole object instead of nothing.
    m_files.clear();
    auto whole = TMemoryHierStorage::Create("sprite");
    sprite->Save(whole);
    EXPECT_EQ(whole->ToString(),
              R"(<sprite name="door" type="Sprite" x="9" image="door.png" _outstorage="file=t.dat" template="yes"/>)");
}

// Inside the scope an object with an out-storage, template or not, saves whole into its element
// and names no file; outside it the out-storage is written again.
TEST_F(PersistObject, InlineSaveScopeWritesNoOutStorage)
{
    m_files["file=t.dat"] = TMemoryHierStorage::Create("sprite");
    for (const char* templateFlag : {"no", "yes"}) {
        SCOPED_TRACE(templateFlag);
        // The first pass ends by writing the file, which would spoil the check for an empty map in
        // the second.
        m_saved.clear();
        auto sprite = TAbstractObject::Create<TTestSprite>();
        auto element = TMemoryHierStorage::Create("sprite");
        element->Attr("_outstorage", "file=t.dat").Attr("template", templateFlag).Attr("_object_guid", "G1");
        sprite->Load(element);
        sprite->SetName("door");
        sprite->m_x = 5;

        auto target = TMemoryHierStorage::Create("sprite");
        {
            // Needs a name, as an unnamed temporary would end the scope before the save. The inner
            // block ends it ahead of the second save below.
            TInlineSaveScope inlineOnly;
            sprite->Save(target);
        }
        // The identifier stays, but the reference and the template flag are left out, so the
        // element stands on its own.
        EXPECT_EQ(target->ToString(), R"(<sprite name="door" type="Sprite" x="5" _object_guid="G1"/>)");
        EXPECT_TRUE(m_saved.empty());
        sprite->Save(TMemoryHierStorage::Create("sprite"));
        // Outside the scope the plain object writes its file, one entry. The template does not, as
        // its differences go into the element.
        EXPECT_EQ(m_saved.size(), templateFlag[0] == 'n' ? 1u : 0u);
    }
}

TEST_F(PersistObject, CopiesAndProperties)
{
    auto sprite = TAbstractObject::Create<TTestSprite>();
    auto element = TMemoryHierStorage::Create("sprite");
    element->Attr("name", "door").Attr("_object_guid", "G").Attr("_outstorage", "file=x").Attr("template", "yes");
    sprite->Load(element);
    sprite->SetPersistable(false);

    // The out-storage text, the template flag and the persistable flag are carried over along with
    // the name.
    auto copy = std::dynamic_pointer_cast<TTestSprite>(sprite->GetCopy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), "door");
    EXPECT_EQ(copy->GetOutStorageText(), "file=x");
    EXPECT_TRUE(copy->IsTemplate());
    EXPECT_FALSE(copy->GetPersistable());
    EXPECT_EQ(copy->GetObjectId(), "");  // a copy has no identifier
    // Null is a normal answer from GetCopy, so callers must check for it.
    EXPECT_FALSE(TAbstractObject::Create<TTestSpriteChild>()->GetCopy());

    EXPECT_EQ(VarToStr(sprite->GetPropertyValue("name")), "door");
    // Property names need exact case, unlike parameter names.
    EXPECT_TRUE(sprite->GetPropertyValue("Name").IsNull());
    EXPECT_EQ(VarToStr(sprite->GetPropertyValueDef("missing", TVariant("d"))), "d");
    // The identifier is empty but the property exists, so the default is not used.
    EXPECT_EQ(copy->GetPropertyValueDef("_object_guid", TVariant("d")), TVariant(""));
    copy->SetPropertyValue("_object_guid", TVariant("H"));
    EXPECT_EQ(copy->GetObjectId(), "H");
}

TEST_F(PersistObject, TypedCollectionLoadsRegisteredItemsInOrderKeepingTheFirstOfAName)
{
    auto element = TMemoryHierStorage::Create("list");
    element->Child("item")->Attr("type", "Sprite").Attr("name", "a").Attr("x", "1");
    element->Child("item")->Attr("type", "Bogus").Attr("name", "b");
    element->Child("other")->Attr("type", "Sprite").Attr("name", "c");
    element->Child("item")->Attr("type", "sprite").Attr("name", "d").Attr("x", "4");
    element->Child("item")->Attr("type", "Sprite").Attr("name", "A").Attr("x", "5");

    auto list = TAbstractObject::Create<TTestSpriteList>();
    list->Load(element);
    // "a" and "d" remain. "Bogus" is not registered, the tag "other" is not an item, and "A"
    // repeats "a" in another case, so the first one with x=1 is kept.
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->Item(0)->m_x, 1);
    EXPECT_EQ(list->Item(1)->GetName(), "d");

    // Loading again adds nothing: every name is already there.
    list->Load(element);
    EXPECT_EQ(list->GetCount(), 2);
    // Deleting a name that is not there throws instead of passing silently.
    EXPECT_THROW(list->Delete(TVariant("zz")), EHashListError);

    auto middle = TAbstractObject::Create<TTestSprite>();
    middle->SetName("hidden");
    middle->SetPersistable(false);
    // Placed between items that are saved, to show that skipping one does not stop the save.
    list->Add(middle, "hidden");
    list->Add(TAbstractObject::Create<TCollection>(), "plain");  // no persistence at all
    auto last = TAbstractObject::Create<TTestSprite>();
    last->SetName("z");
    list->Add(last, "z");

    auto saved = TMemoryHierStorage::Create("list");
    list->Save(saved);
    // "hidden" and "plain" leave no trace, and the others keep their order in the list.
    EXPECT_EQ(saved->ToString(),
              R"(<list type="SpriteList"><item name="a" type="Sprite" x="1"/>)"
              R"(<item name="d" type="Sprite" x="4"/><item name="z" type="Sprite"/></list>)");

    list->Unload();
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(PersistObject, PlainPersistentCollectionSavesNoItems)
{
    // A local class is needed because m_items is not open to the test. Put adds an item directly,
    // without a load.
    struct TPlain : TPersistCollection {
        void Put(const IInterfacePtr& item) { m_items.Add(item, false, "k"); }
    };
    auto plain = TAbstractObject::Create<TPlain>();
    plain->Put(TAbstractObject::Create<TTestSprite>());
    auto saved = TMemoryHierStorage::Create("c");
    plain->Save(saved);
    // The base collection writes no element for its item, although a sprite can be saved. Writing
    // the items is up to derived lists such as TTestSpriteList.
    EXPECT_EQ(saved->ToString(), "<c/>");
}

} // namespace

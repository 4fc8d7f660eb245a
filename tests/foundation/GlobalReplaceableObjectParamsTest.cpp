/*
 * Checks the parameter sets that replace stored attributes for objects with a given identifier.
 * Before each test the fixture loads a registry from an in-memory tree, with one set "G" of three
 * parameters and one set without parameters. It clears the registry afterwards, because static
 * functions reach it and its content would carry over into the next test. The tests load sprites
 * whose "_object_guid" selects a set, call the overlay storage directly, and write the registry
 * back to a tree.
 */
#include "foundation/objects/GlobalReplaceableObjectParams.h"

#include "PersistTestClasses.h"
#include "foundation/storage/StorageServices.h"
#include "tests/support/MemoryHierStorage.h"

#include <gtest/gtest.h>

namespace {

class GlobalReplaceableObjectParamsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Sprites are created from the text in their "type" attribute, so the classes must be
        // registered before a test loads one.
        RegisterTestPersistClasses();
        GlobalReplaceableObjectParams::ResetGROP();
        // The game element holds the registry: one "params" child per identifier.
        auto game = TMemoryHierStorage::Create("game");
        auto element = game->Child("global_replaceable_object_params");
        auto g = element->Child("params");
        g->Attr("name", "G");
        // Stored as "X" while the sprites carry "x", so a match here also proves that case is
        // ignored.
        g->Child("param")->Attr("name", "X").Attr("value", "7");
        g->Child("param")->Attr("name", "image").Attr("value", "new.png");
        g->Child("param")->Attr("name", "visible").Attr("value", "no");
        element->Child("params")->Attr("name", "empty");
        element->Child("params")->Attr("name", "g");  // same identifier in other case: refused
        const IInterfacePtr registry = GlobalReplaceableObjectParams::GROP();
        // A storage without the registry element must give false and add nothing. This runs before
        // the real load, while a count of 0 can still show it.
        EXPECT_FALSE(EngineGeneralClasses::LoadItemFromSubStorage(registry, TMemoryHierStorage::Create("game"),
                                                                  "global_replaceable_object_params", 0));
        EXPECT_EQ(GlobalReplaceableObjectParams::GROP()->GetCount(), 0);
        EXPECT_TRUE(EngineGeneralClasses::LoadItemFromSubStorage(registry, game, "global_replaceable_object_params", 0));
    }
    void TearDown() override
    {
        GlobalReplaceableObjectParams::ResetGROP();
        // Undoes the root hook that the saving test installs.
        StorageServices::ResetStorageServices();
        GeneralClasses::ResetRegistry();
    }

    // Null when the element cannot be loaded or holds another class, so check the result before
    // using it.
    static std::shared_ptr<TTestSprite> LoadSprite(const TMemoryHierStoragePtr& element)
    {
        return std::dynamic_pointer_cast<TTestSprite>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(element));
    }
};

TEST_F(GlobalReplaceableObjectParamsTest, OverridesWinInAnyCaseAndSurviveForEveryObjectOfTheId)
{
    // "G" and "empty" count, and the refused "g" does not.
    ASSERT_EQ(GlobalReplaceableObjectParams::GROP()->GetCount(), 2);

    auto first = TMemoryHierStorage::Create("sprite");
    first->Attr("type", "Sprite").Attr("name", "one").Attr("_object_guid", "g").Attr("x", "5");
    auto second = TMemoryHierStorage::Create("sprite");
    // Equal to the override: reading it must not drop the override for later objects.
    second->Attr("type", "Sprite").Attr("name", "two").Attr("_object_guid", "G").Attr("x", "7")
        .Attr("image", "two.png");

    auto one = LoadSprite(first);
    auto two = LoadSprite(second);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->GetName(), "one");
    EXPECT_EQ(one->m_x, 7);
    EXPECT_EQ(one->m_image, "new.png");  // the element lacks "image"
    EXPECT_FALSE(one->m_visible);
    EXPECT_EQ(two->GetName(), "two");    // each object reads its own element's other attributes
    EXPECT_EQ(two->m_x, 7);
    EXPECT_EQ(two->m_image, "new.png");
    // X, image and visible are still there after two loads, one of which read an "x" equal to the
    // override.
    EXPECT_EQ(GlobalReplaceableObjectParams::GetReplaceableParams("G", false)->GetCount(), 3);

    // A third load after both still sees every override.
    EXPECT_EQ(LoadSprite(first)->m_x, 7);
}

TEST_F(GlobalReplaceableObjectParamsTest, OverlayPassesEverythingElseToTheElement)
{
    auto element = TMemoryHierStorage::Create("sprite");
    element->Attr("x", "5").Child("frame");
    IHierStoragePtr overlay = GlobalReplaceableObjectParams::GetReplaceableStorage("G", element);
    ASSERT_NE(overlay, element);
    // Counts the element's own "x" and not the overrides image and visible. Access by index also
    // bypasses the overrides: index 0 gives "5" where the name "x" gives "7".
    EXPECT_EQ(overlay->GetAttrCount(), 1);
    EXPECT_EQ(overlay->GetAttr(0, TVariant()), TVariant("5"));
    EXPECT_EQ(overlay->GetAttr("x", TVariant()), TVariant("7"));
    EXPECT_EQ(overlay->GetAttr("y", TVariant("d")), TVariant("d"));
    EXPECT_EQ(overlay->GetElementCount("frame"), 1);
    // Writes go through to the element, so its own "x" changes from "5" to "9".
    overlay->PutAttr("x", TVariant("9"));
    EXPECT_EQ(element->GetAttr("x", TVariant()), TVariant("9"));
    // The overlay answers with the identifier, not with the element's tag "sprite".
    EXPECT_EQ(overlay->GetName(), "G");

    // No overlay for an unknown, empty or missing identifier or storage.
    EXPECT_EQ(GlobalReplaceableObjectParams::GetReplaceableStorage("none", element), element);
    EXPECT_EQ(GlobalReplaceableObjectParams::GetReplaceableStorage("", element), element);
    EXPECT_FALSE(GlobalReplaceableObjectParams::GetReplaceableStorage("G", nullptr));
    EXPECT_FALSE(GlobalReplaceableObjectParams::GetReplaceableParams("", true));

    auto sprite = TAbstractObject::Create<TTestSprite>();
    sprite->SetPropertyValue("_object_guid", TVariant("fresh"));
    // This form takes the identifier from the object. With true, an unknown identifier gets a new
    // set, which raises the registry's count from 2 to 3.
    auto created = GlobalReplaceableObjectParams::GetReplaceableParams(sprite, true);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetName(), "fresh");
    EXPECT_EQ(GlobalReplaceableObjectParams::GROP()->GetCount(), 3);
}

TEST_F(GlobalReplaceableObjectParamsTest, SavingDropsIdentifiersWithoutOverrides)
{
    // The save gets its root from this hook, so the result is an in-memory tree that the cast
    // below accepts and ToString can print.
    StorageServices::CreateEmptyHierStorageRoot = [](const std::string& tag) -> IHierStorageRootPtr {
        return TMemoryHierStorage::Create(tag);
    };
    auto root = GlobalReplaceableObjectParams::SaveGlobalReplaceableObjectParams();
    auto saved = std::dynamic_pointer_cast<TMemoryHierStorage>(root);
    ASSERT_TRUE(saved);
    // The set "empty" is gone, while "G" keeps its parameters in load order with their names as
    // spelled.
    EXPECT_EQ(saved->ToString(), R"(<global_replaceable_object_params><params name="G">)"
                                 R"(<param name="X" value="7"/><param name="image" value="new.png"/>)"
                                 R"(<param name="visible" value="no"/></params></global_replaceable_object_params>)");
}

} // namespace

/*
 * Loads a category list from XML text, then checks what is kept, how Init and Done travel down,
 * and what is saved. One text with a name clash serves the tests from memory, from a temporary
 * file and in damaged copies. Because of the clash, each test that loads it holds a diagnostics
 * capture first. Engine traffic is read back from the log and the saved texts of a recording
 * engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ResourceInterfaces.h"
#include "foundation/core/Diagnostics.h"
#include "model/Categories.h"
#include "tests/model/SceneTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// "toys" and "TOYS" are one name to the collection, so two of the three categories survive. The
// odd root name shows that the loader does not insist on "categories".
const std::string CategoriesFile = R"(<anything version="3">
  <category name="toys" caption="%toys%" description="%toys_text%">
    <resource_defs resourcegroup="toys"><resource_def name="toy_pics" type="ImageResource" file="data\toys.png"/></resource_defs>
    <object_defs><object_def name="ball" objecttype="1" width="20" height="20"/><object_def name="kite" objecttype="1"/></object_defs>
  </category>
  <category name="books"/>
  <category name="TOYS" caption="second"/>
</anything>)";

// A category that writes its Init and Done calls into a shared log.
class TLoggingCategory : public TNamedObject, public virtual ICategory {
public:
    // Owned by the test. It must be set before Init or Done, since both write through it without a
    // null check.
    std::vector<std::string>* Log = nullptr;
    void Init(const std::shared_ptr<IEngine>& engine) override
    {
        // The last word tells whether an engine was passed, so the log proves the argument arrived
        // and not just the call.
        Log->push_back("Init " + GetName() + (engine ? " engine" : " none"));
    }
    void Done() override { Log->push_back("Done " + GetName()); }
    std::shared_ptr<IResourceDefCollection> GetResourceDefs() override { return nullptr; }
    ISceneObjectDefCollectionPtr GetIdenticalObjectDefs() override { return nullptr; }
    std::string GetCaption() override { return {}; }
    void SetCaption(const std::string&) override {}
    std::string GetDescription() override { return {}; }
    void SetDescription(const std::string&) override {}
};

using CategoryTest = SceneDataTest;

TEST_F(CategoryTest, LoadsFromAnyRootAndDropsNamesakes)
{
    TTempDir dir;
    ASSERT_TRUE(WriteTestFile(dir.File("categories.ini"), CategoriesFile));
    Diagnostics::TCapture capture;
    auto categories = TAbstractObject::Create<TCategoryCollection>();
    categories->LoadCategories(dir.File("categories.ini"));
    ASSERT_EQ(categories->GetCount(), 2);
    EXPECT_EQ(capture.Count(), 1);
    // The message gives the path, then the name as the dropped entry spells it, here "TOYS" and
    // not "toys".
    EXPECT_TRUE(capture.Contains(dir.File("categories.ini") + ": category \"TOYS\" dropped: the name is taken"))
        << capture.Text();

    // The lookup ignores case. The caption below would read "second" if the later namesake had
    // replaced the first.
    ICategoryPtr toys = categories->GetItems(TVariant("Toys"));
    EXPECT_EQ(toys->GetCaption(), "%toys%");
    EXPECT_EQ(toys->GetDescription(), "%toys_text%");
    EXPECT_EQ(toys->GetResourceDefs()->GetCount(), 1);
    ASSERT_EQ(toys->GetIdenticalObjectDefs()->GetCount(), 2);
    EXPECT_EQ(toys->GetIdenticalObjectDefs()->GetItems(TVariant("kite"))->GetObjectType(), sot_IdenticalObject);
    // Index 0 is "ball", which gives a width of 20 and no centre, so the centre falls at 20 / 2 =
    // 10.
    EXPECT_DOUBLE_EQ(toys->GetIdenticalObjectDefs()->GetItems(TVariant(0))->GetCenterX(), 10);

    // A category without "object_defs" has none and saves none.
    ICategoryPtr books = categories->GetItems(TVariant(1));
    // The list is there but empty, not null, so callers can ask for its count directly.
    EXPECT_EQ(books->GetIdenticalObjectDefs()->GetCount(), 0);
    EXPECT_EQ(SavedXml(Supports<IPersistObject>(books), "category"), R"(<category name="books" caption="" description=""/>)");
}

TEST_F(CategoryTest, InitAndDoneReachTheResourceDefinitions)
{
    Diagnostics::TCapture quiet;  // the file's second "toys"
    auto engine = std::make_shared<TSavingEngine>();
    auto categories = LoadedFromXml<TCategoryCollection>(CategoriesFile);
    categories->Init(engine);
    categories->GetItems(TVariant("toys"))->GetResourceDefs()->LoadResources();
    categories->Done();
    categories->GetItems(TVariant("toys"))->GetResourceDefs()->LoadResources();
    // Two LoadResources calls leave one entry: the call between Init and Done reaches the engine,
    // the one after Done does not.
    EXPECT_EQ(engine->Log, (std::vector<std::string>{"LoadResourcesFromStorage resources toys synch"}));

    // Every category, first to last.
    std::vector<std::string> log;
    auto logged = TAbstractObject::Create<TCategoryCollection>();
    // The names are out of alphabetical order, so the log tells insertion order from sorted order.
    for (const char* name : {"b", "a", "c"}) {
        auto category = TAbstractObject::Create<TLoggingCategory>();
        category->SetName(name);
        category->Log = &log;
        logged->Add(category);
    }
    logged->Init(engine);
    logged->Done();
    // Done runs in the same order as Init, not in reverse.
    EXPECT_EQ(log, (std::vector<std::string>{"Init b engine", "Init a engine", "Init c engine", "Done b", "Done a",
                                             "Done c"}));
}

TEST_F(CategoryTest, SaveCategoriesOnlyWithAnEngine)
{
    Diagnostics::TCapture quiet;  // the file's second "toys"
    auto engine = std::make_shared<TSavingEngine>();
    auto empty = TAbstractObject::Create<TCategoryCollection>();
    // With no engine the call must simply return. The first saved entry checked below comes from
    // the next call.
    empty->SaveCategories(nullptr);
    EXPECT_TRUE(engine->Saved.empty());
    empty->SaveCategories(engine);
    auto categories = LoadedFromXml<TCategoryCollection>(CategoriesFile);
    categories->SaveCategories(engine);
    ASSERT_EQ(engine->Saved.size(), 2u);
    EXPECT_EQ(engine->Saved[0].FileName, "data\\ini\\categories.ini");
    // An empty collection is still written, as a bare root element.
    EXPECT_EQ(engine->Saved[0].Text, "<categories/>");

    // What was saved reads back the same.
    auto again = LoadedFromXml<TCategoryCollection>(engine->Saved[1].Text);
    EXPECT_EQ(SavedXml(again, "categories"), engine->Saved[1].Text);
    // A save that lost the nested lists would also read back the same, so their presence in the
    // text is checked separately.
    EXPECT_NE(engine->Saved[1].Text.find(R"(<resource_defs resourcegroup="toys">)"), std::string::npos);
    EXPECT_NE(engine->Saved[1].Text.find(R"(<object_def name="ball" objecttype="1")"), std::string::npos);
}

TEST_F(CategoryTest, DamagedFilesLoadOrFailByResult)
{
    TTempDir dir;
    Diagnostics::TCapture quiet;
    std::vector<TDamagedFile> copies = TruncatedCopies(CategoriesFile);
    std::vector<TDamagedFile> flipped = BitFlippedCopies(CategoriesFile);
    copies.insert(copies.end(), flipped.begin(), flipped.end());
    for (const TDamagedFile& copy : copies) {
        ASSERT_TRUE(WriteTestFile(dir.File("categories.ini"), copy.bytes));
        auto categories = TAbstractObject::Create<TCategoryCollection>();
        categories->LoadCategories(dir.File("categories.ini"));
        // Three and not two: a flipped bit may change a letter of one "toys", and then the names
        // no longer clash.
        EXPECT_LE(categories->GetCount(), 3) << copy.name;
        // The text is not looked at. Saving walks through whatever a damaged copy left in the
        // collection, which must not crash.
        SavedXml(categories, "categories");
    }
}

}  // namespace

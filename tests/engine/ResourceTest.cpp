/*
 * Checks how resources are built from a hierarchical document, kept in a collection under names
 * that ignore letter case, and freed or unloaded by group. The fixture gives each test a fresh
 * class registry, a collection and a fake owner that serves files from memory and records what was
 * asked of it. A test usually loads a small document and then compares the collection with the
 * owner's records. The engine classes have to be registered before a load, because the type names
 * in a document are resolved through the registry. Group names, unlike resource names, match in
 * exact case only.
 */
#include "engine/EngineClasses.h"
#include "engine/ImageResource.h"
#include "engine/Resource.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/Params.h"
#include "tests/engine/ResourceTestSupport.h"

#include "platform/StopSignal.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry outlives a single test, so it is emptied before the engine classes go in; a
        // class that another test added, such as "NotAResource", must not be found here.
        GeneralClasses::ResetRegistry();
        RegisterEngineClasses();
        m_resources = TAbstractObject::Create<TResourceCollection>();
        m_owner = std::make_shared<TFakeResourceOwner>();
        m_owner->Resources = m_resources;
        // The one file present from the start, a real PNG of 2 x 2 pixels with four channels. Any
        // other path cannot be read unless the test adds it to Files.
        m_owner->Files["a.png"] = ImageFile::EncodePng(SolidImage(2, 2, 4, {1, 2, 3, 4}));
    }
    void TearDown() override { GeneralClasses::ResetRegistry(); }

    // <resources><content> with one "resource" per (name, type, file) </content></resources>
    static TMemoryHierStoragePtr Document(std::initializer_list<std::array<const char*, 3>> resources)
    {
        auto root = TMemoryHierStorage::Create("resources");
        auto content = root->Child("content");
        // Children are appended in list order, which the checks by index rely on. The format is
        // "png" for sound entries too.
        for (const auto& r : resources)
            content->Child("resource")->Attr("name", r[0]).Attr("type", r[1]).Attr("file", r[2]).Attr("format",
                                                                                                   "png");
        return root;
    }

    // `ticks`, when given, counts how often the loader calls back; with null the callback does
    // nothing.
    void Load(const IHierStoragePtr& document, const std::string& group, int* ticks = nullptr)
    {
        EngineResources::LoadResourcesFromStorage(document, m_resources, m_owner, group, [ticks] {
            if (ticks)
                ++*ticks;
        });
    }

    // The lookup goes through the collection by name, so Image("ONE") finds a resource stored as
    // "one".
    std::shared_ptr<IImageResource> Image(const std::string& name)
    {
        return Supports<IImageResource>(m_resources->GetItems(TVariant(name)));
    }

    std::shared_ptr<TResourceCollection> m_resources;
    std::shared_ptr<TFakeResourceOwner> m_owner;
};

// The five entries are a good resource, an unknown type, a type name in other letter case, a name
// that differs from the first only in case, and an exact repeat of the first name. Two of them end
// up in the collection: "one" at index 0 and "two" at index 1.
TEST_F(ResourceTest, LoadingCreatesInitialisesAndAddsEachResourceInOrder)
{
    auto document = Document({{"one", "ImageResource", "a.png"},
                              {"bad", "NoSuchType", "a.png"},
                              {"two", "imageresource", "a.png"},
                              {"One", "ImageResource", "b.png"},
                              {"one", "ImageResource", "c.png"}});
    // Index 2 counts from zero and is "two". Loading it on demand leaves "one" as the only entry
    // that opens a.png during the load.
    document->GetElement("content", 0)->GetElement("resource", 2)->PutAttr("loadbydemand", TVariant("yes"));
    // Only the first "content" counts.
    document->Child("content")->Child("resource")->Attr("name", "three").Attr("type", "ImageResource");
    int ticks = 0;
    Diagnostics::TCapture capture;
    Load(document, "level", &ticks);

    // An unknown type and a name taken in other letter case are reported; the exact name again
    // is skipped quietly.
    EXPECT_EQ(capture.Text(), "resource \"bad\" skipped: unknown type \"NoSuchType\"\n"
                              "image resource \"One\": \"b.png\" cannot be read\n"
                              "resource \"One\" skipped: the name is taken");
    // One call for each of the five entries, the skipped ones included; "three" in the second
    // "content" adds none.
    EXPECT_EQ(ticks, 5);
    ASSERT_EQ(m_resources->GetCount(), 2);
    EXPECT_EQ(m_resources->GetItems(TVariant(0))->GetName(), "one");
    EXPECT_EQ(m_resources->GetItems(TVariant(1))->GetName(), "two");
    // The path is still that of the first entry, so neither "One" with b.png nor the later "one"
    // with c.png replaced it.
    EXPECT_EQ(Image("ONE")->GetResPath(), "a.png");
    EXPECT_EQ(Image("two")->GetGroup(), "level");
    // The exact name again was never opened; the one that differs in case was made, then refused.
    EXPECT_EQ(m_owner->Opens["b.png"], 1);
    // Asked with count(), since operator[] on a standard map would itself insert the entry.
    EXPECT_EQ(m_owner->Opens.count("c.png"), 0u);
    EXPECT_EQ(m_owner->Opens["a.png"], 1);  // "two" waits for its first use

    // Loading the same document again adds nothing.
    Load(document, "level");
    // Both names are now present in exact case, so the second pass skips them before a.png would
    // be opened again.
    EXPECT_EQ(m_resources->GetCount(), 2);
    EXPECT_EQ(m_owner->Opens["a.png"], 1);
}

TEST_F(ResourceTest, AStopSignalDuringALoadEndsItBeforeTheNextResource)
{
    // The handlers must be in place before the raise below; by default SIGTERM would end the test
    // process itself.
    ASSERT_TRUE(InstallStopSignalHandlers());
    // A request left over from earlier would end this load too soon.
    ClearStopRequest();
    auto document = Document({{"one", "ImageResource", "a.png"}, {"two", "ImageResource", "a.png"},
                              {"three", "ImageResource", "a.png"}});
    int ticks = 0;
    // The first call is followed by the adding of "one"; the second raises the signal, and "two"
    // is no longer added. Two calls with one resource therefore mean that the callback runs before
    // its resource joins the collection, and that the stop request is checked after the callback.
    EngineResources::LoadResourcesFromStorage(document, m_resources, m_owner, "level", [&ticks] {
        if (++ticks == 2)
            std::raise(SIGTERM);  // arrives while the frames of a long load run
    });
    // The request is cleared again so that it cannot cut short a load in a later test.
    ClearStopRequest();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(m_resources->GetCount(), 1);
}

TEST_F(ResourceTest, ARefusedResourceIsInitialisedAndNotFinishedAndFreeingTheGroupFinishesItsOwn)
{
    // The file names differ in case as well, so the owner's record tells the two sounds apart.
    m_owner->Files["click.wav"] = m_owner->Files["Click.wav"] = "RIFF";
    auto document = Document({{"click", "SoundResource", "click.wav"}, {"Click", "SoundResource", "Click.wav"}});
    Load(document, "level");
    ASSERT_EQ(m_resources->GetCount(), 1);
    EXPECT_EQ(m_resources->GetItems(TVariant(0))->GetName(), "click");
    // Both took a slot while loading; only the collection's own is given back with the group.
    EXPECT_EQ(m_owner->SoundsAsked, (std::vector<std::string>{"click.wav", "Click.wav"}));
    // Slot 1 belongs to "click" and slot 2 to the refused "Click".
    EXPECT_EQ(m_owner->SoundSlots, (std::set<std::uint32_t>{1, 2}));

    m_resources->FreeResourceByGroup("level");
    EXPECT_EQ(m_resources->GetCount(), 0);
    // Slot 2 is still taken: the refused sound never became a member, so freeing the group does
    // not reach it.
    EXPECT_EQ(m_owner->SoundSlots, (std::set<std::uint32_t>{2}));
}

// A null document and a root without "content" both count as an empty load, not as an error.
TEST_F(ResourceTest, NoDocumentOrNoContentLoadsNothing)
{
    Load(nullptr, "g");
    Load(TMemoryHierStorage::Create("resources"), "g");
    EXPECT_EQ(m_resources->GetCount(), 0);
}

TEST_F(ResourceTest, FreeingByGroupMatchesTheExactCaseAndEmptyFreesAll)
{
    Load(Document({{"a", "ImageResource", "a.png"}}), "menu");
    Load(Document({{"b", "ImageResource", "a.png"}}), "Menu");
    Load(Document({{"c", "ImageResource", "a.png"}}), "level");
    // This pointer keeps the resource alive after the collection drops it, so its state can be
    // examined below.
    auto a = Image("a");
    ASSERT_TRUE(a->GetSurface());

    m_resources->FreeResourceByGroup("menu");
    EXPECT_FALSE(m_resources->KeyExist("a"));
    EXPECT_TRUE(m_resources->KeyExist("b"));
    EXPECT_TRUE(m_resources->KeyExist("c"));
    // The freed resource gave back its image and its owner.
    EXPECT_TRUE(a->GetLoadByDemand());
    // The resource is on demand again, but without an owner it has nothing to load from, so asking
    // for the surface gives null.
    EXPECT_FALSE(a->GetSurface());

    // The empty group matches whatever is left, here "b" from "Menu" and "c" from "level".
    m_resources->FreeResourceByGroup("");
    EXPECT_EQ(m_resources->GetCount(), 0);
}

TEST_F(ResourceTest, UnloadingByGroupKeepsTheResourcesForTheirNextUse)
{
    Load(Document({{"a", "ImageResource", "a.png"}, {"b", "ImageResource", "a.png"}}), "menu");
    // Each resource reads the file for itself, so two resources on one path make two opens.
    EXPECT_EQ(m_owner->Opens["a.png"], 2);
    // No group has this spelling, so "a" stays loaded; the exact "menu" below does unload it.
    m_resources->UnloadResourceByGroup("MENU");
    EXPECT_FALSE(Image("a")->GetLoadByDemand());
    m_resources->UnloadResourceByGroup("menu");
    EXPECT_EQ(m_resources->GetCount(), 2);
    EXPECT_TRUE(Image("a")->GetLoadByDemand());
    EXPECT_EQ(m_owner->Opens["a.png"], 2);
    EXPECT_TRUE(Image("a")->GetSurface());
    // The third open is the reload of "a" by GetSurface; "b" was not used and stays unloaded.
    EXPECT_EQ(m_owner->Opens["a.png"], 3);
}

// Deleting and clearing take resources out of the collection; what a holder has stays loaded.
TEST_F(ResourceTest, DeletingOrClearingLeavesTheDataToItsHolders)
{
    Load(Document({{"Pic", "ImageResource", "a.png"}, {"other", "ImageResource", "a.png"}}), "g");
    auto pic = Image("pic");
    auto other = Image("other");
    ASSERT_TRUE(pic->GetSurface());
    ASSERT_TRUE(other->GetSurface());
    m_resources->Delete(TVariant("PIC"));
    EXPECT_FALSE(m_resources->KeyExist("pic"));
    // Deleting a name that is not there throws, whereas looking one up gives null.
    EXPECT_THROW(m_resources->Delete(TVariant("pic")), EHashListError);
    m_resources->Clear();
    EXPECT_EQ(m_resources->GetCount(), 0);
    EXPECT_TRUE(pic->GetSurface());
    EXPECT_TRUE(other->GetSurface());
    EXPECT_FALSE(pic->GetLoadByDemand());
    // Still the two opens of the first load, so the surfaces are the ones already held and not
    // reloaded copies.
    EXPECT_EQ(m_owner->Opens["a.png"], 2);
}

TEST_F(ResourceTest, AddRefusesATakenNameInAnyCase)
{
    auto first = EngineResources::CreateResourceObject("ImageResource", "logo");
    auto second = EngineResources::CreateResourceObject("ImageResource", "LOGO");
    m_resources->Add(first);
    m_resources->Add(second);
    // Adding null is ignored and leaves the count at one.
    m_resources->Add(nullptr);
    EXPECT_EQ(m_resources->GetCount(), 1);
    EXPECT_EQ(m_resources->GetItems(TVariant("Logo")), IResourcePtr(first));
    EXPECT_FALSE(m_resources->GetItems(TVariant("other")));
    // An index past the end gives null instead of throwing.
    EXPECT_FALSE(m_resources->GetItems(TVariant(5)));
}

TEST_F(ResourceTest, TheGenerationChangesWithEveryChangeOfMembershipOnly)
{
    Load(Document({{"a", "ImageResource", "a.png"}, {"b", "ImageResource", "a.png"}}), "g");
    std::uint64_t seen = EngineResources::ResourceGeneration();
    EXPECT_NE(seen, 0u);
    // Compares with the last generation seen and then moves `seen` forward, so each check covers
    // only the steps since the previous call.
    auto changed = [&] {
        const std::uint64_t now = EngineResources::ResourceGeneration();
        const bool different = now != seen;
        seen = now;
        return different;
    };
    m_resources->GetItems(TVariant("a"));
    m_resources->UnloadResourceByGroup("g");
    EXPECT_FALSE(changed()) << "looking up and unloading keep the members";
    m_resources->Add(EngineResources::CreateResourceObject("ImageResource", "c"));
    EXPECT_TRUE(changed()) << "add";
    m_resources->Delete(TVariant("c"));
    EXPECT_TRUE(changed()) << "delete";
    // "a" and "b" are still members of "g" here; unloading kept them, so there is something to
    // free.
    m_resources->FreeResourceByGroup("g");
    EXPECT_TRUE(changed()) << "free a group";
    m_resources->Add(EngineResources::CreateResourceObject("ImageResource", "d"));
    // Takes in the change made by adding "d", so that the next check measures Clear alone.
    changed();
    m_resources->Clear();
    EXPECT_TRUE(changed()) << "clear";
}

TEST_F(ResourceTest, CreateResourceObjectGivesOnlyResources)
{
    // The class can be created by name but is not a resource, so the result is null, just as for
    // an unknown name.
    GeneralClasses::AddClass<TParam>("NotAResource");
    EXPECT_FALSE(EngineResources::CreateResourceObject("NotAResource", "x"));
    EXPECT_FALSE(EngineResources::CreateResourceObject("Unknown", "x"));
    // Parameters in braces after the type name can set the name; the empty name argument does not
    // overwrite it.
    auto image = EngineResources::CreateResourceObject("imageresource{name=fromParams}", "");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetName(), "fromParams");
    EXPECT_EQ(EngineResources::CreateResourceObject("ImageResource", "given")->GetName(), "given");
}

// The collection's own Load takes the children of the element directly, with no "content" level,
// and whatever their tag: the child tagged "sound" becomes an image because its type attribute
// says so. The unknown type "Nothing" is left out, which makes two of three.
TEST_F(ResourceTest, CollectionLoadsEveryChildAsAResource)
{
    auto element = TMemoryHierStorage::Create("resources");
    element->Child("resource")->Attr("name", "x").Attr("type", "ImageResource").Attr("file", "a.png");
    element->Child("sound")->Attr("name", "y").Attr("type", "ImageResource").Attr("loadbydemand", "yes");
    element->Child("resource")->Attr("name", "z").Attr("type", "Nothing");
    m_resources->Load(element);
    ASSERT_EQ(m_resources->GetCount(), 2);
    EXPECT_TRUE(Image("y")->GetLoadByDemand());
    EXPECT_EQ(Image("x")->GetResPath(), "a.png");
    EXPECT_EQ(m_owner->Opens.count("a.png"), 0u);  // not initialised yet
}

} // namespace

// The game object's collections and the game object itself.
#include <gtest/gtest.h>

#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/ResourceFiles.h"
#include "tests/widgetsupport/WidgetHarness.h"

namespace {

using ResourceFiles = TWidgetTest;

TEST_F(ResourceFiles, LoadModesNamesAndOrder)
{
    auto files = TAbstractObject::Create<TResourceFileCollection>();
    EngineGeneralClasses::LoadItemFromStorage(files, XMLStorage::CreateStorageFromUTF8(R"(
<resourcefiles>
  <resourcefile name="plain" filename="data\ini\a.ini"/>
  <resourcefile name="now" filename="b.ini" loadmode="synch"/>
  <resourcefile name="capital" loadmode="Synch"/>
  <resourcefile name="later" loadmode="asynch"/>
  <resourcefile name="NOW" loadmode="synch"/>
</resourcefiles>)"));
    ASSERT_EQ(files->GetCount(), 4) << "a name taken in another case is not added";
    const struct {
        const char* name;
        TLoadMode mode;
    } cases[] = {{"plain", lm_Asynchronous}, {"now", lm_Synchronous}, {"capital", lm_Asynchronous},
                 {"later", lm_Asynchronous}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].name);
        IResourceFilePtr file = files->GetItems(TVariant(std::int32_t{i}));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetName(), cases[i].name);
        EXPECT_EQ(file->GetLoadMode(), cases[i].mode);
        EXPECT_EQ(files->GetItems(TVariant(std::string(cases[i].name))), file);
    }
    EXPECT_EQ(files->GetItems(TVariant("plain"))->GetFileName(), "data\\ini\\a.ini");
    EXPECT_EQ(files->GetItems(TVariant("missing")), nullptr);
    EXPECT_EQ(files->GetItems(TVariant(std::int32_t{4})), nullptr);
}

}  // namespace

// The demo's widget gallery: it names every widget kind registered so far, loads without a
// report, and each of its pages runs and draws consistently. The pictures themselves are
// rendered by the render tool's test (build/gallery/).
#include "tests/widgetsupport/WidgetHarness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/objects/ClassRegistry.h"
#include "foundation/text/Strings.h"
#include "effects/EffectClasses.h"
#include "widgets/WidgetClasses.h"

namespace {

std::string GalleryText()
{
    std::ifstream file(VELMORA_GALLERY_FILE, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Gallery, NamesEveryRegisteredWidgetKind)
{
    std::string gallery = LowerCase(GalleryText());
    ASSERT_FALSE(gallery.empty()) << VELMORA_GALLERY_FILE;
    GeneralClasses::ResetRegistry();
    RegisterWidgetClasses();
    RegisterEffectClasses();
    std::vector<std::string> kinds;
    const TClassesRegistry& registry = GeneralClasses::Registry();
    for (int i = 0; i < registry.Count(); ++i)
        kinds.push_back(registry.Item(i).name);
    std::vector<std::string> missing;
    for (const std::string& kind : kinds) {
        if (!Supports<IWidget>(GeneralClasses::CreateObjectByString(kind)))
            continue;
        if (gallery.find("type=\"" + LowerCase(kind) + "\"") == std::string::npos)
            missing.push_back(kind);
    }
    GeneralClasses::ResetRegistry();
    EXPECT_TRUE(missing.empty()) << "add a cell for each of these kinds to the gallery: "
                                 << ::testing::PrintToString(missing);
}

class GalleryPages : public testing::Test {
protected:
    void SetUp() override
    {
        // Shared widget files (the fade) are read from the source tree, laid out as the
        // application folder is.
        const char* old = std::getenv("VELMORA2_DATA");
        m_oldData = old ? old : "";
        setenv("VELMORA2_DATA", VELMORA_SOURCE_DIR, 1);
        RegisterWidgetTestClasses();
        RegisterEffectClasses();
    }
    void TearDown() override
    {
        H.reset();
        UnregisterWidgetTestClasses();
        if (m_oldData.empty())
            unsetenv("VELMORA2_DATA");
        else
            setenv("VELMORA2_DATA", m_oldData.c_str(), 1);
    }
    std::unique_ptr<TWidgetHarness> H = nullptr;

private:
    std::string m_oldData;
};

TEST_F(GalleryPages, LoadWithoutReportsAndEveryPageDrawsWhatItReports)
{
    H = std::make_unique<TWidgetHarness>(1024, 768);
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(GalleryText()));
    H->SetRepaintCheck(true);
    H->Frame(20);
    IWidgetCollectionPtr pages = H->Widget("pages")->GetWidgets();
    ASSERT_TRUE(pages);
    ASSERT_GT(pages->GetCount(), 0);
    for (int i = 0; i < pages->GetCount(); ++i) {
        IWidgetPtr page = pages->GetItemsI(i);
        EXPECT_EQ(page->GetName().rfind("page_", 0), 0u) << page->GetName();
        EXPECT_EQ(page->GetVisible(), i == 0) << "only the first page starts visible: " << page->GetName();
    }
    for (int i = 0; i < pages->GetCount(); ++i) {
        for (int j = 0; j < pages->GetCount(); ++j)
            pages->GetItemsI(j)->SetVisible(i == j);
        pages->GetItemsI(i)->Play();
        H->Frames(3, 20);
    }
    EXPECT_EQ(capture.Count(), 0) << capture.Text();
}

}  // namespace

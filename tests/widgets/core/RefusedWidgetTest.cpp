// A widget refused because a sibling has its name is freed with its subtree, by every route that
// adds a child: an element of a loaded tree, a template made twice under one parent, and code.
#include "tests/widgetsupport/WidgetHarness.h"

#include <string>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/Params.h"
#include "widgets/core/GroupWidget.h"

namespace {

// A box that counts the living ones.
class TCountedBox : public TTestBoxWidget {
public:
    TCountedBox() { ++Living; }
    ~TCountedBox() override { --Living; }
    void AfterUpdate(bool leaving, bool arriving) override
    {
        if (!leaving && arriving)
            ++Arrivals;
        TTestBoxWidget::AfterUpdate(leaving, arriving);
    }
    static inline int Living = 0;
    int Arrivals = 0;
};

constexpr int kRefused = 1000;

// A named group holding boxes, one of them inside a group of its own.
constexpr const char* kSubtree = R"(<widget type="group_widget" name="twin" visible="yes"><widgets>
  <widget type="counted_box" name="a" width="2" height="2"/>
  <widget type="counted_box" name="b" width="2" height="2"/>
  <widget type="group_widget" name="inner"><widgets><widget type="counted_box" name="c"/></widgets></widget>
</widgets></widget>)";

class RefusedWidget : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        GeneralClasses::AddClass<TCountedBox>("counted_box");
        TCountedBox::Living = 0;
    }
};

TEST_F(RefusedWidget, EveryRouteFreesTheRefusedSubtree)
{
    std::string elements;
    for (int i = 0; i <= kRefused; ++i)
        elements += kSubtree;
    const std::string tree = R"(<widget type="group_widget" name="root" visible="yes"><widgetfactories>
  <widgetfactory type="WidgetFactory" name="tpl"><widgetstring>)" + std::string(kSubtree) +
                             R"(</widgetstring></widgetfactory></widgetfactories>
<widgets>)" + elements + "</widgets></widget>";
    Diagnostics::TCapture capture;
    ASSERT_TRUE(H->Load(tree));
    EXPECT_EQ(H->Root()->GetWidgets()->GetCount(), 1);
    EXPECT_EQ(TCountedBox::Living, 3) << "the elements refused at loading are freed";

    auto owner = Supports<IWidgetOwner>(H->Root());
    ASSERT_TRUE(owner);
    for (int i = 0; i < kRefused; ++i) {
        const IWidgetPtr made = owner->CreateWidget("tpl", TAbstractObject::Create<TParamCollection>());
        ASSERT_TRUE(made);
        H->Root()->GetWidgets()->Add(made);
    }
    H->Frame(10);
    EXPECT_EQ(TCountedBox::Living, 3) << "the template's refused widgets are freed";

    for (int i = 0; i < kRefused; ++i) {
        const IWidgetPtr made = owner->CreateWidget("tpl", TAbstractObject::Create<TParamCollection>());
        ASSERT_TRUE(made);
        made->SetName("TWIN");
        H->Root()->GetWidgets()->AddWithName(made, "twin");
    }
    H->Frame(10);
    EXPECT_EQ(TCountedBox::Living, 3) << "the widgets code adds under a taken name are freed";
    EXPECT_EQ(H->Root()->GetWidgets()->GetCount(), 1);

    owner.reset();
    H.reset();
    EXPECT_EQ(TCountedBox::Living, 0) << "the kept one goes with its tree";
}

// A widget refused for its name has nevertheless been initialised with the owner and told it
// arrived, and the collection marked dirty; it is not added.
TEST_F(RefusedWidget, ARefusedWidgetIsInitialisedWithTheOwner)
{
    ASSERT_TRUE(H->Load(R"(<widget type="group_widget" name="root" visible="yes"><widgets>
      <widget type="counted_box" name="a"/></widgets></widget>)"));
    IWidgetCollectionPtr widgets = H->Root()->GetWidgets();
    widgets->EndAfterUpdate();
    auto refused = TAbstractObject::Create<TCountedBox>();
    refused->SetName("A");
    Diagnostics::TCapture capture;
    widgets->Add(refused);
    EXPECT_EQ(widgets->GetCount(), 1);
    EXPECT_TRUE(refused->GetOwner());
    EXPECT_EQ(refused->GetOwner(), Supports<IWidgetOwner>(H->Root()));
    EXPECT_EQ(refused->Arrivals, 1);
    EXPECT_TRUE(widgets->GetIsDirty());
    EXPECT_EQ(capture.Count(), 1) << capture.Text();
}

}  // namespace

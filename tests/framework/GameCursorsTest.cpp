// Software cursors: loading, the default cursor, making a cursor current, saving.
#include <gtest/gtest.h>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "framework/GameCursors.h"
#include "tests/widgetsupport/WidgetHarness.h"

namespace {

// Loads the markup into a collection that is created first, so the root element's
// default_cursor_name and its cursor children both reach the collection through its own load.
std::shared_ptr<TCursorCollection> LoadCursors(const std::string& xml)
{
    auto cursors = TAbstractObject::Create<TCursorCollection>();
    EngineGeneralClasses::LoadItemFromStorage(cursors, XMLStorage::CreateStorageFromUTF8(xml));
    return cursors;
}

// Three cursor elements that give two cursors, since "ARROW" collides with "arrow". The default
// name matches neither, and just hand_box is marked visible. The tests below rely on each of these
// details.
constexpr const char* kTwoCursors = R"(
<cursors default_cursor_name="nowhere">
  <cursor name="arrow" hotspotx="2" hotspoty="3">
    <widget type="test_box" name="arrow_box" width="4" height="4"/>
  </cursor>
  <cursor name="hand">
    <widget type="test_box" name="hand_box" visible="yes" width="4" height="4"/>
  </cursor>
  <cursor name="ARROW"><widget type="test_box"/></cursor>
</cursors>)";

using GameCursors = TWidgetTest;

TEST_F(GameCursors, LoadKeepsFileOrderHotSpotsAndTheWidgetsOwnVisibility)
{
    auto cursors = LoadCursors(kTwoCursors);
    ASSERT_EQ(cursors->GetCount(), 2) << "a second cursor of a name taken in another case is not added";
    // A string variant looks up by name without regard to case; an integer variant, used below for
    // the hand, is a zero-based index in file order.
    ICursorPtr arrow = cursors->GetItem(TVariant("Arrow"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetHotSpot(), (TPoint{2, 3}));
    EXPECT_EQ(arrow->GetWidget()->GetName(), "arrow_box");
    EXPECT_FALSE(arrow->GetWidget()->GetVisible());
    ICursorPtr hand = cursors->GetItem(TVariant(std::int32_t{1}));
    EXPECT_EQ(hand->GetHotSpot(), (TPoint{0, 0}));
    // Loading keeps visible="yes" although the cursor is not current. SetWidget called from code
    // hides the widget instead, as AWidgetGivenInCodeStartsInvisible checks.
    EXPECT_TRUE(hand->GetWidget()->GetVisible());
    EXPECT_EQ(cursors->GetCurrentCursor(), nullptr) << "nothing is current at creation";
}

TEST_F(GameCursors, DefaultCursorName)
{
    // A default that matches a cursor comes back as it was written, "HAND" and not "hand". With no
    // cursors at all the answer is empty, even when a default is named.
    struct TCase {
        const char* xml;
        const char* expected;
    } cases[] = {
        {kTwoCursors, "arrow"},  // naming no cursor: the first in file order
        {R"(<cursors default_cursor_name="HAND"><cursor name="arrow"/><cursor name="hand"/></cursors>)", "HAND"},
        {R"(<cursors default_cursor_name="hand"/>)", ""},
        {R"(<cursors/>)", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(LoadCursors(c.xml)->GetDefaultCursorName(), c.expected);
    }
    // With no cursors the default name is empty, and making that name current is refused like an
    // unknown one.
    EXPECT_FALSE(LoadCursors("<cursors/>")->SetCurrentCursor(""));
}

TEST_F(GameCursors, SetCurrentCursorSwapsWidgetsAndRefusesUnknownNames)
{
    auto cursors = LoadCursors(kTwoCursors);
    IWidgetPtr arrow = cursors->GetItem(TVariant("arrow"))->GetWidget();
    IWidgetPtr hand = cursors->GetItem(TVariant("hand"))->GetWidget();
    // The widgets need a host before they are shown, because the last check reads the areas they
    // report from the harness engine.
    for (const IWidgetPtr& widget : {arrow, hand})
        widget->Init(H->Host);

    ASSERT_TRUE(cursors->SetCurrentCursor("arrow"));
    EXPECT_TRUE(arrow->GetVisible());
    EXPECT_FALSE(cursors->SetCurrentCursor("pointer"));
    EXPECT_EQ(cursors->GetCurrentCursor()->GetName(), "arrow");
    EXPECT_TRUE(arrow->GetVisible()) << "a refused name leaves the current cursor shown";

    ASSERT_TRUE(cursors->SetCurrentCursor("HAND"));
    // This is the check that shows the swap: the hand was loaded visible, so its own visibility
    // would hold even if nothing had been done to it.
    EXPECT_FALSE(arrow->GetVisible());
    EXPECT_TRUE(hand->GetVisible());

    // The same cursor again: hidden and shown, so it stays visible, and it reports its area.
    hand->AfterUpdate(false, false);
    // Emptied after the frame is finished, so a rectangle found below can come only from the
    // repeated SetCurrentCursor.
    H->Engine->DirtyRects.clear();
    ASSERT_TRUE(cursors->SetCurrentCursor("hand"));
    EXPECT_TRUE(hand->GetVisible());
    EXPECT_FALSE(H->Engine->DirtyRects.empty());
}

TEST_F(GameCursors, AWidgetGivenInCodeStartsInvisible)
{
    auto cursor = TAbstractObject::Create<TCursor>();
    auto box = TAbstractObject::Create<TTestBoxWidget>();
    // Made visible first, so that the false below has to come from SetWidget.
    box->SetVisible(true);
    cursor->SetWidget(box);
    EXPECT_FALSE(box->GetVisible());
}

// Returns the collection as XML text. A failure is recorded with ADD_FAILURE because the ASSERT
// macros cannot be used in a function that returns a value; the caller then goes on with whatever
// text there is.
std::string SavedCursors(const std::shared_ptr<TCursorCollection>& cursors)
{
    IHierStorageRootPtr root = XMLStorage::CreateEmptyHierStorageRoot("cursors");
    std::string text;
    if (!root->SaveObject(cursors) || !root->SaveToString(text))
        ADD_FAILURE() << "the cursors were not saved";
    return text;
}

TEST_F(GameCursors, SaveWritesHotSpotsOnlyWhenSetTheWidgetAndAlwaysTheDefaultName)
{
    auto cursors = LoadCursors(
        R"(<cursors default_cursor_name="b"><cursor name="a" hotspotx="0" hotspoty="5"><widget type="test_box" name="w"/></cursor><cursor name="b"/></cursors>)");
    const std::string text = SavedCursors(cursors);
    auto again = LoadCursors(text);
    ASSERT_EQ(again->GetCount(), 2);
    EXPECT_EQ(again->GetItem(TVariant("a"))->GetHotSpot(), (TPoint{0, 5}));
    EXPECT_EQ(again->GetItem(TVariant("a"))->GetWidget()->GetName(), "w");
    EXPECT_EQ(again->GetDefaultCursorName(), "b");
    // Looked up in the text itself, since a reloaded cursor would have the hot spot (0, 0) whether
    // or not it was written.
    EXPECT_NE(text.find("<cursor name=\"b\"/>"), std::string::npos) << "no hot spot written at (0, 0): " << text;

    // No default named: the name is written all the same, empty.
    const struct {
        const char* xml;
        const char* defaultName;
    } cases[] = {{"<cursors><cursor name=\"a\"/></cursors>", "a"}, {"<cursors/>", ""}};
    // The fallback is worked out on reading and is not saved: for the single cursor "a" the file
    // holds an empty default name, and the reloaded collection answers "a" again.
    for (const auto& c : cases) {
        const std::string saved = SavedCursors(LoadCursors(c.xml));
        EXPECT_NE(saved.find("default_cursor_name=\"\""), std::string::npos) << saved;
        EXPECT_EQ(LoadCursors(saved)->GetDefaultCursorName(), c.defaultName) << saved;
    }
}

TEST_F(GameCursors, AWidgetOfAnUnknownTypeIsReported)
{
    // Must exist before the load, which is when the unknown type is reported.
    Diagnostics::TCapture capture;
    auto cursors = LoadCursors(R"(<cursors><cursor name="a"><widget type="no_such_widget"/></cursor></cursors>)");
    // The cursor itself is still added; it just has no widget.
    EXPECT_EQ(cursors->GetItem(TVariant("a"))->GetWidget(), nullptr);
    EXPECT_NE(capture.Text().find("cursor 'a'"), std::string::npos) << capture.Text();
}

}  // namespace

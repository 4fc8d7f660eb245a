// The input router that the widget host and the game's screens share: the order of capture
// notifications, Tab moving the focus among the root's children, and the mouse-stop rule.
#include "tests/widgetsupport/WidgetHarness.h"

#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"
#include "widgets/core/InputRouter.h"

#include <utility>

namespace {

// A box that writes every capture notification into a shared log, with the capture the window
// holds at that moment; it can be a tab stop and can claim hits without its mouse stop.
class TRouterLogBox : public TTestBoxWidget {
public:
    // The base class reads the ordinary box attributes first. Both extra flags are off unless the
    // XML turns them on.
    void DoLoad(const IHierStoragePtr& storage) override
    {
        TTestBoxWidget::DoLoad(storage);
        m_tabStop = EngineGeneralClasses::GetBoolAttr(storage, "tabstop", false);
        m_hitWithoutStop = EngineGeneralClasses::GetBoolAttr(storage, "hit_without_stop", false);
    }
    bool GetTabStop() override { return m_tabStop; }
    // The base class records the key, but its answer is dropped and the key is always declined. A
    // true result from the window in these tests therefore comes from the router's own Tab
    // handling.
    bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) override
    {
        TTestBoxWidget::ProcessKeyboard(kind, key, modifiers);
        return false;
    }
    // Lets the hit test name a widget whose mouse stop is off, which is the case needed to see the
    // router apply its mouse-stop rule separately from the hit test.
    IWidgetPtr GetWidgetByPos(TPoint point) override
    {
        if (m_hitWithoutStop && CheckPointInWidget(point, false))
            return SelfAs<IWidget>(this);
        return TTestBoxWidget::GetWidgetByPos(point);
    }
    // The base call keeps the loss counter going; the note records what the window held at that
    // instant.
    void LostMouseCapture() override
    {
        TTestBoxWidget::LostMouseCapture();
        Note("lost mouse");
    }
    void LostKeyboardCapture() override { Note("lost keys"); }
    void SetKeyboardCapture() override { Note("got keys"); }

    // Shared by all boxes so that the order of notifications between different widgets can be
    // seen. It outlives each test, so the fixture clears it.
    static std::vector<std::string> Log;

private:
    // Writes entries such as "b got keys [-,b]": the widget, the event, then the mouse capture and
    // the keyboard capture, with "-" for none. A box without an owner has no window to ask, and
    // both show as "-".
    void Note(const std::string& what)
    {
        IWindowPtr window = Owner() ? Owner()->GetWindow() : nullptr;
        IWidgetPtr mouse = window ? window->GetMouseCapture() : nullptr;
        IWidgetPtr keys = window ? window->GetKeyboardCapture() : nullptr;
        Log.push_back(GetName() + " " + what + " [" + (mouse ? mouse->GetName() : "-") + "," +
                      (keys ? keys->GetName() : "-") + "]");
    }
    bool m_tabStop = false;
    bool m_hitWithoutStop = false;
};

std::vector<std::string> TRouterLogBox::Log;

// Only "a" and "b" can take the focus through Tab: "hidden" is not visible, "plain" is no tab
// stop, and "inner" is a grandchild of the root. On the screen "a" covers x from 0 to 10, "b" 20
// to 30 and "plain" 40 to 50.
constexpr const char* kRouterTree = R"(
<widget type="group_widget" name="root" visible="yes" mousestop="yes">
  <widgets>
    <widget type="router_log_box" name="a" visible="yes" mousestop="yes" tabstop="yes" width="10" height="10"/>
    <widget type="router_log_box" name="hidden" tabstop="yes" width="10" height="10"/>
    <widget type="router_log_box" name="plain" visible="yes" anchor_left="40" width="10" height="10"
            hit_without_stop="yes"/>
    <widget type="group_widget" name="group" visible="yes" mousestop="yes">
      <widgets>
        <widget type="router_log_box" name="inner" visible="yes" mousestop="yes" tabstop="yes" anchor_top="40"
                width="10" height="10"/>
      </widgets>
    </widget>
    <widget type="router_log_box" name="b" visible="yes" mousestop="yes" tabstop="yes" anchor_left="20" width="10"
            height="10"/>
  </widgets>
</widget>)";

class InputRouter : public TWidgetTest {
protected:
    // The class has to be registered before the tree that uses it is loaded, and the log is
    // cleared last so that a test starts with an empty one. A failed load is fatal here, and
    // googletest then skips the test body.
    void SetUp() override
    {
        TWidgetTest::SetUp();
        GeneralClasses::AddClass<TRouterLogBox>("router_log_box");
        ASSERT_TRUE(H->Load(kRouterTree));
        TRouterLogBox::Log.clear();
    }
    // The path must name an existing router_log_box, as the result is dereferenced and a cast to
    // the wrong type throws.
    TRouterLogBox& Box(const std::string& path) { return dynamic_cast<TRouterLogBox&>(*H->Widget(path)); }
    // Returns the entries and empties the log in one step, so each check sees only what happened
    // since the one before.
    std::vector<std::string> TakeLog() { return std::exchange(TRouterLogBox::Log, {}); }
};

TEST_F(InputRouter, TheLoserIsToldBeforeTheNewCaptureIsInstalledAndTheSameWidgetIsToldToo)
{
    IWindowPtr window = H->Host;
    window->SetMouseCapture(H->Widget("a"));
    window->SetMouseCapture(H->Widget("b"));
    window->SetMouseCapture(H->Widget("b"));
    window->ReleaseMouseCapture();
    // "[-,-]" in every entry shows that the old capture is already gone and the new one not yet
    // set when the loser is told. Setting "b" over "b" counts as a loss too, hence its second
    // entry.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a lost mouse [-,-]", "b lost mouse [-,-]", "b lost mouse [-,-]"}));
    EXPECT_EQ(window->GetMouseCapture(), nullptr);

    window->SetKeyboardCapture(H->Widget("a"));
    window->SetKeyboardCapture(H->Widget("b"));
    window->SetKeyboardCapture(H->Widget("b"));
    window->ReleaseKeyboardCapture();
    // For the keyboard the winner is told as well, and only after the capture is in place: "b got
    // keys [-,b]" follows "a lost keys [-,-]".
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a got keys [-,a]", "a lost keys [-,-]", "b got keys [-,b]",
                                                   "b lost keys [-,-]", "b got keys [-,b]", "b lost keys [-,-]"}));

    // A refresh forgets both captures without telling anyone.
    window->SetMouseCapture(H->Widget("a"));
    window->SetKeyboardCapture(H->Widget("a"));
    // Throws away the "got keys" entry made by the line above, so that the check after Refresh
    // sees only what Refresh caused.
    TakeLog();
    window->Refresh();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(window->GetMouseCapture(), nullptr);
    EXPECT_EQ(window->GetKeyboardCapture(), nullptr);
}

TEST_F(InputRouter, TabReleasesMoveTheFocusAmongVisibleTabStopChildrenOfTheRootAndWrap)
{
    // No focus yet: the first key focuses the first visible tab stop and goes to it.
    EXPECT_FALSE(H->KeyDown('x'));
    EXPECT_EQ(H->Host->GetKeyboardCapture(), H->Widget("a"));
    // The key that brought the focus is not used up by doing so: "a" receives it as its first key.
    EXPECT_EQ(Box("a").KeyCalls, std::vector<std::uint32_t>{KK_Down});
    EXPECT_FALSE(H->KeyDown(KEY_Tab)) << "only the release of Tab moves";
    TakeLog();

    // The release is answered with true by the router itself, since the boxes decline every key.
    EXPECT_TRUE(H->KeyUp(KEY_Tab));
    EXPECT_EQ(H->Host->GetKeyboardCapture(), H->Widget("b")) << "hidden, plain and grandchildren skipped";
    EXPECT_TRUE(H->KeyUp(KEY_Tab));
    EXPECT_EQ(H->Host->GetKeyboardCapture(), H->Widget("a")) << "wraps round to the first";
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a lost keys [-,-]", "b got keys [-,b]", "b lost keys [-,-]",
                                                   "a got keys [-,a]"}));
    EXPECT_TRUE(Box("group/inner").KeyCalls.empty());

    // A capture outside the root's children counts as before the first one.
    H->Host->SetKeyboardCapture(H->Widget("group/inner"));
    // "inner" holds the capture but is not among the root's children, so the search starts before
    // index 0 and finds "a", not the tab stop after "group".
    EXPECT_TRUE(H->KeyUp(KEY_Tab));
    EXPECT_EQ(H->Host->GetKeyboardCapture(), H->Widget("a"));

    // Without any tab stop every key is unhandled and nothing holds the focus.
    ASSERT_TRUE(H->Load(R"(<widget type="group_widget" name="root" visible="yes"><widgets>
        <widget type="router_log_box" name="only" visible="yes"/></widgets></widget>)"));
    // Letters and Tab, pressed and released, are all declined, because "only" is visible but no
    // tab stop and cannot be given the focus.
    for (std::uint32_t key : {std::uint32_t{'A'}, KEY_Tab})
        for (TKeyKind kind : {KK_Down, KK_Up})
            EXPECT_FALSE(H->Host->ProcessKeyboard(kind, key, 0));
    EXPECT_EQ(H->Host->GetKeyboardCapture(), nullptr);
    EXPECT_TRUE(Box("only").KeyCalls.empty());
}

TEST_F(InputRouter, TheMouseGoesToTheCaptureElseToTheHitWidgetOnlyWhenItsMouseStopIsOn)
{
    // Both boxes would accept the mouse, so any false result below comes from the routing and not
    // from the widget.
    Box("a").HandlesMouse = true;
    Box("plain").HandlesMouse = true;
    EXPECT_TRUE(H->Host->ProcessMouse(MM_LeftDown, TPoint{5, 5}, 0));
    EXPECT_EQ(Box("a").MouseCalls.size(), 1u);

    // The hit test names "plain", but without its mouse stop the message goes nowhere.
    ASSERT_EQ(H->Host->GetWidgetByPos(TPoint{45, 5}), H->Widget("plain"));
    EXPECT_FALSE(H->Host->ProcessMouse(MM_LeftDown, TPoint{45, 5}, 0));
    EXPECT_TRUE(Box("plain").MouseCalls.empty());

    // The capture takes every message wherever it is, in screen coordinates.
    H->Host->SetMouseCapture(H->Widget("plain"));
    // The point is over "a", yet "plain" gets the message with X still 5. A conversion to its own
    // space would have taken off its anchor of 40.
    EXPECT_TRUE(H->Host->ProcessMouse(MM_Move, TPoint{5, 5}, MB_Left));
    ASSERT_EQ(Box("plain").MouseCalls.size(), 1u);
    EXPECT_EQ(Box("plain").MouseCalls[0].Point.X, 5);
    // Still the single press from the start of the test: "a" was under the cursor but saw nothing
    // of the captured move.
    EXPECT_EQ(Box("a").MouseCalls.size(), 1u);
}

TEST(InputRouterAlone, WithoutARootNothingIsRoutedAndNoCaptureIsNeeded)
{
    // A router of its own, with no window and no widget tree. Each entry point has to notice the
    // missing root and answer false or null.
    TInputRouter router;
    EXPECT_FALSE(router.ProcessMouse(MM_LeftDown, TPoint{1, 1}, 0));
    EXPECT_FALSE(router.ProcessKeyboard(KK_Up, KEY_Tab, 0));
    EXPECT_EQ(router.GetWidgetByPos(TPoint{1, 1}), nullptr);
    // -1 stands for the place before the first child, the starting point when nothing holds the
    // focus.
    EXPECT_EQ(router.GetKeyboardWidgetByOrder(-1), nullptr);
    // With no candidate to focus, the call has to leave the capture empty.
    router.FocusFirst();
    EXPECT_EQ(router.GetKeyboardCapture(), nullptr);
}

}  // namespace

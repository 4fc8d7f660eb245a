// Input controls: the edit box (default value, limits, capitals, the cursor), the list box (rows,
// scrolling, the current row, drawing through its template) and the track bar (snapping, drag,
// keys).
#include "tests/widgetsupport/WidgetHarness.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/storage/XMLStorage.h"
#include "widgets/controls/EditControl.h"
#include "widgets/controls/ListBoxControl.h"
#include "widgets/text/TextWidget.h"
#include "widgets/controls/TrackBarControl.h"

namespace {

// Gives the input controls a visible root group with the sounds they may ask for by name. Widgets
// inside are addressed from the group, so an edit box named "e" is found as "e" and its cursor as
// "e/cursor".
std::string InputTree(const std::string& widgets)
{
    return R"(<widget type="group_widget" name="root" visible="yes" mousestop="yes">
      <sounds><sound name="sound_effect"/><sound name="sound_buttonclick"/></sounds>
      <widgets>)" + widgets + "</widgets></widget>";
}

// Common base of the edit box, list box and track bar fixtures, each of which adds a Load of its
// own that builds the tree and returns the typed control.
class InputControls : public TWidgetTest {
protected:
    // The font has glyphs for just the listed characters, and an edit box refuses what its font
    // can't draw. Changing the string therefore changes which characters the tests can type. The
    // digits serve as row texts in the list box tests.
    void SetUp() override
    {
        TWidgetTest::SetUp();
        H->Engine->AddResource(TestResources::BoxFont("font", u"APlayerBCxyzÉY0123456789", 4, 8, 0xFFFFFFFF));
    }
    // Codes in the order they were reported, from the start of the test on. Later checks therefore
    // include earlier events.
    std::vector<int> EventCodes() const
    {
        std::vector<int> codes;
        for (const auto& event : H->Host->GetEvents())
            codes.push_back(event.Code);
        return codes;
    }
};

// --- Edit box -------------------------------------------------------------------------------

std::string Edit(const std::string& attributes, const std::string& textAttributes = "")
{
    // The cursor is laid out 2 to the left of the text and 2 above it (8 against 10, 2 against 4),
    // and it keeps that distance as it moves. It has no visible attribute, since the edit box
    // shows it while it has the focus. Extra text attributes come after the fixed ones.
    return R"(<widget type="EditControl" name="e" visible="yes" mousestop="yes" enabled="yes" tabstop="yes" width="100" height="20" )" +
           attributes + R"(><widgets>
        <widget type="text_widget" name="text" visible="yes" resourcename="font" anchor_left="10" anchor_top="4" width="80" height="12" )" +
           textAttributes + R"(/>
        <widget type="test_box" name="cursor" anchor_left="8" anchor_top="2" width="1" height="16"/>
      </widgets></widget>)";
}

class EditBox : public InputControls {
protected:
    // Takes the keyboard for the edit box at once, because characters are refused without the
    // focus. EXPECT is used since ASSERT returns without a value and can't stand in a function
    // that has one to return.
    std::shared_ptr<TEditControl> Load(const std::string& attributes, const std::string& textAttributes = "")
    {
        EXPECT_TRUE(H->Load(InputTree(Edit(attributes, textAttributes))));
        auto edit = H->WidgetAs<TEditControl>("e");
        H->Host->SetKeyboardCapture(edit);
        return edit;
    }
    IWidgetPtr Cursor() { return H->Widget("e/cursor"); }
};

TEST_F(EditBox, TheFirstCharacterReplacesTheDefaultValueAndTheCursorFollows)
{
    auto edit = Load(R"(value="Player")");
    // The cursor starts behind the last of the six characters in "Player".
    EXPECT_EQ(edit->GetCursorPosition(), 6);
    EXPECT_TRUE(Cursor()->GetVisible());
    EXPECT_TRUE(H->Char('A'));
    // The typed letter replaces the whole value instead of being added to it, and the cursor goes
    // from 6 to 1.
    EXPECT_EQ(edit->GetValue(), u"A");
    EXPECT_EQ(edit->GetCursorPosition(), 1);
    EXPECT_EQ(EventCodes(), std::vector<int>{ce_EditChar});
    // Right after the glyph, keeping the cursor's distance from the text in the layout.
    TRect glyph;
    ASSERT_TRUE(Supports<ITextWidget>(H->Widget("e/text"))->GetSymbolPos(1, glyph));
    EXPECT_EQ(Cursor()->GetAnchorLeft(), glyph.Right - 2);
    EXPECT_EQ(Cursor()->GetAnchorTop(), glyph.Top - 2);
    // The value is no longer the default after the first letter, so this one is appended.
    H->Char('B');
    EXPECT_EQ(edit->GetValue(), u"AB");

    H->Host->ReleaseKeyboardCapture();
    EXPECT_FALSE(Cursor()->GetVisible());
    // Sent straight to the control, since the host has no focused widget to pass the character to
    // any more.
    EXPECT_FALSE(edit->ProcessKeyboard(KK_Char, 'C', 0)) << "no character without the focus";
    EXPECT_EQ(edit->GetValue(), u"AB");
}

TEST_F(EditBox, RefusedCharactersAndBackspaceStillReportTheirEvent)
{
    auto edit = Load(R"(value="ABC" max="3")");
    // Without this the first character would replace "ABC", and Backspace would clear it, instead
    // of meeting the length limit.
    edit->SetPropertyValue("default_value", TVariant(false));
    struct TCase {
        std::uint32_t key;
        const char16_t* value;
    };
    // The cases build on each other: each starts from the value the one before has left. The first
    // "x" is refused at three characters, while the last fits because Backspace has made room.
    for (const TCase& c : std::initializer_list<TCase>{
             {'x', u"ABC"},       // at the maximum length
             {KEY_Backspace, u"AB"},
             {'#', u"AB"},        // no glyph in the font
             {0x141, u"AB"},      // beyond ISO 8859-1, not its low byte 'A'
             {'x', u"ABx"},
         }) {
        EXPECT_TRUE(H->Char(c.key));
        EXPECT_EQ(edit->GetValue(), c.value) << c.key;
    }
    // Five characters and five events, whether or not the value changed. A listener can't take the
    // event as proof of a change.
    EXPECT_EQ(EventCodes(), std::vector<int>(5, ce_EditChar));
    EXPECT_TRUE(H->KeyDown(KEY_Home));
    EXPECT_TRUE(H->KeyDown(KEY_Left)) << "handled also at 0";
    // At position 0 there is nothing in front of the cursor to delete. The value stays, but the
    // key is still answered and reported as the sixth event.
    EXPECT_TRUE(H->Char(KEY_Backspace));
    EXPECT_EQ(edit->GetValue(), u"ABx");
    EXPECT_EQ(edit->GetCursorPosition(), 0);
    EXPECT_EQ(EventCodes().size(), 6u) << "keys report nothing, the Backspace does";
    EXPECT_FALSE(edit->ProcessKeyboard(KK_Up, KEY_Tab, 0)) << "Tab is left to the screen";
    EXPECT_FALSE(H->KeyDown(KEY_Up));
}

TEST_F(EditBox, CapitalizeFollowsLatin1Rules)
{
    auto edit = Load(R"(capitalize="yes")");
    // Capitals are formed before the font is asked: "é" has no glyph here, but "É" has one.
    H->Char(u'é');
    // ISO 8859-1 has no capital for this letter, and the result is a plain "Y".
    H->Char(u'ÿ');
    H->Char('a');  // "A" is in the font, "a" is not
    EXPECT_EQ(edit->GetValue(), u"ÉYA");
}

TEST_F(EditBox, CursorOfAnEmptyCentredTextSitsInTheMiddle)
{
    Load("", R"(textalign="center")");
    // With no character there is no glyph to measure, so the place is worked out from the text
    // widget: its left 10 plus half of its width 80 gives 50. The usual distance of 2 is not taken
    // off here.
    EXPECT_EQ(Cursor()->GetAnchorLeft(), 10 + 80 / 2);
    EXPECT_EQ(Cursor()->GetAnchorTop(), 2) << "the top is left alone at position 0";
}

TEST_F(EditBox, CursorPlacementAtExtremeWidthsAndAnchorsDoesNotWrap)
{
    // Everything is hidden by the width, so only the measured place counts, formed in 64 bits.
    Load(R"(value="AB")", R"(textalign="right" width="-2147483648" anchor_left="-2147483000")");
    // Right alignment adds the width to the left edge, giving -4294966648. That is below the
    // smallest 32-bit integer, so a sum in 32 bits would wrap to an unrelated place.
    EXPECT_EQ(Cursor()->GetAnchorLeft(), -2147483000.0 - 2147483648.0);
    // The opposite extreme: the left edge plus half of the width goes far beyond the largest
    // 32-bit integer. The glyph's cell is therefore held at that limit, and taking off the layout
    // distance of 2147482992 leaves the cursor at 655.
    Load(R"(value="AB")", R"(textalign="center" width="2147483647" anchor_left="2147483000")");
    // The glyph's cell ends at the largest integer; the cursor keeps its distance from the text.
    EXPECT_EQ(Cursor()->GetAnchorLeft(), 2147483647.0 - (2147483000 - 8));
}

TEST_F(EditBox, DefaultValueAgainAndBackspaceOnADefault)
{
    auto edit = Load(R"(value="Player")");
    H->Char('A');
    // Setting the value leaves the cursor where it was, at 1, although the text is now six
    // characters long.
    edit->SetPropertyValue("value", TVariant(std::u16string(u"Player")));
    EXPECT_EQ(edit->GetCursorPosition(), 1);
    // Marking the value as the default again moves the cursor to its end, and the next key treats
    // the text as a whole.
    edit->SetPropertyValue("default_value", TVariant(true));
    EXPECT_EQ(edit->GetCursorPosition(), 6);
    H->Char(KEY_Backspace);
    EXPECT_EQ(edit->GetValue(), u"") << "Backspace empties a default value";
    // The property takes UTF-8, where "É" needs two bytes, and the value holds it as one
    // character. Reading it back gives the same bytes.
    edit->SetPropertyValue("text_utf8", TVariant("ÉA"));
    EXPECT_EQ(edit->GetValue(), u"ÉA");
    EXPECT_EQ(edit->GetPropertyValue("text_utf8"), TVariant("ÉA"));
}

TEST_F(EditBox, AHiddenOrDisabledEditBoxNeverTakesTheFocus)
{
    auto edit = Load("");
    EXPECT_TRUE(edit->GetTabStop());
    edit->SetEnabled(false);
    EXPECT_FALSE(edit->GetTabStop());
    // Enabled again before it is hidden, so that the last check depends on visibility alone.
    edit->SetEnabled(true);
    edit->SetVisible(false);
    EXPECT_FALSE(edit->GetTabStop());
}

TEST_F(EditBox, WithoutATextWidgetEveryCharacterIsRefused)
{
    // The child has the expected name "text" but is a plain box, so the edit box has no font to
    // ask for a glyph.
    ASSERT_TRUE(H->Load(InputTree(R"(<widget type="EditControl" name="e" visible="yes" enabled="yes" width="100" height="20" value="AB">
        <widgets><widget type="test_box" name="text"/></widgets></widget>)")));
    auto edit = H->WidgetAs<TEditControl>("e");
    H->Host->SetKeyboardCapture(edit);
    // The character is answered and reported, but nothing can be inserted. The default value is
    // dropped before the refusal, which leaves the value empty.
    EXPECT_TRUE(H->Char('A'));
    EXPECT_EQ(edit->GetValue(), u"") << "the default value still gives way";
    EXPECT_EQ(EventCodes(), std::vector<int>{ce_EditChar});
}

TEST_F(EditBox, SavingPutsTheCursorBackAtItsLayoutPlace)
{
    auto edit = Load(R"(value="AB" max="8" capitalize="yes")");
    // The cursor stands behind "AB" at this moment, not at its layout place of 8, so the two can
    // be told apart after saving.
    double atInsertion = Cursor()->GetAnchorLeft();
    auto saved = XMLStorage::CreateStorageFromUTF8("<widget/>");
    Supports<IPersistObject>(edit)->Save(saved);
    std::string text;
    ASSERT_TRUE(Supports<IHierStorageRoot>(saved)->SaveToString(text));
    // The saved tree has to carry the cursor's place from the layout. Saving the current one would
    // make it the starting point at the next load and shift the cursor's distance from the text.
    EXPECT_NE(text.find(R"(anchor_left="8")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(value="AB")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(max="8")"), std::string::npos) << text;
    // The move for saving is undone afterwards, so a save in the middle of typing doesn't disturb
    // the cursor on the screen.
    EXPECT_EQ(Cursor()->GetAnchorLeft(), atInsertion);
}

// --- List box -------------------------------------------------------------------------------

std::string List(const std::string& attributes)
{
    // The list covers x 10 to 70. Its scroll buttons are children at 62, beyond its width of 60,
    // which puts them at x 72 to 82 on the screen, the lower one at y 50 to 60. The text and the
    // selected background stay hidden and serve as templates for drawing the rows.
    return R"(<widget type="ListBoxControl" name="l" visible="yes" mousestop="yes" enabled="yes" tabstop="yes" anchor_left="10" anchor_top="10" width="60" )" +
           attributes + R"(><widgets>
        <widget type="text_widget" name="text" resourcename="font" width="60" height="10" drawmode="fillcolor"/>
        <widget type="test_box" name="image_selectedbackground" width="60" height="10" color="$FF0000FF"/>
        <widget type="ButtonControl" name="button_up" visible="yes" mousestop="yes" enabled="yes" anchor_left="62" width="10" height="10"/>
        <widget type="ButtonControl" name="button_down" visible="yes" mousestop="yes" enabled="yes" anchor_left="62" anchor_top="40" width="10" height="10"/>
      </widgets></widget>)";
}

class ListBox : public InputControls {
protected:
    // Rows are labelled with their number and have an empty key. The default size shows five rows
    // of 10 in a height of 50, and most of the scrolling numbers below rest on that.
    std::shared_ptr<TListBoxControl> Load(int rows, const std::string& attributes = R"(height="50" rowheight="10")")
    {
        EXPECT_TRUE(H->Load(InputTree(List(attributes))));
        auto list = H->WidgetAs<TListBoxControl>("l");
        for (int i = 0; i < rows; ++i)
            list->Add(std::to_string(i), "");
        H->Host->SetKeyboardCapture(list);
        return list;
    }
    bool Enabled(const char* button) { return H->Widget(std::string("l/") + button)->GetEnabled(); }
};

TEST_F(ListBox, KeysMoveTheCurrentRowAndScrollIt)
{
    auto list = Load(10);
    EXPECT_EQ(list->GetVisibleRows(), 5);
    EXPECT_FALSE(Enabled("button_up"));
    EXPECT_TRUE(Enabled("button_down"));
    // Row 4 is the last one in view, so the next step down has to scroll: rows 1 to 5 are then
    // visible.
    list->SetCurrentIndex(4);
    EXPECT_TRUE(H->KeyDown(KEY_Down));
    EXPECT_EQ(list->GetCurrentIndex(), 5);
    EXPECT_EQ(list->GetTopIndex(), 1);
    // The last row is 9, and with five rows in view the top index becomes 10 - 5 = 5. The lower
    // button is disabled there, as the upper one was at the top.
    EXPECT_TRUE(H->KeyDown(KEY_End));
    EXPECT_EQ(list->GetCurrentIndex(), 9);
    EXPECT_EQ(list->GetTopIndex(), 5);
    EXPECT_TRUE(Enabled("button_up"));
    EXPECT_FALSE(Enabled("button_down"));
    EXPECT_FALSE(H->KeyDown(KEY_Down)) << "at the end";
    EXPECT_TRUE(H->KeyDown(KEY_Home));
    EXPECT_EQ(list->GetTopIndex(), 0);
    EXPECT_FALSE(H->KeyDown(KEY_Up)) << "on row 0";
    EXPECT_FALSE(list->ProcessKeyboard(KK_Up, KEY_Tab, 0)) << "Tab is left to the screen";
    // Three events for Down, End and Home. Setting the index from code reports nothing, nor do
    // keys that could not move the row.
    EXPECT_EQ(EventCodes(), std::vector<int>(3, ce_ListBoxSelect));
}

TEST_F(ListBox, DeletingLeavesTheCurrentIndexOnARow)
{
    auto list = Load(4);
    list->SetCurrentIndex(1);
    // A number picks the row by index, a text picks it by key. Here "0" goes and the rows are "1",
    // "2", "3", so the unchanged index 1 now means "2".
    list->Delete(TVariant(0));
    EXPECT_EQ(list->GetCurrentIndex(), 1) << "a current index after the deleted row is not adjusted";
    EXPECT_EQ(list->GetItems(TVariant(1)), "2");
    // Removes "3", which leaves "1" and "2". The current row can then be deleted as the last one.
    list->Delete(TVariant(2));
    list->SetCurrentIndex(1);
    list->Delete(TVariant(1));
    EXPECT_EQ(list->GetCurrentIndex(), 0) << "the deleted current row was the last: the new last row";
    list->Delete(TVariant(0));
    list->Add("a", "ka");
    list->Add("b", "kb");
    list->SetCurrentIndex(1);
    // The index stays at 1 while just one row is left, so it is brought back to 0. The row it
    // names is again "b", which was current before.
    list->Delete(TVariant(0));
    EXPECT_EQ(list->GetCurrentIndex(), 0) << "the current row, past the last one, comes back to it";
    EXPECT_EQ(list->GetItems(TVariant(list->GetCurrentIndex())), "b");
    {
        // Catches the one diagnostic that an unknown key gives, and limits the capture to this
        // block. The row "b" is still there for the next delete.
        Diagnostics::TCapture capture;
        list->Delete(TVariant("no such key"));
        EXPECT_EQ(capture.Count(), 1);
    }
    // An empty list has no row to be current, and -1 says so. Clear at the end of the test leads
    // to the same value.
    list->Delete(TVariant(0));
    EXPECT_EQ(list->GetCurrentIndex(), -1);

    list->Add("x", "kx");
    list->Add("y", "ky");
    list->SetCurrentIndex(1);
    list->Delete(TVariant("kx"));
    EXPECT_EQ(list->GetItems(TVariant(list->GetCurrentIndex())), "y");
    list->Clear();
    EXPECT_EQ(list->GetCurrentIndex(), -1);
}

TEST_F(ListBox, MouseChoosesRowsAndTheScrollButtonsStayInside)
{
    auto list = Load(8);
    list->SetCurrentIndex(0);
    // y 32 is 22 below the list's top, which makes it row 2 at a height of 10. The double click
    // reports its event without choosing the row; the release that follows does that.
    EXPECT_TRUE(H->Host->ProcessMouse(MM_LeftDouble, {20, 32}, MB_None));
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    EXPECT_TRUE(H->Release({20, 32}));
    EXPECT_EQ(list->GetCurrentIndex(), 2);
    EXPECT_EQ(EventCodes(), (std::vector<int>{ce_ListBoxDblClick, ce_ListBoxSelect}));

    H->Click({75, 55});  // button_down
    // One click on the button scrolls by one row, and its own click event is not passed on to the
    // host.
    EXPECT_EQ(list->GetTopIndex(), 1);
    EXPECT_EQ(EventCodes().size(), 2u) << "the list box keeps its buttons' events";
    // The same point as before, but with the top index at 1 it now means row 1 + 2 = 3.
    H->Release({20, 32});
    EXPECT_EQ(list->GetCurrentIndex(), 3) << "rows count from the top index";

    list->Clear();
    list->Add("a", "");
    list->SetCurrentIndex(0);
    // y 45 is slot 3 and the list has a single row, so there is nothing to choose and the current
    // row stays.
    H->Release({20, 45});
    EXPECT_EQ(list->GetCurrentIndex(), 0) << "a slot below the last row";
    EXPECT_EQ(EventCodes().back(), ce_ListBoxSelect);
}

TEST_F(ListBox, RowHeightComesFromTheHeightAndBelowOneShowsNoRows)
{
    // Without a row height in the markup a tenth of the height is used, rounded down: 95 gives 9,
    // and 95 / 9 gives 10 visible rows.
    auto list = Load(3, R"(height="95")");
    EXPECT_EQ(list->GetRowHeight(), 9);
    EXPECT_EQ(list->GetVisibleRows(), 10);
    // 8 / 10 rounds down to a row height of 0. The number of rows and the row under a point must
    // then be answered without dividing by it, and the frame at the end checks that drawing copes
    // as well.
    list = Load(3, R"(height="8")");
    EXPECT_EQ(list->GetRowHeight(), 0);
    EXPECT_EQ(list->GetVisibleRows(), 0);
    EXPECT_EQ(list->FindRow({20, 12}), -1);
    EXPECT_FALSE(H->Release({20, 12}));
    H->Frame();
}

TEST_F(ListBox, RowsAreDrawnInTheirColoursThroughTheHiddenTemplate)
{
    auto list = Load(0, R"(height="50" rowheight="10" color="$FFFF0000" selectedcolor="$FF00FF00")");
    list->Add("0", "");
    list->Add("1", "");
    list->SetCurrentIndex(1);
    H->Frame();
    // Colours within blending's rounding.
    auto near = [](std::uint32_t a, std::uint32_t b) {
        // Compares the four colour channels one by one and allows a difference of 2 in each.
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    };
    // The list starts at (10, 10), so y 11 lies in row 0 and y 21 in row 1, the current one. x 11
    // falls on the digit and x 40 on the free space beside it.
    EXPECT_PRED2(near, H->Pixel(11, 11), 0xFFFF0000u) << "an ordinary row";
    EXPECT_PRED2(near, H->Pixel(11, 21), 0xFF00FF00u) << "the current row";
    EXPECT_PRED2(near, H->Pixel(40, 21), 0xFF0000FFu) << "the selected background beside its text";
    EXPECT_PRED2(near, H->Pixel(40, 11), 0xFF000000u);
    // The template must be hidden after drawing too, or it would appear as an extra row.
    EXPECT_FALSE(H->Widget("l/text")->GetVisible());
}

// --- Track bar ------------------------------------------------------------------------------

std::string Track(const std::string& attributes)
{
    // The bar is 110 long and its slider images are 10 wide, which leaves 100 pixels of travel.
    // With a range of 0 to 100, one pixel stands for one unit. The slider holds two images, for
    // its normal and its pressed state.
    return R"(<widget type="TrackBarControl" name="t" visible="yes" mousestop="yes" enabled="yes" tabstop="yes" anchor_left="10" anchor_top="10" width="110" height="20" )" +
           attributes + R"(><widgets>
        <widget type="group_widget" name="image_slider" visible="yes"><widgets>
          <widget type="test_box" name="image_slidernormal" visible="yes" width="10" height="20"/>
          <widget type="test_box" name="image_sliderselected" width="10" height="20"/>
        </widgets></widget>
      </widgets></widget>)";
}

class TrackBar : public InputControls {
protected:
    // Doesn't take the keyboard, unlike the loaders of the other two fixtures; the test that sends
    // keys does so itself.
    std::shared_ptr<TTrackBarControl> Load(const std::string& attributes)
    {
        EXPECT_TRUE(H->Load(InputTree(Track(attributes))));
        return H->WidgetAs<TTrackBarControl>("t");
    }
};

TEST_F(TrackBar, PositionsAreClampedOrSnapped)
{
    auto bar = Load(R"(min="0" max="100" frequency="10")");
    // Halves go to the even multiple: 45 / 10 is 4.5 and becomes 4, while 55 / 10 is 5.5 and
    // becomes 6. Values outside the range end at its limits.
    for (auto [value, expected] : std::initializer_list<std::pair<int, int>>{{44, 40}, {45, 40}, {55, 60}, {150, 100}, {-5, 0}}) {
        bar->SetPosition(value);
        EXPECT_EQ(bar->GetPosition(), expected) << value;
    }
    bar = Load(R"(min="0" max="95" frequency="10")");
    // 95 is within the range, and 9.5 steps become 10, so the position ends at 100, above the
    // maximum. Code that reads the position can't rely on it staying within max.
    bar->SetPosition(95);
    EXPECT_EQ(bar->GetPosition(), 100) << "a snapped value is not clamped again";
    bar = Load(R"(min="0" max="100" frequency="0")");
    EXPECT_EQ(bar->GetFrequency(), 1);
}

TEST_F(TrackBar, OnlyAChangeReportsAndPlacesTheSlider)
{
    auto bar = Load(R"(min="0" max="100" frequency="10")");
    // The position is 0 already, so neither an event nor a move is due.
    bar->SetPropertyValue("position", TVariant(0));
    EXPECT_TRUE(H->Host->GetEvents().empty());
    bar->SetPropertyValue("position", TVariant(50));
    EXPECT_EQ(EventCodes(), std::vector<int>{ce_TrackBarChanged});
    // Half of the range puts the slider at half of its 100 pixels of travel.
    EXPECT_EQ(H->Widget("t/image_slider")->GetAnchorLeft(), 50.0);
}

TEST_F(TrackBar, DraggingMovesTheSliderWithThePointerAndThePositionInSteps)
{
    auto bar = Load(R"(min="0" max="100" frequency="10")");
    // Being disabled takes the bar out of the Tab order, but the drag that follows works all the
    // same.
    bar->SetEnabled(false);
    EXPECT_FALSE(bar->GetTabStop());
    EXPECT_FALSE(H->Press({40, 15})) << "beside the slider";
    // The slider covers x 10 to 20 on the screen, so this press grips it 5 pixels from its left
    // edge. At x 40 there was just the bar, which doesn't take the press.
    EXPECT_TRUE(H->Press({15, 15}));
    EXPECT_TRUE(H->Widget("t/image_slider/image_sliderselected")->GetVisible());
    EXPECT_FALSE(H->Widget("t/image_slider/image_slidernormal")->GetVisible());
    // The pointer has moved 48 - 15 = 33 pixels. The slider shows this exactly, while the position
    // snaps from 33 to 30.
    H->Move({48, 15}, MB_Left);
    EXPECT_EQ(H->Widget("t/image_slider")->GetAnchorLeft(), 33.0) << "the slider follows the pointer";
    EXPECT_EQ(bar->GetPosition(), 30);
    H->Move({500, 15}, MB_Left);
    EXPECT_EQ(bar->GetPosition(), 100);
    EXPECT_TRUE(H->Release({500, 15}));
    // One event for each move that changed the position, to 30 and to 100. The press and the
    // release add none.
    EXPECT_EQ(EventCodes(), (std::vector<int>{ce_TrackBarChanged, ce_TrackBarChanged}));
    EXPECT_TRUE(H->Widget("t/image_slider/image_slidernormal")->GetVisible());
    ASSERT_EQ(H->Engine->PlayedSounds.size(), 1u);

    EXPECT_FALSE(H->Release({15, 15})) << "no press";
    EXPECT_EQ(H->Engine->PlayedSounds.size(), 2u) << "the click sound plays all the same";
}

TEST_F(TrackBar, KeysMoveByOneStepAlongTheBarsAxis)
{
    auto bar = Load(R"(min="0" max="100" frequency="10" vertical="yes")");
    H->Host->SetKeyboardCapture(bar);
    bar->SetPosition(50);
    // Keys across the bar's axis are answered, so they go no further, but they leave the position
    // alone.
    EXPECT_TRUE(H->KeyDown(KEY_Left));
    EXPECT_TRUE(H->KeyDown(KEY_Right));
    EXPECT_EQ(bar->GetPosition(), 50);
    // On a vertical bar Down raises the value by one step of 10.
    EXPECT_TRUE(H->KeyDown(KEY_Down));
    EXPECT_EQ(bar->GetPosition(), 60);
    EXPECT_TRUE(H->KeyDown(KEY_Home));
    EXPECT_EQ(bar->GetPosition(), 0);
    // Answered even at the minimum, where nothing moves; the list box, in contrast, returns false
    // for Up on its first row.
    EXPECT_TRUE(H->KeyDown(KEY_Up));
    EXPECT_EQ(bar->GetPosition(), 0);
    EXPECT_FALSE(bar->ProcessKeyboard(KK_Up, KEY_Tab, 0)) << "Tab is left to the screen";
}

}  // namespace

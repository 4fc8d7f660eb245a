// The sequence control and the high-score grid: steps by time and by press, skipped empty steps,
// the event past the last step; rows and columns of a record table, the highlighted last record,
// the thousands separator and the cells that draw nothing.
#include "tests/widgetsupport/WidgetHarness.h"

#include "foundation/objects/EngineCollections.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/MultiLanguages.h"
#include "widgets/controls/HighScoresGridControl.h"
#include "widgets/controls/SequenceControl.h"
#include "widgets/text/TextWidget.h"

namespace {

// --- sequence ----------------------------------------------------------------------------

class Sequence : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        H->Engine->AddResource(TestResources::Image("pic", TestResources::SolidSurface(4, 4, 0xFFFFFFFFu)));
        // A picture of 0 by 0 pixels, which the skipping test gives to the middle step. The name
        // has to match the one passed to Steps.
        H->Engine->AddResource(TestResources::Image("empty", TestResources::SolidSurface(0, 0, 0)));
    }
    bool Load(const std::string& attrs, const std::string& children)
    {
        // The attributes go into the tag of "seq" and the children into its widget list. The
        // control is 20 by 20, so the presses at (5, 5) in the tests fall inside it.
        return H->Load(R"(<widget type="group_widget" name="root" visible="yes" mousestop="yes"><widgets>
            <widget type="SequenceControl" name="seq" visible="yes" mousestop="yes" enabled="yes" width="20"
                    height="20" )" + attrs + "><widgets>" + children + "</widgets></widget></widgets></widget>");
    }
    std::shared_ptr<TSequenceControl> Seq() { return H->WidgetAs<TSequenceControl>("seq"); }
    // The count runs over all events the host still holds, so it adds up within a test: an
    // expected 3 after an expected 1 means two new events.
    int Events(std::int32_t code)
    {
        int count = 0;
        for (const auto& e : H->Host->GetEvents())
            count += e.Code == code ? 1 : 0;
        return count;
    }
    // One digit per child in child order, read from the visible flag and not from pixels: "010"
    // means that just the second step is shown.
    std::string Shown()
    {
        std::string shown;
        IWidgetCollectionPtr children = Seq()->GetWidgets();
        for (int i = 0; i < children->GetCount(); ++i)
            shown += children->GetItemsI(i)->GetVisible() ? "1" : "0";
        return shown;
    }
};

// The pictures of a and c are fixed. The argument replaces the picture of b, so a test can make
// the middle step empty while both neighbours stay drawable.
std::string Steps(const char* middleResource = "pic")
{
    return std::string(R"(<widget type="image_widget" name="a" width="4" height="4" resourcename="pic"/>)") +
           R"(<widget type="image_widget" name="b" width="4" height="4" resourcename=")" + middleResource + R"("/>)" +
           R"(<widget type="image_widget" name="c" width="4" height="4" resourcename="pic"/>)";
}

TEST_F(Sequence, StepsByTimeThenReportsTenAtEveryUpdatePastTheLast)
{
    ASSERT_TRUE(Load(R"(step_duration_time="1000")", Steps()));
    EXPECT_EQ(Shown(), "000") << "hidden before the first update";
    // A frame of zero length is enough to bring up the first step. The step's 1000 then count from
    // here, so 999 changes nothing and one more moves on to b.
    H->Frame(0);
    EXPECT_EQ(Shown(), "100");
    H->Frame(999);
    EXPECT_EQ(Shown(), "100");
    H->Frame(1);
    EXPECT_EQ(Shown(), "010");
    H->Frame(1000);
    EXPECT_EQ(Shown(), "001");
    EXPECT_EQ(Events(ce_SequencePastLast), 0);
    // The duration of c runs out here, at 3000 in total. There is no fourth step, so the control
    // sends the event and leaves c visible.
    H->Frame(1000);
    EXPECT_EQ(Events(ce_SequencePastLast), 1);
    EXPECT_EQ(Shown(), "001") << "the last step stays";
    // Both frames are far shorter than a step, yet each adds an event: 1 + 2 = 3. Past the end the
    // event follows the updates, not another full duration.
    H->Frame(10);
    H->Frame(10);
    EXPECT_EQ(Events(ce_SequencePastLast), 3);
}

TEST_F(Sequence, WithoutDurationOnlyPressesAdvanceAndAPressOnTheLastReportsTen)
{
    ASSERT_TRUE(Load("", Steps()));
    H->Frame(0);
    // Five thousand pass in one frame and the first step stays, because without the attribute the
    // duration is 0, which means no timed steps.
    H->Frame(5000);
    EXPECT_EQ(Shown(), "100");
    H->Press(TPoint{5, 5});
    EXPECT_EQ(Shown(), "010");
    H->Release(TPoint{5, 5});
    H->Press(TPoint{5, 5}, mbRight);
    EXPECT_EQ(Shown(), "001") << "any button";
    // This also shows that the release did not advance. Had it done so, c would have been up
    // before the right press, and that press would have sent the event.
    EXPECT_EQ(Events(ce_SequencePastLast), 0);
    H->Press(TPoint{5, 5});
    EXPECT_EQ(Events(ce_SequencePastLast), 1);
    EXPECT_EQ(Seq()->GetPropertyValue("step_duration_time"), TVariant(0));
}

TEST_F(Sequence, AnEmptyPictureIsSkippedWithoutBeingShown)
{
    ASSERT_TRUE(Load(R"(step_duration_time="100")", Steps("empty")));
    // Step a appears at time 0 and its 100 end with the second of the three frames below, at 50 +
    // 50. The third frame leaves room for c to be up by 150.
    H->Frame(0);
    auto middle = H->Widget("seq/b");
    bool everShown = false;
    for (int i = 0; i < 3; ++i) {
        H->Frame(50);
        // The flag is gathered after each frame, because a look at the end alone would miss a
        // middle step that was shown and hidden again.
        everShown = everShown || middle->GetVisible();
    }
    EXPECT_FALSE(everShown);
    // Steps count from 0, so 2 is c: the index has passed over b.
    EXPECT_EQ(Seq()->GetCurrentStep(), 2);
    EXPECT_EQ(Shown(), "001");
}

TEST_F(Sequence, WithoutChildrenEveryUpdateReportsTenAndANegativeTimeDelaysTheFirstStep)
{
    ASSERT_TRUE(Load("", ""));
    H->Frames(3, 10);
    EXPECT_EQ(Events(ce_SequencePastLast), 3);
    // With nothing to show, the step stays at -1, its value before the first step, while the three
    // updates send three events.
    EXPECT_EQ(Seq()->GetCurrentStep(), -1);

    ASSERT_TRUE(Load(R"(step_duration_time="1000")", Steps()));
    // The first step waits until the time reaches 0: -500 + 499 = -1 still hides it, and the next
    // 1 brings it up.
    Seq()->SetPropertyValue("currenttime", TVariant(-500));
    H->Frame(499);
    EXPECT_EQ(Shown(), "000");
    H->Frame(1);
    EXPECT_EQ(Shown(), "100");
}

// --- high-score grid ---------------------------------------------------------------------

class TFakeRecord : public TPersistObject, public virtual IRecord {
public:
    IParamCollectionPtr GetParams() override { return Params; }
    // A fixed value that appears in no expected text. The tests expect scores such as "7", which
    // come from the "Score" entry in Params.
    std::int32_t GetScore() override { return -1; }
    // GetParams hands out this same collection, so a field put in here is what the grid reads.
    std::shared_ptr<TParamCollection> Params = TAbstractObject::Create<TParamCollection>();
};

class TFakeRecords : public TCollection, public virtual IRecordCollection {
public:
    IRecordPtr GetItems(const TVariant& selector) override { return Supports<IRecord>(m_items.GetItems(selector)); }
    // The record is filed under the name it has at this moment, so SetName must come before Add.
    void Add(const IRecordPtr& record) override { m_items.Add(record, false, record->GetName()); }
    // Left empty, so records keep the order in which they were added, and the row numbers in the
    // tests rely on that.
    void Move(const IRecordPtr&, int) override {}
};

// A table with just the parts the grid tests need: the records and the index of the last one. The
// interface's own ways to add, replace or clear records do nothing here, so tests fill it through
// Add with a field list.
class TFakeTable : public TPersistObject, public virtual IRecordTable {
public:
    IRecordCollectionPtr GetRecords() override { return Records; }
    std::int32_t GetLastRecordIndex() override { return Last; }
    void ClearLastRecordIndex() override { Last = -1; }
    bool IsNewRecord(std::int32_t) override { return false; }
    IRecordPtr AddRecord(const IParamCollectionPtr&) override { return nullptr; }
    IRecordPtr AddUniqueRecord(const IParamCollectionPtr&) override { return nullptr; }
    bool ReplaceRecord(const IParamCollectionPtr&) override { return false; }
    void ClearRecords() override {}

    // A record of (name, value) fields; a Null value leaves the field out.
    void Add(std::initializer_list<std::pair<const char*, TVariant>> fields)
    {
        auto record = TAbstractObject::Create<TFakeRecord>();
        // Names count from 1 while rows count from 0: after the three records of SetUp, the next
        // one is "Record4" and is drawn as row 3.
        record->SetName("Record" + std::to_string(Records->GetCount() + 1));
        for (const auto& [name, value] : fields)
            if (!value.IsNull())
                record->Params->Replace(name, value);
        Records->Add(record);
    }
    std::shared_ptr<TFakeRecords> Records = TAbstractObject::Create<TFakeRecords>();
    // Counts from 0, and -1 stands for no last record, so no row is highlighted unless a test sets
    // it.
    std::int32_t Last = -1;
};

class Grid : public TWidgetTest {
protected:
    void SetUp() override
    {
        TWidgetTest::SetUp();
        // Digits and letters 4 wide, 6 high; no glyph for '#'.
        H->Engine->AddResource(TestResources::BoxFont(
            "font", u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.,' -", 4, 6, 0xFFFFFFFFu));
        // The reader ignores the requested path and answers with the same text, so the separator
        // does not depend on a file on disk. It is installed before the language calls below so
        // that their reads come here.
        ML_SetFileReader([](const std::string&, std::string& text) {
            text = "<l id='t' name='T'><strings><string name='thousand_separator'>'</string></strings></l>";
            return true;
        });
        ML_Initialize();
        ML_SetLanguage("");
        Table = TAbstractObject::Create<TFakeTable>();
        // The three scores cover both sides of the separator: 12345 becomes 12'345, while 900 and
        // 7 are too short to get one.
        Table->Add({{"Player", TVariant("ann")}, {"Score", TVariant(12345)}});
        Table->Add({{"Player", TVariant("bob")}, {"Score", TVariant(900)}});
        Table->Add({{"Player", TVariant("cy")}, {"Score", TVariant(7)}});
    }
    bool Load(const std::string& attrs = "", const std::string& columns = kColumns)
    {
        // The two text widgets are the templates that the columns name. score_cell starts at x 50,
        // which is why the tests look for scores there, and the height of 200 is what gives rows
        // of 20.
        return H->Load(R"(<widget type="group_widget" name="root" visible="yes"><widgets>
            <widget type="HighScoresGridControl" name="grid" visible="yes" width="150" height="200"
                    color="$FF0000FF" selectedcolor="$FFFF0000" column_name_with_format_number="Score" )" +
                       attrs + ">" + columns + R"(<widgets>
              <widget type="text_widget" name="name_cell" resourcename="font" width="40" height="8" drawmode="fillcolor"/>
              <widget type="text_widget" name="score_cell" resourcename="font" anchor_left="50" width="60" height="8"
                      drawmode="fillcolor"/>
            </widgets></widget></widgets></widget>)");
    }
    // The language state is set through free functions and would outlive the fixture, so it is
    // closed and the reader removed here, after the widgets are gone.
    void TearDown() override
    {
        TWidgetTest::TearDown();
        ML_Finalize();
        ML_SetFileReader(nullptr);
    }
    std::shared_ptr<THighScoresGridControl> GridWidget() { return H->WidgetAs<THighScoresGridControl>("grid"); }
    // The frame run here does the drawing, so records and Last have to be in place before the
    // call.
    void Show()
    {
        GridWidget()->SetPropertyValue("recordtable", TVariant(IInterfacePtr(Table)));
        H->Frame(0);
    }
    // The colour of the glyph pixel at (x, y), or 0 where the screen is empty.
    std::uint32_t At(std::int32_t x, std::int32_t y) { return H->Pixel(x, y) & 0xFFFFFFu; }
    static constexpr const char* kColumns =
        R"(<columns><column name="Player" widgetname="name_cell"/><column name="Score" widgetname="score_cell"/></columns>)";
    std::shared_ptr<TFakeTable> Table;
};

TEST_F(Grid, RowsOfTheTableWithTheSeparatorAndRowsTwentyApartWithoutRowHeight)
{
    ASSERT_TRUE(Load());
    EXPECT_EQ(GridWidget()->GetRowHeight(), 20) << "height 200 div 10";
    Show();
    // Row r at y = 20 r: "ann" from x 0, "12'345" from x 50 (glyphs 4 wide, a gap of 1).
    for (int row = 0; row < 3; ++row) {
        // One pixel below the top of the row: y is 1, 21 and 41.
        EXPECT_NE(At(0, 20 * row + 1), 0u) << "name of row " << row;
        EXPECT_NE(At(50, 20 * row + 1), 0u) << "score of row " << row;
    }
    EXPECT_EQ(At(0, 61 + 20), 0u) << "no fourth row";
    auto score = H->WidgetAs<TTextWidget>("grid/score_cell");
    ASSERT_TRUE(score);
    // The template keeps the last drawn text: the third row's score.
    EXPECT_EQ(score->GetPropertyValue("text_utf8"), TVariant("7"));
    // The template holds "7" by now. It gets the first row's text back just to measure where the
    // separator stands; no frame is run after that, so the pixel checked is the one Show drew.
    score->SetPropertyValue("text_utf8", TVariant("12'345"));
    TRect apostrophe;
    ASSERT_TRUE(score->GetSymbolPos(3, apostrophe));
    EXPECT_NE(At(apostrophe.Left, 1), 0u) << "the separator after 12 in the first row";
}

TEST_F(Grid, OnlyTheLastAddedRecordsRowIsInTheSelectedColour)
{
    ASSERT_TRUE(Load());
    // Index 1 is bob's row, which starts at y 20. The rows above and below are checked too, so a
    // colour that spread to its neighbours would fail.
    Table->Last = 1;
    Show();
    // The glyphs reach the screen through their alpha: compare the high bits of each channel.
    EXPECT_EQ(At(0, 1) & 0xF0F0F0u, 0x0000F0u);
    EXPECT_EQ(At(0, 21) & 0xF0F0F0u, 0xF00000u);
    EXPECT_EQ(At(0, 41) & 0xF0F0F0u, 0x0000F0u);
}

TEST_F(Grid, CellsWithoutTemplateFieldOrValueDrawNothing)
{
    // Player is complete, Score names a template that does not exist, and Level borrows
    // score_cell, so whatever appears at x 50 can come from Level alone.
    ASSERT_TRUE(Load("", R"(<columns><column name="Player" widgetname="name_cell"/>
        <column name="Score" widgetname="missing_cell"/><column name="Level" widgetname="score_cell"/></columns>)"));
    // Row 3 is the opposite of row 0: it has a Level and an empty name, so its right cell is drawn
    // and its left cell is not.
    Table->Add({{"Player", TVariant("")}, {"Level", TVariant("9")}});
    Show();
    EXPECT_NE(At(0, 1), 0u);
    EXPECT_EQ(At(50, 1), 0u) << "no template for Score, no Level field in row 0";
    EXPECT_EQ(At(0, 61), 0u) << "an empty name";
    EXPECT_NE(At(50, 61), 0u) << "the Level of row 3";
}

TEST_F(Grid, AScoreThatIsNoNumberIsDrawnAsItsText)
{
    ASSERT_TRUE(Load());
    Table->Add({{"Player", TVariant("dee")}, {"Score", TVariant("lots")}});
    // Eleven digits, above the 32-bit limit of 2147483647, so the text comes out unchanged and
    // without separators. As the last row it is also the text that remains in the template.
    Table->Add({{"Player", TVariant("eve")}, {"Score", TVariant("99999999999")}});
    Show();
    EXPECT_NE(At(50, 61), 0u);
    EXPECT_EQ(H->WidgetAs<TTextWidget>("grid/score_cell")->GetPropertyValue("text_utf8"), TVariant("99999999999"));
}

TEST_F(Grid, LoadingTwiceDoublesTheColumnsAndAnotherValueClearsTheTable)
{
    ASSERT_TRUE(Load());
    auto grid = GridWidget();
    IHierStoragePtr element = XMLStorage::CreateStorageFromUTF8(
        std::string(R"(<widget type="HighScoresGridControl" name="g">)") + kColumns + "</widget>");
    // Loading adds to the columns already there instead of replacing them: 2 from the page and 2
    // from this element make 4.
    grid->Load(element);
    EXPECT_EQ(grid->GetColumns().size(), 4u);
    grid->SetPropertyValue("recordtable", TVariant(IInterfacePtr(Table)));
    EXPECT_EQ(grid->GetRecordTable(), Table);
    // The grid is a valid object but no record table. It is assigned while a real table is set, so
    // the null afterwards shows that a wrong object clears the old value.
    grid->SetPropertyValue("recordtable", TVariant(IInterfacePtr(H->Widget("grid"))));
    EXPECT_FALSE(grid->GetRecordTable());
    grid->SetPropertyValue("recordtable", TVariant(3));
    EXPECT_FALSE(grid->GetRecordTable());
}

}  // namespace

// The word search on the headless harness: a selection stretched in a straight line from the
// pressed cell to the cell under the cursor, read by cell id both ways on release, each listed
// word found once, and grids whose data do not fit.
#include "tests/minigames/MiniGameFixture.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/text/MultiLanguages.h"
#include "minigames/FindWordsWidget.h"

#include <set>

namespace {

// Each template a box "<template>_<id>" that keeps its "name" or "word".
std::string WordsFactories()
{
    std::string factories = FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" paused=\"yes\"/>");
    for (const char* name : {"select_animation", "deselect_animation", "correct_animation"})
        factories += FactoryXml(name, "<widget type=\"test_box\" name=\"" + std::string(name) +
                                          "_%id%\" visible=\"no\" extraparams=\"\\name=%name%\\word=%word%\"/>");
    return factories;
}

// A grid of `rows` letter texts (one row each; symbols split at "," when a row has one), cells "cRC"
// 20 px wide every 30 px over a background box, the game at (30, 20).
std::string WordsXml(const std::vector<std::string>& rows, const std::string& list, const std::string& size = "",
                     const std::string& extraCells = "")
{
    std::string cells;
    std::string boxes;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        TStrArray symbols;
        if (rows[r].find(',') != std::string::npos)
            symbols = TMiniGameWidget::ParseStringToArray(rows[r], ',');
        else
            for (char letter : rows[r])
                symbols.emplace_back(1, letter);
        for (std::size_t c = 0; c < symbols.size(); ++c) {
            const std::string name = "c" + std::to_string(r) + std::to_string(c);
            cells += "<cell name=\"" + name + "\" symbol=\"" + symbols[c] + "\"/>";
            boxes += BoxXml(name, 30 * static_cast<int>(c), 30 * static_cast<int>(r));
        }
    }
    const std::string counts = size.empty() ? "row_count=\"" + std::to_string(rows.size()) + "\" column_count=\"" +
                                                  std::to_string(rows.front().size()) + "\""
                                            : size;
    return "<widget type=\"mg_FindWords_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" anchor_left=\"30\" "
           "anchor_top=\"20\" list=\"" +
           list + "\" " + counts + "><widgetfactories>" + WordsFactories() + "</widgetfactories><cells>" + cells +
           extraCells +
           "</cells><widgets><widget type=\"test_box\" name=\"back\" visible=\"yes\" mousestop=\"yes\" z=\"-1\" "
           "width=\"300\" height=\"200\"/>" +
           boxes + "</widgets></widget>";
}

class FindWords : public MiniGameTest {
protected:
    std::shared_ptr<TFindWordsWidget> Load(const std::string& xml)
    {
        if (!H->Load(xml))
            return nullptr;
        return Supports<TFindWordsWidget>(H->Root());
    }
    // Moves the held cursor onto the cell (or the point) and lets an update see it.
    void HoverOn(const std::string& cell) { HoverAt(CentreOf(cell)); }
    void HoverAt(TPoint point)
    {
        H->Move(point, MB_Left);
        H->Frame(20);
    }
    void DragWord(const std::string& from, const std::string& to)
    {
        H->Press(CentreOf(from));
        H->Frame(20);
        HoverOn(to);
        H->Release(CentreOf(to));
    }
    // The templates made since the last call, as "select:c00", "deselect:c01", "correct:CAT", "select:".
    std::vector<std::string> Played(TFindWordsWidget& game)
    {
        std::vector<std::string> played;
        for (int i = 0; i < game.GetWidgets()->GetCount(); ++i) {
            IWidgetPtr child = game.GetWidgets()->GetItemsI(i);
            const std::string name = child->GetName();
            const std::size_t cut = name.find("_animation_");
            if (cut == std::string::npos || m_seen.count(name))
                continue;
            m_seen.insert(name);
            const std::string kind = name.substr(0, cut);
            std::string value = VarToStr(child->GetPropertyValue(kind == "correct" ? "word" : "name"));
            if (value.find('%') != std::string::npos)
                value.clear();
            played.push_back(kind + ":" + value);
        }
        return played;
    }

private:
    std::set<std::string> m_seen;
};

using TStrings = std::vector<std::string>;

TEST_F(FindWords, ASelectionIsReadByCellIdBothWays)
{
    struct TCase {
        const char* what;
        TStrings rows;
        std::string list;
        std::string from, to;
        TStrings found;
    };
    const TCase cases[] = {
        {"dragged forwards", {"CAT"}, "CAT", "c00", "c02", {"CAT"}},
        {"dragged backwards", {"CAT"}, "CAT", "c02", "c00", {"CAT"}},
        {"standing backwards", {"TAC"}, "CAT", "c00", "c02", {"CAT"}},
        {"one cell", {"CAT"}, "A;DOG", "c01", "c01", {"A"}},
        {"a symbol cut to its first byte", {"C,AB,T"}, "CAT", "c00", "c02", {"CAT"}},
        {"a diagonal", {"CXX", "XAX", "XXT"}, "CAT", "c22", "c00", {"CAT"}},
        {"no listed reading", {"CAT"}, "DOG", "c00", "c02", {}},
        {"a part of the word", {"CAT"}, "CAT", "c00", "c01", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto game = Load(WordsXml(c.rows, c.list));
        ASSERT_TRUE(game);
        DragWord(c.from, c.to);
        EXPECT_EQ(game->Rules().Found(), c.found);
        EXPECT_FALSE(game->Rules().Selecting());
    }
}

TEST_F(FindWords, AFoundWordPlaysCorrectOnceAndAnEmptyWordLeavesOnlyTheSkip)
{
    auto game = Load(WordsXml({"CAT", "DOG"}, "CAT;DOG;"));
    ASSERT_TRUE(game);
    // The declared attributes read back as properties: the words with the empty last one.
    EXPECT_EQ(game->GetPropertyValue("row_count").AsInteger(), 2);
    EXPECT_EQ(game->GetPropertyValue("column_count").AsInteger(), 3);
    EXPECT_EQ(VarToStr(game->GetPropertyValue("list")), "CAT;DOG;");
    DragWord("c00", "c02");
    const TStrings played = Played(*game);
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(TStrings(played.end() - 2, played.end()), (TStrings{"correct:CAT", "select:"}));
    // Again: deselected, nothing found.
    DragWord("c02", "c00");
    for (const std::string& p : Played(*game))
        EXPECT_EQ(p.rfind("correct", 0), std::string::npos) << p;
    EXPECT_EQ(game->Rules().Found(), TStrings{"CAT"});
    // The trailing ";" leaves an empty word that no selection spells: every word found, no win.
    DragWord("c10", "c12");
    EXPECT_EQ(game->Rules().Found(), (TStrings{"CAT", "DOG"}));
    EXPECT_FALSE(game->GetWin());
    game->Skip();
    EXPECT_TRUE(game->GetWin());
    EXPECT_TRUE(game->GetWidget("win"));
    // Won: presses start nothing.
    H->Press(CentreOf("c00"));
    EXPECT_FALSE(game->Rules().Selecting());
}

TEST_F(FindWords, TheListIsTakenAsWrittenWithoutLanguageReferences)
{
    ML_SetFileReader([](const std::string&, std::string& text) {
        text = "<l id='t' name='T'><strings><string name='words'>CAT</string></strings></l>";
        return true;
    });
    ML_Initialize();
    ML_SetLanguage("");
    auto game = Load(WordsXml({"CAT"}, "%words%"));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().Words(), TStrings{"%words%"});
    DragWord("c00", "c02");
    EXPECT_TRUE(game->Rules().Found().empty());
    EXPECT_FALSE(game->GetWin());
    ML_Finalize();
    ML_SetFileReader(nullptr);
}

TEST_F(FindWords, TheSelectionFollowsTheCursorInStraightLinesOnly)
{
    auto game = Load(WordsXml({"ABC", "DEF", "GHI"}, "AEI"));
    ASSERT_TRUE(game);
    H->Press(CentreOf("c00"));
    EXPECT_EQ(Played(*game), TStrings{"select:c00"});
    // Two across and one down: no straight line, the first cell alone (rebuilt).
    HoverOn("c12");
    EXPECT_EQ(game->Rules().Chain(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(Played(*game), (TStrings{"deselect:c00", "select:c00"}));
    // On to a diagonal cell: the whole line.
    HoverOn("c22");
    EXPECT_EQ(game->Rules().Chain(), (std::vector<std::int32_t>{0, 4, 8}));
    EXPECT_EQ(Played(*game), (TStrings{"deselect:c00", "select:c00", "select:c11", "select:c22"}));
    // The same cell again changes nothing.
    HoverOn("c22");
    EXPECT_TRUE(Played(*game).empty());
    // Off the grid: back to the first cell; back on: the line again.
    HoverAt(TPoint{230, 170});
    EXPECT_EQ(game->Rules().Chain(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(Played(*game), (TStrings{"deselect:c11", "deselect:c22"}));
    HoverAt(TPoint{240, 180});
    EXPECT_TRUE(Played(*game).empty());
    HoverOn("c22");
    EXPECT_EQ(game->Rules().Chain(), (std::vector<std::int32_t>{0, 4, 8}));
    // Down the column.
    HoverOn("c20");
    EXPECT_EQ(game->Rules().Chain(), (std::vector<std::int32_t>{0, 3, 6}));
    Played(*game);
    // A release outside the cells drops the selection and finds nothing.
    HoverOn("c22");
    H->Release(TPoint{230, 170});
    EXPECT_EQ(Played(*game), (TStrings{"deselect:c00", "deselect:c10", "deselect:c20", "select:c00", "select:c11",
                                       "select:c22", "deselect:c00", "deselect:c11", "deselect:c22"}));
    EXPECT_TRUE(game->Rules().Found().empty());
    EXPECT_FALSE(game->Rules().Selecting());
    EXPECT_TRUE(game->Rules().Chain().empty());
}

TEST_F(FindWords, GridsThatDoNotFitAreReportedAndPlayWhatFits)
{
    struct TCase {
        const char* what;
        std::string size;
        std::size_t cells;
        const char* warning;
    };
    const TCase cases[] = {
        {"extra cells", "row_count=\"1\" column_count=\"3\"", 3, "have no place in the grid"},
        {"no columns", "row_count=\"2\" column_count=\"0\"", 0, "give no place"},
        {"negative rows", "row_count=\"-2\" column_count=\"3\"", 0, "give no place"},
        {"a broken id", "row_count=\"2\" column_count=\"3\"", 5, "\"id\" = \"x\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Diagnostics::TCapture capture;
        const std::string extra = std::string(c.what) == "a broken id" ? "<cell id=\"x\" name=\"zz\"/>" : "";
        auto game = Load(WordsXml({"CAT", "DO"}, "CAT", c.size, extra));
        ASSERT_TRUE(game);
        EXPECT_EQ(game->Rules().Cells().size(), c.cells);
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_TRUE(capture.Contains(c.warning)) << capture.Text();
        EXPECT_TRUE(capture.Contains("minigame")) << capture.Text();
        // Clicks and drags on every box play on without a fault.
        DragWord("c00", "c11");
        DragWord("c11", "c02");
        DragWord("c00", "c02");
        EXPECT_EQ(game->Rules().Found().empty(), c.cells < 3);
    }
    // Fewer cells than places: the empty places read as nothing.
    auto game = Load(WordsXml({"CAT", "D"}, "CAT", "row_count=\"2\" column_count=\"3\""));
    ASSERT_TRUE(game);
    DragWord("c00", "c02");
    EXPECT_TRUE(game->GetWin());
    // Only empty words: reported, only the skip ends it.
    Diagnostics::TCapture capture;
    game = Load(WordsXml({"CAT"}, ";"));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Rules().Words(), (TStrings{"", ""}));
    EXPECT_TRUE(capture.Contains("holds an empty word")) << capture.Text();
    DragWord("c00", "c02");
    EXPECT_FALSE(game->GetWin());
}

}  // namespace

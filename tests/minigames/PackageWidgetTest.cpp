// The packing board on the headless harness: its data read (and the errors that stop the reading),
// an item carried by the mouse and dropped onto the mask, markers chained per cell, a press on
// nothing while holding, a refused drop pulled inside the block rectangle, the win and the skip.
#include "tests/minigames/MiniGameFixture.h"

#include "foundation/core/Diagnostics.h"
#include "minigames/PackageWidget.h"

namespace {

// The templates: every effect a paused idle scenario named after its template and "id" that lives
// `life` ms; "win" a named group.
std::string PackageFactories(int life, bool noCell = true)
{
    std::string xml;
    for (const char* name : {"pick", "no_cell", "green_cell", "red_cell", "full_group"}) {
        if (!noCell && std::string(name) == "no_cell")
            continue;
        xml += FactoryXml(name, "<widget type=\"flash_scenario\" name=\"" + std::string(name) +
                                    "_%id%\" paused=\"yes\" actiontype=\"idle\" duration=\"" + std::to_string(life) +
                                    "\" dead_on_end=\"yes\"/>");
    }
    return xml + FactoryXml("win", "<widget type=\"group_widget\" name=\"win\" visible=\"yes\" paused=\"yes\"/>");
}

// The board "back" 300×200, cells c0 (100, 100) and c1 (140, 100) of group 1, the items p at
// (10, 10) and q at (10, 50) (20×20 boxes), with the four sounds.
std::shared_ptr<TPackageWidget> LoadPackage(TWidgetHarness& h, const std::string& attributes,
                                            const std::string& data, int life = 1000, bool noCell = true)
{
    if (!h.Load("<widget type=\"package_widget\" name=\"minigame\" visible=\"yes\" mousestop=\"yes\" " + attributes +
                "><sounds><sound name=\"pick\"/><sound name=\"unpick\"/><sound name=\"correct\"/>"
                "<sound name=\"wrong\"/></sounds><widgetfactories>" +
                PackageFactories(life, noCell) + "</widgetfactories>" + data + "<widgets>" +
                "<widget type=\"test_box\" name=\"back\" visible=\"yes\" mousestop=\"yes\" z=\"-1\" width=\"300\" "
                "height=\"200\"/>" +
                BoxXml("c0", 100, 100) + BoxXml("c1", 140, 100) + BoxXml("p", 10, 10) + BoxXml("q", 10, 50) +
                "</widgets></widget>"))
        return nullptr;
    return Supports<TPackageWidget>(h.Root());
}

const char* const PackageTwoCells = "<cell name=\"c0\" group=\"1\"/><cell name=\"c1\" group=\"1\"/>";
const char* const PackageTwoItems = "<item name=\"p\" group=\"1\" cells=\"0x0\"/><item name=\"q\" group=\"1\" cells=\"0x0\"/>";

class PackageWidget : public MiniGameTest {
protected:
    TPoint At(const std::string& name) const
    {
        IWidgetPtr w = H->Widget(name);
        return TPoint{static_cast<std::int32_t>(w->GetAnchorLeft()), static_cast<std::int32_t>(w->GetAnchorTop())};
    }
    void MoveTo(TPoint point)
    {
        H->Move(point);
        H->Frame(20);
    }
    // Pressed at the item's centre, carried so that its anchor lands on `to`, pressed again.
    void Carry(const std::string& item, TPoint to)
    {
        const TPoint from = CentreOf(item);
        const TPoint anchor = At(item);
        H->Press(from);
        H->Release(from);
        const TPoint cursor{to.X + from.X - anchor.X, to.Y + from.Y - anchor.Y};
        MoveTo(cursor);
        H->Press(cursor);
        H->Release(cursor);
    }
    std::vector<std::string> Sounds() const
    {
        std::vector<std::string> names;
        for (const TSoundCall& call : H->Engine->PlayedSounds)
            names.push_back(call.Name);
        return names;
    }
    std::vector<IWidgetPtr> Made(TPackageWidget& game, const std::string& prefix) const
    {
        std::vector<IWidgetPtr> found;
        for (int i = 0; i < game.GetWidgets()->GetCount(); ++i) {
            IWidgetPtr w = game.GetWidgets()->GetItemsI(i);
            if (w->GetName().rfind(prefix, 0) == 0)
                found.push_back(w);
        }
        return found;
    }
};

TEST_F(PackageWidget, ReadsCellsFromWidgetsOrAttributesAndItemsFromEveryItemElement)
{
    auto game = LoadPackage(*H, "cellcount=\"3\" infelicity=\"4\" infelicity_y=\"9\"",
                            std::string(PackageTwoCells) + "<cell x=\"7\" y=\"-8\" group=\"-2\"/>" + PackageTwoItems +
                                "<item name=\"q\" group=\"3\" cells=\"0x0;20x0\"/>");
    ASSERT_TRUE(game);
    const auto& cells = game->Rules().Cells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[1].X, 140);
    EXPECT_EQ(cells[1].Y, 100);
    EXPECT_EQ(cells[2].X, 7);
    EXPECT_EQ(cells[2].Y, -8);
    EXPECT_EQ(cells[2].Group, -2);
    EXPECT_TRUE(cells[2].Visible);
    EXPECT_EQ(game->Rules().Options().InfelicityX, 4);
    EXPECT_EQ(game->Rules().Options().InfelicityY, 9);
    ASSERT_EQ(game->Rules().Items().size(), 3u);
    EXPECT_EQ(game->Rules().GetItem("q")->Group, 3);
    EXPECT_TRUE(game->GetActive());
}

// The data check's list: the verdict markers the options make; the embellishments are left out.
TEST_F(PackageWidget, NeedsTheMarkersItsOptionsMake)
{
    struct TCase {
        const char* attributes;
        TStrArray needed;
    };
    const TCase cases[] = {
        {"", {"win", "green_cell", "red_cell"}},
        {"engage_alien=\"no\" hide_full_group=\"yes\"", {"win", "green_cell", "full_group"}},
    };
    for (const TCase& c : cases) {
        auto game = LoadPackage(*H, c.attributes, std::string(PackageTwoCells) + PackageTwoItems);
        ASSERT_TRUE(game) << c.attributes;
        EXPECT_EQ(game->NeededTemplates(), c.needed) << c.attributes;
    }
}

TEST_F(PackageWidget, AnErrorStopsTheReadingAtItsEntryWithOneWarning)
{
    struct TCase {
        const char* name;
        std::string attributes;
        std::string data;
        std::size_t cellsRead;  // cells with a widget, the rest left at (0, 0)
        std::size_t cellCount;
        std::size_t items;
        const char* warned;
    };
    const std::vector<TCase> cases = {
        {"TrailingSemicolon", "cellcount=\"2\"",
         std::string(PackageTwoCells) + "<item name=\"p\" cells=\"0x0\"/><item name=\"q\" cells=\"0x0;\"/>"
                                        "<item name=\"p\" cells=\"1x1\"/>",
         2, 2, 1, "item 1 (\"q\")"},
        {"ItemGroupNoNumber", "cellcount=\"2\"",
         std::string(PackageTwoCells) + "<item name=\"p\" group=\"one\" cells=\"0x0\"/>", 2, 2, 0, "\"group\""},
        {"ItemNamesNoChild", "cellcount=\"2\"",
         std::string(PackageTwoCells) + "<item name=\"zz\" cells=\"0x0\"/><item name=\"q\" cells=\"0x0\"/>", 2, 2, 1,
         "\"zz\""},
        {"CellWithoutWidgetOrPosition", "cellcount=\"3\"",
         "<cell name=\"c0\"/><cell name=\"gone\"/><cell name=\"c1\"/>" + std::string(PackageTwoItems), 1, 3, 2,
         "cell 1 (\"gone\")"},
        {"CellNumberMalformed", "cellcount=\"2\"",
         "<cell name=\"c0\" x=\"1.5\"/><cell name=\"c1\"/>" + std::string(PackageTwoItems), 0, 2, 2, "\"x\""},
        {"CountBeyondElements", "cellcount=\"2000000000\"", std::string(PackageTwoCells) + PackageTwoItems, 2, 2, 2,
         "cellcount"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Diagnostics::TCapture capture;
        auto game = LoadPackage(*H, c.attributes, c.data);
        ASSERT_TRUE(game);
        EXPECT_EQ(capture.Count(), 1) << capture.Text();
        EXPECT_NE(capture.Text().find("minigame"), std::string::npos) << capture.Text();
        EXPECT_NE(capture.Text().find(c.warned), std::string::npos) << capture.Text();
        ASSERT_EQ(game->Rules().Cells().size(), c.cellCount);
        for (std::size_t i = 0; i < c.cellCount; ++i) {
            const auto& cell = game->Rules().Cells()[i];
            EXPECT_EQ(!cell.WidgetName.empty(), i < c.cellsRead) << i;
            if (i >= c.cellsRead) {
                EXPECT_EQ(cell.X, 0);
                EXPECT_FALSE(cell.Visible);
            }
        }
        EXPECT_EQ(game->Rules().Items().size(), c.items);
    }
}

TEST_F(PackageWidget, AnItemIsCarriedByTheMouseAndSnappedOntoTheMask)
{
    auto game = LoadPackage(*H, "cellcount=\"2\" infelicity=\"5\"", std::string(PackageTwoCells) + PackageTwoItems);
    ASSERT_TRUE(game);
    H->Press(CentreOf("p"));
    H->Release(CentreOf("p"));
    EXPECT_TRUE(game->Rules().Holding());
    EXPECT_EQ(H->Widget("p")->GetZ(), 5);
    EXPECT_EQ(Made(*game, "pick_").size(), 1u);
    // Grabbed at its centre: the anchor follows 10 px up and left of the cursor.
    MoveTo(TPoint{113, 107});
    EXPECT_EQ(At("p").X, 103);
    EXPECT_EQ(At("p").Y, 97);
    H->Press(TPoint{113, 107});
    EXPECT_FALSE(game->Rules().Holding());
    EXPECT_EQ(At("p").X, 100);
    EXPECT_EQ(At("p").Y, 100);
    EXPECT_EQ(H->Widget("p")->GetZ(), 3);
    EXPECT_EQ(game->Rules().Occupants()[0], "p");
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"pick", "correct"}));
    // It stays when the cursor moves on.
    MoveTo(TPoint{200, 150});
    EXPECT_EQ(At("p").X, 100);
}

TEST_F(PackageWidget, EachCellsMarkersPlayOneAfterAnother)
{
    auto game = LoadPackage(*H, "cellcount=\"2\"", std::string(PackageTwoCells) + PackageTwoItems);
    ASSERT_TRUE(game);
    // Taking p up marks both cells; the drop on c0 marks them again.
    Carry("p", TPoint{100, 100});
    const auto free = Made(*game, "no_cell_");
    const auto green = Made(*game, "green_cell_");
    ASSERT_EQ(free.size(), 3u);
    ASSERT_EQ(green.size(), 1u);
    // c0: "no_cell" from the pick, then "green_cell" waiting on its "next" list.
    EXPECT_FALSE(free[0]->GetPaused());
    EXPECT_EQ(VarToStr(free[0]->GetPropertyValue("next")), ";" + green[0]->GetName());
    EXPECT_TRUE(green[0]->GetPaused());
    // c1's second marker waits on its first, not on c0's.
    EXPECT_EQ(VarToStr(free[1]->GetPropertyValue("next")), ";" + free[2]->GetName());
    H->Frames(60, 20);
    EXPECT_FALSE(green[0]->GetPaused());
    // The markers do not hold the game's animation queue.
    EXPECT_FALSE(game->IsAnimate());
}

TEST_F(PackageWidget, APressOnNothingWhileHoldingNeverMovesTheBoard)
{
    auto game = LoadPackage(*H, "cellcount=\"2\"", std::string(PackageTwoCells) + PackageTwoItems);
    ASSERT_TRUE(game);
    H->Press(CentreOf("p"));
    H->Release(CentreOf("p"));
    MoveTo(TPoint{250, 150});
    ASSERT_EQ(At("p").X, 240);
    // The board's background: nothing held any more, the item left where it is, not placed.
    H->Press(TPoint{280, 20});
    H->Release(TPoint{280, 20});
    EXPECT_FALSE(game->Rules().Holding());
    EXPECT_EQ(game->Rules().HeldName(), "");
    for (TPoint cursor : {TPoint{50, 180}, TPoint{120, 30}}) {
        MoveTo(cursor);
        EXPECT_EQ(game->GetAnchorLeft(), 0.0);
        EXPECT_EQ(game->GetAnchorTop(), 0.0);
        EXPECT_EQ(At("p").X, 240);
    }
    EXPECT_EQ(game->Rules().Occupants(), (std::vector<std::string>{"", ""}));
}

TEST_F(PackageWidget, ARefusedDropWithoutNoCellIsPulledInsideTheBlockRectangle)
{
    auto game = LoadPackage(*H, "cellcount=\"2\" block_left=\"0\" block_top=\"0\" block_width=\"200\" "
                                "block_height=\"150\" block_drag=\"yes\"",
                            std::string(PackageTwoCells) + PackageTwoItems, 1000, false);
    ASSERT_TRUE(game);
    H->Press(CentreOf("p"));
    H->Release(CentreOf("p"));
    MoveTo(TPoint{195, 145});  // inside: still carried
    EXPECT_TRUE(game->Rules().Holding());
    // The cursor leaving the block rectangle drops it, refused, and pulls it back inside.
    MoveTo(TPoint{205, 145});
    EXPECT_FALSE(game->Rules().Holding());
    EXPECT_EQ(At("p").X, 180);
    EXPECT_EQ(At("p").Y, 130);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"pick", "unpick"}));
}

TEST_F(PackageWidget, TheCompletingDropWinsOnceAndLaterPressesAreIgnored)
{
    auto game = LoadPackage(*H, "cellcount=\"2\" switch=\"yes\"", std::string(PackageTwoCells) + PackageTwoItems);
    ASSERT_TRUE(game);
    Carry("p", TPoint{100, 100});
    EXPECT_FALSE(game->GetPropertyValue("win").AsBoolean());
    Carry("q", TPoint{140, 100});
    EXPECT_TRUE(game->GetPropertyValue("win").AsBoolean());
    EXPECT_FALSE(game->GetPropertyValue("need_skip").AsBoolean());
    EXPECT_EQ(Made(*game, "win").size(), 1u);
    const std::size_t sounds = Sounds().size();
    H->Press(CentreOf("q"));
    EXPECT_FALSE(game->Rules().Holding());
    EXPECT_EQ(Sounds().size(), sounds);
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_EQ(Made(*game, "win").size(), 1u);
}

TEST_F(PackageWidget, ASkipDropsWhatIsHeldFirst)
{
    // q on c1; p carried over it with "switch": the skip's drop places p and takes q up, which an
    // ended game does not go on carrying.
    auto game = LoadPackage(*H, "cellcount=\"2\" switch=\"yes\"", std::string(PackageTwoCells) + PackageTwoItems);
    ASSERT_TRUE(game);
    Carry("q", TPoint{140, 100});
    H->Press(CentreOf("p"));
    H->Release(CentreOf("p"));
    MoveTo(TPoint{150, 110});
    game->SetPropertyValue("need_skip", TVariant(true));
    EXPECT_TRUE(game->GetWin());
    EXPECT_EQ(game->Rules().Occupants(), (std::vector<std::string>{"", "p"}));
    EXPECT_FALSE(game->Rules().Holding());
    EXPECT_EQ(Made(*game, "win").size(), 1u);
    const TPoint q = At("q");
    MoveTo(TPoint{20, 180});
    EXPECT_EQ(At("q").X, q.X);
    EXPECT_EQ(At("q").Y, q.Y);
}

}  // namespace

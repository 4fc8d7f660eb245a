// Parameter spaces built in code: own, shared and empty cells, named access, the layout,
// second matrices, and shared cells outliving either side.
#include "functions/ParamSpaces.h"

#include "tests/functions/FunctionTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TParamSpace> NewSpace()
{
    // The caller adds definitions first and then calls Init, which turns them into cells.
    return TAbstractObject::Create<TParamSpace>();
}

// An owner space with "speed" at (0, 0) = 5 and "size" at (2, 1) = 7.
std::shared_ptr<TParamSpace> OwnerSpace()
{
    auto owner = NewSpace();
    owner->AddParamDef("speed", 0, 0, true, "", 5);
    owner->AddParamDef("size", 2, 1, true, "", 7);
    // Without an owner only static definitions get a value, and both of these are static.
    owner->Init(nullptr);
    return owner;
}

} // namespace

TEST(ParamSpace, CellsAreOwnSharedOrEmpty)
{
    auto owner = OwnerSpace();
    auto space = NewSpace();
    space->AddParamDef("own", 0, 0, true, "speed", 3);  // a static outname only names the cell
    space->AddParamDef("byName", 0, 1, false, "speed", 0);
    IParamDefPtr byPlace = space->AddParamDef("byPlace", 1, 0, false, "", 0);
    // The link by place is set before Init, which resolves it: column 2, row 1 of the owner is
    // "size", so the cell reads 7.
    byPlace->SetOutParamCol(2);
    byPlace->SetOutParamRow(1);
    // The owner has no "nothing", so Init leaves this cell empty instead of failing.
    space->AddParamDef("unknown", 1, 1, false, "nothing", 0);
    space->Init(owner);

    EXPECT_EQ(space->GetParamValue(0, 0), 3);
    EXPECT_EQ(space->GetParamValue(0, 1), 5);
    EXPECT_EQ(space->GetParamValue(1, 0), 7);

    // "byName" shares the slot of the owner's "speed", so the 9 shows up there. Writing 4 to "own"
    // must leave that 9 alone, although "own" also names "speed".
    space->SetNamedParamValue("byName", 9);
    EXPECT_EQ(owner->GetNamedParamValue("speed"), 9);
    space->SetNamedParamValue("own", 4);
    EXPECT_EQ(owner->GetNamedParamValue("speed"), 9);
    EXPECT_EQ(space->GetParamAddressByName("byPlace"), owner->GetParamAddressByName("size"));

    // Empty cells and places outside the space read 0 and ignore writes.
    EXPECT_EQ(space->GetParamAddressByName("unknown"), nullptr);
    space->SetNamedParamValue("unknown", 1);
    EXPECT_EQ(space->GetNamedParamValue("unknown"), 0);
    // The places are a negative column, a negative row, row 2 of a column with two rows, a column
    // past the last one, and a row far past the end of column 1.
    for (auto [col, row] : {std::pair{-1, 0}, {0, -1}, {0, 2}, {5, 0}, {1, 100}}) {
        space->SetParamValue(col, row, 1);
        EXPECT_EQ(space->GetParamValue(col, row), 0) << col << "," << row;
        EXPECT_EQ(space->GetParamAddress(col, row), nullptr) << col << "," << row;
    }
    EXPECT_EQ(space->GetNamedParamValue("absent"), 0);
    space->SetNamedParamValue("absent", 1);
    EXPECT_EQ(space->GetParamAddressByName("absent"), nullptr);
}

TEST(ParamSpace, LinkedCellsWithoutOwnerStayEmpty)
{
    auto space = NewSpace();
    space->AddParamDef("a", 0, 0, false, "a", 0);
    space->AddParamDef("b", 0, 1, true, "", 2);
    space->Init(nullptr);
    // The linked cell has no address, yet its place still counts as a row of the layout.
    EXPECT_EQ(space->GetRowsForCol(0), 2);
    EXPECT_EQ(space->GetParamAddress(0, 0), nullptr);
    EXPECT_EQ(space->GetParamValue(0, 1), 2);
}

TEST(ParamSpace, LayoutCountsColumnsAndRows)
{
    auto space = NewSpace();
    space->AddParamDef("a", 0, 0, true, "", 0);
    space->AddParamDef("b", 3, 2, true, "", 0);
    // The column count comes from the definitions and is ready before Init: the highest column is
    // 3, so there are 4.
    EXPECT_EQ(space->GetCols(), 4);
    space->Init(nullptr);
    EXPECT_EQ(space->GetRowsForCol(0), 1);
    // Columns 1 and 2 lie in a gap and have no rows. Column 3 has 3 rows because its one
    // definition sits in row 2, and column 4 is outside the space.
    EXPECT_EQ(space->GetRowsForCol(1), 0);
    EXPECT_EQ(space->GetRowsForCol(2), 0);
    EXPECT_EQ(space->GetRowsForCol(3), 3);
    EXPECT_EQ(space->GetRowsForCol(4), 0);

    // The cache follows additions; a definition added between Done and Init takes effect.
    space->Done();
    space->AddParamDef("c", 5, 0, true, "", 1);
    // The new definition in column 5 raises the count from 4 to 6 at once, before the next Init.
    EXPECT_EQ(space->GetCols(), 6);
    space->Init(nullptr);
    EXPECT_EQ(space->GetNamedParamValue("c"), 1);

    // A name in use is refused without a report; unnamed definitions all stay.
    IParamDefCollectionPtr defs = space->GetParamDefs();
    space->AddParamDef("A", 1, 0, true, "", 0);
    space->AddParamDef("", 1, 1, true, "", 0);
    space->AddParamDef("", 1, 2, true, "", 0);
    // "A" collides with "a" because names ignore case, so the five are a, b, c and the two unnamed
    // ones.
    EXPECT_EQ(defs->GetCount(), 5);
    EXPECT_EQ(defs->GetItemsK("a")->GetCol(), 0);
    EXPECT_EQ(defs->GetParamDefByColAndRow(1, 2)->GetName(), "");
    // The place given for the refused "A" stays free.
    EXPECT_EQ(defs->GetParamDefByColAndRow(1, 0), nullptr);
}

TEST(ParamSpace, NegativePlacesGetNoCell)
{
    auto space = NewSpace();
    space->AddParamDef("neg", -1, 0, true, "", 1);
    space->AddParamDef("negRow", 0, -3, true, "", 1);
    // One past the largest permitted row: the definition is accepted here but gets no cell.
    space->AddParamDef("huge", 0, PS_MaxIndex + 1, true, "", 1);
    space->Init(nullptr);
    // Two of the definitions name column 0, but a definition with a bad row does not count towards
    // the layout, so no column remains.
    EXPECT_EQ(space->GetCols(), 0);
    EXPECT_EQ(space->GetNamedParamValue("neg"), 0);
    space->SetNamedParamValue("negRow", 4);
    EXPECT_EQ(space->GetNamedParamValue("negRow"), 0);
}

TEST(ParamSpace, CreateMatrixCopiesCurrentValuesAndSharesLinks)
{
    auto owner = OwnerSpace();
    auto space = NewSpace();
    space->AddParamDef("own", 0, 0, true, "", 1);
    space->AddParamDef("speed", 0, 1, false, "speed", 0);
    space->Init(owner);
    // The current value now differs from the defined static value 1, so the test can tell which of
    // the two the new matrix takes.
    space->SetParamValue(0, 0, 42);

    TFloatMatrix copy = space->CreateMatrix();
    ASSERT_NE(MatrixCell(copy, 0, 0), nullptr);
    EXPECT_EQ(*MatrixCell(copy, 0, 0), 42);
    *MatrixCell(copy, 0, 0) = 1;
    // The copy has a slot of its own for a static cell, so writing 1 to it leaves the space at 42.
    EXPECT_EQ(space->GetParamValue(0, 0), 42);
    *MatrixCell(copy, 0, 1) = 8;
    // A linked cell in the copy points at the owner's slot, so the 8 written through the copy
    // reaches the owner.
    EXPECT_EQ(owner->GetNamedParamValue("speed"), 8);
    space->DestroyMatrix(copy);
    // DestroyMatrix also empties the matrix variable passed to it.
    EXPECT_TRUE(copy.empty());
}

// A shared cell keeps its value slot alive whichever side is released first.
TEST(ParamSpace, SharedCellsSurviveEitherReleaseOrder)
{
    for (bool ownerFirst : {true, false}) {
        auto owner = OwnerSpace();
        auto space = NewSpace();
        space->AddParamDef("speed", 0, 0, false, "speed", 0);
        space->Init(owner);
        // Both addresses are taken while the two spaces are alive, because afterwards one of them
        // can no longer be asked.
        PFloatType cell = space->GetParamAddress(0, 0);
        PFloatType ownerCell = owner->GetParamAddressByName("speed");
        if (ownerFirst) {
            owner->Done();
            owner.reset();
            // The owner is gone by now, and the space goes on using the slot it shared.
            space->SetParamValue(0, 0, 3);
            EXPECT_EQ(space->GetParamValue(0, 0), 3);
            space->Done();
        } else {
            space->Done();
            space.reset();
            // The other order: the sharing space is gone and the owner must still have its slot.
            owner->SetParamValue(0, 0, 4);
            EXPECT_EQ(owner->GetParamValue(0, 0), 4);
            owner->Done();
        }
        EXPECT_EQ(cell, ownerCell);
        *cell = 6;  // still a live slot
        // One space has been released and the other has had Done called, yet a 6 written through
        // one address is read through the other.
        EXPECT_EQ(*ownerCell, 6);
    }
}

// --- Loading and saving -----------------------------------------------------------

namespace {

// A space loaded from "paramdef" elements, each given as "name=value" pairs.
std::shared_ptr<TParamSpace> LoadSpace(std::initializer_list<const char*> defs)
{
    // Builds the paramspace, paramdefs, paramdef nesting that Load reads. Init is left to the
    // caller, so a test can look at the definitions first and choose the owner.
    auto element = TMemoryHierStorage::Create("paramspace");
    TMemoryHierStoragePtr list = element->Child("paramdefs");
    for (const char* def : defs)
        SetAttrs(*list->Child("paramdef"), def);
    auto space = NewSpace();
    space->Load(element);
    return space;
}

} // namespace

TEST(ParamSpaceLoad, DefinitionsWithoutRowFollowTheirColumn)
{
    // A missing row is one more than the last row used in that column. After a and b fill rows 0
    // and 1 of column 0, c gets 2 and d gets 3, while e starts column 2 at row 0. A missing column
    // is taken as 0.
    auto space = LoadSpace({"name=a col=0 row=0", "name=b row=1", "name=c", "name=d col=0", "name=e col=2"});
    IParamDefCollectionPtr defs = space->GetParamDefs();
    EXPECT_EQ(defs->GetItemsK("c")->GetRow(), 2);
    EXPECT_EQ(defs->GetItemsK("d")->GetRow(), 3);
    EXPECT_EQ(defs->GetItemsK("e")->GetRow(), 0);
    EXPECT_EQ(space->GetCols(), 3);
}

TEST(ParamSpaceLoad, RepeatedPlaceUpdatesTheEarlierDefinition)
{
    auto space = LoadSpace(
        {"name=x col=1 row=0 static=yes value=1", "name=y col=0 row=0", "name=z col=1 row=0 static=yes value=5"});
    IParamDefCollectionPtr defs = space->GetParamDefs();
    // Definition z has the same place as x, (1, 0), so it overwrites x instead of being added; y
    // stays the second entry.
    ASSERT_EQ(defs->GetCount(), 2);
    IParamDefPtr first = defs->GetItemsI(0);
    // The earlier definition keeps its position in the list but takes over the later name and
    // value.
    EXPECT_EQ(first->GetName(), "z");
    EXPECT_EQ(first->GetStaticValue(), 5);
    space->Init(nullptr);
    EXPECT_EQ(space->GetParamValue(1, 0), 5);
}

TEST(ParamSpaceLoad, LinksDefaultToTheOwnNameOrToAPlace)
{
    auto owner = NewSpace();
    owner->AddParamDef("speed", 0, 0, true, "", 5);
    owner->AddParamDef("third", 0, 2, true, "", 8);
    owner->Init(nullptr);
    auto space = LoadSpace({"name=speed col=0 row=0",          // shares the owner's "speed"
                            "name=w col=0 row=1 outrow=2",     // shares the owner's (0, 2)
                            "name=s col=0 row=2 static=yes value=3 outname=speed outrow=2",
                            "name=v col=0 row=3 value=9"});    // linked: the value is not read
    IParamDefCollectionPtr defs = space->GetParamDefs();
    EXPECT_EQ(defs->GetItemsK("speed")->GetOutParamName(), "speed");
    // An outrow without an outname makes a link by place, so the name stays empty instead of
    // defaulting to "w", and the missing outcol becomes 0.
    EXPECT_EQ(defs->GetItemsK("w")->GetOutParamName(), "");
    EXPECT_EQ(defs->GetItemsK("w")->GetOutParamCol(), 0);
    // A static definition does not read its outrow, so the 2 in the element is dropped.
    EXPECT_EQ(defs->GetItemsK("s")->GetOutParamRow(), 0);
    EXPECT_EQ(defs->GetItemsK("v")->GetStaticValue(), 0);
    space->Init(owner);
    EXPECT_EQ(space->GetNamedParamValue("speed"), 5);
    EXPECT_EQ(space->GetNamedParamValue("w"), 8);
    // The outname "speed" does not turn a static cell into a link; it keeps its own 3.
    EXPECT_EQ(space->GetNamedParamValue("s"), 3);
    EXPECT_EQ(space->GetNamedParamValue("v"), 0);  // the owner has no "v": an empty cell
}

TEST(ParamSpaceLoad, SaveWritesNoRowsSoRowsRenumberOnReload)
{
    auto space = NewSpace();
    space->AddParamDef("own", 0, 3, true, "", 2.5f);
    space->AddParamDef("link", 0, 1, false, "other", 0);
    auto element = TMemoryHierStorage::Create("paramspace");
    space->Save(element);
    // Static definitions are written with their value and linked ones with their outname. Neither
    // carries a row.
    EXPECT_EQ(element->ToString(),
              "<paramspace><paramdefs>"
              "<paramdef name=\"own\" col=\"0\" static=\"yes\" value=\"2.5\"/>"
              "<paramdef name=\"link\" col=\"0\" static=\"no\" outname=\"other\"/>"
              "</paramdefs></paramspace>");
    auto reloaded = NewSpace();
    reloaded->Load(element);
    // Rows are given out again in list order within column 0, so "own" moves from row 3 to row 0,
    // while "link" lands on row 1 as before.
    EXPECT_EQ(reloaded->GetParamDefs()->GetItemsK("own")->GetRow(), 0);
    EXPECT_EQ(reloaded->GetParamDefs()->GetItemsK("link")->GetRow(), 1);
}

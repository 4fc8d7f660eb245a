// Sorted and owning lists under the expression parser's word table.
#include "functions/expr/OObjects.h"
#include "functions/expr/ParseClass.h"

#include <gtest/gtest.h>

namespace {

// Counts its own destruction so a test can see what a list released.
struct TCountedWord : TExprWord {
    // The name goes to TExprWord with a null second argument; the counter stays owned by the test
    // and must outlive the word.
    TCountedWord(const char* name, int* freed) : TExprWord(name, nullptr), m_freed(freed) {}
    ~TCountedWord() override { ++*m_freed; }
    int* m_freed;
};

TEST(OObjects, SearchOnEmptyListGivesPositionZero)
{
    // Starting at -1 shows that a failed Search still writes an index, here 0.
    TExpressList list;
    int index = -1;
    EXPECT_FALSE(list.Search("x", index));
    EXPECT_EQ(index, 0);
}

TEST(OObjects, WordTableKeepsOneWordPerNameIgnoringCase)
{
    int freed = 0;
    TExpressList list;
    auto* sin1 = new TCountedWord("sin", &freed);
    auto* sin2 = new TCountedWord("SIN", &freed);
    EXPECT_TRUE(list.Add(new TCountedWord("pi", &freed)));
    EXPECT_TRUE(list.Add(sin1));
    EXPECT_TRUE(list.Add(new TCountedWord("cos", &freed)));
    // "SIN" equals "sin" when case is ignored, so Add refuses it and sin2 still belongs to the
    // test.
    EXPECT_FALSE(list.Add(sin2));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Find("PI")->GetName(), "pi");
    // Sorted order is cos, pi, sin, whatever the order of adding.
    EXPECT_EQ(list.IndexOf(sin1), 2);
    EXPECT_EQ(list[0]->GetName(), "cos");

    // The replaced item leaves the list without being released, at the same place.
    EXPECT_TRUE(list.AddReplace(sin2));
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(list[2], sin2);
    // sin1 has left the list, so the test must delete it; FreeAll then releases cos, pi and sin2,
    // which makes 4.
    delete sin1;
    list.FreeAll();
    EXPECT_EQ(freed, 4);
    EXPECT_EQ(list.Count(), 0);
}

TEST(OObjects, NoOwnerListFreesNothing)
{
    int freed = 0;
    TCountedWord word("w", &freed);
    {
        TExprCollection list;
        list.Append(&word);
        list.Append(&word);
        list.FreeAll();
        EXPECT_EQ(list.Count(), 0);
        // The list goes out of scope with an item in it, so its destructor is checked as well as
        // FreeAll. The word lives on the stack and must not be deleted by either.
        list.Append(&word);
    }
    EXPECT_EQ(freed, 0);
}

TEST(OObjects, DuplicatesKeepInsertionPositionsAndFindTheItemItself)
{
    TStrCollection list;
    list.Duplicates = true;
    auto* b1 = new std::string("b");
    auto* b2 = new std::string("b");
    list.Add(new std::string("c"));
    list.Add(b1);
    list.Add(new std::string("a"));
    list.Add(b2);
    EXPECT_EQ(list.Count(), 4);
    int index;
    EXPECT_TRUE(list.Search("b", index));
    // The order is a, b, b, c, and Search reports the first of the equal items.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.IndexOf(b1), list.Position(b1));
    EXPECT_EQ(list.IndexOf(b2), list.Position(b2));
    std::string stranger = "b";
    // An equal string at another address is not found, because IndexOf looks for the item itself
    // and not for its text.
    EXPECT_EQ(list.IndexOf(&stranger), -1);
    // Case-sensitive: "B" sorts before "a".
    list.Add(new std::string("B"));
    EXPECT_EQ(*list[0], "B");
}

}  // namespace

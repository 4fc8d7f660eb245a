// The story data's lists split at ";" into parameter collections.
#include <gtest/gtest.h>

#include <vector>

#include "diary/ParseString.h"

namespace {

// Checks how text cut at semicolons becomes a parameter collection. Empty text gives a collection
// without items rather than a null pointer; any other text gives one piece more than it has
// separators, so "a;b;" makes three, the last one empty. Items are looked up by position and carry
// the names param_0, param_1 and so on.
TEST(ParseString, SplitsAtEverySeparatorKeepingEmptyPiecesInOrder)
{
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {";a", {"", "a"}},
        {"a;b;", {"a", "b", ""}},
        {";;", {"", "", ""}},
        {"one;two words;3", {"one", "two words", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const IParamCollectionPtr params = ParseString(c.text);
        ASSERT_TRUE(params);
        ASSERT_EQ(params->GetCount(), static_cast<int>(c.pieces.size()));
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            const IParamPtr item = params->GetItems(TVariant(static_cast<std::int32_t>(i)));
            ASSERT_TRUE(item);
            EXPECT_EQ(item->GetName(), "param_" + std::to_string(i));
            EXPECT_EQ(VarToStr(item->GetValue()), c.pieces[i]);
        }
    }
}

TEST(ParseString, GivesANewCollectionForEveryCall)
{
    const IParamCollectionPtr first = ParseString("a");
    const IParamCollectionPtr second = ParseString("a");
    EXPECT_NE(first, second);
    // Writing through the first collection and reading the second shows that the two share no
    // stored value.
    first->Replace("param_0", TVariant("b"));
    EXPECT_EQ(VarToStr(second->GetParamValue("param_0", TVariant())), "a");
}

}  // namespace

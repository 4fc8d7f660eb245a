/*
 * Pins the constant tables, file names, manager class names and enumeration numbers that belong to
 * the model's declarations. Values are compared one by one, so a change to a declaration has to be
 * repeated here. The enumerations share one template that walks their valid numbers and then tries
 * some outside.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/Declarations.h"
#include "model/Enumerations.h"
#include "model/ManagerClassNames.h"

namespace {

TEST(TitleDeclarations, ConstantTables)
{
    EXPECT_EQ(BV_SuccessClicksBonus, (std::array<std::int32_t, 5>{3, 6, 9, 12, 15}));
    EXPECT_EQ(BV_SuccessClicksScores, (std::array<std::int32_t, 4>{300, 700, 1200, 2000}));
    // The X and Y tables are read in parallel: entry 1 of both gives the offset (-3, -1).
    // Reordering one alone changes the points.
    EXPECT_EQ(BV_NearPointAddX, (std::array<std::int32_t, 21>{0, -3, -1, -3, 1, -1, 3, -3, -2, 1, 3, -3, 0, -3, 2,
                                                              -2, 3, 0, 3, 2, 3}));
    EXPECT_EQ(BV_NearPointAddY, (std::array<std::int32_t, 21>{0, -1, -3, 1, -3, 3, -1, -2, -3, 3, 1, 0, -3, 2, -3,
                                                              3, -2, 3, 0, 3, 2}));
    EXPECT_EQ(FS_DefaultScenarioFileName, "data\\ini\\scenarios\\default.ini");
    EXPECT_EQ(FS_SceneDefListFileName, "data\\ini\\scenes.ini");
    EXPECT_EQ(FS_CategoriesListFileName, "data\\ini\\categories.ini");
    EXPECT_EQ(FS_ParticipantsListFileName, "data\\ini\\participants.ini");
}

TEST(TitleDeclarations, ProbePointsAreDistinctAndStartAtTheClick)
{
    std::vector<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < BV_NearPointAddX.size(); ++i) {
        std::pair<int, int> point{BV_NearPointAddX[i], BV_NearPointAddY[i]};
        // Each point is compared with those before it, 21 * 20 / 2 = 210 comparisons in all, so a
        // repeated offset is reported with its index.
        for (const auto& earlier : seen)
            EXPECT_NE(earlier, point) << "probe " << i;
        seen.push_back(point);
    }
    EXPECT_EQ(seen.front(), (std::pair<int, int>{0, 0}));
}

TEST(TitleDeclarations, ManagerNamesByTaskType)
{
    struct TCase {
        // Held as a plain number so that the cases can include 5, 7 and -1, which are no task
        // types and must give empty names.
        std::int32_t type;
        std::string_view level;
        std::string_view panel;
    };
    const TCase cases[] = {
        {tt_HiddenShapes, "LevelManagerHiddenShapes", "PanelManagerHiddenShapes"},
        {tt_HiddenNames, "LevelManagerHiddenNames", "PanelManagerHiddenNames"},
        {tt_FindIdenticalObjects, "LevelManagerFindIdentical", "PanelManagerFindIdentical"},
        {tt_HiddenParts, "LevelManagerHiddenParts", "PanelManagerHiddenParts"},
        {tt_Quest, "LevelManagerFindPlaces", "PanelManagerFindPlaces"},
        {5, "", ""},
        {7, "", ""},
        {-1, "", ""},
    };
    for (const TCase& c : cases) {
        const auto type = static_cast<TUGDTaskType>(c.type);
        EXPECT_EQ(LevelManagerClassName(type), c.level) << c.type;
        EXPECT_EQ(PanelManagerClassName(type), c.panel) << c.type;
    }
    EXPECT_EQ(LevelManagerClassNames.size(), 6u);
    // The table has one entry more than there are task types. Type 5 is refused by the lookup
    // above, so this name is reached only by indexing the table.
    EXPECT_EQ(LevelManagerClassNames[5], "LevelManagerQuest");
}

// Expects the enumeration to be numbered from 0 to count - 1 without gaps.
template <typename TEnum>
void ExpectRoundTrip(std::int32_t count)
{
    EXPECT_EQ(EnumCount<TEnum>, count);
    for (std::int32_t n = 0; n < count; ++n) {
        const auto value = EnumFromNumber<TEnum>(n);
        ASSERT_TRUE(value.has_value()) << n;
        EXPECT_EQ(static_cast<std::int32_t>(*value), n);
        EXPECT_TRUE(EnumInRange(*value));
    }
    // The low 32 bits of 1 << 40 and of INT64_MIN are zero. A conversion that narrowed to 32 bits
    // before checking the range would take both for the valid number 0.
    for (std::int64_t n : {std::int64_t{-1}, std::int64_t{count}, std::int64_t{1} << 40, INT64_MIN})
        EXPECT_FALSE(EnumFromNumber<TEnum>(n).has_value()) << n;
    EXPECT_FALSE(EnumInRange(static_cast<TEnum>(count)));
}

TEST(TitleDeclarations, EnumerationsRoundTripAndRefuseOutsiders)
{
    ExpectRoundTrip<TSceneObjectType>(8);
    ExpectRoundTrip<TSceneObjectActionConditionType>(15);
    ExpectRoundTrip<TSceneObjectActionType>(13);
    ExpectRoundTrip<TDifficultyLevel>(3);
    ExpectRoundTrip<TUGDTaskType>(5);
    ExpectRoundTrip<TPlayMode>(2);
    ExpectRoundTrip<TGroupType>(8);
    // The last enumerators must equal their count less one, for example 7 of 8. This catches a
    // value inserted in the middle, which the count alone would not place.
    EXPECT_EQ(sot_Voodoo, 7);
    EXPECT_EQ(ct_IsNotMovingObj, 14);
    EXPECT_EQ(at_Journal, 12);
    EXPECT_EQ(gt_UIGroup, 7);
    // 9 lies outside 0 to 7, so the fallback given as second argument comes back.
    EXPECT_EQ(EnumFromNumberOr<TSceneObjectType>(9, sot_Interior), sot_Interior);
}

}  // namespace

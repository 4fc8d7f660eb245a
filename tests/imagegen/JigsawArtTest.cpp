#include "tools/imagegen/MiniGameArt_Puzzles.h"

#include "tests/imagegen/Decode.h"
#include "tests/support/CutBreak.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

std::array<int, 3> Rgb(const TDecoded& d, int x, int y)
{
    const std::uint8_t* p = d.At(x, y);
    return {p[0], p[1], p[2]};
}

}  // namespace

// Every jigsaw piece continues only into its true neighbours: laid beside any other piece, on any
// side, the cut between them breaks the picture along at least a quarter of its length; beside its
// true neighbour the cut is a seam, broken along a tenth of it at most.
TEST(JigsawArt, EveryPieceContinuesOnlyIntoItsTrueNeighbours)
{
    std::vector<TOutputFile> files;
    AddPuzzleArt(files);
    std::vector<TDecoded> pieces(9);
    TDecoded goal;
    for (const TOutputFile& file : files) {
        for (int k = 0; k < 9; ++k) {
            if (file.path == "data/images/minigames/jigsaw_" + std::to_string(k) + ".png") {
                ASSERT_TRUE(DecodePng(file.bytes, pieces[k])) << file.path;
            }
        }
        if (file.path == "data/images/minigames/jigsaw_goal.png") {
            ASSERT_TRUE(DecodePng(file.bytes, goal));
        }
    }
    EXPECT_EQ(goal.width, 96);
    EXPECT_EQ(goal.height, 96);
    for (const TDecoded& piece : pieces) {
        ASSERT_EQ(piece.width, 96);
        ASSERT_EQ(piece.height, 96);
    }
    for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b) {
            if (a == b)
                continue;
            const TDecoded &left = pieces[a], &right = pieces[b];
            const double across = CutBreak(96, [&](int i) { return Rgb(left, 95, i); },
                                           [&](int i) { return Rgb(right, 0, i); });
            const double down = CutBreak(96, [&](int i) { return Rgb(left, i, 95); },
                                         [&](int i) { return Rgb(right, i, 0); });
            if (b == a + 1 && a % 3 != 2)
                EXPECT_LE(across, 0.1) << a << " left of its neighbour " << b;
            else
                EXPECT_GE(across, 0.25) << a << " left of " << b;
            if (b == a + 3)
                EXPECT_LE(down, 0.1) << a << " over its neighbour " << b;
            else
                EXPECT_GE(down, 0.25) << a << " over " << b;
        }
}

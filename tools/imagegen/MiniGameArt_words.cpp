#include "tools/imagegen/MiniGameArt_words.h"

#include <string>

#include "tools/imagegen/DemoImages.h"
#include "tools/imagegen/ImageFiles.h"

namespace {

// A rounded paper tile with a soft rim; the letter is drawn over it by the font.
TCanvas PaintLetterTile(TColor light, TColor dark, TColor rim)
{
    TCanvas c(56, 56);
    c.FillRoundRect(2, 2, 52, 52, 8, TPaint(rim));
    c.FillRoundRect(4, 4, 48, 48, 6, TPaint::Linear({0, 4}, light, {0, 52}, dark));
    return c;
}

}  // namespace

void AddWordsArt(std::vector<TOutputFile>& files)
{
    auto png = [&](const std::string& path, const TCanvas& canvas) { files.push_back({path, EncodePng(canvas)}); };
    png("data/images/minigames/words_cell.png", PaintLetterTile(0xFF5A6A60u, 0xFF3E4C44u, 0xFF202A24u));
    png("data/images/minigames/words_cell_on.png", PaintLetterTile(0xFFE0A040u, 0xFFA06818u, 0xFFFFE0A0u));
}

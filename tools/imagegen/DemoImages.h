// The demo title's pictures: backgrounds, object sprites, a jpng pair, button states, the cursor,
// a test card and the bitmap font, each painted by code. Same bytes on every run.
#pragma once

#include <string>
#include <vector>

#include "tools/imagegen/Canvas.h"
#include "tools/imagegen/ImageFiles.h"

struct TOutputFile {
    // Relative to the output folder, "/" separated.
    std::string path;
    TBytes bytes;
};

TCanvas PaintGarden(int width, int height);
TCanvas PaintStudy(int width, int height);
TCanvas PaintKey();
TCanvas PaintCup();
TCanvas PaintFlower();
TCanvas PaintBook();
TCanvas PaintClock();
// The jpng object: its alpha becomes the mask PNG, its colour the JPEG.
TCanvas PaintLantern();
enum TButtonLook { bl_Normal, bl_Selected, bl_Disabled };
TCanvas PaintButton(TButtonLook look, const char* label);
TCanvas PaintCursor();
TCanvas PaintTestCard();
// The widget gallery's pictures: a sprite with soft alpha edges, a shape for silhouettes, a tile
// for the replicator and the translucent panel behind each cell.
TCanvas PaintSoftSprite();
TCanvas PaintSilhouette();
TCanvas PaintTile();
TCanvas PaintCellPanel(int width, int height);
// The scenarios page: a character sheet (a row of frames per idle action) and a butterfly.
TCanvas PaintCharacterSheet();
TCanvas PaintButterfly();

// Every file with its bytes, "manifest.txt" (one path a line) last.
std::vector<TOutputFile> BuildDemoFiles();
// Writes BuildDemoFiles() below `outDir`; on failure `failedPath` names the file.
bool WriteDemoFiles(const std::string& outDir, std::string* failedPath = nullptr);

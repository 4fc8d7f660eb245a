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
TCanvas PaintOrchard(int width, int height);
TCanvas PaintStudy(int width, int height);
TCanvas PaintKey();
TCanvas PaintCup();
TCanvas PaintFlower();
TCanvas PaintBook();
TCanvas PaintClock();
// The jpng object: its alpha becomes the mask PNG, its colour the JPEG.
TCanvas PaintLantern();
// bl_Chosen: the option in force of a choice (a disabled button that must not look greyed out).
enum TButtonLook { bl_Normal, bl_Selected, bl_Disabled, bl_Chosen };
TCanvas PaintButton(TButtonLook look, const char* label);
TCanvas PaintCursor();
// The arrow's look while a button is held, and a pointing hand.
TCanvas PaintCursorPressed();
TCanvas PaintCursorHand();
TCanvas PaintTestCard();
// The widget gallery's pictures: a sprite with soft alpha edges, a shape for silhouettes, a tile
// for the replicator and the translucent panel behind each cell.
TCanvas PaintSoftSprite();
TCanvas PaintSpark(int size);
TCanvas PaintSilhouette();
TCanvas PaintTile();
// A gallery cell's see-through panel, or with `opaque` the dialogs' panel drawn over another screen.
TCanvas PaintCellPanel(int width, int height, bool opaque);
// The scenarios page: a character sheet (a row of frames per idle action) and a butterfly.
TCanvas PaintCharacterSheet();
TCanvas PaintButterfly();
// The controls' pictures: a small blank button (its label is a text widget), a check box by look
// and checked state, and the glow a highlighted button shows around itself.
TCanvas PaintSmallButton(TButtonLook look, int width = 104);
TCanvas PaintCheckBox(TButtonLook look, bool checked);
TCanvas PaintHighlighter(int width, int height);
// A five-pointed star whose alpha is a mask, and a long strip of numbered panels to scroll along.
TCanvas PaintStarMask();
TCanvas PaintStrip();
// The input controls' pictures: a track bar's groove and knob, the arrow buttons and the panel of a
// list, the highlight of its current row, and an edit box's field and text cursor.
TCanvas PaintTrackGroove(int length, bool vertical);
TCanvas PaintSliderKnob(TButtonLook look, bool vertical);
TCanvas PaintArrowButton(TButtonLook look, bool up);
TCanvas PaintListPanel(int width, int height);
TCanvas PaintRowHighlight(int width, int height);
TCanvas PaintTextCursor();
// The start-up pictures: a logo (1 or 2), the splash, a loading bar's frame and cell, and the mark
// shown once loading has ended.
TCanvas PaintLogo(int variant);
TCanvas PaintSplash(int width, int height);
TCanvas PaintLoadingFrame(int width, int height);
TCanvas PaintProgressCell(int width, int height);
TCanvas PaintLoadedMark();
// The edition's ribbon the custom settings put on the main screen, without words.
TCanvas PaintEditionBadge();

// Every file with its bytes, "manifest.txt" (one path a line) last.
std::vector<TOutputFile> BuildDemoFiles();
// Writes BuildDemoFiles() below `outDir`; on failure `failedPath` names the file.
bool WriteDemoFiles(const std::string& outDir, std::string* failedPath = nullptr);

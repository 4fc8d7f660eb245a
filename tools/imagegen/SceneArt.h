// The game content's pictures: scene backgrounds and close-up views, the object sprites packed into
// one sheet per scene, the whole object cut into its parts, participant avatars and category pictures.
// The generator owns the sprite geometry: it writes "data/images/scenes/geometry.txt", whose lines
// ("marker" TAB "attributes") the build puts into the scene definitions in place of the markers.
#pragma once

#include <string>
#include <vector>

#include "tools/imagegen/Canvas.h"

struct TOutputFile;

struct TSpriteRect {
    std::string id;
    int left = 0, top = 0, width = 0, height = 0;
};

struct TSceneSheet {
    std::string scene;         // the scene's name in the scene list
    std::string resourceName;  // the sheet's resource name in the scene's resource definitions
    std::string path;          // "/"-separated, below the output folder
    TCanvas image;
    std::vector<TSpriteRect> rects;
};

// A sprite by its id, drawn alone with a transparent surround; an empty canvas for an unknown id.
TCanvas PaintSceneSprite(const std::string& id);
// Every scene's sheet, in a fixed order.
std::vector<TSceneSheet> BuildSceneSheets();
// The lines of the geometry file, each "marker\tattributes".
std::vector<std::string> SceneGeometryLines(const std::vector<TSceneSheet>& sheets);
// Appends the content's pictures and the geometry file to `files`.
void AddSceneArt(std::vector<TOutputFile>& files);

// Writes a surface as an 8-bit RGBA PNG (libpng); the surface's blue-green-red-alpha bytes are
// reordered per pixel.
#pragma once

#include <memory>
#include <string>

class ISurface;

// False, with the reason in `error`, when the file cannot be written; a previous file of that
// name is then left as it was.
bool WriteSurfacePng(const std::shared_ptr<ISurface>& surface, const std::string& fileName, std::string& error);

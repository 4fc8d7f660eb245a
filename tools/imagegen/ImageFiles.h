// Encoders from a canvas to PNG and JPEG bytes, and the file writer the generator uses.
// Output is deterministic: no time stamps or other varying chunks are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TCanvas;

using TBytes = std::vector<std::uint8_t>;

// 8-bit RGBA, or RGB (alpha dropped) when `withAlpha` is false. Empty on failure.
TBytes EncodePng(const TCanvas& canvas, bool withAlpha = true);
// Baseline JPEG of the colour channels (alpha ignored), quality 1..100. Empty on failure.
TBytes EncodeJpeg(const TCanvas& canvas, int quality = 90);

// An opaque grey canvas whose red, green and blue all hold the source's alpha: the opacity
// image of a "jpng" pair.
TCanvas MaskFromAlpha(const TCanvas& canvas);
// The colour image of a "jpng" pair: every pixel's own colour made opaque (the mask brings the
// opacity back), fully transparent pixels replaced by `background`.
TCanvas OpaqueColors(const TCanvas& canvas, std::uint32_t background);

// Writes the bytes, creating missing parent folders. False on any failure.
bool WriteFileBytes(const std::string& path, const TBytes& bytes);

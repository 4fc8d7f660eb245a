/*
 * Paints one set of shapes, scaled by size / 256, and encodes the result as a PNG for each size in
 * the list. PaintAppIcon draws from back to front (tile, handle, lens, heart, rim, highlight), so
 * the lens and rim cover the handle's upper end. WriteAppIconFiles builds the whole list first,
 * then writes it in order and stops at the first failure, leaving earlier files in place.
 */
#include "tools/imagegen/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// The classic heart curve around (cx, cy), `k` units per curve step.
TContour HeartContour(float cx, float cy, float k) {
    TContour heart;
    // At i = 0 the cosines give 13 - 5 - 2 - 1 = 5, the notch 5k above cy; at i = 32 they give
    // -17, the tip 17k below it.
    for (int i = 0; i < 64; ++i) {
        float t = 2 * kPi * float(i) / 64;
        float s = std::sin(t);
        heart.push_back({cx + k * 16 * s * s * s,
                         cy - k * (13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t))});
    }
    return heart;
}

}  // namespace

const std::vector<int>& AppIconSizes() {
    static const std::vector<int> sizes{16, 32, 48, 64, 128, 256};
    return sizes;
}

TCanvas PaintAppIcon(int size) {
    TCanvas c(size, size);
    // Drawn on a 256-unit square; strokes keep at least 1.5 pixels so the small sizes still show them.
    const float u = float(size) / 256;
    // At size 16, u is 0.0625: the handle's 30 units give 1.875 pixels, but the rim's 16 units
    // give 1 and are raised to 1.5.
    auto stroke = [u](float width) { return std::max(width * u, 1.5f); };

    c.FillRoundRect(8 * u, 8 * u, 240 * u, 240 * u, 48 * u,
                    TPaint::Linear({0, 8 * u}, 0xFF26306Au, {0, 248 * u}, 0xFFB8604Au));
    // The glass: a pale lens with the heart inside, a gold rim and a brown handle.
    const float lx = 106 * u, ly = 106 * u;
    c.DrawLine(158 * u, 158 * u, 212 * u, 212 * u, stroke(30),
               TPaint::Linear({150 * u, 150 * u}, 0xFF8A5028u, {220 * u, 220 * u}, 0xFF4A2410u));
    c.FillCircle(lx, ly, 64 * u, TPaint::Radial({lx - 20 * u, ly - 24 * u}, 80 * u, 0xFFF4F0FFu, 0xFFB8C8E8u));
    c.FillPolygon(HeartContour(lx, ly + 4 * u, 2.1f * u),
                  TPaint::Radial({lx - 12 * u, ly - 14 * u}, 50 * u, 0xFFFF7A86u, 0xFFC0182Eu));
    c.FillRing(lx, ly, 72 * u, 72 * u, stroke(16),
               TPaint::Linear({0, ly - 72 * u}, 0xFFFFE8A0u, {0, ly + 72 * u}, 0xFFB87828u));
    c.FillEllipse(lx - 30 * u, ly - 34 * u, 14 * u, 7 * u, TPaint(0x90FFFFFFu), -kPi / 4);
    return c;
}

std::vector<TOutputFile> BuildAppIconFiles() {
    std::vector<TOutputFile> files;
    for (int size : AppIconSizes()) {
        std::string n = std::to_string(size);
        files.push_back({"icons/hicolor/" + n + "x" + n + "/apps/velmora2.png", EncodePng(PaintAppIcon(size))});
    }
    return files;
}

bool WriteAppIconFiles(const std::string& shareDir, std::string* failedPath) {
    for (const TOutputFile& file : BuildAppIconFiles()) {
        std::string path = shareDir + "/" + file.path;
        // Empty bytes count as a failed encoding and are reported before any write is tried.
        if (file.bytes.empty() || !WriteFileBytes(path, file.bytes)) {
            if (failedPath)
                *failedPath = path;
            return false;
        }
    }
    return true;
}

// velmora-audiogen OUTDIR: writes the demo title's music and sound effects below OUTDIR:
// music/tune.mod (a looping four-channel module), the scenes' modules music/parlour.mod,
// music/attic.mod, music/workshop.mod and music/greenhouse.mod, the main menu's music/sub.mod,
// music/ambience.ogg, and the effects
// sounds/click.wav, sounds/chime.wav, sounds/whoosh.wav, the objects panel's
// sounds/panel_item_hide.wav and sounds/panel_items_move.wav, and a found object's
// sounds/find_object_zoom.wav and sounds/find_object_fly.wav, a hint's sounds/hint_indicate.wav,
// the match-three board's sounds/match3_*.wav and the level start's sounds/level_start.wav, the play
// screen's frame's sounds/accent_time.wav, add_scores.wav, success_click.wav, wrong_click.wav and
// wrong_clicks_penalty.wav, and the level end's sounds/level_complete.wav, sounds/level_complete_voodoo.wav
// and sounds/level_failed.wav. Same bytes on every run.
#include "tools/audiogen/AudioGen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A fixed generator, so the noise is the same on every run.
class TNoise {
public:
    float Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return float(m_state >> 8) / float(1u << 24) * 2.0f - 1.0f;
    }

private:
    std::uint32_t m_state = 12345u;
};

// --- Sound effects ---

std::vector<float> MakeClick()
{
    const int frames = kRate * 40 / 1000;
    std::vector<float> out(frames);
    TNoise noise;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double env = std::exp(-t * 120.0);
        out[i] = float(env * (0.6 * std::sin(2 * kPi * 1800.0 * t) + 0.25 * noise.Next()));
    }
    return out;
}

std::vector<float> MakeChime()
{
    const int frames = kRate * 1200 / 1000;
    std::vector<float> out(frames);
    // A major third and a fifth over A5, each partial dying away at its own rate.
    const double partials[][3] = {{880.0, 0.35, 3.0}, {1108.7, 0.2, 4.0}, {1318.5, 0.18, 5.0}, {2637.0, 0.06, 9.0}};
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double attack = std::min(1.0, t / 0.004);
        double v = 0;
        for (const auto& p : partials)
            v += p[1] * std::exp(-t * p[2]) * std::sin(2 * kPi * p[0] * t);
        out[i] = float(attack * v);
    }
    return out;
}

std::vector<float> MakeWhoosh()
{
    const int frames = kRate * 600 / 1000;
    std::vector<float> out(frames);
    TNoise noise;
    double low = 0, band = 0;
    for (int i = 0; i < frames; ++i) {
        const double pos = double(i) / frames;
        // A band-pass over noise whose centre sweeps up and back down.
        const double centre = 300.0 + 2200.0 * std::sin(kPi * pos);
        const double f = 2.0 * std::sin(kPi * centre / kRate);
        const double in = noise.Next();
        low += f * band;
        const double high = in - low - 0.5 * band;
        band += f * high;
        const double env = std::sin(kPi * pos);
        out[i] = float(0.5 * env * env * band);
    }
    return out;
}

// A panel item leaving: a soft pop whose pitch falls from 1200 Hz to 500 Hz.
std::vector<float> MakePanelItemHide()
{
    const int frames = kRate * 250 / 1000;
    std::vector<float> out(frames);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double pos = double(i) / frames;
        const double t = double(i) / kRate;
        phase += 2 * kPi * (1200.0 - 700.0 * pos) / kRate;
        const double attack = std::min(1.0, t / 0.003);
        out[i] = float(0.45 * attack * std::exp(-t * 14.0) * std::sin(phase));
    }
    return out;
}

// The match-three board's cues: a tone gliding from f0 to f1 Hz for ms milliseconds under a quick
// attack and an exponential decay, with some noise mixed in.
std::vector<float> MakeMatch3Cue(double f0, double f1, int ms, double decay, double noiseShare)
{
    const int frames = kRate * ms / 1000;
    std::vector<float> out(frames);
    TNoise noise;
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double pos = double(i) / frames;
        const double t = double(i) / kRate;
        phase += 2 * kPi * (f0 + (f1 - f0) * pos) / kRate;
        const double env = std::min(1.0, t / 0.003) * std::exp(-t * decay);
        out[i] = float(0.45 * env * ((1.0 - noiseShare) * std::sin(phase) + noiseShare * noise.Next()));
    }
    return out;
}

// The panel's items sliding together: a short, quiet band of noise that rises and settles.
std::vector<float> MakePanelItemsMove()
{
    const int frames = kRate * 300 / 1000;
    std::vector<float> out(frames);
    TNoise noise;
    double low = 0, band = 0;
    for (int i = 0; i < frames; ++i) {
        const double pos = double(i) / frames;
        const double centre = 900.0 + 900.0 * pos;
        const double f = 2.0 * std::sin(kPi * centre / kRate);
        low += f * band;
        const double high = noise.Next() - low - 0.7 * band;
        band += f * high;
        const double env = std::sin(kPi * pos);
        out[i] = float(0.35 * env * band);
    }
    return out;
}

// A found object swelling: a bright tone gliding up from 600 Hz to 1500 Hz with a soft octave over it.
std::vector<float> MakeFindObjectZoom()
{
    const int frames = kRate * 350 / 1000;
    std::vector<float> out(frames);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double pos = double(i) / frames;
        const double t = double(i) / kRate;
        phase += 2 * kPi * (600.0 + 900.0 * pos * pos) / kRate;
        const double attack = std::min(1.0, t / 0.01);
        const double env = attack * (1.0 - pos) * (1.0 - pos);
        out[i] = float(0.4 * env * (std::sin(phase) + 0.3 * std::sin(2 * phase)));
    }
    return out;
}

// A found object's picture flying to the panel: an airy sweep of noise whose band falls as it goes.
std::vector<float> MakeFindObjectFly()
{
    const int frames = kRate * 500 / 1000;
    std::vector<float> out(frames);
    TNoise noise;
    double low = 0, band = 0;
    for (int i = 0; i < frames; ++i) {
        const double pos = double(i) / frames;
        const double centre = 2600.0 - 1800.0 * pos;
        const double f = 2.0 * std::sin(kPi * centre / kRate);
        low += f * band;
        const double high = noise.Next() - low - 0.4 * band;
        band += f * high;
        const double env = std::sin(kPi * pos);
        out[i] = float(0.4 * env * band);
    }
    return out;
}

// A hinted object starting to swell: three bell notes rising, each ringing out under the next.
std::vector<float> MakeHintIndicate()
{
    const int frames = kRate * 700 / 1000;
    std::vector<float> out(frames);
    const double notes[] = {880.0, 1108.7, 1318.5};
    for (int n = 0; n < 3; ++n) {
        const int start = kRate * 90 * n / 1000;
        for (int i = start; i < frames; ++i) {
            const double t = double(i - start) / kRate;
            const double attack = std::min(1.0, t / 0.005);
            const double env = attack * std::exp(-t * 6.0);
            const double w = 2 * kPi * notes[n] * t;
            out[i] += float(0.22 * env * (std::sin(w) + 0.25 * std::sin(2 * w)));
        }
    }
    return out;
}

// Two seconds of a soft C major chord with a slow swell, made to loop without a click.
std::vector<float> MakeAmbience()
{
    const int frames = kRate * 2;
    std::vector<float> out(std::size_t(frames) * 2);
    const double notes[] = {130.81, 261.63, 329.63, 392.0};
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double swell = 0.75 + 0.25 * std::sin(2 * kPi * 0.5 * t);
        double l = 0, r = 0;
        for (int n = 0; n < 4; ++n) {
            const double v = 0.09 * std::sin(2 * kPi * notes[n] * t);
            l += v * (n % 2 ? 0.7 : 1.0);
            r += v * (n % 2 ? 1.0 : 0.7);
        }
        out[std::size_t(i) * 2] = float(l * swell);
        out[std::size_t(i) * 2 + 1] = float(r * swell);
    }
    return out;
}

// --- The tune ---

// Amiga periods of octave 1 (C-1 .. B-1); each octave up halves them.
int Period(const char* note)
{
    static const int base[] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453};
    static const char* names[] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    for (int i = 0; i < 12; ++i) {
        if (note[0] == names[i][0] && note[1] == names[i][1])
            return base[i] >> (note[2] - '1');
    }
    return 0;
}

std::vector<std::int8_t> Quantise(const std::vector<float>& wave)
{
    std::vector<std::int8_t> out(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i)
        out[i] = std::int8_t(std::lround(std::clamp(wave[i], -1.0f, 1.0f) * 120.0f));
    return out;
}

// One cycle of a waveform, 32 samples long: at C-2 it sounds near middle C.
std::vector<std::int8_t> Cycle(double (*shape)(double), int cycles)
{
    std::vector<float> wave;
    for (int c = 0; c < cycles; ++c)
        for (int i = 0; i < 32; ++i)
            wave.push_back(float(shape(double(i) / 32.0)));
    return Quantise(wave);
}

double Flute(double x)
{
    return 0.8 * std::sin(2 * kPi * x) + 0.15 * std::sin(4 * kPi * x) + 0.05 * std::sin(6 * kPi * x);
}

double Triangle(double x)
{
    return x < 0.5 ? 4 * x - 1 : 3 - 4 * x;
}

// A plucked bell: a few harmonics dying away, no loop.
std::vector<std::int8_t> Pluck()
{
    std::vector<float> wave(6000);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double x = double(i) / 32.0;
        const double env = std::exp(-double(i) / 1400.0);
        wave[i] = float(env * (0.7 * std::sin(2 * kPi * x) + 0.25 * std::sin(4 * kPi * x) + 0.1 * std::sin(8 * kPi * x)));
    }
    return Quantise(wave);
}

TModSong MakeTune()
{
    TModSong song;
    song.title = "velmora garden";
    TModSample flute{"flute", Cycle(Flute, 4), 44, 0, 128};
    TModSample bass{"bass", Cycle(Triangle, 4), 52, 0, 128};
    TModSample pluck{"pluck", Pluck(), 34, 0, 0};
    song.samples = {flute, bass, pluck};

    // Four bars a pattern (16 rows each): C, A minor, F, G, then C, E minor, F, G with a turn home.
    struct TBar {
        const char* bass;
        const char* arpeggio[4];
        const char* melody[8];  // one note every two rows; "" holds
    };
    const TBar bars[2][4] = {
        {{"C-2", {"C-3", "E-3", "G-3", "E-3"}, {"E-3", "", "G-3", "", "C-4", "", "G-3", ""}},
         {"A-1", {"A-2", "C-3", "E-3", "C-3"}, {"A-3", "", "", "G-3", "E-3", "", "C-3", ""}},
         {"F-1", {"F-2", "A-2", "C-3", "A-2"}, {"F-3", "", "A-3", "", "C-4", "", "A-3", "G-3"}},
         {"G-1", {"G-2", "B-2", "D-3", "B-2"}, {"G-3", "", "", "", "D-3", "", "F-3", ""}}},
        {{"C-2", {"C-3", "E-3", "G-3", "E-3"}, {"E-3", "", "D-3", "", "C-3", "", "E-3", "G-3"}},
         {"E-1", {"E-2", "G-2", "B-2", "G-2"}, {"B-2", "", "", "", "G-3", "", "E-3", ""}},
         {"F-1", {"F-2", "A-2", "C-3", "A-2"}, {"A-3", "", "G-3", "", "F-3", "", "A-3", ""}},
         {"G-1", {"G-2", "B-2", "D-3", "F-3"}, {"G-3", "", "F-3", "", "D-3", "", "C-3", ""}}},
    };
    for (const auto& pattern : bars) {
        TModPattern p{};
        for (int bar = 0; bar < 4; ++bar) {
            const TBar& b = pattern[bar];
            const int first = bar * 16;
            p.cells[first][1] = {Period(b.bass), 2, 0, 0};
            p.cells[first + 8][1] = {Period(b.bass), 2, 0xC, 40};
            for (int i = 0; i < 8; ++i) {
                p.cells[first + i * 2][2] = {Period(b.arpeggio[i % 4]), 3, 0, 0};
                if (b.melody[i][0])
                    p.cells[first + i * 2][0] = {Period(b.melody[i]), 1, 0, 0};
            }
        }
        // A slightly slower tempo than the default: 7 ticks a row.
        p.cells[0][3] = {0, 0, 0xF, 7};
        song.patterns.push_back(p);
    }
    song.order = {0, 1, 0, 1};
    return song;
}

// A scene's short looping module: one pattern of four bars over the chords' roots (a bass note, an
// arpeggio of the chord and a plucked root every half bar), at `ticks` ticks a row.
TModSong MakeSceneTune(const char* title, const char* const (&chords)[4][3], int ticks)
{
    TModSong song;
    song.title = title;
    song.samples = {TModSample{"flute", Cycle(Flute, 4), 40, 0, 128},
                    TModSample{"bass", Cycle(Triangle, 4), 50, 0, 128}, TModSample{"pluck", Pluck(), 32, 0, 0}};
    TModPattern p{};
    for (int bar = 0; bar < 4; ++bar) {
        const int first = bar * 16;
        const char* const* chord = chords[bar];
        p.cells[first][1] = {Period(chord[0]) * 2, 2, 0, 0};
        for (int i = 0; i < 8; ++i)
            p.cells[first + i * 2][0] = {Period(chord[i % 3]), 1, 0xC, i % 2 == 0 ? 36 : 24};
        p.cells[first][2] = {Period(chord[0]), 3, 0, 0};
        p.cells[first + 8][2] = {Period(chord[2]), 3, 0, 0};
    }
    p.cells[0][3] = {0, 0, 0xF, ticks};
    song.patterns.push_back(p);
    song.order = {0, 0};
    return song;
}

TModSong MakeParlourTune()
{
    static const char* const chords[4][3] = {{"C-3", "E-3", "G-3"}, {"F-3", "A-3", "C-3"},
                                             {"G-3", "B-2", "D-3"}, {"C-3", "E-3", "G-3"}};
    return MakeSceneTune("velmora parlour", chords, 7);
}

TModSong MakeAtticTune()
{
    static const char* const chords[4][3] = {{"A-2", "C-3", "E-3"}, {"D-3", "F-3", "A-3"},
                                             {"E-3", "G#2", "B-2"}, {"A-2", "C-3", "E-3"}};
    return MakeSceneTune("velmora attic", chords, 8);
}

TModSong MakeWorkshopTune()
{
    static const char* const chords[4][3] = {{"D-3", "F#3", "A-3"}, {"G-2", "B-2", "D-3"},
                                             {"A-2", "C#3", "E-3"}, {"D-3", "F#3", "A-3"}};
    return MakeSceneTune("velmora workshop", chords, 6);
}

TModSong MakeGreenhouseTune()
{
    static const char* const chords[4][3] = {{"F-2", "A-2", "C-3"}, {"A#2", "D-3", "F-3"},
                                             {"C-3", "E-3", "G-3"}, {"F-2", "A-2", "C-3"}};
    return MakeSceneTune("velmora greenhouse", chords, 7);
}

// The main menu's second tune, "sub", under the play screen and the diary.
TModSong MakeSubTune()
{
    static const char* const chords[4][3] = {{"E-3", "G-3", "B-3"}, {"C-3", "E-3", "G-3"},
                                             {"D-3", "F#3", "A-3"}, {"E-3", "G-3", "B-3"}};
    return MakeSceneTune("velmora sub", chords, 8);
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-audiogen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::vector<std::uint8_t> ogg;
    if (!EncodeOggVorbis(MakeAmbience(), 2, kRate, 0.3f, ogg)) {
        std::fprintf(stderr, "velmora-audiogen: the Ogg Vorbis encoder failed\n");
        return 1;
    }
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"music/tune.mod", WriteMod(MakeTune())},
        {"music/parlour.mod", WriteMod(MakeParlourTune())},
        {"music/attic.mod", WriteMod(MakeAtticTune())},
        {"music/workshop.mod", WriteMod(MakeWorkshopTune())},
        {"music/greenhouse.mod", WriteMod(MakeGreenhouseTune())},
        {"music/sub.mod", WriteMod(MakeSubTune())},
        {"music/ambience.ogg", ogg},
        {"sounds/click.wav", WriteWav(MakeClick(), 1, kRate)},
        {"sounds/chime.wav", WriteWav(MakeChime(), 1, kRate)},
        {"sounds/whoosh.wav", WriteWav(MakeWhoosh(), 1, kRate)},
        {"sounds/panel_item_hide.wav", WriteWav(MakePanelItemHide(), 1, kRate)},
        {"sounds/panel_items_move.wav", WriteWav(MakePanelItemsMove(), 1, kRate)},
        {"sounds/find_object_zoom.wav", WriteWav(MakeFindObjectZoom(), 1, kRate)},
        {"sounds/find_object_fly.wav", WriteWav(MakeFindObjectFly(), 1, kRate)},
        {"sounds/hint_indicate.wav", WriteWav(MakeHintIndicate(), 1, kRate)},
        {"sounds/match3_select.wav", WriteWav(MakeMatch3Cue(900.0, 1300.0, 90, 30.0, 0.0), 1, kRate)},
        {"sounds/match3_deselect.wav", WriteWav(MakeMatch3Cue(1100.0, 700.0, 90, 30.0, 0.0), 1, kRate)},
        {"sounds/match3_no_turn.wav", WriteWav(MakeMatch3Cue(500.0, 220.0, 450, 5.0, 0.1), 1, kRate)},
        {"sounds/match3_combo.wav", WriteWav(MakeMatch3Cue(1300.0, 1800.0, 160, 18.0, 0.0), 1, kRate)},
        {"sounds/match3_success.wav", WriteWav(MakeMatch3Cue(660.0, 1320.0, 500, 6.0, 0.0), 1, kRate)},
        {"sounds/match3_boom.wav", WriteWav(MakeMatch3Cue(180.0, 60.0, 350, 10.0, 0.7), 1, kRate)},
        {"sounds/match3_fall.wav", WriteWav(MakeMatch3Cue(700.0, 400.0, 120, 25.0, 0.3), 1, kRate)},
        {"sounds/level_start.wav", WriteWav(MakeMatch3Cue(440.0, 880.0, 600, 4.0, 0.0), 1, kRate)},
        // The play screen's frame: the clock's accent, the score rolling, clicks and the penalty.
        {"sounds/accent_time.wav", WriteWav(MakeMatch3Cue(1200.0, 1200.0, 120, 20.0, 0.0), 1, kRate)},
        {"sounds/add_scores.wav", WriteWav(MakeMatch3Cue(1500.0, 1700.0, 40, 60.0, 0.0), 1, kRate)},
        {"sounds/success_click.wav", WriteWav(MakeMatch3Cue(880.0, 1760.0, 250, 10.0, 0.0), 1, kRate)},
        {"sounds/wrong_click.wav", WriteWav(MakeMatch3Cue(300.0, 200.0, 200, 12.0, 0.2), 1, kRate)},
        {"sounds/wrong_clicks_penalty.wav", WriteWav(MakeMatch3Cue(400.0, 100.0, 700, 3.0, 0.4), 1, kRate)},
        {"sounds/level_complete.wav", WriteWav(MakeMatch3Cue(523.0, 1046.0, 900, 3.0, 0.0), 1, kRate)},
        {"sounds/level_complete_voodoo.wav", WriteWav(MakeMatch3Cue(392.0, 1175.0, 1100, 2.5, 0.15), 1, kRate)},
        {"sounds/level_failed.wav", WriteWav(MakeMatch3Cue(440.0, 220.0, 900, 3.0, 0.05), 1, kRate)},
        // The voodoo amulet's crystal hum while the mode is on.
        {"sounds/voodoo_crystal.wav", WriteWav(MakeMatch3Cue(1568.0, 2093.0, 900, 3.0, 0.0), 1, kRate)},
        // The hint button ready again, and an item lifted out of the objects panel.
        {"sounds/hint_ready.wav", WriteWav(MakeMatch3Cue(988.0, 1976.0, 400, 8.0, 0.0), 1, kRate)},
        {"sounds/get_from_panel.wav", WriteWav(MakeMatch3Cue(600.0, 900.0, 150, 20.0, 0.1), 1, kRate)},
    };
    for (const auto& [name, bytes] : files) {
        if (!WriteBytes(dir / name, bytes)) {
            std::fprintf(stderr, "velmora-audiogen: cannot write %s\n", (dir / name).c_str());
            return 1;
        }
    }
    return 0;
}

/*
 * Plays generated WAV, Ogg and module data through a real mixer into a dummy device and checks the
 * rendered floats. No sound card or clock takes part: playback moves on only by the frames a test
 * pulls, so positions, slides and fades can be checked to the frame. Most tests follow one path:
 * build bytes in memory, load them for a sample handle, ask that for a channel handle, play it,
 * pull interleaved stereo and compare. Silence and channel activity are checked after each change
 * of state, and handles that have gone stale must be refused.
 */
#include "platform/audio/AudioMixer.h"
#include "platform/dummy/DummyAudioDevice.h"
#include "tools/audiogen/AudioGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// 0.5 is 16384 / 32768, so a WAV round trip returns the same float and tests may compare with
// EXPECT_EQ. Two such channels at full volume add up to exactly 1.
constexpr float kDc = 0.5f;  // exact in 16 bits

// A constant mono signal makes each output sample equal to the gain applied to it, wherever the
// channel stands in the sample. With one channel, the number of values is also the number of
// frames.
std::vector<std::uint8_t> DcWav(int frames, int sampleRate = AUDIO_SampleRate, float value = kDc)
{
    return WriteWav(std::vector<float>(std::size_t(frames), value), 1, sampleRate);
}

// Frames in ms at the mixer's rate.
constexpr int Ms(int ms)
{
    // Multiplying before dividing keeps the precision of the rate; the division then drops any
    // part of a frame. Sums such as Ms(5) + Ms(5) can therefore fall one frame short of Ms(10).
    return ms * AUDIO_SampleRate / 1000;
}

// GoogleTest builds a new fixture for each test, so no samples, channels or pause state carry over
// from one test to the next.
class AudioMixerTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can take an
    // initialised mixer for granted.
    void SetUp() override { ASSERT_TRUE(mixer.Init()); }

    // Returns two floats per frame: frame k is left at 2 * k and right at 2 * k + 1. The buffer
    // starts at 99 so that frames the device leaves unwritten cannot pass for silence.
    std::vector<float> Pull(int frames)
    {
        std::vector<float> out(std::size_t(frames) * 2, 99.0f);
        device.Pull(out.data(), frames);
        return out;
    }

    // Callers often pass a temporary vector that is gone before the first Pull, so these tests
    // depend on LoadSample keeping no pointer into the bytes. A load that fails gives handle 0.
    TAudioHandle Load(const std::vector<std::uint8_t>& bytes, int max = 1, bool loop = false)
    {
        return mixer.LoadSample(bytes.data(), bytes.size(), max, loop);
    }

    // Each call loads a sample of its own with one playback, so it cannot take over a channel from
    // an earlier call. The check is EXPECT_TRUE because the ASSERT macros need a function that
    // returns void.
    TAudioHandle PlayDc(int frames, bool loop = false)
    {
        TAudioHandle sample = Load(DcWav(frames), 1, loop);
        TAudioHandle channel = mixer.GetSampleChannel(sample);
        EXPECT_TRUE(mixer.PlayChannel(channel, true));
        return channel;
    }

    // The device must stay declared before the mixer: the mixer is constructed from it, and
    // members are destroyed in reverse order, so the device outlives the mixer.
    TDummyAudioDevice device;
    TAudioMixer mixer{device};
};

// A short module: one looping square-wave sample struck on row 0, at speed 1 so the song
// (one pattern of 64 rows) lasts 64 ticks of 20 ms.
std::vector<std::uint8_t> ShortModule()
{
    TModSong song;
    song.title = "test";
    TModSample square;
    square.name = "square";
    for (int i = 0; i < 64; ++i)
        square.data.push_back(i < 32 ? 100 : -100);
    // The loop covers all 64 values pushed above, 32 high and 32 low, so the one struck note keeps
    // sounding through the rows that follow.
    square.loopLength = 64;
    song.samples.push_back(square);
    TModPattern pattern;
    // The last two values are the effect that sets speed 1, one tick per row. 64 rows then take 64
    // * 20 = 1280 ms, the length the music tests count on.
    pattern.cells[0][0] = {428, 1, 0xF, 1};
    song.patterns.push_back(pattern);
    song.order = {0};
    return WriteMod(song);
}

// Sums the squares over float indexes, not frames: frames 1000 to 1199 are 2000 to 2400. Squares
// cannot cancel out, so a sum of exactly 0 proves that every sample in the range is 0. The range
// is cut at the end of the vector, and an empty range also gives 0.
double Energy(const std::vector<float>& v, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to && i < v.size(); ++i)
        sum += double(v[i]) * v[i];
    return sum;
}

}  // namespace

TEST_F(AudioMixerTest, PlaysWavSineSampleExact)
{
    // Values k / 32768 survive the 16-bit file exactly.
    std::vector<float> sine = MakeSine(1000, 441.0, AUDIO_SampleRate, 0.8f);
    // Moves each value to the nearest 16-bit step, so the comparison below can be exact. A value
    // of 0.8 is 26214.4 steps and becomes 26214 / 32768.
    for (float& v : sine)
        v = std::round(v * 32768.0f) / 32768.0f;
    TAudioHandle sample = Load(WriteWav(sine, 1, AUDIO_SampleRate));
    ASSERT_NE(sample, 0u);
    TAudioSampleInfo info;
    ASSERT_TRUE(mixer.GetSampleInfo(sample, info));
    EXPECT_EQ(info.frameCount, 1000u);
    EXPECT_EQ(info.maxPlaybacks, 1);
    TAudioHandle channel = mixer.GetSampleChannel(sample);
    ASSERT_NE(channel, 0u);
    // Getting a channel does not start it; it stays stopped until PlayChannel.
    EXPECT_EQ(mixer.GetChannelActivity(channel), aa_Stopped);
    ASSERT_TRUE(mixer.PlayChannel(channel, true));
    EXPECT_EQ(mixer.GetChannelActivity(channel), aa_Playing);
    // Pulls 200 frames more than the sample has, so the same buffer shows both the sample and the
    // silence after its end.
    auto out = Pull(1200);
    for (int k = 0; k < 1000; ++k) {
        // A mono sample goes to both sides at full level, with no pan law lowering the centre.
        ASSERT_EQ(out[2 * k], sine[k]) << k;
        ASSERT_EQ(out[2 * k + 1], sine[k]) << k;
    }
    EXPECT_EQ(Energy(out, 2000, 2400), 0.0);
    // The channel stopped by itself on reaching the end; no StopChannel was called.
    EXPECT_EQ(mixer.GetChannelActivity(channel), aa_Stopped);
}

TEST_F(AudioMixerTest, WavEncodingsAndRatesDecodeAlike)
{
    struct TCase { const char* name; TWavEncoding encoding; int channels; float tolerance; };
    const TCase cases[] = {
        {"Pcm8", we_Pcm8, 1, 1.0f / 128},   {"Pcm16", we_Pcm16, 1, 0},  {"Pcm24", we_Pcm24, 1, 0},
        {"Pcm32", we_Pcm32, 1, 0},          {"Float", we_Float32, 1, 0}, {"Stereo16", we_Pcm16, 2, 0},
    };
    for (const TCase& c : cases) {
        std::vector<float> values;
        // Gives scattered multiples of 1/2048 between -1000/2048 and 999/2048. Each is a whole
        // number of 16-bit steps, for example -1000/2048 is -16000/32768, so the 16-bit and wider
        // formats allow no error. The 8-bit format has steps of 1/128 and is allowed one. The 3001
        // offset makes left and right differ, so swapped sides would show.
        for (int i = 0; i < 64; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                values.push_back(float((i * 997 + ch * 3001) % 2000 - 1000) / 2048.0f);
        TAudioHandle sample = Load(WriteWav(values, c.channels, AUDIO_SampleRate, c.encoding));
        ASSERT_NE(sample, 0u) << c.name;
        mixer.PlayChannel(mixer.GetSampleChannel(sample), true);
        auto out = Pull(64);
        for (int i = 0; i < 64; ++i) {
            float left = values[std::size_t(i) * c.channels];
            // With one channel this is the same value as left; with two it is the second of the
            // pair.
            float right = values[std::size_t(i) * c.channels + c.channels - 1];
            ASSERT_NEAR(out[2 * i], left, c.tolerance) << c.name << " frame " << i;
            ASSERT_NEAR(out[2 * i + 1], right, c.tolerance) << c.name << " frame " << i;
        }
        mixer.FreeSample(sample);
    }
}

TEST_F(AudioMixerTest, HalfRateSampleLastsTwiceAsLong)
{
    TAudioHandle channel = mixer.GetSampleChannel(Load(DcWav(100, AUDIO_SampleRate / 2)));
    mixer.PlayChannel(channel, true);
    // At half the rate each source frame covers two output frames, so 100 frames last 200. Frame
    // 199 stands at source position 99.5 and must still have the full level, not a blend towards
    // silence; frame 200 is the first silent one.
    auto out = Pull(300);
    EXPECT_EQ(out[2 * 199], kDc);
    EXPECT_EQ(out[2 * 200], 0.0f);
}

TEST_F(AudioMixerTest, VolumeAndPanScaleEachSideAndClamp)
{
    struct TCase { const char* name; int volume, pan; float left, right; };
    // Volume is a percentage, and pan runs from -100 for left to 100 for right. Pan lowers only
    // the side it moves away from: at 50 the left side is halved and the right stays at 1.
    const TCase cases[] = {
        {"Half", 50, 0, 0.5f, 0.5f},
        {"PanRight", 100, 50, 0.5f, 1.0f},
        {"PanLeftFull", 100, -100, 1.0f, 0.0f},
        {"VolumeAbove100Clamped", 150, 0, 1.0f, 1.0f},
        {"NegativeVolumeClamped", -20, 0, 0.0f, 0.0f},
        {"PanAbove100Clamped", 100, 300, 0.0f, 1.0f},
        {"PanBelowMinusHundredClamped", 100, -150, 1.0f, 0.0f},
    };
    for (const TCase& c : cases) {
        TAudioHandle channel = PlayDc(Ms(100));
        ASSERT_TRUE(mixer.SetChannelAttributes(channel, c.volume, c.pan)) << c.name;
        auto out = Pull(10);
        // Indexes 18 and 19 are the left and right of frame 9, the last one pulled.
        EXPECT_FLOAT_EQ(out[18], kDc * c.left) << c.name;
        EXPECT_FLOAT_EQ(out[19], kDc * c.right) << c.name;
        // The sample is far longer than the 10 frames pulled, so without this stop it would be
        // mixed into the next case.
        mixer.StopChannel(channel);
    }
    // The keep value leaves the pan alone.
    TAudioHandle channel = PlayDc(Ms(100));
    mixer.SetChannelAttributes(channel, 100, 50);
    mixer.SetChannelAttributes(channel, 40, AUDIO_KeepPan);
    auto out = Pull(1);
    // Volume 40 with the kept pan of 50 gives 0.4 * 0.5 = 0.2 on the left and 0.4 on the right, so
    // the samples are 0.1 and 0.2.
    EXPECT_FLOAT_EQ(out[0], kDc * 0.2f);
    EXPECT_FLOAT_EQ(out[1], kDc * 0.4f);
}

TEST_F(AudioMixerTest, SlideIsLinearSampleExact)
{
    TAudioHandle channel = PlayDc(Ms(200));
    // This has to come before the slide, which starts from the volume the channel has at that
    // moment.
    mixer.SetChannelAttributes(channel, 20, 0);
    ASSERT_TRUE(mixer.SlideChannelVolume(channel, 80, 10));
    const int n = Ms(10);
    auto out = Pull(n + 50);
    // Frame 0 still has the starting volume, and the target is first reached at frame n, not n -
    // 1. Halfway the volume is 20 + 60 / 2 = 50 percent, a sample of 0.25.
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(out[2 * k], kDc * (20.0 + 60.0 * k / n) / 100.0, 1e-6) << k;
    for (int k = n; k < n + 50; ++k)
        ASSERT_FLOAT_EQ(out[2 * k], kDc * 0.8f) << k;
    // A slide to an ordinary volume leaves the channel playing; only the AUDIO_FadeOut target ends
    // it.
    EXPECT_EQ(mixer.GetChannelActivity(channel), aa_Playing);
}

TEST_F(AudioMixerTest, SlideWaitsWhileChannelIsPaused)
{
    TAudioHandle channel = PlayDc(Ms(200));
    mixer.SetChannelAttributes(channel, 0, 0);
    mixer.SlideChannelVolume(channel, 100, 10);
    Pull(Ms(5));
    mixer.PauseChannel(channel);
    // The pause is longer than the 5 ms the slide has left, so a slide that ran on while paused
    // would be finished by now.
    EXPECT_EQ(Energy(Pull(Ms(20)), 0, Ms(40)), 0.0);
    mixer.PlayChannel(channel, false);
    auto out = Pull(1);
    // The slide resumes halfway, at 50 percent, which gives 0.25; a finished slide would give 0.5.
    // The tolerance is needed because Ms(5) need not be exactly half of Ms(10).
    EXPECT_NEAR(out[0], kDc * 0.5f, 1e-3);
}

TEST_F(AudioMixerTest, FadeOutEndsTheChannel)
{
    // The sample loops, so only the fade can bring the channel to a stop.
    TAudioHandle channel = PlayDc(Ms(200), true);
    ASSERT_TRUE(mixer.SlideChannelVolume(channel, AUDIO_FadeOut, 10));
    const int n = Ms(10);
    auto out = Pull(n + 100);
    // The level falls in a straight line from full at frame 0 and reaches 0 at frame n, from where
    // the output must be exactly silent.
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(out[2 * k], kDc * (1.0 - double(k) / n), 1e-6) << k;
    EXPECT_EQ(Energy(out, 2 * n, out.size()), 0.0);
    EXPECT_EQ(mixer.GetChannelActivity(channel), aa_Stopped);
    // Setting the volume during a fade-out does not cancel it.
    mixer.PlayChannel(channel, true);
    mixer.SetChannelAttributes(channel, 100, 0);
    mixer.SlideChannelVolume(channel, AUDIO_FadeOut, 10);
    Pull(Ms(5));
    mixer.SetChannelAttributes(channel, 100, 0);
    // The 10 extra frames cover the frame that rounding can take from the two halves, so the whole
    // fade has certainly passed.
    Pull(Ms(5) + 10);
    EXPECT_EQ(mixer.GetChannelActivity(channel), aa_Stopped);
    // A paused channel stops at once.
    mixer.PlayChannel(channel, true);
    mixer.PauseChannel(channel);
    // No frame is pulled after this call, so the stop must happen inside it. Slides wait while a
    // channel is paused, so a fade merely started here would not end.
    mixer.SlideChannelVolume(channel, AUDIO_FadeOut, 1000);
    EXPECT_EQ(mixer.GetChannelActivity(channel), aa_Stopped);
}

TEST_F(AudioMixerTest, FadedOutChannelCanPlayAgain)
{
    // Music kept as a channel of a looping sample is faded out on a change of music and played
    // again later through the same handle.
    TAudioHandle sample = Load(DcWav(Ms(50)), 1, true);
    TAudioHandle channel = mixer.GetSampleChannel(sample);
    mixer.PlayChannel(channel, true);
    mixer.SlideChannelVolume(channel, AUDIO_FadeOut, 10);
    Pull(Ms(20));
    ASSERT_EQ(mixer.GetChannelActivity(channel), aa_Stopped);
    // A stale handle would give 0 here, so this shows that the fade stopped the channel without
    // giving it up.
    EXPECT_EQ(mixer.GetSampleChannel(channel), channel);
    // Sets the volume back to 100 after the fade, so the exact comparison below does not depend on
    // the level the fade left behind.
    mixer.SetChannelAttributes(channel, 100, 0);
    ASSERT_TRUE(mixer.PlayChannel(channel, true));
    EXPECT_EQ(Pull(1)[0], kDc);
}

TEST_F(AudioMixerTest, LoopFlagRepeatsTheSample)
{
    struct TCase { const char* name; bool loadLoop; int setLoop; bool loops; };  // setLoop -1: untouched
    const TCase cases[] = {
        {"NoLoop", false, -1, false},
        {"LoadedLooping", true, -1, true},
        {"LoopSetOnChannel", false, 1, true},
        {"LoopClearedOnChannel", true, 0, false},
    };
    std::vector<float> ramp;
    // Each frame has its own value, from 1/1024 to 100/1024, so one output sample tells the
    // position it came from. None is 0, which keeps the first frame apart from silence.
    for (int i = 0; i < 100; ++i)
        ramp.push_back(float(i + 1) / 1024.0f);
    for (const TCase& c : cases) {
        TAudioHandle channel = mixer.GetSampleChannel(Load(WriteWav(ramp, 1, AUDIO_SampleRate), 1, c.loadLoop));
        // SetChannelLoop changes the flag the channel took from its sample; -1 skips the call to
        // test the loaded flag alone.
        if (c.setLoop >= 0) {
            ASSERT_TRUE(mixer.SetChannelLoop(channel, c.setLoop == 1));
        }
        mixer.PlayChannel(channel, true);
        // 250 frames are two full passes and half of a third, so a looping channel is at 249 % 100
        // = 49 in the last one.
        auto out = Pull(250);
        EXPECT_EQ(out[2 * 99], ramp[99]) << c.name;
        // The repeat must follow frame 99 directly; a gap or a doubled frame at the seam would
        // show here.
        EXPECT_EQ(out[2 * 100], c.loops ? ramp[0] : 0.0f) << c.name;
        EXPECT_EQ(out[2 * 249], c.loops ? ramp[49] : 0.0f) << c.name;
        EXPECT_EQ(mixer.GetChannelActivity(channel), c.loops ? aa_Playing : aa_Stopped) << c.name;
        mixer.StopChannel(channel);
    }
}

TEST_F(AudioMixerTest, PauseAndStartOfOutputAndChannels)
{
    std::vector<float> ramp;
    for (int i = 0; i < 100; ++i)
        ramp.push_back(float(i + 1) / 1024.0f);
    TAudioHandle channel = mixer.GetSampleChannel(Load(WriteWav(ramp, 1, AUDIO_SampleRate)));
    mixer.PlayChannel(channel, true);
    // Uses up ramp[0] to ramp[9], so the next frame due is ramp[10]. The checks below follow that
    // count through both kinds of pause.
    Pull(10);
    // Paused output renders silence and holds every channel where it was.
    ASSERT_TRUE(mixer.Pause());
    EXPECT_TRUE(device.IsPaused());
    EXPECT_EQ(Energy(Pull(50), 0, 100), 0.0);
    // Pausing the output is kept apart from the state of the channels, so this one still counts as
    // playing although it stands still.
    EXPECT_EQ(mixer.GetChannelActivity(channel), aa_Playing);
    ASSERT_TRUE(mixer.Start());
    EXPECT_EQ(Pull(1)[0], ramp[10]);
    // A paused channel resumes where it was; restart goes back to the start.
    ASSERT_TRUE(mixer.PauseChannel(channel));
    EXPECT_EQ(mixer.GetChannelActivity(channel), aa_Paused);
    EXPECT_EQ(Energy(Pull(20), 0, 40), 0.0);
    mixer.PlayChannel(channel, false);
    // The frame pulled after Start was ramp[10], so a resume without loss gives ramp[11].
    EXPECT_EQ(Pull(1)[0], ramp[11]);
    mixer.PlayChannel(channel, true);
    EXPECT_EQ(Pull(1)[0], ramp[0]);
    // A stopped channel cannot be paused.
    mixer.StopChannel(channel);
    EXPECT_FALSE(mixer.PauseChannel(channel));
    EXPECT_EQ(mixer.GetChannelActivity(channel), aa_Stopped);
}

TEST_F(AudioMixerTest, MaximumPlaybacksAndTakeover)
{
    TAudioHandle sample = Load(DcWav(Ms(100)), 2);
    // A channel handed out but not played yet is not reused: it may be waiting to start.
    TAudioHandle first = mixer.GetSampleChannel(sample);
    TAudioHandle second = mixer.GetSampleChannel(sample);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(first, second);
    mixer.PlayChannel(first, true);
    mixer.PlayChannel(second, true);
    // The two playbacks are added without scaling: 0.5 + 0.5 = 1.
    EXPECT_FLOAT_EQ(Pull(1)[0], 2 * kDc);

    // At the maximum the oldest playing channel is taken over: its old handle goes stale.
    TAudioHandle third = mixer.GetSampleChannel(sample);
    ASSERT_NE(third, 0u);
    EXPECT_NE(third, first);
    EXPECT_EQ(mixer.GetChannelActivity(first), aa_Stopped);
    EXPECT_FALSE(mixer.PlayChannel(first, true));
    EXPECT_EQ(mixer.GetChannelActivity(second), aa_Playing);
    // The channel taken over is stopped and waits for PlayChannel like a new one, so only the
    // second is heard in the next pull.
    EXPECT_EQ(mixer.GetChannelActivity(third), aa_Stopped);
    EXPECT_FLOAT_EQ(Pull(1)[0], kDc);
    // The takeover replaced the first channel instead of adding a third, so the maximum of 2 still
    // holds.
    EXPECT_EQ(mixer.GetSampleChannels(sample).size(), 2u);

    // A stopped channel is reused before a new one is made.
    TAudioHandle single = Load(DcWav(10), 3);
    TAudioHandle a = mixer.GetSampleChannel(single);
    mixer.PlayChannel(a, true);
    // 20 frames run past the 10 of the sample, so the channel stops by itself and becomes free for
    // reuse.
    Pull(20);
    TAudioHandle b = mixer.GetSampleChannel(single);
    EXPECT_NE(b, a);
    // Three playbacks are allowed, but the list holds only the new handle. Reuse always comes with
    // a new handle, so a caller still holding the old one cannot change the new playback.
    EXPECT_EQ(mixer.GetSampleChannels(single), std::vector<TAudioHandle>{b});
    EXPECT_FALSE(mixer.SetChannelAttributes(a, 50, 0));

    TAudioSampleInfo info;
    ASSERT_TRUE(mixer.GetSampleInfo(sample, info));
    EXPECT_EQ(info.maxPlaybacks, 2);
    // Below 1 counts as 1.
    ASSERT_TRUE(mixer.GetSampleInfo(Load(DcWav(10), 0), info));
    EXPECT_EQ(info.maxPlaybacks, 1);
}

TEST_F(AudioMixerTest, ChannelOfAChannelIsItself)
{
    TAudioHandle sample = Load(DcWav(Ms(100)), 3);
    TAudioHandle channel = mixer.GetSampleChannel(sample);
    // Code may pass either kind of handle to GetSampleChannel. A channel handle comes back as it
    // is and takes up no further playback, as the count of 1 below shows.
    EXPECT_EQ(mixer.GetSampleChannel(channel), channel);
    EXPECT_EQ(mixer.GetSampleChannels(sample).size(), 1u);
    auto mod = ShortModule();
    TAudioHandle music = mixer.LoadMusic(mod.data(), mod.size(), false, true);
    ASSERT_NE(music, 0u);
    // Music has no separate channel: the handle from LoadMusic is itself the one to play, stop and
    // slide.
    EXPECT_EQ(mixer.GetSampleChannel(music), music);
}

TEST_F(AudioMixerTest, StopSampleStopsAllItsChannelsOrOneChannel)
{
    TAudioHandle sample = Load(DcWav(Ms(100)), 3);
    TAudioHandle a = mixer.GetSampleChannel(sample);
    TAudioHandle b = mixer.GetSampleChannel(sample);
    mixer.PlayChannel(a, true);
    mixer.PlayChannel(b, true);
    // Given a channel handle, StopSample stops that channel alone; given the sample handle further
    // down, it stops all of its channels.
    ASSERT_TRUE(mixer.StopSample(a));
    EXPECT_EQ(mixer.GetChannelActivity(a), aa_Stopped);
    EXPECT_EQ(mixer.GetChannelActivity(b), aa_Playing);
    mixer.PlayChannel(a, true);
    ASSERT_TRUE(mixer.StopSample(sample));
    EXPECT_EQ(mixer.GetChannelActivity(a), aa_Stopped);
    EXPECT_EQ(mixer.GetChannelActivity(b), aa_Stopped);
    EXPECT_EQ(Energy(Pull(10), 0, 20), 0.0);
}

TEST_F(AudioMixerTest, StaleHandlesAreHarmless)
{
    TAudioHandle sample = Load(DcWav(Ms(100)));
    TAudioHandle channel = mixer.GetSampleChannel(sample);
    mixer.PlayChannel(channel, true);
    auto mod = ShortModule();
    TAudioHandle music = mixer.LoadMusic(mod.data(), mod.size(), true, true);
    ASSERT_TRUE(mixer.FreeSample(sample));
    ASSERT_TRUE(mixer.FreeMusic(music));
    // The sample was playing when it was freed, so its channel must go with it and leave no trace
    // in the output.
    EXPECT_EQ(Energy(Pull(100), 0, 200), 0.0);

    // Besides the three freed handles this tries 0, the result of a failed load, and three made-up
    // numbers. Each call must refuse them with its own failure value: false, 0, an empty list or
    // aa_Stopped.
    const TAudioHandle stale[] = {sample, channel, music, 0, 0xFFFFFFFFu, 0x0000FFFFu, 0x40000000u};
    for (TAudioHandle h : stale) {
        // Adds the handle to each failure message, since all the handles go through the same
        // lines.
        SCOPED_TRACE(h);
        TAudioSampleInfo info;
        EXPECT_FALSE(mixer.FreeSample(h));
        EXPECT_FALSE(mixer.FreeMusic(h));
        EXPECT_EQ(mixer.GetSampleChannel(h), 0u);
        EXPECT_FALSE(mixer.GetSampleInfo(h, info));
        EXPECT_TRUE(mixer.GetSampleChannels(h).empty());
        EXPECT_FALSE(mixer.StopSample(h));
        EXPECT_FALSE(mixer.PlayChannel(h, true));
        EXPECT_FALSE(mixer.StopChannel(h));
        EXPECT_FALSE(mixer.PauseChannel(h));
        EXPECT_EQ(mixer.GetChannelActivity(h), aa_Stopped);
        EXPECT_FALSE(mixer.SetChannelAttributes(h, 50, 0));
        EXPECT_FALSE(mixer.SlideChannelVolume(h, AUDIO_FadeOut, 10));
        EXPECT_FALSE(mixer.SetChannelLoop(h, true));
    }
    // A new sample in the freed slot does not revive the old handles.
    TAudioHandle again = Load(DcWav(10));
    ASSERT_NE(again, 0u);
    EXPECT_NE(again, sample);
    EXPECT_EQ(mixer.GetSampleChannel(sample), 0u);
}

// Uses no fixture, because the fixture's SetUp would already have called Init.
TEST(AudioMixer, EveryCallIsANoOpBeforeInitAndAfterFree)
{
    TDummyAudioDevice device;
    TAudioMixer mixer(device);
    auto wav = DcWav(100);
    auto mod = ShortModule();
    EXPECT_FALSE(mixer.Start());
    EXPECT_FALSE(mixer.Pause());
    EXPECT_EQ(mixer.LoadSample(wav.data(), wav.size(), 1, false), 0u);
    EXPECT_EQ(mixer.LoadMusic(mod.data(), mod.size(), true, true), 0u);
    mixer.Free();

    ASSERT_TRUE(mixer.Init());
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.SampleRate(), AUDIO_SampleRate);
    TAudioHandle sample = mixer.LoadSample(wav.data(), wav.size(), 1, false);
    TAudioHandle channel = mixer.GetSampleChannel(sample);
    mixer.PlayChannel(channel, true);
    // Frees the mixer while a channel is playing; this closes the device and ends the channel
    // without a stop first.
    mixer.Free();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(mixer.GetChannelActivity(channel), aa_Stopped);
    EXPECT_EQ(mixer.LoadSample(wav.data(), wav.size(), 1, false), 0u);

    // Handles of the first session stay stale after a new one.
    ASSERT_TRUE(mixer.Init());
    EXPECT_EQ(mixer.GetSampleChannel(sample), 0u);
    EXPECT_FALSE(mixer.PlayChannel(channel, true));
    // Filled with 1 so that the zero energy below proves silence was written and the first
    // session's channel does not sound on.
    std::vector<float> out(20, 1.0f);
    device.Pull(out.data(), 10);
    EXPECT_EQ(Energy(out, 0, 20), 0.0);
}

TEST_F(AudioMixerTest, OggVorbisSampleDecodes)
{
    std::vector<float> sine = MakeSine(22050, 441.0, AUDIO_SampleRate, 0.5f, 2);
    std::vector<std::uint8_t> ogg;
    ASSERT_TRUE(EncodeOggVorbis(sine, 2, AUDIO_SampleRate, 0.6f, ogg));
    TAudioHandle sample = Load(ogg, 1, true);
    ASSERT_NE(sample, 0u);
    TAudioSampleInfo info;
    ASSERT_TRUE(mixer.GetSampleInfo(sample, info));
    // The encoding loses detail but not length: the frame count must match the source exactly, or
    // a loop would shift.
    EXPECT_EQ(info.frameCount, 22050u);
    EXPECT_EQ(info.channels, 2);
    EXPECT_TRUE(info.loop);
    TAudioHandle channel = mixer.GetSampleChannel(sample);
    mixer.PlayChannel(channel, true);
    auto out = Pull(22050);
    // Lossy: compare the middle with the source as a whole.
    double error = 0;
    // Takes the left side of frames 1000 to 20999, which leaves out both ends. The mean error over
    // these 20000 frames must stay below 0.01, or 2 percent of the amplitude of 0.5.
    for (int k = 1000; k < 21000; ++k)
        error += std::fabs(out[2 * k] - sine[2 * k]);
    EXPECT_LT(error / 20000, 0.01);
    // The same frames as float indexes, both sides this time. The total may differ from the source
    // by 5 percent.
    EXPECT_NEAR(Energy(out, 2000, 42000), Energy(sine, 2000, 42000), Energy(sine, 2000, 42000) * 0.05);
}

TEST_F(AudioMixerTest, TrackerMusicPlaysLoopsAndEnds)
{
    auto mod = ShortModule();
    TAudioHandle once = mixer.LoadMusic(mod.data(), mod.size(), false, true);
    ASSERT_NE(once, 0u);
    EXPECT_EQ(mixer.GetChannelActivity(once), aa_Stopped);
    ASSERT_TRUE(mixer.PlayChannel(once, true));
    auto out = Pull(Ms(500));
    EXPECT_GT(Energy(out, 0, out.size()), 1.0);
    // The song lasts 64 ticks of 20 ms; without the loop flag it then stops.
    Pull(Ms(1500));
    // 500 + 1500 = 2000 ms have been pulled, well past the 1280 ms of the song.
    EXPECT_EQ(mixer.GetChannelActivity(once), aa_Stopped);
    // Played again from the start.
    ASSERT_TRUE(mixer.PlayChannel(once, false));
    // The song was started with false, which resumes a paused channel, but one that has ended
    // begins again and must be heard at once.
    out = Pull(Ms(100));
    EXPECT_GT(Energy(out, 0, out.size()), 0.1);
    mixer.StopChannel(once);

    TAudioHandle looping = mixer.LoadMusic(mod.data(), mod.size(), true, true);
    mixer.PlayChannel(looping, true);
    // 3000 ms is more than two passes of 1280 ms, so the song has wrapped twice and is in its
    // third.
    Pull(Ms(3000));
    EXPECT_EQ(mixer.GetChannelActivity(looping), aa_Playing);
    mixer.SetChannelAttributes(looping, 0, 0);
    EXPECT_EQ(Energy(Pull(100), 0, 200), 0.0);
    // The volume is already 0, yet the fade must still run its 100 ms and stop the music.
    mixer.SlideChannelVolume(looping, AUDIO_FadeOut, 100);
    Pull(Ms(200));
    EXPECT_EQ(mixer.GetChannelActivity(looping), aa_Stopped);
    // Music is kept after a fade-out, unlike a freed one.
    EXPECT_TRUE(mixer.PlayChannel(looping, true));
}

TEST_F(AudioMixerTest, BadDataLoadsNothing)
{
    auto wav = DcWav(100);
    // Takes the vector by value, so wav stays intact and each case gets its own patched copy. The
    // patch must lie inside the vector.
    auto setBytes = [](std::vector<std::uint8_t> v, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), v.begin() + std::ptrdiff_t(at));
        return v;
    };
    struct TCase { const char* name; std::vector<std::uint8_t> bytes; };
    // The offsets are those of the 44-byte WAV header, with numbers stored low byte first: 16 is
    // the length of the format chunk, 20 the format, 22 the channels, 24 the rate, 32 the block
    // size and 34 the bits per sample. Each patch spoils one field and leaves the rest valid.
    const TCase cases[] = {
        {"Empty", {}},
        {"Garbage", std::vector<std::uint8_t>(100, 0x5A)},
        {"HeaderOnly", std::vector<std::uint8_t>(wav.begin(), wav.begin() + 44)},
        {"ThreeChannels", setBytes(wav, 22, {3, 0})},
        {"BlockAlignWrong", setBytes(wav, 32, {7, 0})},
        {"TwelveBits", setBytes(wav, 34, {12, 0})},
        {"CompressedFormat", setBytes(wav, 20, {2, 0})},
        {"ZeroRate", setBytes(wav, 24, {0, 0, 0, 0})},
        {"FormatChunkTooLong", setBytes(wav, 16, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"OggSignatureOnly", {'O', 'g', 'g', 'S', 0, 0, 0, 0}},
        {"ModuleIsNoSample", ShortModule()},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(mixer.LoadSample(c.bytes.data(), c.bytes.size(), 1, false), 0u) << c.name;
        // The module is left out because it is valid music and only has to be refused as a sample.
        if (std::string(c.name) != "ModuleIsNoSample") {
            EXPECT_EQ(mixer.LoadMusic(c.bytes.data(), c.bytes.size(), true, true), 0u) << c.name;
        }
    }
    // A data chunk that claims more than the file holds keeps what is there.
    TAudioHandle truncated = Load(setBytes(wav, 40, {0xFF, 0xFF, 0xFF, 0xFF}));
    TAudioSampleInfo info;
    ASSERT_TRUE(mixer.GetSampleInfo(truncated, info));
    // The size field claims 4294967295 bytes, but only 200 follow. At 2 bytes per mono frame that
    // makes 100 frames.
    EXPECT_EQ(info.frameCount, 100u);
    EXPECT_EQ(mixer.LoadSample(nullptr, 10, 1, false), 0u);
    EXPECT_EQ(mixer.LoadMusic(nullptr, 10, true, true), 0u);
}

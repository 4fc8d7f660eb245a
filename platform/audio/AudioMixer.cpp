// The mixer: handle tables, channel hand-out and takeover, volume slides and the render loop.
// Index 0-15 of a handle is the slot, 16-29 the slot's generation, 30-31 the kind (never 0).
#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioInternal.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Since no kind is 0, no valid handle is 0, and the functions that return handles use 0 for
// failure.
enum THandleKind : std::uint32_t { hk_Sample = 1, hk_Channel = 2, hk_Music = 3 };

constexpr std::uint32_t AUDIO_GenerationMask = 0x3FFF;
// The index has 16 bits in a handle, so a table must not grow beyond this.
constexpr std::size_t AUDIO_MaxSlots = 0x10000;
// Music renders through the scratch buffer in blocks of this many frames.
constexpr int AUDIO_MusicBlock = 1024;

// For example, hk_Channel with slot 5 and generation 3 gives 0x80030005.
TAudioHandle MakeHandle(THandleKind kind, std::size_t index, std::uint32_t generation)
{
    return std::uint32_t(kind) << 30 | (generation & AUDIO_GenerationMask) << 16 | std::uint32_t(index);
}

// Handle 0 yields kind 0, which matches no enumerator, so every lookup refuses it.
THandleKind KindOf(TAudioHandle h)
{
    return static_cast<THandleKind>(h >> 30);
}

std::uint32_t IndexOf(TAudioHandle h)
{
    return h & 0xFFFF;
}

std::uint32_t GenerationOf(TAudioHandle h)
{
    return (h >> 16) & AUDIO_GenerationMask;
}

// Wraps from 0x3FFF to 0, so the stored generation always equals the one that fits in a handle.
std::uint32_t NextGeneration(std::uint32_t g)
{
    return (g + 1) & AUDIO_GenerationMask;
}

// An empty slot that keeps counting generations.
template <class TSlot>
TSlot EmptySlot(std::uint32_t generation)
{
    // Assigning this over a used slot resets its fields and drops its sample data or module.
    TSlot slot;
    slot.generation = generation;
    return slot;
}

}  // namespace

// Playback state shared by sample channels and music.
struct TAudioMixer::TVoice {
    TAudioActivity state = aa_Stopped;
    // Volume is in percent, 0 to 100; pan runs from -100 (left) to 100 (right).
    float volume = 100.0f;
    int pan = 0;
    bool loop = false;
    // A linear slide from slideFrom to slideTo over slideTotal rendered frames.
    bool sliding = false;
    // Counts only while sliding: the voice stops when the slide arrives.
    bool fadeOut = false;
    float slideFrom = 0.0f;
    float slideTo = 0.0f;
    std::int64_t slideTotal = 0;
    std::int64_t slideDone = 0;
    // Order of hand-out and start, for takeover of the oldest playback.
    std::uint64_t stamp = 0;

    // Volume, pan and read position stay as they are, so PlayChannel without restart goes on from
    // the same place.
    void Stop()
    {
        state = aa_Stopped;
        sliding = false;
        fadeOut = false;
    }

    // Sets the volume for the next frame; false when a fade-out has just ended the voice.
    bool AdvanceVolume()
    {
        if (!sliding)
            return true;
        // Tested before the interpolation, so a total of 0 never becomes a divisor and the last
        // value is exactly slideTo. A slide from 0 to 100 over 4 frames plays 0, 25, 50, 75 and
        // then 100.
        if (slideDone >= slideTotal) {
            sliding = false;
            volume = slideTo;
            if (fadeOut) {
                Stop();
                return false;
            }
            return true;
        }
        volume = static_cast<float>(slideFrom + (double(slideTo) - slideFrom) * double(slideDone) / double(slideTotal));
        ++slideDone;
        return true;
    }

    // Panning only lowers the opposite side. Volume 80 with pan 50 gives 0.4 on the left and 0.8
    // on the right; the centre leaves both at full volume.
    float LeftGain() const { return volume / 100.0f * (pan > 0 ? (100 - pan) / 100.0f : 1.0f); }
    float RightGain() const { return volume / 100.0f * (pan < 0 ? (100 + pan) / 100.0f : 1.0f); }
};

// A loaded sample. Its decoded data is shared with the channels made from it, and maxPlaybacks
// limits how many of those exist at once.
struct TAudioMixer::TSampleSlot {
    std::uint32_t generation = 0;
    bool used = false;
    std::shared_ptr<const TPcmData> pcm;
    int maxPlaybacks = 1;
    bool loop = false;
};

// One playback of a sample. It stays assigned to the sample after stopping, until it is taken
// over, or the sample or the mixer is freed.
struct TAudioMixer::TChannelSlot {
    std::uint32_t generation = 0;
    bool used = false;
    std::uint32_t sample = 0;  // index into m_samples
    std::shared_ptr<const TPcmData> pcm;
    // Read position in source frames, 32.32 fixed point.
    std::uint64_t position = 0;
    // Tells a channel that was just handed out from one that has stopped after playing; both have
    // the state aa_Stopped.
    bool played = false;
    TVoice voice;
};

struct TAudioMixer::TMusicSlot {
    std::uint32_t generation = 0;
    bool used = false;
    std::unique_ptr<TTrackerModule> module;
    // Set when the module runs out of frames, so that the next PlayChannel rewinds it.
    bool ended = false;
    TVoice voice;
};

TAudioMixer::TAudioMixer(IAudioDevice& device) : m_device(device) {}

// Closing the device here keeps its thread from calling Render on a destroyed mixer. The device
// must therefore outlive the mixer.
TAudioMixer::~TAudioMixer()
{
    Free();
}

// Calling it again while initialised succeeds without reopening the device. Until m_initialised is
// set at the end, Render delivers silence and the lookups fail.
bool TAudioMixer::Init()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_initialised)
            return true;
        // Two values per frame. The size is fixed here, so rendering needs no allocation for it on
        // the device's thread.
        m_scratch.assign(AUDIO_MusicBlock * 2, 0.0f);
    }
    // Outside the lock: the device may call Render before Open returns.
    if (!m_device.Open(AUDIO_SampleRate, *this))
        return false;
    std::lock_guard lock(m_mutex);
    m_initialised = true;
    m_outputPaused = false;
    return true;
}

void TAudioMixer::Free()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_initialised)
            return;
        // Cleared before closing: from here on lookups fail, Render writes silence, and a second
        // Free returns early.
        m_initialised = false;
    }
    // Outside the lock: closing waits for a running Render, which takes the lock.
    m_device.Close();
    std::lock_guard lock(m_mutex);
    // Generations survive, so handles from before stay stale after a new Init.
    for (auto& s : m_samples)
        if (s.used) {
            // Only used slots move on a generation; the unused ones did so when they were
            // released.
            s = EmptySlot<TSampleSlot>(NextGeneration(s.generation));
        }
    for (auto& c : m_channels)
        if (c.used)
            c = EmptySlot<TChannelSlot>(NextGeneration(c.generation));
    for (auto& m : m_musics)
        if (m.used)
            m = EmptySlot<TMusicSlot>(NextGeneration(m.generation));
}

bool TAudioMixer::Start()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_initialised)
            return false;
        m_outputPaused = false;
    }
    // Called after the lock is released, so a device that waits here for a running Render cannot
    // deadlock.
    m_device.SetPaused(false);
    return true;
}

bool TAudioMixer::Pause()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_initialised)
            return false;
        // The flag silences Render by itself, as a device may keep pulling while paused. Voices do
        // not advance meanwhile and go on where they were after Start.
        m_outputPaused = true;
    }
    m_device.SetPaused(true);
    return true;
}

// ---- Lookups ---------------------------------------------------------------------------------

TAudioMixer::TSampleSlot* TAudioMixer::FindSampleLocked(TAudioHandle h)
{
    // The caller must hold m_mutex, here and in the other lookups. The pointer is good only while
    // the lock is held and the table does not grow. The index is checked before it is used, since
    // a handle may be any number.
    if (!m_initialised || KindOf(h) != hk_Sample || IndexOf(h) >= m_samples.size())
        return nullptr;
    TSampleSlot& s = m_samples[IndexOf(h)];
    // A handle from before the slot was freed carries an older generation and finds nothing.
    return s.used && s.generation == GenerationOf(h) ? &s : nullptr;
}

TAudioMixer::TChannelSlot* TAudioMixer::FindChannelLocked(TAudioHandle h)
{
    if (!m_initialised || KindOf(h) != hk_Channel || IndexOf(h) >= m_channels.size())
        return nullptr;
    TChannelSlot& c = m_channels[IndexOf(h)];
    return c.used && c.generation == GenerationOf(h) ? &c : nullptr;
}

TAudioMixer::TMusicSlot* TAudioMixer::FindMusicLocked(TAudioHandle h)
{
    if (!m_initialised || KindOf(h) != hk_Music || IndexOf(h) >= m_musics.size())
        return nullptr;
    TMusicSlot& m = m_musics[IndexOf(h)];
    return m.used && m.generation == GenerationOf(h) ? &m : nullptr;
}

// The kind bits let at most one of the two lookups succeed. Sample handles have no voice and give
// nullptr.
TAudioMixer::TVoice* TAudioMixer::FindVoiceLocked(TAudioHandle h)
{
    if (TChannelSlot* c = FindChannelLocked(h))
        return &c->voice;
    if (TMusicSlot* m = FindMusicLocked(h))
        return &m->voice;
    return nullptr;
}

// Moving to the next generation makes all handles to this channel stale at once, and the channel's
// share of the sample data is dropped.
void TAudioMixer::ReleaseChannelLocked(std::uint32_t index)
{
    TChannelSlot& c = m_channels[index];
    c = EmptySlot<TChannelSlot>(NextGeneration(c.generation));
}

// ---- Samples ---------------------------------------------------------------------------------

TAudioHandle TAudioMixer::LoadSample(const void* data, std::size_t size, int maxPlaybacks, bool loop)
{
    {
        // Checked early to spare the decoding, and again afterwards, because Free may run while
        // the lock is not held.
        std::lock_guard lock(m_mutex);
        if (!m_initialised)
            return 0;
    }
    // Decode outside the lock so the device thread is not held up.
    std::shared_ptr<TPcmData> pcm;
    try {
        pcm = std::make_shared<TPcmData>();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!DecodeSample(static_cast<const std::uint8_t*>(data), size, *pcm))
        return 0;
    std::lock_guard lock(m_mutex);
    if (!m_initialised)
        return 0;
    // Reuses the first free slot, so the table grows only when all are taken.
    auto slot = std::find_if(m_samples.begin(), m_samples.end(), [](const TSampleSlot& s) { return !s.used; });
    if (slot == m_samples.end()) {
        if (m_samples.size() >= AUDIO_MaxSlots)
            return 0;
        slot = m_samples.insert(m_samples.end(), TSampleSlot());
    }
    slot->used = true;
    slot->pcm = std::move(pcm);
    // Zero or a negative limit becomes 1, so a sample can always get a channel of its own.
    slot->maxPlaybacks = std::clamp(maxPlaybacks, 1, int(AUDIO_MaxSlots));
    slot->loop = loop;
    return MakeHandle(hk_Sample, slot - m_samples.begin(), slot->generation);
}

bool TAudioMixer::FreeSample(TAudioHandle h)
{
    std::lock_guard lock(m_mutex);
    TSampleSlot* s = FindSampleLocked(h);
    if (!s)
        return false;
    // The channels go first. They hold their own share of the data and would play on, and the next
    // sample loaded into this slot would take them for its own, as they refer to it by index
    // alone.
    for (std::uint32_t i = 0; i < m_channels.size(); ++i)
        if (m_channels[i].used && m_channels[i].sample == IndexOf(h))
            ReleaseChannelLocked(i);
    *s = EmptySlot<TSampleSlot>(NextGeneration(s->generation));
    return true;
}

// Channel and music handles come back unchanged, so callers can pass any kind. For a sample, a
// channel is chosen and reset, and the caller must still start it with PlayChannel. With
// maxPlaybacks 2 and both channels playing, the one started first is taken over.
TAudioHandle TAudioMixer::GetSampleChannel(TAudioHandle h)
{
    std::lock_guard lock(m_mutex);
    if (FindChannelLocked(h) || FindMusicLocked(h))
        return h;
    TSampleSlot* s = FindSampleLocked(h);
    if (!s)
        return 0;
    // Candidates of this sample, oldest first in each group: stopped after playing, else a new one,
    // else playing, else paused, else handed out and not played yet (it may be waiting to start).
    enum { cg_Stopped, cg_Playing, cg_Paused, cg_Fresh };
    int count = 0;
    std::int64_t best[4] = {-1, -1, -1, -1};
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        const TChannelSlot& c = m_channels[i];
        if (!c.used || c.sample != IndexOf(h))
            continue;
        ++count;
        // `played` is tested first, because a channel not yet started is also in the state
        // aa_Stopped and would otherwise be taken at once.
        const int group = !c.played ? cg_Fresh
                          : c.voice.state == aa_Playing ? cg_Playing
                          : c.voice.state == aa_Paused  ? cg_Paused
                                                        : cg_Stopped;
        std::int64_t& b = best[group];
        // The smaller stamp is the older playback; -1 means that the group has no candidate yet.
        if (b < 0 || c.voice.stamp < m_channels[b].voice.stamp)
            b = std::int64_t(i);
    }
    std::int64_t index = best[cg_Stopped];
    // The count covers every channel handed out for this sample, whatever its state.
    if (index < 0 && count < s->maxPlaybacks) {
        auto freeSlot = std::find_if(m_channels.begin(), m_channels.end(), [](const TChannelSlot& c) { return !c.used; });
        if (freeSlot != m_channels.end())
            index = freeSlot - m_channels.begin();
        else if (m_channels.size() < AUDIO_MaxSlots) {
            // Taken before the table grows, which makes it the new slot's index. Growing may move
            // the channels, but `s` points into m_samples and stays valid.
            index = std::int64_t(m_channels.size());
            m_channels.emplace_back();
        }
    }
    for (int group : {cg_Playing, cg_Paused, cg_Fresh})
        if (index < 0)
            index = best[group];
    if (index < 0)
        return 0;
    TChannelSlot& c = m_channels[index];
    // A channel that is taken over gets a new generation, so its former holder can no longer
    // control it. A free slot already moved on when it was released.
    std::uint32_t generation = c.used ? NextGeneration(c.generation) : c.generation;
    c = EmptySlot<TChannelSlot>(generation);
    c.used = true;
    c.sample = IndexOf(h);
    c.pcm = s->pcm;
    c.voice.loop = s->loop;
    // Dates the hand-out; PlayChannel replaces it with the time of the start.
    c.voice.stamp = ++m_stamp;
    return MakeHandle(hk_Channel, index, generation);
}

bool TAudioMixer::GetSampleInfo(TAudioHandle h, TAudioSampleInfo& info)
{
    std::lock_guard lock(m_mutex);
    TSampleSlot* s = FindSampleLocked(h);
    if (!s)
        return false;
    info.maxPlaybacks = s->maxPlaybacks;
    info.loop = s->loop;
    // A used slot always has data, since LoadSample marks it used only after decoding succeeded.
    info.frameCount = s->pcm->frameCount;
    info.sampleRate = s->pcm->sampleRate;
    info.channels = s->pcm->channels;
    return true;
}

std::vector<TAudioHandle> TAudioMixer::GetSampleChannels(TAudioHandle h)
{
    std::vector<TAudioHandle> result;
    std::lock_guard lock(m_mutex);
    if (!FindSampleLocked(h))
        return result;
    // The order is that of the slots, not of age, and channels not started yet are included.
    for (std::size_t i = 0; i < m_channels.size(); ++i)
        if (m_channels[i].used && m_channels[i].sample == IndexOf(h))
            result.push_back(MakeHandle(hk_Channel, i, m_channels[i].generation));
    return result;
}

// A channel or music handle stops just that voice, a sample handle every channel of the sample.
// The channels stay assigned, so their handles remain valid.
bool TAudioMixer::StopSample(TAudioHandle h)
{
    std::lock_guard lock(m_mutex);
    if (TVoice* v = FindVoiceLocked(h)) {
        v->Stop();
        return true;
    }
    if (!FindSampleLocked(h))
        return false;
    for (auto& c : m_channels)
        if (c.used && c.sample == IndexOf(h))
            c.voice.Stop();
    return true;
}

// ---- Music -----------------------------------------------------------------------------------

TAudioHandle TAudioMixer::LoadMusic(const void* data, std::size_t size, bool loop, bool ramping)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_initialised)
            return 0;
    }
    // Loaded without the lock, like the decoding in LoadSample, hence the second check of
    // m_initialised below. If that fails, the module is destroyed on return.
    std::unique_ptr<TTrackerModule> module = TTrackerModule::Load(data, size, ramping);
    if (!module)
        return 0;
    module->SetLooping(loop);
    std::lock_guard lock(m_mutex);
    if (!m_initialised)
        return 0;
    auto slot = std::find_if(m_musics.begin(), m_musics.end(), [](const TMusicSlot& m) { return !m.used; });
    if (slot == m_musics.end()) {
        if (m_musics.size() >= AUDIO_MaxSlots)
            return 0;
        slot = m_musics.insert(m_musics.end(), TMusicSlot());
    }
    slot->used = true;
    slot->module = std::move(module);
    slot->ended = false;
    slot->voice = TVoice{};
    slot->voice.loop = loop;
    return MakeHandle(hk_Music, slot - m_musics.begin(), slot->generation);
}

// Resetting the slot destroys the module while the lock is held, so Render cannot be reading from
// it.
bool TAudioMixer::FreeMusic(TAudioHandle h)
{
    std::lock_guard lock(m_mutex);
    TMusicSlot* m = FindMusicLocked(h);
    if (!m)
        return false;
    *m = EmptySlot<TMusicSlot>(NextGeneration(m->generation));
    return true;
}

// ---- Channels --------------------------------------------------------------------------------

bool TAudioMixer::PlayChannel(TAudioHandle h, bool restart)
{
    // Without restart, a paused voice resumes, a finished one begins again and a playing one is
    // left as it is.
    std::lock_guard lock(m_mutex);
    TVoice* v = nullptr;
    if (TChannelSlot* c = FindChannelLocked(h)) {
        // A channel that ran to its end starts again.
        if (restart || c->position >= std::uint64_t(c->pcm->frameCount) << 32)
            c->position = 0;
        // From now on the channel counts as stopped, playing or paused when GetSampleChannel looks
        // for one to take over.
        c->played = true;
        v = &c->voice;
    } else if (TMusicSlot* m = FindMusicLocked(h)) {
        if (restart || m->ended) {
            m->module->Rewind();
            m->ended = false;
        }
        v = &m->voice;
    } else {
        return false;
    }
    // A voice that is already playing keeps its stamp, so repeated calls do not make it look
    // younger for takeover.
    if (restart || v->state != aa_Playing)
        v->stamp = ++m_stamp;
    v->state = aa_Playing;
    return true;
}

bool TAudioMixer::StopChannel(TAudioHandle h)
{
    std::lock_guard lock(m_mutex);
    TVoice* v = FindVoiceLocked(h);
    if (!v)
        return false;
    v->Stop();
    return true;
}

// Refuses a stopped voice, which would otherwise look resumable. A running slide freezes too,
// because only playing voices are mixed and only mixing advances it.
bool TAudioMixer::PauseChannel(TAudioHandle h)
{
    std::lock_guard lock(m_mutex);
    TVoice* v = FindVoiceLocked(h);
    if (!v || v->state == aa_Stopped)
        return false;
    v->state = aa_Paused;
    return true;
}

// A stale or unknown handle reads as stopped, the same as a voice that has ended.
TAudioActivity TAudioMixer::GetChannelActivity(TAudioHandle h)
{
    std::lock_guard lock(m_mutex);
    TVoice* v = FindVoiceLocked(h);
    return v ? v->state : aa_Stopped;
}

bool TAudioMixer::SetChannelAttributes(TAudioHandle h, int volume, int pan)
{
    std::lock_guard lock(m_mutex);
    TVoice* v = FindVoiceLocked(h);
    if (!v)
        return false;
    const float level = float(std::clamp(volume, 0, 100));
    if (v->sliding && v->fadeOut) {
        // The fade-out still ends the channel when it was due to.
        v->slideFrom = level;
        // Keeps only the remaining frames: 400 frames into a fade-out of 1000, the new level fades
        // to 0 over the last 600.
        v->slideTotal -= v->slideDone;
        v->slideDone = 0;
    } else {
        // An ordinary slide is dropped; it would overwrite the new volume on the next frame.
        v->sliding = false;
    }
    v->volume = level;
    // The marker is compared before clamping, which would turn it into a pan position.
    if (pan != AUDIO_KeepPan)
        v->pan = std::clamp(pan, -100, 100);
    return true;
}

bool TAudioMixer::SlideChannelVolume(TAudioHandle h, int volume, int timeMs)
{
    std::lock_guard lock(m_mutex);
    TVoice* v = FindVoiceLocked(h);
    if (!v)
        return false;
    const bool fadeOut = volume == AUDIO_FadeOut;
    // The slide is counted in output frames: 500 ms is half of AUDIO_SampleRate. The product is
    // formed in 64 bits so that long times do not overflow.
    const std::int64_t frames = timeMs > 0 ? std::int64_t(timeMs) * AUDIO_SampleRate / 1000 : 0;
    // Only playing voices are mixed, so a fade-out on a paused one would never finish; it is
    // stopped at once instead.
    if (fadeOut && (frames == 0 || v->state != aa_Playing)) {
        v->Stop();
        return true;
    }
    const float target = fadeOut ? 0.0f : float(std::clamp(volume, 0, 100));
    if (frames == 0) {
        v->sliding = false;
        v->volume = target;
        return true;
    }
    v->sliding = true;
    v->fadeOut = fadeOut;
    // Starts from the current volume, so replacing a slide halfway causes no jump.
    v->slideFrom = v->volume;
    v->slideTo = target;
    v->slideTotal = frames;
    v->slideDone = 0;
    return true;
}

bool TAudioMixer::SetChannelLoop(TAudioHandle h, bool loop)
{
    std::lock_guard lock(m_mutex);
    if (TChannelSlot* c = FindChannelLocked(h)) {
        c->voice.loop = loop;
        return true;
    }
    if (TMusicSlot* m = FindMusicLocked(h)) {
        m->voice.loop = loop;
        // The module loops by itself and has to be told; for sample channels MixChannelLocked
        // reads the voice's flag.
        m->module->SetLooping(loop);
        return true;
    }
    return false;
}

// ---- Rendering -------------------------------------------------------------------------------

void TAudioMixer::Render(float* out, int frameCount)
{
    if (!out || frameCount <= 0)
        return;
    // Zero first: voices add into the buffer.
    std::fill_n(out, std::size_t(frameCount) * 2, 0.0f);
    // Held for the whole mix, so no slot is released and no table moves while its voices are read.
    // The buffer is already zero, so the early return below gives silence.
    std::lock_guard lock(m_mutex);
    if (!m_initialised || m_outputPaused)
        return;
    for (auto& c : m_channels)
        if (c.used && c.voice.state == aa_Playing)
            MixChannelLocked(c, out, frameCount);
    for (auto& m : m_musics)
        if (m.used && m.voice.state == aa_Playing)
            MixMusicLocked(m, out, frameCount);
    // Several loud voices can add up beyond full scale, but the device is promised values in [-1,
    // 1].
    for (std::size_t i = 0; i < std::size_t(frameCount) * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void TAudioMixer::MixChannelLocked(TChannelSlot& c, float* out, int frameCount)
{
    const TPcmData& pcm = *c.pcm;
    const std::uint64_t end = std::uint64_t(pcm.frameCount) << 32;
    // The advance per output frame in 32.32 fixed point. A sample at half the output rate steps by
    // 0x80000000, half a source frame.
    const std::uint64_t step = (std::uint64_t(pcm.sampleRate) << 32) / AUDIO_SampleRate;
    const std::int16_t* data = pcm.samples.data();
    const int channels = pcm.channels;
    constexpr float scale = 1.0f / 32768.0f;
    for (int k = 0; k < frameCount; ++k) {
        if (c.position >= end) {
            if (!c.voice.loop) {
                c.voice.Stop();
                return;
            }
            // The remainder keeps the fraction, so the loop stays in time, and it copes with a
            // step longer than a very short sample. `end` is not 0, since the decoders refuse
            // empty samples.
            c.position %= end;
        }
        // The fade-out has just ended; the rest of the buffer goes without this voice.
        if (!c.voice.AdvanceVolume())
            return;
        const std::uint32_t i = std::uint32_t(c.position >> 32);
        const float frac = float(c.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        std::uint32_t next = i + 1;
        // The last frame blends into the first when looping; otherwise it blends with itself,
        // which keeps the read inside the data.
        if (next >= pcm.frameCount)
            next = c.voice.loop ? 0 : i;
        float left = data[std::size_t(i) * channels] * scale;
        float leftNext = data[std::size_t(next) * channels] * scale;
        // Linear interpolation: a quarter of the way from 0.2 to 0.6 gives 0.3.
        left += (leftNext - left) * frac;
        // Mono data feeds both sides.
        float right = left;
        if (channels == 2) {
            right = data[std::size_t(i) * 2 + 1] * scale;
            float rightNext = data[std::size_t(next) * 2 + 1] * scale;
            right += (rightNext - right) * frac;
        }
        out[2 * k] += left * c.voice.LeftGain();
        out[2 * k + 1] += right * c.voice.RightGain();
        c.position += step;
    }
}

void TAudioMixer::MixMusicLocked(TMusicSlot& m, float* out, int frameCount)
{
    int done = 0;
    while (done < frameCount) {
        // The scratch buffer holds AUDIO_MusicBlock frames, so 2500 frames are read as 1024, 1024
        // and 452.
        const int block = std::min(frameCount - done, AUDIO_MusicBlock);
        const int got = m.module->Read(AUDIO_SampleRate, m_scratch.data(), block);
        for (int k = 0; k < got; ++k) {
            // When a fade-out ends here, the module has already rendered the whole block. `ended`
            // stays false, so PlayChannel without restart continues after that block.
            if (!m.voice.AdvanceVolume())
                return;
            out[2 * (done + k)] += m_scratch[2 * k] * m.voice.LeftGain();
            out[2 * (done + k) + 1] += m_scratch[2 * k + 1] * m.voice.RightGain();
        }
        // A short read means that the song is over; the frames it did deliver have been mixed
        // above.
        if (got < block) {
            m.ended = true;
            m.voice.Stop();
            return;
        }
        done += block;
    }
}

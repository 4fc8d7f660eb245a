// A recording audio library for sound-manager tests: samples, channels and musics as plain
// numbers, every state-changing call written to a log as text ("Slide 8193 -2 2000"), and the
// end of a playback triggered by the test.
#pragma once

#include "engine/AudioLibrary.h"

#include <map>
#include <string>
#include <vector>

// Keeps sample channels and musics in one map, so the calls that play, stop, pause or set a
// channel work on either. A sample comes from AddSample or LoadSample, GetSampleChannel then gives
// a channel for it, and PlayChannel makes that channel busy. No time passes here: a channel plays
// until it is paused, stopped or ended with EndChannel. Tests read the log for the calls made and
// the map for the state left behind.
class TFakeAudioLibrary final : public IAudioLibrary {
public:
    struct TChannel {
        // Stays 0 for a music. Sample handles start at 0x1000, so a search by sample never finds
        // one.
        TAudioHandle sample = 0;
        TAudioActivity activity = aa_Stopped;
        int volume = 100;
        bool loop = false;
    };

    bool initResult = true;
    std::vector<std::string> log;
    std::map<TAudioHandle, TChannel> channels;  // sample channels and musics

    TAudioHandle AddSample(int maxPlaybacks)
    {
        // Samples are never removed from the map, so its size gives a new number each time. The
        // ranges keep the kinds apart: samples from 0x1000, channels from 0x2000, musics from
        // 0x3000. The log prints them in decimal, so the first channel is 8192.
        TAudioHandle h = 0x1000 + TAudioHandle(m_samples.size());
        m_samples[h] = maxPlaybacks;
        return h;
    }
    TAudioHandle AddMusic()
    {
        TAudioHandle h = 0x3000 + m_musicCount++;
        channels[h] = TChannel{};
        return h;
    }
    // The playback ends by itself (or a fade-out completes).
    void EndChannel(TAudioHandle h) { channels[h].activity = aa_Stopped; }
    // Looks before reading, because operator[] would add an entry for an unknown handle.
    TAudioActivity Activity(TAudioHandle h) { return channels.count(h) ? channels[h].activity : aa_Stopped; }
    void ClearLog() { log.clear(); }

    bool Init() override { return initResult; }
    void Free() override { log.push_back("Free"); }
    bool Start() override { log.push_back("Start"); return true; }
    bool Pause() override { log.push_back("Pause"); return true; }
    // Shares the numbering with AddSample, so samples loaded by the code under test and samples
    // made by the test never collide. Loading is not logged.
    TAudioHandle LoadSample(const void*, std::size_t, int maxPlaybacks, bool) override { return AddSample(maxPlaybacks); }
    bool FreeSample(TAudioHandle) override { return true; }
    TAudioHandle GetSampleChannel(TAudioHandle h) override
    {
        // A handle that is already a channel or a music comes back unchanged.
        if (channels.count(h))
            return h;
        auto sample = m_samples.find(h);
        if (sample == m_samples.end())
            return 0;
        int count = 0;
        for (auto& [handle, channel] : channels) {
            if (channel.sample != h)
                continue;
            ++count;
            // A stopped channel is reused, lowest handle first. Until PlayChannel is called, a new
            // channel counts as stopped, so asking twice without playing gives the same one. A
            // paused channel counts as busy.
            if (channel.activity == aa_Stopped)
                return handle;
        }
        // Reached when every channel of the sample is busy. With a limit of 2, two playing
        // channels give 0 here, while one leads to a second channel.
        if (count >= sample->second)
            return 0;
        TAudioHandle channel = 0x2000 + m_channelCount++;
        channels[channel] = TChannel{h};
        return channel;
    }
    bool GetSampleInfo(TAudioHandle h, TAudioSampleInfo& info) override
    {
        // An unknown handle leaves info untouched; for a known one just maxPlaybacks is filled in.
        if (!m_samples.count(h))
            return false;
        info.maxPlaybacks = m_samples[h];
        return true;
    }
    // Returns stopped channels too, in rising order of their handles.
    std::vector<TAudioHandle> GetSampleChannels(TAudioHandle h) override
    {
        std::vector<TAudioHandle> result;
        for (auto& [handle, channel] : channels)
            if (channel.sample == h)
                result.push_back(handle);
        return result;
    }
    bool StopSample(TAudioHandle h) override
    {
        log.push_back("StopSample " + std::to_string(h));
        // Takes a sample, which stops all its channels, or a single channel, which stops that one
        // alone.
        for (auto& [handle, channel] : channels)
            if (handle == h || channel.sample == h)
                channel.activity = aa_Stopped;
        return true;
    }
    TAudioHandle LoadMusic(const void*, std::size_t, bool, bool) override { return AddMusic(); }
    bool FreeMusic(TAudioHandle) override { return true; }
    bool PlayChannel(TAudioHandle h, bool restart) override
    {
        // Restart and resume leave the same state behind, so the log is the one place to tell them
        // apart.
        log.push_back("Play " + std::to_string(h) + (restart ? " restart" : " resume"));
        channels[h].activity = aa_Playing;
        return true;
    }
    bool StopChannel(TAudioHandle h) override
    {
        log.push_back("Stop " + std::to_string(h));
        channels[h].activity = aa_Stopped;
        return true;
    }
    bool PauseChannel(TAudioHandle h) override
    {
        log.push_back("PauseChannel " + std::to_string(h));
        // A stopped channel stays stopped, so a later activity check does not take it for paused.
        // The call is logged either way.
        if (channels[h].activity == aa_Playing)
            channels[h].activity = aa_Paused;
        return true;
    }
    TAudioActivity GetChannelActivity(TAudioHandle h) override { return Activity(h); }
    bool SetChannelAttributes(TAudioHandle h, int volume, int pan) override
    {
        // The pan goes to the log alone; the volume is also kept in the channel.
        log.push_back("Set " + std::to_string(h) + " " + std::to_string(volume) + " " + std::to_string(pan));
        channels[h].volume = volume;
        return true;
    }
    bool SlideChannelVolume(TAudioHandle h, int volume, int timeMs) override
    {
        // A slide changes neither the stored volume nor the activity. To finish a fade-out, the
        // test calls EndChannel.
        log.push_back("Slide " + std::to_string(h) + " " + std::to_string(volume) + " " + std::to_string(timeMs));
        return true;
    }
    bool SetChannelLoop(TAudioHandle h, bool loop) override
    {
        // The text is the same for on and off; a test that needs the value reads it from the
        // channel.
        log.push_back("Loop " + std::to_string(h));
        channels[h].loop = loop;
        return true;
    }

private:
    std::map<TAudioHandle, int> m_samples;  // max playbacks
    TAudioHandle m_channelCount = 0;
    TAudioHandle m_musicCount = 0;
};

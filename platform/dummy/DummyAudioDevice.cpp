// A threadless output device driven by Pull.
#include "platform/dummy/DummyAudioDevice.h"

#include <algorithm>

// Open keeps a pointer to the source, and Pull hands the caller's buffer to that source on the
// caller's own thread until Close drops the pointer.
bool TDummyAudioDevice::Open(int sampleRate, IAudioSource& source)
{
    // A refused Open changes no state.
    if (!m_opens)
        return false;
    m_source = &source;
    m_sampleRate = sampleRate;
    m_paused = false;
    return true;
}

void TDummyAudioDevice::Close()
{
    m_source = nullptr;
}

void TDummyAudioDevice::Pull(float* stereoFrames, int frameCount)
{
    if (!stereoFrames || frameCount <= 0)
        return;
    if (m_source)
        m_source->Render(stereoFrames, frameCount);
    else
        std::fill_n(stereoFrames, std::size_t(frameCount) * 2, 0.0f);
}

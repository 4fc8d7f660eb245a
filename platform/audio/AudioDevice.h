// The seam between the mixer and an output device: the device pulls stereo float frames
// from a source, on its own thread or when told. No SDL in here.
#pragma once

// Implemented by the mixer; called on the device's thread.
class IAudioSource {
public:
    // Fills frameCount interleaved stereo frames (left, right) in [-1, 1].
    virtual void Render(float* stereoFrames, int frameCount) = 0;

protected:
    ~IAudioSource() = default;
};

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // False when no output device could be opened: the caller runs silent.
    virtual bool Open(int sampleRate, IAudioSource& source) = 0;
    // Returns once the source is no longer called.
    virtual void Close() = 0;
    // Optional: a device may keep pulling while paused.
    virtual void SetPaused(bool) {}
};

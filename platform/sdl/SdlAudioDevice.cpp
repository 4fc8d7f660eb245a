// SDL2 audio output. SDL converts from our 44.1 kHz stereo float when the hardware differs.
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <cstring>

// Open starts SDL's audio subsystem, opens the default output and sets it running; from then on
// SDL calls Callback on its own thread, and Callback has the source fill the buffer. Close takes
// this down again, and the destructor calls it so that no callback reaches a destroyed object. A
// nonzero m_device marks the device as open.
TSdlAudioDevice::~TSdlAudioDevice()
{
    Close();
}

bool TSdlAudioDevice::Open(int sampleRate, IAudioSource& source)
{
    if (m_device)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    // The dummy driver plays into nothing: treat it as no output device.
    if (!driver || std::strcmp(driver, "dummy") == 0) {
        // SDL counts subsystem starts, so each failure after the start gives its own back.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &TSdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    // Set before the device opens, because Callback reads it on SDL's thread.
    m_source = &source;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        m_source = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_device = device;
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void TSdlAudioDevice::Close()
{
    if (!m_device)
        return;
    // Waits for a running callback to finish.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_source = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TSdlAudioDevice::SetPaused(bool paused)
{
    if (m_device)
        SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void TSdlAudioDevice::Callback(void* user, std::uint8_t* stream, int length)
{
    auto* self = static_cast<TSdlAudioDevice*>(user);
    // length is in bytes, eight to a stereo frame: 8192 bytes make 1024 frames.
    const int frames = length / int(2 * sizeof(float));
    if (self->m_source)
        self->m_source->Render(reinterpret_cast<float*>(stream), frames);
    else
        std::memset(stream, 0, std::size_t(length));
}

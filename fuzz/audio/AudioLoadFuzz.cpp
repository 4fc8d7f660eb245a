// Feeds arbitrary bytes to the sample decoders and the tracker-module loader, then renders a little.
#include "platform/audio/AudioMixer.h"
#include "platform/dummy/DummyAudioDevice.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TDummyAudioDevice device;
    static TAudioMixer mixer(device);
    static const bool ready = mixer.Init();
    if (!ready)
        return 0;
    TAudioHandle sample = mixer.LoadSample(data, size, 2, true);
    TAudioHandle music = mixer.LoadMusic(data, size, false, true);
    mixer.PlayChannel(mixer.GetSampleChannel(sample), true);
    mixer.PlayChannel(music, true);
    float out[512 * 2];
    device.Pull(out, 512);
    mixer.FreeSample(sample);
    mixer.FreeMusic(music);
    return 0;
}

// What the sound manager asks of sound and music resources: the audio handles, the master
// volume, the music format and the random choice of a group's member.
#pragma once

#include "foundation/Interface.h"
#include "platform/audio/AudioMixer.h"

#include <cstdint>
#include <memory>

enum TMusicFormat { mf_MO3, mf_OGG };

class ISoundResource : public virtual IInterface {
public:
    // The sample; 0 when it could not be loaded.
    virtual TAudioHandle GetSoundHandle() = 0;
    virtual std::uint8_t GetMasterVolume() = 0;
    virtual void SetMasterVolume(std::uint8_t value) = 0;
    // A group picks one of its members; a plain resource does nothing.
    virtual void SelectSoundResource() = 0;
};
using ISoundResourcePtr = std::shared_ptr<ISoundResource>;

class IMusicResource : public virtual IInterface {
public:
    // mf_MO3: the music; mf_OGG: a playback channel of the looping sample.
    virtual TAudioHandle GetMusicHandle() = 0;
    virtual TMusicFormat GetMusicFormat() = 0;
    virtual void SelectMusicResource() = 0;
};
using IMusicResourcePtr = std::shared_ptr<IMusicResource>;

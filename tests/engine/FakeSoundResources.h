// Sound and music resources reduced to their handles, and the resource list the sound manager
// reads, for sound-manager tests.
#pragma once

#include "engine/SoundManager.h"
#include "foundation/BaseCollection.h"

// Each fake resource answers from public fields that a test sets directly, and selecting it does
// nothing, so a handle stays as the test left it. The resource list passes both its count and its
// lookups to one interface collection, so filling that collection is all a test has to do.
class TFakeSoundResource : public virtual ISoundResource {
public:
    TAudioHandle handle = 0;
    std::uint8_t masterVolume = 100;
    TAudioHandle GetSoundHandle() override { return handle; }
    std::uint8_t GetMasterVolume() override { return masterVolume; }
    void SetMasterVolume(std::uint8_t value) override { masterVolume = value; }
    void SelectSoundResource() override {}
};

class TFakeMusicResource : public virtual IMusicResource {
public:
    TAudioHandle handle = 0;
    TMusicFormat format = mf_MO3;
    TAudioHandle GetMusicHandle() override { return handle; }
    TMusicFormat GetMusicFormat() override { return format; }
    void SelectMusicResource() override {}
};

class TFakeResources : public virtual ISoundManagerResources {
public:
    TInterfaceCollection items;
    int GetCount() override { return items.GetCount(); }
    IInterfacePtr GetItems(const TVariant& selector) override { return items.GetItems(selector); }
};

// Sound and music resources reduced to their handles, and the resource list the sound manager
// reads, for sound-manager tests.
#pragma once

#include "engine/Resource.h"
#include "engine/SoundManager.h"

class TFakeSoundResource : public TResource, public virtual ISoundResource {
public:
    TAudioHandle handle = 0;
    std::uint8_t masterVolume = 100;
    int handleAsks = 0;
    TAudioHandle GetSoundHandle() override
    {
        ++handleAsks;
        return handle;
    }
    void SetLoadByDemand(bool value) { m_loadByDemand = value; }
    std::uint8_t GetMasterVolume() override { return masterVolume; }
    void SetMasterVolume(std::uint8_t value) override { masterVolume = value; }
    void SelectSoundResource() override {}
};

class TFakeMusicResource : public TResource, public virtual IMusicResource {
public:
    TAudioHandle handle = 0;
    TMusicFormat format = mf_MO3;
    TAudioHandle GetMusicHandle() override { return handle; }
    TMusicFormat GetMusicFormat() override { return format; }
    void SelectMusicResource() override {}
};

// The engine's collection, so removal and lookup behave as in the game.
inline TResourceCollectionPtr MakeFakeResources()
{
    return TAbstractObject::Create<TResourceCollection>();
}

// Names the resource and adds it.
inline void AddFakeResource(const TResourceCollectionPtr& resources, const IResourcePtr& resource,
                            const std::string& name)
{
    resource->SetName(name);
    resources->Add(resource);
}

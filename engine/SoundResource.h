// Sound and music resources: a sample or a music loaded into the audio library through the
// owner, and groups that stand for one of their members chosen at random on each play.
#pragma once

#include "engine/Resource.h"
#include "engine/SoundResourceInterfaces.h"

#include <cstdint>

class TSoundResource : public TResource, public virtual ISoundResource {
public:
    void CreateStructure() override;

    TAudioHandle GetSoundHandle() override;
    std::uint8_t GetMasterVolume() override { return m_masterVolume; }
    void SetMasterVolume(std::uint8_t value) override { m_masterVolume = value; }
    void SelectSoundResource() override {}
    std::uint16_t GetMaxPlaybacks() const { return m_maxPlaybacks; }

    // A missing playback count becomes one.
    void Init(const IResourceOwnerPtr& owner) override;
    // The base step, then the sample is asked of the owner (once until the next unload).
    void LoadResource() override;
    // The sample is given back to the owner, then the base step.
    void UnloadResource() override;

    // "master_volume" (low byte) and "maxplaybacks".
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

protected:
    bool m_loaded = false;
    TAudioHandle m_handle = 0;
    std::uint8_t m_masterVolume = 100;
    std::uint16_t m_maxPlaybacks = 0;
};

class TMusicResource : public TResource, public virtual IMusicResource {
public:
    void CreateStructure() override;

    TAudioHandle GetMusicHandle() override;
    TMusicFormat GetMusicFormat() override { return m_format; }
    void SelectMusicResource() override {}
    TAudioHandle GetSampleHandle() const { return m_sampleHandle; }

    // mf_MO3: a looping module; mf_OGG: a channel of a looping sample.
    void LoadResource() override;
    void UnloadResource() override;

    // "format" ("/mo3/ogg").
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

protected:
    bool m_loaded = false;
    TAudioHandle m_musicHandle = 0;
    TAudioHandle m_sampleHandle = 0;
    TMusicFormat m_format = mf_MO3;
};

// Resources kept in the child "resources"; they live, load and unload with the group and are not
// in the engine's collection.
class TGroupResource : public TResource {
public:
    void CreateStructure() override;

    // Keeps the owner and initialises every member with it; the group loads nothing itself.
    void Init(const IResourceOwnerPtr& owner) override;
    void LoadResource() override;
    void UnloadResource() override;
    void Done() override;

    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    TResourceCollectionPtr GetMembers() const { return m_members; }

protected:
    // A member drawn uniformly at random; nullptr without members.
    IResourcePtr DrawMember();

    TResourceCollectionPtr m_members;
};

class TSoundGroupResource : public TGroupResource, public virtual ISoundResource {
public:
    TAudioHandle GetSoundHandle() override;
    std::uint8_t GetMasterVolume() override;
    void SetMasterVolume(std::uint8_t value) override;
    void SelectSoundResource() override;
    void Done() override;

private:
    ISoundResourcePtr m_selected;
};

class TMusicGroupResource : public TGroupResource, public virtual IMusicResource {
public:
    TAudioHandle GetMusicHandle() override;
    TMusicFormat GetMusicFormat() override;
    void SelectMusicResource() override;
    void Done() override;

private:
    IMusicResourcePtr m_selected;
};

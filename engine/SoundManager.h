// The sound manager: one music at a time with cross-fades, and sound objects that wait for their
// start delay, fade in, repeat with cycle delays, silence the music while they play and belong
// to the group of the screen that was on top when they started. Everything runs on the frame
// thread; without an initialised audio library every operation does nothing.
#pragma once

#include "engine/AudioLibrary.h"
#include "engine/SoundDefinitions.h"
#include "engine/SoundResourceInterfaces.h"
#include "foundation/objects/AbstractObject.h"
#include "foundation/objects/BaseCollection.h"
#include "foundation/objects/EngineCollections.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The name of the game's top shown screen ("" when none); the engine supplies it.
using TTopScreenNameSource = std::function<std::string()>;

// What a sound object asks of its manager.
class ISoundObjectOwner {
public:
    virtual bool GetAudioLoaded() = 0;
    virtual std::int32_t GetMusicVolume() = 0;
    virtual std::int32_t GetSoundVolume() = 0;
    virtual IResourceCollectionPtr GetResources() = 0;
    // The channel of a starting sound that silences the music while it plays.
    virtual void MuteMusic(TAudioHandle channel) = 0;
    virtual IAudioLibrary& GetAudio() = 0;

protected:
    ~ISoundObjectOwner() = default;
};

enum TSoundState {
    ss_Start,       // waiting for the start delay
    ss_Play,        // playing
    ss_CycleDelay,  // waiting between repetitions
    ss_Stop         // paused or stopped
};

class ISoundObject : public virtual IInterface {
public:
    // The owner must outlive the object or call Done first.
    virtual void Init(ISoundObjectOwner* owner) = 0;
    virtual void Done() = 0;
    virtual void Update(std::uint32_t elapsedMs) = 0;
    virtual bool NeedUpdate() = 0;
    // Prepares the object from a definition; the channel, 0 when nothing can play.
    virtual TAudioHandle SetSound(const ISoundPtr& sound) = 0;
    virtual void StopSound() = 0;
    virtual bool GetDead() = 0;
    virtual void SetDead(bool value) = 0;
    virtual std::string GetSoundResourceName() = 0;
    virtual TAudioHandle GetChannel() = 0;
    virtual std::string GetGroupName() = 0;
    virtual void SetGroupName(const std::string& value) = 0;
    virtual bool GetStoppableByGroup() = 0;
    // Applies the object's volume scaled by the sound volume, with its pan.
    virtual void SetVolume(std::int32_t soundVolume) = 0;
    virtual void Pause() = 0;
    virtual void Resume(bool restart) = 0;
    // For an object the audio library repeats by itself (never updated): dead once its channel
    // has been stopped from outside.
    virtual void CheckChannel() = 0;
};
using ISoundObjectPtr = std::shared_ptr<ISoundObject>;

class ISoundObjectCollection : public virtual ICollection {
public:
    virtual ISoundObjectPtr GetItem(const TVariant& selector) = 0;
    virtual void Add(const ISoundObjectPtr& item) = 0;
    // Updates the objects that need it, last to first, and releases the dead ones.
    virtual void UpdateSounds(std::uint32_t elapsedMs) = 0;
    virtual void StopSoundsByGroup(const std::string& group) = 0;
    virtual void PauseSoundsByGroup(const std::string& group) = 0;
    virtual void UnpauseSoundsByGroup(const std::string& group) = 0;
    virtual void ChangeActiveSoundsVolume(std::int32_t soundVolume) = 0;
};
using ISoundObjectCollectionPtr = std::shared_ptr<ISoundObjectCollection>;

class ISoundManager : public virtual IInterface {
public:
    virtual void Init(const IResourceCollectionPtr& resources, TTopScreenNameSource topScreenName) = 0;
    virtual void Done() = 0;
    virtual void Update(std::uint32_t elapsedMs) = 0;
    virtual bool InitAudioLibrary() = 0;
    virtual void DoneAudioLibrary() = 0;
    virtual bool GetAudioLoaded() = 0;
    virtual bool GetSoundEngineActive() = 0;
    virtual void SetSoundEngineActive(bool value) = 0;
    virtual void ChangeMusicVolume(const TVariant& value) = 0;
    virtual void ChangeSoundVolume(const TVariant& value) = 0;
    virtual TAudioHandle PlayMusic(const IMusicPtr& music) = 0;
    virtual void StopMusic(const IMusicPtr& music) = 0;
    // fadeMs 0: pause at once; -1: the engine's pause fade; else a fade to silence over fadeMs.
    virtual void PauseCurrentMusic(std::int32_t fadeMs) = 0;
    // fadeMs -1: the engine's unpause fade; above 0: a fade over fadeMs; else resume at once.
    virtual void UnpauseCurrentMusic(std::int32_t fadeMs) = 0;
    virtual TAudioHandle PlaySound(const ISoundPtr& sound) = 0;
    virtual void StopSound(const ISoundPtr& sound) = 0;
    virtual void StopSounds() = 0;
    virtual void StopSoundsByGroup(const std::string& group) = 0;
    virtual void PauseSoundsByGroup(const std::string& group) = 0;
    virtual void UnpauseSoundsByGroup(const std::string& group) = 0;
    // True when a live sound object plays on that channel.
    virtual bool ChannelIsActive(TAudioHandle channel) = 0;
};
using ISoundManagerPtr = std::shared_ptr<ISoundManager>;

class TSoundObject : public TAbstractObject, public virtual ISoundObject {
public:
    void Init(ISoundObjectOwner* owner) override { m_owner = owner; }
    void Done() override { m_owner = nullptr; }
    void Update(std::uint32_t elapsedMs) override;
    bool NeedUpdate() override;
    TAudioHandle SetSound(const ISoundPtr& sound) override;
    void StopSound() override;
    bool GetDead() override { return m_dead; }
    void SetDead(bool value) override { m_dead = value; }
    std::string GetSoundResourceName() override { return m_soundResourceName; }
    TAudioHandle GetChannel() override { return m_channel; }
    std::string GetGroupName() override { return m_groupName; }
    void SetGroupName(const std::string& value) override { m_groupName = value; }
    bool GetStoppableByGroup() override { return m_stoppableByGroup; }
    void SetVolume(std::int32_t soundVolume) override;
    void Pause() override;
    void Resume(bool restart) override;
    void CheckChannel() override;

    TSoundState GetState() const { return m_state; }

private:
    void StartPlaySound();
    // min + trunc(r × (max − min)), 0 ≤ r < 1.
    static std::int32_t DrawDelay(std::int32_t min, std::int32_t max);

    ISoundObjectOwner* m_owner = nullptr;
    TAudioHandle m_channel = 0;
    std::string m_soundResourceName;
    TSoundState m_state = ss_Start;
    std::int64_t m_elapsed = 0;
    bool m_dead = false;
    bool m_loop = false;
    bool m_muteMusic = false;
    std::int32_t m_startDelay = 0;
    std::int32_t m_startDelayMin = 0;
    std::int32_t m_startDelayMax = 0;
    std::int32_t m_cycleDelay = 0;
    std::int32_t m_cycleDelayMin = 0;
    std::int32_t m_cycleDelayMax = 0;
    std::int32_t m_playFadingTime = 0;
    std::int32_t m_stopFadingTime = 0;
    std::string m_groupName;
    bool m_stoppableByGroup = false;
    // The audio library repeats the channel by itself; the object is updated only until it starts.
    bool m_libraryLoop = false;
    std::int32_t m_volume = 0;
    std::int32_t m_pan = AUDIO_KeepPan;
};

// The live sound objects in the order they were added.
class TSoundObjectCollection : public TAbstractObject, public virtual ISoundObjectCollection {
public:
    int GetCount() override { return m_items.GetCount(); }
    void Delete(const TVariant& selector) override { m_items.Delete(selector); }
    int IndexByKey(const std::string& key) override { return m_items.IndexByKey(key); }
    bool KeyExist(const std::string& key) override { return m_items.KeyExist(key); }
    // Releases every object.
    void Clear() override;
    ISoundObjectPtr GetItem(const TVariant& selector) override;
    void Add(const ISoundObjectPtr& item) override;
    void UpdateSounds(std::uint32_t elapsedMs) override;
    void StopSoundsByGroup(const std::string& group) override;
    void PauseSoundsByGroup(const std::string& group) override;
    void UnpauseSoundsByGroup(const std::string& group) override;
    void ChangeActiveSoundsVolume(std::int32_t soundVolume) override;

private:
    ISoundObjectPtr ItemAt(int index) const;
    void Release(int index);

    TInterfaceCollection m_items;
};

class TSoundManager : public TAbstractObject, public virtual ISoundManager, public ISoundObjectOwner {
public:
    // The audio library must outlive the manager.
    explicit TSoundManager(IAudioLibrary& audio);

    void Init(const IResourceCollectionPtr& resources, TTopScreenNameSource topScreenName) override;
    void Done() override;
    void Update(std::uint32_t elapsedMs) override;
    bool InitAudioLibrary() override;
    void DoneAudioLibrary() override;
    bool GetAudioLoaded() override { return m_audioLoaded; }
    bool GetSoundEngineActive() override { return m_soundEngineActive; }
    void SetSoundEngineActive(bool value) override;
    void ChangeMusicVolume(const TVariant& value) override;
    void ChangeSoundVolume(const TVariant& value) override;
    TAudioHandle PlayMusic(const IMusicPtr& music) override;
    void StopMusic(const IMusicPtr& music) override;
    void PauseCurrentMusic(std::int32_t fadeMs) override;
    void UnpauseCurrentMusic(std::int32_t fadeMs) override;
    TAudioHandle PlaySound(const ISoundPtr& sound) override;
    void StopSound(const ISoundPtr& sound) override;
    void StopSounds() override;
    void StopSoundsByGroup(const std::string& group) override;
    void PauseSoundsByGroup(const std::string& group) override;
    void UnpauseSoundsByGroup(const std::string& group) override;
    bool ChannelIsActive(TAudioHandle channel) override;

    // ISoundObjectOwner.
    std::int32_t GetMusicVolume() override { return m_musicVolume; }
    std::int32_t GetSoundVolume() override { return m_soundVolume; }
    IResourceCollectionPtr GetResources() override { return m_resources; }
    void MuteMusic(TAudioHandle channel) override;
    IAudioLibrary& GetAudio() override { return m_audio; }

    int GetSoundObjectCount() { return m_soundObjects->GetCount(); }

private:
    // 0 when no music has been played.
    TAudioHandle CurrentMusicChannel();
    void CheckMuteMusicSounds();
    IMusicResourcePtr FindMusicResource(const std::string& name);

    IAudioLibrary& m_audio;
    IResourceCollectionPtr m_resources;
    TTopScreenNameSource m_topScreenName;
    // One entry per music started, the current one last.
    std::vector<TAudioHandle> m_musicChannels;
    // Channels of playing sounds that silence the music.
    std::vector<TAudioHandle> m_muteChannels;
    ISoundObjectCollectionPtr m_soundObjects;
    bool m_audioLoaded = false;
    bool m_soundEngineActive = true;
    std::int32_t m_musicVolume = 0;
    std::int32_t m_soundVolume = 0;
};

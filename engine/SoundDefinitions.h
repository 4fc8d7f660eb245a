// Sound and music definitions: how to play a sound resource (volume, pan, loop, delays, fades,
// music muting, group stops) and which music resource to play, read from "sound" and "music"
// elements and kept in named lists. The resources themselves are looked up at play time.
#pragma once

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"

#include <cstdint>
#include <memory>
#include <string>

class ISound : public virtual IPropertyObject {
public:
    virtual std::string GetSoundResourceName() = 0;
    virtual void SetSoundResourceName(const std::string& value) = 0;
    // 1..100; -1 (or 0) = not set: the resource's master volume applies.
    virtual std::int32_t GetVolume() = 0;
    virtual void SetVolume(std::int32_t value) = 0;
    // -100 (left) .. 100 (right); -101 = not set.
    virtual std::int32_t GetPan() = 0;
    virtual void SetPan(std::int32_t value) = 0;
    virtual bool GetMuteMusic() = 0;
    virtual void SetMuteMusic(bool value) = 0;
    virtual bool GetLoop() = 0;
    virtual void SetLoop(bool value) = 0;
    // Delays in ms.
    virtual std::int32_t GetStartDelayTimeMin() = 0;
    virtual void SetStartDelayTimeMin(std::int32_t value) = 0;
    virtual std::int32_t GetStartDelayTimeMax() = 0;
    virtual void SetStartDelayTimeMax(std::int32_t value) = 0;
    virtual std::int32_t GetCycleDelayTimeMin() = 0;
    virtual void SetCycleDelayTimeMin(std::int32_t value) = 0;
    virtual std::int32_t GetCycleDelayTimeMax() = 0;
    virtual void SetCycleDelayTimeMax(std::int32_t value) = 0;
    virtual bool GetStoppableByGroup() = 0;
    virtual void SetStoppableByGroup(bool value) = 0;
    // Fades in ms; 0 = none, -1 = the engine default.
    virtual std::int32_t GetPlayFadingTime() = 0;
    virtual void SetPlayFadingTime(std::int32_t value) = 0;
    virtual std::int32_t GetStopFadingTime() = 0;
    virtual void SetStopFadingTime(std::int32_t value) = 0;
};
using ISoundPtr = std::shared_ptr<ISound>;

class IMusic : public virtual IPropertyObject {
public:
    virtual std::string GetMusicResourceName() = 0;
    virtual void SetMusicResourceName(const std::string& value) = 0;
};
using IMusicPtr = std::shared_ptr<IMusic>;

class ISoundCollection : public virtual ICollection {
public:
    // By index or name; nullptr when absent.
    virtual ISoundPtr GetItems(const TVariant& selector) = 0;
    // Appends under the sound's own name; a name already present is refused.
    virtual void Add(const ISoundPtr& item) = 0;
};
using ISoundCollectionPtr = std::shared_ptr<ISoundCollection>;

class IMusicCollection : public virtual ICollection {
public:
    virtual IMusicPtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const IMusicPtr& item) = 0;
};
using IMusicCollectionPtr = std::shared_ptr<IMusicCollection>;

// A sound made in code has every number 0 and every flag false; the attribute defaults
// (volume -1, pan -101, ...) apply only when it is loaded.
class TSound : public TPropertyObject, public virtual ISound {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    TVariant GetPropertyValue(const std::string& name) override;
    // A value that does not convert to the field's type is ignored.
    void SetPropertyValue(const std::string& name, const TVariant& value) override;

    std::string GetSoundResourceName() override { return m_soundResourceName; }
    void SetSoundResourceName(const std::string& value) override { m_soundResourceName = value; }
    std::int32_t GetVolume() override { return m_volume; }
    void SetVolume(std::int32_t value) override { m_volume = value; }
    std::int32_t GetPan() override { return m_pan; }
    void SetPan(std::int32_t value) override { m_pan = value; }
    bool GetMuteMusic() override { return m_muteMusic; }
    void SetMuteMusic(bool value) override { m_muteMusic = value; }
    bool GetLoop() override { return m_loop; }
    void SetLoop(bool value) override { m_loop = value; }
    std::int32_t GetStartDelayTimeMin() override { return m_startDelayTimeMin; }
    void SetStartDelayTimeMin(std::int32_t value) override { m_startDelayTimeMin = value; }
    std::int32_t GetStartDelayTimeMax() override { return m_startDelayTimeMax; }
    void SetStartDelayTimeMax(std::int32_t value) override { m_startDelayTimeMax = value; }
    std::int32_t GetCycleDelayTimeMin() override { return m_cycleDelayTimeMin; }
    void SetCycleDelayTimeMin(std::int32_t value) override { m_cycleDelayTimeMin = value; }
    std::int32_t GetCycleDelayTimeMax() override { return m_cycleDelayTimeMax; }
    void SetCycleDelayTimeMax(std::int32_t value) override { m_cycleDelayTimeMax = value; }
    bool GetStoppableByGroup() override { return m_stoppableByGroup; }
    void SetStoppableByGroup(bool value) override { m_stoppableByGroup = value; }
    std::int32_t GetPlayFadingTime() override { return m_playFadingTime; }
    void SetPlayFadingTime(std::int32_t value) override { m_playFadingTime = value; }
    std::int32_t GetStopFadingTime() override { return m_stopFadingTime; }
    void SetStopFadingTime(std::int32_t value) override { m_stopFadingTime = value; }

private:
    std::string m_soundResourceName;
    std::int32_t m_volume = 0;
    std::int32_t m_pan = 0;
    bool m_muteMusic = false;
    bool m_loop = false;
    std::int32_t m_startDelayTimeMin = 0;
    std::int32_t m_startDelayTimeMax = 0;
    std::int32_t m_cycleDelayTimeMin = 0;
    std::int32_t m_cycleDelayTimeMax = 0;
    std::int32_t m_playFadingTime = 0;
    std::int32_t m_stopFadingTime = 0;
    bool m_stoppableByGroup = false;
};

class TMusic : public TPropertyObject, public virtual IMusic {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    TVariant GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const TVariant& value) override;

    std::string GetMusicResourceName() override { return m_musicResourceName; }
    void SetMusicResourceName(const std::string& value) override { m_musicResourceName = value; }

private:
    std::string m_musicResourceName;
};

// "sounds" of "sound" elements, keyed by name.
class TSoundCollection : public TStaticCreationPersistItemCollection, public virtual ISoundCollection {
public:
    void CreateStructure() override;
    void AddLoadedItem(const IInterfacePtr& item) override;
    ISoundPtr GetItems(const TVariant& selector) override;
    void Add(const ISoundPtr& item) override;
};

// "musics" of "music" elements, keyed by name.
class TMusicCollection : public TStaticCreationPersistItemCollection, public virtual IMusicCollection {
public:
    void CreateStructure() override;
    void AddLoadedItem(const IInterfacePtr& item) override;
    IMusicPtr GetItems(const TVariant& selector) override;
    void Add(const IMusicPtr& item) override;
};

#include "engine/SoundManager.h"

#include "foundation/core/EngineConstants.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "foundation/core/Random.h"

#include <algorithm>

namespace {

ISoundResourcePtr FindSoundResource(const IResourceCollectionPtr& resources, const std::string& name)
{
    if (!resources)
        return nullptr;
    return Supports<ISoundResource>(resources->GetItems(TVariant(name)));
}

// A volume given as any Variant, through its text; throws EConvertError when it is no number.
std::int32_t VolumeFromVariant(const TVariant& value)
{
    return TVariant(VarToStr(value)).AsInteger();
}

} // namespace

// --- TSoundObject -----------------------------------------------------------------

std::int32_t TSoundObject::DrawDelay(std::int32_t min, std::int32_t max)
{
    double r = RandomFloat();
    return min + static_cast<std::int32_t>(r * (double(max) - double(min)));
}

bool TSoundObject::NeedUpdate()
{
    return !m_libraryLoop || m_state == ss_Start;
}

TAudioHandle TSoundObject::SetSound(const ISoundPtr& sound)
{
    if (!sound || !m_owner)
        return 0;
    m_soundResourceName = sound->GetSoundResourceName();
    ISoundResourcePtr resource = FindSoundResource(m_owner->GetResources(), m_soundResourceName);
    if (!resource)
        return 0;
    resource->SelectSoundResource();
    if (m_owner->GetAudioLoaded()) {
        if (TAudioHandle sample = resource->GetSoundHandle())
            m_channel = m_owner->GetAudio().GetSampleChannel(sample);
    }
    if (m_channel == 0)
        return 0;

    m_muteMusic = sound->GetMuteMusic();
    m_startDelayMin = sound->GetStartDelayTimeMin();
    m_startDelayMax = sound->GetStartDelayTimeMax();
    m_loop = sound->GetLoop();
    m_cycleDelayMin = sound->GetCycleDelayTimeMin();
    m_cycleDelayMax = sound->GetCycleDelayTimeMax();
    m_playFadingTime = sound->GetPlayFadingTime();
    m_stopFadingTime = sound->GetStopFadingTime();
    m_stoppableByGroup = sound->GetStoppableByGroup();
    m_pan = sound->GetPan();
    m_startDelay = DrawDelay(m_startDelayMin, m_startDelayMax);
    // Without a cycle delay the library repeats the sound; nothing needs to restart it.
    m_libraryLoop = m_loop && m_cycleDelayMax <= 0;
    if (m_libraryLoop)
        m_owner->GetAudio().SetChannelLoop(m_channel, true);

    std::int32_t masterVolume = resource->GetMasterVolume();
    std::int32_t volume = sound->GetVolume();
    m_volume = volume > 0 ? volume * masterVolume / 100 : masterVolume;
    SetVolume(m_owner->GetSoundVolume());
    return m_channel;
}

void TSoundObject::SetVolume(std::int32_t soundVolume)
{
    if (m_channel == 0 || !m_owner) {
        m_dead = true;
        return;
    }
    m_owner->GetAudio().SetChannelAttributes(m_channel, m_volume * soundVolume / 100, m_pan);
}

void TSoundObject::Update(std::uint32_t elapsedMs)
{
    if (!m_owner)
        return;
    m_elapsed += elapsedMs;
    switch (m_state) {
    case ss_Start:
        if (m_elapsed >= m_startDelay)
            StartPlaySound();
        break;
    case ss_Play:
        if (m_owner->GetAudio().GetChannelActivity(m_channel) != aa_Playing) {
            if (m_loop) {
                m_state = ss_CycleDelay;
                m_cycleDelay = DrawDelay(m_cycleDelayMin, m_cycleDelayMax);
                m_elapsed = 0;
            } else {
                m_dead = true;
            }
        }
        break;
    case ss_CycleDelay:
        if (m_elapsed >= m_cycleDelay)
            StartPlaySound();
        break;
    case ss_Stop:
        break;
    }
}

void TSoundObject::StartPlaySound()
{
    if (m_channel == 0 || !m_owner) {
        m_dead = true;
        return;
    }
    IAudioLibrary& audio = m_owner->GetAudio();
    if (m_playFadingTime != 0) {
        std::int32_t fadeMs = m_playFadingTime == -1 ? DV_EngineSoundPlayFaidingTime : m_playFadingTime;
        audio.SetChannelAttributes(m_channel, 0, AUDIO_KeepPan);
        audio.SlideChannelVolume(m_channel, m_owner->GetSoundVolume() * m_volume / 100, fadeMs);
    }
    audio.PlayChannel(m_channel, true);
    m_state = ss_Play;
    if (m_muteMusic)
        m_owner->MuteMusic(m_channel);
}

void TSoundObject::StopSound()
{
    if (m_owner && m_channel != 0)
        m_owner->GetAudio().StopSample(m_channel);
    m_state = ss_Stop;
    m_dead = true;
}

void TSoundObject::Pause()
{
    if (m_channel == 0 || !m_owner) {
        m_dead = true;
        return;
    }
    m_owner->GetAudio().PauseChannel(m_channel);
    m_state = ss_Stop;
}

void TSoundObject::Resume(bool restart)
{
    if (m_channel == 0 || !m_owner) {
        m_dead = true;
        return;
    }
    m_owner->GetAudio().PlayChannel(m_channel, restart);
    m_state = ss_Play;
}

void TSoundObject::CheckChannel()
{
    if (m_state == ss_Play && m_owner && m_owner->GetAudio().GetChannelActivity(m_channel) == aa_Stopped)
        m_dead = true;
}

// --- TSoundObjectCollection -------------------------------------------------------

ISoundObjectPtr TSoundObjectCollection::ItemAt(int index) const
{
    return Supports<ISoundObject>(m_items.GetItemsI(index));
}

void TSoundObjectCollection::Release(int index)
{
    if (ISoundObjectPtr item = ItemAt(index))
        item->Done();
    m_items.Delete(TVariant(std::int32_t(index)));
}

void TSoundObjectCollection::Clear()
{
    for (int i = m_items.GetCount() - 1; i >= 0; --i)
        Release(i);
}

ISoundObjectPtr TSoundObjectCollection::GetItem(const TVariant& selector)
{
    return Supports<ISoundObject>(m_items.GetItems(selector));
}

void TSoundObjectCollection::Add(const ISoundObjectPtr& item)
{
    if (item)
        m_items.Add(item, true, {});
}

void TSoundObjectCollection::UpdateSounds(std::uint32_t elapsedMs)
{
    for (int i = m_items.GetCount() - 1; i >= 0; --i) {
        ISoundObjectPtr item = ItemAt(i);
        if (!item)
            continue;
        if (item->NeedUpdate())
            item->Update(elapsedMs);
        else
            item->CheckChannel();
        if (item->GetDead())
            Release(i);
    }
}

void TSoundObjectCollection::StopSoundsByGroup(const std::string& group)
{
    if (group.empty())
        return;
    for (int i = m_items.GetCount() - 1; i >= 0; --i) {
        ISoundObjectPtr item = ItemAt(i);
        if (item && item->GetStoppableByGroup() && item->GetGroupName() == group) {
            item->StopSound();
            Release(i);
        }
    }
}

void TSoundObjectCollection::PauseSoundsByGroup(const std::string& group)
{
    if (group.empty())
        return;
    for (int i = m_items.GetCount() - 1; i >= 0; --i) {
        ISoundObjectPtr item = ItemAt(i);
        if (item && item->GetStoppableByGroup() && item->GetGroupName() == group)
            item->Pause();
    }
}

void TSoundObjectCollection::UnpauseSoundsByGroup(const std::string& group)
{
    if (group.empty())
        return;
    for (int i = m_items.GetCount() - 1; i >= 0; --i) {
        ISoundObjectPtr item = ItemAt(i);
        if (item && item->GetStoppableByGroup() && item->GetGroupName() == group)
            item->Resume(false);
    }
}

void TSoundObjectCollection::ChangeActiveSoundsVolume(std::int32_t soundVolume)
{
    for (int i = m_items.GetCount() - 1; i >= 0; --i) {
        if (ISoundObjectPtr item = ItemAt(i))
            item->SetVolume(soundVolume);
    }
}

// --- TSoundManager ----------------------------------------------------------------

TSoundManager::TSoundManager(IAudioLibrary& audio)
    : m_audio(audio), m_soundObjects(std::make_shared<TSoundObjectCollection>())
{
}

void TSoundManager::Init(const IResourceCollectionPtr& resources, TTopScreenNameSource topScreenName)
{
    m_resources = resources;
    m_topScreenName = std::move(topScreenName);
}

void TSoundManager::Done()
{
    m_resources = nullptr;
    m_topScreenName = nullptr;
    m_musicChannels.clear();
    m_muteChannels.clear();
    m_soundObjects->Clear();
}

bool TSoundManager::InitAudioLibrary()
{
    m_audioLoaded = m_audio.Init();
    return m_audioLoaded;
}

void TSoundManager::DoneAudioLibrary()
{
    if (!m_audioLoaded)
        return;
    m_audio.Free();
    m_audioLoaded = false;
}

void TSoundManager::SetSoundEngineActive(bool value)
{
    m_soundEngineActive = value;
    if (!m_audioLoaded)
        return;
    if (value)
        m_audio.Start();
    else
        m_audio.Pause();
}

void TSoundManager::Update(std::uint32_t elapsedMs)
{
    if (!m_audioLoaded)
        return;
    m_soundObjects->UpdateSounds(elapsedMs);
    CheckMuteMusicSounds();
}

// --- Volumes ---

void TSoundManager::ChangeMusicVolume(const TVariant& value)
{
    if (!m_audioLoaded)
        return;
    try {
        m_musicVolume = VolumeFromVariant(value);
    } catch (const EConvertError&) {
        Diagnostics::Warning("the music volume \"" + VarToStr(value) + "\" is not a number; it stays " +
                             std::to_string(m_musicVolume));
        return;
    }
    if (!m_musicChannels.empty())
        m_audio.SetChannelAttributes(CurrentMusicChannel(), m_musicVolume, AUDIO_KeepPan);
}

void TSoundManager::ChangeSoundVolume(const TVariant& value)
{
    if (!m_audioLoaded)
        return;
    try {
        m_soundVolume = std::min(VolumeFromVariant(value), 100);
    } catch (const EConvertError&) {
        Diagnostics::Warning("the sound volume \"" + VarToStr(value) + "\" is not a number; it stays " +
                             std::to_string(m_soundVolume));
        return;
    }
    m_soundObjects->ChangeActiveSoundsVolume(m_soundVolume);
}

// --- Music ---

TAudioHandle TSoundManager::CurrentMusicChannel()
{
    if (m_musicChannels.empty())
        return 0;
    TAudioHandle stored = m_musicChannels.back();
    TAudioHandle channel = m_audio.GetSampleChannel(stored);
    return channel != 0 ? channel : stored;
}

IMusicResourcePtr TSoundManager::FindMusicResource(const std::string& name)
{
    if (!m_resources)
        return nullptr;
    return Supports<IMusicResource>(m_resources->GetItems(TVariant(name)));
}

TAudioHandle TSoundManager::PlayMusic(const IMusicPtr& music)
{
    if (!m_audioLoaded || !music)
        return 0;
    IMusicResourcePtr resource = FindMusicResource(music->GetMusicResourceName());
    if (!resource)
        return 0;
    resource->SelectMusicResource();
    TAudioHandle handle = resource->GetMusicHandle();
    if (handle == 0)
        return 0;
    // The previous music fades out and ends while the new one rises.
    if (!m_musicChannels.empty())
        m_audio.SlideChannelVolume(CurrentMusicChannel(), AUDIO_FadeOut, DV_EngineMusicChangeTime);
    if (m_audio.GetChannelActivity(handle) != aa_Stopped)
        m_audio.StopChannel(handle);
    TAudioHandle channel = resource->GetMusicFormat() == mf_MO3 ? handle : m_audio.GetSampleChannel(handle);
    m_musicChannels.push_back(channel);
    if (channel != 0) {
        m_audio.SetChannelAttributes(channel, 0, AUDIO_KeepPan);
        m_audio.SlideChannelVolume(channel, m_musicVolume, DV_EngineMusicChangeTime);
        m_audio.PlayChannel(channel, true);
    }
    return channel;
}

void TSoundManager::StopMusic(const IMusicPtr& music)
{
    if (!m_audioLoaded || !music || m_musicChannels.empty())
        return;
    // No new selection here: a group answers with the member it last played.
    IMusicResourcePtr resource = FindMusicResource(music->GetMusicResourceName());
    if (!resource || resource->GetMusicHandle() != m_musicChannels.back())
        return;
    m_audio.SlideChannelVolume(CurrentMusicChannel(), AUDIO_FadeOut, DV_EngineMusicChangeTime);
    m_musicChannels.pop_back();
    if (m_musicChannels.empty())
        return;
    // The previous music comes back.
    TAudioHandle channel = CurrentMusicChannel();
    m_audio.SetChannelAttributes(channel, 0, AUDIO_KeepPan);
    if (m_musicVolume > 0)
        m_audio.SlideChannelVolume(channel, m_musicVolume, DV_EngineMusicChangeTime);
    m_audio.PlayChannel(channel, false);
}

void TSoundManager::PauseCurrentMusic(std::int32_t fadeMs)
{
    if (!m_audioLoaded || m_musicChannels.empty())
        return;
    TAudioHandle channel = CurrentMusicChannel();
    if (fadeMs == 0)
        m_audio.PauseChannel(channel);
    else
        m_audio.SlideChannelVolume(channel, 0, fadeMs == -1 ? DV_EngineMusicPauseTime : fadeMs);
}

void TSoundManager::UnpauseCurrentMusic(std::int32_t fadeMs)
{
    if (!m_audioLoaded || m_musicChannels.empty())
        return;
    TAudioHandle channel = CurrentMusicChannel();
    if (fadeMs == -1)
        m_audio.SlideChannelVolume(channel, m_musicVolume, DV_EngineMusicUnpauseTime);
    else if (fadeMs > 0)
        m_audio.SlideChannelVolume(channel, m_musicVolume, fadeMs);
    else
        m_audio.PlayChannel(channel, false);
}

void TSoundManager::MuteMusic(TAudioHandle channel)
{
    m_muteChannels.push_back(channel);
    PauseCurrentMusic(-1);
}

void TSoundManager::CheckMuteMusicSounds()
{
    if (m_muteChannels.empty())
        return;
    for (int i = int(m_muteChannels.size()) - 1; i >= 0; --i) {
        if (m_audio.GetChannelActivity(m_muteChannels[i]) != aa_Playing)
            m_muteChannels.erase(m_muteChannels.begin() + i);
    }
    if (m_muteChannels.empty())
        UnpauseCurrentMusic(-1);
}

// --- Sounds ---

TAudioHandle TSoundManager::PlaySound(const ISoundPtr& sound)
{
    if (!m_audioLoaded || !sound)
        return 0;
    auto object = TAbstractObject::Create<TSoundObject>();
    object->Init(this);
    TAudioHandle channel = object->SetSound(sound);
    if (channel == 0)
        return 0;
    object->SetGroupName(m_topScreenName ? m_topScreenName() : std::string());
    object->Update(0);
    if (!object->GetDead())
        m_soundObjects->Add(object);
    else
        object->Done();
    return channel;
}

void TSoundManager::StopSound(const ISoundPtr& sound)
{
    if (!m_audioLoaded || !sound)
        return;
    ISoundResourcePtr resource = FindSoundResource(m_resources, sound->GetSoundResourceName());
    TAudioHandle sample = resource ? resource->GetSoundHandle() : 0;
    if (sample != 0) {
        std::int32_t fadeMs = sound->GetStopFadingTime();
        if (fadeMs != 0) {
            if (fadeMs == -1)
                fadeMs = DV_EngineSoundStopFaidingTime;
            for (TAudioHandle channel : m_audio.GetSampleChannels(sample))
                m_audio.SlideChannelVolume(channel, AUDIO_FadeOut, fadeMs);
        } else {
            m_audio.StopSample(sample);
        }
    }
    CheckMuteMusicSounds();
}

void TSoundManager::StopSounds()
{
    if (!m_audioLoaded)
        return;
    if (m_resources) {
        for (int i = 0; i < m_resources->GetCount(); ++i) {
            ISoundResourcePtr resource = Supports<ISoundResource>(m_resources->GetItems(TVariant(std::int32_t(i))));
            // A sound never asked for has nothing playing; asking would load it.
            if (!resource || resource->GetLoadByDemand())
                continue;
            TAudioHandle sample = resource->GetSoundHandle();
            if (sample != 0)
                m_audio.StopSample(sample);
        }
    }
    m_soundObjects->Clear();
    CheckMuteMusicSounds();
}

void TSoundManager::StopSoundsByGroup(const std::string& group)
{
    if (m_audioLoaded)
        m_soundObjects->StopSoundsByGroup(group);
}

void TSoundManager::PauseSoundsByGroup(const std::string& group)
{
    if (!m_audioLoaded)
        return;
    m_soundObjects->PauseSoundsByGroup(group);
    CheckMuteMusicSounds();
}

void TSoundManager::UnpauseSoundsByGroup(const std::string& group)
{
    if (!m_audioLoaded)
        return;
    m_soundObjects->UnpauseSoundsByGroup(group);
    CheckMuteMusicSounds();
}

bool TSoundManager::ChannelIsActive(TAudioHandle channel)
{
    if (!m_audioLoaded || channel == 0)
        return false;
    for (int i = 0; i < m_soundObjects->GetCount(); ++i) {
        ISoundObjectPtr item = m_soundObjects->GetItem(TVariant(std::int32_t(i)));
        if (item && item->GetChannel() == channel)
            return true;
    }
    return false;
}

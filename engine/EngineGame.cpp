// TEngine: making the game, resources and audio.
// TODO: the game description file, the resource collection and the sound manager are not
// wired in yet: LoadGame fails, the resource operations find nothing and audio is silent.
#include "engine/Engine.h"

bool TEngine::LoadGame(const std::string&)
{
    // TODO: decipher and parse the game description file, create the game by its "type" and
    // "name", load it, store it with SetGame and call its Init.
    return false;
}

std::string TEngine::LoadCryptFile(const std::string&, const std::string&)
{
    // TODO: read through the resource reader and decipher with the key.
    return {};
}

void TEngine::LoadResourcesFromStorage(const IHierStoragePtr&, const std::string&, TLoadMode)
{
    // TODO: in lm_Asynchronous mode run ProcessMessage before each resource.
}

void TEngine::LoadResources(const std::string&, const std::string&, TLoadMode) {}

void TEngine::UnloadResources(const std::string&) {}

void TEngine::FreeResources(const std::string&) {}

std::shared_ptr<IResource> TEngine::GetResource(const std::string&)
{
    return nullptr;
}

void TEngine::FreeResource(const std::string&) {}

std::shared_ptr<IResourceCollection> TEngine::GetResources()
{
    return nullptr;
}

bool TEngine::InitAudioLibrary()
{
    // TODO: start the sound manager and apply "MusicVolume" and "SoundVolume".
    return false;
}

void TEngine::DoneAudioLibrary() {}

void TEngine::UpdateSoundManager(std::uint32_t) {}

std::uint32_t TEngine::PlayMusic(const std::shared_ptr<IMusic>&)
{
    return 0;
}

void TEngine::StopMusic(const std::shared_ptr<IMusic>&) {}

void TEngine::PauseCurrentMusic(std::int32_t) {}

void TEngine::UnpauseCurrentMusic(std::int32_t) {}

std::uint32_t TEngine::PlaySound(const std::shared_ptr<ISound>&)
{
    return 0;
}

void TEngine::StopSound(const std::shared_ptr<ISound>&) {}

void TEngine::SetPausedSounds(const std::string&, bool) {}

void TEngine::StopSounds() {}

void TEngine::StopSoundsByGroup(const std::string&) {}

bool TEngine::ChannelIsActive(std::uint32_t)
{
    return false;
}

void TEngine::ChangeMusicVolume(const TVariant&) {}

void TEngine::ChangeSoundVolume(const TVariant&) {}

bool TEngine::GetSoundEngineActive()
{
    return m_soundEngineActive;
}

void TEngine::SetSoundEngineActive(bool value)
{
    // TODO: pause or resume the audio output through the sound manager.
    m_soundEngineActive = value;
}

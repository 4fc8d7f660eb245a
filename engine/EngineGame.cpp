// TEngine: making the game, resources and audio.
#include "engine/Engine.h"

#include "engine/AudioLibrary.h"
#include "engine/Resource.h"
#include "engine/SoundManager.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/files/Cipher.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/files/ResourceReader.h"
#include "foundation/storage/XMLStorage.h"
#include "platform/dummy/DummyAudioDevice.h"

namespace {

// Lines split at CR, LF or CR LF, each one then ended by LF; "" stays "".
std::string JoinLinesWithLF(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 1);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n')
            ++i;
        out.append(text, start, i - start);
        out += '\n';
        if (i < text.size())
            i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    }
    return out;
}

// The whole content of a file found by the resource reader; false when it cannot be opened.
bool ReadWholeFile(TEngine& engine, const std::string& fileName, std::string& bytes)
{
    const std::unique_ptr<TStream> stream = engine.GetResourceStream(fileName);
    if (!stream)
        return false;
    bytes = ResourceReader::LoadStringFromStream(stream.get());
    return !bytes.empty();
}

}  // namespace

void TEngine::CreateResourcesAndAudio()
{
    m_resources = TAbstractObject::Create<TResourceCollection>();
    if (!m_audioDevice) {
        m_noAudioDevice = std::make_unique<TDummyAudioDevice>(false);
        m_audioDevice = m_noAudioDevice.get();
    }
    m_audio = std::make_unique<TMixerAudioLibrary>(*m_audioDevice);
    auto manager = std::make_shared<TSoundManager>(*m_audio);
    manager->CreateStructure();
    m_soundManager = manager;
}

bool TEngine::LoadGame(const std::string& fileName)
{
    bool result = false;
    try {
        const IHierStoragePtr root = XMLStorage::CreateStorageFromUTF8(LoadCryptFile(fileName, INI_EncryptionKey));
        if (root) {
            const std::string name = EngineGeneralClasses::GetStrAttr(root, "name", "");
            const std::string type = EngineGeneralClasses::GetStrAttr(root, "type", "");
            const auto game = Supports<IGame>(EngineGeneralClasses::CreateNamedObject(type, name));
            if (game) {
                SetGame(game);
                if (const auto persist = Supports<IPersistObject>(game))
                    persist->Load(root);
                game->Init(SelfAs<IEngine>(this));
                result = true;
            }
        }
    } catch (...) {
        // A broken game file or a game that fails to load is a failed start.
        result = false;
    }
    XMLStorage::ClearOutStorageCache();
    return result;
}

std::string TEngine::LoadCryptFile(const std::string& fileName, const std::string& key)
{
    std::string text;
    try {
        text = JoinLinesWithLF(ResourceReader::LoadStringFromStream(ResourceReader::GetStreamForFile(fileName).get()));
    } catch (...) {
        text.clear();
    }
    if (key.empty())
        return text;
    return TCipher_Xtea(key).CodeString(text, paDecode, SF_Hex);
}

void TEngine::LoadResources(const std::string& fileName, const std::string& group, TLoadMode mode)
{
    try {
        const IHierStoragePtr root = XMLStorage::CreateStorageFromUTF8(LoadCryptFile(fileName, INI_EncryptionKey));
        if (root)
            LoadResourcesFromStorage(root, group, mode);
    } catch (...) {
        // A definition file that cannot be read or parsed loads nothing.
    }
}

void TEngine::LoadResourcesFromStorage(const IHierStoragePtr& storage, const std::string& group, TLoadMode mode)
{
    if (!m_resources)
        return;
    std::function<void()> tick;
    // Keeps the screen animated; the tick may run a whole frame of the game.
    if (mode == lm_Asynchronous)
        tick = [this] { ProcessMessage(); };
    EngineResources::LoadResourcesFromStorage(storage, m_resources, SelfAs<IResourceOwner>(this), group, tick);
}

void TEngine::UnloadResources(const std::string& group)
{
    if (m_resources)
        m_resources->UnloadResourceByGroup(group);
}

void TEngine::FreeResources(const std::string& group)
{
    if (m_resources)
        m_resources->FreeResourceByGroup(group);
}

std::shared_ptr<IResource> TEngine::GetResource(const std::string& name)
{
    return m_resources ? m_resources->GetItems(TVariant(name)) : nullptr;
}

void TEngine::FreeResource(const std::string& name)
{
    if (m_resources && m_resources->GetItems(TVariant(name)))
        m_resources->Delete(TVariant(name));
}

std::shared_ptr<IResourceCollection> TEngine::GetResources()
{
    return m_resources;
}

std::unique_ptr<TStream> TEngine::GetResourceStream(const std::string& fileName)
{
    try {
        return ResourceReader::GetStreamForFile(fileName);
    } catch (...) {
        return nullptr;
    }
}

bool TEngine::InitAudioLibrary()
{
    bool result = false;
    try {
        m_soundManager->Init(m_resources,
                             [this] { return m_game ? m_game->GetTopGSName() : std::string(); });
        result = m_soundManager->InitAudioLibrary();
        if (result) {
            ChangeMusicVolume(m_params->GetParamValue("MusicVolume", TVariant(std::int32_t{30})));
            ChangeSoundVolume(m_params->GetParamValue("SoundVolume", TVariant(std::int32_t{70})));
        }
    } catch (...) {
        // The game runs silent.
    }
    return result;
}

void TEngine::DoneAudioLibrary()
{
    m_soundManager->DoneAudioLibrary();
    m_soundManager->Done();
}

void TEngine::UpdateSoundManager(std::uint32_t elapsed)
{
    m_soundManager->Update(elapsed);
}

// Samples and music are read whole into memory, so archive entries load like plain files.
std::uint32_t TEngine::GetMusic(const std::string& fileName)
{
    try {
        std::string bytes;
        if (m_soundManager->GetAudioLoaded() && ReadWholeFile(*this, fileName, bytes))
            return m_audio->LoadMusic(bytes.data(), bytes.size(), true, true);
    } catch (...) {
    }
    return 0;
}

std::uint32_t TEngine::GetSound(const std::string& fileName, std::uint16_t maxPlaybacks, bool loop)
{
    try {
        std::string bytes;
        if (m_soundManager->GetAudioLoaded() && ReadWholeFile(*this, fileName, bytes))
            return m_audio->LoadSample(bytes.data(), bytes.size(), maxPlaybacks, loop);
    } catch (...) {
    }
    return 0;
}

std::uint32_t TEngine::GetSampleMusic(const std::string& fileName, std::uint32_t& sample)
{
    sample = 0;
    if (!m_soundManager->GetAudioLoaded())
        return 0;
    sample = GetSound(fileName, 1, true);
    return sample ? m_audio->GetSampleChannel(sample) : 0;
}

void TEngine::FreeMusic(std::uint32_t handle)
{
    if (m_soundManager->GetAudioLoaded())
        m_audio->FreeMusic(handle);
}

void TEngine::FreeSound(std::uint32_t handle)
{
    if (m_soundManager->GetAudioLoaded())
        m_audio->FreeSample(handle);
}

std::uint32_t TEngine::PlayMusic(const std::shared_ptr<IMusic>& music)
{
    return m_soundManager->PlayMusic(music);
}

void TEngine::StopMusic(const std::shared_ptr<IMusic>& music)
{
    m_soundManager->StopMusic(music);
}

void TEngine::PauseCurrentMusic(std::int32_t value)
{
    m_soundManager->PauseCurrentMusic(value);
}

void TEngine::UnpauseCurrentMusic(std::int32_t value)
{
    m_soundManager->UnpauseCurrentMusic(value);
}

std::uint32_t TEngine::PlaySound(const std::shared_ptr<ISound>& sound)
{
    return m_soundManager->PlaySound(sound);
}

void TEngine::StopSound(const std::shared_ptr<ISound>& sound)
{
    m_soundManager->StopSound(sound);
}

void TEngine::SetPausedSounds(const std::string& group, bool paused)
{
    if (paused)
        m_soundManager->PauseSoundsByGroup(group);
    else
        m_soundManager->UnpauseSoundsByGroup(group);
}

void TEngine::StopSounds()
{
    m_soundManager->StopSounds();
}

void TEngine::StopSoundsByGroup(const std::string& group)
{
    m_soundManager->StopSoundsByGroup(group);
}

bool TEngine::ChannelIsActive(std::uint32_t handle)
{
    return m_soundManager->ChannelIsActive(handle);
}

void TEngine::ChangeMusicVolume(const TVariant& value)
{
    m_soundManager->ChangeMusicVolume(value);
}

void TEngine::ChangeSoundVolume(const TVariant& value)
{
    m_soundManager->ChangeSoundVolume(value);
}

bool TEngine::GetSoundEngineActive()
{
    return m_soundManager->GetSoundEngineActive();
}

void TEngine::SetSoundEngineActive(bool value)
{
    m_soundManager->SetSoundEngineActive(value);
}

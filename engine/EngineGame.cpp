// TEngine: making the game, resources and audio.
// TODO: the resource collection and the sound manager are not wired in yet: the resource
// operations find nothing and audio is silent.
#include "engine/Engine.h"

#include "foundation/AttrRoutines.h"
#include "foundation/Cipher.h"
#include "foundation/EngineConstants.h"
#include "foundation/ResourceReader.h"
#include "foundation/XMLStorage.h"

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

}  // namespace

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

// TEngine: making the game, resources and audio.
#include "engine/Engine.h"

#include "engine/AudioLibrary.h"
#include "engine/Resource.h"
#include "engine/SoundManager.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/files/Cipher.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/EngineConstants.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/files/ResourceReader.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Strings.h"
#include "platform/dummy/DummyAudioDevice.h"

#include <algorithm>

namespace {

// Lines split at CR, LF or CR LF, each one then ended by LF; "" stays "".
std::string JoinLinesWithLF(const std::string& text)
{
    std::string out;
    // Each line break becomes one LF and never grows, so the result can exceed the input by one
    // character at most: the LF added after a last line that had none.
    out.reserve(text.size() + 1);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n')
            ++i;
        out.append(text, start, i - start);
        out += '\n';
        // A CR LF pair is stepped over as one break. For "a\r\nb" the first pass writes "a\n" and
        // moves i from 1 to 3, the second writes "b\n". Stepping by one would turn the pair into
        // an extra empty line.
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
    // An empty file gives false as well, so LoadAudio reports it as unreadable and the decoder is
    // not called with zero bytes.
    return !bytes.empty();
}

// A data file's name as its reader finds it: a relative name lies in the application folder.
std::string ShownFileName(const std::string& fileName)
{
    std::string name = fileName;
    // The slashes are turned first, so the test for a leading '/' also catches a name that began
    // with a backslash. "data\game.xml" is shown as the application path followed by
    // "data/game.xml". The result is used in messages, not for opening the file.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!name.empty() && name[0] != '/' && !StartsText("res:", name) && name.find('%') == std::string::npos)
        name = EngineRoutines::GetApplicationPath() + name;
    return "\"" + name + "\"";
}

const std::string StartFailure = "the game could not be started: ";

}  // namespace

// Builds from the bottom up, because the audio library takes the device and the sound manager
// takes the library. The methods below use m_audio and m_soundManager without a null test, so this
// has to run before them.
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
    // Each way the start fails gives one line naming the file and the cause.
    const std::string file = "game file " + ShownFileName(fileName);
    const auto fail = [&file](const std::string& cause) {
        Diagnostics::Error(StartFailure + file + cause);
        return false;
    };
    bool result = false;
    const ResourceReader::TLoadScope load;
    try {
        // The lambda is called on the spot, so its early returns leave the lambda and not
        // LoadGame. Success, a reported failure and a caught exception thus all reach the cache
        // clearing at the end.
        result = [&] {
            // This stream is opened just as a test and dropped at once. LoadCryptFile turns a read
            // error into an empty text, so without the test a missing file would be reported as
            // empty or undecipherable.
            if (!GetResourceStream(fileName))
                return fail(" cannot be opened");
            const std::string text = LoadCryptFile(fileName, INI_EncryptionKey);
            if (text.empty())
                return fail(" is empty or cannot be deciphered");
            IHierStoragePtr root;
            // Parse errors are caught separately so that they get the parser's own failure text;
            // exceptions from later steps go to the outer catch.
            try {
                root = XMLStorage::CreateStorageFromUTF8(text);
            } catch (const std::exception&) {
                Diagnostics::Error(StartFailure + XMLStorage::ParseFailureText(file));
                return false;
            }
            if (!root || root->GetName().empty())
                return fail(" holds no XML element");
            const std::string name = EngineGeneralClasses::GetStrAttr(root, "name", "");
            const std::string type = EngineGeneralClasses::GetStrAttr(root, "type", "");
            const INamedObjectPtr object = EngineGeneralClasses::CreateNamedObject(type, name);
            const auto game = Supports<IGame>(object);
            if (type.empty())
                return fail(" names no game type");
            // A null object means that the type could not be made. An object without IGame means
            // that the type exists but is something else, and the message tells the two apart.
            if (!game)
                return fail(" names the type \"" + type + "\"" + (object ? ", which is not a game" : ", which is unknown"));
            // The game is set first, then loaded from the same root element that gave its name and
            // type, and initialised last, so Init finds the loaded data in place. A game without
            // IPersistObject skips the loading.
            SetGame(game);
            if (const auto persist = Supports<IPersistObject>(game))
                persist->Load(root);
            game->Init(SelfAs<IEngine>(this));
            return true;
        }();
    } catch (...) {
        // A game that fails to load is a failed start.
        result = fail(": " + Diagnostics::CurrentExceptionText());
    }
    XMLStorage::ClearOutStorageCache();
    return result;
}

std::string TEngine::LoadCryptFile(const std::string& fileName, const std::string& key)
{
    std::string text;
    try {
        // Line ends are unified before deciphering, so this affects the hex text of an enciphered
        // file, or the content itself when there is no key. The temporary stream lives until the
        // end of the statement, long enough for the read.
        text = JoinLinesWithLF(ResourceReader::LoadStringFromStream(ResourceReader::GetStreamForFile(fileName).get()));
    } catch (...) {
        Diagnostics::Warning(ShownFileName(fileName) + " cannot be read: " + Diagnostics::CurrentExceptionText());
        text.clear();
    }
    // Without a key the file is taken as plain text.
    if (key.empty())
        return text;
    // Deciphering stands outside the try, so an exception here goes to the caller. LoadGame makes
    // it a failed start, LoadResources a warning.
    return TCipher_Xtea(key).CodeString(text, paDecode, SF_Hex);
}

void TEngine::LoadResources(const std::string& fileName, const std::string& group, TLoadMode mode)
{
    // A definition file that cannot be read or parsed loads nothing; the game goes on.
    const std::string file = "resource file " + ShownFileName(fileName);
    const ResourceReader::TLoadScope load;
    try {
        const std::string text = LoadCryptFile(fileName, INI_EncryptionKey);
        // An unreadable file has already been warned about by LoadCryptFile; this second line adds
        // that it was a resource file.
        if (text.empty()) {
            Diagnostics::Warning(file + " cannot be read or deciphered");
            return;
        }
        const IHierStoragePtr root = XMLStorage::CreateStorageFromUTF8(text);
        if (!root || root->GetName().empty()) {
            Diagnostics::Warning(file + " holds no XML element");
            return;
        }
        // Still inside the try: an exception while the resources are being built also ends as a
        // warning instead of reaching the caller.
        LoadResourcesFromStorage(root, group, mode);
    } catch (...) {
        Diagnostics::Warning(XMLStorage::ParseFailureText(file));
    }
}

void TEngine::LoadResourcesFromStorage(const IHierStoragePtr& storage, const std::string& group, TLoadMode mode)
{
    if (!m_resources)
        return;
    // Stays empty unless the mode is lm_Asynchronous. Each tick handles one waiting event or, if
    // there is none, may run a frame, so game code can call back into the engine while this load
    // is still under way.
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
    // Gives null both for a missing collection and when the lookup finds nothing, so callers have
    // to test the result.
    return m_resources ? m_resources->GetItems(TVariant(name)) : nullptr;
}

void TEngine::FreeResource(const std::string& name)
{
    // The lookup comes first so that Delete is not asked to remove a name the collection does not
    // hold.
    if (m_resources && m_resources->GetItems(TVariant(name)))
        m_resources->Delete(TVariant(name));
}

std::shared_ptr<IResourceCollection> TEngine::GetResources()
{
    return m_resources;
}

std::uint64_t TEngine::GetResourceGeneration()
{
    // The number comes from EngineResources and not from the collection itself; 0 stands for
    // having no collection.
    return m_resources ? EngineResources::ResourceGeneration() : 0;
}

// Turns a failed opening into a warning and a null stream, so callers test for null instead of
// catching.
std::unique_ptr<TStream> TEngine::GetResourceStream(const std::string& fileName)
{
    try {
        return ResourceReader::GetStreamForFile(fileName);
    } catch (...) {
        Diagnostics::Warning(ShownFileName(fileName) + " cannot be read: " + Diagnostics::CurrentExceptionText());
        return nullptr;
    }
}

bool TEngine::InitAudioLibrary()
{
    bool result = false;
    try {
        // The manager gets a function rather than a name, so it reads the top state name from
        // whichever game is set at the time of the call, and "" while there is none.
        m_soundManager->Init(m_resources,
                             [this] { return m_game ? m_game->GetTopGSName() : std::string(); });
        result = m_soundManager->InitAudioLibrary();
        if (result) {
            // The volumes are applied once the output has started; 30 and 70 are used when the
            // parameters have no value.
            ChangeMusicVolume(m_params->GetParamValue("MusicVolume", TVariant(std::int32_t{30})));
            ChangeSoundVolume(m_params->GetParamValue("SoundVolume", TVariant(std::int32_t{70})));
        }
    } catch (...) {
        Diagnostics::Warning("the sound output cannot be started, the game runs silent: " +
                             Diagnostics::CurrentExceptionText());
    }
    return result;
}

void TEngine::DoneAudioLibrary()
{
    // Undoes InitAudioLibrary in reverse: the library is ended first, then the manager.
    m_soundManager->DoneAudioLibrary();
    m_soundManager->Done();
}

void TEngine::UpdateSoundManager(std::uint32_t elapsed)
{
    // RunFrame calls this before it looks for a game, so sound is updated even with no game set.
    // The elapsed time is already capped there at DV_MaxFrameDuration.
    m_soundManager->Update(elapsed);
}

// Samples and music are read whole into memory, so archive entries load like plain files.
std::uint32_t TEngine::GetMusic(const std::string& fileName)
{
    // The bytes belong to LoadAudio and are gone when it returns, so the pointer given to the
    // library is valid only during the load.
    return LoadAudio(fileName, "music", [this](const std::string& bytes) {
        return m_audio->LoadMusic(bytes.data(), bytes.size(), true, true);
    });
}

std::uint32_t TEngine::GetSound(const std::string& fileName, std::uint16_t maxPlaybacks, bool loop)
{
    return LoadAudio(fileName, "sound", [this, maxPlaybacks, loop](const std::string& bytes) {
        return m_audio->LoadSample(bytes.data(), bytes.size(), maxPlaybacks, loop);
    });
}

// Shared path of GetMusic and GetSound: it reads the file, lets load make the handle and turns
// every failure into a warning and 0. Callers therefore treat 0 as having no sound, whatever the
// cause.
std::uint32_t TEngine::LoadAudio(const std::string& fileName, const char* kind,
                                 const std::function<std::uint32_t(const std::string& bytes)>& load)
{
    // Without a sound output nothing is loaded, and that is no failure.
    if (!m_soundManager->GetAudioLoaded())
        return 0;
    const std::string file = std::string(kind) + " file " + ShownFileName(fileName);
    try {
        std::string bytes;
        if (!ReadWholeFile(*this, fileName, bytes)) {
            Diagnostics::Warning(file + " cannot be read");
            return 0;
        }
        // A handle other than 0 leaves here; the warning below is reached only when load gave 0.
        if (const std::uint32_t handle = load(bytes))
            return handle;
        Diagnostics::Warning(file + " cannot be decoded (or every slot is taken)");
    } catch (...) {
        Diagnostics::Warning(file + " cannot be loaded: " + Diagnostics::CurrentExceptionText());
    }
    return 0;
}

std::uint32_t TEngine::GetSampleMusic(const std::string& fileName, std::uint32_t& sample)
{
    // Cleared first, so the caller sees 0 on each path that loads nothing.
    sample = 0;
    if (!m_soundManager->GetAudioLoaded())
        return 0;
    // Music played from a sample is loaded looping and with a single playback. The sample goes
    // back to the caller beside the channel, since FreeSound needs the sample handle and not the
    // channel.
    sample = GetSound(fileName, 1, true);
    return sample ? m_audio->GetSampleChannel(sample) : 0;
}

void TEngine::FreeMusic(std::uint32_t handle)
{
    // Handles are passed on only while the output is loaded, the same condition under which
    // LoadAudio gives them out.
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
    // From here on the calls go straight to the sound manager, which must already have been
    // created.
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
    // SetApplicationFocus passes the focus state here, so the sound engine is switched off when
    // the window loses focus and on again when it returns.
    m_soundManager->SetSoundEngineActive(value);
}

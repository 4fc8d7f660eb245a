/*
 * Plays the engine's part in widget tests by keeping named parameters and resources in memory and
 * writing down the calls it gets. Names pass through one lower-casing helper on both storing and
 * lookup, so tests may spell them in either case. Resources arrive one at a time or from a list
 * file, whose files are opened through a folder owner that the engine keeps alive together with
 * the list. Sounds and music are only logged and answered with made-up handles. The builders at
 * the end paint surfaces in code, so a test needs no image files.
 */
#include "tests/widgetsupport/RecordingEngine.h"

#include <fstream>
#include <iterator>

#include "engine/FontResource.h"
#include "engine/Resource.h"
#include "engine/SoundDefinitions.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/files/Stream.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Strings.h"

namespace {
// Folds only A to Z, so the result does not depend on the locale and other bytes, such as those of
// UTF-8 text, pass unchanged.
std::string Lower(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// Files of a resource list from one folder ("\\" read as "/"), no audio.
class TFolderResourceOwner : public IResourceOwner {
public:
    TFolderResourceOwner(std::string folder, std::shared_ptr<IResourceCollection> resources)
        : m_folder(std::move(folder)), m_resources(std::move(resources))
    {
    }
    std::unique_ptr<TStream> GetResourceStream(const std::string& fileName) override
    {
        // With the folder "data", the name "img\a.png" opens "data/img/a.png". A file that cannot
        // be opened gives null rather than a closed stream.
        std::string path = fileName;
        for (char& c : path)
            c = c == '\\' ? '/' : c;
        auto stream = std::make_unique<TFileStream>(m_folder + "/" + path, fm_Read);
        return stream->IsOpen() ? std::move(stream) : nullptr;
    }
    TEnginePixelFormat GetPixelFormat() override { return {}; }
    std::uint32_t RGBToPixelColor(std::uint32_t) override { return 0; }
    std::uint32_t GetMusic(const std::string&) override { return 0; }
    void FreeMusic(std::uint32_t) override {}
    std::uint32_t GetSound(const std::string&, std::uint16_t, bool) override { return 0; }
    std::uint32_t GetSampleMusic(const std::string&, std::uint32_t& sample) override
    {
        // The out parameter is set as well, so the caller never reads a leftover value next to the
        // zero handle.
        sample = 0;
        return 0;
    }
    void FreeSound(std::uint32_t) override {}
    IResourcePtr GetResource(const std::string& name) override
    {
        auto resources = m_resources.lock();
        return resources ? resources->GetItems(TVariant(name)) : nullptr;
    }

private:
    std::string m_folder;
    // Weak because the list is loaded with this owner: a strong pointer here could let the two
    // keep each other alive. Once the list is gone, GetResource gives null.
    std::weak_ptr<IResourceCollection> m_resources;
};
}  // namespace

TRecordingEngine::TRecordingEngine()
{
    // These two are known from the start, so they can still be changed under RefuseUnknownParams;
    // any other parameter has to be set before that flag is turned on.
    m_params["screenwidth"] = TVariant(std::int32_t{1024});
    m_params["screenheight"] = TVariant(std::int32_t{768});
}

TRecordingEngine::~TRecordingEngine()
{
    // The body runs before any member is destroyed, so the lists are emptied while
    // m_resourceOwners still holds their owners.
    for (const auto& list : m_resourceLists)
        list->Clear();
}

// A list that fails to parse or cannot be read gives a warning and 0, and leaves the resources
// already registered as they were.
int TRecordingEngine::LoadResourceList(const std::string& listFile, const std::string& folder)
{
    IHierStoragePtr storage;
    try {
        storage = XMLStorage::CreateStorageFromFile(listFile);
    } catch (...) {
        Diagnostics::Warning(XMLStorage::ParseFailureText(listFile));
        return 0;
    }
    if (!storage) {
        Diagnostics::Warning("resource list '" + listFile + "' cannot be read");
        return 0;
    }
    auto resources = TAbstractObject::Create<TResourceCollection>();
    auto owner = std::make_shared<TFolderResourceOwner>(folder, resources);
    EngineResources::LoadResourcesFromStorage(storage, resources, owner, "recording");
    // The engine keeps both: the owner reaches its list only through a weak pointer, which would
    // expire on return if nothing else held the list.
    m_resourceOwners.push_back(owner);
    m_resourceLists.push_back(resources);
    // An integer variant picks an item by position, where the folder owner passes a name. An item
    // whose name is already registered replaces the earlier one, yet the result still counts it.
    for (int i = 0; i < resources->GetCount(); ++i)
        AddResource(resources->GetItems(TVariant(static_cast<std::int32_t>(i))));
    return resources->GetCount();
}

void TRecordingEngine::AddResource(const std::shared_ptr<IResource>& resource)
{
    if (resource) {
        m_resources[Lower(resource->GetName())] = resource;
        // Moves on for a replaced name too, so code that remembers a lookup can tell that it must
        // look again. It starts at 1, so three added resources make it 4.
        ++m_resourceGeneration;
    }
}

void TRecordingEngine::SetParam(const std::string& name, const TVariant& value)
{
    // Uses find rather than the index operator, which would create the very entry being tested
    // for.
    if (RefuseUnknownParams && m_params.find(Lower(name)) == m_params.end())
        return;
    m_params[Lower(name)] = value;
}

bool TRecordingEngine::SynchronizeParams()
{
    Log.push_back("SynchronizeParams");
    return true;
}

bool TRecordingEngine::SaveTextToPrefsFile(const std::string& fileName, const std::string& text)
{
    // The default folder counts as not set, so a test that names no folder writes nothing into the
    // working directory.
    if (PrefsPath == "./" || PrefsPath.empty())
        return false;
    // No separator is put in, so PrefsPath must end with one: "out/" and "a.xml" give "out/a.xml",
    // but "out" gives "outa.xml". A file that cannot be opened makes the result false.
    std::ofstream file(PrefsPath + fileName, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

void TRecordingEngine::LoadResources(const std::string& fileName, const std::string& group, TLoadMode mode)
{
    Log.push_back("LoadResources " + fileName + " " + group + (mode == lm_Synchronous ? " synch" : " asynch"));
    if (mode != lm_Asynchronous)
        return;
    // No file is read and nothing is registered; the loop only hands control to the test, twice
    // with the default count. Resources the tree should find afterwards must come from AddResource
    // or LoadResourceList.
    for (int i = 0; i < ResourcesPerFile; ++i)
        if (AsyncFrame)
            AsyncFrame();
}

TVariant TRecordingEngine::GetParam(const std::string& name)
{
    auto it = m_params.find(Lower(name));
    return it == m_params.end() ? TVariant::Null() : it->second;
}

std::shared_ptr<IResource> TRecordingEngine::GetResource(const std::string& name)
{
    auto it = m_resources.find(Lower(name));
    return it == m_resources.end() ? nullptr : it->second;
}

std::uint32_t TRecordingEngine::PlaySound(const std::shared_ptr<ISound>& sound)
{
    // A null sound is not logged and uses up no handle. Handles start at 1, which leaves 0 to mean
    // that nothing was played.
    if (!sound)
        return 0;
    PlayedSounds.push_back(TSoundCall{sound->GetName(), sound->GetPan(), sound->GetVolume()});
    return m_nextHandle++;
}

void TRecordingEngine::StopSound(const std::shared_ptr<ISound>& sound)
{
    if (sound)
        StoppedSounds.push_back(sound->GetName());
}

ISymbolPtr TTestFontResource::GetSymbol(const std::u16string& text)
{
    // Only the first UTF-16 unit is looked up, so "AB" gives the symbol of A, and empty text or an
    // unknown character gives null.
    if (text.empty())
        return nullptr;
    auto it = m_symbols.find(text[0]);
    return it == m_symbols.end() ? nullptr : it->second;
}

void TTestFontResource::AddSymbol(char16_t character, const TRect& rect, std::int32_t wLeft, std::int32_t wRight)
{
    auto symbol = TAbstractObject::Create<TSymbol>();
    // The name is the decimal code, "65" for A. Adding a character again replaces its symbol.
    symbol->SetName(std::to_string(static_cast<int>(character)));
    symbol->SetScanCode(character);
    symbol->SetRect(rect);
    symbol->SetWLeft(wLeft);
    symbol->SetWRight(wRight);
    m_symbols[character] = symbol;
}

namespace TestResources {

ISurfacePtr SolidSurface(std::int32_t width, std::int32_t height, std::uint32_t argb)
{
    auto surface = std::make_shared<TSurface>();
    surface->SetAlphaChannel(true);
    // The size has to be set before the rows are written through ScanLine.
    surface->SetSize(width, height);
    TRGBQuad color = ColorFromARGB(argb);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x)
            surface->ScanLine(y)[x] = color;
    }
    return surface;
}

std::shared_ptr<TTestImageResource> Image(const std::string& name, const ISurfacePtr& surface)
{
    auto image = TAbstractObject::Create<TTestImageResource>();
    image->SetName(name);
    image->SetSurface(surface);
    return image;
}

std::shared_ptr<TTestFontResource> BoxFont(const std::string& name, const std::u16string& characters,
                                           std::int32_t glyphWidth, std::int32_t height, std::uint32_t argb)
{
    auto font = TAbstractObject::Create<TTestFontResource>();
    font->SetName(name);
    std::int32_t count = static_cast<std::int32_t>(characters.size());
    auto surface = std::make_shared<TSurface>();
    surface->SetAlphaChannel(true);
    // Each glyph takes glyphWidth + 1 columns. For "AB" with width 8 the surface is 18 wide, A
    // covers columns 0 to 7 and B 9 to 16, while 8 and 17 stay unpainted. A symbol's right edge is
    // exclusive: 8 for A, 17 for B.
    surface->SetSize(count * (glyphWidth + 1), height);
    TRGBQuad color = ColorFromARGB(argb);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t left = i * (glyphWidth + 1);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < glyphWidth; ++x)
                surface->ScanLine(y)[left + x] = color;
        }
        font->AddSymbol(characters[static_cast<std::size_t>(i)], TRect{left, 0, left + glyphWidth, height}, 0, 0);
    }
    font->SetSurface(surface);
    font->SetFontHeight(height);
    return font;
}

}  // namespace TestResources

std::uint32_t TRecordingEngine::PlayMusic(const std::shared_ptr<IMusic>& music)
{
    MusicLog.push_back("play " + (music ? music->GetName() : std::string()));
    if (!music)
        return 0;
    PlayedMusics.push_back(music->GetMusicResourceName());
    // The handle is the length of the log, so clearing PlayedMusics starts the count again. Music
    // and sound handles both begin at 1 and can be equal, and ActiveChannels does not tell them
    // apart.
    return static_cast<std::uint32_t>(PlayedMusics.size());
}

void TRecordingEngine::StopMusic(const std::shared_ptr<IMusic>& music)
{
    MusicLog.push_back("stop " + (music ? music->GetName() : std::string()));
    if (music)
        StoppedMusics.push_back(music->GetMusicResourceName());
}

std::string TRecordingEngine::LoadCryptFile(const std::string& fileName, const std::string& key)
{
    // File names must match exactly, case included, unlike the names of resources and parameters.
    auto it = CryptFiles.find(fileName);
    if (it == CryptFiles.end())
        return {};
    return it->second.Key == key ? it->second.Text : std::string("\x07\x9c\x01garbled");
}

std::string TPlainFileEngine::LoadCryptFile(const std::string& fileName, const std::string&)
{
    // The name is used as a full path without PrefsPath in front. A file that cannot be opened
    // reads as an empty text.
    std::ifstream file(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void TRecordingEngine::LoadResourcesFromStorage(const IHierStoragePtr& storage, const std::string& group,
                                                TLoadMode mode)
{
    // Only the log changes; no resource is taken from the storage. A null storage leaves the tag
    // empty, so two spaces stand before the group.
    Log.push_back("LoadResourcesFromStorage " + (storage ? storage->GetName() : std::string()) + " " + group +
                  (mode == lm_Synchronous ? " synch" : " asynch"));
}

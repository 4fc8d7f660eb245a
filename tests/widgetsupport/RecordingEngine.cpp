#include "tests/widgetsupport/RecordingEngine.h"

#include <fstream>

#include "engine/FontResource.h"
#include "engine/SoundDefinitions.h"
#include "foundation/text/Strings.h"

namespace {
std::string Lower(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}
}  // namespace

TRecordingEngine::TRecordingEngine()
{
    m_params["screenwidth"] = TVariant(std::int32_t{1024});
    m_params["screenheight"] = TVariant(std::int32_t{768});
}

void TRecordingEngine::AddResource(const std::shared_ptr<IResource>& resource)
{
    if (resource)
        m_resources[Lower(resource->GetName())] = resource;
}

void TRecordingEngine::SetParam(const std::string& name, const TVariant& value)
{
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
    if (PrefsPath == "./")
        return false;
    std::ofstream file(PrefsPath + fileName, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

void TRecordingEngine::LoadResources(const std::string& fileName, const std::string& group, TLoadMode mode)
{
    Log.push_back("LoadResources " + fileName + " " + group + (mode == lm_Synchronous ? " synch" : " asynch"));
    if (mode != lm_Asynchronous)
        return;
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
    if (text.empty())
        return nullptr;
    auto it = m_symbols.find(text[0]);
    return it == m_symbols.end() ? nullptr : it->second;
}

void TTestFontResource::AddSymbol(char16_t character, const TRect& rect, std::int32_t wLeft, std::int32_t wRight)
{
    auto symbol = TAbstractObject::Create<TSymbol>();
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
    return static_cast<std::uint32_t>(PlayedMusics.size());
}

void TRecordingEngine::StopMusic(const std::shared_ptr<IMusic>& music)
{
    MusicLog.push_back("stop " + (music ? music->GetName() : std::string()));
    if (music)
        StoppedMusics.push_back(music->GetMusicResourceName());
}

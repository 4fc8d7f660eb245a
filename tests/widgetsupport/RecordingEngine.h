// An IEngine for tests: real software surfaces, resources registered by the test (images and
// fonts made in code), a settable cursor, the screen parameters, and logs of the calls a widget
// tree makes (dirty rectangles, sounds, addresses, files). Everything else does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "engine/IEngine.h"
#include "engine/ResourceInterfaces.h"
#include "engine/Surface.h"
#include "foundation/objects/PersistObject.h"

struct TSoundCall {
    std::string Name;
    std::int32_t Pan = 0;
    std::int32_t Volume = 0;
};

class TRecordingEngine : public IEngine {
public:
    TRecordingEngine();
    ~TRecordingEngine() override;

    // Resources the tree finds by name.
    void AddResource(const std::shared_ptr<IResource>& resource);
    // Every resource of a plain resource list (a "resources" document) with its files read from
    // the folder, as the game loads them; the number added. Sounds and music get no audio handle.
    int LoadResourceList(const std::string& listFile, const std::string& folder);
    void SetCursor(TPoint point) { m_cursor = point; }

    std::vector<TRect> DirtyRects;
    std::vector<TSoundCall> PlayedSounds;
    std::vector<std::string> StoppedSounds;
    std::vector<std::string> OpenedUrls;
    // Music resource names played and stopped.
    std::vector<std::string> PlayedMusics;
    std::vector<std::string> StoppedMusics;
    // The handles ChannelIsActive reports as playing; none unless a test adds them.
    std::set<std::uint32_t> ActiveChannels;
    // The handle the next PlaySound returns.
    std::uint32_t NextSoundHandle() const { return m_nextHandle; }
    std::vector<std::string> RunFiles;
    std::vector<std::string> MusicLog;
    // Calls of the game's services: "SynchronizeParams", "HideCursor", "Pause <group>",
    // "Resume <group>", "StopSounds <group>", "LoadResources <file> <group> synch|asynch",
    // "FreeResources <group>", "UnloadResources <group>", "Close", "LoadResourcesFromStorage ...".
    std::vector<std::string> Log;
    std::string AppPath = "./";
    std::string PrefsPath = "./";
    // SetParam then changes only parameters the engine has, as the engine does.
    bool RefuseUnknownParams = false;
    int ResourcesPerFile = 2;
    std::function<void()> AsyncFrame;

    // "./" until set; a set preferences folder takes the files written to it.
    std::string GetAppPath() override { return AppPath; }
    std::string GetPreferencePath() override { return PrefsPath; }
    bool SaveTextToPrefsFile(const std::string& fileName, const std::string& text) override;
    bool SaveTextToAppFile(const std::string&, const std::string&) override { return false; }
    void SetParam(const std::string& name, const TVariant& value) override;
    TVariant GetParam(const std::string& name) override;
    bool SynchronizeParams() override;
    // Files LoadCryptFile reads, by name: the key they were enciphered with and their plain text.
    // A wrong key gives bytes that are no XML; a missing file an empty text.
    struct TCryptFile {
        std::string Key;
        std::string Text;
    };
    std::map<std::string, TCryptFile> CryptFiles;
    std::string LoadCryptFile(const std::string& fileName, const std::string& key) override;
    // Logged as "LoadResourcesFromStorage <root tag> <group> synch|asynch".
    void LoadResourcesFromStorage(const IHierStoragePtr& storage, const std::string& group, TLoadMode mode) override;
    // Logged; in asynchronous mode AsyncFrame runs before each of ResourcesPerFile resources.
    void LoadResources(const std::string& fileName, const std::string& group, TLoadMode mode) override;
    void UnloadResources(const std::string& group) override { Log.push_back("UnloadResources " + group); }
    void FreeResources(const std::string& group) override { Log.push_back("FreeResources " + group); }
    std::shared_ptr<IResource> GetResource(const std::string& name) override;
    void FreeResource(const std::string&) override {}
    std::shared_ptr<IResourceCollection> GetResources() override { return nullptr; }
    // Changes with every AddResource.
    std::uint64_t GetResourceGeneration() override { return m_resourceGeneration; }
    TPoint GetCursorPos() override { return m_cursor; }
    void SetCursorPos(TPoint point) override { m_cursor = point; }
    void HideCursor() override { Log.push_back("HideCursor"); }
    void ShowCursor() override {}
    // Logs the music's resource name (handles count from 1), and "play <name>" and "stop <name>" of
    // the music definitions in MusicLog.
    std::uint32_t PlayMusic(const std::shared_ptr<IMusic>& music) override;
    void StopMusic(const std::shared_ptr<IMusic>& music) override;
    void PauseCurrentMusic(std::int32_t) override {}
    void UnpauseCurrentMusic(std::int32_t) override {}
    // Logs the sound's name, pan and volume at the call; handles count from 1.
    std::uint32_t PlaySound(const std::shared_ptr<ISound>& sound) override;
    void StopSound(const std::shared_ptr<ISound>& sound) override;
    void SetPausedSounds(const std::string& group, bool paused) override
    {
        Log.push_back(std::string(paused ? "Pause " : "Resume ") + group);
    }
    void StopSounds() override {}
    void StopSoundsByGroup(const std::string& group) override { Log.push_back("StopSounds " + group); }
    bool ChannelIsActive(std::uint32_t channel) override { return ActiveChannels.count(channel) > 0; }
    void ChangeMusicVolume(const TVariant&) override {}
    bool GetSoundEngineActive() override { return true; }
    void SetSoundEngineActive(bool) override {}
    void Close() override { Log.push_back("Close"); }
    void RunFile(const std::string& fileName) override { RunFiles.push_back(fileName); }
    void OpenURL(const std::string& address) override { OpenedUrls.push_back(address); }
    std::shared_ptr<ISurface> CreateSurface() override { return std::make_shared<TSurface>(); }
    IGamePtr GetGame() override { return nullptr; }
    void AddDirtyRect(const TRect& rect) override { DirtyRects.push_back(rect); }
    void ClearDirtyRegions() override {}
    void UpdateGame(std::uint32_t) override {}

private:
    std::map<std::string, TVariant> m_params;  // lower-case names
    std::map<std::string, std::shared_ptr<IResource>> m_resources;  // lower-case names
    std::uint64_t m_resourceGeneration = 1;
    std::vector<std::shared_ptr<IResourceOwner>> m_resourceOwners;  // of the loaded lists
    std::vector<std::shared_ptr<IResourceCollection>> m_resourceLists;
    TPoint m_cursor;
    std::uint32_t m_nextHandle = 1;
};

// A recording engine that reads back the files the game writes, as plain text (the tests' files
// have no key).
class TPlainFileEngine : public TRecordingEngine {
public:
    std::string LoadCryptFile(const std::string& fileName, const std::string& key) override;
};

// An image resource over a surface made by the test.
class TTestImageResource : public TNamedObject, public virtual IImageResource {
public:
    void SetSurface(const ISurfacePtr& surface) { m_surface = surface; }
    std::string GetResPath() override { return {}; }
    bool GetLoadByDemand() override { return false; }
    std::string GetGroup() override { return m_group; }
    void SetGroup(const std::string& group) override { m_group = group; }
    void LoadResource() override {}
    void UnloadResource() override {}
    std::int32_t GetWidth() override { return m_surface ? m_surface->GetWidth() : 0; }
    std::int32_t GetHeight() override { return m_surface ? m_surface->GetHeight() : 0; }
    const ISurfacePtr& GetSurface() override { return m_surface; }

private:
    ISurfacePtr m_surface;
    std::string m_group;
};

// A bitmap font whose glyphs are solid boxes in one image, one per character.
class TTestFontResource : public TTestImageResource, public virtual IFontResource {
public:
    std::int32_t GetFontHeight() override { return m_fontHeight; }
    ISymbolPtr GetSymbol(const std::u16string& text) override;
    void AddSymbol(char16_t character, const TRect& rect, std::int32_t wLeft, std::int32_t wRight);
    void SetFontHeight(std::int32_t value) { m_fontHeight = value; }

private:
    std::map<char16_t, ISymbolPtr> m_symbols;
    std::int32_t m_fontHeight = 0;
};

namespace TestResources {
// A surface of that size filled with one colour (AARRGGBB), alpha channel on.
ISurfacePtr SolidSurface(std::int32_t width, std::int32_t height, std::uint32_t argb);
std::shared_ptr<TTestImageResource> Image(const std::string& name, const ISurfacePtr& surface);
// Each character of `characters` a box of `glyphWidth` × `height` in `argb`, side by side with a
// one-pixel gap, no extra spacing.
std::shared_ptr<TTestFontResource> BoxFont(const std::string& name, const std::u16string& characters,
                                           std::int32_t glyphWidth, std::int32_t height, std::uint32_t argb);
}  // namespace TestResources

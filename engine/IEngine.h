// The engine as the game and its loaders see it (IEngine), and as the start-up drives it (IApp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/IGame.h"
#include "foundation/storage/HierStorage.h"
#include "foundation/core/Interface.h"
#include "foundation/core/Types.h"
#include "foundation/core/Variant.h"

class ISurface;
class IResource;
class IResourceCollection;
class IMusic;
class ISound;

enum TLoadMode : std::uint8_t {
    lm_Synchronous = 0,
    // One event or frame runs before each resource, so the screen stays animated.
    lm_Asynchronous = 1,
};

class IApp : public virtual IInterface {
public:
    // Prepares the engine and loads the game description file; false when the game cannot start.
    virtual bool Init(const std::string& fileName) = 0;
    // Runs the event loop until it ends.
    virtual void Run() = 0;
    // Finishes the game and releases the platform; safe to call again.
    virtual void Done() = 0;
};

class IEngine : public virtual IInterface {
public:
    virtual std::string GetAppPath() = 0;
    virtual std::string GetPreferencePath() = 0;
    // False when the file could not be written; the previous file is then kept.
    virtual bool SaveTextToPrefsFile(const std::string& fileName, const std::string& text) = 0;
    virtual bool SaveTextToAppFile(const std::string& fileName, const std::string& text) = 0;

    // Engine parameters by name (any case); screen values take effect after SynchronizeParams.
    virtual void SetParam(const std::string& name, const TVariant& value) = 0;
    // Null when there is no such parameter.
    virtual TVariant GetParam(const std::string& name) = 0;
    virtual bool SynchronizeParams() = 0;

    virtual std::string LoadCryptFile(const std::string& fileName, const std::string& key) = 0;
    virtual void LoadResourcesFromStorage(const IHierStoragePtr& storage, const std::string& group,
                                          TLoadMode mode) = 0;
    virtual void LoadResources(const std::string& fileName, const std::string& group, TLoadMode mode) = 0;
    virtual void UnloadResources(const std::string& group) = 0;
    // An empty group frees every resource.
    virtual void FreeResources(const std::string& group) = 0;
    virtual std::shared_ptr<IResource> GetResource(const std::string& name) = 0;
    virtual void FreeResource(const std::string& name) = 0;
    virtual std::shared_ptr<IResourceCollection> GetResources() = 0;
    // A number that changes whenever a resource is added, freed or removed, so that a lookup by
    // name may be kept while it stays the same; 0 (an engine that does not count) keeps nothing.
    virtual std::uint64_t GetResourceGeneration() { return 0; }

    // The mouse in game coordinates.
    virtual TPoint GetCursorPos() = 0;
    virtual void SetCursorPos(TPoint point) = 0;
    // Nested: the system cursor is hidden while hides outnumber shows.
    virtual void HideCursor() = 0;
    virtual void ShowCursor() = 0;

    // Audio handles: 0 is none.
    virtual std::uint32_t PlayMusic(const std::shared_ptr<IMusic>& music) = 0;
    virtual void StopMusic(const std::shared_ptr<IMusic>& music) = 0;
    virtual void PauseCurrentMusic(std::int32_t value) = 0;
    virtual void UnpauseCurrentMusic(std::int32_t value) = 0;
    virtual std::uint32_t PlaySound(const std::shared_ptr<ISound>& sound) = 0;
    virtual void StopSound(const std::shared_ptr<ISound>& sound) = 0;
    virtual void SetPausedSounds(const std::string& group, bool paused) = 0;
    virtual void StopSounds() = 0;
    virtual void StopSoundsByGroup(const std::string& group) = 0;
    virtual bool ChannelIsActive(std::uint32_t handle) = 0;
    virtual void ChangeMusicVolume(const TVariant& value) = 0;
    virtual bool GetSoundEngineActive() = 0;
    virtual void SetSoundEngineActive(bool value) = 0;

    // Ends the event loop; Run then returns.
    virtual void Close() = 0;
    virtual void RunFile(const std::string& fileName) = 0;
    // Leaves full screen, then opens the address with the user's browser.
    virtual void OpenURL(const std::string& address) = 0;
    // A new empty surface owned by the caller.
    virtual std::shared_ptr<ISurface> CreateSurface() = 0;
    // Empty until the game has loaded.
    virtual IGamePtr GetGame() = 0;
    // A changed area in game coordinates; the next frame redraws it.
    virtual void AddDirtyRect(const TRect& rect) = 0;
    virtual void ClearDirtyRegions() = 0;
    // The game's Update with elapsed, then its AfterUpdate.
    virtual void UpdateGame(std::uint32_t elapsed) = 0;
};

using IAppPtr = std::shared_ptr<IApp>;
using IEnginePtr = std::shared_ptr<IEngine>;

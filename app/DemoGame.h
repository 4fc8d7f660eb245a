// The demo's game object, registered as "Game" until the game framework takes that name: it
// loads the resource files its element names, draws the background, a sprite gliding through
// the blending modes, a line of bitmap-font text and a jpng picture, plays its music, and
// plays a sound on a click. It has no screens, cursors, options or profiles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/IEngine.h"
#include "engine/IGame.h"
#include "foundation/objects/PersistObject.h"
#include "foundation/core/Types.h"

class ISoundCollection;
class IMusicCollection;
class IImageResource;
class IFontResource;

class TDemoGame : public TPersistObject, public IGame {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;

    // IGame
    void Init(const std::shared_ptr<IEngine>& engine) override;
    void Done() override;
    void Update(std::uint32_t elapsed) override;
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    bool ProcessMouse(TMouseMessage message, TPoint point, TMouseButtons buttons) override;
    bool ProcessKeyboard(TKeyKind kind, std::uint32_t character, std::uint32_t modifiers) override;
    void ProcessFocus(bool) override {}
    bool ProcessCloseQuery() override { return true; }
    void ChangeParam(const std::string& name, const std::string& value) override;
    void AfterUpdate() override {}
    std::string GetTopGSName() override { return "GS_Demo"; }

    // The blending mode the sprite is drawn with now.
    TBlendingMode GetSpriteMode() const;
    TPoint GetSpritePos() const;
    std::uint32_t GetTime() const { return m_time; }

private:
    struct TResourceFile {
        std::string File;
        std::string Group;
        TLoadMode Mode = lm_Synchronous;
    };

    IEnginePtr GetEngine() const { return m_engine.lock(); }
    std::shared_ptr<IImageResource> GetImage(const std::string& name) const;
    // The background's colour over the game area, for a background picture that did not load.
    void FillBackground(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y);
    // Draws the text in the bitmap font with its top-left corner at (x, y); returns its width.
    std::int32_t DrawText(const std::shared_ptr<ISurface>& surface, const std::u16string& text, std::int32_t x,
                          std::int32_t y);
    void PlaySound(const std::string& name);

    // The engine owns the game: no owning reference back.
    std::weak_ptr<IEngine> m_engine;
    std::vector<TResourceFile> m_resourceFiles;
    std::shared_ptr<ISoundCollection> m_sounds;
    std::shared_ptr<IMusicCollection> m_musics;
    std::string m_background;
    std::string m_sprite;
    std::string m_picture;
    std::string m_font;
    std::string m_caption;
    std::u16string m_text;
    std::u16string m_hint;
    std::string m_music;
    std::string m_clickSound;
    std::int32_t m_musicVolume = -1;
    std::int32_t m_soundVolume = -1;
    std::uint32_t m_time = 0;
    TBlendingMode m_lastMode = bm_Normal;
    std::vector<std::pair<std::string, std::string>> m_params;
    std::shared_ptr<ISurface> m_fillMask;
};

// Registers TDemoGame as "Game".
void RegisterDemoClasses();

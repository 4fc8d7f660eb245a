// What widgets and controls call on the screen and the game above them: the event handler that
// controls report to, the game that shows and hides screens, and a screen as the game drives it.
// The game framework implements them; the types only it defines are named here, not included.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/core/Types.h"
#include "foundation/objects/Params.h"
#include "foundation/objects/PersistObject.h"
#include "widgets/controls/HighScoresInterfaces.h"
#include "widgets/core/WidgetInterfaces.h"

class IMusicCollection;
class IGSCollection;
class IUserProfileCollection;
class ILevelRecords;
class ICursorCollection;

class IGameScreenOwner;
class IGameScreenSlave;
using IGameScreenOwnerPtr = std::shared_ptr<IGameScreenOwner>;
using IGameScreenSlavePtr = std::shared_ptr<IGameScreenSlave>;

// Control event codes, the second argument of ProcessEvent.
enum TControlEvent : std::int32_t {
    ce_ButtonClick = 1,
    ce_CheckBoxToggled = 2,
    ce_TrackBarChanged = 3,
    ce_EditChar = 4,
    ce_ListBoxSelect = 5,
    ce_ListBoxDblClick = 6,
    ce_TextRevealCompleted = 7,
    ce_TextRevealClick = 8,
    ce_SequencePastLast = 10,
};

// Where controls report: the screen, or a control that answers for its own children.
class IEventHandler : public virtual IInterface {
public:
    // sender: the control; event: a TControlEvent; params: nothing from the standard controls.
    virtual void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) = 0;
    virtual std::shared_ptr<IEngine> GetEngine() = 0;
    // Empty when the handler belongs to no game.
    virtual IGameScreenOwnerPtr GetGame() = 0;
};

// The game as its screens, widgets and the title's code see it.
class IGameScreenOwner : public virtual IPersistParamsObject {
public:
    virtual void ChangeParam(const std::string& name, const std::string& value) = 0;
    virtual std::shared_ptr<IEngine> GetEngine() = 0;
    // The game itself.
    virtual IGameScreenOwnerPtr GetGame() = 0;
    // Pushes the registered screen of that name; false when it is unknown or already shown.
    virtual bool Show(const std::string& name, const IParamCollectionPtr& params) = 0;
    // Hides the top screen; params become its result for the screen below. False for another screen.
    virtual bool Hide(const IGameScreenSlavePtr& screen, const IParamCollectionPtr& params) = 0;
    // The registry of all screens.
    virtual std::shared_ptr<IGSCollection> GameScreens() = 0;
    virtual std::shared_ptr<IHighScores> GetHighScores() = 0;
    virtual std::shared_ptr<IUserProfileCollection> GetUserProfiles() = 0;
    virtual std::shared_ptr<ILevelRecords> GetLevelRecords() = 0;
    virtual std::shared_ptr<ICursorCollection> GetCursors() = 0;
    virtual void CloseSplashGS() = 0;
    // The game-wide sounds; GetSound is empty when absent or when there are none.
    virtual std::shared_ptr<ISoundCollection> GetSounds() = 0;
    virtual std::shared_ptr<ISound> GetSound(const std::string& name) = 0;
    // The engine's cursor; (0, 0) without an engine.
    virtual TPoint GetCursorPos() = 0;
    virtual void SetCursorPos(TPoint point) = 0;
};

// A screen as the game drives it.
class IGameScreenSlave : public virtual INamedObject {
public:
    virtual void Init(const IGameScreenOwnerPtr& owner) = 0;
    virtual void Done() = 0;
    virtual void Show(const IParamCollectionPtr& params) = 0;
    virtual void Hide() = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // elapsed in milliseconds.
    virtual void Update(std::int32_t elapsed) = 0;
    virtual void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) = 0;
    virtual void GameScreenBounds(TRect& rect) = 0;
    virtual void ProcessFocus(bool focused) = 0;
    // Codes of engine/InputCodes.h.
    virtual bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) = 0;
    virtual bool ProcessKeyboard(std::uint32_t kind, std::uint32_t key, std::uint32_t modifiers) = 0;
    // The screen above this one has left the stack with these result parameters.
    virtual void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) = 0;
    virtual IWindowPtr GetWindow() = 0;
    virtual IWidgetPtr GetWindowWidget() = 0;
    virtual void AfterUpdate() = 0;
    virtual bool GetVisible() = 0;
    // Builds the widget tree now when it is still pending.
    virtual void LoadWindowStorage() = 0;
    virtual std::shared_ptr<IMusicCollection> GetMusicCollection() = 0;
};

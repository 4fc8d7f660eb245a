// TVelmora2GameScreenSelectScene ("Velmora2GameScreenSelectScene"): the choice of the scene a task
// is played in. Shown with the task's own parameter collection: one label per open scene of its
// "select_scene_names" (template "scene_label" into "labels_group"), the last offered selected; a
// first click selects a label, a click on the selected one or any control event confirms: the
// collection loses "select_scene_names", gets "scenename" (kept when nothing was ever offered), and
// the screen closes with no parameters.
#pragma once

#include <cstdint>
#include <string>

#include "framework/GameScreen.h"
#include "model/SceneInterfaces.h"

class TVelmora2GameScreenSelectScene : public TGameScreen {
public:
    // The base's, then "labels_group" looked up.
    void Init(const IGameScreenOwnerPtr& owner) override;
    void Done() override;
    // The base's, then the collection kept and the labels made for the open scenes.
    void Show(const IParamCollectionPtr& params) override;
    // Any control event confirms the selection.
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;
    // A left press on a label selects it, or confirms when it is the selected one.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;

    const std::string& GetSelectedScene() const { return m_selectedScene; }

private:
    // The choice written into the kept collection, which is then let go, and the screen closed;
    // a confirmation after that writes nothing.
    void Confirm();

    IUserGameDataPtr m_userGameData;
    IWidgetPtr m_labelsGroup;
    IParamCollectionPtr m_showParams;
    std::string m_selectedScene;
};

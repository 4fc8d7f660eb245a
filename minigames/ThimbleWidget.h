// TThimbleWidget ("mg_thimble_widget"): the shell game. A ball is shown under a random cup, the
// cups are exchanged by actions drawn at random (size + 1 per task), and the player clicks the
// cup with the ball. A state machine moves on when the last queued animation has gone; it alone
// gates input (the base's active flag stays off). A board without cups or tasks only waits to be
// skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/MiniGameWidget.h"
#include "minigames/ThimbleRules.h"

class TThimbleWidget : public TMiniGameWidget {
public:
    // The base's, then its own and those its data names (see IMiniGameTemplates).
    TStrArray NeededTemplates() const override;
    // Inside the class: other games name their states alike.
    enum TMiniGameThimbleState { sBEGIN, sSHOWBALL, sSHUFFLE, sIDLE, sFAIL, sSUCCESS, sWIN };
    struct TGameAction {
        std::string AnimName = "null_widget";
        ThimbleRules::TOrder Order;
    };

    void DoLoad(const IHierStoragePtr& storage) override;
    void Update(std::int32_t dt) override;
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // Whether the last pushed animation is still there and alive (its "next" node is not asked).
    bool IsAnimate() override;

    void ChangeState(TMiniGameThimbleState state);
    void Pick(const std::string& name);
    bool Apertain(const std::string& name) const;

    TMiniGameThimbleState State() const { return m_state; }
    const std::vector<ThimbleRules::TElement>& Slots() const { return m_elements; }
    const std::vector<TGameAction>& Actions() const { return m_actions; }
    std::int32_t CurrentTask() const { return m_currentTask; }
    std::int32_t TaskCount() const { return static_cast<std::int32_t>(m_tasks.size()); }

private:
    void LoadElements(const IHierStoragePtr& element);
    void LoadGameActions(const IHierStoragePtr& element);
    void LoadTasks(const IHierStoragePtr& element);
    void LeaveState();
    void StageShowBall();
    void StageShuffle();
    // Makes the template, adds it and queues it; nothing when it yields no widget.
    void PlayTemplate(const std::string& name, const IParamCollectionPtr& params);
    std::string CupWidget(std::int32_t slot) const;

    std::vector<ThimbleRules::TElement> m_elements;
    std::vector<TGameAction> m_actions;
    std::vector<std::int32_t> m_tasks;
    std::int32_t m_currentTask = 0;
    TMiniGameThimbleState m_state = sIDLE;
    std::string m_picked;
};

// Screens that answer one question with one button press: the general question dialog, the
// question whether to delete a player, and the game's close-query screen.
#pragma once

#include <string>

#include "framework/GameScreen.h"

// "GameScreenQueryDialog": every show parameter names a widget (a path) and gives its text; any
// button click closes the dialog with "Button" = the button's name.
class TGameScreenQueryDialog : public TGameScreen {
public:
    void BeforeShow(const IParamCollectionPtr& params) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;
};

// "GameScreenQueryDeleteProfile": also shows "user_name" in "label_user_profile_name".
class TGameScreenQueryDeleteProfile : public TGameScreenQueryDialog {
public:
    void BeforeShow(const IParamCollectionPtr& params) override;
};

// "GameScreenQuit": "button_exit" ends the program, "button_cancel" goes back; a screen shown on
// top of it ends the program when it closes. Its "question" (a text that may hold language
// references; the game file's line can give it) replaces the text of "label_question" at each show,
// so programs that share one quit screen each ask their own question.
class TGameScreenQuit : public TGameScreen {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void BeforeShow(const IParamCollectionPtr& params) override;
    void HideGameScreenEvent(const std::string& name, const IParamCollectionPtr& params) override;
    void ProcessEvent(const IWidgetPtr& sender, std::int32_t event, const IParamCollectionPtr& params) override;

    const std::string& GetQuestion() const { return m_question; }

private:
    std::string m_question;
};

void RegisterDialogClasses();

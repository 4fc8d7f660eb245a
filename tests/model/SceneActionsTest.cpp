/*
 * Checks scene object actions and close-up views as they pass between XML and objects: defaults on
 * loading, names given by the list, and what saving leaves out. Saving is not a plain mirror of
 * loading, since conditions are reduced to what their strings support and actions without an
 * action string vanish. Expected results are mostly whole XML texts, so attribute order counts
 * too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/objects/Params.h"
#include "model/SceneApproaches.h"
#include "model/SceneObjectActions.h"
#include "tests/model/SceneTestSupport.h"

namespace {

using SceneActionTest = SceneDataTest;

TEST_F(SceneActionTest, LoadingDefaultsAndStoredNumbers)
{
    struct TCase {
        const char* xml;
        TSceneObjectActionConditionType condition;
        TSceneObjectActionType step;
        std::int32_t delay;
    };
    const TCase cases[] = {
        // Only a string: a find step on every activation, without delay.
        {R"(<action action_string="cup"/>)", ct_Activation, at_FindObj, 0},
        {R"(<action condition_type="14" action_type="12" startdelaytime="-5"/>)", ct_IsNotMovingObj, at_Journal, -5},
        {R"(<action condition_type="0" action_type="0"/>)", ct_Activation, at_Factory, 0},
        // Numbers outside the enumerations read as the defaults, as malformed ones do.
        {R"(<action condition_type="15" action_type="13"/>)", ct_Activation, at_FindObj, 0},
        {R"(<action condition_type="-1" action_type="-1"/>)", ct_Activation, at_FindObj, 0},
        {R"(<action condition_type="$7FFFFFFF" action_type="two"/>)", ct_Activation, at_FindObj, 0},
    };
    for (const TCase& c : cases) {
        auto action = LoadedFromXml<TSceneObjectAction>(c.xml);
        EXPECT_EQ(action->GetConditionType(), c.condition) << c.xml;
        EXPECT_EQ(action->GetActionType(), c.step) << c.xml;
        // The delay is taken as it stands: -5 is neither clamped to 0 nor replaced by a default.
        EXPECT_EQ(action->GetDelayTime(), c.delay) << c.xml;
        // An action loaded on its own has no name. Names come from the list, as the next test
        // shows.
        EXPECT_EQ(action->GetName(), "") << c.xml;
    }
}

TEST_F(SceneActionTest, LoadedActionsAreNamedInFileOrder)
{
    auto actions = LoadedFromXml<TSceneObjectActionCollection>(
        R"(<actions name="list"><action action_string="a"/><action action_string="b"/><action/></actions>)");
    ASSERT_EQ(actions->GetCount(), 3);
    // Names count from 1 while indexes count from 0, so index 0 is "loaded1". Call steps can refer
    // to such names, so the order in the file matters.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(actions->GetItems(TVariant(i))->GetName(), "loaded" + std::to_string(i + 1));
    EXPECT_EQ(actions->GetItems(TVariant("LOADED2"))->GetActionString(), "b");
    // The list does not take over its own "name" attribute.
    EXPECT_EQ(actions->GetName(), "");

    ISceneObjectActionPtr added = actions->CreateAndAddNewItem();
    EXPECT_EQ(actions->GetCount(), 4);
    EXPECT_EQ(added->GetName(), "");
    EXPECT_EQ(added->GetConditionType(), ct_Activation);
    // A new item starts with at_Factory, number 0, while a loaded action without "action_type"
    // becomes at_FindObj. Code that creates items must therefore set the type itself.
    EXPECT_EQ(added->GetActionType(), at_Factory);
    EXPECT_EQ(added->GetActionString(), "");
    EXPECT_EQ(added->GetDelayTime(), 0);
}

TEST_F(SceneActionTest, SavingNormalisesTheCondition)
{
    struct TCase {
        TSceneObjectActionConditionType condition;
        const char* conditionString;
        const char* saved;
    };
    // An "exist" or "not exist" condition without a string falls back to its basic form:
    // ct_ClickExist becomes 1, ct_CallExist 3, and ct_Exist becomes 0, which is not written. The
    // other way round, ct_Click and ct_Activation lose a string they have no use for. ct_DragObj
    // keeps its number 12 even without a string.
    const TCase cases[] = {
        {ct_ClickExist, "", R"(<action condition_type="1" action_string="x"/>)"},
        {ct_Click, "cup", R"(<action condition_type="1" action_string="x"/>)"},
        {ct_Exist, "", R"(<action action_string="x"/>)"},
        {ct_NotExist, "", R"(<action action_string="x"/>)"},
        {ct_OnStartNotExist, "", R"(<action condition_type="2" action_string="x"/>)"},
        {ct_CallExist, "", R"(<action condition_type="3" action_string="x"/>)"},
        {ct_Activation, "cup", R"(<action action_string="x"/>)"},
        {ct_CallNotExist, "cup;vase", R"(<action condition_type="11" condition_string="cup;vase" action_string="x"/>)"},
        {ct_DragObj, "", R"(<action condition_type="12" action_string="x"/>)"},
        {ct_IsMovingObj, "cup", R"(<action condition_type="13" condition_string="cup" action_string="x"/>)"},
    };
    for (const TCase& c : cases) {
        auto action = TAbstractObject::Create<TSceneObjectAction>();
        action->SetConditionType(c.condition);
        action->SetConditionString(c.conditionString);
        // This is the type that loading assumes, so "action_type" is missing from the expected
        // texts.
        action->SetActionType(at_FindObj);
        action->SetActionString("x");
        EXPECT_EQ(SavedXml(action, "action"), c.saved) << c.condition;
    }
    auto step = TAbstractObject::Create<TSceneObjectAction>();
    step->SetActionType(at_Call);
    step->SetActionString("loaded1");
    step->SetDelayTime(250);
    // The condition was left at ct_Activation and is not written. The type and the delay differ
    // from their defaults and are.
    EXPECT_EQ(SavedXml(step, "action"), R"(<action action_type="9" action_string="loaded1" startdelaytime="250"/>)");
}

TEST_F(SceneActionTest, EmptyActionsAreNotSaved)
{
    auto actions = LoadedFromXml<TSceneObjectActionCollection>(
        R"(<actions><action action_string="a"/><action condition_type="4" condition_string="b"/></actions>)");
    // The second action has a condition and a condition string, yet it is dropped: the missing
    // action string alone makes an action empty.
    EXPECT_EQ(SavedXml(actions, "actions"), R"(<actions><action action_string="a"/></actions>)");

    // A list of only empty actions leaves no element behind.
    auto root = SceneXml("<object_def/>");
    // A type without an action string does not save an action either, so both entries count as
    // empty.
    auto empty = LoadedFromXml<TSceneObjectActionCollection>(R"(<actions><action/><action action_type="3"/></actions>)");
    SceneObjectActions::SaveList(empty, root, "mouse_actions");
    EXPECT_EQ(root->GetElementCount("mouse_actions"), 0);
    SceneObjectActions::SaveList(actions, root, "mouse_actions");
    // One action worth saving is enough for the element to be made, even though the other in the
    // list is dropped.
    EXPECT_EQ(root->GetElementCount("mouse_actions"), 1);
}

TEST_F(SceneActionTest, CloseUpViewParametersAndSaving)
{
    auto view = LoadedFromXml<TSceneApproach>(
        R"(<scene_approach name="desk" resourcename="desk_pic" resourceleft="5" width="300" height="200" )"
        R"(anchor_top="50" approach_show_factories="dust" aliases="a=b" extraparams="x=1"/>)");
    auto params = TAbstractObject::Create<TParamCollection>();
    view->PrepareCreationParams(params);
    // Parameters come in a fixed order, with zeros such as anchor_left included. Each text is
    // name=value, so "aliases=a=b" is the parameter "aliases" with the value "a=b". The list of
    // factories to show is not among them and has to be asked from the view.
    EXPECT_EQ(ParamTexts(params),
              (std::vector<std::string>{"name=desk", "anchor_left=0", "anchor_top=50", "resourcename=desk_pic",
                                        "resourceleft=5", "resourcetop=0", "width=300", "height=200", "aliases=a=b",
                                        "extraparams=x=1"}));
    EXPECT_EQ(view->GetApproachShowFactories(), "dust");
    // Unlike the parameters, the saved element leaves out the zero anchor_left and resourcetop,
    // and it puts the resource attributes last.
    EXPECT_EQ(SavedXml(view, "scene_approach"),
              R"(<scene_approach name="desk" anchor_top="50" approach_show_factories="dust" aliases="a=b" )"
              R"(extraparams="x=1" resourcename="desk_pic" resourceleft="5" width="300" height="200"/>)");
}

}  // namespace

// Reading the story data and the widgets the diary's screens fill: a value of another kind, or
// one that does not convert, counts as missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/core/Variant.h"
#include "model/SceneInterfaces.h"
#include "widgets/core/WidgetInterfaces.h"

// A story node's parameter as text; the default when absent or not text.
std::string StoryParamText(const IPersistParamsObjectPtr& node, const std::string& name, const std::string& def);
// A whole number from an integer value or a text of one; nothing otherwise.
std::optional<std::int64_t> StoryWhole(const TVariant& value);
// A parameter collection's value as text (show or return parameters); the default when absent or
// not text.
std::string ParamText(const IParamCollectionPtr& params, const std::string& name, const std::string& def);
// A widget's property as text; empty when absent or not text.
std::string WidgetText(const IWidgetPtr& widget, const std::string& name);
// The text of piece `index` of a parsed list; empty past its end.
std::string PieceText(const IParamCollectionPtr& pieces, std::int32_t index);
// The pieces of a ";" list as ParseString gives them, in order.
std::vector<std::string> StoryPieces(const std::string& text);
// The page a participant's slot lies on: the part before its first "/".
std::string SlotPage(const std::string& slot);
// The last task of that name in any stage of the case; nothing for an empty name.
IUGDTaskPtr LastTaskNamed(const IUGDCasePtr& storyCase, const std::string& name);

// One person of a participant page as its category test sees them: a client or a candidate, and
// whether the level of the person is done.
struct TPagePerson {
    std::string Name;
    bool Client = false;
    bool LevelDone = false;
};
// The category test of a page: the clients not yet matched (no whole entry of `matchedClients`), in
// order, and whether the test is due: a client still to match, every level of the page done, and no
// matched client before the first one still to match (an unmatched client makes it due again).
struct TPageMatch {
    std::vector<std::string> Unmatched;
    bool Due = false;
};
TPageMatch PageMatch(const std::vector<TPagePerson>& people, const std::string& matchedClients);

// A participant of a case with the name of their level: "participant_list" paired by position with
// "participant_tasks" (no task past its end).
struct TCasePerson {
    std::string Name;
    std::string TaskName;
    IParticipantPtr Participant;
};
// The case's participants in the order of its list, each name taken with every participant of that
// name in `people`. The diary's page keeps those it can draw (a card at an existing slot).
std::vector<TCasePerson> CasePeople(const IParticipantCollectionPtr& people, const IUGDCasePtr& storyCase);
// Whether a participant's level is done while `stage` is current: the last task of that name among
// the case's stages up to `stage`; for a stage the case does not hold, the stage's own task of that
// name, else the case's last.
bool LevelDone(const IUGDCasePtr& storyCase, const IUGDStagePtr& stage, const std::string& taskName);
// The people of client page `page` as its category test sees them, in the given order: the one rule
// of the diary's participant page and of the map's hand-over to it.
std::vector<TPagePerson> PagePeople(const std::vector<TCasePerson>& persons, const IUGDCasePtr& storyCase,
                                    const IUGDStagePtr& stage, const std::string& page);

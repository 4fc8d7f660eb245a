/*
 * Reads the story's loosely typed parameters as text, numbers and lists, and works out from them
 * who stands on a diary page and whether a client is due for matching. The readers fall back to a
 * default when a value is missing, so the logic above them needs few checks of its own. For a page
 * the data passes through CasePeople, which pairs people with task names, PagePeople, which keeps
 * those on the page and looks up their levels, and PageMatch, which decides.
 */
#include "diary/StoryRead.h"

#include <algorithm>

#include "diary/ParseString.h"
#include "foundation/core/VariantRead.h"
#include "model/StoryLoop.h"
#include "widgets/core/WidgetRoutines.h"

std::string StoryParamText(const IPersistParamsObjectPtr& node, const std::string& name, const std::string& def)
{
    if (!node)
        return def;
    const TVariant value = node->GetParam(name, TVariant(def));
    // An interface value has no text to read, so it counts as missing.
    if (value.IsUnassigned() || value.Type() == varInterface)
        return def;
    return VariantRead::Text(value, "story data: \"" + node->GetName() + "\": parameter \"" + name + "\"");
}

std::optional<std::int64_t> StoryWhole(const TVariant& value)
{
    if (value.IsUnassigned() || value.Type() == varInterface)
        return std::nullopt;
    // Going through text gives numbers and numeric strings one common parser, WholeNumber.
    return StoryLoop::WholeNumber(TVariant(VariantRead::Text(value, "story data: a whole number")));
}

std::string ParamText(const IParamCollectionPtr& params, const std::string& name, const std::string& def)
{
    if (!params)
        return def;
    const TVariant value = params->GetParamValue(name, TVariant(def));
    if (value.IsUnassigned() || value.Type() == varInterface)
        return def;
    return VariantRead::Text(value, "parameter \"" + name + "\"");
}

std::string WidgetText(const IWidgetPtr& widget, const std::string& name)
{
    return WidgetRoutines::TextProperty(widget, name);
}

std::string PieceText(const IParamCollectionPtr& pieces, std::int32_t index)
{
    const IParamPtr piece = pieces ? pieces->GetItems(TVariant(index)) : nullptr;
    // A missing piece and an empty one both read as empty text, so callers cannot tell them apart.
    return piece ? VariantRead::Text(piece->GetValue(), "story list piece") : std::string();
}

std::vector<std::string> StoryPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    const IParamCollectionPtr items = ParseString(text);
    for (int i = 0; items && i < items->GetCount(); ++i)
        if (const IParamPtr item = items->GetItems(TVariant(std::int32_t{i})))
            pieces.push_back(VarToStr(item->GetValue()));
    return pieces;
}

std::string SlotPage(const std::string& slot)
{
    // "page1/3" gives "page1"; without a slash find returns npos and the whole slot is taken.
    return slot.substr(0, slot.find('/'));
}

namespace {

// The stage's last task of that name; null when it has none.
IUGDTaskPtr LastTaskNamedIn(const IUGDStagePtr& stage, const std::string& name)
{
    IUGDTaskPtr found;
    const IUGDTaskCollectionPtr tasks = stage ? stage->GetTasks() : nullptr;
    for (std::int32_t t = 0; tasks && t < tasks->GetCount(); ++t)
        if (IUGDTaskPtr task = tasks->GetItems(TVariant(t)); task && task->GetName() == name)
            found = std::move(task);
    return found;
}

}  // namespace

IUGDTaskPtr LastTaskNamed(const IUGDCasePtr& storyCase, const std::string& name)
{
    IUGDTaskPtr found;
    // An empty name finds nothing instead of matching tasks that have no name.
    const IUGDStageCollectionPtr stages = storyCase && !name.empty() ? storyCase->GetStages() : nullptr;
    for (std::int32_t i = 0; stages && i < stages->GetCount(); ++i)
        if (IUGDTaskPtr task = LastTaskNamedIn(stages->GetItems(TVariant(i)), name))
            found = std::move(task);
    return found;
}

TPageMatch PageMatch(const std::vector<TPagePerson>& people, const std::string& matchedClients)
{
    const std::vector<std::string> matched = StoryPieces(matchedClients);
    TPageMatch match;
    bool due = true;
    for (const TPagePerson& person : people) {
        if (person.Client) {
            // Each unmatched client sets `due` again, so the order of people matters: the last
            // unmatched client and everyone after it must have their level done. With A matched
            // and B unmatched and done, A clears `due`, B sets it, and B is reported.
            if (std::find(matched.begin(), matched.end(), person.Name) == matched.end()) {
                due = true;
                match.Unmatched.push_back(person.Name);
            } else if (match.Unmatched.empty()) {
                due = false;
            }
        }
        if (!person.LevelDone)
            due = false;
    }
    // A page without a client to match starts no test: nothing could ever end it.
    match.Due = due && !match.Unmatched.empty();
    return match;
}

std::vector<TCasePerson> CasePeople(const IParticipantCollectionPtr& people, const IUGDCasePtr& storyCase)
{
    std::vector<TCasePerson> persons;
    if (!people || !storyCase)
        return persons;
    const std::vector<std::string> names = StoryPieces(StoryParamText(storyCase, "participant_list", ""));
    const std::vector<std::string> tasks = StoryPieces(StoryParamText(storyCase, "participant_tasks", ""));
    // The outer loop keeps the order of "participant_list", and people sharing a name each get an
    // entry. Tasks pair with names by position: names "a;b" with tasks "t1" leave b an empty task
    // name, which LevelDone reads as not done.
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::int32_t p = 0; p < people->GetCount(); ++p)
            if (IParticipantPtr person = people->GetItems(TVariant(p)); person && person->GetName() == names[i])
                persons.push_back({names[i], i < tasks.size() ? tasks[i] : std::string(), std::move(person)});
    return persons;
}

bool LevelDone(const IUGDCasePtr& storyCase, const IUGDStagePtr& stage, const std::string& taskName)
{
    if (taskName.empty())
        return false;
    // The last task of that name among the stages up to the current one: a name a later stage uses
    // again stays open until that stage plays it, and a stage without one reads the one played before.
    const IUGDStageCollectionPtr stages = storyCase && stage ? storyCase->GetStages() : nullptr;
    IUGDTaskPtr found;
    for (std::int32_t i = 0; stages && i < stages->GetCount(); ++i) {
        const IUGDStagePtr each = stages->GetItems(TVariant(i));
        if (IUGDTaskPtr task = LastTaskNamedIn(each, taskName))
            found = std::move(task);
        // The current stage is searched before the walk stops. If "t" is completed in stage 1,
        // absent in stage 2 and open in stage 3, the answer is true at stage 2 and false at stage
        // 3.
        if (each && each->GetName() == stage->GetName())
            return found && found->GetCompleted();
    }
    // A stage that is not the case's: its own task of that name, else the case's last.
    const IUGDTaskCollectionPtr tasks = stage ? stage->GetTasks() : nullptr;
    for (std::int32_t t = 0; tasks && t < tasks->GetCount(); ++t)
        if (const IUGDTaskPtr task = tasks->GetItems(TVariant(t)); task && task->GetName() == taskName)
            return task->GetCompleted();
    const IUGDTaskPtr task = LastTaskNamed(storyCase, taskName);
    return task && task->GetCompleted();
}

std::vector<TPagePerson> PagePeople(const std::vector<TCasePerson>& persons, const IUGDCasePtr& storyCase,
                                    const IUGDStagePtr& stage, const std::string& page)
{
    std::vector<TPagePerson> onPage;
    // The order of `persons` is kept, as PageMatch depends on it.
    for (const TCasePerson& person : persons)
        if (person.Participant && SlotPage(person.Participant->GetSlot()) == page)
            onPage.push_back({person.Name, person.Participant->GetIsClient(), LevelDone(storyCase, stage, person.TaskName)});
    return onPage;
}

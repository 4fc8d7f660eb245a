/*
 * Fills a scene by running one pass per object kind over its scene definition and storing each
 * choice as a text parameter. GenerateScene looks up the definition and the participant, keeps
 * them in fields and calls the steps, which describe their passes to GenerateObjects. There
 * objects become "object/location" entries in a candidate list, and picking an entry removes it
 * and asks the owner for a widget. The passes work only while GenerateScene holds the active
 * owner, and Init must come first because without an owner nothing is generated.
 */
#include "model/SceneGenerator.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "foundation/core/Random.h"
#include "foundation/core/Rounding.h"
#include "widgets/core/GameScreenInterfaces.h"

namespace {

// An entry with this location name is accepted only for an object with exactly one location, and
// making its widget leaves the object's other entries in the list.
const std::string GeneratorSpecLocation = "spec";

// The object part of an entry: everything before its first "/".
std::string GeneratorObjectPart(const std::string& entry)
{
    const std::size_t slash = entry.find('/');
    return slash == std::string::npos ? entry : entry.substr(0, slash);
}

bool GeneratorContains(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// A missing location collection counts as no locations.
std::int32_t GeneratorLocationCount(const ISceneObjectDefPtr& object)
{
    ISceneObjectLocationCollectionPtr locations = object->GetLocations();
    return locations ? locations->GetCount() : 0;
}

// 5 slots, or for a participant with chosen categories 1 + the ";" before the text's last character.
std::size_t GeneratorSlotCount(const IParticipantPtr& participant)
{
    if (!participant)
        return 5;
    const std::string chosen = participant->GetChosenCategories();
    if (chosen.empty())
        return 5;
    // The last character is left out so that a closing ";" opens no extra slot: "a;b;c" and
    // "a;b;c;" both give 3. The empty text has returned above, which keeps end() - 1 valid.
    return 1 + static_cast<std::size_t>(std::count(chosen.begin(), chosen.end() - 1, ';'));
}

} // namespace

void TVelmora2SceneGenerator::Init(const IGameManagersOwnerPtr& owner)
{
    m_owner = owner;
}

// After this GenerateScene gives false until Init is called again, because the weak owner no
// longer locks.
void TVelmora2SceneGenerator::Done()
{
    m_owner.reset();
    m_activeOwner.reset();
    m_scene.reset();
    m_case.reset();
    m_stage.reset();
    m_task.reset();
    m_participant.reset();
    m_sceneDef.reset();
}

bool TVelmora2SceneGenerator::GenerateScene(const IUGDScenePtr& scene, std::int32_t level)
{
    IGameManagersOwnerPtr owner = m_owner.lock();
    if (!scene || !owner)
        return false;
    ISceneDefRefCollectionPtr sceneRefs = owner->GetSceneDefRefs();
    if (!sceneRefs)
        return false;

    // The participant and the definition are cleared because the lookups below may not fill them,
    // and values from an earlier scene would otherwise be used for this one.
    m_scene = scene;
    m_case = owner->GetUGDCase();
    m_stage = owner->GetUGDStage();
    m_task = owner->GetUGDTask();
    m_participant.reset();
    m_sceneDef.reset();

    // The scene's own name is tried first; the "scenename" parameter lets a scene without a list
    // entry of its own use another entry's definition.
    ISceneDefRefPtr sceneRef = sceneRefs->GetItems(TVariant(scene->GetName()));
    if (!sceneRef) {
        const TVariant alias = scene->GetParam("scenename");
        if (!alias.IsUnassigned())
            sceneRef = sceneRefs->GetItems(TVariant(VarToStr(alias)));
    }
    if (sceneRef) {
        // Each GetSceneDef reads a new definition, so this one is kept for the whole generation
        // and every pass looks its objects up in the same instance.
        m_sceneDef = sceneRef->GetSceneDef();
        m_sceneFile = sceneRef->GetFileName();
    }
    // Cleared here so that the warning about too many entries appears at most once per generation,
    // however many passes are cut.
    m_cutReported = false;
    if (!m_sceneDef)
        return false;

    // Without a game, a participant list or a task the participant stays null, which means no
    // category filter, five slots and no rotation between categories.
    if (IGameScreenOwnerPtr game = owner->GetGame()) {
        auto participants = VarSupports<IParticipantCollection>(game->GetParam("participants"));
        if (participants && m_task)
            m_participant = participants->GetItems(TVariant(VarToStr(m_task->GetParam("participant"))));
    }

    // GenerateObjects refuses to run without the active owner, so this must precede the steps; it
    // is released again once they are done.
    m_activeOwner = owner;
    const std::string categories = m_participant ? m_participant->GetChosenCategories() : std::string();
    bool result = false;
    // Each step's result is stored before the results are combined, since joining the calls
    // directly with && or || would skip later steps and leave their parameters unwritten. Without
    // a participant one successful step is enough; a client needs all four, another participant
    // the three that are run. The interior step does not affect the result.
    if (level < 0) {
        if (!m_participant) {
            const bool hidden = HiddenObjectStep("");
            const bool identical = IdenticalObjectStep("");
            const bool parts = HiddenPartStep("");
            const bool disposable = DisposableObjectStep();
            InteriorStep();
            result = hidden || identical || parts || disposable;
        } else if (m_participant->GetIsClient()) {
            const bool hidden = HiddenObjectStep(categories);
            const bool identical = IdenticalObjectStep(categories);
            const bool parts = HiddenPartStep(categories);
            const bool disposable = DisposableObjectStep();
            InteriorStep();
            result = hidden && identical && parts && disposable;
        } else {
            const bool hidden = HiddenObjectStep(categories);
            const bool identical = IdenticalObjectStep(categories);
            const bool disposable = DisposableObjectStep();
            InteriorStep();
            result = hidden && identical && disposable;
        }
    } else {
        switch (level) {
        case tt_HiddenShapes:
        case tt_HiddenNames:
            result = HiddenObjectStep(categories);
            break;
        case tt_FindIdenticalObjects:
            result = IdenticalObjectStep(categories);
            break;
        case tt_HiddenParts:
            result = HiddenPartStep(categories);
            break;
        case tt_Quest:
            result = DisposableObjectStep();
            break;
        default:
            break;
        }
    }
    m_activeOwner.reset();
    // The early returns above do not reach this, so a scene that could not be started keeps its
    // generated flag as it was.
    m_scene->SetGenerated(result);
    return result;
}

bool TVelmora2SceneGenerator::HiddenObjectStep(const std::string& categories)
{
    const bool hidden =
        GenerateObjects({sot_HiddenObject, "ho_count", "ho_names", TPickOrder::Random, true}, categories);
    // This pass runs even when the first one failed, and it ignores the categories. A definition
    // without such objects still counts as a success, because zero picks match a count of zero.
    const bool voodoo = GenerateObjects({sot_Voodoo, nullptr, "vd_names", TPickOrder::Random, false}, "");
    return hidden && voodoo;
}

bool TVelmora2SceneGenerator::IdenticalObjectStep(const std::string& categories)
{
    return GenerateObjects({sot_IdenticalObject, "io_count", "io_names", TPickOrder::Random, false}, categories);
}

bool TVelmora2SceneGenerator::HiddenPartStep(const std::string& categories)
{
    // The complete objects come first, and if they fail the parts pass is not run and "hp_names"
    // is not written. A definition with no complete objects does not fail here. LastFirst makes
    // this choice repeatable: entries are taken from the end of the list, not at random.
    if (!GenerateObjects({sot_CompleteObject, nullptr, "co_names", TPickOrder::LastFirst, false}, categories))
        return false;
    return GenerateObjects({sot_HiddenPart, nullptr, "hp_names", TPickOrder::Random, false}, categories);
}

bool TVelmora2SceneGenerator::DisposableObjectStep()
{
    return GenerateObjects({sot_DisposableObject, "do_count", "do_names", TPickOrder::Random, false}, "");
}

// The outcome of both passes is ignored on purpose of the return value: the step gives true even
// when nothing could be placed.
bool TVelmora2SceneGenerator::InteriorStep()
{
    GenerateObjects({sot_Interior, nullptr, "ip_names", TPickOrder::Random, false}, "");
    GenerateObjects({sot_ActiveArea, nullptr, "aa_names", TPickOrder::Random, false}, "");
    return true;
}

// Runs at most two sweeps. The first shares the wanted count among the category slots; if it runs
// out of candidates too early, the quotas are shifted to categories that had more to offer and
// everything is picked again. The choice is then stored, and the unused candidates are turned into
// widgets of their own.
bool TVelmora2SceneGenerator::GenerateObjects(const TKindPass& pass, const std::string& categories)
{
    if (!m_scene || !m_activeOwner)
        return false;

    TOneArrayOfString names;
    Routines::LF_Token(categories, names, ';');
    const std::size_t slotCount = GeneratorSlotCount(m_participant);
    // One quota and taken count per slot, and never fewer than the five the quotas are made for.
    const std::size_t slotEntries = std::max<std::size_t>(5, slotCount);
    std::vector<std::int32_t> quota(slotEntries, 0);
    std::vector<std::int32_t> taken(slotEntries, 0);
    // Picks are counted per category only with exactly five names. Otherwise the taken counts stay
    // 0, so with a positive count no pick is turned away by a quota and the second sweep finds
    // nothing to redistribute.
    const bool accounting = pass.quotas && names.size() == 5;
    const std::int32_t wanted = pass.countParam ? ReadWantedCount(pass.countParam) : 0;

    TEntryList candidates;
    std::vector<std::string> collectedCaptions;
    // The text starts with ";" and every entry ends with one, so an entry can be found whole by
    // searching for ";entry;".
    std::string recorded = ";";
    bool noLimit = true;
    std::int32_t count = 0;
    std::int32_t picked = 0;
    bool rotation = pass.quotas && m_participant;

    for (int sweep = 0; sweep < 2; ++sweep) {
        TEntryList firstGeneration;
        // A second sweep follows only when the first emptied the candidates, so appending here
        // starts from a fresh list both times. The collected captions carry over.
        AddCandidates(pass.type, names, candidates, firstGeneration);

        const auto candidateCount = static_cast<std::int32_t>(std::min<std::size_t>(candidates.size(), INT32_MAX));
        if (!pass.countParam) {
            noLimit = true;
            count = candidateCount;
        } else {
            noLimit = wanted <= 0;
            // The limit counts entries, not objects: one hidden object with 3 locations gives 6
            // entries, so a wanted 10 becomes 6. A wanted count of 0 or less means no limit.
            count = std::min(wanted, candidateCount);
        }

        // Each slot gets an equal share of what is left, at most 11, and the last slot takes the
        // rest. A count of 12 gives 2, 2, 2, 3, 3; a count of 60 gives 11, 11, 11, 11, 16. The
        // second sweep keeps the quotas adjusted at the end of the first.
        if (sweep == 0 && pass.quotas) {
            std::int32_t used = 0;
            for (std::size_t slot = 0; slot < 4; ++slot) {
                quota[slot] = std::min<std::int32_t>((count - used) / static_cast<std::int32_t>(5 - slot), 11);
                used += quota[slot];
            }
            quota[4] = count - used;
        }
        std::fill(taken.begin(), taken.end(), 0);

        recorded = ";";
        picked = 0;
        std::size_t slot = 0;
        std::int32_t counter = 0;
        // The loop ends because a turn uses up at least one entry of the candidates or of the
        // first-generation list, even when no widget results. Without a limit it runs until the
        // candidates are gone.
        while ((noLimit || picked < count) && !candidates.empty()) {
            IWidgetPtr widget;
            // First-generation entries are taken before any other, the last queued first, whatever
            // the pass's order or rotation. Their captions are collected even if no widget was
            // made.
            if (!firstGeneration.empty()) {
                const std::string entry = firstGeneration.back();
                firstGeneration.pop_back();
                // An entry whose object has already left the candidates is dropped without a pick.
                auto found = std::find(candidates.begin(), candidates.end(), entry);
                if (found != candidates.end()) {
                    const auto index = static_cast<std::size_t>(found - candidates.begin());
                    widget = CreateSceneObjectWidgetByIndex(candidates, index);
                    if (ISceneObjectDefPtr object = FindObjectDef(GeneratorObjectPart(entry))) {
                        const std::string caption = object->GetCaptionString();
                        if (!caption.empty())
                            collectedCaptions.push_back(caption);
                    }
                }
            } else if (pass.order == TPickOrder::LastFirst) {
                widget = CreateSceneObjectWidgetByIndex(candidates, candidates.size() - 1);
            } else if (!rotation) {
                widget = CreateRandomSceneObjectWidget(candidates);
            } else {
                // A slot beyond the named categories, or one whose category has no candidates
                // left, gathers nothing and falls back to a random pick from all candidates.
                const std::string slotName = slot < names.size() ? names[slot] : std::string();
                TEntryList gathered;
                if (!slotName.empty()) {
                    for (const std::string& entry : candidates) {
                        ISceneObjectDefPtr object = FindObjectDef(GeneratorObjectPart(entry));
                        if (object && object->GetCategoryName() == slotName)
                            gathered.push_back(entry);
                    }
                }
                if (gathered.empty()) {
                    widget = CreateRandomSceneObjectWidget(candidates);
                } else {
                    // Counts the copies before the take and subtracts those still there
                    // afterwards, leaving the number used up. With A/1 and A/2 gathered twice
                    // each, taking A/1 of an object limited to one place empties both, so each
                    // shows 2 lost; if all its locations are enabled, only A/1 shows 1.
                    std::map<std::string, std::int32_t> lost;
                    for (const std::string& entry : gathered)
                        ++lost[entry];
                    widget = CreateRandomSceneObjectWidget(gathered);
                    for (const std::string& entry : gathered)
                        --lost[entry];
                    // What the take used up leaves the candidates too, copy for copy, so that every turn
                    // shortens them (a taken copy of an object that may stand at several places, and the
                    // entries that gave no widget, included). An entry no longer gathered has lost every
                    // copy; after a successful take its object's caption is collected.
                    for (const auto& [entry, copies] : lost) {
                        for (std::int32_t i = 0; i < copies; ++i) {
                            auto found = std::find(candidates.begin(), candidates.end(), entry);
                            if (found != candidates.end())
                                candidates.erase(found);
                        }
                        if (!widget || copies <= 0 || GeneratorContains(gathered, entry))
                            continue;
                        if (ISceneObjectDefPtr object = FindObjectDef(GeneratorObjectPart(entry))) {
                            const std::string caption = object->GetCaptionString();
                            if (!caption.empty())
                                collectedCaptions.push_back(caption);
                        }
                    }
                }
                // The current pick is not yet in the taken count, hence the + 1. With a quota of 3
                // a slot is left on its third pick, when taken is 2. Slots past the fifth have a
                // quota of 0 and are left after one turn.
                if (taken[slot] + 1 >= quota[slot])
                    slot = (slot + 1) % slotCount;
            }

            ISceneObjectDefPtr object;
            ISceneObjectLocationPtr location;
            // The entry is already used up here, so a widget that cannot be traced back to its
            // object and location costs a candidate but no place.
            if (!widget || !m_activeOwner->GetObjectDefAndLocationFromWidget(widget, object, location) || !object ||
                !location)
                continue;

            // An object whose locations are all enabled may be picked at several of them.
            const std::int32_t locationCount = GeneratorLocationCount(object);
            if (object->GetLocationsAllEnabled() && locationCount > 1) {
                ++counter;
                if (count > 0) {
                    const auto candidatesLeft = static_cast<std::int64_t>(candidates.size());
                    // The current pick is not yet in picked, so its own place is included. With
                    // count 4, picked 1 and 10 candidates left, 10 exceeds 3 and the object's
                    // other entries are dropped, leaving room for different objects. When
                    // candidates are scarce the object keeps its further places. In a pass that
                    // takes all, the candidates left cannot exceed the places left, so this
                    // comparison drops nothing.
                    const std::int64_t placesLeft = std::int64_t{count} - picked;
                    bool release = candidatesLeft > placesLeft || locationCount <= counter;
                    if (!release && candidatesLeft > 0)
                        release = counter >= RoundHalfEven(static_cast<double>(locationCount) *
                                                           static_cast<double>(placesLeft) /
                                                           static_cast<double>(candidatesLeft));
                    if (release) {
                        if (locationCount > counter)
                            DeleteNamesForObjectDef(candidates, object->GetName());
                        counter = 0;
                    }
                }
            }

            if (pass.quotas) {
                std::size_t matched = 0;
                if (accounting) {
                    // A category that matches none of the names is charged to the last slot's
                    // quota, without raising its taken count.
                    matched = 4;
                    const std::string category = object->GetCategoryName();
                    for (std::size_t i = 0; i < 5; ++i) {
                        if (names[i] == category) {
                            ++taken[i];
                            matched = i;
                            break;
                        }
                    }
                }
                // Over its slot's quota: not recorded; its widget stays.
                if (taken[matched] > quota[matched])
                    continue;
            }

            recorded += object->GetName() + "/" + location->GetName() + ";";
            ++picked;
        }

        // Only a limited quota pass that fell short in its first sweep goes on to redistribute.
        if (sweep > 0 || !pass.quotas || noLimit || picked >= count)
            break;

        // Second sweep: the places still missing go to the slots that took more than their quota;
        // when no slot can take one, the pass keeps what it recorded.
        std::int32_t placed = picked;
        bool added = true;
        // Taken also counts picks refused for being over quota, which shows where more objects
        // exist. With count 12, quotas 2, 2, 2, 3, 3 and taken 1, 4, 2, 3, 2, ten were recorded;
        // the quotas become 1, 4, 2, 3, 2, which add up to 12. Slots that fell short are lowered
        // to what they took, and each round raises the others by at most one.
        while (placed < count && added) {
            added = false;
            for (std::size_t i = 0; i < 5; ++i) {
                if (taken[i] <= quota[i]) {
                    quota[i] = taken[i];
                } else if (placed < count) {
                    ++quota[i];
                    ++placed;
                    added = true;
                }
            }
        }
        if (placed < count)
            break;
        // The second sweep draws from all categories at random and leaves it to the new quotas to
        // refuse the surplus.
        rotation = false;
    }

    // A limited pass must reach its count, which was already lowered to the number of candidates.
    // An unlimited one needs a single pick, or a count of 0 with nothing picked.
    const bool success = (noLimit && picked > 0) || picked == count;
    // Written on failure too; a pass that recorded nothing stores ";".
    m_scene->SetParam(pass.listParam, TVariant(recorded));

    // Remaining candidates also get widgets. A repeated entry, or one whose caption was collected
    // during picking, has its widget marked dead; the others are listed in "ng_names". That
    // parameter is shared, so each pass with leftovers replaces the list of the one before.
    if (!candidates.empty()) {
        std::string leftovers = ";";
        while (!candidates.empty()) {
            IWidgetPtr widget = CreateSceneObjectWidgetByIndex(candidates, candidates.size() - 1);
            ISceneObjectDefPtr object;
            ISceneObjectLocationPtr location;
            if (!widget || !m_activeOwner->GetObjectDefAndLocationFromWidget(widget, object, location) || !object ||
                !location)
                continue;
            const std::string entry = object->GetName() + "/" + location->GetName();
            const std::string caption = object->GetCaptionString();
            // The separators on both sides keep "lamp/a" from matching inside "biglamp/ab".
            if (leftovers.find(";" + entry + ";") != std::string::npos ||
                (!caption.empty() && GeneratorContains(collectedCaptions, caption)))
                widget->SetDead(true);
            else
                leftovers += entry + ";";
        }
        m_scene->SetParam("ng_names", TVariant(leftovers));
    }
    return success;
}

void TVelmora2SceneGenerator::AddCandidates(TSceneObjectType type, const TOneArrayOfString& names,
                                            TEntryList& candidates, TEntryList& firstGeneration)
{
    // Relies on GenerateScene having returned early when there is no definition.
    ISceneObjectDefCollectionPtr objects = m_sceneDef->GetSceneObjectDefs();
    if (!objects)
        return;
    const int objectCount = objects->GetCount();
    for (int i = 0; i < objectCount; ++i) {
        ISceneObjectDefPtr object = objects->GetItems(TVariant(static_cast<std::int32_t>(i)));
        if (!object || object->GetObjectType() != type)
            continue;
        // Categories match by whole name.
        if (!names.empty() && !GeneratorContains(names, object->GetCategoryName()))
            continue;
        GenerateNamesForObjectDef(object, candidates, firstGeneration);
        if (candidates.size() > GEN_MaxCandidates)
            break;
    }
    if (candidates.size() <= GEN_MaxCandidates)
        return;
    // The last object added may have gone past the limit by several entries, so the excess is cut
    // off. The first-generation list is not cut; its entries without a candidate are dropped when
    // their turn comes.
    candidates.resize(GEN_MaxCandidates);
    if (!std::exchange(m_cutReported, true))
        Diagnostics::Warning("scene definition \"" + m_sceneFile + "\" of scene \"" + m_sceneDef->GetName() +
                             "\": more than " + std::to_string(GEN_MaxCandidates) +
                             " object places of one kind; only the first are chosen from");
}

void TVelmora2SceneGenerator::GenerateNamesForObjectDef(const ISceneObjectDefPtr& object, TEntryList& candidates,
                                                        TEntryList& firstGeneration)
{
    ISceneObjectLocationCollectionPtr locations = object->GetLocations();
    const int locationCount = locations ? locations->GetCount() : 0;
    if (locationCount <= 0)
        return;
    int copies = 1;
    if (object->GetObjectType() == sot_HiddenObject) {
        // A hidden object without this caption gets no entries and so cannot be chosen.
        if (object->GetMLCaption().empty())
            return;
        // Extra copies raise the odds of objects with more locations in a random pick: 1 location
        // gives 1 entry, 3 give 2 copies each or 6 entries, 5 give 3 copies each or 15.
        copies = locationCount / 2 + 1;
    }
    const bool firstGen = object->GetFirstGeneration();
    // Entries are split again at their first "/", so an object name must not contain one, while a
    // location name may.
    const std::string prefix = object->GetName() + "/";
    for (int i = 0; i < locationCount; ++i) {
        ISceneObjectLocationPtr location = locations->GetItems(TVariant(static_cast<std::int32_t>(i)));
        if (!location)
            continue;
        const std::string entry = prefix + location->GetName();
        for (int copy = 0; copy < copies; ++copy) {
            candidates.push_back(entry);
            if (firstGen)
                firstGeneration.push_back(entry);
        }
    }
}

std::int32_t TVelmora2SceneGenerator::ReadWantedCount(const std::string& name)
{
    const TVariant value = m_scene->GetParam(name);
    // An absent or empty parameter is an ordinary "no limit" and gives 0 without the warning
    // below.
    if (value.IsUnassigned() || (value.IsString() && VarToStr(value).empty()))
        return 0;
    try {
        return value.AsInteger();
    } catch (const EConvertError&) {
        Diagnostics::Warning("scene '" + m_scene->GetName() + "': parameter \"" + name + "\" is not a whole number ('" +
                             VarToStr(value) + "'); taken as 0");
        return 0;
    }
}

void TVelmora2SceneGenerator::DeleteNamesForObjectDef(TEntryList& list, const std::string& objectName)
{
    // The object part compared in place: this runs over the whole list at every pick.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::string& entry) {
                                  const std::size_t slash = entry.find('/');
                                  // Without a slash the position is npos and the whole entry is
                                  // compared. Comparing the full object part keeps "lamp" from
                                  // removing "lamp2/a".
                                  return std::string_view(entry).substr(0, slash) == objectName;
                              }),
               list.end());
}

IWidgetPtr TVelmora2SceneGenerator::CreateSceneObjectWidgetByIndex(TEntryList& list, std::size_t index)
{
    if (index >= list.size())
        return nullptr;
    // Copied and erased before any check, so a failed attempt also shortens the list; the loops
    // that call this depend on it to end.
    const std::string entry = list[index];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));

    const std::size_t slash = entry.find('/');
    const std::string objectName = slash == std::string::npos ? entry : entry.substr(0, slash);
    const std::string locationName = slash == std::string::npos ? std::string() : entry.substr(slash + 1);
    ISceneObjectDefPtr object = FindObjectDef(objectName);
    if (!object)
        return nullptr;
    ISceneObjectLocationCollectionPtr locations = object->GetLocations();
    if (!locations || locations->GetCount() <= 0)
        return nullptr;
    const bool spec = locationName == GeneratorSpecLocation;
    if (spec && locations->GetCount() != 1)
        return nullptr;
    ISceneObjectLocationPtr location = locations->GetItems(TVariant(locationName));
    if (!location)
        return nullptr;
    IWidgetPtr widget = m_activeOwner->CreateWidgetForObjectAndLocation(object, location, gt_NoGroup, 0);
    // An object that may stand at one place only loses its other entries once it has a widget.
    // After a failed attempt they stay, so another location can still be tried.
    if (widget && !spec && !object->GetLocationsAllEnabled())
        DeleteNamesForObjectDef(list, objectName);
    return widget;
}

IWidgetPtr TVelmora2SceneGenerator::CreateRandomSceneObjectWidget(TEntryList& list)
{
    IWidgetPtr widget;
    // Every failed try removes an entry, so null comes back only when the list has been used up.
    while (!widget && !list.empty()) {
        const std::int32_t size = static_cast<std::int32_t>(std::min<std::size_t>(list.size(), INT32_MAX));
        widget = CreateSceneObjectWidgetByIndex(list, static_cast<std::size_t>(Random(size)));
    }
    return widget;
}

ISceneObjectDefPtr TVelmora2SceneGenerator::FindObjectDef(const std::string& name)
{
    ISceneObjectDefCollectionPtr objects = m_sceneDef ? m_sceneDef->GetSceneObjectDefs() : nullptr;
    return objects ? objects->GetItems(TVariant(name)) : nullptr;
}

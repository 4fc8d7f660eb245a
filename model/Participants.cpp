/*
 * Loads and saves one participant's attributes and builds its display caption on demand. Load
 * clears the built caption, so the next GetCaption expands the language pattern again with the new
 * caption and age. Save writes the raw caption, not the expanded one, so a saved participant can
 * be expanded afresh after loading.
 */
#include "model/Participants.h"

#include "foundation/objects/Attributes.h"
#include "foundation/text/MultiLanguages.h"

using namespace EngineGeneralClasses;

std::string TParticipant::GetCaption()
{
    // An empty string means "not built yet", so a pattern that expands to nothing is expanded
    // again at the next call.
    if (m_displayCaption.empty()) {
        ML_SetMacro("participant_name", m_caption);
        ML_SetMacro("participant_age", m_age);
        m_displayCaption = ML_ExpandString("%participant_caption_pattern%", false);
    }
    return m_displayCaption;
}

void TParticipant::Load(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    m_name = GetStrAttr(storage, "name", "");
    m_caption = GetStrAttr(storage, "caption", "");
    m_age = GetStrAttr(storage, "age", "");
    m_description = GetStrAttr(storage, "description", "");
    m_avatar = GetStrAttr(storage, "avatar", "");
    m_slot = GetStrAttr(storage, "slot", "");
    m_chosenCategories = GetStrAttr(storage, "categories", "");
    m_openCategories = GetStrAttr(storage, "open_categories", "");
    m_displayCaption.clear();
    const std::string type = GetStrAttr(storage, "type", "");
    // Both flags are set anew on each load, and one text cannot equal both words, so at most one
    // is true.
    m_client = type == "client";
    m_idealMatch = type == "ideal_match";
}

void TParticipant::Save(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    PutStrAttr(storage, "name", m_name, true);
    PutStrAttr(storage, "caption", m_caption, true);
    PutStrAttr(storage, "age", m_age, true);
    PutStrAttr(storage, "description", m_description, true);
    PutStrAttr(storage, "avatar", m_avatar, true);
    // Kept, so that a saved participant keeps its slot.
    PutStrAttr(storage, "slot", m_slot, !m_slot.empty());
    // A candidate gets no "type"; it loads back as "", which sets neither flag.
    if (m_client)
        PutStrAttr(storage, "type", "client", true);
    else if (m_idealMatch)
        PutStrAttr(storage, "type", "ideal_match", true);
    PutStrAttr(storage, "categories", m_chosenCategories, true);
    PutStrAttr(storage, "open_categories", m_openCategories, true);
}

void TParticipantCollection::CreateStructure()
{
    TStoryCollection::CreateStructure();
    m_tagName = "participants";
    m_itemTag = "participant";
}

// The story's people: clients, candidates and each client's ideal match, read from the
// participants file. Participants are not registered by name: their collection creates them by
// class.
#pragma once

#include <memory>
#include <string>

#include "foundation/objects/PersistObject.h"
#include "model/SceneInterfaces.h"
#include "model/StoryCollection.h"

class TParticipant : public TNamedObject, public virtual IParticipant, public virtual IPersistObject {
public:
    // The display caption: the language's "%participant_caption_pattern%" with the macros
    // "participant_name" and "participant_age" set to the caption and the age (left set), made at
    // the first call and kept until the participant is loaded again.
    std::string GetCaption() override;
    std::string GetDescription() override { return m_description; }
    std::string GetAvatarName() override { return m_avatar; }
    std::string GetSlot() override { return m_slot; }
    bool GetIsClient() override { return m_client; }
    bool GetIsIdealMatch() override { return m_idealMatch; }
    std::string GetChosenCategories() override { return m_chosenCategories; }
    std::string GetOpenCategories() override { return m_openCategories; }

    // "type" is "client" or "ideal_match" in exactly that case; anything else makes a candidate.
    void Load(const IHierStoragePtr& storage) override;
    // "slot" only when not empty, "type" only for a client or an ideal match; the rest always.
    void Save(const IHierStoragePtr& storage) override;
    std::string GetTagName() override { return "participant"; }

private:
    std::string m_caption;
    std::string m_age;
    std::string m_displayCaption;
    std::string m_description;
    std::string m_avatar;
    std::string m_slot;
    bool m_client = false;
    bool m_idealMatch = false;
    std::string m_chosenCategories;
    std::string m_openCategories;
};

class TParticipantCollection : public TStoryCollection<IParticipant, TParticipant, IParticipantCollection> {
public:
    void CreateStructure() override;
};

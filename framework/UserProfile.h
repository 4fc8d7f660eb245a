// The players' profiles, kept together in "users.dat" in the preferences folder (never in the
// application folder): each profile a name, parameters and the title's story text; one of them
// current.
#pragma once

#include <memory>
#include <string>

#include "framework/GameInterfaces.h"
#include "framework/PreferenceFiles.h"

class TParamCollection;

class TUserProfile : public TPersistObject, public virtual IUserProfile {
public:
    void CreateStructure() override;
    // The parameters from "params"; the story text from the first "datastorage", when there is one.
    void DoLoad(const IHierStoragePtr& storage) override;
    // "datastorage" only for a story text that is not empty.
    void DoSave(const IHierStoragePtr& storage) override;

    IParamCollectionPtr GetParams() override;
    std::string GetCustomData() override { return m_customData; }
    void SetCustomData(const std::string& value) override { m_customData = value; }
    std::string GetStoredFile() override { return m_storedFile; }
    void SetStoredFile(const std::string& path) { m_storedFile = path; }

private:
    std::shared_ptr<TParamCollection> m_params;
    std::string m_customData;
    std::string m_storedFile;
};

class TUserProfileCollection : public TPersistItemCollection, public virtual IUserProfileCollection {
public:
    void CreateStructure() override;
    // Each "userprofile" loads into the profile of its name (an existing one is reused); then the
    // root's "current_user_profile_name" becomes current.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    // The current profile stays current unless it was the one deleted.
    void Delete(const TVariant& selector) override;
    IInterfacePtr CreateLoadedItem(const IHierStoragePtr& storage) override;
    // Nothing: CreateLoadedItem has already added the profile.
    void AddLoadedItem(const IInterfacePtr& item) override;

    IUserProfilePtr GetItems(const TVariant& selector) override;
    IUserProfilePtr GetCurrentUserProfile() override { return m_current; }
    void SetCurrentUserProfile(const std::string& name) override;
    IUserProfilePtr AddProfile(const std::string& name) override;
    // An unreadable "users.dat" is moved aside first, so no save can replace it.
    void LoadUserProfiles(const std::shared_ptr<IEngine>& engine) override;
    bool SaveUserProfiles(const std::shared_ptr<IEngine>& engine) override;

private:
    // Tells every profile the path of "users.dat" in the engine's preferences folder.
    void BindStoredFile(IEngine& engine);

    IUserProfilePtr m_current;
    TPreferenceFile m_file;
    std::string m_storedFile;
};

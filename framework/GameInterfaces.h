// The framework's interfaces of the player's profiles: one player (name, parameters, story text)
// and the collection with its current profile.
#pragma once

#include <memory>
#include <string>

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/Params.h"
#include "foundation/objects/PersistObject.h"

class IEngine;

class IUserProfile : public virtual INamedObject {
public:
    virtual IParamCollectionPtr GetParams() = 0;
    // The title's story data as one text; the framework never looks inside.
    virtual std::string GetCustomData() = 0;
    virtual void SetCustomData(const std::string& value) = 0;
    // The players' file the profile is kept in; "" for a profile of no file.
    virtual std::string GetStoredFile() { return {}; }
};
using IUserProfilePtr = std::shared_ptr<IUserProfile>;

class IUserProfileCollection : public virtual ICollection {
public:
    // By index or name (case ignored); nullptr when absent.
    virtual IUserProfilePtr GetItems(const TVariant& selector) = 0;
    virtual IUserProfilePtr GetCurrentUserProfile() = 0;
    // The profile of that name becomes current; none when there is no such profile.
    virtual void SetCurrentUserProfile(const std::string& name) = 0;
    // The profile of that name (case ignored), made and appended when there is none.
    virtual IUserProfilePtr AddProfile(const std::string& name) = 0;
    virtual void LoadUserProfiles(const std::shared_ptr<IEngine>& engine) = 0;
    // False when the file was not written; the previous file is then kept.
    virtual bool SaveUserProfiles(const std::shared_ptr<IEngine>& engine) = 0;
};
using IUserProfileCollectionPtr = std::shared_ptr<IUserProfileCollection>;

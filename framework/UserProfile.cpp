/*
 * Keeps the players' profiles in memory and moves them to and from one enciphered preference file.
 * Loading and saving both go through the same m_file, which carries what it learned from the read
 * into later writes. Profiles are found by name, and AddProfile is the way in for new and loaded
 * ones alike. The current profile is saved as a name and looked up again after a load.
 */
#include "framework/UserProfile.h"

#include "engine/IEngine.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "framework/GameDeclarations.h"

using namespace EngineGeneralClasses;

// --- TUserProfile -------------------------------------------------------------

void TUserProfile::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "userprofile";
    m_params = TAbstractObject::Create<TParamCollection>();
}

void TUserProfile::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    LoadItemFromSubStorage(m_params, storage, "", 0);
    // Without a "datastorage" element the story text stays as it was, so loading into an existing
    // profile does not empty it.
    if (storage && storage->GetElementCount("datastorage") > 0)
        m_customData = VarToStr(storage->GetSubText("datastorage"));
}

void TUserProfile::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    SaveItemToSubStorage(m_params, storage, "");
    if (storage && !m_customData.empty())
        storage->SetSubText("datastorage", TVariant(m_customData));
}

IParamCollectionPtr TUserProfile::GetParams()
{
    return m_params;
}

// --- TUserProfileCollection ---------------------------------------------------

void TUserProfileCollection::CreateStructure()
{
    TPersistItemCollection::CreateStructure();
    m_tagName = "userprofiles";
    m_itemTag = "userprofile";
    // The path starts below the root, so "userprofiles" is not part of it. DoSave leaves the
    // element out once the story text is empty, and that must not be reported as a drop.
    m_file.KnowOptional("userprofile/datastorage");
}

void TUserProfileCollection::DoLoad(const IHierStoragePtr& storage)
{
    TPersistItemCollection::DoLoad(storage);
    // Has to follow the base load, since the name is looked up among the profiles just loaded; a
    // name that finds none leaves no current profile.
    SetCurrentUserProfile(GetStrAttr(storage, "current_user_profile_name", ""));
}

void TUserProfileCollection::DoSave(const IHierStoragePtr& storage)
{
    TPersistItemCollection::DoSave(storage);
    if (m_current)
        PutStrAttr(storage, "current_user_profile_name", m_current->GetName(), true);
}

void TUserProfileCollection::Delete(const TVariant& selector)
{
    TPersistItemCollection::Delete(selector);
    // m_current still owns the deleted profile here, so its name can be read; looking that name up
    // again gives null if it was the one removed.
    if (m_current)
        m_current = GetItems(TVariant(m_current->GetName()));
}

IInterfacePtr TUserProfileCollection::CreateLoadedItem(const IHierStoragePtr& storage)
{
    return AddProfile(GetStrAttr(storage, "name", ""));
}

void TUserProfileCollection::AddLoadedItem(const IInterfacePtr&)
{
}

IUserProfilePtr TUserProfileCollection::GetItems(const TVariant& selector)
{
    return Supports<IUserProfile>(m_items.GetItems(selector));
}

void TUserProfileCollection::SetCurrentUserProfile(const std::string& name)
{
    m_current = GetItems(TVariant(name));
}

IUserProfilePtr TUserProfileCollection::AddProfile(const std::string& name)
{
    if (IUserProfilePtr existing = GetItems(TVariant(name)))
        return existing;
    auto profile = TAbstractObject::Create<TUserProfile>();
    profile->SetName(name);
    profile->SetStoredFile(m_storedFile);
    m_items.Add(profile, false, name);
    return profile;
}

void TUserProfileCollection::LoadUserProfiles(const std::shared_ptr<IEngine>& engine)
{
    if (!engine)
        return;
    const TGameDeclarations& declarations = GameDeclarations();
    // Comes before the load so that profiles created by it through AddProfile already receive the
    // path.
    BindStoredFile(*engine);
    TPreferenceFile::LoadObject(SelfAs<IPersistObject>(this),
                                m_file.Read(*engine, declarations.UP_FileName, declarations.UP_EncryptionKey),
                                declarations.UP_FileName);
}

void TUserProfileCollection::BindStoredFile(IEngine& engine)
{
    const std::string folder = engine.GetPreferencePath();
    // The name is appended without a separator, so the folder has to end in one: "p/" and
    // "users.dat" give "p/users.dat". Without a folder the path stays empty rather than becoming a
    // bare file name.
    m_storedFile = folder.empty() ? std::string() : folder + GameDeclarations().UP_FileName;
    for (int i = 0; i < GetCount(); ++i)
        if (auto profile = std::dynamic_pointer_cast<TUserProfile>(GetItems(TVariant(i))))
            profile->SetStoredFile(m_storedFile);
}

bool TUserProfileCollection::SaveUserProfiles(const std::shared_ptr<IEngine>& engine)
{
    if (!engine)
        return false;
    const TGameDeclarations& declarations = GameDeclarations();
    BindStoredFile(*engine);
    return m_file.Write(*engine, SelfAs<IPersistObject>(this), "userprofiles", declarations.UP_FileName,
                        declarations.UP_EncryptionKey);
}

/*
 * Loads samples and music through the resource owner, hands out their audio handles and gives them
 * back on unload, and lets a group stand for one member drawn at random. A single resource asks
 * for its handle in LoadResource and keeps it until UnloadResource, with m_loaded stopping a
 * second request in between. A group passes Init, LoadResource, UnloadResource and Done on to its
 * members. Its handle, volume and format calls go to m_selected, so the select call has to come
 * before them; until then the getters return fixed fallbacks.
 */
#include "engine/SoundResource.h"

#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/core/Random.h"

using namespace EngineGeneralClasses;

namespace {

// Listed in the order of TMusicFormat, mo3 for mf_MO3 and ogg for mf_OGG, because DoLoad casts the
// looked-up number straight to the enum. A new format must take the same place in both.
const char* const MusicFormatNames = "/mo3/ogg";

} // namespace

// --- TSoundResource ----------------------------------------------------------------

void TSoundResource::CreateStructure()
{
    TResource::CreateStructure();
    m_masterVolume = 100;
    m_maxPlaybacks = 0;
}

TAudioHandle TSoundResource::GetSoundHandle()
{
    CheckLoaded();
    return m_handle;
}

void TSoundResource::Init(const IResourceOwnerPtr& owner)
{
    if (m_maxPlaybacks == 0)
        m_maxPlaybacks = 1;
    TResource::Init(owner);
}

void TSoundResource::LoadResource()
{
    TResource::LoadResource();
    IResourceOwnerPtr owner = GetOwner();
    if (m_loaded || !owner)
        return;
    // Set before the owner is asked, so a sample that came back as 0 is not asked for again until
    // UnloadResource clears the flag.
    m_loaded = true;
    m_handle = owner->GetSound(m_file, m_maxPlaybacks, false);
}

void TSoundResource::UnloadResource()
{
    // Only a sample still held goes back, so a second unload frees nothing twice.
    if (IResourceOwnerPtr owner = GetOwner(); owner && m_loaded && m_handle != 0)
        owner->FreeSound(m_handle);
    m_handle = 0;
    m_loaded = false;
    TResource::UnloadResource();
}

void TSoundResource::DoLoad(const IHierStoragePtr& storage)
{
    TResource::DoLoad(storage);
    // Keeps the low byte, so 300 becomes 44. The count below keeps 16 bits: 65536 becomes 0, which
    // Init then turns into 1.
    m_masterVolume = static_cast<std::uint8_t>(GetIntAttr(storage, "master_volume", 100) & 0xFF);
    m_maxPlaybacks = static_cast<std::uint16_t>(GetIntAttr(storage, "maxplaybacks", 0) & 0xFFFF);
}

void TSoundResource::DoSave(const IHierStoragePtr& storage)
{
    TResource::DoSave(storage);
    // The last argument is true just when the value differs from what DoLoad falls back on, so the
    // defaults 100 and 0 must stay the same in both methods.
    PutIntAttr(storage, "master_volume", m_masterVolume, m_masterVolume != 100);
    PutIntAttr(storage, "maxplaybacks", m_maxPlaybacks, m_maxPlaybacks != 0);
}

// --- TMusicResource ----------------------------------------------------------------

void TMusicResource::CreateStructure()
{
    TResource::CreateStructure();
    m_format = mf_MO3;
}

TAudioHandle TMusicResource::GetMusicHandle()
{
    CheckLoaded();
    return m_musicHandle;
}

void TMusicResource::LoadResource()
{
    TResource::LoadResource();
    IResourceOwnerPtr owner = GetOwner();
    if (m_loaded || !owner)
        return;
    m_loaded = true;
    // For mf_OGG the owner yields two handles, the music and the sample behind it. UnloadResource
    // also decides by m_format what to free, so the format must not change while the resource is
    // loaded.
    if (m_format == mf_OGG) {
        std::uint32_t sample = 0;
        m_musicHandle = owner->GetSampleMusic(m_file, sample);
        m_sampleHandle = sample;
    } else {
        m_musicHandle = owner->GetMusic(m_file);
    }
}

void TMusicResource::UnloadResource()
{
    IResourceOwnerPtr owner = GetOwner();
    if (owner && m_loaded) {
        // Freeing the sample also ends its channel.
        if (m_format == mf_OGG) {
            if (m_sampleHandle != 0)
                owner->FreeSound(m_sampleHandle);
        } else if (m_musicHandle != 0) {
            owner->FreeMusic(m_musicHandle);
        }
    }
    m_musicHandle = 0;
    m_sampleHandle = 0;
    m_loaded = false;
    TResource::UnloadResource();
}

void TMusicResource::DoLoad(const IHierStoragePtr& storage)
{
    TResource::DoLoad(storage);
    m_format = static_cast<TMusicFormat>(GetEnumAttr(storage, "format", MusicFormatNames, mf_MO3));
}

void TMusicResource::DoSave(const IHierStoragePtr& storage)
{
    TResource::DoSave(storage);
    PutEnumAttr(storage, "format", MusicFormatNames, m_format, true);
}

// --- TGroupResource ----------------------------------------------------------------

void TGroupResource::CreateStructure()
{
    TResource::CreateStructure();
    m_members = TAbstractObject::Create<TResourceCollection>();
}

void TGroupResource::Init(const IResourceOwnerPtr& owner)
{
    // The owner is stored directly, without the base Init. Members that are no IResourceSlave are
    // skipped here and in Done.
    m_owner = owner;
    for (int i = 0; i < m_members->GetCount(); ++i)
        if (auto member = Supports<IResourceSlave>(m_members->GetItems(TVariant(std::int32_t(i)))))
            member->Init(owner);
}

void TGroupResource::LoadResource()
{
    TResource::LoadResource();
    for (int i = 0; i < m_members->GetCount(); ++i)
        if (IResourcePtr member = m_members->GetItems(TVariant(std::int32_t(i))))
            member->LoadResource();
}

void TGroupResource::UnloadResource()
{
    TResource::UnloadResource();
    for (int i = 0; i < m_members->GetCount(); ++i)
        if (IResourcePtr member = m_members->GetItems(TVariant(std::int32_t(i))))
            member->UnloadResource();
}

void TGroupResource::Done()
{
    for (int i = 0; i < m_members->GetCount(); ++i)
        if (auto member = Supports<IResourceSlave>(m_members->GetItems(TVariant(std::int32_t(i)))))
            member->Done();
    m_owner.reset();
}

void TGroupResource::DoLoad(const IHierStoragePtr& storage)
{
    TResource::DoLoad(storage);
    LoadItemFromSubStorage(m_members, storage, "resources", 0);
}

void TGroupResource::DoSave(const IHierStoragePtr& storage)
{
    SaveItemToSubStorage(m_members, storage, "resources");
    TResource::DoSave(storage);
}

IResourcePtr TGroupResource::DrawMember()
{
    int count = m_members->GetCount();
    // An empty group returns before Random is asked to choose out of zero; the select methods then
    // store null.
    if (count <= 0)
        return nullptr;
    return m_members->GetItems(TVariant(Random(count)));
}

// --- TSoundGroupResource -----------------------------------------------------------

TAudioHandle TSoundGroupResource::GetSoundHandle()
{
    return m_selected ? m_selected->GetSoundHandle() : 0;
}

std::uint8_t TSoundGroupResource::GetMasterVolume()
{
    return m_selected ? m_selected->GetMasterVolume() : 100;
}

void TSoundGroupResource::SetMasterVolume(std::uint8_t value)
{
    // Changes the selected member itself, so the volume stays with that member when another is
    // drawn. Without a selection the value is dropped.
    if (m_selected)
        m_selected->SetMasterVolume(value);
}

void TSoundGroupResource::SelectSoundResource()
{
    // The choice holds until the next call or Done, so a handle and a volume read in between
    // belong to the same member. A drawn member that is no ISoundResource leaves the selection
    // null.
    m_selected = Supports<ISoundResource>(DrawMember());
}

void TSoundGroupResource::Done()
{
    // The shared pointer would keep the member alive, so it is let go before the members get their
    // Done.
    m_selected.reset();
    TGroupResource::Done();
}

// --- TMusicGroupResource -----------------------------------------------------------

TAudioHandle TMusicGroupResource::GetMusicHandle()
{
    return m_selected ? m_selected->GetMusicHandle() : 0;
}

TMusicFormat TMusicGroupResource::GetMusicFormat()
{
    // Without a selection the answer is mf_OGG, although a TMusicResource starts as mf_MO3; the
    // handle is 0 in that case.
    return m_selected ? m_selected->GetMusicFormat() : mf_OGG;
}

void TMusicGroupResource::SelectMusicResource()
{
    m_selected = Supports<IMusicResource>(DrawMember());
}

void TMusicGroupResource::Done()
{
    m_selected.reset();
    TGroupResource::Done();
}

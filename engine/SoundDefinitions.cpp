/*
 * Holds the sound and music definitions: objects whose settings are read from and written to
 * hierarchical storage and can also be read or changed by property name. TSound and TMusic handle
 * their own names first and pass any other name to TPropertyObject. The two collections tell their
 * base class which tag and class their items have, receive the loaded items through AddLoadedItem,
 * and file them under their names. Attribute names, defaults and the save conditions must agree
 * between DoLoad and DoSave.
 */
#include "engine/SoundDefinitions.h"

#include "foundation/objects/Attributes.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"

using namespace EngineGeneralClasses;

// --- TSound ---------------------------------------------------------------------

void TSound::CreateStructure()
{
    // The base runs first, so the tag set here is the one that stays.
    TPropertyObject::CreateStructure();
    m_tagName = "sound";
}

void TSound::DoLoad(const IHierStoragePtr& storage)
{
    TPropertyObject::DoLoad(storage);
    // Null storage leaves the fields below as they were; the base has already had its turn.
    if (!storage)
        return;
    // Loading into an object already in use does not merge: a missing attribute puts its field
    // back to the default.
    m_soundResourceName = GetStrAttr(storage, "resourcename", "");
    // -1 for volume and -101 for pan mean that no value was given; DoSave tests for the same two
    // numbers.
    m_volume = GetIntAttr(storage, "volume", -1);
    m_pan = GetIntAttr(storage, "pan", -101);
    m_muteMusic = GetBoolAttr(storage, "mutemusic", false);
    m_loop = GetBoolAttr(storage, "loop", false);
    // The single attributes give both bounds; the _min/_max ones refine them.
    m_startDelayTimeMin = m_startDelayTimeMax = GetIntAttr(storage, "startdelaytime", 0);
    m_cycleDelayTimeMin = m_cycleDelayTimeMax = GetIntAttr(storage, "cycledelaytime", 0);
    // The bounds read so far serve as defaults here, so the order matters. With startdelaytime 500
    // and startdelaytime_max 800 the range becomes 500 to 800.
    m_startDelayTimeMin = GetIntAttr(storage, "startdelaytime_min", m_startDelayTimeMin);
    m_startDelayTimeMax = GetIntAttr(storage, "startdelaytime_max", m_startDelayTimeMax);
    m_cycleDelayTimeMin = GetIntAttr(storage, "cycledelaytime_min", m_cycleDelayTimeMin);
    m_cycleDelayTimeMax = GetIntAttr(storage, "cycledelaytime_max", m_cycleDelayTimeMax);
    m_playFadingTime = GetIntAttr(storage, "playfadingtime", 0);
    m_stopFadingTime = GetIntAttr(storage, "stopfadingtime", 0);
    // Must follow the reading of "loop", which supplies the default: a looping sound can be
    // stopped by group unless the attribute says otherwise.
    m_stoppableByGroup = GetBoolAttr(storage, "stoppable_by_group", m_loop);
}

namespace {

// Writes a delay range in the shortest form DoLoad understands: 500 and 500 become one attribute,
// 500 and 800 become a _min and _max pair. A range of 0 to 0 needs no attribute, as 0 is the
// default on loading.
void PutDelayAttrs(const IHierStoragePtr& storage, const std::string& name, std::int32_t min, std::int32_t max)
{
    if (max == 0)
        return;
    if (min == max) {
        PutIntAttr(storage, name, min, true);
    } else {
        PutIntAttr(storage, name + "_min", min, true);
        PutIntAttr(storage, name + "_max", max, true);
    }
}

} // namespace

void TSound::DoSave(const IHierStoragePtr& storage)
{
    TPropertyObject::DoSave(storage);
    if (!storage)
        return;
    PutStrAttr(storage, "resourcename", m_soundResourceName, true);
    // The last argument compares the value with DoLoad's default, so a changed default has to be
    // changed in both places.
    PutIntAttr(storage, "volume", m_volume, m_volume != -1);
    PutIntAttr(storage, "pan", m_pan, m_pan != -101);
    PutBoolAttr(storage, "mutemusic", m_muteMusic, m_muteMusic);
    PutBoolAttr(storage, "loop", m_loop, m_loop);
    PutIntAttr(storage, "playfadingtime", m_playFadingTime, m_playFadingTime != 0);
    PutIntAttr(storage, "stopfadingtime", m_stopFadingTime, m_stopFadingTime != 0);
    // Delays matter only to a looping sound.
    if (m_loop) {
        PutDelayAttrs(storage, "startdelaytime", m_startDelayTimeMin, m_startDelayTimeMax);
        PutDelayAttrs(storage, "cycledelaytime", m_cycleDelayTimeMin, m_cycleDelayTimeMax);
    }
}

// The plain delay names return the lower bound, although setting them changes both bounds; a
// caller who needs the range must ask for _min and _max.
TVariant TSound::GetPropertyValue(const std::string& name)
{
    if (name == "resourcename")
        return TVariant(m_soundResourceName);
    if (name == "volume")
        return TVariant(m_volume);
    if (name == "pan")
        return TVariant(m_pan);
    if (name == "mutemusic")
        return TVariant(m_muteMusic);
    if (name == "loop")
        return TVariant(m_loop);
    if (name == "startdelaytime_min" || name == "startdelaytime")
        return TVariant(m_startDelayTimeMin);
    if (name == "startdelaytime_max")
        return TVariant(m_startDelayTimeMax);
    if (name == "cycledelaytime_min" || name == "cycledelaytime")
        return TVariant(m_cycleDelayTimeMin);
    if (name == "cycledelaytime_max")
        return TVariant(m_cycleDelayTimeMax);
    if (name == "playfadingtime")
        return TVariant(m_playFadingTime);
    if (name == "stopfadingtime")
        return TVariant(m_stopFadingTime);
    return TPropertyObject::GetPropertyValue(name);
}

// A plain delay name sets both bounds at once, while the _min and _max names change one and leave
// the other alone.
void TSound::SetPropertyValue(const std::string& name, const TVariant& value)
{
    // Each conversion finishes before its assignment, so a value that cannot be converted leaves
    // the field, or both delay bounds, untouched. The failure ends as a warning and does not reach
    // the caller; exceptions of other types pass through. Conversion errors from the base class
    // call are caught here too.
    try {
        if (name == "resourcename")
            m_soundResourceName = value.AsString();
        else if (name == "volume")
            m_volume = value.AsInteger();
        else if (name == "pan")
            m_pan = value.AsInteger();
        else if (name == "mutemusic")
            m_muteMusic = value.AsBoolean();
        else if (name == "loop")
            m_loop = value.AsBoolean();
        else if (name == "startdelaytime_min")
            m_startDelayTimeMin = value.AsInteger();
        else if (name == "startdelaytime_max")
            m_startDelayTimeMax = value.AsInteger();
        else if (name == "startdelaytime")
            m_startDelayTimeMin = m_startDelayTimeMax = value.AsInteger();
        else if (name == "cycledelaytime_min")
            m_cycleDelayTimeMin = value.AsInteger();
        else if (name == "cycledelaytime_max")
            m_cycleDelayTimeMax = value.AsInteger();
        else if (name == "cycledelaytime")
            m_cycleDelayTimeMin = m_cycleDelayTimeMax = value.AsInteger();
        else if (name == "playfadingtime")
            m_playFadingTime = value.AsInteger();
        else if (name == "stopfadingtime")
            m_stopFadingTime = value.AsInteger();
        else
            TPropertyObject::SetPropertyValue(name, value);
    } catch (const EConvertError&) {
        // The field keeps its value.
        Diagnostics::Warning("sound \"" + GetName() + "\": \"" + name + "\" keeps its value: " +
                             Diagnostics::CurrentExceptionText());
    }
}

// --- TMusic ---------------------------------------------------------------------

void TMusic::CreateStructure()
{
    TPropertyObject::CreateStructure();
    m_tagName = "music";
}

void TMusic::DoLoad(const IHierStoragePtr& storage)
{
    TPropertyObject::DoLoad(storage);
    // Without storage the previous resource name stays; with storage but no attribute it becomes
    // empty.
    if (storage)
        m_musicResourceName = GetStrAttr(storage, "resourcename", "");
}

void TMusic::DoSave(const IHierStoragePtr& storage)
{
    TPropertyObject::DoSave(storage);
    if (storage)
        PutStrAttr(storage, "resourcename", m_musicResourceName, true);
}

TVariant TMusic::GetPropertyValue(const std::string& name)
{
    if (name == "resourcename")
        return TVariant(m_musicResourceName);
    return TPropertyObject::GetPropertyValue(name);
}

// Follows the same rule as TSound: a failed conversion is reported as a warning and the old name
// remains.
void TMusic::SetPropertyValue(const std::string& name, const TVariant& value)
{
    try {
        if (name == "resourcename")
            m_musicResourceName = value.AsString();
        else
            TPropertyObject::SetPropertyValue(name, value);
    } catch (const EConvertError&) {
        Diagnostics::Warning("music \"" + GetName() + "\": \"" + name + "\" keeps its value: " +
                             Diagnostics::CurrentExceptionText());
    }
}

// --- Collections ----------------------------------------------------------------

void TSoundCollection::CreateStructure()
{
    TStaticCreationPersistItemCollection::CreateStructure();
    m_tagName = "sounds";
    m_itemTag = "sound";
    // Items read under the tag "sound" are to be TSound objects; tag and class belong together and
    // should change together.
    m_itemClass = ClassOf<TSound>();
}

void TSoundCollection::AddLoadedItem(const IInterfacePtr& item)
{
    // Relies on Add to skip a null pointer, so an item without the ISound interface is not stored.
    Add(Supports<ISound>(item));
}

ISoundPtr TSoundCollection::GetItems(const TVariant& selector)
{
    // The selector goes to the item list unchanged, and the entry found is then asked for its
    // ISound interface.
    return Supports<ISound>(m_items.GetItems(selector));
}

void TSoundCollection::Add(const ISoundPtr& item)
{
    // The key is the name the sound has at this moment, so name it before adding it.
    if (item)
        m_items.Add(item, false, item->GetName());
}

void TMusicCollection::CreateStructure()
{
    TStaticCreationPersistItemCollection::CreateStructure();
    m_tagName = "musics";
    m_itemTag = "music";
    // The counterpart of the sound collection's setup, with TMusic as the class behind the "music"
    // tag.
    m_itemClass = ClassOf<TMusic>();
}

void TMusicCollection::AddLoadedItem(const IInterfacePtr& item)
{
    Add(Supports<IMusic>(item));
}

IMusicPtr TMusicCollection::GetItems(const TVariant& selector)
{
    return Supports<IMusic>(m_items.GetItems(selector));
}

void TMusicCollection::Add(const IMusicPtr& item)
{
    // As with sounds, null is ignored and the current name becomes the key.
    if (item)
        m_items.Add(item, false, item->GetName());
}

/*
 * Plays a named sound as part of the widget tree. Loading settles the name and, where needed,
 * makes the widget's own definition. CreateStructure, DoLoad and Play only decide m_playPending;
 * the next Update starts the sound if the flag is set and clears it, while Stop acts at once. The
 * pan and delay properties go straight to the definition, looked up by name at each access, so the
 * widget keeps no copy of these values.
 */
#include "widgets/resources/SoundWidget.h"

#include "engine/SoundDefinitions.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/GlobalReplaceableObjectParams.h"

using namespace EngineGeneralClasses;

namespace {

// The name the widget makes its own definition under.
constexpr const char* OwnSoundName = "sound";

using TDelaySetter = void (ISound::*)(std::int32_t);

// Sets the minimum and the maximum of one delay of a definition.
void SetBothDelays(ISound& sound, std::int32_t value, TDelaySetter setMin, TDelaySetter setMax)
{
    (sound.*setMin)(value);
    (sound.*setMax)(value);
}

// The same for the widget's definition, when it has one.
void SetBothDelays(TSoundWidget& widget, std::int32_t value, TDelaySetter setMin, TDelaySetter setMax)
{
    // Without a definition the value is dropped silently.
    if (ISoundPtr sound = widget.GetSound(widget.GetSoundName()))
        SetBothDelays(*sound, value, setMin, setMax);
}

}  // namespace

void TSoundWidget::CreateStructure()
{
    TAbstractWidget::CreateStructure();
    m_playPending = !GetPaused();
}

const TWidgetAttributes& TSoundWidget::AttributeList()
{
    using W = TSoundWidget;
    // The first three entries depend on their order: the second falls back to the name read by the
    // first, and LoadDefinition works from the result and may replace it.
    static const TWidgetAttributes list(&TAbstractWidget::AttributeList(), {
        // The name played: "resourcename", else "sound_effect_name" (load only), else the own definition.
        TAttribute<W, std::string>("sound_effect_name").Field(&W::m_soundName).Default(OwnSoundName),
        TAttribute<W, std::string>("resourcename").Field(&W::m_soundName)
            .LoadDefault([](W& w, const IHierStoragePtr&) { return w.m_soundName; }).Saved(ESaved::Always),
        // The definition found or made, with "loop", "pan", "startdelaytime" and "cycledelaytime" (load only).
        TStoredEntry<W>{"sound_object_guid", [](W& w, const IHierStoragePtr& s) { w.LoadDefinition(s); }, nullptr},
        // The definition's own values.
        TPropertyEntry<W>{"pan",
                          [](W& w) {
                              ISoundPtr sound = w.GetSound(w.GetSoundName());
                              return TVariant(sound ? sound->GetPan() : 0);
                          },
                          [](W& w, const TVariant& v) {
                              if (ISoundPtr sound = w.GetSound(w.GetSoundName()))
                                  sound->SetPan(v.AsInteger());
                          }},
        TPropertyEntry<W>{"startdelaytime",
                          [](W& w) {
                              ISoundPtr sound = w.GetSound(w.GetSoundName());
                              // A definition whose minimum and maximum differ reports the minimum;
                              // writing the property makes the two equal.
                              return TVariant(sound ? sound->GetStartDelayTimeMin() : 0);
                          },
                          [](W& w, const TVariant& v) {
                              SetBothDelays(w, v.AsInteger(), &ISound::SetStartDelayTimeMin,
                                            &ISound::SetStartDelayTimeMax);
                          }},
        TPropertyEntry<W>{"cycledelaytime",
                          [](W& w) {
                              ISoundPtr sound = w.GetSound(w.GetSoundName());
                              return TVariant(sound ? sound->GetCycleDelayTimeMin() : 0);
                          },
                          [](W& w, const TVariant& v) {
                              SetBothDelays(w, v.AsInteger(), &ISound::SetCycleDelayTimeMin,
                                            &ISound::SetCycleDelayTimeMax);
                          }},
    });
    return list;
}

void TSoundWidget::DoLoad(const IHierStoragePtr& storage)
{
    TAbstractWidget::DoLoad(storage);
    if (!storage)
        return;
    AttributeList().Load(*this, storage);
    // Worked out again after the attributes are in, since loading may have changed the paused
    // state.
    m_playPending = !GetPaused();
}

void TSoundWidget::LoadDefinition(const IHierStoragePtr& storage)
{
    // The lookup is made only when there is a collection. If nothing is found, a definition is
    // made below, unless the name is already OwnSoundName; then the widget is left without one.
    ISoundPtr sound = m_sounds ? GetSound(m_soundName) : nullptr;
    bool fromOverrides = false;
    if (!sound && m_soundName != OwnSoundName) {
        auto sounds = TAbstractObject::Create<TSoundCollection>();
        auto own = TAbstractObject::Create<TSound>();
        // A non-empty guid takes the whole definition from the replaceable storage, and the direct
        // attributes further down are then ignored.
        std::string guid = GetStrAttr(storage, "sound_object_guid", "");
        if (!guid.empty()) {
            own->Load(GlobalReplaceableObjectParams::GetReplaceableStorage(guid, storage));
            fromOverrides = true;
        } else {
            // Has to run before m_soundName is overwritten: for "click" the definition gets the
            // resource "click" but is itself named "sound".
            own->SetSoundResourceName(m_soundName);
        }
        // Set after Load, so that this name holds whatever Load brought and later lookups by
        // m_soundName match it.
        own->SetName(OwnSoundName);
        m_soundName = OwnSoundName;
        own->SetPropertyValue("_object_guid", TVariant(guid));
        sounds->Add(own);
        m_sounds = sounds;
        sound = own;
    }

    if (sound && !fromOverrides) {
        // Only "yes" and "no" are understood here; a definition found by name changes for every user.
        std::string loop = GetStrAttr(storage, "loop", "");
        if (loop == "yes")
            sound->SetLoop(true);
        else if (loop == "no")
            sound->SetLoop(false);
        // The default -101 lies just below the accepted values and stands for a missing attribute:
        // -100 is applied, -101 is skipped.
        std::int32_t pan = GetIntAttr(storage, "pan", -101);
        if (pan >= -100)
            sound->SetPan(pan);
        // The default -1 means missing; 0 is a real delay and is applied to both minimum and
        // maximum.
        std::int32_t startDelay = GetIntAttr(storage, "startdelaytime", -1);
        if (startDelay >= 0)
            SetBothDelays(*sound, startDelay, &ISound::SetStartDelayTimeMin, &ISound::SetStartDelayTimeMax);
        std::int32_t cycleDelay = GetIntAttr(storage, "cycledelaytime", -1);
        if (cycleDelay >= 0)
            SetBothDelays(*sound, cycleDelay, &ISound::SetCycleDelayTimeMin, &ISound::SetCycleDelayTimeMax);
    }
}

void TSoundWidget::DoSave(const IHierStoragePtr& storage)
{
    TAbstractWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TSoundWidget::SetPaused(bool value)
{
    // An unchanged value goes to the base alone, so repeating SetPaused(false) does not queue the
    // sound again.
    if (value == GetPaused()) {
        TAbstractWidget::SetPaused(value);
        return;
    }
    if (value)
        Stop();
    else
        Play();
}

void TSoundWidget::Update(std::int32_t dt)
{
    TAbstractWidget::Update(dt);
    if (m_playPending)
        StartPlaySound();
}

void TSoundWidget::Play()
{
    TAbstractWidget::Play();
    // A flag and not a count: two calls before the next Update give one start.
    m_playPending = true;
}

void TSoundWidget::Stop()
{
    TAbstractWidget::Stop();
    StopSound(m_soundName);
}

void TSoundWidget::StartPlaySound()
{
    PlaySound(m_soundName, false, 0, 100);
    m_playPending = false;
}

/*
 * Loads lists of commands from settings files and runs them against the game's screens, parameters
 * and resources. LoadAndApplyCustomSettings takes each file in turn: LoadCustomSettings fetches
 * and parses its text and fills the command collection, then ApplySettings executes the commands.
 * Each kind of command binds its fields to attribute names in CreateStructure, and the shared
 * DoLoad and DoSave work through those bindings, so the structure has to exist before loading.
 * Errors are contained at two levels, the file and the single command, and end up as warnings.
 */
#include "framework/CustomSettings.h"

#include <vector>

#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Routines.h"
#include "framework/GameScreen.h"
#include "widgets/core/WidgetInterfaces.h"

using namespace EngineGeneralClasses;

namespace {

constexpr const char* kStorageString = "storage_string";

// The parsed root element of a text; nothing for an empty text or one without a root.
IHierStoragePtr ParseText(const std::string& text)
{
    if (text.empty())
        return nullptr;
    IHierStoragePtr storage = XMLStorage::CreateStorageFromUTF8(text);
    // Callers treat the null differently: LoadCustomSettings reports it as an error, while the
    // resource and widget commands just do nothing.
    return storage && !storage->GetName().empty() ? storage : nullptr;
}

// Runs a command's body; what it throws ends the command with a warning.
template <typename F>
void Guarded(const std::string& commandName, F&& body)
{
    // Catches everything so that the commands after this one still run. Whatever the body changed
    // before it threw stays changed.
    try {
        body();
    } catch (...) {
        Diagnostics::Warning("custom settings command '" + commandName +
                             "' failed and was skipped: " + Diagnostics::CurrentExceptionText());
    }
}

}  // namespace

// --- Collections ---------------------------------------------------------------------------

void TSettingsCommandCollection::CreateStructure()
{
    TTypedCreationPersistItemCollection::CreateStructure();
    // The same element name that TCustomSettings::LoadFromStorage looks up; the two have to change
    // together.
    m_tagName = "commands";
    m_itemTag = "command";
}

void TSettingsCommandCollection::AddLoadedItem(const IInterfacePtr& item)
{
    // An item that is no command becomes null here, and Add ignores it.
    Add(Supports<ISettingsCommand>(item));
}

ISettingsCommandPtr TSettingsCommandCollection::GetItems(const TVariant& selector)
{
    return Supports<ISettingsCommand>(m_items.GetItems(selector));
}

void TSettingsCommandCollection::Add(const ISettingsCommandPtr& command)
{
    if (command)
        m_items.Add(command, false, command->GetName());
}

void TCustomSettingsCollection::CreateStructure()
{
    TStaticCreationPersistItemCollection::CreateStructure();
    m_tagName = "custom_settings";
    m_itemTag = "custom_setting";
    // Entries are all of one class, so it is fixed here; the command collection names none because
    // its items differ in kind.
    m_itemClass = ClassOf<TCustomSettings>();
}

void TCustomSettingsCollection::AddLoadedItem(const IInterfacePtr& item)
{
    Add(Supports<ICustomSettings>(item));
}

ICustomSettingsPtr TCustomSettingsCollection::GetItems(const TVariant& selector)
{
    return Supports<ICustomSettings>(m_items.GetItems(selector));
}

void TCustomSettingsCollection::Add(const ICustomSettingsPtr& item)
{
    if (item)
        m_items.Add(item, false, item->GetName());
}

// Copies the list before running anything, so a command that alters this collection can neither
// shift the indexes nor release a file in use. A file is loaded only after the commands of the one
// before it have run, and so sees their effects.
void TCustomSettingsCollection::LoadAndApplyCustomSettings(const IEnginePtr& engine, const IGameScreenOwnerPtr& owner)
{
    std::vector<ICustomSettingsPtr> files;
    for (int i = 0; i < GetCount(); ++i)
        if (ICustomSettingsPtr file = GetItems(TVariant(std::int32_t{i})))
            files.push_back(file);
    for (const ICustomSettingsPtr& file : files) {
        file->LoadCustomSettings(engine);
        file->ApplySettings(owner);
    }
}

// --- One file ------------------------------------------------------------------------------

void TCustomSettings::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "custom_setting";
    // ApplySettings uses the collection without a null check, so it has to be created here.
    m_commands = TAbstractObject::Create<TSettingsCommandCollection>();
}

// Takes just the reference to the file from the game description. The commands come later, from
// the file itself, through LoadCustomSettings.
void TCustomSettings::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    m_fileName = GetStrAttr(storage, "filename", "");
    m_key = GetStrAttr(storage, "key", "");
}

// Saves the reference alone, not the loaded commands; the key is left out when empty.
void TCustomSettings::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    PutStrAttr(storage, "filename", m_fileName, true);
    PutStrAttr(storage, "key", m_key, !m_key.empty());
}

void TCustomSettings::LoadCustomSettings(const IEnginePtr& engine)
{
    // Without an engine or a file name there is nothing to read, and no warning is given.
    if (!engine || m_fileName.empty())
        return;
    try {
        IHierStoragePtr storage = ParseText(engine->LoadCryptFile(m_fileName, m_key));
        // Thrown inside the try block so that a missing document gets the same warning as a failed
        // read or parse.
        if (!storage)
            throw std::runtime_error("no XML document (missing file or wrong key?)");
        LoadFromStorage(storage);
    } catch (...) {
        Diagnostics::Warning("custom settings '" + GetName() + "' (" + m_fileName +
                             ") skipped: " + Diagnostics::CurrentExceptionText());
    }
}

void TCustomSettings::LoadFromStorage(const IHierStoragePtr& storage)
{
    if (storage)
        LoadItemFromSubStorage(m_commands, storage, "commands", 0);
}

void TCustomSettings::ApplySettings(const IGameScreenOwnerPtr& owner)
{
    if (!owner)
        return;
    // Holds its own references to the commands, so they survive even if one of them changes the
    // collection while running.
    std::vector<ISettingsCommandPtr> commands;
    for (int i = 0; i < m_commands->GetCount(); ++i)
        if (ISettingsCommandPtr command = m_commands->GetItems(TVariant(std::int32_t{i})))
            commands.push_back(command);
    for (const ISettingsCommandPtr& command : commands)
        Guarded(command->GetName(), [&] { command->ExecuteCommand(owner); });
}

// --- Commands ------------------------------------------------------------------------------

void TAbstractSettingsCommand::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "command";
}

// Keeps both pointers as they are: the name has to outlive the command, as a string literal does,
// and the field has to be a member of the same object. A copied command would still point at the
// fields of its source.
void TAbstractSettingsCommand::BindAttribute(const char* name, std::string& field)
{
    m_attributes.emplace_back(name, &field);
}

void TAbstractSettingsCommand::BindStorageString(std::string& field)
{
    m_storageString = &field;
}

void TAbstractSettingsCommand::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    for (const auto& [name, field] : m_attributes)
        *field = GetStrAttr(storage, name, "");
    // Null for kinds that bind no such child, for example TParamSettingsCommand.
    if (m_storageString)
        *m_storageString = VarToStr(storage->GetSubInnerStructure(kStorageString));
}

void TAbstractSettingsCommand::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    for (const auto& [name, field] : m_attributes)
        PutStrAttr(storage, name, *field, true);
    if (m_storageString && !m_storageString->empty())
        storage->SetSubInnerStructure(kStorageString, TVariant(*m_storageString));
}

// Each lookup goes on only if the previous one found something, so a missing owner, screen, window
// or widget collection ends in the same exception. During ApplySettings, Guarded turns it into a
// warning.
IWindowPtr TAbstractSettingsCommand::RequireScreenWindow(const IGameScreenOwnerPtr& owner,
                                                         const std::string& screenName)
{
    IGSCollectionPtr screens = owner ? owner->GameScreens() : nullptr;
    IGameScreenSlavePtr screen = screens ? screens->GetItems(TVariant(screenName)) : nullptr;
    IWindowPtr window = screen ? screen->GetWindow() : nullptr;
    if (!window || !window->GetWidgets())
        throw std::runtime_error("no screen '" + screenName + "' with widgets");
    return window;
}

void TParamSettingsCommand::CreateStructure()
{
    TAbstractSettingsCommand::CreateStructure();
    BindAttribute("paramname", m_paramName);
    BindAttribute("value", m_value);
}

void TParamSettingsCommand::ExecuteCommand(const IGameScreenOwnerPtr& owner)
{
    // The value is handed over as text, whatever it looks like: "5" arrives as the string "5". An
    // empty name is ignored silently.
    if (owner && !m_paramName.empty())
        owner->SetParam(m_paramName, TVariant(m_value));
}

void TLoadResourcesSettingsCommand::CreateStructure()
{
    TAbstractSettingsCommand::CreateStructure();
    BindAttribute("groupname", m_groupName);
    BindStorageString(m_resources);
}

void TLoadResourcesSettingsCommand::ExecuteCommand(const IGameScreenOwnerPtr& owner)
{
    IEnginePtr engine = owner ? owner->GetEngine() : nullptr;
    if (!engine)
        return;
    // Loaded synchronously, so commands that follow can count on the resources; an empty text
    // loads nothing.
    if (IHierStoragePtr storage = ParseText(m_resources))
        engine->LoadResourcesFromStorage(storage, m_groupName, lm_Synchronous);
}

void TAddWidgetSettingsCommand::CreateStructure()
{
    TAbstractSettingsCommand::CreateStructure();
    BindAttribute("gamescreenname", m_screenName);
    BindAttribute("parent_widget_name", m_parentName);
    BindStorageString(m_widget);
}

// Checks the screen and the parent first, so wrong names are reported even when the widget text is
// empty. The new widget is created from the "type" and "name" of the text's root element and fully
// loaded before the parent's children are touched; if loading throws, the old child stays in
// place.
void TAddWidgetSettingsCommand::ExecuteCommand(const IGameScreenOwnerPtr& owner)
{
    IWindowPtr window = RequireScreenWindow(owner, m_screenName);
    IWidgetPtr parent = window->GetWidget(m_parentName);
    IWidgetCollectionPtr children = parent && Supports<IWidgetOwner>(parent) ? parent->GetWidgets() : nullptr;
    if (!children)
        throw std::runtime_error("no group '" + m_parentName + "' on screen '" + m_screenName + "'");
    IHierStoragePtr storage = ParseText(m_widget);
    if (!storage)
        return;
    auto widget = Supports<IWidget>(
        CreateNamedObject(GetStrAttr(storage, "type", ""), GetStrAttr(storage, "name", "")));
    if (!widget)
        throw std::runtime_error("widget type '" + GetStrAttr(storage, "type", "") + "' is not registered");
    LoadItemFromStorage(widget, storage);
    // Looks for the name the widget has after loading. The old child is marked dead and cleared
    // out before the new one is added, so two children never share the name.
    if (IWidgetPtr old = children->GetItemsK(widget->GetName()))
        old->SetDead(true);
    children->RemoveDeadWidgets();
    children->Add(widget);
}

void TWidgetChangePropertyValueSettingsCommand::CreateStructure()
{
    TAbstractSettingsCommand::CreateStructure();
    BindAttribute("gamescreenname", m_screenName);
    BindAttribute("widgetname", m_widgetName);
    BindAttribute("paramname", m_propertyName);
    BindAttribute("value", m_value);
}

// Walks down one level per name: for "panel\ok" it finds "panel" among the window's widgets, then
// "ok" among the children of "panel", and sets the property on "ok". A name missing at any level
// throws with the whole path in the message.
void TWidgetChangePropertyValueSettingsCommand::ExecuteCommand(const IGameScreenOwnerPtr& owner)
{
    IWindowPtr window = RequireScreenWindow(owner, m_screenName);
    // Names joined by "\", each a child of the one before; no other path syntax.
    TOneArrayOfString names;
    // A path without names ends here, so the loop below runs at least once and leaves a widget to
    // set the property on.
    if (Routines::LF_Token(m_widgetName, names, '\\') == 0)
        return;
    IWidgetCollectionPtr children = window->GetWidgets();
    IWidgetPtr widget;
    for (const std::string& name : names) {
        widget = children ? children->GetItemsK(name) : nullptr;
        if (!widget)
            throw std::runtime_error("no widget '" + m_widgetName + "' on screen '" + m_screenName + "'");
        // May be null for a widget without children; that matters only if another name follows.
        children = widget->GetWidgets();
    }
    widget->SetPropertyValue(m_propertyName, TVariant(m_value));
}

void RegisterCustomSettingsClasses()
{
    // These strings are the type names of the commands in stored data, so renaming one would break
    // the files that use it.
    GeneralClasses::AddClass<TParamSettingsCommand>("param_command");
    GeneralClasses::AddClass<TLoadResourcesSettingsCommand>("load_resource_command");
    GeneralClasses::AddClass<TAddWidgetSettingsCommand>("add_widget_command");
    GeneralClasses::AddClass<TWidgetChangePropertyValueSettingsCommand>("widget_change_property_value_command");
}

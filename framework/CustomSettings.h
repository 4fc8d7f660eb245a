// Custom settings: files the game description lists under "custom_settings", read (plain or
// enciphered with their key) at the end of the game's initialisation; each holds a list of
// commands that set game parameters, load resources, add a widget to a screen or change a
// widget's property. The files run in order, each completely before the next, once.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/IEngine.h"
#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"
#include "widgets/core/GameScreenInterfaces.h"

class ISettingsCommand : public virtual INamedObject {
public:
    virtual void ExecuteCommand(const IGameScreenOwnerPtr& owner) = 0;
};
using ISettingsCommandPtr = std::shared_ptr<ISettingsCommand>;

class ISettingsCommandCollection : public virtual ICollection {
public:
    // By index or name; nothing when absent.
    virtual ISettingsCommandPtr GetItems(const TVariant& selector) = 0;
    // Under its name; a name already present is refused.
    virtual void Add(const ISettingsCommandPtr& command) = 0;
};
using ISettingsCommandCollectionPtr = std::shared_ptr<ISettingsCommandCollection>;

class ICustomSettings : public virtual INamedObject {
public:
    // Reads the file's commands; a file that cannot be read or parsed contributes none.
    virtual void LoadCustomSettings(const IEnginePtr& engine) = 0;
    // Runs every command in order; a failing command is skipped.
    virtual void ApplySettings(const IGameScreenOwnerPtr& owner) = 0;
};
using ICustomSettingsPtr = std::shared_ptr<ICustomSettings>;

class ICustomSettingsCollection : public virtual ICollection {
public:
    virtual ICustomSettingsPtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const ICustomSettingsPtr& item) = 0;
    // Each file read and applied in turn.
    virtual void LoadAndApplyCustomSettings(const IEnginePtr& engine, const IGameScreenOwnerPtr& owner) = 0;
};
using ICustomSettingsCollectionPtr = std::shared_ptr<ICustomSettingsCollection>;

class TSettingsCommandCollection : public TTypedCreationPersistItemCollection,
                                  public virtual ISettingsCommandCollection {
public:
    void CreateStructure() override;
    void AddLoadedItem(const IInterfacePtr& item) override;
    ISettingsCommandPtr GetItems(const TVariant& selector) override;
    void Add(const ISettingsCommandPtr& command) override;
};

class TCustomSettings : public TPersistObject, public virtual ICustomSettings {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    void LoadCustomSettings(const IEnginePtr& engine) override;
    void ApplySettings(const IGameScreenOwnerPtr& owner) override;
    // The commands from the first "commands" child of the element.
    virtual void LoadFromStorage(const IHierStoragePtr& storage);

    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetKey() const { return m_key; }
    const ISettingsCommandCollectionPtr& GetCommands() const { return m_commands; }

private:
    std::string m_fileName;
    std::string m_key;
    ISettingsCommandCollectionPtr m_commands;
};

class TCustomSettingsCollection : public TStaticCreationPersistItemCollection,
                                  public virtual ICustomSettingsCollection {
public:
    void CreateStructure() override;
    void AddLoadedItem(const IInterfacePtr& item) override;
    ICustomSettingsPtr GetItems(const TVariant& selector) override;
    void Add(const ICustomSettingsPtr& item) override;
    void LoadAndApplyCustomSettings(const IEnginePtr& engine, const IGameScreenOwnerPtr& owner) override;
};

// A command's element: the "name", then text attributes and an optional "storage_string" child
// (XML kept as text), each bound to a field by the kind's CreateStructure, loaded and saved here.
class TAbstractSettingsCommand : public TPersistObject, public virtual ISettingsCommand {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void ExecuteCommand(const IGameScreenOwnerPtr&) override {}

protected:
    // The attribute of that name, read as "" when missing and always written; in the order bound.
    void BindAttribute(const char* name, std::string& field);
    // The "storage_string" child's inner XML, written only when not empty.
    void BindStorageString(std::string& field);
    // The window of the registered screen of that name; throws when there is none with widgets.
    static IWindowPtr RequireScreenWindow(const IGameScreenOwnerPtr& owner, const std::string& screenName);

private:
    std::vector<std::pair<const char*, std::string*>> m_attributes;
    std::string* m_storageString = nullptr;
};

// "param_command": sets a game parameter (and the engine's of that name).
class TParamSettingsCommand : public TAbstractSettingsCommand {
public:
    void CreateStructure() override;
    void ExecuteCommand(const IGameScreenOwnerPtr& owner) override;

private:
    std::string m_paramName;
    std::string m_value;
};

// "load_resource_command": resource definitions loaded at once into a group.
class TLoadResourcesSettingsCommand : public TAbstractSettingsCommand {
public:
    void CreateStructure() override;
    void ExecuteCommand(const IGameScreenOwnerPtr& owner) override;

private:
    std::string m_groupName;
    std::string m_resources;
};

// "add_widget_command": a widget added to a group of a screen, replacing a child of its name.
class TAddWidgetSettingsCommand : public TAbstractSettingsCommand {
public:
    void CreateStructure() override;
    void ExecuteCommand(const IGameScreenOwnerPtr& owner) override;

private:
    std::string m_screenName;
    std::string m_parentName;
    std::string m_widget;
};

// "widget_change_property_value_command": one property of a widget named by child names joined
// with "\".
class TWidgetChangePropertyValueSettingsCommand : public TAbstractSettingsCommand {
public:
    void CreateStructure() override;
    void ExecuteCommand(const IGameScreenOwnerPtr& owner) override;

private:
    std::string m_screenName;
    std::string m_widgetName;
    std::string m_propertyName;
    std::string m_value;
};

void RegisterCustomSettingsClasses();

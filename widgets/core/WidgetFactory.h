// Widget factories: named XML templates of a widget subtree, kept in a group's
// "widgetfactories" element, that make widgets at run time. Placeholders (a parameter's name
// between two "%") are filled from the parameters given, or, with "usemacros" off, chosen
// properties are set from them after creation ("redefinedparams" entries "\property=parameter").
#pragma once

#include <memory>
#include <string>

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"
#include "widgets/core/AttributeDeclarations.h"
#include "widgets/core/WidgetInterfaces.h"

class IParamCollection;

class IWidgetFactory : public virtual INamedObject {
public:
    virtual std::string GetWidgetString() = 0;
    virtual void SetWidgetString(const std::string& value) = 0;
    // The template with every "%name%" of the parameters replaced by the value, in collection order;
    // each value goes in as XML text ("<", ">", "&", quotes as entities), never as markup.
    virtual std::string CreateWidgetString(const std::shared_ptr<IParamCollection>& params) = 0;
    // A new widget, not initialised, not added anywhere and never saved with its owner; nothing
    // when the template does not make a widget.
    virtual IWidgetPtr CreateWidget(const std::shared_ptr<IParamCollection>& params) = 0;
};
using IWidgetFactoryPtr = std::shared_ptr<IWidgetFactory>;

class IWidgetFactoryCollection : public virtual ICollection {
public:
    // By name (case ignored) or position; nothing when absent.
    virtual IWidgetFactoryPtr GetItem(const TVariant& key) = 0;
    // Under the factory's name; a name already present is refused.
    virtual void Add(const IWidgetFactoryPtr& factory) = 0;
};
using IWidgetFactoryCollectionPtr = std::shared_ptr<IWidgetFactoryCollection>;

class TWidgetFactory : public TPersistObject, public virtual IWidgetFactory {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    static const TAttributeList<TWidgetFactory>& AttributeList();

    std::string GetWidgetString() override { return m_widgetString; }
    void SetWidgetString(const std::string& value) override;
    std::string CreateWidgetString(const std::shared_ptr<IParamCollection>& params) override;
    IWidgetPtr CreateWidget(const std::shared_ptr<IParamCollection>& params) override;

    bool GetUseMacros() const { return m_useMacros; }
    const std::string& GetRedefinedParams() const { return m_redefinedParams; }

private:
    // Writes each "\target=source" entry's target property from the parameter named by source.
    void RedefineProperties(const IWidgetPtr& widget, const std::shared_ptr<IParamCollection>& params);

    std::string m_widgetString;
    bool m_useMacros = true;
    std::string m_redefinedParams;
    // Parsed at the first creation, replaced by each substitution, dropped with a new string.
    IHierStoragePtr m_template;
};

class TWidgetFactoryCollection : public TTypedCreationPersistItemCollection, public virtual IWidgetFactoryCollection {
public:
    void CreateStructure() override;
    // The item as a factory, through Add; anything else is reported and dropped.
    void AddLoadedItem(const IInterfacePtr& item) override;

    IWidgetFactoryPtr GetItem(const TVariant& key) override;
    void Add(const IWidgetFactoryPtr& factory) override;
};

/*
 * Turns a stored XML template into new widgets: the parameters are either written into the text
 * before it is parsed, or set as properties on the finished widget. CreateWidget drives this: it
 * gets text from CreateWidgetString or the plain template, parses it into m_template, creates the
 * object by its "type" and loads it from the same storage. Parse and load errors become warnings
 * and a null result. The collection below holds the factories under their names, and its loading
 * path goes through the same Add as direct calls.
 */
#include "widgets/core/WidgetFactory.h"

#include "foundation/core/Diagnostics.h"
#include "foundation/core/Error.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/text/Routines.h"
#include "foundation/xml/XmlValues.h"

using namespace EngineGeneralClasses;

// --- TWidgetFactory -----------------------------------------------------------------------

void TWidgetFactory::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "widgetfactory";
    m_useMacros = true;
}

const TAttributeList<TWidgetFactory>& TWidgetFactory::AttributeList()
{
    using W = TWidgetFactory;
    static const TAttributeList<W> list(nullptr, {
        TAttribute<W, bool>("usemacros").Field(&W::m_useMacros).Default(true).Saved(ESaved::WhenChanged),
        TAttribute<W, std::string>("redefinedparams").Field(&W::m_redefinedParams).Saved(ESaved::WhenChanged),
        // The template: the inner structure of the child element "widgetstring".
        TStoredEntry<W>{"widgetstring",
                        [](W& w, const IHierStoragePtr& s) {
                            // Goes through the setter and not the field, so that a reload also
                            // drops the storage parsed from the earlier string. A missing element
                            // gives an empty template.
                            w.SetWidgetString(s->GetElementCount("widgetstring") > 0
                                                  ? VarToStr(s->GetSubInnerStructure("widgetstring"))
                                                  : std::string());
                        },
                        [](W& w, const IHierStoragePtr& s) {
                            // An empty template writes no element, which loading reads back as an
                            // empty string.
                            if (!w.m_widgetString.empty())
                                s->SetSubInnerStructure("widgetstring", TVariant(w.m_widgetString));
                        }},
    });
    return list;
}

void TWidgetFactory::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TWidgetFactory::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

void TWidgetFactory::SetWidgetString(const std::string& value)
{
    m_widgetString = value;
    // The parsed storage belongs to the old string. If it were kept, a factory with macros off
    // would go on making widgets from the old template.
    m_template.reset();
}

std::string TWidgetFactory::CreateWidgetString(const std::shared_ptr<IParamCollection>& params)
{
    // Works on a copy, so m_widgetString keeps its placeholders for the next call.
    std::string text = m_widgetString;
    if (!params)
        return text;
    // A value is text, never markup: it may come from a player's file, and a quote or "<" in it
    // must not close the attribute it lands in and add attributes or elements of its own.
    for (int i = 0; i < params->GetCount(); ++i) {
        IParamPtr param = params->GetItems(TVariant(i));
        if (!param)
            continue;
        // The apostrophe is replaced after TextToXML, since the "&" of "&apos;" would itself be
        // escaped if the order were reversed.
        const std::string value = EngineRoutines::ReplaceAll(TextToXML(VarToStr(param->GetValue())), "'", "&apos;");
        // With a parameter x of value 5, left="%x%" becomes left="5". A placeholder that no
        // parameter names stays in the text as it is.
        text = EngineRoutines::ReplaceAll(text, "%" + param->GetName() + "%", value);
    }
    return text;
}

IWidgetPtr TWidgetFactory::CreateWidget(const std::shared_ptr<IParamCollection>& params)
{
    bool substitute = m_useMacros && params;
    // Substituted text can differ with each call, so it is parsed every time. With macros off, the
    // storage parsed by the first successful call is reused until the string is set again.
    if (substitute || !m_template) {
        std::string text = substitute ? CreateWidgetString(params) : m_widgetString;
        // A template that does not parse leaves none, so a later call never makes the widget of
        // an earlier one.
        m_template.reset();
        try {
            m_template = XMLStorage::CreateStorageFromUTF8(text);
        } catch (...) {
            Diagnostics::Warning("widget factory '" + GetName() +
                                 "': the template is not well-formed: " + Diagnostics::CurrentExceptionText());
        }
    }
    if (!m_template)
        return nullptr;

    IWidgetPtr widget;
    std::string type = GetStrAttr(m_template, "type", "");
    try {
        // The object gets its type and name first and its remaining state from the template
        // afterwards. One that is not a widget leaves the pointer null, is never loaded, and is
        // reported below.
        widget = Supports<IWidget>(CreateNamedObject(type, GetStrAttr(m_template, "name", "")));
        if (widget)
            LoadItemFromStorage(widget, m_template);
    } catch (...) {
        Diagnostics::Warning("widget factory '" + GetName() + "': the widget of type '" + type +
                             "' failed to load: " + Diagnostics::CurrentExceptionText());
        // A widget whose loading threw is dropped here, so the caller never receives a half-loaded
        // one.
        return nullptr;
    }
    if (!widget) {
        Diagnostics::Warning("widget factory '" + GetName() + "': type '" + type + "' is not a widget kind");
        return nullptr;
    }
    // With macros on, the values are already in the text. Here they are set after loading, so they
    // override what the template gave.
    if (!m_useMacros)
        RedefineProperties(widget, params);
    if (auto persist = Supports<IPersistObject2>(widget))
        persist->SetPersistable(false);
    return widget;
}

void TWidgetFactory::RedefineProperties(const IWidgetPtr& widget, const std::shared_ptr<IParamCollection>& params)
{
    if (!widget || !params || m_redefinedParams.empty())
        return;
    TTwoArrayOfString pairs;
    int count = Routines::LF_FormatToken(m_redefinedParams, pairs, '\\', '=');
    // An entry "\left=x" gives the pair (left, x): property left takes the value of parameter x.
    // The loop is bounded by both the reported count and the array's size, so it cannot read past
    // the pairs.
    for (int i = 0; i < count && i < static_cast<int>(pairs.size()); ++i) {
        const auto& pair = pairs[static_cast<std::size_t>(i)];
        if (pair[0].empty())
            continue;
        // The try is inside the loop, so one value that does not convert costs only its own entry.
        // Other exceptions leave CreateWidget as well, because this method is called outside its
        // try block.
        try {
            widget->SetPropertyValue(pair[0], params->GetParamValue(pair[1], TVariant()));
        } catch (const EConvertError&) {
            // An entry whose write raises an error is skipped.
            Diagnostics::Warning("widget factory '" + GetName() + "': redefined property '" + pair[0] +
                                 "' skipped: " + Diagnostics::CurrentExceptionText());
        }
    }
}

// --- TWidgetFactoryCollection -----------------------------------------------------------------

void TWidgetFactoryCollection::CreateStructure()
{
    TTypedCreationPersistItemCollection::CreateStructure();
    m_tagName = "widgetfactories";
    // The same tag as TWidgetFactory sets for itself in CreateStructure; the two must stay equal.
    m_itemTag = "widgetfactory";
}

void TWidgetFactoryCollection::AddLoadedItem(const IInterfacePtr& item)
{
    IWidgetFactoryPtr factory = Supports<IWidgetFactory>(item);
    if (!factory) {
        auto named = Supports<INamedObject>(item);
        Diagnostics::Warning("widget factory '" + (named ? named->GetName() : std::string()) +
                             "': its type is not \"WidgetFactory\"; it is skipped");
        return;
    }
    Add(factory);
}

IWidgetFactoryPtr TWidgetFactoryCollection::GetItem(const TVariant& key)
{
    return Supports<IWidgetFactory>(m_items.GetItems(key));
}

void TWidgetFactoryCollection::Add(const IWidgetFactoryPtr& factory)
{
    if (!factory)
        return;
    std::string name = factory->GetName();
    // The name is the key in m_items, so it is checked before inserting. The first factory of a
    // name stays and the later one is dropped with a warning.
    if (m_items.KeyExist(name)) {
        Diagnostics::Warning("widget factory '" + name + "': a factory of that name exists; the second is not added");
        return;
    }
    m_items.Add(factory, false, name);
}

/*
 * Keeps definitions of resources, as name, type, file and extra parameters, and turns them into
 * real resources on request. Each definition writes itself as one XML element; the collection
 * joins these texts, parses them as a document and passes the storage to the engine under its
 * group name. Init must supply the engine first, since loading and freeing do nothing without one.
 * Changing a definition does not touch a resource already made from it; LoadResourceByDef replaces
 * that resource.
 */
#include "engine/ResourceDefs.h"

#include "engine/IEngine.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/text/Routines.h"
#include "foundation/text/Strings.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/xml/XmlValues.h"

#include <exception>

using namespace EngineGeneralClasses;

namespace {

// Letters, digits, "_", "-", "." and ":", not beginning with a digit, "-" or "."; bytes above
// 127 pass as parts of UTF-8 letters.
bool IsXmlName(const std::string& name)
{
    if (name.empty())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Made unsigned so that bytes from 0x80 up compare as such where char is signed. "x2"
        // passes, "2x" does not.
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!letter && !(other && i > 0))
            return false;
    }
    return true;
}

} // namespace

// --- TResourceDef ------------------------------------------------------------------------

void TResourceDef::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "resource_def";
}

void TResourceDef::Init(const IResourceDefOwnerPtr& owner)
{
    m_owner = owner;
    m_tagName = "resource_def";
}

// Builds the element that the resource loader reads. Parameters of "\format=png" add an attribute
// named format with the value png after name, type and file.
std::string TResourceDef::GetResourceString()
{
    std::string text = "<resource";
    auto attribute = [&text](const std::string& name, const std::string& value) {
        // TextToXML escapes the value, so a quote or an ampersand in a file name cannot break the
        // element. The attribute name goes in as it is, which is why parameter names are checked
        // below.
        text += " " + name + "=\"" + TextToXML(value) + "\"";
    };
    attribute("name", GetName());
    attribute("type", m_resourceType);
    attribute("file", m_fileName);
    TTwoArrayOfString pairs;
    Routines::LF_FormatToken(m_typeParams, pairs, '\\', '=');
    for (const auto& pair : pairs) {
        // A name no document can hold would lose every definition around it.
        if (IsXmlName(pair[0]))
            attribute(pair[0], pair[1]);
    }
    return text + "/>";
}

void TResourceDef::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    m_resourceType = GetStrAttr(storage, "type", "");
    m_fileName = GetStrAttr(storage, "file", "");
    m_typeParams = GetStrAttr(storage, "typeparams", "");
}

void TResourceDef::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    PutStrAttr(storage, "type", m_resourceType, true);
    PutStrAttr(storage, "file", m_fileName, true);
    PutStrAttr(storage, "typeparams", m_typeParams, !m_typeParams.empty());
}

// --- TResourceDefCollection ------------------------------------------------------------------

void TResourceDefCollection::Init(const IEnginePtr& engine)
{
    m_engine = engine;
    // The collection passes itself as the owner, through a shared pointer, so it must itself be
    // held by one.
    auto self = SelfAs<IResourceDefOwner>(this);
    for (int i = 0; i < m_items.GetCount(); ++i) {
        if (auto def = Supports<IResourceDef>(m_items.GetItemsI(i)))
            def->Init(self);
    }
}

void TResourceDefCollection::Done()
{
    // The definitions finish before the engine is forgotten. Resources already loaded are not
    // freed here; a caller who wants that calls FreeResources first, while the engine is still
    // known.
    for (int i = 0; i < m_items.GetCount(); ++i) {
        if (auto def = Supports<IResourceDef>(m_items.GetItemsI(i)))
            def->Done();
    }
    m_engine.reset();
}

void TResourceDefCollection::LoadDefinitionText(const std::string& definitions)
{
    IEnginePtr engine = GetEngine();
    if (!engine)
        return;
    IHierStoragePtr storage;
    try {
        // The definitions are wrapped because the loader looks for "resource" elements inside a
        // "content" element. They form one document, so a text that cannot be parsed loads none of
        // them and gives one warning for the group.
        storage = XMLStorage::CreateStorageFromUTF8("<resources><content>" + definitions + "</content></resources>");
    } catch (const std::exception&) {
        Diagnostics::Warning(XMLStorage::ParseFailureText("resource definitions of group \"" + m_groupName + "\""));
        return;
    }
    engine->LoadResourcesFromStorage(storage, m_groupName, lm_Synchronous);
}

void TResourceDefCollection::LoadResources()
{
    if (!GetEngine() || m_items.GetCount() == 0)
        return;
    std::string definitions;
    // Joined in collection order, so the elements reach the engine in that order too.
    for (int i = 0; i < m_items.GetCount(); ++i) {
        if (auto def = Supports<IResourceDef>(m_items.GetItemsI(i)))
            definitions += def->GetResourceString();
    }
    LoadDefinitionText(definitions);
}

void TResourceDefCollection::LoadResourceByDef(const TVariant& selector)
{
    IResourceDefPtr def = GetItems(selector);
    IEnginePtr engine = GetEngine();
    if (!def || !engine)
        return;
    // EngineResources::LoadResourcesFromStorage skips a name that is already present, so the old
    // resource has to go before the changed definition can take effect.
    engine->FreeResource(def->GetName());
    LoadDefinitionText(def->GetResourceString());
}

void TResourceDefCollection::FreeResources()
{
    // Works by group name and does not walk the definitions, so a definition removed from this
    // collection makes no difference.
    if (IEnginePtr engine = GetEngine())
        engine->FreeResources(m_groupName);
}

IResourceDefPtr TResourceDefCollection::GetItems(const TVariant& selector)
{
    return Supports<IResourceDef>(m_items.GetItems(selector));
}

void TResourceDefCollection::Add(const IResourceDefPtr& def)
{
    if (def)
        m_items.Add(def, false, def->GetName());
}

IResourceDefPtr TResourceDefCollection::AddByParams(const std::string& name, const std::string& type,
                                                    const std::string& fileName, const std::string& typeParams)
{
    auto fill = [&](IResourceDef& def) {
        def.SetName(name);
        def.SetResourceType(type);
        def.SetResourceFileName(fileName);
        def.SetResourceTypeParams(typeParams);
    };
    // A known name is updated in place, so whoever holds the definition sees the new values and no
    // second entry appears.
    if (IResourceDefPtr existing = GetItems(TVariant(name))) {
        fill(*existing);
        return existing;
    }
    // Set up through the class itself, not through the interface of a just-made object.
    std::shared_ptr<TResourceDef> created = TAbstractObject::Create<TResourceDef>();
    created->SetName(name);
    created->SetResourceType(type);
    created->SetResourceFileName(fileName);
    created->SetResourceTypeParams(typeParams);
    Add(created);
    // The collection's own Init reaches just the definitions present when it ran, so one added
    // later gets its owner here.
    created->Init(SelfAs<IResourceDefOwner>(this));
    return created;
}

// Derives a definition from a path. With the application path "/game/", the template "img_%name%"
// and the file "/game/art/hero.png", the definition is named "img_hero", its file is
// "art/hero.png" and its parameters are "\format=png". Without an engine the path is kept whole.
IResourceDefPtr TResourceDefCollection::AddByFileName(const std::string& nameTemplate, const std::string& fileName)
{
    std::string file = fileName;
    if (IEnginePtr engine = GetEngine()) {
        std::string appPath = engine->GetAppPath();
        if (!appPath.empty() && file.starts_with(appPath))
            file.erase(0, appPath.size());
    }
    std::size_t slash = file.find_last_of("/\\");
    std::string baseName = slash == std::string::npos ? file : file.substr(slash + 1);
    std::string extension;
    // Cuts at the last dot, so "a.b.png" gives the base name "a.b" and the extension ".png".
    if (std::size_t dot = baseName.rfind('.'); dot != std::string::npos) {
        extension = baseName.substr(dot);
        baseName.erase(dot);
    }
    // The match is exact; every other extension, or none, is taken as jpeg.
    std::string format = extension == ".png" ? "png" : "jpeg";
    std::string name = nameTemplate;
    // The search resumes after the inserted text. If it began again at the same place, a base name
    // that itself contains "%name%" would be replaced without end. In "img_%name%" the match is at
    // 4, so with "hero" the search goes on from 8.
    for (std::size_t at = name.find("%name%"); at != std::string::npos;
         at = name.find("%name%", at + baseName.size())) {
        name.replace(at, 6, baseName);
    }
    return AddByParams(name, "ImageResource", file, "\\format=" + format);
}

void TResourceDefCollection::Load(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    m_groupName = GetStrAttr(storage, "resourcegroup", "");
    int count = storage->GetElementCount("resource_def");
    for (int i = 0; i < count; ++i) {
        auto def = TAbstractObject::Create<TResourceDef>();
        // Loaded before Add, because Add files the definition under the name it has at that
        // moment. Definitions read here have no owner until the collection's Init runs. Existing
        // entries are not cleared first.
        def->Load(storage->GetElement("resource_def", i));
        Add(def);
    }
}

void TResourceDefCollection::Save(const IHierStoragePtr& storage)
{
    if (!storage)
        return;
    PutStrAttr(storage, "resourcegroup", m_groupName, !m_groupName.empty());
    // Each definition gets an element of its own, with the tag that Load counts, so the order
    // survives a save and a load.
    for (int i = 0; i < m_items.GetCount(); ++i)
        SaveItemToStorage(m_items.GetItemsI(i), storage->CreateElement("resource_def"));
}

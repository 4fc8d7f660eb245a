/*
 * Keeps named values per level in a tree of tables, records and parameter collections. Each layer
 * loads and saves by calling its base and then handing the layer below to the sub-storage helpers.
 * That lower layer is made in CreateStructure, which must therefore run before the object is used.
 * Tables come from ParseParam, so the descriptor has to be parsed before a file is loaded. An
 * update goes down from table name to level record and changes memory alone; SaveLevelRecords
 * writes the result out through the shared preference file object.
 */
#include "framework/LevelRecords.h"

#include "engine/IEngine.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/text/Strings.h"
#include "framework/GameDeclarations.h"

using namespace EngineGeneralClasses;

// --- TLevelRecord -----------------------------------------------------------------

void TLevelRecord::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "levelrecord";
    // The other methods use m_params without a null test and rely on this line.
    m_params = TAbstractObject::Create<TParamCollection>();
}

void TLevelRecord::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    LoadItemFromSubStorage(m_params, storage, "", 0);
}

void TLevelRecord::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    SaveItemToSubStorage(m_params, storage, "");
}

void TLevelRecord::SetIntValue(const std::string& name, std::int32_t value)
{
    // Numbers are kept as text, so 42 is stored as "42" and GetStringValue can read it too.
    m_params->Replace(name, TVariant(IntToStr(value)));
}

void TLevelRecord::SetStringValue(const std::string& name, const std::string& value)
{
    m_params->Replace(name, TVariant(value));
}

// A stored text that does not convert gives def and stays as it is, even with storeDefault true,
// because the catch returns before the storing step.
std::int32_t TLevelRecord::GetIntValue(const std::string& name, std::int32_t def, bool storeDefault)
{
    if (IParamPtr param = m_params->GetItems(TVariant(name))) {
        try {
            return param->GetValue().AsInteger();
        } catch (...) {
            return def;
        }
    }
    // Reached when the name has no value. With def 3 and storeDefault true, "3" is stored, and a
    // later call with def 5 then returns 3.
    if (storeDefault)
        SetIntValue(name, def);
    return def;
}

std::string TLevelRecord::GetStringValue(const std::string& name, const std::string& def, bool storeDefault)
{
    if (IParamPtr param = m_params->GetItems(TVariant(name)))
        return VarToStr(param->GetValue());
    if (storeDefault)
        SetStringValue(name, def);
    return def;
}

std::int32_t TLevelRecord::GetLevel()
{
    std::int32_t level = -1;
    // The name "12" gives 12. After a failed conversion the content of level is not used.
    return TryStrToInt(m_name, level) ? level : -1;
}

IParamCollectionPtr TLevelRecord::GetParams()
{
    return m_params;
}

// --- TLevelRecordCollection -------------------------------------------------------

void TLevelRecordCollection::CreateStructure()
{
    TStaticCreationPersistItemCollection::CreateStructure();
    m_tagName = "levelrecords";
    m_itemTag = "levelrecord";
    m_itemClass = ClassOf<TLevelRecord>();
}

void TLevelRecordCollection::AddLoadedItem(const IInterfacePtr& item)
{
    // An item of another type becomes null in the cast, and Add then ignores it.
    Add(Supports<ILevelRecord>(item));
}

ILevelRecordPtr TLevelRecordCollection::GetItems(const TVariant& selector)
{
    return Supports<ILevelRecord>(m_items.GetItems(selector));
}

void TLevelRecordCollection::Add(const ILevelRecordPtr& record)
{
    // The key is the name the record has at this moment, so a record must be named before it is
    // added.
    if (record)
        m_items.Add(record, false, record->GetName());
}

// --- TLevelRecordTable ------------------------------------------------------------

void TLevelRecordTable::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "levelrecordtable";
    m_records = TAbstractObject::Create<TLevelRecordCollection>();
}

void TLevelRecordTable::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    LoadItemFromSubStorage(m_records, storage, "", 0);
}

void TLevelRecordTable::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    SaveItemToSubStorage(m_records, storage, "");
}

ILevelRecordPtr TLevelRecordTable::GetLevelRecords(std::int32_t level)
{
    // Records are looked up by name, so the level is passed as text: level 3 finds the record
    // named "3". An integer selector means a position, as in the loop of UpdateLevelRecords.
    return m_records->GetItems(TVariant(IntToStr(level)));
}

ILevelRecordPtr TLevelRecordTable::UpdateLevelRecords(std::int32_t level, const IParamCollectionPtr& values)
{
    ILevelRecordPtr record = GetLevelRecords(level);
    if (!record) {
        record = TAbstractObject::Create<TLevelRecord>();
        // Naming comes before Add, which takes the key from the name; GetLevelRecords would
        // otherwise not find the record next time.
        record->SetName(IntToStr(level));
        m_records->Add(record);
    }
    // The values are merged in: those of the record that are not named here remain. A null
    // collection skips the loop.
    for (int i = 0; values && i < values->GetCount(); ++i) {
        IParamPtr value = values->GetItems(TVariant(static_cast<std::int32_t>(i)));
        // Values without a name are passed over, since the record finds its values by name.
        if (value && !value->GetName().empty())
            record->GetParams()->Replace(value->GetName(), value->GetValue());
    }
    return record;
}

// --- TLevelRecordTableCollection --------------------------------------------------

void TLevelRecordTableCollection::CreateStructure()
{
    TPersistItemCollection::CreateStructure();
    m_tagName = "levelrecordtables";
    // No item class is set here, unlike in the record collection, because CreateLoadedItem
    // supplies the object to load into.
    m_itemTag = "levelrecordtable";
}

IInterfacePtr TLevelRecordTableCollection::CreateLoadedItem(const IHierStoragePtr& storage)
{
    // The result is null when the descriptor made no table of the saved name.
    return GetItems(TVariant(GetStrAttr(storage, "name", "")));
}

void TLevelRecordTableCollection::AddLoadedItem(const IInterfacePtr&)
{
}

ILevelRecordTablePtr TLevelRecordTableCollection::GetItems(const TVariant& selector)
{
    return Supports<ILevelRecordTable>(m_items.GetItems(selector));
}

void TLevelRecordTableCollection::Add(const ILevelRecordTablePtr& table)
{
    if (table)
        m_items.Add(table, false, table->GetName());
}

// --- TLevelRecords ----------------------------------------------------------------

void TLevelRecords::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tables = TAbstractObject::Create<TLevelRecordTableCollection>();
}

void TLevelRecords::ParseParam(const std::string& name, const TVariant& value)
{
    TPersistObject::ParseParam(name, value);
    // The value is itself a descriptor, passed on to the new table. It has to give the table its
    // name, which Add uses as the key.
    if (name == "level_record_table")
        m_tables->Add(TAbstractObject::Create<TLevelRecordTable>(VarToStr(value)));
}

void TLevelRecords::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    LoadItemFromSubStorage(m_tables, storage, "", 0);
}

void TLevelRecords::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    SaveItemToSubStorage(m_tables, storage, "");
}

ILevelRecordTableCollectionPtr TLevelRecords::GetLevelRecordTables()
{
    return m_tables;
}

ILevelRecordPtr TLevelRecords::UpdateLevelRecord(const IParamCollectionPtr& values, const std::string& tableName,
                                                 std::int32_t level)
{
    ILevelRecordTablePtr table = m_tables->GetItems(TVariant(tableName));
    return table ? table->UpdateLevelRecords(level, values) : nullptr;
}

void TLevelRecords::LoadLevelRecords(const std::shared_ptr<IEngine>& engine)
{
    if (!engine)
        return;
    const TGameDeclarations& declarations = GameDeclarations();
    // The false lets the preferences copy win over the application's. The object passed is this
    // one, so the file's content goes into the tables already made.
    TPreferenceFile::LoadObject(
        SelfAs<IPersistObject>(this),
        m_file.ReadOrAppCopy(*engine, declarations.LR_FileName, declarations.LR_EncryptionKey, false),
        declarations.LR_FileName);
}

bool TLevelRecords::SaveLevelRecords(const std::shared_ptr<IEngine>& engine)
{
    if (!engine)
        return false;
    const TGameDeclarations& declarations = GameDeclarations();
    // File name and key must be the pair that LoadLevelRecords uses, or the saved file could not
    // be read back.
    return m_file.Write(*engine, SelfAs<IPersistObject>(this), "highscores", declarations.LR_FileName,
                        declarations.LR_EncryptionKey);
}

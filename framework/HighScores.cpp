/*
 * Holds named score tables, each a list of records in falling order of score and cut to a maximum
 * length, and loads and saves them as one preferences file. THighScores finds a table by name and
 * hands the call on; the table tests the score, builds a record, then inserts, sorts and trims.
 * Structure strings declare the tables and the fields of their records, and loading fills only
 * what has been declared, so the declarations must come first. Records are filed under generated
 * names, which the sorting and the search for the last changed row rely on.
 */
#include "framework/HighScores.h"

#include "engine/IEngine.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Strings.h"
#include "framework/GameDeclarations.h"

using namespace EngineGeneralClasses;

namespace {

// Records made in this run; their names stay unique across all tables.
std::int64_t g_recordsCreated = 0;

// A value that does not convert counts as -1, which IsNewRecord refuses, so bad input cannot enter
// a table as a new result.
std::int32_t ScoreOf(const TVariant& value)
{
    try {
        return value.AsInteger();
    } catch (...) {
        return -1;
    }
}

// Text that cannot be made becomes "", so one bad field does not stop the load or save of the
// rest.
std::string ScoreTextOf(const TVariant& value)
{
    try {
        return VarToStr(value);
    } catch (...) {
        return {};
    }
}

// The named value's text; "" when the collection or the value is missing.
std::string ValueText(const IParamCollectionPtr& params, const std::string& name)
{
    IParamPtr param = params ? params->GetItems(TVariant(name)) : nullptr;
    return param ? ScoreTextOf(param->GetValue()) : std::string();
}

// A record whose "Const" is "yes" is passed over when AddUniqueRecord and ReplaceRecord look for a
// player's entry. It is still sorted and can be cut off like the others.
bool IsFixed(const IRecordPtr& record)
{
    return ValueText(record->GetParams(), "Const") == "yes";
}

}  // namespace

// --- TRecord --------------------------------------------------------------------

void TRecord::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "record";
    m_params = TAbstractObject::Create<TParamCollection>();
    m_name = "Record" + IntToStr(++g_recordsCreated);
}

void TRecord::ParseParam(const std::string& name, const TVariant& value)
{
    TPersistObject::ParseParam(name, value);
    if (name != "param")
        return;
    std::string field = VarToStr(value);
    // Each "param" declares a field without a value yet. A repeated name is ignored, so a value
    // already there is not wiped.
    if (!field.empty() && !m_params->KeyExist(field))
        m_params->Replace(field, TVariant());
}

void TRecord::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    IHierStoragePtr params = storage ? storage->GetElement("params", 0) : nullptr;
    if (!params)
        return;
    int count = params->GetElementCount("param");
    for (int i = 0; i < count; ++i) {
        IHierStoragePtr param = params->GetElement("param", i);
        std::string field = GetStrAttr(param, "name", "");
        // Fields that the structure string did not declare are dropped, so a stored file cannot
        // change the shape of a record.
        if (param && !field.empty() && m_params->KeyExist(field))
            m_params->Replace(field, TVariant(ML_ExpandString(ScoreTextOf(param->GetText()), false)));
    }
}

void TRecord::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    IHierStoragePtr params = storage ? storage->CreateElement("params") : nullptr;
    if (!params)
        return;
    for (int i = 0; i < m_params->GetCount(); ++i) {
        IParamPtr field = m_params->GetItems(TVariant(static_cast<std::int32_t>(i)));
        IHierStoragePtr param = field ? params->CreateElement("param") : nullptr;
        if (!param)
            continue;
        PutStrAttr(param, "name", field->GetName(), true);
        // The sign is doubled because DoLoad puts the text through ML_ExpandString: "50%" is
        // written as "50%%".
        param->SetText(TVariant(EngineRoutines::ReplaceAll(ScoreTextOf(field->GetValue()), "%", "%%")));
    }
}

IParamCollectionPtr TRecord::GetParams()
{
    return m_params;
}

std::int32_t TRecord::GetScore()
{
    // A record without a "Score" ranks as -1 and so sorts below those with zero or more.
    IParamPtr score = m_params->GetItems(TVariant("Score"));
    return score ? ScoreOf(score->GetValue()) : -1;
}

void TRecord::ResetNameCounter()
{
    // Numbering starts again at "Record1", so records kept from before this call can share a name
    // with new ones, and names are the keys by which rows are moved.
    g_recordsCreated = 0;
}

// --- TRecordCollection ------------------------------------------------------------

IRecordPtr TRecordCollection::GetItems(const TVariant& selector)
{
    return Supports<IRecord>(m_items.GetItems(selector));
}

void TRecordCollection::Add(const IRecordPtr& record)
{
    if (record)
        m_items.Add(record, false, record->GetName());
}

void TRecordCollection::Move(const IRecordPtr& record, int index)
{
    // The record is found by the key that Add filed it under, so its name must not change while it
    // is in the collection.
    if (record)
        m_items.Move(record->GetName(), TVariant(static_cast<std::int32_t>(index)));
}

// --- TRecordTable -----------------------------------------------------------------

void TRecordTable::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "recordtable";
    m_records = TAbstractObject::Create<TRecordCollection>();
}

void TRecordTable::ParseParam(const std::string& name, const TVariant& value)
{
    TPersistObject::ParseParam(name, value);
    if (name == "max_records") {
        // Text that is not a number gives 10 again. Zero or less is accepted and makes a table
        // that takes nothing, as IsNewRecord then finds neither room nor a last record to beat.
        if (!TryStrToInt(VarToStr(value), m_maxRecords))
            m_maxRecords = 10;
    } else if (name == "record_structure") {
        m_recordStructure = VarToStr(value);
    }
}

void TRecordTable::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    IHierStoragePtr records = storage ? storage->GetElement("records", 0) : nullptr;
    int count = records ? records->GetElementCount("record") : 0;
    for (int i = 0; i < count; ++i) {
        IHierStoragePtr element = records->GetElement("record", i);
        if (!element)
            continue;
        // The record is created with its fields before Load, which would otherwise find no
        // declared field to fill. Loaded records do not pass IsNewRecord, so a stored score of
        // zero is kept.
        auto record = TAbstractObject::Create<TRecord>(m_recordStructure);
        record->Load(element);
        InsertRecord(record);
    }
    // InsertRecord has set the index for each loaded record; none of them is a new result, so no
    // row stays marked.
    m_lastRecordIndex = -1;
}

void TRecordTable::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    IHierStoragePtr records = storage ? storage->CreateElement("records") : nullptr;
    if (!records)
        return;
    for (int i = 0; i < m_records->GetCount(); ++i)
        SaveItemToSubStorage(m_records->GetItems(TVariant(static_cast<std::int32_t>(i))), records, "record");
}

IRecordCollectionPtr TRecordTable::GetRecords()
{
    return m_records;
}

bool TRecordTable::IsNewRecord(std::int32_t score)
{
    // Zero and less are refused even while the table has free rows.
    if (score <= 0)
        return false;
    // With room left, a positive score is enough. A full table relies on its order, the last row
    // being the lowest: with a limit of 3 and scores 90, 70 and 50, another 50 is refused and 51
    // gets in.
    const int count = m_records->GetCount();
    if (count < m_maxRecords)
        return true;
    IRecordPtr last = count > 0 ? m_records->GetItems(TVariant(static_cast<std::int32_t>(count - 1))) : nullptr;
    if (!last || !last->GetParams()->KeyExist("Score"))
        return false;
    // A last "Score" that does not convert counts as -1, as GetScore has it.
    return score > last->GetScore();
}

IRecordPtr TRecordTable::NewRecord(const IParamCollectionPtr& values)
{
    auto record = TAbstractObject::Create<TRecord>(m_recordStructure);
    // The record's own fields lead the copy: given values without a matching field are ignored,
    // and fields without a given value stay unassigned. The values must not be null, which the
    // callers have checked through "Score".
    IParamCollectionPtr fields = record->GetParams();
    for (int i = 0; i < fields->GetCount(); ++i) {
        IParamPtr field = fields->GetItems(TVariant(static_cast<std::int32_t>(i)));
        if (IParamPtr value = values->GetItems(TVariant(field->GetName())))
            field->SetValue(value->GetValue());
    }
    return record;
}

IRecordPtr TRecordTable::AddRecord(const IParamCollectionPtr& values)
{
    IParamPtr score = values ? values->GetItems(TVariant("Score")) : nullptr;
    if (!score || !IsNewRecord(ScoreOf(score->GetValue())))
        return nullptr;
    IRecordPtr record = NewRecord(values);
    InsertRecord(record);
    return record;
}

IRecordPtr TRecordTable::AddUniqueRecord(const IParamCollectionPtr& values)
{
    IParamPtr score = values ? values->GetItems(TVariant("Score")) : nullptr;
    if (!score || !IsNewRecord(ScoreOf(score->GetValue())))
        return nullptr;
    const std::string player = ValueText(values, "Player");
    // A player already in the table blocks the new record even when its score is better;
    // ReplaceRecord is the way to change an entry.
    for (int i = 0; i < m_records->GetCount(); ++i) {
        IRecordPtr record = m_records->GetItems(TVariant(static_cast<std::int32_t>(i)));
        if (ValueText(record->GetParams(), "Player") == player && !IsFixed(record))
            return nullptr;
    }
    IRecordPtr record = NewRecord(values);
    InsertRecord(record);
    return record;
}

bool TRecordTable::ReplaceRecord(const IParamCollectionPtr& values)
{
    const std::string player = ValueText(values, "Player");
    IParamPtr scoreValue = values ? values->GetItems(TVariant("Score")) : nullptr;
    // A missing score, or no values at all, counts as 0 and is refused just below, so the loop can
    // use the values without a test.
    const std::int32_t score = scoreValue ? ScoreOf(scoreValue->GetValue()) : 0;
    if (!IsNewRecord(score))
        return false;
    for (int i = 0; i < m_records->GetCount(); ++i) {
        IRecordPtr record = m_records->GetItems(TVariant(static_cast<std::int32_t>(i)));
        if (ValueText(record->GetParams(), "Player") != player || IsFixed(record))
            continue;
        IParamCollectionPtr fields = record->GetParams();
        for (int f = 0; f < fields->GetCount(); ++f) {
            IParamPtr field = fields->GetItems(TVariant(static_cast<std::int32_t>(f)));
            if (IParamPtr value = values->GetItems(TVariant(field->GetName())))
                field->SetValue(value->GetValue());
        }
        // The result tells whether rows changed places, not whether values were replaced. With 90,
        // 70 and 50, raising 70 to 80 gives false, while raising it to 95 gives true.
        bool moved = SortRecords();
        // Looked up after the sort, as the record may have left row i.
        m_lastRecordIndex = m_records->IndexByKey(record->GetName());
        return moved;
    }
    // The player has no entry that may be replaced, so a new one is added; the score has already
    // passed the test that AddRecord repeats.
    AddRecord(values);
    return true;
}

void TRecordTable::ClearRecords()
{
    m_lastRecordIndex = -1;
    m_records->Clear();
}

void TRecordTable::InsertRecord(const IRecordPtr& record)
{
    m_records->Add(record);
    SortRecords();
    // Taken before the cut: a record cut off itself leaves an index that names no row.
    m_lastRecordIndex = m_records->IndexByKey(record->GetName());
    // Rows are cut from the end, where the sort has put the lowest scores. The second test stops
    // the loop at an empty table when the limit is negative.
    while (m_records->GetCount() > m_maxRecords && m_records->GetCount() > 0)
        m_records->Delete(TVariant(static_cast<std::int32_t>(m_records->GetCount() - 1)));
}

bool TRecordTable::SortRecords()
{
    const int count = m_records->GetCount();
    auto at = [this](int index) { return m_records->GetItems(TVariant(static_cast<std::int32_t>(index))); };
    // Equal neighbours count as ordered, so a table already in order is left untouched and the
    // result is false.
    bool ordered = true;
    for (int i = 0; i + 1 < count && ordered; ++i)
        ordered = at(i)->GetScore() >= at(i + 1)->GetScore();
    if (ordered)
        return false;
    // Each pass moves the best of the records not yet moved to the end; the order of equal
    // scores follows from where the search starts (row 0, then from row i down).
    for (int i = count - 1; i >= 0; --i) {
        // Scores 50, 90, 70: the first pass moves 90 to the end (50, 70, 90), the second looks at
        // rows 0 and 1 and moves 70 (50, 90, 70), the third moves 50, leaving 90, 70, 50.
        IRecordPtr candidate = at(0);
        for (int j = i; j >= 1; --j) {
            IRecordPtr other = at(j);
            // The comparison is strict, so among equal scores the one met first is moved first and
            // ends up higher.
            if (candidate->GetScore() < other->GetScore())
                candidate = other;
        }
        m_records->Move(candidate, count - 1);
    }
    return true;
}

// --- TRecordTableCollection -------------------------------------------------------

IRecordTablePtr TRecordTableCollection::GetItems(const TVariant& selector)
{
    return Supports<IRecordTable>(m_items.GetItems(selector));
}

void TRecordTableCollection::Add(const IRecordTablePtr& table)
{
    // Filed under its name, by which THighScores::Table finds it later.
    if (table)
        m_items.Add(table, false, table->GetName());
}

// --- THighScores ------------------------------------------------------------------

void THighScores::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "highscores";
    m_tables = TAbstractObject::Create<TRecordTableCollection>();
}

void THighScores::ParseParam(const std::string& name, const TVariant& value)
{
    TPersistObject::ParseParam(name, value);
    if (name == "record_table")
        m_tables->Add(TAbstractObject::Create<TRecordTable>(VarToStr(value)));
}

void THighScores::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    IHierStoragePtr tables = storage ? storage->GetElement("recordtables", 0) : nullptr;
    int count = tables ? tables->GetElementCount("recordtable") : 0;
    for (int i = 0; i < count; ++i) {
        IHierStoragePtr element = tables->GetElement("recordtable", i);
        // Stored content goes into the table already declared under that name. A stored table that
        // is not declared is skipped, and the next save, which writes only the declared ones,
        // leaves it out.
        if (IRecordTablePtr table = Table(GetStrAttr(element, "name", "")))
            LoadItemFromStorage(table, element);
    }
}

void THighScores::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    IHierStoragePtr tables = storage ? storage->CreateElement("recordtables") : nullptr;
    if (!tables)
        return;
    for (int i = 0; i < m_tables->GetCount(); ++i)
        SaveItemToSubStorage(m_tables->GetItems(TVariant(static_cast<std::int32_t>(i))), tables, "recordtable");
}

IRecordTableCollectionPtr THighScores::GetRecordTables()
{
    return m_tables;
}

IRecordTablePtr THighScores::Table(const std::string& name)
{
    return m_tables->GetItems(TVariant(name));
}

bool THighScores::IsNewRecord(std::int32_t score, const std::string& tableName)
{
    IRecordTablePtr table = Table(tableName);
    // An unknown table name gives false here, and null or false in the calls below, the same
    // answers as for a refused score.
    return table && table->IsNewRecord(score);
}

IRecordPtr THighScores::AddRecord(const IParamCollectionPtr& values, const std::string& tableName)
{
    IRecordTablePtr table = Table(tableName);
    return table ? table->AddRecord(values) : nullptr;
}

IRecordPtr THighScores::AddUniqueRecord(const IParamCollectionPtr& values, const std::string& tableName)
{
    IRecordTablePtr table = Table(tableName);
    return table ? table->AddUniqueRecord(values) : nullptr;
}

bool THighScores::ReplaceRecord(const IParamCollectionPtr& values, const std::string& tableName)
{
    IRecordTablePtr table = Table(tableName);
    return table && table->ReplaceRecord(values);
}

void THighScores::ClearRecords()
{
    // The tables are emptied but stay in place, so their limits and record structures still hold
    // for new scores.
    for (int i = 0; i < m_tables->GetCount(); ++i)
        m_tables->GetItems(TVariant(static_cast<std::int32_t>(i)))->ClearRecords();
}

void THighScores::ClearLastRecordIndex()
{
    for (int i = 0; i < m_tables->GetCount(); ++i)
        m_tables->GetItems(TVariant(static_cast<std::int32_t>(i)))->ClearLastRecordIndex();
}

void THighScores::LoadHighScores(const std::shared_ptr<IEngine>& engine, bool fromAppFolder)
{
    if (!engine)
        return;
    const TGameDeclarations& declarations = GameDeclarations();
    // The content is loaded into this object, so its tables must be declared by now.
    // SaveHighScores uses the same file name and key; if the two came to differ, saved scores
    // could not be read back.
    TPreferenceFile::LoadObject(
        SelfAs<IPersistObject>(this),
        m_file.ReadOrAppCopy(*engine, declarations.HS_FileName, declarations.HS_EncryptionKey, fromAppFolder),
        declarations.HS_FileName);
}

bool THighScores::SaveHighScores(const std::shared_ptr<IEngine>& engine)
{
    // Without an engine nothing is written, and the caller learns it from the result.
    if (!engine)
        return false;
    const TGameDeclarations& declarations = GameDeclarations();
    return m_file.Write(*engine, SelfAs<IPersistObject>(this), "highscores", declarations.HS_FileName,
                        declarations.HS_EncryptionKey);
}

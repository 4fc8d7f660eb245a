// The high scores: tables made only from the descriptor string HS_Structure (files never create
// tables), each a fixed capacity of records sorted by "Score", highest first; stored in
// "highscores.dat" in the preferences folder, with the application folder's read-only copy as the
// first and the reset content.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/controls/HighScoresInterfaces.h"
#include "framework/PreferenceFiles.h"

class TParamCollection;

class TRecord : public TPersistObject, public virtual IRecord {
public:
    // Named "Record<n>" by the counter of records made in the run.
    void CreateStructure() override;
    // Each "param" of the record descriptor adds a field with no value.
    void ParseParam(const std::string& name, const TVariant& value) override;
    // The name is the record's key and never changes; the one in a file is ignored.
    void SetName(const std::string&) override {}
    // Fields that the record has take the text of their "param", language keys expanded.
    void DoLoad(const IHierStoragePtr& storage) override;
    // One "param" per field; "%" is written as "%%", so the expansion on loading gives it back.
    void DoSave(const IHierStoragePtr& storage) override;

    IParamCollectionPtr GetParams() override;
    std::int32_t GetScore() override;

    // The next record is "Record1" again (tests).
    static void ResetNameCounter();

private:
    std::shared_ptr<TParamCollection> m_params;
};

class TRecordCollection : public TCollection, public virtual IRecordCollection {
public:
    IRecordPtr GetItems(const TVariant& selector) override;
    void Add(const IRecordPtr& record) override;
    void Move(const IRecordPtr& record, int index) override;
};

class TRecordTable : public TPersistObject, public virtual IRecordTable {
public:
    void CreateStructure() override;
    // "name", "max_records" (10 when it is not an integer, 0 when absent) and "record_structure".
    void ParseParam(const std::string& name, const TVariant& value) override;
    // Each "record" of the first "records" is inserted as an added one would be: the table ends
    // sorted and cut to its capacity. Records already there remain.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    IRecordCollectionPtr GetRecords() override;
    std::int32_t GetLastRecordIndex() override { return m_lastRecordIndex; }
    void ClearLastRecordIndex() override { m_lastRecordIndex = -1; }
    bool IsNewRecord(std::int32_t score) override;
    IRecordPtr AddRecord(const IParamCollectionPtr& values) override;
    IRecordPtr AddUniqueRecord(const IParamCollectionPtr& values) override;
    bool ReplaceRecord(const IParamCollectionPtr& values) override;
    void ClearRecords() override;

    std::int32_t GetMaxRecords() const { return m_maxRecords; }

private:
    IRecordPtr NewRecord(const IParamCollectionPtr& values);
    void InsertRecord(const IRecordPtr& record);
    // The fixed selection order by score, highest first; false when nothing had to move.
    bool SortRecords();

    std::shared_ptr<TRecordCollection> m_records;
    std::string m_recordStructure;
    std::int32_t m_maxRecords = 0;
    std::int32_t m_lastRecordIndex = -1;
};

class TRecordTableCollection : public TCollection, public virtual IRecordTableCollection {
public:
    IRecordTablePtr GetItems(const TVariant& selector) override;
    void Add(const IRecordTablePtr& table) override;
};

class THighScores : public TPersistObject, public virtual IHighScores {
public:
    void CreateStructure() override;
    // "record_table" makes one table from its descriptor.
    void ParseParam(const std::string& name, const TVariant& value) override;
    // Each "recordtable" of the first "recordtables" loads into the existing table of its name.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    IRecordTableCollectionPtr GetRecordTables() override;
    bool IsNewRecord(std::int32_t score, const std::string& tableName) override;
    IRecordPtr AddRecord(const IParamCollectionPtr& values, const std::string& tableName) override;
    IRecordPtr AddUniqueRecord(const IParamCollectionPtr& values, const std::string& tableName) override;
    bool ReplaceRecord(const IParamCollectionPtr& values, const std::string& tableName) override;
    void ClearRecords() override;
    void ClearLastRecordIndex() override;
    // An unreadable preferences copy is moved aside and then counts as absent.
    void LoadHighScores(const std::shared_ptr<IEngine>& engine, bool fromAppFolder) override;
    bool SaveHighScores(const std::shared_ptr<IEngine>& engine) override;

private:
    IRecordTablePtr Table(const std::string& name);

    std::shared_ptr<TRecordTableCollection> m_tables;
    TPreferenceFile m_file;
};

// The level records: tables made only from the descriptor string LR_Structure, each holding one
// record of named values per level; stored in "records.dat" in the preferences folder, with the
// application folder's read-only copy read when the player has none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/LevelRecordsInterfaces.h"
#include "framework/PreferenceFiles.h"

class TParamCollection;

class TLevelRecord : public TPersistObject, public virtual ILevelRecord {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    void SetIntValue(const std::string& name, std::int32_t value) override;
    void SetStringValue(const std::string& name, const std::string& value) override;
    std::int32_t GetIntValue(const std::string& name, std::int32_t def, bool storeDefault) override;
    std::string GetStringValue(const std::string& name, const std::string& def, bool storeDefault) override;
    std::int32_t GetLevel() override;
    IParamCollectionPtr GetParams() override;

private:
    std::shared_ptr<TParamCollection> m_params;
};

class TLevelRecordCollection : public TStaticCreationPersistItemCollection, public virtual ILevelRecordCollection {
public:
    void CreateStructure() override;
    // Under the record's name; a second record of a level is refused.
    void AddLoadedItem(const IInterfacePtr& item) override;

    ILevelRecordPtr GetItems(const TVariant& selector) override;
    void Add(const ILevelRecordPtr& record) override;
};

class TLevelRecordTable : public TPersistObject, public virtual ILevelRecordTable {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    ILevelRecordPtr GetLevelRecords(std::int32_t level) override;
    ILevelRecordPtr UpdateLevelRecords(std::int32_t level, const IParamCollectionPtr& values) override;

private:
    std::shared_ptr<TLevelRecordCollection> m_records;
};

class TLevelRecordTableCollection : public TPersistItemCollection, public virtual ILevelRecordTableCollection {
public:
    void CreateStructure() override;
    // The existing table of the element's "name"; loading never makes tables.
    IInterfacePtr CreateLoadedItem(const IHierStoragePtr& storage) override;
    // Nothing: the table is already in the collection.
    void AddLoadedItem(const IInterfacePtr& item) override;

    ILevelRecordTablePtr GetItems(const TVariant& selector) override;
    void Add(const ILevelRecordTablePtr& table) override;
};

class TLevelRecords : public TPersistObject, public virtual ILevelRecords {
public:
    void CreateStructure() override;
    // "level_record_table" makes one table from its descriptor.
    void ParseParam(const std::string& name, const TVariant& value) override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    ILevelRecordTableCollectionPtr GetLevelRecordTables() override;
    ILevelRecordPtr UpdateLevelRecord(const IParamCollectionPtr& values, const std::string& tableName,
                                      std::int32_t level) override;
    // An unreadable preferences copy is moved aside and then counts as absent.
    void LoadLevelRecords(const std::shared_ptr<IEngine>& engine) override;
    bool SaveLevelRecords(const std::shared_ptr<IEngine>& engine) override;

private:
    std::shared_ptr<TLevelRecordTableCollection> m_tables;
    TPreferenceFile m_file;
};

// The level records as their users see them: per named table and per level number, one record of
// named text values. Nothing is ranked: callers decide what to keep.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/Params.h"
#include "foundation/objects/PersistObject.h"

class IEngine;

class ILevelRecord : public virtual INamedObject {
public:
    // Stores the decimal text under the name.
    virtual void SetIntValue(const std::string& name, std::int32_t value) = 0;
    virtual void SetStringValue(const std::string& name, const std::string& value) = 0;
    // The stored text as an integer (def when it does not convert); def when nothing is stored,
    // which is then stored too when storeDefault is true.
    virtual std::int32_t GetIntValue(const std::string& name, std::int32_t def, bool storeDefault) = 0;
    virtual std::string GetStringValue(const std::string& name, const std::string& def, bool storeDefault) = 0;
    // The name as a level number; -1 when it is none.
    virtual std::int32_t GetLevel() = 0;
    virtual IParamCollectionPtr GetParams() = 0;
};
using ILevelRecordPtr = std::shared_ptr<ILevelRecord>;

class ILevelRecordCollection : public virtual ICollection {
public:
    virtual ILevelRecordPtr GetItems(const TVariant& selector) = 0;
    // Appends under the record's name; a second record of a level is refused.
    virtual void Add(const ILevelRecordPtr& record) = 0;
};
using ILevelRecordCollectionPtr = std::shared_ptr<ILevelRecordCollection>;

class ILevelRecordTable : public virtual INamedObject {
public:
    // The record of the level; nullptr when there is none.
    virtual ILevelRecordPtr GetLevelRecords(std::int32_t level) = 0;
    // The level's record, made when missing, with the given values set (none: only made).
    virtual ILevelRecordPtr UpdateLevelRecords(std::int32_t level, const IParamCollectionPtr& values) = 0;
};
using ILevelRecordTablePtr = std::shared_ptr<ILevelRecordTable>;

class ILevelRecordTableCollection : public virtual ICollection {
public:
    virtual ILevelRecordTablePtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const ILevelRecordTablePtr& table) = 0;
};
using ILevelRecordTableCollectionPtr = std::shared_ptr<ILevelRecordTableCollection>;

class ILevelRecords : public virtual IInterface {
public:
    virtual ILevelRecordTableCollectionPtr GetLevelRecordTables() = 0;
    // The table of that name (case ignored) updates the level; nullptr when there is no such table.
    virtual ILevelRecordPtr UpdateLevelRecord(const IParamCollectionPtr& values, const std::string& tableName,
                                              std::int32_t level) = 0;
    virtual void LoadLevelRecords(const std::shared_ptr<IEngine>& engine) = 0;
    // False when the file was not written; the previous file is then kept.
    virtual bool SaveLevelRecords(const std::shared_ptr<IEngine>& engine) = 0;
};
using ILevelRecordsPtr = std::shared_ptr<ILevelRecords>;

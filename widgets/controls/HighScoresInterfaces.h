// The high-score tables as their users see them: named tables of records, each record a fixed
// set of named fields ("Score", "Player", "Level", "Const"), sorted by "Score", highest first.
// Declared beside the grid that draws a table; the game framework implements them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/Params.h"
#include "foundation/objects/PersistObject.h"

class IEngine;

class IRecord : public virtual INamedObject {
public:
    virtual IParamCollectionPtr GetParams() = 0;
    // "Score" as an integer; -1 when the field is missing or does not convert.
    virtual std::int32_t GetScore() = 0;
};
using IRecordPtr = std::shared_ptr<IRecord>;

class IRecordCollection : public virtual ICollection {
public:
    // By index or name; nullptr when absent.
    virtual IRecordPtr GetItems(const TVariant& selector) = 0;
    // Appends under the record's name; refused when the name exists.
    virtual void Add(const IRecordPtr& record) = 0;
    virtual void Move(const IRecordPtr& record, int index) = 0;
};
using IRecordCollectionPtr = std::shared_ptr<IRecordCollection>;

class IRecordTable : public virtual INamedObject {
public:
    virtual IRecordCollectionPtr GetRecords() = 0;
    // The row most recently added or replaced; -1 when none.
    virtual std::int32_t GetLastRecordIndex() = 0;
    virtual void ClearLastRecordIndex() = 0;
    virtual bool IsNewRecord(std::int32_t score) = 0;
    virtual IRecordPtr AddRecord(const IParamCollectionPtr& values) = 0;
    // As AddRecord, refused for a player who already holds an entry that is not fixed.
    virtual IRecordPtr AddUniqueRecord(const IParamCollectionPtr& values) = 0;
    // Overwrites the player's entry (or adds one); true when the order changed or one was added.
    virtual bool ReplaceRecord(const IParamCollectionPtr& values) = 0;
    virtual void ClearRecords() = 0;
};
using IRecordTablePtr = std::shared_ptr<IRecordTable>;

class IRecordTableCollection : public virtual ICollection {
public:
    virtual IRecordTablePtr GetItems(const TVariant& selector) = 0;
    virtual void Add(const IRecordTablePtr& table) = 0;
};
using IRecordTableCollectionPtr = std::shared_ptr<IRecordTableCollection>;

class IHighScores : public virtual IInterface {
public:
    virtual IRecordTableCollectionPtr GetRecordTables() = 0;
    // The table of that name (case ignored) answers; no table gives false or nothing.
    virtual bool IsNewRecord(std::int32_t score, const std::string& tableName) = 0;
    virtual IRecordPtr AddRecord(const IParamCollectionPtr& values, const std::string& tableName) = 0;
    virtual IRecordPtr AddUniqueRecord(const IParamCollectionPtr& values, const std::string& tableName) = 0;
    virtual bool ReplaceRecord(const IParamCollectionPtr& values, const std::string& tableName) = 0;
    virtual void ClearRecords() = 0;
    virtual void ClearLastRecordIndex() = 0;
    // From the preferences folder, else from the application folder's copy; always from that copy
    // when fromAppFolder is true.
    virtual void LoadHighScores(const std::shared_ptr<IEngine>& engine, bool fromAppFolder) = 0;
    // False when the file was not written; the previous file is then kept.
    virtual bool SaveHighScores(const std::shared_ptr<IEngine>& engine) = 0;
};
using IHighScoresPtr = std::shared_ptr<IHighScores>;

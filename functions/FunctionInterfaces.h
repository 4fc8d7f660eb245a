// Interfaces and cell types of parameter spaces, functions and motion paths.
// A cell is a counted reference to one single-precision value: a space owns the values of its
// static cells and shares the owner's values for linked cells, so a cell stays valid for as
// long as anybody holds it, whichever side is released first.
#pragma once

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"
#include "foundation/core/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One value slot; empty for a cell without storage.
using PFloatType = std::shared_ptr<float>;
// One column of cells.
using TFloatVector = std::vector<PFloatType>;
// Columns of cells, indexed [column][row].
using TFloatMatrix = std::vector<TFloatVector>;

class IParamDef;
class IParamDefCollection;
class IParamSpace;
class IFunction;
class IFunctionOwner;
class IFunctionCollection;
class IPathFunction;
using IParamDefPtr = std::shared_ptr<IParamDef>;
using IParamDefCollectionPtr = std::shared_ptr<IParamDefCollection>;
using IParamSpacePtr = std::shared_ptr<IParamSpace>;
using IFunctionPtr = std::shared_ptr<IFunction>;
using IFunctionOwnerPtr = std::shared_ptr<IFunctionOwner>;
using IFunctionCollectionPtr = std::shared_ptr<IFunctionCollection>;
using IPathFunctionPtr = std::shared_ptr<IPathFunction>;

// The description of one cell: its place and whether it owns its value or shares the owner's.
class IParamDef : public virtual INamedObject {
public:
    virtual std::int32_t GetRow() = 0;
    virtual void SetRow(std::int32_t value) = 0;
    virtual std::int32_t GetCol() = 0;
    virtual void SetCol(std::int32_t value) = 0;
    virtual bool GetStatic() = 0;
    virtual void SetStatic(bool value) = 0;
    virtual std::int32_t GetOutParamRow() = 0;
    virtual void SetOutParamRow(std::int32_t value) = 0;
    virtual std::int32_t GetOutParamCol() = 0;
    virtual void SetOutParamCol(std::int32_t value) = 0;
    virtual std::string GetOutParamName() = 0;
    virtual void SetOutParamName(const std::string& value) = 0;
    virtual float GetStaticValue() = 0;
    virtual void SetStaticValue(float value) = 0;
};

class IParamDefCollection : public virtual ICollection {
public:
    // By index or name as the Variant selects; nullptr when absent.
    virtual IParamDefPtr GetItems(const TVariant& selector) = 0;
    virtual IParamDefPtr GetItemsI(int index) = 0;
    virtual IParamDefPtr GetItemsK(const std::string& name) = 0;
    // A named definition whose name is taken is silently refused.
    virtual void Add(const IParamDefPtr& def) = 0;
    virtual IParamDefPtr GetParamDefByColAndRow(std::int32_t col, std::int32_t row) = 0;
    virtual std::int32_t GetCols() = 0;
    virtual std::int32_t GetRowsForCol(std::int32_t col) = 0;
};

// The working memory of a function. Reading a cell that is empty or outside the space gives 0;
// writing one is ignored.
class IParamSpace : public virtual IInterface {
public:
    // Builds the values; linked cells share the cells of `owner` (none without an owner).
    virtual void Init(const IParamSpacePtr& owner) = 0;
    virtual void Done() = 0;
    virtual IParamDefPtr AddParamDef(const std::string& name, std::int32_t col, std::int32_t row, bool isStatic,
                                     const std::string& outName, float staticValue) = 0;
    virtual std::int32_t GetCols() = 0;
    // Cells of the column in the built values.
    virtual std::int32_t GetRowsForCol(std::int32_t col) = 0;
    virtual float GetParamValue(std::int32_t col, std::int32_t row) = 0;
    virtual void SetParamValue(std::int32_t col, std::int32_t row, float value) = 0;
    // 0 for an unknown name.
    virtual float GetNamedParamValue(const std::string& name) = 0;
    virtual void SetNamedParamValue(const std::string& name, float value) = 0;
    // nullptr for an empty cell or a place outside the space.
    virtual PFloatType GetParamAddress(std::int32_t col, std::int32_t row) = 0;
    virtual PFloatType GetParamAddressByName(const std::string& name) = 0;
    // The space's own values, not a copy.
    virtual TFloatMatrix& GetMatrix() = 0;
    virtual IParamDefCollectionPtr GetParamDefs() = 0;
    // A second set of values with the same layout and links, own cells holding the current values.
    virtual TFloatMatrix CreateMatrix() = 0;
    virtual void DestroyMatrix(TFloatMatrix& matrix) = 0;
};

// What a function links its cells to: the parameter space of its owner.
class IFunctionOwner : public virtual IInterface {
public:
    virtual IParamSpacePtr GetParamSpace() = 0;
};

// A data-defined computation: column 0 of its space holds the outputs, column 1 the inputs.
class IFunction : public virtual INamedObject {
public:
    virtual void Init(const IFunctionOwnerPtr& owner) = 0;
    virtual void Done() = 0;
    virtual void Prepare() = 0;
    virtual IParamSpacePtr GetParamSpace() = 0;
    virtual std::int32_t GetInParamCount() = 0;
    virtual std::int32_t GetOutParamCount() = 0;
    virtual void SetInParamValue(std::int32_t index, float value) = 0;
    virtual void SetOutParamValue(std::int32_t index, float value) = 0;
    virtual float GetOutParamValue(std::int32_t index) = 0;
    virtual float GetNamedParamValue(const std::string& name) = 0;
    virtual void SetNamedParamValue(const std::string& name, float value) = 0;
    // "" when no definition sits there.
    virtual std::string GetParamNameByColAndRow(std::int32_t col, std::int32_t row) = 0;
    // The definition's outname, or its name when it has none; "" when no definition sits there.
    virtual std::string GetOutParamNameByColAndRow(std::int32_t col, std::int32_t row) = 0;
    virtual void Compute() = 0;
    // nullptr for kinds without sub-functions.
    virtual IFunctionCollectionPtr GetSubFunctions() = 0;
};

class IFunctionCollection : public virtual ICollection {
public:
    virtual IFunctionPtr GetItems(const TVariant& selector) = 0;
    virtual IFunctionPtr GetItemsI(int index) = 0;
    virtual IFunctionPtr GetItemsK(const std::string& name) = 0;
    // A function whose name is taken (the empty name included) is silently refused.
    virtual void Add(const IFunctionPtr& function) = 0;
};

// A motion path: the position X, Y at the time T in milliseconds.
class IPathFunction : public virtual IFunction {
public:
    virtual std::int32_t GetTotalTime() = 0;
    virtual float GetLength() = 0;
    virtual void GetBoundRect(TRect& rect) = 0;
    virtual float GetX() = 0;
    virtual float GetY() = 0;
    // Writes the time into "T" and computes.
    virtual void Eval(std::int32_t time) = 0;
};

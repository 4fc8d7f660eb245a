// Parameter spaces: a small matrix of float cells whose layout comes from named definitions
// ("paramspace" / "paramdefs" / "paramdef" in data). Static definitions own their cell; the
// others share a cell of the owner's space, found by outname or by outcol and outrow.
#pragma once

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"
#include "functions/FunctionInterfaces.h"

#include <cstdint>
#include <string>
#include <vector>

// Definitions at a negative place or beyond this column or row get no cell.
constexpr std::int32_t PS_MaxIndex = 65535;

class TParamDef : public TPersistObject, public virtual IParamDef {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    std::int32_t GetRow() override { return m_row; }
    void SetRow(std::int32_t value) override { m_row = value; }
    std::int32_t GetCol() override { return m_col; }
    void SetCol(std::int32_t value) override { m_col = value; }
    bool GetStatic() override { return m_static; }
    void SetStatic(bool value) override { m_static = value; }
    std::int32_t GetOutParamRow() override { return m_outRow; }
    void SetOutParamRow(std::int32_t value) override { m_outRow = value; }
    std::int32_t GetOutParamCol() override { return m_outCol; }
    void SetOutParamCol(std::int32_t value) override { m_outCol = value; }
    std::string GetOutParamName() override { return m_outName; }
    void SetOutParamName(const std::string& value) override { m_outName = value; }
    float GetStaticValue() override { return m_staticValue; }
    void SetStaticValue(float value) override { m_staticValue = value; }

private:
    std::int32_t m_row = 0;
    std::int32_t m_col = 0;
    bool m_static = false;
    std::int32_t m_outRow = 0;
    std::int32_t m_outCol = 0;
    std::string m_outName;
    float m_staticValue = 0;
};

using TParamDefVector = std::vector<IParamDefPtr>;
using TParamDefMatrix = std::vector<TParamDefVector>;

class TParamDefCollection : public TPersistItemCollection, public virtual IParamDefCollection {
public:
    void CreateStructure() override;
    void Delete(const TVariant& selector) override;
    void Clear() override;
    // A definition already at the element's "col" and "row" is loaded again in its place.
    IInterfacePtr CreateLoadedItem(const IHierStoragePtr& storage) override;
    // A definition without a row becomes the next row of its column.
    void AddLoadedItem(const IInterfacePtr& item) override;

    IParamDefPtr GetItems(const TVariant& selector) override;
    IParamDefPtr GetItemsI(int index) override;
    IParamDefPtr GetItemsK(const std::string& name) override;
    void Add(const IParamDefPtr& def) override;
    IParamDefPtr GetParamDefByColAndRow(std::int32_t col, std::int32_t row) override;
    std::int32_t GetCols() override;
    std::int32_t GetRowsForCol(std::int32_t col) override;

private:
    void CalculateColsAndRows();
    void DropLayout();

    // The layout cache: -1 until computed, dropped by every change of the list.
    std::int32_t m_cols = -1;
    TParamDefMatrix m_table;
    std::vector<std::int32_t> m_rows;
};

class TParamSpace : public TPersistObject, public virtual IParamSpace {
public:
    void CreateStructure() override;
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    void Init(const IParamSpacePtr& owner) override;
    void Done() override;
    IParamDefPtr AddParamDef(const std::string& name, std::int32_t col, std::int32_t row, bool isStatic,
                             const std::string& outName, float staticValue) override;
    std::int32_t GetCols() override;
    std::int32_t GetRowsForCol(std::int32_t col) override;
    float GetParamValue(std::int32_t col, std::int32_t row) override;
    void SetParamValue(std::int32_t col, std::int32_t row, float value) override;
    float GetNamedParamValue(const std::string& name) override;
    void SetNamedParamValue(const std::string& name, float value) override;
    PFloatType GetParamAddress(std::int32_t col, std::int32_t row) override;
    PFloatType GetParamAddressByName(const std::string& name) override;
    TFloatMatrix& GetMatrix() override { return m_values; }
    IParamDefCollectionPtr GetParamDefs() override { return m_defs; }
    TFloatMatrix CreateMatrix() override;
    void DestroyMatrix(TFloatMatrix& matrix) override;

private:
    void InitValuesArray(TFloatMatrix& matrix);
    void DoneValuesArray(TFloatMatrix& matrix);

    IParamDefCollectionPtr m_defs;
    IParamSpacePtr m_owner;
    TFloatMatrix m_values;
};

// The cell at a place of a matrix; nullptr for an empty cell or a place outside it.
inline float* MatrixCell(const TFloatMatrix& matrix, std::int32_t col, std::int32_t row)
{
    if (col < 0 || row < 0 || static_cast<std::size_t>(col) >= matrix.size())
        return nullptr;
    const TFloatVector& column = matrix[static_cast<std::size_t>(col)];
    if (static_cast<std::size_t>(row) >= column.size())
        return nullptr;
    return column[static_cast<std::size_t>(row)].get();
}

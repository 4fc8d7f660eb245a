/*
 * Turns a list of parameter definitions into a jagged matrix of shared float cells, indexed by
 * column and then by row. The collection derives the matrix shape from the places of its
 * definitions and caches it until the list changes. On Init a space walks the definitions and
 * gives each static one a new cell, while the others take a cell pointer from the owner's space.
 * The owner must therefore have its own cells before its dependants are initialised, or their
 * links stay empty. Empty cells read 0 and swallow writes.
 */
#include "functions/ParamSpaces.h"

#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"

#include <algorithm>

using namespace EngineGeneralClasses;

namespace {

// The layout, the table and the cell matrix must all use this same test, because it keeps their
// indices in range. The upper bound also limits how much memory a stray index in data can claim.
bool HasPlace(std::int32_t col, std::int32_t row)
{
    return col >= 0 && row >= 0 && col <= PS_MaxIndex && row <= PS_MaxIndex;
}

} // namespace

// --- TParamDef ----------------------------------------------------------------

void TParamDef::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "paramdef";
}

void TParamDef::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    // Row -1 means that the data gave none; TParamDefCollection::AddLoadedItem then picks one.
    m_row = GetIntAttr(storage, "row", -1);
    m_col = GetIntAttr(storage, "col", 0);
    m_static = GetBoolAttr(storage, "static", false);
    m_staticValue = m_static ? static_cast<float>(GetFloatAttr(storage, "value", 0)) : 0.0f;
    m_outName = GetStrAttr(storage, "outname", "");
    m_outRow = -1;
    m_outCol = -1;
    // The place in the owner's space is read only when nothing stronger decides the source: a
    // static value comes first, then an outname.
    if (!m_static && m_outName.empty()) {
        m_outRow = GetIntAttr(storage, "outrow", -1);
        m_outCol = GetIntAttr(storage, "outcol", -1);
    }
    if (m_static || !m_outName.empty()) {
        m_outRow = 0;
        m_outCol = 0;
        return;
    }
    // A link given neither by name nor by place shares the owner's parameter of the same name.
    if (m_outRow == -1 && m_outCol == -1)
        m_outName = GetName();
    // A link with only one coordinate gets 0 for the other, so outcol 2 alone means column 2, row
    // 0. An unnamed definition with no link at all ends up at column 0, row 0 of the owner, since
    // its copied name is empty too.
    if (m_outRow == -1)
        m_outRow = 0;
    if (m_outCol == -1)
        m_outCol = 0;
}

void TParamDef::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    if (!storage)
        return;
    PutIntAttr(storage, "col", m_col, true);
    PutBoolAttr(storage, "static", m_static, true);
    PutFloatAttr(storage, "value", m_staticValue, m_static);
    PutStrAttr(storage, "outname", m_outName, !m_outName.empty());
}

// --- TParamDefCollection ------------------------------------------------------

void TParamDefCollection::CreateStructure()
{
    TPersistItemCollection::CreateStructure();
    m_tagName = "paramdefs";
    m_itemTag = "paramdef";
}

void TParamDefCollection::DropLayout()
{
    // A negative count is the mark for "not computed"; GetCols rebuilds on seeing it, and lookups
    // by place fall back to a scan.
    m_cols = -1;
    m_table.clear();
    m_rows.clear();
}

void TParamDefCollection::Delete(const TVariant& selector)
{
    DropLayout();
    TPersistItemCollection::Delete(selector);
}

void TParamDefCollection::Clear()
{
    DropLayout();
    TPersistItemCollection::Clear();
}

IInterfacePtr TParamDefCollection::CreateLoadedItem(const IHierStoragePtr& storage)
{
    // These defaults must agree with those in TParamDef::DoLoad, otherwise the search would look
    // at another place than the one the element loads into.
    std::int32_t row = GetIntAttr(storage, "row", -1);
    std::int32_t col = GetIntAttr(storage, "col", 0);
    if (IParamDefPtr existing = GetParamDefByColAndRow(col, row))
        return existing;
    return TAbstractObject::Create<TParamDef>();
}

void TParamDefCollection::AddLoadedItem(const IInterfacePtr& item)
{
    auto def = Supports<IParamDef>(item);
    // An occupied place is refused, which also covers a definition that CreateLoadedItem found in
    // the list: adding it again would duplicate it.
    if (!def || GetParamDefByColAndRow(def->GetCol(), def->GetRow()))
        return;
    // The next row follows the highest one in use, not the number of definitions: with rows 0 and
    // 4 taken, the new row is 5.
    if (def->GetRow() == -1)
        def->SetRow(GetRowsForCol(def->GetCol()));
    Add(def);
}

IParamDefPtr TParamDefCollection::GetItems(const TVariant& selector)
{
    return Supports<IParamDef>(m_items.GetItems(selector));
}

IParamDefPtr TParamDefCollection::GetItemsI(int index)
{
    return Supports<IParamDef>(m_items.GetItemsI(index));
}

IParamDefPtr TParamDefCollection::GetItemsK(const std::string& name)
{
    return Supports<IParamDef>(m_items.GetItemsK(name));
}

void TParamDefCollection::Add(const IParamDefPtr& def)
{
    if (!def)
        return;
    DropLayout();
    std::string name = def->GetName();
    // Unnamed definitions get generated keys, so any number of them can coexist.
    if (name.empty())
        m_items.Add(def, true, "");
    else
        m_items.Add(def, false, name);
}

// Three passes are needed because each depends on the one before: the width, then the height of
// each column, then the table. Definitions at (1,0), (1,3) and (3,0) give 4 columns with 0, 4, 0
// and 1 rows, and the gaps in column 1 stay null.
void TParamDefCollection::CalculateColsAndRows()
{
    DropLayout();
    std::int32_t cols = 0;
    int count = m_items.GetCount();
    for (int i = 0; i < count; ++i) {
        IParamDefPtr def = GetItemsI(i);
        if (def && HasPlace(def->GetCol(), def->GetRow()))
            cols = std::max(cols, def->GetCol() + 1);
    }
    m_rows.assign(static_cast<std::size_t>(cols), 0);
    for (int i = 0; i < count; ++i) {
        IParamDefPtr def = GetItemsI(i);
        if (def && HasPlace(def->GetCol(), def->GetRow())) {
            std::int32_t& rows = m_rows[static_cast<std::size_t>(def->GetCol())];
            rows = std::max(rows, def->GetRow() + 1);
        }
    }
    m_table.resize(static_cast<std::size_t>(cols));
    for (std::int32_t c = 0; c < cols; ++c)
        m_table[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(m_rows[static_cast<std::size_t>(c)]));
    // When two definitions share a place, the later one in the list takes it, as it does in
    // TParamSpace::InitValuesArray.
    for (int i = 0; i < count; ++i) {
        IParamDefPtr def = GetItemsI(i);
        if (def && HasPlace(def->GetCol(), def->GetRow()))
            m_table[static_cast<std::size_t>(def->GetCol())][static_cast<std::size_t>(def->GetRow())] = def;
    }
    // Set last, since a count of 0 or more tells the other methods that the table can be used.
    m_cols = cols;
}

IParamDefPtr TParamDefCollection::GetParamDefByColAndRow(std::int32_t col, std::int32_t row)
{
    // The table serves only if it already exists. Building it here would be wasted during loading,
    // where the next Add drops it again.
    if (m_cols >= 0) {
        if (col < 0 || row < 0 || col >= m_cols)
            return nullptr;
        const TParamDefVector& column = m_table[static_cast<std::size_t>(col)];
        return static_cast<std::size_t>(row) < column.size() ? column[static_cast<std::size_t>(row)] : nullptr;
    }
    int count = m_items.GetCount();
    for (int i = 0; i < count; ++i) {
        IParamDefPtr def = GetItemsI(i);
        if (def && def->GetCol() == col && def->GetRow() == row)
            return def;
    }
    return nullptr;
}

std::int32_t TParamDefCollection::GetCols()
{
    if (m_cols < 0)
        CalculateColsAndRows();
    return m_cols;
}

std::int32_t TParamDefCollection::GetRowsForCol(std::int32_t col)
{
    if (col < 0 || col >= GetCols())
        return 0;
    return m_rows[static_cast<std::size_t>(col)];
}

// --- TParamSpace --------------------------------------------------------------

void TParamSpace::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "paramspace";
    m_defs = TAbstractObject::Create<TParamDefCollection>();
}

void TParamSpace::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    LoadItemFromSubStorage(m_defs, storage, "paramdefs", 0);
}

void TParamSpace::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    SaveItemToSubStorage(m_defs, storage, "paramdefs");
}

// Resizing leaves each cell a null pointer, so places without a definition stay empty.
void TParamSpace::InitValuesArray(TFloatMatrix& matrix)
{
    std::int32_t cols = m_defs->GetCols();
    matrix.assign(static_cast<std::size_t>(cols), TFloatVector());
    for (std::int32_t c = 0; c < cols; ++c)
        matrix[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(m_defs->GetRowsForCol(c)));
    int count = m_defs->GetCount();
    for (int i = 0; i < count; ++i) {
        IParamDefPtr def = m_defs->GetItemsI(i);
        if (!def || !HasPlace(def->GetCol(), def->GetRow()))
            continue;
        PFloatType& cell = matrix[static_cast<std::size_t>(def->GetCol())][static_cast<std::size_t>(def->GetRow())];
        if (def->GetStatic()) {
            // Each call allocates a new cell, so two matrices built from the same definitions
            // don't share their static values.
            cell = std::make_shared<float>(def->GetStaticValue());
        } else if (m_owner) {
            // The owner hands out its own cell pointer, so a write through either space is seen by
            // both. A name wins over a place, and a null answer leaves the cell empty.
            std::string outName = def->GetOutParamName();
            cell = outName.empty() ? m_owner->GetParamAddress(def->GetOutParamCol(), def->GetOutParamRow())
                                   : m_owner->GetParamAddressByName(outName);
        } else {
            cell = nullptr;
        }
    }
}

void TParamSpace::DoneValuesArray(TFloatMatrix& matrix)
{
    // Own slots die with the last reference; shared ones stay with the owner.
    matrix.clear();
}

void TParamSpace::Init(const IParamSpacePtr& owner)
{
    // The old cells go first, and the owner must be set before the fill, which reads m_owner to
    // resolve the links.
    DoneValuesArray(m_values);
    m_owner = owner;
    InitValuesArray(m_values);
}

void TParamSpace::Done()
{
    DoneValuesArray(m_values);
    m_owner = nullptr;
}

IParamDefPtr TParamSpace::AddParamDef(const std::string& name, std::int32_t col, std::int32_t row, bool isStatic,
                                      const std::string& outName, float staticValue)
{
    auto def = TAbstractObject::Create<TParamDef>();
    def->SetName(name);
    def->SetCol(col);
    def->SetRow(row);
    def->SetStatic(isStatic);
    def->SetOutParamName(outName);
    def->SetStaticValue(staticValue);
    m_defs->Add(def);
    return def;
}

std::int32_t TParamSpace::GetCols()
{
    return m_defs->GetCols();
}

std::int32_t TParamSpace::GetRowsForCol(std::int32_t col)
{
    // Counts the cells that exist, so it gives 0 before Init and after Done, while GetCols answers
    // from the definitions at any time.
    if (col < 0 || static_cast<std::size_t>(col) >= m_values.size())
        return 0;
    return static_cast<std::int32_t>(m_values[static_cast<std::size_t>(col)].size());
}

float TParamSpace::GetParamValue(std::int32_t col, std::int32_t row)
{
    float* cell = MatrixCell(m_values, col, row);
    return cell ? *cell : 0.0f;
}

void TParamSpace::SetParamValue(std::int32_t col, std::int32_t row, float value)
{
    if (float* cell = MatrixCell(m_values, col, row))
        *cell = value;
}

float TParamSpace::GetNamedParamValue(const std::string& name)
{
    IParamDefPtr def = m_defs->GetItemsK(name);
    return def ? GetParamValue(def->GetCol(), def->GetRow()) : 0.0f;
}

void TParamSpace::SetNamedParamValue(const std::string& name, float value)
{
    if (IParamDefPtr def = m_defs->GetItemsK(name))
        SetParamValue(def->GetCol(), def->GetRow(), value);
}

PFloatType TParamSpace::GetParamAddress(std::int32_t col, std::int32_t row)
{
    // Returns the shared pointer and not a raw one, so the caller keeps the cell alive even after
    // this space is done.
    if (!MatrixCell(m_values, col, row))
        return nullptr;
    return m_values[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
}

PFloatType TParamSpace::GetParamAddressByName(const std::string& name)
{
    IParamDefPtr def = m_defs->GetItemsK(name);
    return def ? GetParamAddress(def->GetCol(), def->GetRow()) : nullptr;
}

// Builds a second matrix with static cells of its own and the same owner cells for the links. If a
// static definition says 5 and its cell has since been set to 8, the new matrix starts with a
// separate cell holding 8.
TFloatMatrix TParamSpace::CreateMatrix()
{
    TFloatMatrix matrix;
    InitValuesArray(matrix);
    int count = m_defs->GetCount();
    for (int i = 0; i < count; ++i) {
        IParamDefPtr def = m_defs->GetItemsI(i);
        // Linked cells need no copy, because both matrices take them from the owner.
        if (!def || !def->GetStatic())
            continue;
        float* target = MatrixCell(matrix, def->GetCol(), def->GetRow());
        float* source = MatrixCell(m_values, def->GetCol(), def->GetRow());
        if (target && source)
            *target = *source;
    }
    return matrix;
}

void TParamSpace::DestroyMatrix(TFloatMatrix& matrix)
{
    DoneValuesArray(matrix);
}

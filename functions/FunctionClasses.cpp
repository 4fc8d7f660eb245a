/*
 * Gives data-defined computations their life cycle: loading, linking to an owner's parameter
 * space, preparing, computing and releasing. Init works from the owner down: a function builds its
 * own space against the owner's, then initialises its preparation function and sub-functions with
 * itself as the owner, so their linked cells can share its cells. Prepare and Compute then work on
 * those cells until Done, which releases the children before the space they link to. Registration
 * ties the type names used in data to the classes.
 */
#include "functions/FunctionClasses.h"

#include "foundation/core/Error.h"

#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/ClassRegistry.h"
#include "functions/FunctionKinds.h"
#include "functions/ParamSpaces.h"
#include "functions/PathFunctionClasses.h"

using namespace EngineGeneralClasses;

// --- TFunction ----------------------------------------------------------------

void TFunction::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "function";
    m_paramSpace = TAbstractObject::Create<TParamSpace>();
    // Points at the space's matrix before the first Init, so RowCount and GetCell on a function
    // that is not yet initialised do not follow a null pointer.
    m_values = &m_paramSpace->GetMatrix();
}

void TFunction::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    if (!storage)
        return;
    LoadItemFromSubStorage(m_paramSpace, storage, "paramspace", 0);
    if (storage->GetElementCount("preparation_function") > 0)
        m_preparation =
            Supports<IFunction>(CreateByTypeAttrAndLoadItemFromSubStorage(storage, "preparation_function", 0));
}

void TFunction::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    if (!storage)
        return;
    SaveItemToSubStorage(m_paramSpace, storage, "paramspace");
    if (m_preparation)
        SaveItemToSubStorage(m_preparation, storage, "preparation_function");
}

void TFunction::Init(const IFunctionOwnerPtr& owner)
{
    m_owner = owner;
    // The space is built before the preparation function is initialised below, because that
    // function links its cells to the ones created here.
    m_paramSpace->Init(owner ? owner->GetParamSpace() : nullptr);
    m_values = &m_paramSpace->GetMatrix();
    m_before = nullptr;
    m_after = nullptr;
    if (!m_preparation)
        return;
    m_preparation->Init(SelfAs<IFunctionOwner>(this));
    // A preparation function with "before" and "after" parts runs them around the preparation;
    // otherwise the whole function runs before it.
    if (IFunctionCollectionPtr parts = m_preparation->GetSubFunctions()) {
        m_before = parts->GetItemsK("before");
        m_after = parts->GetItemsK("after");
        // With neither name present the whole function runs first. With only "after" present,
        // m_before stays null and nothing is computed ahead of Preparation.
        if (!m_before && !m_after)
            m_before = m_preparation;
    } else {
        m_before = m_preparation;
    }
}

void TFunction::Done()
{
    // Children are released before the space they link to, the reverse of Init.
    if (m_preparation)
        m_preparation->Done();
    m_paramSpace->Done();
    m_before = nullptr;
    m_after = nullptr;
    m_owner.reset();
}

// Fixes the order of the three steps; derived classes change the steps, not the order. For a
// complex function it is: before part, Prepare of the sub-functions, Preparation, after part.
void TFunction::Prepare()
{
    BeforePreparation();
    Preparation();
    AfterPreparation();
}

void TFunction::BeforePreparation()
{
    if (m_before)
        m_before->Compute();
}

void TFunction::AfterPreparation()
{
    if (m_after)
        m_after->Compute();
}

std::int32_t TFunction::GetInParamCount()
{
    return RowCount(1);
}

std::int32_t TFunction::GetOutParamCount()
{
    return RowCount(0);
}

float TFunction::GetNamedParamValue(const std::string& name)
{
    return m_paramSpace->GetNamedParamValue(name);
}

void TFunction::SetNamedParamValue(const std::string& name, float value)
{
    m_paramSpace->SetNamedParamValue(name, value);
}

std::string TFunction::GetParamNameByColAndRow(std::int32_t col, std::int32_t row)
{
    IParamDefPtr def = m_paramSpace->GetParamDefs()->GetParamDefByColAndRow(col, row);
    return def ? def->GetName() : std::string();
}

std::string TFunction::GetOutParamNameByColAndRow(std::int32_t col, std::int32_t row)
{
    IParamDefPtr def = m_paramSpace->GetParamDefs()->GetParamDefByColAndRow(col, row);
    if (!def)
        return {};
    std::string outName = def->GetOutParamName();
    return outName.empty() ? def->GetName() : outName;
}

// The range test must precede the cast, since a negative col turned into size_t would index far
// past the last column. A missing column counts as empty, so loops over its rows do not run.
std::int32_t TFunction::RowCount(std::int32_t col) const
{
    if (col < 0 || col >= ColCount())
        return 0;
    return static_cast<std::int32_t>((*m_values)[static_cast<std::size_t>(col)].size());
}

float TFunction::GetCell(std::int32_t col, std::int32_t row) const
{
    float* cell = MatrixCell(*m_values, col, row);
    return cell ? *cell : 0.0f;
}

// Takes a double so that the kinds can accumulate in double precision and round to float once,
// here. Writing to a linked cell changes the owner's value too, which is how a result reaches the
// owner.
void TFunction::SetCell(std::int32_t col, std::int32_t row, double value)
{
    if (float* cell = MatrixCell(*m_values, col, row))
        *cell = static_cast<float>(value);
}

// --- TFunctionCollection ------------------------------------------------------

void TFunctionCollection::CreateStructure()
{
    TTypedCreationPersistItemCollection::CreateStructure();
    m_tagName = "functions";
    m_itemTag = "function";
}

// A null item goes on to Add, which ignores it; an object of another kind throws instead of being
// dropped.
void TFunctionCollection::AddLoadedItem(const IInterfacePtr& item)
{
    IFunctionPtr function = Supports<IFunction>(item);
    if (item && !function)
        throw EInvalidCast();  // ends the load of the enclosing element
    Add(function);
}

IFunctionPtr TFunctionCollection::GetItems(const TVariant& selector)
{
    return Supports<IFunction>(m_items.GetItems(selector));
}

IFunctionPtr TFunctionCollection::GetItemsI(int index)
{
    return Supports<IFunction>(m_items.GetItemsI(index));
}

IFunctionPtr TFunctionCollection::GetItemsK(const std::string& name)
{
    return Supports<IFunction>(m_items.GetItemsK(name));
}

// The function's name is passed as its key, which lets TFunction::Init find the parts called
// "before" and "after" through GetItemsK.
void TFunctionCollection::Add(const IFunctionPtr& function)
{
    if (function)
        m_items.Add(function, false, function->GetName());
}

// --- Sub-function lists ---------------------------------------------------------

namespace SubFunctions {

void InitAll(const IFunctionCollectionPtr& list, const IFunctionOwnerPtr& owner)
{
    int count = list ? list->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (IFunctionPtr function = list->GetItemsI(i))
            function->Init(owner);
    }
}

void DoneAll(const IFunctionCollectionPtr& list)
{
    int count = list ? list->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (IFunctionPtr function = list->GetItemsI(i))
            function->Done();
    }
}

void PrepareAll(const IFunctionCollectionPtr& list)
{
    int count = list ? list->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (IFunctionPtr function = list->GetItemsI(i))
            function->Prepare();
    }
}

// List order is part of the result: siblings share one owner, so a value that one function writes
// to a linked cell can be the input of the next.
void ComputeAll(const IFunctionCollectionPtr& list)
{
    int count = list ? list->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (IFunctionPtr function = list->GetItemsI(i))
            function->Compute();
    }
}

IFunctionCollectionPtr Load(const IHierStoragePtr& storage)
{
    auto list = TAbstractObject::Create<TFunctionCollection>();
    LoadItemFromSubStorage(list, storage, "functions", 0);
    return list;
}

void Save(const IFunctionCollectionPtr& list, const IHierStoragePtr& storage)
{
    if (list)
        SaveItemToSubStorage(list, storage, "functions");
}

} // namespace SubFunctions

// --- TComplexFunction ---------------------------------------------------------

void TComplexFunction::DoLoad(const IHierStoragePtr& storage)
{
    TFunction::DoLoad(storage);
    // Each load installs a new list, so functions from an earlier load are not mixed with the new
    // ones.
    m_subFunctions = SubFunctions::Load(storage);
}

void TComplexFunction::DoSave(const IHierStoragePtr& storage)
{
    TFunction::DoSave(storage);
    SubFunctions::Save(m_subFunctions, storage);
}

void TComplexFunction::Init(const IFunctionOwnerPtr& owner)
{
    TFunction::Init(owner);
    // The sub-functions get this function as their owner, not the owner passed in, so they link to
    // this function's cells, which the call above has just built.
    SubFunctions::InitAll(m_subFunctions, SelfAs<IFunctionOwner>(this));
}

void TComplexFunction::Done()
{
    SubFunctions::DoneAll(m_subFunctions);
    TFunction::Done();
}

void TComplexFunction::BeforePreparation()
{
    // The own preparation function is computed first, so the sub-functions prepare themselves with
    // the values it has written to the shared cells.
    TFunction::BeforePreparation();
    SubFunctions::PrepareAll(m_subFunctions);
}

// Adds no calculation of its own: column 0 changes only where a sub-function writes to a cell
// linked to it.
void TComplexFunction::Compute()
{
    SubFunctions::ComputeAll(m_subFunctions);
}

// --- Registration ---------------------------------------------------------------

void RegisterFunctionClasses()
{
    GeneralClasses::AddClass<TComplexFunction>("function_complex");
    // Two type names create the same class, so data may use either for a selector whose first
    // sub-function makes the choice.
    GeneralClasses::AddClass<TFuncSelectorFunction>("function_selector");
    GeneralClasses::AddClass<TFuncSelectorFunction>("function_selector_func");
    GeneralClasses::AddClass<TConstSelectorFunction>("function_selector_const");
    GeneralClasses::AddClass<TSinFunction>("function_sin");
    GeneralClasses::AddClass<TPolinom2Function>("function_polinom2");
    GeneralClasses::AddClass<TSumFunction>("function_sum");
    GeneralClasses::AddClass<TSubstrFunction>("function_substr");
    GeneralClasses::AddClass<TMultiplyFunction>("function_multiply");
    GeneralClasses::AddClass<TDivisionFunction>("function_division");
    GeneralClasses::AddClass<TArithmeticFunction>("function_arithmetic");
    GeneralClasses::AddClass<TEvalFunction>("function_eval");
    GeneralClasses::AddClass<TRandomFunction>("function_random");
    GeneralClasses::AddClass<TIntRandomFunction>("function_int_random");
    GeneralClasses::AddClass<TSwitchFunction>("function_switch");
    GeneralClasses::AddClass<TIntervalFunction>("function_interval");
    GeneralClasses::AddClass<TPiecewiseLinearInterpolationFunction>("function_piecewise");
    GeneralClasses::AddClass<TLinearSegmentFunction>("function_linear_segment");
    GeneralClasses::AddClass<TMonteCarloFunction>("function_montecarlo");
    RegisterPathFunctionClasses();
}

// The functions framework: TFunction (a computation over its parameter space, with an optional
// preparation function run around Prepare), the sub-function list and the complex function
// that computes its sub-functions in order. The kinds are in FunctionKinds.h, the motion paths
// in PathFunctionClasses.h.
#pragma once

#include "foundation/objects/EngineCollections.h"
#include "foundation/objects/PersistObject.h"
#include "functions/FunctionInterfaces.h"

#include <cstdint>
#include <memory>
#include <string>

class TFunction : public TPersistObject, public virtual IFunction, public virtual IFunctionOwner {
public:
    void CreateStructure() override;
    // The parameter space from the first "paramspace" child, the preparation function from the
    // first "preparation_function" child.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

    // IFunction and IFunctionOwner.
    void Init(const IFunctionOwnerPtr& owner) override;
    void Done() override;
    void Prepare() override;
    IParamSpacePtr GetParamSpace() override { return m_paramSpace; }
    std::int32_t GetInParamCount() override;
    std::int32_t GetOutParamCount() override;
    void SetInParamValue(std::int32_t index, float value) override { SetCell(1, index, value); }
    void SetOutParamValue(std::int32_t index, float value) override { SetCell(0, index, value); }
    float GetOutParamValue(std::int32_t index) override { return GetCell(0, index); }
    float GetNamedParamValue(const std::string& name) override;
    void SetNamedParamValue(const std::string& name, float value) override;
    std::string GetParamNameByColAndRow(std::int32_t col, std::int32_t row) override;
    std::string GetOutParamNameByColAndRow(std::int32_t col, std::int32_t row) override;
    IFunctionCollectionPtr GetSubFunctions() override { return nullptr; }

    // Compute of the before part of the preparation function.
    virtual void BeforePreparation();
    // Nothing here; paths compute their length.
    virtual void Preparation() {}
    // Compute of the after part of the preparation function.
    virtual void AfterPreparation();

    IFunctionPtr GetPreparationFunction() const { return m_preparation; }

protected:
    // Cell access for the kinds. An empty cell or a place outside the values reads 0 and
    // ignores writes.
    std::int32_t ColCount() const { return static_cast<std::int32_t>(m_values->size()); }
    std::int32_t RowCount(std::int32_t col) const;
    float GetCell(std::int32_t col, std::int32_t row) const;
    void SetCell(std::int32_t col, std::int32_t row, double value);

    IParamSpacePtr m_paramSpace;
    // The space's own values; valid between Init and Done, empty otherwise.
    TFloatMatrix* m_values = nullptr;

private:
    std::weak_ptr<IFunctionOwner> m_owner;
    IFunctionPtr m_preparation;
    IFunctionPtr m_before;
    IFunctionPtr m_after;
};

class TFunctionCollection : public TTypedCreationPersistItemCollection, public virtual IFunctionCollection {
public:
    void CreateStructure() override;
    // Items that are not functions are skipped.
    void AddLoadedItem(const IInterfacePtr& item) override;

    IFunctionPtr GetItems(const TVariant& selector) override;
    IFunctionPtr GetItemsI(int index) override;
    IFunctionPtr GetItemsK(const std::string& name) override;
    void Add(const IFunctionPtr& function) override;
};

// Helpers shared by the complex function and the complex paths; each treats a missing list as
// empty and runs in list order.
namespace SubFunctions {
void InitAll(const IFunctionCollectionPtr& list, const IFunctionOwnerPtr& owner);
void DoneAll(const IFunctionCollectionPtr& list);
void PrepareAll(const IFunctionCollectionPtr& list);
void ComputeAll(const IFunctionCollectionPtr& list);
// A new list loaded from the first "functions" child (empty when there is none).
IFunctionCollectionPtr Load(const IHierStoragePtr& storage);
void Save(const IFunctionCollectionPtr& list, const IHierStoragePtr& storage);
} // namespace SubFunctions

class TComplexFunction : public TFunction {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    void Init(const IFunctionOwnerPtr& owner) override;
    void Done() override;
    void BeforePreparation() override;
    void Compute() override;
    // nullptr until the function is loaded.
    IFunctionCollectionPtr GetSubFunctions() override { return m_subFunctions; }

protected:
    IFunctionCollectionPtr m_subFunctions;
};

// Registers every function and path kind under its type name.
void RegisterFunctionClasses();

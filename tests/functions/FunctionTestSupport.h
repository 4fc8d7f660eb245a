// Fixtures for function tests: elements built from compact "name=value" attribute lists, a
// registry holding the function kinds, and a small logging kind.
#pragma once

#include "foundation/objects/ObjectLoading.h"
#include "foundation/objects/ClassRegistry.h"
#include "functions/FunctionClasses.h"
#include "functions/ParamSpaces.h"
#include "tests/support/MemoryHierStorage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Every Compute appends the function's name to a shared log, then writes input 0 + 1 to output 0.
class TTestStepFunction : public TFunction {
public:
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    void Compute() override
    {
        Log().push_back(GetName());
        SetCell(0, 0, GetCell(1, 0) + 1.0);
    }
};

// Sets the attributes of "a=1 b=two" (no blanks inside values).
inline void SetAttrs(TMemoryHierStorage& element, const std::string& attrs)
{
    std::istringstream in(attrs);
    std::string pair;
    while (in >> pair) {
        auto eq = pair.find('=');
        element.Attr(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
    }
}

// An element of `tag` (a child of `parent`, or a root without one) with attributes and a
// parameter space holding one "paramdef" per entry of `defs`.
inline TMemoryHierStoragePtr AddFunction(const TMemoryHierStoragePtr& parent, const std::string& tag,
                                         const std::string& attrs, std::initializer_list<const char*> defs)
{
    TMemoryHierStoragePtr element = parent ? parent->Child(tag) : TMemoryHierStorage::Create(tag);
    SetAttrs(*element, attrs);
    TMemoryHierStoragePtr list = element->Child("paramspace")->Child("paramdefs");
    for (const char* def : defs)
        SetAttrs(*list->Child("paramdef"), def);
    return element;
}

// A function created from the element's "type" and "name" and loaded from it.
template <class I = IFunction>
std::shared_ptr<I> LoadFunction(const TMemoryHierStoragePtr& element)
{
    return Supports<I>(EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(element));
}

// A registry with the function kinds and the test kind "test_step".
class FunctionRegistry : public testing::Test {
protected:
    void SetUp() override
    {
        GeneralClasses::ResetRegistry();
        RegisterFunctionClasses();
        GeneralClasses::AddClass<TTestStepFunction>("test_step");
        TTestStepFunction::Log().clear();
    }
    void TearDown() override { GeneralClasses::ResetRegistry(); }
};

// What the scene data tests share: documents from text, objects saved into text, and a fixture
// with the classes the data refers to registered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/objects/Params.h"
#include "foundation/storage/XMLStorage.h"
#include "tests/widgetsupport/RecordingEngine.h"
#include "tests/widgetsupport/WidgetHarness.h"

// The root element of the text.
inline IHierStoragePtr SceneXml(const std::string& text)
{
    return XMLStorage::CreateStorageFromUTF8(text);
}

// A new object of the class loaded from the text's root.
template <class T>
std::shared_ptr<T> LoadedFromXml(const std::string& text)
{
    auto object = TAbstractObject::Create<T>();
    object->Load(SceneXml(text));
    return object;
}

// The object saved into a new document with that root, as text.
inline std::string SavedXml(const std::shared_ptr<IPersistObject>& object, const std::string& rootTag)
{
    IHierStorageRootPtr root = XMLStorage::CreateEmptyHierStorageRoot(rootTag);
    std::string text;
    if (root && root->SaveObject(object))
        root->SaveToString(text);
    return text;
}

// The names of the parameters in order, and "name=value" of each.
inline std::vector<std::string> ParamTexts(const IParamCollectionPtr& params)
{
    std::vector<std::string> texts;
    for (int i = 0; i < params->GetCount(); ++i) {
        IParamPtr param = params->GetItems(TVariant(i));
        texts.push_back(param->GetName() + "=" + VarToStr(param->GetValue()));
    }
    return texts;
}

// An engine that keeps what it is asked to write into the application folder.
class TSavingEngine : public TRecordingEngine {
public:
    struct TSaved {
        std::string FileName;
        std::string Text;
    };
    std::vector<TSaved> Saved;
    bool SaveTextToAppFile(const std::string& fileName, const std::string& text) override
    {
        Saved.push_back({fileName, text});
        return true;
    }
};

class SceneDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterWidgetTestClasses();
        XMLStorage::Initialize();
    }
    void TearDown() override { UnregisterWidgetTestClasses(); }
};

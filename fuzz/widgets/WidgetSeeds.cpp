// Writes the seeds of fuzz_widgets: one small element per registered widget kind, the same element
// with every numeric attribute its kind reads set to each extreme value, and each page of the
// gallery as its own widget element (the whole gallery would make every run slow).
//   make_widget_fuzz_seeds GALLERY.xml FOLDER
#include "foundation/objects/ClassRegistry.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/storage/XMLStorage.h"
#include "fuzz/widgets/WidgetFuzzSupport.h"
#include "tests/widgetsupport/WidgetExercise.h"
#include "widgets/core/WidgetInterfaces.h"
#include "widgets/core/WidgetRoutines.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An XML storage that notes the name of every attribute read with a numeric default.
class TAttrRecordingStorage : public TXMLStorage {
public:
    using TXMLStorage::GetAttr;
    TVariant GetAttr(const std::string& name, const TVariant& def) override
    {
        if (def.Type() != varBoolean && def.IsNumeric())
            NumericNames.insert(name);
        return TXMLStorage::GetAttr(name, def);
    }
    std::set<std::string> NumericNames;
};

// The names of the numeric attributes the kind reads from its own element (not its children's).
std::set<std::string> NumericAttributes(const std::string& element)
{
    IHierStoragePtr parsed = XMLStorage::CreateStorageFromUTF8(element);
    auto slave = Supports<IXMLStorageSlave>(parsed);
    if (!slave || !slave->GetXMLElement())
        return {};
    auto recording = std::make_shared<TAttrRecordingStorage>();
    recording->Init(slave->GetXMLElement(), std::dynamic_pointer_cast<TXMLStorage>(parsed)->GetXMLDocument());
    EngineGeneralClasses::CreateByTypeAttrAndLoadItemFromStorage(recording);
    return recording->NumericNames;
}

// The element with each of the names set to the value.
std::string WithAttributes(const std::string& element, const std::set<std::string>& names, const std::string& value)
{
    IHierStoragePtr parsed = XMLStorage::CreateStorageFromUTF8(element);
    auto root = Supports<IHierStorageRoot>(parsed);
    if (!root)
        return element;
    for (const std::string& name : names)
        parsed->PutAttr(name, TVariant(value));
    std::string text;
    return root->SaveToString(text) ? text : element;
}

// Values that overflow 32-bit sums, take nearly forever in steps, or round to nothing.
const std::pair<const char*, const char*> ExtremeValues[] = {
    {"max", "2147483647"}, {"min", "-2147483648"}, {"tiny", "0.000000001"}, {"huge", "-1E300"}};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_widget_fuzz_seeds GALLERY.xml FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[2];
    fs::create_directories(folder);
    StartWidgetFuzzing();

    const TClassesRegistry& registry = GeneralClasses::Registry();
    for (int i = 0; i < registry.Count(); ++i) {
        const std::string kind = registry.Item(i).name;
        if (!Supports<IWidget>(GeneralClasses::CreateObjectByString(kind)))
            continue;
        const std::string sample = SampleWidgetElement(kind);
        Write(folder / ("kind-" + kind), sample);
        const std::set<std::string> numeric = NumericAttributes(sample);
        if (numeric.empty())
            continue;
        for (const auto& [label, value] : ExtremeValues)
            Write(folder / ("extreme-" + std::string(label) + "-" + kind), WithAttributes(sample, numeric, value));
    }

    std::ifstream file(argv[1], std::ios::binary);
    std::ostringstream gallery;
    gallery << file.rdbuf();
    IWidgetPtr root = WidgetRoutines::CreateWidgetFromXMLString(gallery.str());
    IWidgetPtr pages = root ? root->GetWidget("pages") : nullptr;
    IWidgetCollectionPtr list = pages ? pages->GetWidgets() : nullptr;
    if (!list) {
        std::fprintf(stderr, "make_widget_fuzz_seeds: %s has no pages\n", argv[1]);
        return 1;
    }
    for (int i = 0; i < list->GetCount(); ++i) {
        IWidgetPtr page = list->GetItemsI(i);
        page->SetVisible(true);
        Write(folder / ("gallery-" + page->GetName()), WidgetRoutines::SaveWidgetToXMLString(page));
    }
    return 0;
}

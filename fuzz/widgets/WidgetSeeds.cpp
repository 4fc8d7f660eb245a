// Writes the seeds of fuzz_widgets: one small element per registered widget kind, the same element
// with every numeric attribute its kind reads set to each extreme value, and each page of the
// gallery as its own widget element (the whole gallery would make every run slow).
//   make_widget_fuzz_seeds GALLERY.xml FOLDER
#include "foundation/objects/ClassRegistry.h"
#include "fuzz/widgets/WidgetFuzzSupport.h"
#include "tests/widgetsupport/WidgetExercise.h"
#include "widgets/core/WidgetInterfaces.h"
#include "widgets/core/WidgetRoutines.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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
        Write(folder / ("kind-" + kind), SampleWidgetElement(kind));
        for (const auto& [label, value] : ExtremeNumbers) {
            const std::string extreme = SampleWithNumericAttributes(kind, value);
            if (!extreme.empty())
                Write(folder / ("extreme-" + label + "-" + kind), extreme);
        }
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

#include "tools/datacheck/DataCheck.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "app/ModuleStartup.h"
#include "foundation/storage/XMLStorage.h"

namespace DataCheck {

std::vector<TViolation> CheckData(const TDemoData& data)
{
    std::vector<TViolation> violations;
    for (const TDataRule& rule : Rules())
        rule.Check(data, violations);
    return violations;
}

int RunDataCheck(const std::string& appFolder, std::ostream& out)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(appFolder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        out << "files: " << appFolder << ": the application folder does not exist\n";
        return 1;
    }
    // The start-up resolves every data file against this folder and makes it current.
    setenv("VELMORA2_DATA", folder.c_str(), 1);
    RegisterClasses();
    StartModules();
    XMLStorage::ClearOutStorageCache();
    std::vector<TViolation> violations;
    {
        const TDemoData data = LoadDemoData();
        violations = CheckData(data);
    }
    XMLStorage::ClearOutStorageCache();
    FinishModules();
    for (const TViolation& violation : violations)
        out << ViolationLine(violation) << '\n';
    return violations.empty() ? 0 : 1;
}

}  // namespace DataCheck

std::string ViolationLine(const TViolation& violation)
{
    std::string line = violation.Rule + ": " + violation.File + ": ";
    if (!violation.Element.empty())
        line += violation.Element + ": ";
    return line + violation.What;
}

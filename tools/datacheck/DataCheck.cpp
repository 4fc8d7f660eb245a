/*
 * Runs the rule table over the data of one application folder and prints what it finds.
 * RunDataCheck sets the folder, starts the modules, loads the data and passes it to CheckData,
 * then puts the file reading lines ahead of the rules' lines. WriteViolations groups and shortens
 * the list, but the exit code depends on the full one.
 */
#include "tools/datacheck/DataCheck.h"

#include <cstdlib>
#include <filesystem>
#include <map>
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

void WriteViolations(const std::vector<TViolation>& violations, std::ostream& out)
{
    // Rules in the order of their first line, each with its lines in order.
    std::vector<std::string> order;
    // Holds pointers into violations, so nothing is copied. The map sorts by name, which is why
    // order keeps the sequence separately.
    std::map<std::string, std::vector<const TViolation*>> byRule;
    for (const TViolation& violation : violations) {
        std::vector<const TViolation*>& lines = byRule[violation.Rule];
        if (lines.empty())
            order.push_back(violation.Rule);
        lines.push_back(&violation);
    }
    for (const std::string& rule : order) {
        const std::vector<const TViolation*>& lines = byRule[rule];
        for (std::size_t i = 0; i < lines.size() && i < LinesShownPerRule; ++i)
            out << ViolationLine(*lines[i]) << '\n';
        // With 11 lines of a rule, 8 are printed and this one reports 3 more.
        if (lines.size() > LinesShownPerRule)
            out << rule << ": " << lines.size() - LinesShownPerRule << " more lines of this rule left out\n";
    }
}

int RunDataCheck(const std::string& appFolder, std::ostream& out)
{
    std::error_code ec;
    // Made absolute because a relative path would point elsewhere once the current folder changes.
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
        // The files that could not be had lead the lines.
        TFileReads reads;
        const TDemoData data = LoadDemoData();
        const std::vector<TViolation> found = CheckData(data);
        // Taken only after CheckData, since a rule may read further files and add lines of its
        // own.
        violations = reads.Lines();
        violations.insert(violations.end(), found.begin(), found.end());
        // Has to happen while reads is alive, as it holds the names to mask.
        reads.MaskOutStorageFiles(violations);
    }
    // The block above has ended, so the loaded data is released before the modules finish.
    XMLStorage::ClearOutStorageCache();
    FinishModules();
    WriteViolations(violations, out);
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

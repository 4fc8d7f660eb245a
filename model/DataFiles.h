// How the title's data files are read and written: from the application folder (plain or inside
// an archive), and through the engine into it.
#pragma once

#include "foundation/storage/HierStorage.h"

#include <memory>
#include <string>

class IEngine;

namespace DataFiles {

// While one lives (scopes nest), each line the reads below report is said once: a level's build
// reads its scene definition more than once, and a damaged one is named once.
class TReportOnce {
public:
    TReportOnce();
    ~TReportOnce();
    TReportOnce(const TReportOnce&) = delete;
    TReportOnce& operator=(const TReportOnce&) = delete;
};

// The root element of the file; nothing for a missing file, and nothing, reported once with the
// file's name, for one that cannot be read, does not parse or holds no element. With `problem`,
// what was wrong ("is missing", ...) when nothing results.
IHierStoragePtr ReadDataFile(const std::string& fileName, std::string* problem = nullptr);
// Loads the object from the root of the file, whatever its tag; the file names the place of
// what the loading reports. True when the file gave a document and it loaded whole; a load that
// throws (a broken out-storage file met on the way) is reported, ends there and gives false.
// With `problem`, what was wrong when false.
bool LoadFromFile(IPersistObject& object, const std::string& fileName, std::string* problem = nullptr);
// The object saved into a new document with that root, as text; "" when nothing could be made
// (an out-storage file that could not be written is reported).
std::string SavedText(const std::shared_ptr<IPersistObject>& object, const std::string& rootTag);
// Writes a text that is not empty into the application folder; a refused write is reported.
void WriteAppFile(const std::shared_ptr<IEngine>& engine, const std::string& fileName, const std::string& text);

}  // namespace DataFiles

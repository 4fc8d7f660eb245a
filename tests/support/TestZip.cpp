/*
 * Packs entries held in memory into a new zip archive through minizip.
 */
#include "tests/support/TestZip.h"

#include <minizip/zip.h>

bool WriteTestZip(const std::string& path, const std::vector<TTestZipEntry>& entries)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const TTestZipEntry& entry : entries) {
        zip_fileinfo info{};
        int method = entry.stored ? 0 : Z_DEFLATED;
        int level = entry.stored ? 0 : Z_DEFAULT_COMPRESSION;
        ok = ok && zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // Closes the archive even after an entry failed, because zipClose also releases the handle.
    // `ok` stands second so that it cannot skip the close.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

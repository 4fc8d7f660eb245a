/*
 * Keeps named option texts in one document in memory and mirrors it to an enciphered, sealed
 * preferences file. Reads and writes both go through WithRoot, which has InitStorage load the
 * document on first use. Loading deciphers, checks the seal and then parses; StoreStorage takes
 * the same steps in reverse. A write changes the document before storing it, so after a failed
 * store the new value still answers reads. StoreStorage only notes its failure in m_storeFailure
 * and m_noFolder, and WriteStringParamToGlobalOptions decides whether to warn.
 */
#include "framework/GlobalOptions.h"

#include <cerrno>
#include <cstring>

#include "foundation/core/Diagnostics.h"
#include "foundation/core/PreferenceAccess.h"
#include "foundation/files/EngineRoutines.h"
#include "foundation/storage/StorageServices.h"
#include "framework/GameDeclarations.h"
#include "framework/PreferenceFiles.h"

bool TGlobalOptions::InitStorage()
{
    if (m_document)
        return true;
    const TGameDeclarations& declarations = GameDeclarations();
    std::string text = LoadFromFile(declarations.GO_FileName);
    if (!text.empty()) {
        std::string plain = PreferenceFiles::Decipher(text, declarations.GO_EncryptionKey);
        const PreferenceFiles::TSeal seal = PreferenceFiles::Unseal(plain);
        // Text with a broken seal never reaches the parser; m_document stays null and the empty
        // document below takes its place.
        if (seal != PreferenceFiles::TSeal::Broken)
            m_document = Supports<IHierStorageRoot>(PreferenceFiles::ParseDocument(plain, declarations.GO_FileName));
        if (!m_document)
            Diagnostics::Warning("'" + declarations.GO_FileName + "': " +
                                 (seal == PreferenceFiles::TSeal::Broken ? "does not match its check (changed or damaged)"
                                                                         : "cannot be read, deciphered or parsed") +
                                 "; no stored options are used");
    }
    // A missing file gets here without a warning, an unusable one after it. Once the empty
    // document is set, later calls return at the top and do not try the file again.
    if (!m_document) {
        try {
            m_document = StorageServices::CreateEmptyHierStorageRoot("options");
        } catch (...) {
            Diagnostics::Error("options document: " + Diagnostics::CurrentExceptionText());
        }
    }
    return m_document != nullptr;
}

bool TGlobalOptions::StoreStorage()
{
    const TGameDeclarations& declarations = GameDeclarations();
    if (!m_document) {
        m_storeFailure = "no options document to write";
        return false;
    }
    // A program that only reads the folder keeps its changes for its run, silently.
    if (INI_PreferenceAccess == pa_ReadOnly) {
        // Set here too, because this flag is what keeps the calling write from warning.
        m_noFolder = true;
        m_storeFailure = "the program writes no preferences";
        return false;
    }
    std::string text;
    try {
        if (!m_document->SaveToString(text)) {
            m_storeFailure = "the options document could not be turned into text";
            return false;
        }
    } catch (...) {
        m_storeFailure = "the options document could not be turned into text: " + Diagnostics::CurrentExceptionText();
        return false;
    }
    // Cleared so that an error left by some earlier call is not given as the reason for this
    // failure.
    errno = 0;
    if (!SaveToFile(declarations.GO_FileName,
                    PreferenceFiles::Encipher(PreferenceFiles::Seal(text), declarations.GO_EncryptionKey))) {
        // Copied at once, since the folder lookup that follows may change errno.
        const int error = errno;
        // Without a preferences folder nothing is saved, as the folder's lookup has said.
        m_noFolder = EngineRoutines::GetPreferencePath().empty();
        m_storeFailure = "could not be written" + (error ? " (" + std::string(std::strerror(error)) + ")" : "") +
                         "; the previous file is kept";
        return false;
    }
    m_noFolder = false;
    m_storeFailure.clear();
    return true;
}

std::string TGlobalOptions::LoadFromFile(const std::string& fileName)
{
    return EngineRoutines::LoadTextToPrefsFile(fileName);
}

bool TGlobalOptions::SaveToFile(const std::string& fileName, const std::string& text)
{
    return EngineRoutines::SaveTextToPrefsFile(fileName, text);
}

void TGlobalOptions::Reset()
{
    m_document.reset();
    m_failureReported = false;
}

bool TGlobalOptions::WithRoot(const std::string& name, const std::function<void(IHierStorage&)>& action)
{
    try {
        IHierStoragePtr root = InitStorage() ? Supports<IHierStorage>(m_document) : nullptr;
        if (!root)
            return false;
        action(*root);
        return true;
    } catch (...) {
        Diagnostics::Warning("option '" + name + "': " + Diagnostics::CurrentExceptionText());
        return false;
    }
}

bool TGlobalOptions::ReadStringParamFromGlobalOptions(const std::string& name, std::string& value)
{
    // On failure the caller's value is left as it was, so a default put there beforehand survives.
    return WithRoot(name, [&](IHierStorage& root) { value = VarToStr(root.GetSubText(name)); });
}

bool TGlobalOptions::WriteStringParamToGlobalOptions(const std::string& name, const std::string& value)
{
    if (!WithRoot(name, [&](IHierStorage& root) { root.SetSubText(name, TVariant(value)); }))
        return false;
    if (StoreStorage()) {
        m_failureReported = false;
        return true;
    }
    // A failure for want of a folder does not set m_failureReported, so a later failure of another
    // kind still gets its warning.
    if (!m_failureReported && !m_noFolder) {
        m_failureReported = true;
        Diagnostics::Warning("'" + EngineRoutines::GetPreferencePath() + GameDeclarations().GO_FileName + "': " +
                             m_storeFailure + "; option '" + name + "' is not stored");
    }
    return false;
}

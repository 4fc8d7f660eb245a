#include "framework/GlobalOptions.h"

#include "foundation/core/Diagnostics.h"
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
        IHierStoragePtr root =
            PreferenceFiles::ParseDocument(PreferenceFiles::Decipher(text, declarations.GO_EncryptionKey));
        m_document = Supports<IHierStorageRoot>(root);
        if (!m_document)
            Diagnostics::Warning("'" + declarations.GO_FileName +
                                 "': cannot be read, deciphered or parsed; no stored options are used");
    }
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
    if (!m_document)
        return false;
    const TGameDeclarations& declarations = GameDeclarations();
    std::string text;
    try {
        if (!m_document->SaveToString(text))
            return false;
    } catch (...) {
        Diagnostics::Error("options document: " + Diagnostics::CurrentExceptionText());
        return false;
    }
    return SaveToFile(declarations.GO_FileName, PreferenceFiles::Encipher(text, declarations.GO_EncryptionKey));
}

std::string TGlobalOptions::LoadFromFile(const std::string& fileName)
{
    return EngineRoutines::LoadTextToPrefsFile(fileName);
}

bool TGlobalOptions::SaveToFile(const std::string& fileName, const std::string& text)
{
    if (EngineRoutines::SaveTextToPrefsFile(fileName, text))
        return true;
    Diagnostics::Warning("'" + EngineRoutines::GetPreferencePath() + fileName +
                         "': could not be written; the previous file is kept");
    return false;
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
    return WithRoot(name, [&](IHierStorage& root) { value = VarToStr(root.GetSubText(name)); });
}

bool TGlobalOptions::WriteStringParamToGlobalOptions(const std::string& name, const std::string& value)
{
    return WithRoot(name, [&](IHierStorage& root) { root.SetSubText(name, TVariant(value)); }) && StoreStorage();
}

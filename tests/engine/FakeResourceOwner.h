// A resource owner for tests and fuzzing: files from memory, no pixels, sounds as mixer slots.
#pragma once

#include "engine/ResourceInterfaces.h"
#include "foundation/files/Stream.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Files from memory by exact name (or one text for every name); counts every open; resources
// from a collection; a sound of a file in Files as a numbered mixer slot held until freed (0 for
// any other file).
class TFakeResourceOwner : public IResourceOwner {
public:
    std::map<std::string, std::string> Files;
    std::map<std::string, int> Opens;
    IResourceCollectionPtr Resources;
    std::set<std::uint32_t> SoundSlots;  // held now
    std::vector<std::string> SoundsAsked;  // every file a slot was asked for
    std::optional<std::string> AnyFile;  // when set, the bytes of every name not in Files

    std::unique_ptr<TStream> GetResourceStream(const std::string& fileName) override
    {
        ++Opens[fileName];
        if (const auto found = Files.find(fileName); found != Files.end())
            return std::make_unique<TMemoryStream>(found->second);
        if (AnyFile)
            return std::make_unique<TMemoryStream>(*AnyFile);
        return nullptr;
    }
    TEnginePixelFormat GetPixelFormat() override { return {}; }
    std::uint32_t RGBToPixelColor(std::uint32_t) override { return 0; }
    std::uint32_t GetMusic(const std::string&) override { return 0; }
    void FreeMusic(std::uint32_t) override {}
    std::uint32_t GetSound(const std::string& fileName, std::uint16_t, bool) override
    {
        SoundsAsked.push_back(fileName);
        if (!Files.contains(fileName))
            return 0;
        SoundSlots.insert(++m_lastSlot);
        return m_lastSlot;
    }
    std::uint32_t GetSampleMusic(const std::string&, std::uint32_t& sample) override
    {
        sample = 0;
        return 0;
    }
    void FreeSound(std::uint32_t slot) override { SoundSlots.erase(slot); }
    IResourcePtr GetResource(const std::string& name) override
    {
        return Resources ? Resources->GetItems(TVariant(name)) : nullptr;
    }

private:
    std::uint32_t m_lastSlot = 0;
};

// Bitmap fonts: an image holding every glyph plus a table of glyphs (rectangle in the image and
// spacing on either side), and font substitutes that search a list of fonts in order.
#pragma once

#include "engine/ImageResource.h"
#include "engine/Resource.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/objects/EngineCollections.h"

#include <string>

class TSymbol : public TPersistObject, public virtual ISymbol {
public:
    void CreateStructure() override;

    std::int32_t GetScanCode() override { return m_scanCode; }
    void SetScanCode(std::int32_t value) override { m_scanCode = value; }
    TRect GetRect() override { return m_rect; }
    void SetRect(const TRect& rect) override { m_rect = rect; }
    std::int32_t GetWidth() override { return m_rect.Right - m_rect.Left; }
    std::int32_t GetHeight() override { return m_rect.Bottom - m_rect.Top; }
    std::int32_t GetWLeft() override { return m_wLeft; }
    std::int32_t GetWRight() override { return m_wRight; }
    void SetWLeft(std::int32_t value) override { m_wLeft = value; }
    void SetWRight(std::int32_t value) override { m_wRight = value; }

    // The "scancode" text becomes the name; a text that is not a number leaves the rest 0.
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    TRect m_rect;
    std::int32_t m_scanCode = 0;
    std::int32_t m_wLeft = 0;
    std::int32_t m_wRight = 0;
};

// Glyphs by name (any letter case); a second glyph of a name is refused.
class TSymbolCollection : public TStaticCreationPersistItemCollection, public virtual ISymbolCollection {
public:
    void CreateStructure() override;

    ISymbolPtr GetItems(const TVariant& selector) override;
    void Add(const ISymbolPtr& symbol) override;
    void AddLoadedItem(const IInterfacePtr& item) override;
};
using TSymbolCollectionPtr = std::shared_ptr<TSymbolCollection>;

class TFontResource : public TImageResource, public virtual IFontResource {
public:
    void CreateStructure() override;

    std::int32_t GetFontHeight() override { return m_fontHeight; }
    ISymbolPtr GetSymbol(const std::u16string& text) override;
    const ISymbolCollectionPtr& GetSymbols() const { return m_symbols; }

    // The image attributes, then the glyphs from the child "symbols".
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    ISymbolCollectionPtr m_symbols;
    std::int32_t m_fontHeight = 0;
};

// A list of fonts (attribute "fonts", names separated by ",") searched in order for each glyph;
// surface and size are those of the font the last lookup ended in.
class TFontSubstituteResource : public TResource, public virtual IFontResource {
public:
    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;
    const ISurfacePtr& GetSurface() override;
    std::int32_t GetFontHeight() override;
    ISymbolPtr GetSymbol(const std::u16string& text) override;

    // The base step, then the named fonts the owner already holds, in order.
    void Init(const IResourceOwnerPtr& owner) override;
    void Done() override;

    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;

private:
    std::string m_fonts;
    TInterfaceCollection m_fontList;
    IFontResourcePtr m_currentFont;
};

/*
 * Loads, saves and searches bitmap font glyphs, each filed under the decimal text of its character
 * code. TFontResource turns a character into that text and asks its symbol collection for it.
 * TFontSubstituteResource passes the same request to several fonts in turn and remembers the one
 * it stopped at, which then supplies its surface and size. A substitute must be loaded before
 * Init, because loading only stores the font names and Init looks them up in the owner.
 */
#include "engine/FontResource.h"

#include "engine/Surface.h"
#include "foundation/core/Diagnostics.h"
#include "foundation/objects/Attributes.h"
#include "foundation/objects/ObjectLoading.h"
#include "foundation/text/Routines.h"
#include "foundation/text/Strings.h"

#include <algorithm>

using namespace EngineGeneralClasses;

// --- TSymbol ----------------------------------------------------------------------

void TSymbol::CreateStructure()
{
    TPersistObject::CreateStructure();
    m_tagName = "symbol";
}

void TSymbol::DoLoad(const IHierStoragePtr& storage)
{
    TPersistObject::DoLoad(storage);
    std::string scanCode = GetStrAttr(storage, "scancode", "");
    // The text is kept as written, and lookups go by it: a glyph named "065" is not found by
    // GetSymbol, which asks for "65".
    SetName(scanCode);
    if (!TryStrToInt(scanCode, m_scanCode))
        return;
    // The storage holds position and size, the rectangle holds edges: left 10 and width 8 give a
    // Right of 18, from which GetWidth gets 8 back.
    std::int32_t left = GetIntAttr(storage, "left", 0);
    std::int32_t top = GetIntAttr(storage, "top", 0);
    std::int32_t width = GetIntAttr(storage, "width", 0);
    std::int32_t height = GetIntAttr(storage, "height", 0);
    // Wrapping sums of absurd values are kept as they come rather than trapping.
    m_rect = Rect(left, top, static_cast<std::int32_t>(static_cast<std::uint32_t>(left) + static_cast<std::uint32_t>(width)),
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(top) + static_cast<std::uint32_t>(height)));
    m_wLeft = GetIntAttr(storage, "wleft", 0);
    m_wRight = GetIntAttr(storage, "wright", 0);
}

void TSymbol::DoSave(const IHierStoragePtr& storage)
{
    TPersistObject::DoSave(storage);
    PutStrAttr(storage, "scancode", IntToStr(m_scanCode), true);
    // Zero positions and spacings need not be written, because DoLoad takes 0 for a missing
    // attribute.
    PutIntAttr(storage, "left", m_rect.Left, m_rect.Left != 0);
    PutIntAttr(storage, "top", m_rect.Top, m_rect.Top != 0);
    PutIntAttr(storage, "width", GetWidth(), true);
    PutIntAttr(storage, "height", GetHeight(), true);
    PutIntAttr(storage, "wleft", m_wLeft, m_wLeft != 0);
    PutIntAttr(storage, "wright", m_wRight, m_wRight != 0);
}

// --- TSymbolCollection ----------------------------------------------------------------

void TSymbolCollection::CreateStructure()
{
    TStaticCreationPersistItemCollection::CreateStructure();
    m_tagName = "symbols";
    m_itemTag = "symbol";
    m_itemClass = ClassOf<TSymbol>();
}

ISymbolPtr TSymbolCollection::GetItems(const TVariant& selector)
{
    return Supports<ISymbol>(m_items.GetItems(selector));
}

void TSymbolCollection::Add(const ISymbolPtr& symbol)
{
    // The glyph is filed under the name it has now, so its name must be set before it is added.
    if (symbol)
        m_items.Add(symbol, false, symbol->GetName());
}

void TSymbolCollection::AddLoadedItem(const IInterfacePtr& item)
{
    // An item that is not a glyph turns into null here, and Add ignores it.
    Add(Supports<ISymbol>(item));
}

// --- TFontResource ---------------------------------------------------------------------

void TFontResource::CreateStructure()
{
    TImageResource::CreateStructure();
    // Made here so that DoLoad and GetSymbol can use the collection without a null check.
    m_symbols = TAbstractObject::Create<TSymbolCollection>();
}

ISymbolPtr TFontResource::GetSymbol(const std::u16string& text)
{
    if (text.empty())
        return nullptr;
    // Only the first UTF-16 unit counts, so a surrogate pair is searched by its first half. The
    // code goes as text, "65" for 'A', because a number would select by position, as the loop in
    // DoLoad does.
    return m_symbols->GetItems(TVariant(IntToStr(static_cast<std::uint16_t>(text[0]))));
}

void TFontResource::DoLoad(const IHierStoragePtr& storage)
{
    TImageResource::DoLoad(storage);
    // Since a second glyph of a name is refused, glyphs left from an earlier load would win over
    // the new ones.
    m_symbols->Clear();
    LoadItemFromSubStorage(m_symbols, storage, "symbols", 0);
    // The font is as high as its tallest glyph: heights 12, 15 and 9 give 15, and no glyphs give
    // 0. Glyphs added after loading do not change it.
    m_fontHeight = 0;
    for (int i = 0; i < m_symbols->GetCount(); ++i) {
        if (ISymbolPtr symbol = m_symbols->GetItems(TVariant(static_cast<std::int32_t>(i))))
            m_fontHeight = std::max(m_fontHeight, symbol->GetHeight());
    }
}

void TFontResource::DoSave(const IHierStoragePtr& storage)
{
    TImageResource::DoSave(storage);
    // The font height is not stored, as DoLoad works it out again.
    SaveItemToSubStorage(m_symbols, storage, "symbols");
}

// --- TFontSubstituteResource --------------------------------------------------------------

std::int32_t TFontSubstituteResource::GetWidth()
{
    // No font is current until the first lookup, nor after Done.
    return m_currentFont ? m_currentFont->GetWidth() : 0;
}

std::int32_t TFontSubstituteResource::GetHeight()
{
    return m_currentFont ? m_currentFont->GetHeight() : 0;
}

const ISurfacePtr& TFontSubstituteResource::GetSurface()
{
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const ISurfacePtr none;
    return m_currentFont ? m_currentFont->GetSurface() : none;
}

std::int32_t TFontSubstituteResource::GetFontHeight()
{
    // Unlike GetHeight, this takes the largest value over the whole list, so it does not shift
    // with the last lookup.
    std::int32_t height = 0;
    for (int i = 0; i < m_fontList.GetCount(); ++i) {
        if (auto font = Supports<IFontResource>(m_fontList.GetItemsI(i)))
            height = std::max(height, font->GetFontHeight());
    }
    return height;
}

ISymbolPtr TFontSubstituteResource::GetSymbol(const std::u16string& text)
{
    for (int i = 0; i < m_fontList.GetCount(); ++i) {
        auto font = Supports<IFontResource>(m_fontList.GetItemsI(i));
        if (!font)
            continue;
        // Set before the search, so a miss also moves it. With fonts A, B and C, a glyph found in
        // B leaves B current, and one found nowhere leaves C. Callers must therefore read the
        // surface after the lookup it belongs to and before the next one.
        m_currentFont = font;
        if (ISymbolPtr symbol = font->GetSymbol(text))
            return symbol;
    }
    return nullptr;
}

void TFontSubstituteResource::Init(const IResourceOwnerPtr& owner)
{
    TResource::Init(owner);
    if (!owner)
        return;
    TOneArrayOfString names;
    Routines::LF_Token(m_fonts, names, ',');
    for (const std::string& name : names) {
        // Fonts are looked up only now, so one loaded later is not picked up. An empty name, as in
        // "a,,b", gives no warning.
        if (auto font = Supports<IFontResource>(owner->GetResource(name)))
            m_fontList.Add(font, false, name);
        else if (!name.empty())
            Diagnostics::Warning("font resource \"" + GetName() + "\": no font resource \"" + name +
                                 "\" is loaded before it; that font is left out");
    }
}

void TFontSubstituteResource::Done()
{
    m_fontList.Clear();
    // This pointer shares ownership of the font, so clearing the list alone would keep that font
    // alive.
    m_currentFont.reset();
    TResource::Done();
}

void TFontSubstituteResource::DoLoad(const IHierStoragePtr& storage)
{
    TResource::DoLoad(storage);
    m_fonts = GetStrAttr(storage, "fonts", "");
}

void TFontSubstituteResource::DoSave(const IHierStoragePtr& storage)
{
    TResource::DoSave(storage);
    // Writes the names as they were read, so a font that Init left out is still listed after
    // saving.
    PutStrAttr(storage, "fonts", m_fonts, !m_fonts.empty());
}

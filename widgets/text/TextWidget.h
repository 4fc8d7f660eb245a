// TTextWidget ("text_widget"): a text drawn with a bitmap font, laid out on one line or on
// several inside the widget's width and height, aligned both ways, optionally in fixed-width
// cells, broken after spaces and East Asian punctuation, with whatever does not fit hidden. The
// placed glyphs are rendered once into a cache that only grows and is copied at every draw.
#pragma once

#include <typeinfo>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "widgets/pictures/ImageWidget.h"

class IFontResource;

// A text widget as the controls and the title reach it: measuring text and finding where each
// character was placed.
class ITextWidget : public virtual IWidget {
public:
    // The width of the text on one line; 0 without a font.
    virtual std::int32_t TextWidth(const std::u16string& text) = 0;
    // The tallest glyph among the text's characters; 0 when none has one or without a font.
    virtual std::int32_t TextHeight(const std::u16string& text) = 0;
    // The cell of the character at the 1-based index in the owner's coordinates; false for an
    // index out of range or a hidden character.
    virtual bool GetSymbolPos(std::int32_t index, TRect& rect) = 0;
    // The union of the placed glyphs in the owner's coordinates.
    virtual void GetSymbolsBoundRect(TRect& rect) = 0;
};
using ITextWidgetPtr = std::shared_ptr<ITextWidget>;

// Characters after which a line may break.
inline constexpr char16_t SpaceSymbols[7] = {u'\u0020', u'\u30FB', u'\u3001', u'\u3002',
                                             u'\uFF01', u'\uFF1A', u'\uFF1F'};
// Break characters hidden at the end of a broken line.
inline constexpr char16_t EndLineHideSymbols[2] = {u'\u0020', u'\u30FB'};

// One character of the text and where the layout put it.
struct TSymbolInfo {
    char16_t Character = 0;
    std::int32_t Index = 0;  // position in the text, from 1
    TRect Rect;              // glyph size before placing; the widget's own coordinates after
    std::int32_t WLeft = 0;
    std::int32_t WRight = 0;
    bool Visible = false;    // the font has a glyph and the layout kept it
};

class TTextWidget : public TImageWidget, public virtual ITextWidget {
public:
    void DoLoad(const IHierStoragePtr& storage) override;
    void DoSave(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    // The inherited step (the engine), then the layout.
    void Init(const IWidgetOwnerPtr& owner) override;
    // The layout, then the inherited step.
    void Refresh() override;
    // The widget's rectangle united with the placed glyphs, which may stick out of it.
    void GetBoundRect(TRect& rect) override;
    void Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y) override;
    bool HasPlainFrame() const override { return typeid(*this) == typeid(TTextWidget); }
    // The bound rectangle, then the rendered text's alpha under the point; without a font the
    // rectangle alone decides.
    bool CheckPointInWidget(TPoint point, bool ignoreVisibility) override;
    // True also marks the cache for redrawing.
    void SetVisualPropsChanged(bool value) override;

    std::int32_t TextWidth(const std::u16string& text) override;
    std::int32_t TextHeight(const std::u16string& text) override;
    bool GetSymbolPos(std::int32_t index, TRect& rect) override;
    void GetSymbolsBoundRect(TRect& rect) override;

    // Each setter lays the text out again when the value differs.
    const std::u16string& GetText() const { return m_text; }
    void SetText(const std::u16string& value);
    void SetTextAlign(const std::string& value);
    void SetTextVertAlign(const std::string& value);
    void SetMultiLine(bool value);
    void SetUseFixedWidth(bool value);
    void SetFixedWidth(std::int32_t value);
    // A new font name, then the layout.
    void SetFontName(const std::string& value);
    // Takes effect at the next layout.
    void SetTextLineHeight(std::int32_t value) { m_textLineHeight = value; }

    const std::string& GetTextAlign() const { return m_textAlign; }
    const std::string& GetTextVertAlign() const { return m_textVertAlign; }
    bool GetMultiLine() const { return m_multiLine; }
    bool GetUseFixedWidth() const { return m_useFixedWidth; }
    std::int32_t GetFixedWidth() const { return m_fixedWidth; }
    std::int32_t GetTextLineHeight() const { return m_textLineHeight; }
    const std::vector<TSymbolInfo>& GetSymbols() const { return m_symbols; }
    const TRect& GetSymbolsRect() const { return m_symbolsRect; }
    const ISurfacePtr& GetCache() const { return m_cache; }

    // The full layout; keeps the previous placement while the resource is not a font.
    void UpdateSymbolsInfo();

private:
    std::shared_ptr<IFontResource> GetFont();
    std::int32_t Advance(const TSymbolInfo& symbol) const;
    void PlaceSymbol(TSymbolInfo& symbol, std::int32_t& x, std::int32_t y) const;
    std::int32_t LineStartX(std::int32_t lineWidth);
    void UpdateSingleLine();
    void UpdateMultiLine();
    void UpdateSymbolsRect(IFontResource* font);
    void PrepareSymbolsSurface();
    void DrawSymbols(ISurface& target, std::int32_t dx, std::int32_t dy, std::uint8_t transparency);

    std::u16string m_text;
    std::int32_t m_fixedWidth = 0;
    bool m_useFixedWidth = false;
    std::string m_textAlign = "left";
    bool m_multiLine = false;
    std::int32_t m_textLineHeight = 0;
    std::string m_textVertAlign = "top";
    TRect m_symbolsRect;
    ISurfacePtr m_cache;
    bool m_cacheNeedsRedraw = false;
    bool m_refusedCacheSize = false;
    std::int32_t m_fontHeight = 0;
    std::vector<TSymbolInfo> m_symbols;
};

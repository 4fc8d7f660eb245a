/*
 * Lays a text out glyph by glyph, draws it into a cached surface and answers questions about size
 * and position. Changes of text, font, alignment or width rules lead to UpdateSymbolsInfo, which
 * rebuilds the symbol list, lets the single-line or multi-line layout place it and then measures
 * the bounding rectangle. Symbol rectangles are relative to the widget's corner. Draw and
 * CheckPointInWidget both go through PrepareSymbolsSurface, which repaints the cache only when it
 * is marked stale. Sums saturate, since the sizes come from data.
 */
#include "widgets/text/TextWidget.h"

#include <algorithm>
#include <iterator>

#include "engine/IEngine.h"
#include "engine/ResourceInterfaces.h"
#include "foundation/core/Rounding.h"
#include "foundation/objects/Attributes.h"
#include "foundation/text/MultiLanguages.h"
#include "foundation/text/Utf8.h"
#include "widgets/core/WidgetRoutines.h"
#include "widgets/core/WidgetsInternal.h"

using namespace EngineGeneralClasses;

namespace {

constexpr char16_t LineFeed = u'\n';

bool IsSpaceSymbol(char16_t c)
{
    return std::find(std::begin(SpaceSymbols), std::end(SpaceSymbols), c) != std::end(SpaceSymbols);
}

// A break character of this kind vanishes when a line wraps at it; another break character stays
// visible and counts in the line's width.
bool IsEndLineHideSymbol(char16_t c)
{
    return std::find(std::begin(EndLineHideSymbols), std::end(EndLineHideSymbols), c) != std::end(EndLineHideSymbols);
}

// A written text with its language references expanded (no trimming).
std::u16string ExpandedText(const std::string& utf8)
{
    return UTF8Decode(ML_ExpandString(utf8, false));
}

// An empty rectangle still counts with its corner: {0,0,0,0} and {10,5,20,15} give {0,0,20,15}.
TRect UnitedRect(const TRect& a, const TRect& b)
{
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

}  // namespace

// --- Storage ---------------------------------------------------------------------

const TWidgetAttributes& TTextWidget::AttributeList()
{
    using W = TTextWidget;
    static const TWidgetAttributes list(&TImageWidget::AttributeList(), {
        // The text is never written: it may come from a language reference.
        TAttribute<W, std::u16string>("text")
            .Loads([](W& w, std::u16string v) {
                // Clearing through SetText drops the old layout, while the loaded text is stored
                // without a new one; Init or Refresh lays it out.
                w.SetText(u"");
                w.m_text = std::move(v);
            })
            .ReadsVariant([](W& w) { return TVariant(w.GetText()); })
            .WritesVariant([](W& w, const TVariant& v) { w.SetText(ExpandedText(UTF8Encode(v.AsWideString()))); }),
        TAttribute<W, std::int32_t>("textlineheight").Field(&W::m_textLineHeight)
            .SavedIf([](W& w) { return w.m_textLineHeight > 0; })
            .Property(&W::GetTextLineHeight, &W::SetTextLineHeight),
        TAttribute<W, bool>("multiline").Field(&W::m_multiLine).Loads(&W::SetMultiLine).Saved(ESaved::WhenChanged)
            .Property(&W::GetMultiLine).WritesVariant([](W& w, const TVariant& v) { w.SetMultiLine(v.AsBoolean()); }),
        TAttribute<W, bool>("usefixedwidth").Field(&W::m_useFixedWidth).Saved(ESaved::WhenChanged)
            .Property(&W::GetUseFixedWidth)
            .WritesVariant([](W& w, const TVariant& v) { w.SetUseFixedWidth(v.AsBoolean()); }),
        // A fixed width of 0 turns the fixed width off; saved while it is on.
        TAttribute<W, std::int32_t>("fixedwidth")
            .Loads([](W& w, std::int32_t v) {
                w.m_fixedWidth = v;
                if (w.m_useFixedWidth && w.m_fixedWidth == 0)
                    w.m_useFixedWidth = false;
            })
            .Field(&W::m_fixedWidth).SavedIf([](W& w) { return w.m_useFixedWidth; })
            .Property(&W::GetFixedWidth, &W::SetFixedWidth),
        TAttribute<W, std::string>("textalign").Field(&W::m_textAlign).Loads(&W::SetTextAlign).Default("left")
            .Saved(ESaved::WhenChanged).Property(&W::GetTextAlign, &W::SetTextAlign),
        TAttribute<W, std::string>("textvertalign").Field(&W::m_textVertAlign).Loads(&W::SetTextVertAlign)
            .Default("top").Saved(ESaved::WhenChanged).Property(&W::GetTextVertAlign, &W::SetTextVertAlign),
        TPropertyEntry<W>{"text_utf8", [](W& w) { return TVariant(UTF8Encode(w.GetText())); },
                          [](W& w, const TVariant& v) { w.SetText(ExpandedText(VarToStr(v))); }},
        TPropertyEntry<W>{"textwidth", [](W& w) { return TVariant(w.TextWidth(w.GetText())); }},
        // Written, the resource name is the font's; read, the image widget's.
        TAttribute<W, std::string>("resourcename").WriteOnly(&W::SetFontName),
    });
    return list;
}

void TTextWidget::DoLoad(const IHierStoragePtr& storage)
{
    TImageWidget::DoLoad(storage);
    if (storage)
        AttributeList().Load(*this, storage);
}

void TTextWidget::DoSave(const IHierStoragePtr& storage)
{
    TImageWidget::DoSave(storage);
    if (storage)
        AttributeList().Save(*this, storage);
}

// --- Properties ------------------------------------------------------------------

void TTextWidget::SetText(const std::u16string& value)
{
    // An equal value returns early, so writing the same text repeatedly costs neither a layout nor
    // a repaint of the cache.
    if (value == m_text)
        return;
    m_text = value;
    UpdateSymbolsInfo();
}

void TTextWidget::SetTextAlign(const std::string& value)
{
    if (value == m_textAlign)
        return;
    m_textAlign = value;
    UpdateSymbolsInfo();
}

void TTextWidget::SetTextVertAlign(const std::string& value)
{
    if (value == m_textVertAlign)
        return;
    m_textVertAlign = value;
    UpdateSymbolsInfo();
}

void TTextWidget::SetMultiLine(bool value)
{
    if (value == m_multiLine)
        return;
    m_multiLine = value;
    UpdateSymbolsInfo();
}

void TTextWidget::SetUseFixedWidth(bool value)
{
    if (value == m_useFixedWidth)
        return;
    m_useFixedWidth = value;
    UpdateSymbolsInfo();
}

void TTextWidget::SetFixedWidth(std::int32_t value)
{
    if (value == m_fixedWidth)
        return;
    m_fixedWidth = value;
    UpdateSymbolsInfo();
}

void TTextWidget::SetFontName(const std::string& value)
{
    // The new resource comes first, because the layout takes its glyph sizes from the font.
    SetResourceName(value);
    UpdateSymbolsInfo();
}

// --- Life cycle ------------------------------------------------------------------

void TTextWidget::Init(const IWidgetOwnerPtr& owner)
{
    TImageWidget::Init(owner);
    // Loaded values were stored without a layout, so the first one is made here, after the
    // inherited step.
    UpdateSymbolsInfo();
}

void TTextWidget::Refresh()
{
    UpdateSymbolsInfo();
    TImageWidget::Refresh();
}

void TTextWidget::SetVisualPropsChanged(bool value)
{
    // A false value leaves the cache flag alone, so a repaint that is still due is not lost.
    TImageWidget::SetVisualPropsChanged(value);
    if (value)
        m_cacheNeedsRedraw = true;
}

std::shared_ptr<IFontResource> TTextWidget::GetFont()
{
    // Null when the resource is missing or is not a font; callers test for that.
    return Supports<IFontResource>(GetResource());
}

// --- Measuring -------------------------------------------------------------------

std::int32_t TTextWidget::TextWidth(const std::u16string& text)
{
    std::shared_ptr<IFontResource> font = GetFont();
    if (!font)
        return 0;
    // Adds up the advances as if the text stood on one line, and a character without a glyph adds
    // nothing. Three glyphs 10 wide with spacings 1 and 2 give 39; with a fixed width of 12 they
    // give 36.
    std::int32_t width = 0;
    for (char16_t c : text) {
        ISymbolPtr glyph = font->GetSymbol(std::u16string(1, c));
        if (!glyph)
            continue;
        width = AddSaturate32(width, m_useFixedWidth ? m_fixedWidth
                                                     : Saturate32(std::int64_t{glyph->GetWidth()} + glyph->GetWLeft() +
                                                                  glyph->GetWRight()));
    }
    return width;
}

// The tallest glyph decides, whatever the number of lines; the result is 0 without a font or a
// known glyph.
std::int32_t TTextWidget::TextHeight(const std::u16string& text)
{
    std::shared_ptr<IFontResource> font = GetFont();
    if (!font)
        return 0;
    std::int32_t height = 0;
    for (char16_t c : text) {
        if (ISymbolPtr glyph = font->GetSymbol(std::u16string(1, c)))
            height = std::max(height, glyph->GetHeight());
    }
    return height;
}

bool TTextWidget::GetSymbolPos(std::int32_t index, TRect& rect)
{
    // Positions count from 1, as TSymbolInfo::Index does. On false the caller's rectangle is left
    // untouched.
    if (index < 1 || index > static_cast<std::int32_t>(m_symbols.size()))
        return false;
    const TSymbolInfo& symbol = m_symbols[static_cast<std::size_t>(index - 1)];
    if (!symbol.Visible)
        return false;
    std::int32_t left = RoundHalfEven32(GetLeft());
    std::int32_t top = RoundHalfEven32(GetTop());
    // The cell includes the glyph's side spacings, which the stored rectangle leaves out. With the
    // widget at 100, a glyph from 11 to 21 and spacings 1 and 2, it runs from 110 to 123.
    rect = TRect{Saturate32(std::int64_t{left} + symbol.Rect.Left - symbol.WLeft), AddSaturate32(top, symbol.Rect.Top),
                 Saturate32(std::int64_t{left} + symbol.Rect.Right + symbol.WRight),
                 AddSaturate32(top, symbol.Rect.Bottom)};
    return true;
}

void TTextWidget::GetSymbolsBoundRect(TRect& rect)
{
    std::int32_t left = RoundHalfEven32(GetLeft());
    std::int32_t top = RoundHalfEven32(GetTop());
    rect = TRect{AddSaturate32(m_symbolsRect.Left, left), AddSaturate32(m_symbolsRect.Top, top),
                 AddSaturate32(m_symbolsRect.Right, left), AddSaturate32(m_symbolsRect.Bottom, top)};
}

void TTextWidget::GetBoundRect(TRect& rect)
{
    // Glyphs can reach outside the widget, for instance a last line that crosses the bottom edge,
    // so both rectangles are joined.
    TImageWidget::GetBoundRect(rect);
    TRect symbols;
    GetSymbolsBoundRect(symbols);
    rect = UnitedRect(rect, symbols);
}

// --- Layout ----------------------------------------------------------------------

void TTextWidget::UpdateSymbolsInfo()
{
    // Marked before the font is looked up, so a change is noted even when no layout can be made
    // yet.
    SetVisualPropsChanged(true);
    SetGeometryChanged();
    m_cacheNeedsRedraw = true;
    std::shared_ptr<IFontResource> font = GetFont();
    if (!font)
        return;
    m_fontHeight = font->GetFontHeight();
    // The list is rebuilt from the text each time, so characters hidden by an earlier overflow or
    // line wrap get a new chance to show.
    m_symbols.clear();
    m_symbols.reserve(m_text.size());
    std::int32_t index = 1;
    for (char16_t c : m_text) {
        TSymbolInfo symbol;
        symbol.Character = c;
        symbol.Index = index++;
        if (ISymbolPtr glyph = font->GetSymbol(std::u16string(1, c))) {
            symbol.Visible = true;
            // For now the rectangle holds only the glyph's size at the origin; PlaceSymbol moves
            // it to its position.
            symbol.Rect = TRect{0, 0, glyph->GetWidth(), glyph->GetHeight()};
            symbol.WLeft = glyph->GetWLeft();
            symbol.WRight = glyph->GetWRight();
        }
        // A character without a glyph is kept as an invisible entry, so that list positions stay
        // equal to character positions in the text.
        m_symbols.push_back(symbol);
    }
    if (m_multiLine)
        UpdateMultiLine();
    else
        UpdateSingleLine();
    // Comes last, because it needs the final positions and visibility.
    UpdateSymbolsRect(font.get());
}

std::int32_t TTextWidget::Advance(const TSymbolInfo& symbol) const
{
    // This must equal the step PlaceSymbol adds to x, or measured lines and placed lines would
    // differ in width.
    if (m_useFixedWidth)
        return m_fixedWidth;
    return Saturate32(std::int64_t{symbol.Rect.Right} - symbol.Rect.Left + symbol.WLeft + symbol.WRight);
}

void TTextWidget::PlaceSymbol(TSymbolInfo& symbol, std::int32_t& x, std::int32_t y) const
{
    // Sizes, spacings and positions come from data: every sum saturates.
    std::int32_t w = SubSaturate32(symbol.Rect.Right, symbol.Rect.Left);
    std::int32_t h = SubSaturate32(symbol.Rect.Bottom, symbol.Rect.Top);
    if (m_useFixedWidth) {
        // Centres the glyph in its fixed cell: at x = 0, a cell of 20 and a glyph of 10 give 5 to
        // 15. A glyph of 24 starts at -2 and hangs over on both sides.
        std::int32_t left = Saturate32(std::int64_t{x} + (std::int64_t{m_fixedWidth} - w) / 2);
        symbol.Rect = TRect{left, y, AddSaturate32(left, w), AddSaturate32(y, h)};
        x = AddSaturate32(x, m_fixedWidth);
    } else {
        // The left spacing goes before the glyph and the right one after it. From x = 0, a width
        // of 10 with spacings 1 and 2 gives 1 to 11, and the next glyph starts from 13.
        x = AddSaturate32(x, symbol.WLeft);
        symbol.Rect = TRect{x, y, AddSaturate32(x, w), AddSaturate32(y, h)};
        x = Saturate32(std::int64_t{x} + w + symbol.WRight);
    }
}

std::int32_t TTextWidget::LineStartX(std::int32_t lineWidth)
{
    // In a widget 200 wide a line of 150 starts at 50 for "right" and at 25 for "center"; other
    // values mean left. A line wider than the widget gets a negative start in both of these cases.
    if (m_textAlign == "right")
        return SubSaturate32(GetWidth(), lineWidth);
    if (m_textAlign == "center")
        return Saturate32((std::int64_t{GetWidth()} - lineWidth) / 2);
    return 0;
}

void TTextWidget::UpdateSingleLine()
{
    std::int32_t total = 0;
    std::int32_t lineHeight = 0;
    bool overflow = false;
    // The first pass measures and hides, the second places, because the start of an aligned line
    // depends on the total width.
    for (TSymbolInfo& symbol : m_symbols) {
        if (!symbol.Visible)
            continue;
        std::int32_t advance = Advance(symbol);
        // An exact fit stays. At width 30 and advances of 13, two glyphs take 26 and the third
        // would reach 39, so it is hidden.
        if (overflow || std::int64_t{total} + advance > GetWidth()) {
            // The first glyph that does not fit hides itself and everything after it.
            overflow = true;
            symbol.Visible = false;
            continue;
        }
        lineHeight = std::max(lineHeight, SubSaturate32(symbol.Rect.Bottom, symbol.Rect.Top));
        total = AddSaturate32(total, advance);
    }
    // A known font height wins over the tallest glyph, so the vertical position does not depend on
    // which characters are shown.
    if (m_fontHeight > 0)
        lineHeight = m_fontHeight;
    std::int32_t x = LineStartX(total);
    std::int32_t y = 0;
    if (m_textVertAlign == "middle")
        y = Saturate32((std::int64_t{GetHeight()} - lineHeight) / 2);
    else if (m_textVertAlign == "bottom")
        y = SubSaturate32(GetHeight(), lineHeight);
    for (TSymbolInfo& symbol : m_symbols) {
        if (symbol.Visible)
            PlaceSymbol(symbol, x, y);
    }
}

void TTextWidget::UpdateMultiLine()
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    // A line height of 0 means that the font's own height is used.
    const std::int32_t lineStep = m_textLineHeight != 0 ? m_textLineHeight : m_fontHeight;
    const std::int32_t last = static_cast<std::int32_t>(m_symbols.size()) - 1;
    auto at = [this](std::int32_t i) -> TSymbolInfo& { return m_symbols[static_cast<std::size_t>(i)]; };
    auto isBreakOrLineFeed = [&](std::int32_t i) {
        return IsSpaceSymbol(at(i).Character) || at(i).Character == LineFeed;
    };

    std::int32_t y = 0;
    std::int32_t lines = 0;
    std::int32_t start = 0;
    bool done = false;
    // Each pass lays out one line and takes at least one character unless the text is empty, so
    // the loop ends. Lines are placed from the top, and vertical alignment follows once their
    // number is known.
    while (!done) {
        // The line's end: a line feed, or the character that overflows (with the break
        // characters right after it, when it is one itself).
        std::int32_t lineWidth = 0;
        std::int32_t lastBreak = -1;
        std::int32_t end = -1;
        for (std::int32_t i = start; i <= last; ++i) {
            TSymbolInfo& symbol = at(i);
            if (symbol.Character == LineFeed)
                end = i;
            // Recorded before the width test, so a break character that itself overflows is
            // recognised below by end == lastBreak.
            if (IsSpaceSymbol(symbol.Character))
                lastBreak = i;
            if (symbol.Visible) {
                lineWidth = AddSaturate32(lineWidth, Advance(symbol));
                if (lineWidth > width) {
                    end = i;
                    if (end == lastBreak) {
                        // Takes in the break characters that follow and at most one line feed
                        // after them, so the next line does not begin with them.
                        for (std::int32_t j = i + 1; j <= last; ++j) {
                            if (IsSpaceSymbol(at(j).Character)) {
                                end = j;
                                continue;
                            }
                            if (at(j).Character == LineFeed)
                                end = j;
                            break;
                        }
                    }
                }
            }
            if (end >= 0)
                break;
        }
        // Neither a line feed nor an overflow was met, so the rest of the text is the last line.
        if (end == -1)
            end = last;

        if (lineWidth > width) {
            if (lastBreak >= 0) {
                bool allBreaks = true;
                for (std::int32_t i = lastBreak + 1; i <= end; ++i)
                    allBreaks = allBreaks && isBreakOrLineFeed(i);
                // Measured again up to the break. With advances of 10, a break as the third
                // character and width 35, the fourth reaches 40; the line falls back to two
                // glyphs, width 20, and the next line starts with the fourth.
                lineWidth = 0;
                for (std::int32_t i = start; i < lastBreak; ++i) {
                    if (at(i).Visible)
                        lineWidth = AddSaturate32(lineWidth, Advance(at(i)));
                }
                TSymbolInfo& breakSymbol = at(lastBreak);
                if (IsEndLineHideSymbol(breakSymbol.Character))
                    breakSymbol.Visible = false;
                else if (breakSymbol.Visible)
                    lineWidth = AddSaturate32(lineWidth, Advance(breakSymbol));
                // Otherwise the run of break characters stays on this line, outside its width.
                if (!allBreaks)
                    end = lastBreak;
            } else {
                // No break: cut glyph by glyph; a glyph wider than the widget keeps a line of its own.
                while (end > start) {
                    // With advances of 10 and width 35, four glyphs make 40; dropping the last
                    // leaves 30, and it opens the next line. An invisible character is dropped
                    // without changing the width.
                    TSymbolInfo& symbol = at(end);
                    --end;
                    if (symbol.Visible)
                        lineWidth = SubSaturate32(lineWidth, Advance(symbol));
                    if (lineWidth <= width)
                        break;
                }
            }
        }

        // Each line is aligned by its own width, after wrapping has settled it.
        std::int32_t x = LineStartX(lineWidth);
        for (std::int32_t i = start; i <= std::min(end, last); ++i) {
            if (at(i).Visible)
                PlaceSymbol(at(i), x, y);
        }

        done = end >= last;
        // A line feed belongs to the line it ends. Two in a row therefore make an empty line,
        // while one at the very end of the text adds none.
        start = end + 1;
        y = AddSaturate32(y, lineStep);
        ++lines;
        // With height 50 and a step of 20, lines start at 0, 20 and 40, and then 60 ends the
        // layout. Characters not reached must be hidden, since their rectangles still lie at the
        // origin.
        if (y > height) {
            // The line that crosses the bottom edge is shown; the rest is hidden.
            for (std::int32_t i = start; i <= last; ++i)
                at(i).Visible = false;
            break;
        }
    }

    // The space left under the text: height 100, font height 20 and three lines with a step of 24
    // leave 32, so "middle" shifts by 16 and "bottom" by 32. Text taller than the widget gives a
    // negative value and moves up.
    const std::int64_t block = std::int64_t{height} - m_fontHeight - std::int64_t{lines - 1} * lineStep;
    std::int32_t shift = 0;
    if (m_textVertAlign == "middle")
        shift = Saturate32(block / 2);
    else if (m_textVertAlign == "bottom")
        shift = Saturate32(block);
    if (shift == 0)
        return;
    for (TSymbolInfo& symbol : m_symbols) {
        if (symbol.Visible) {
            symbol.Rect.Top = AddSaturate32(symbol.Rect.Top, shift);
            symbol.Rect.Bottom = AddSaturate32(symbol.Rect.Bottom, shift);
        }
    }
}

void TTextWidget::UpdateSymbolsRect(IFontResource* font)
{
    bool any = false;
    TRect rect;
    for (const TSymbolInfo& symbol : m_symbols) {
        if (!symbol.Visible || !font || !font->GetSymbol(std::u16string(1, symbol.Character)))
            continue;
        // The first glyph sets the rectangle instead of being joined to the initial one, which is
        // not part of the text.
        rect = any ? UnitedRect(rect, symbol.Rect) : symbol.Rect;
        any = true;
    }
    m_symbolsRect = rect;
}

// --- Drawing ---------------------------------------------------------------------

void TTextWidget::PrepareSymbolsSurface()
{
    // The cache covers the glyphs' bounds and not the widget's, so overhanging glyphs are kept
    // whole.
    std::int32_t bw = SubSaturate32(m_symbolsRect.Right, m_symbolsRect.Left);
    std::int32_t bh = SubSaturate32(m_symbolsRect.Bottom, m_symbolsRect.Top);
    if (!WidgetRoutines::SurfaceSizeAllowed(*this, bw, bh, m_refusedCacheSize)) {
        // Without a cache Draw shows nothing, and a hit test falls back to the rectangle.
        m_cache.reset();
        return;
    }
    if (!m_cache) {
        std::shared_ptr<IEngine> engine = m_engine.lock();
        if (!engine)
            return;
        m_cache = engine->CreateSurface();
        if (!m_cache)
            return;
        // The cache is copied over other content and its alpha decides hits, so it needs a
        // transparent background.
        m_cache->SetAlphaChannel(true);
        m_cacheNeedsRedraw = true;
    }
    // Each side grows separately: a cache of 100 by 20 that needs 80 by 30 becomes 100 by 30.
    if (m_cache->GetWidth() < bw || m_cache->GetHeight() < bh) {
        // Never shrinks; a new size loses the content.
        m_cache->SetSize(std::max(bw, m_cache->GetWidth()), std::max(bh, m_cache->GetHeight()));
        m_cacheNeedsRedraw = true;
    }
    if (m_cacheNeedsRedraw) {
        // The cache may be larger than the present text, so old glyphs outside the new bounds have
        // to go as well.
        m_cache->Clear();
        // The offset moves the bounds to the cache's corner: glyphs from 40 to 90 land at 0 to 50.
        // They are drawn opaque, as Draw applies the widget's transparency when it copies.
        DrawSymbols(*m_cache, Saturate32(-std::int64_t{m_symbolsRect.Left}),
                    Saturate32(-std::int64_t{m_symbolsRect.Top}), 255);
        m_cacheNeedsRedraw = false;
    }
}

void TTextWidget::DrawSymbols(ISurface& target, std::int32_t dx, std::int32_t dy, std::uint8_t transparency)
{
    std::shared_ptr<IFontResource> font = GetFont();
    ISurfacePtr picture = font ? font->GetSurface() : nullptr;
    if (!picture)
        return;
    for (const TSymbolInfo& symbol : m_symbols) {
        if (!symbol.Visible)
            continue;
        ISymbolPtr glyph = font->GetSymbol(std::u16string(1, symbol.Character));
        if (!glyph)
            continue;
        // The offset applies to the target only; the source rectangle is the glyph's place in the
        // font's picture.
        TRect dest{AddSaturate32(symbol.Rect.Left, dx), AddSaturate32(symbol.Rect.Top, dy),
                   AddSaturate32(symbol.Rect.Right, dx), AddSaturate32(symbol.Rect.Bottom, dy)};
        WidgetsInternal::DrawCutOut(target, picture, glyph->GetRect(), dest, m_drawMode, m_fillColor, transparency,
                                    bm_Normal);
    }
}

void TTextWidget::Draw(const std::shared_ptr<ISurface>& surface, std::int32_t x, std::int32_t y)
{
    if (!surface)
        return;
    PrepareSymbolsSurface();
    if (!m_cache)
        return;
    // Undoes the shift made when the cache was filled, so the glyphs return to their laid-out
    // places.
    std::int32_t left = AddSaturate32(x, m_symbolsRect.Left);
    std::int32_t top = AddSaturate32(y, m_symbolsRect.Top);
    // Source and target have the same size, so nothing is scaled; spare room in a larger cache was
    // cleared and adds no glyphs.
    surface->CopyRect(m_cache, TRect{0, 0, m_cache->GetWidth(), m_cache->GetHeight()},
                      TRect{left, top, AddSaturate32(left, m_cache->GetWidth()),
                            AddSaturate32(top, m_cache->GetHeight())},
                      GetTransparentLevel(), bm_Normal);
}

bool TTextWidget::CheckPointInWidget(TPoint point, bool ignoreVisibility)
{
    // The rectangle test of every widget, on the bound rectangle with the glyphs' overhang.
    if (!TResourceWidget::CheckPointInWidget(point, ignoreVisibility))
        return false;
    // With no glyphs to test, the rectangle alone decides.
    if (!GetFont())
        return true;
    // A hit test can come before the first Draw or after a change, so the cache is brought up to
    // date here too.
    PrepareSymbolsSurface();
    if (!m_cache)
        return true;
    // Turns the point into a cache position: X = 150 with the widget at 100 and the bounds
    // starting at 10 gives 40.
    std::int32_t x = Saturate32(std::int64_t{point.X} - RoundHalfEven32(GetLeft()) - m_symbolsRect.Left);
    std::int32_t y = Saturate32(std::int64_t{point.Y} - RoundHalfEven32(GetTop()) - m_symbolsRect.Top);
    // Only painted pixels count as a hit, so a point in a gap between letters misses.
    return m_cache->GetPixel(x, y).rgbAlpha > 0;
}

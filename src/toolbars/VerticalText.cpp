#include "toolbars/VerticalText.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "toolbars/CaptionText.h"
#include "toolkit/SysUtils.h"

#include <string>
#include <vector>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// The characters of a caption with its '&' marks taken out, and the one that follows the last single '&'.
struct TPrefixedText {
    std::vector<std::string_view> Chars;
    int Underline = -1;  // index into Chars
};

// With noPrefix every byte is kept as text. Otherwise "&&" becomes one literal '&', and a single
// '&' is dropped while Underline records the index the next pushed character will get. So "Fi&le"
// gives F,i,l,e with Underline 2. A later single '&' overwrites an earlier one, and a '&' at the
// very end sets nothing.
TPrefixedText SplitCaption(std::string_view caption, bool noPrefix)
{
    TPrefixedText out;
    for (std::size_t i = 0; i < caption.size();) {
        if (!noPrefix && caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out.Chars.push_back(caption.substr(i, 1));
                i += 2;
                continue;
            }
            ++i;
            if (i < caption.size())
                out.Underline = static_cast<int>(out.Chars.size());
            continue;
        }
        // CharLengthAt gives the byte length of the character starting at i, so each entry in
        // Chars is one whole character and never a split sequence.
        const std::size_t length = CharLengthAt(caption, i);
        out.Chars.push_back(caption.substr(i, length));
        i += length;
    }
    return out;
}

// count is clamped to chars.size(), so passing a count that is too large simply joins everything.
std::string Joined(const std::vector<std::string_view>& chars, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count && i < chars.size(); ++i)
        out += chars[i];
    return out;
}

}  // namespace

// Escapement and orientation are in tenths of a degree, so 2700 turns both the baseline and the
// glyphs 270 degrees and the text runs top to bottom. OUT_TT_ONLY_PRECIS asks the mapper for an
// outline font that can be rotated. Two sans-serif face names are swapped for Arial before the
// font is created. The result is null when the DC's current font cannot be read.
HFONT CreateVerticalFont(HDC dc)
{
    LOGFONT font;
    if (!GetObject(GetCurrentObject(dc, OBJ_FONT), font))
        return nullptr;
    font.lfEscapement = 2700;
    font.lfOrientation = 2700;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    if (SameText(font.lfFaceName, "MS Sans Serif") || SameText(font.lfFaceName, "Microsoft Sans Serif"))
        font.lfFaceName = "Arial";
    // Fonts here have no "@face" vertical variants: turning the face is the whole of it.
    return CreateFontIndirect(font);
}

int TVerticalTextPainter::TextWidth(std::string_view text) { return GetTextWidthPlain(FDC, text); }

void TVerticalTextPainter::TextOut(int x, int y, std::string_view text) { ui::TextOut(FDC, x, y, text); }

// The SelectedObject guard is declared after the pen, so it puts the previous pen back before the
// pen is deleted. LineTo leaves out its end point, which is why y2 is exclusive.
void TVerticalTextPainter::Underline(int x, int y1, int y2)
{
    const OwnedObject pen(CreatePen(PS_SOLID, 1, GetTextColor(FDC)));
    const SelectedObject selected(FDC, pen.Get());
    MoveToEx(FDC, x, y1, nullptr);
    LineTo(FDC, x, y2);
}

void DrawVerticalText(HDC dc, std::string_view caption, const TRect& rect, UINT format)
{
    TVerticalTextPainter painter(dc);
    DrawVerticalText(painter, caption, rect, format);
}

void DrawVerticalText(TVerticalTextPainter& painter, std::string_view caption, const TRect& rect, UINT format)
{
    if (caption.empty())
        return;
    HDC dc = painter.GetDC();
    // The font guard is declared before SavedDC, so the DC is restored (deselecting the font)
    // before the font is deleted. When no font could be made, the DC's own font is used unrotated.
    const OwnedObject font(CreateVerticalFont(dc));
    const SavedDC saved(dc);
    if (font.Get() != nullptr)
        SelectObject(dc, font.Get());
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    // The rotated line's height lies along x, so this centres it across the rectangle's width.
    // Example: left 0, right 24, tmHeight 16 gives x = 4.
    const int x = rect.left + (rect.right - rect.left - metrics.tmHeight) / 2;
    const int height = rect.bottom - rect.top;

    TPrefixedText text = SplitCaption(caption, (format & DT_NOPREFIX) != 0);
    std::string shown = Joined(text.Chars, text.Chars.size());
    // Shortening runs only when there are at least two characters and the full text is taller than
    // the rectangle. If height is under 3, only the first character plus "..." remains. Otherwise
    // characters are dropped from the end until the rest plus "..." fits, always keeping one.
    // Example: five 6-pixel characters, a 9-pixel "...", height 25: widths go 30, then 33, 27, 21,
    // so two characters plus "..." are shown.
    if ((format & DT_END_ELLIPSIS) != 0 && text.Chars.size() > 1 && painter.TextWidth(shown) > height) {
        if (height < 3) {
            text.Chars.resize(1);
        } else {
            text.Chars.pop_back();
            while (text.Chars.size() >= 2 && painter.TextWidth(Joined(text.Chars, text.Chars.size()) + "...") > height)
                text.Chars.pop_back();
        }
        // The accelerator character may have been cut off by the shortening; in that case there is
        // nothing to underline.
        if (text.Underline >= static_cast<int>(text.Chars.size()))
            text.Underline = -1;
        shown = Joined(text.Chars, text.Chars.size()) + "...";
    }
    // Centring uses the length of the shortened string. If the text is still longer than height, y
    // moves above rect.top and clipping trims both ends.
    const int y = (format & DT_CENTER) != 0 ? rect.top + (height - painter.TextWidth(shown)) / 2 : rect.top;
    if ((format & DT_NOCLIP) == 0)
        IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    // TA_BOTTOM makes (x, y) the bottom edge of the rotated text, which is what the x computed
    // from tmHeight assumes. The previous alignment is restored right after drawing, before
    // anything else uses the DC.
    const UINT oldAlign = SetTextAlign(dc, TA_BOTTOM);
    painter.TextOut(x, y, shown);
    SetTextAlign(dc, oldAlign);
    if (text.Underline >= 0 && (format & DT_HIDEPREFIX) == 0) {
        const auto index = static_cast<std::size_t>(text.Underline);
        // The underline starts at the summed length of the characters before the accelerator and
        // spans that character's own length. x + tmDescent is the baseline, and the line sits two
        // pixels back from it.
        const int before = painter.TextWidth(Joined(text.Chars, index));
        const int width = painter.TextWidth(text.Chars[index]);
        painter.Underline(x + metrics.tmDescent - 2, y + before, y + before + width);
    }
}

}  // namespace ovrel::toolbars

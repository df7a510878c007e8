#pragma once
// Text that runs downwards, for vertical toolbars and the captions of panels docked at the side.

#include "platform/ui/Types.h"
#include "toolkit/Graphics.h"

#include <string_view>

namespace ovrel::toolbars {

/// The DC's font turned to run downwards; the caller deletes it. Null when the DC has no font.
[[nodiscard]] ui::HFONT CreateVerticalFont(ui::HDC dc);

/// The steps that vertical text is drawn with, so that tests can watch them. Measures and draws on a DC in
/// whatever font is selected into it.
class TVerticalTextPainter {
public:
    explicit TVerticalTextPainter(ui::HDC dc) : FDC(dc) {}
    virtual ~TVerticalTextPainter() = default;
    TVerticalTextPainter(const TVerticalTextPainter&) = delete;
    TVerticalTextPainter& operator=(const TVerticalTextPainter&) = delete;

    [[nodiscard]] ui::HDC GetDC() const { return FDC; }
    /// The length of text along its baseline.
    [[nodiscard]] virtual int TextWidth(std::string_view text);
    /// Draws with the text's bottom at (x, y).
    virtual void TextOut(int x, int y, std::string_view text);
    /// The accelerator underline: a 1-pixel line in the text colour at x, from y1 to y2 (exclusive).
    virtual void Underline(int x, int y1, int y2);

private:
    ui::HDC FDC;
};

/// Draws caption downwards in rect. format: DT_CENTER, DT_NOCLIP, DT_NOPREFIX, DT_END_ELLIPSIS, DT_HIDEPREFIX.
void DrawVerticalText(ui::HDC dc, std::string_view caption, const toolkit::TRect& rect, ui::UINT format);
void DrawVerticalText(TVerticalTextPainter& painter, std::string_view caption, const toolkit::TRect& rect,
                      ui::UINT format);

}  // namespace ovrel::toolbars

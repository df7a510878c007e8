/*
 * Draws one inspector row for the item FItem, cell by cell: the caption cell (background, optional
 * image and caption text), the expand button, a suffix cell and the value cell, each painted on
 * Canvas inside Rect. Style picks one of three looks for category rows (level 0) and for selected
 * rows, and SetColors supplies the colors for the default look and for grid and margin lines.
 * TTextualItemDisplay draws its text after the base value background and preview frame. The free
 * functions map pixel positions to toolbar buttons or track-bar positions and back, and build a
 * password mask one character per code point.
 */
#include "inspector/ItemDisplay.h"

#include "inspector/Drawing.h"
#include "inspector/ItemDisplay_p.h"
#include "inspector/PropertyItems.h"
#include "inspector/Resources.h"
#include "inspector/VisualStyleDrawing.h"

#include "toolkit/SysUtils.h"

#include <cmath>

using namespace ovrel::toolkit;

namespace ovrel::inspector {

using namespace detail;

// FBitmap is owned here and reused: each expand button drawn in a non-default style reloads its
// glyph into it.
TItemDisplay::TItemDisplay(TCustomPropertyItem* item) : FItem(item), FBitmap(std::make_unique<TBitmap>()) {}

TItemDisplay::~TItemDisplay() = default;

void TItemDisplay::SetColors(TColor selectionColor, TColor categoriesColor, bool themed, TColor gridColor,
                             TColor marginColor)
{
    FSelectionColor = selectionColor;
    FCategoriesColor = categoriesColor;
    FThemed = themed;
    FGridColor = gridColor;
    FMarginColor = marginColor;
}

// The base takes no input.
void TItemDisplay::KeyDown(std::uint16_t&, TShiftState) {}
void TItemDisplay::MouseDown(TMouseButton, TShiftState, int, int) {}
void TItemDisplay::MouseLeave() {}
void TItemDisplay::MouseMove(TShiftState, int, int) {}
void TItemDisplay::MouseUp(TMouseButton, TShiftState, int, int) {}

// The caption text starts past the expand box, and past the image when there is one. For example,
// indent 10 with 16-pixel images gives 51, and indent 10 with no image gives 27.
int TItemDisplay::CaptionTextLeft() const
{
    const int indent = FItem->GetIndent();
    if (HasImage())
        return indent + Images->GetWidth() + 25;
    return indent + 17;
}

bool TItemDisplay::HasImage() const { return Images != nullptr && FItem->GetImageIndex() >= 0; }

// The rectangle starts at indent+14, just right of the 9-pixel expand box drawn at indent+2. It
// ends one pixel past the end of the caption text, both with and without an image, because the +18
// and +8 match the text offsets of 17 and 25 in CaptionTextLeft.
TRect TItemDisplay::CaptionFocusRect()
{
    const int indent = FItem->GetIndent();
    int right = indent + 18 + Canvas->TextWidth(FItem->GetCaption());
    if (HasImage())
        right += Images->GetWidth() + 8;
    return TRect{indent + 14, Rect.top, right, Rect.bottom};
}

void TItemDisplay::DrawCaption()
{
    if (Canvas == nullptr)
        return;
    Canvas->SetFont(FItem->GetFont());
    // Level 0 rows are treated as categories and get a different background from ordinary rows.
    const bool category = FItem->GetLevel() == 0;
    switch (Style) {
    case psDefault:
        if (category) {
            if (FThemed)
                DrawThemedBackground(CanvasWindow(Canvas), Canvas->GetHandle(), Rect, 1, 0, "rebar");
            else
                Fill(Canvas, Rect, FCategoriesColor);
            if (Selected)
                TGraphicsProvider::DrawFocusRect(Canvas, CaptionFocusRect(), false);
        } else if (Selected) {
            Fill(Canvas, Rect, FSelectionColor);
            // The highlight text color stays on the font for the caption below, unless the
            // disabled check further down replaces it with gray.
            Canvas->GetFont()->SetColor(clHighlightText);
        } else {
            Fill(Canvas, Rect, FItem->GetColor());
        }
        break;
    case psOffice2003:
        if (category)
            TGraphicsProvider::DrawGradient(Canvas, Rect, SchemeColor(Selected ? 1 : 10),
                                            SchemeColor(Selected ? 2 : 11));
        else if (Selected)
            FramedBox(Canvas, Rect, clHotLight, SchemeColor(0));
        else
            Fill(Canvas, Rect, FItem->GetColor());
        break;
    case psWhidbey:
        if (category) {
            TGraphicsProvider::DrawGradient(Canvas, Rect, clWindow, clBtnFace);
            if (Selected)
                Frame(Canvas, CaptionFocusRect(), clBlack);
        } else if (Selected) {
            FramedBox(Canvas, Rect, clHighlight, BlendColor(clHighlight, clWindow, 80));
        } else {
            Fill(Canvas, Rect, FItem->GetColor());
        }
        break;
    }
    // This runs after every style branch, so a disabled row is gray even when it is selected.
    if (!FItem->GetEnabled())
        Canvas->GetFont()->SetColor(clGrayText);
    if (HasImage()) {
        const int height = Rect.bottom - Rect.top;
        // The image is centered vertically. For a row 20 high and an image 16 high, it is drawn 2
        // pixels below the top.
        Images->Draw(Canvas, FItem->GetIndent() + Rect.left + 3, Rect.top + height / 2 - Images->GetHeight() / 2,
                     FItem->GetImageIndex());
    }
    const TRect text{CaptionTextLeft(), Rect.top, Rect.right, Rect.bottom};
    TGraphicsProvider::DrawText(Canvas, text, taLeftJustify, FItem->GetCaption(), RightToLeft(BiDiMode));
}

void TItemDisplay::DrawExpandButton()
{
    if (Canvas == nullptr)
        return;
    const int x = FItem->GetIndent() + 2;
    // This centers the 9-pixel box. For a row 20 high, y is Rect.top + 10 - 5 = Rect.top + 5.
    const int y = Rect.top + (Rect.bottom - Rect.top) / 2 - 5;
    const bool expanded = FItem->GetExpanded();
    if (Style == psDefault) {
        if (FThemed)
            DrawThemedBackground(CanvasWindow(Canvas), Canvas->GetHandle(), TRect{x, y, x + 9, y + 9}, expanded ? 2 : 1,
                                 2, "treeview");
        else
            DrawExpandBox(Canvas, TPoint{x, y}, expanded, FMarginColor, FItem->GetLevel() == 0);
        return;
    }
    // Every style except psDefault draws a resource bitmap, which is loaded again on each call.
    LoadResourceBitmap(FBitmap.get(), expanded ? "OFFICE2003COLLAPSE" : "OFFICE2003EXPAND");
    TDrawProvider::DrawBitmap(Canvas, x, y, FBitmap.get());
}

void TItemDisplay::DrawSuffix()
{
    if (Canvas == nullptr)
        return;
    Canvas->SetFont(FItem->GetValueFont());
    Fill(Canvas, Rect, FItem->GetColor());
    const TRect clip = Canvas->GetClipRect();
    // The one-pixel grid line at the cell's left edge spans the whole clip rectangle vertically,
    // not only this row.
    Fill(Canvas, TRect{Rect.left, clip.top, Rect.left + 1, clip.bottom}, FGridColor);
    const TRect text{Rect.left + 3, Rect.top, Rect.right, Rect.bottom};
    TGraphicsProvider::DrawText(Canvas, text, taLeftJustify, FItem->GetSuffixValue(), RightToLeft(BiDiMode));
}

void TItemDisplay::DrawValueBackground()
{
    // Category rows (level 0) get no value background here.
    if (Canvas != nullptr && FItem->GetLevel() > 0)
        Fill(Canvas, Rect, FItem->GetColor());
}

void TItemDisplay::DrawValue()
{
    if (Canvas == nullptr)
        return;
    DrawValueBackground();
    if (!FItem->GetShowPreview() || !FItem->HasPreview())
        return;
    // The preview frame is 20 pixels wide with a 1-pixel inset, so DrawPreview gets an
    // 18-pixel-wide interior from Rect.left+2 to Rect.left+20.
    const TRect frame{Rect.left + 1, Rect.top + 1, Rect.left + 21, Rect.bottom - 1};
    Frame(Canvas, frame, clBlack);
    DrawPreview(TRect{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1});
}

// The base draws nothing inside the frame.
void TItemDisplay::DrawPreview(const TRect&) {}

void TTextualItemDisplay::GetTextRect(TRect& rect)
{
    rect = Rect;
    // An offset of 30 puts the text clear of the preview frame, which ends at Rect.left+21.
    rect.left += GetItem()->GetShowPreview() ? 30 : 3;
}

void TTextualItemDisplay::DrawValue()
{
    TItemDisplay::DrawValue();
    DrawText();
}

void TTextualItemDisplay::DrawText()
{
    if (Canvas == nullptr)
        return;
    const TCustomPropertyItem* item = GetItem();
    Canvas->SetFont(item->GetValueFont());
    std::string text = item->GetDisplayText();
    // Empty display text falls back to the item's empty-value placeholder, drawn in gray. If that
    // is empty too, nothing is drawn.
    if (text.empty()) {
        text = item->GetEmptyValue();
        Canvas->GetFont()->SetColor(clGrayText);
    }
    if (text.empty())
        return;
    TRect r;
    GetTextRect(r);
    TGraphicsProvider::DrawText(Canvas, r, taLeftJustify, text, RightToLeft(BiDiMode));
}

// Emits one mask character per UTF-8 code point, not per byte. For example, a three-byte value
// made of a two-byte letter and a digit yields two masks. The mask itself is encoded once and then
// repeated.
std::string PasswordMask(std::string_view value, char16_t mask)
{
    std::string one;
    AppendUtf8(one, mask);
    std::string masked;
    for (std::size_t at = 0; at < value.size();) {
        NextUtf8CodePoint(value, at);
        masked += one;
    }
    return masked;
}

// ---- Geometry of the toolbar and track-bar cells ---------------------------------------------------------

int ToolbarButtonLeft(const TRect& cell, int index, int buttonCount, int buttonWidth, bool rightJustify)
{
    // Right-justified buttons end at cell.right. With 3 buttons 20 wide and cell.right 200, button
    // 0 starts at 140.
    return rightJustify ? cell.right + buttonWidth * (index - buttonCount) : cell.left + index * buttonWidth;
}

// x is relative to the cell's left edge, and the result is -1 outside the buttons. With cellWidth
// 200, 3 buttons 20 wide and right justification, start is 140: x=165 gives 1 and x=130 gives -1.
int ToolbarButtonAt(int x, int cellWidth, int buttonCount, int buttonWidth, bool rightJustify)
{
    if (buttonWidth <= 0 || x < 0)
        return -1;
    const int start = rightJustify ? cellWidth - buttonCount * buttonWidth : 0;
    if (x < start)
        return -1;
    const int index = (x - start) / buttonWidth;
    return index < buttonCount ? index : -1;
}

// The offset is proportional and rounded to the nearest pixel, and an empty or inverted range
// gives 0. For example, a 100-pixel track at position 3 in 0..10 gives 30.
int TrackThumbOffset(int trackLength, int position, int min, int max)
{
    if (max <= min)
        return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(trackLength) * (position - min) / (max - min)));
}

// The track begins after the margin and the text width and is scaled by max-min+1 steps. With
// cellWidth 120, margin 5 and textWidth 10, the track is 100; x=65 gives a share of 0.5, and with
// min 0 and max 9 that makes position 5.
bool TrackPositionAt(int x, int y, int cellWidth, int cellHeight, int margin, int textWidth, int min, int max,
                     int& position)
{
    const int trackLength = cellWidth - 2 * margin - textWidth;
    if (max <= min || trackLength <= 0)
        return false;
    if (x < margin || x >= cellWidth - margin || y < 0 || y >= cellHeight)
        return false;
    const double share = static_cast<double>(x - textWidth - margin) / trackLength;
    position = static_cast<int>(std::nearbyint(share * (max - min + 1))) + min;
    return true;
}

}  // namespace ovrel::inspector

/*
 * Measures, paints and handles input for one item in one view, in the framework's own toolbar or
 * menu look. CalcSize and the two paint paths share their geometry: split and drop-down arrow
 * widths, the toolbar padding, and the menu image column scaled from the image list. MouseDown and
 * MouseUp work as a pair through the view's capture: a press on the button part of a toolbar-style
 * viewer captures, and the release executes only if that capture was still held. Accessibility
 * actions are queued under the viewer's ITBAccActionHandler pointer and cancelled under the same
 * pointer when the viewer goes, so a queued call never reaches a freed viewer.
 */
#include "toolbars/Viewers.h"

#include "toolbars/AccObjects.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolbars/CaptionText.h"
#include "toolbars/ListHelpers.h"
#include "toolbars/PlatformSettings.h"
#include "toolbars/VerticalText.h"
#include "toolbars/View.h"
#include "toolbars/View_p.h"
#include "toolkit/ActnList.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/SysUtils.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

// The arrow part of a split button in a toolbar, and the drop-down arrow of a plain one.
constexpr int kSplitArrowWidth = 11;
constexpr int kDropdownArrowWidth = 8;
// Toolbar-style viewers keep this much around their content on each side.
constexpr int kToolbarPadding = 3;

bool Has(const TTBCustomItem* item, TTBItemStyle bits) { return detail::HasStyle(item, bits); }

// Fills rect with the 8 x 8 dither of button face and button highlight that marks a checked button.
void FillDither(HDC dc, const TRect& rect)
{
    static constexpr std::array<std::uint16_t, 8> kRows{0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555};
    // The pattern bitmap and brush are released when this function returns; FillRect has used them
    // by then.
    const OwnedObject pattern(CreateBitmap(8, 8, 1, 1, kRows.data()));
    const OwnedObject brush(CreatePatternBrush(pattern.Get()));
    // A monochrome pattern brush paints its set bits in the text colour and its clear bits in the
    // background colour, so both are set here and restored afterwards.
    const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    FillRect(dc, &rect, brush.Get());
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

// The platform's menu arrow glyph in rect, painted through its mask; embossed when disabled.
void DrawMenuArrow(HDC dc, const TRect& rect, bool enabled, COLORREF color)
{
    const int w = WidthOf(rect);
    const int h = HeightOf(rect);
    if (w <= 0 || h <= 0)
        return;
    // The glyph is first drawn into a monochrome mask of rect's size, then stamped onto dc through
    // the brush, so it takes any colour rather than the platform's menu text colour.
    const OwnedObject mask(CreateBitmap(w, h, 1, 1, nullptr));
    {
        const MemoryDC maskDC;
        const SelectedObject selected(maskDC.Get(), mask.Get());
        TRect glyph{0, 0, w, h};
        DrawFrameControl(maskDC.Get(), &glyph, DFC_MENU, DFCS_MENUARROW);
    }
    const auto paint = [&](int dx, COLORREF c) {
        const OwnedObject brush(CreateSolidBrush(c));
        DrawMonoGlyph(dc, mask.Get(), rect.left + dx, rect.top + dx, brush.Get());
    };
    if (enabled) {
        paint(0, color);
    } else {
        paint(1, GetSysColor(COLOR_BTNHIGHLIGHT));
        paint(0, GetSysColor(COLOR_BTNSHADOW));
    }
}

// A small triangle pointing down, centred in rect: the drop-down arrow of toolbar buttons.
void DrawDropdownArrow(HDC dc, const TRect& rect, COLORREF color)
{
    static constexpr std::array<BYTE, 3> kRows{0xF8, 0x70, 0x20};
    const OwnedObject brush(CreateSolidBrush(color));
    // The offsets centre the glyph in rect; for a rect 8 wide and 12 high the glyph goes at (left
    // + 1, top + 4).
    DrawMonoGlyph(dc, kRows, rect.left + (WidthOf(rect) - 5) / 2, rect.top + (HeightOf(rect) - 3) / 2, brush.Get());
}

// The check mark of a menu item without an image.
void DrawCheckMark(HDC dc, const TRect& column)
{
    const int cx = column.left + WidthOf(column) / 2;
    const int cy = column.top + HeightOf(column) / 2;
    const std::array<POINT, 7> mark{POINT{cx - 3, cy - 1}, POINT{cx - 1, cy + 1}, POINT{cx + 3, cy - 3},
                                    POINT{cx + 3, cy - 1}, POINT{cx - 1, cy + 3}, POINT{cx - 3, cy + 1},
                                    POINT{cx - 3, cy - 1}};
    const std::array<POINT, 5> light{POINT{cx - 3, cy + 2}, POINT{cx - 1, cy + 4}, POINT{cx + 4, cy - 1},
                                     POINT{cx + 4, cy - 3}, POINT{cx + 4, cy - 3}};
    const OwnedObject textPen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT)));
    const OwnedObject lightPen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    const SelectedObject selected(dc, textPen.Get());
    Polyline(dc, mark.data(), static_cast<int>(mark.size()));
    // The SelectedObject guard still restores the dc's original pen on exit, though a second pen
    // was selected over the first.
    SelectObject(dc, lightPen.Get());
    Polyline(dc, light.data(), static_cast<int>(light.size()));
}

// Edges of the platform by their kind number.
void DrawFrame(HDC dc, TRect rect, bool sunken)
{
    DrawEdge(dc, &rect, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Life

TTBItemViewer::TTBItemViewer(TTBView* view, TTBCustomItem* item, int groupLevel)
    : FGroupLevel(groupLevel), FItem(item), FView(view)
{
    CountItemObject();
}

TTBItemViewer::~TTBItemViewer()
{
    // Drops any queued accessibility call for this viewer; it was queued under the same interface
    // pointer in PostDeferredCall.
    CancelDeferredCalls(static_cast<const ITBAccActionHandler*>(this));
    // A client may still hold the object: it stays, answering that the viewer is gone.
    if (FAccObject != nullptr) {
        // The object is told first so that it answers for a gone viewer; Release then gives up
        // only the viewer's own reference.
        FAccObject->ClientIsDestroying();
        FAccObject->Release();
    }
    UncountItemObject();
}

TTBItemViewerAccObject* TTBItemViewer::GetAccObject()
{
    // Made on first request; the reference from creation is the one the viewer keeps and gives up
    // in the destructor.
    if (FAccObject == nullptr)
        FAccObject = new TTBItemViewerAccObject(this);
    return FAccObject;
}

// ---------------------------------------------------------------------------------------------------------
// Texts and predicates

std::string TTBItemViewer::GetCaptionText() const
{
    const std::string& caption = FItem->GetCaption();
    // With no Tab, find gives npos and the whole caption is kept: "&Open\tCtrl+O" gives "&Open",
    // "&Open" stays "&Open".
    return caption.substr(0, caption.find('\t'));
}

std::string TTBItemViewer::GetHintText() const
{
    std::string hint = GetShortHint(FItem->GetHint());
    // The caption stands in for a missing hint, except on a plain submenu item whose caption is
    // shown.
    if (hint.empty() && (!Has(FItem, itsSubmenu) || Has(FItem, itsSplitButton) || !CaptionShown()))
        hint = StripAccelChars(StripTrailingPunctuation(GetCaptionText()));
    if (auto* action = dynamic_cast<TCustomAction*>(FItem->GetAction())) {
        // An action's DoHint may change the hint, or veto it by returning false, which leaves no
        // hint at all.
        if (!action->DoHint(hint))
            hint.clear();
    }
    if (!hint.empty() && Application()->GetHintShortCuts() && FItem->GetShortCut() != 0)
        hint = Format("%s (%s)", {hint, ShortCutToText(FItem->GetShortCut())});
    return hint;
}

bool TTBItemViewer::CaptionShown() const
{
    const bool imageAbove = FItem->GetEffectiveOptions().Contains(tboImageAboveCaption);
    // An empty caption counts as shown only with the image above it, so that the caption's space
    // is kept.
    if (GetCaptionText().empty())
        return imageAbove;
    const TTBItemDisplayMode mode = FItem->GetDisplayMode();
    // Image only: a toolbar-sized item that has an image and whose mode asks for neither text only
    // nor image and text.
    const bool imageOnly =
        IsToolbarSize() && FItem->GetImageIndex() >= 0 && mode != nbdmTextOnly && mode != nbdmImageAndText;
    return !imageOnly || imageAbove;
}

bool TTBItemViewer::ImageShown() const
{
    if (FItem->GetImageIndex() < 0)
        return false;
    const TTBItemDisplayMode mode = FItem->GetDisplayMode();
    // nbdmTextOnlyInMenus shows the image only where the viewer is toolbar style.
    return mode == nbdmDefault || mode == nbdmImageAndText || (mode == nbdmTextOnlyInMenus && IsToolbarStyle());
}

TCustomImageList* TTBItemViewer::GetImageList() const
{
    if (FItem->GetImages() != nullptr)
        return FItem->GetImages();
    // Each view's current parent item is tried before its parent item, then the walk goes up to
    // the parent view; the first submenu image list found wins.
    for (const TTBView* view = FView; view != nullptr; view = view->GetParentView()) {
        if (view->GetCurParentItem() != nullptr && view->GetCurParentItem()->GetSubMenuImages() != nullptr)
            return view->GetCurParentItem()->GetSubMenuImages();
        if (view->GetParentItem() != nullptr && view->GetParentItem()->GetSubMenuImages() != nullptr)
            return view->GetParentItem()->GetSubMenuImages();
    }
    return nullptr;
}

bool TTBItemViewer::IsRotated() const
{
    const TTBItemOptions options = FItem->GetEffectiveOptions();
    return FView->IsVertical() && !options.Contains(tboNoRotation) && !options.Contains(tboImageAboveCaption);
}

bool TTBItemViewer::IsToolbarSize() const
{
    return FView->IsToolbar() || FItem->GetEffectiveOptions().Contains(tboToolbarSize);
}

bool TTBItemViewer::IsToolbarStyle() const
{
    return FView->IsToolbar() || FItem->GetEffectiveOptions().Contains(tboToolbarStyle);
}

bool TTBItemViewer::IsPtInButtonPart(int x, int) const
{
    if (Has(FItem, itsSplitButton)) {
        const int arrow = IsToolbarStyle() ? kSplitArrowWidth : GetSystemMetrics(SM_CXMENUCHECK);
        // The arrow part is the right end: in a toolbar-style viewer 40 wide, x below 29 executes
        // and x from 29 on opens the pop-up.
        return x < WidthOf(FBoundsRect) - arrow;
    }
    // Without a split, a submenu item has no button part at all, and any other item is all button;
    // y plays no part.
    return !Has(FItem, itsSubmenu);
}

bool TTBItemViewer::UsesSameWidth() const
{
    const TTBItemOptions options = FItem->GetEffectiveOptions();
    return options.Contains(tboImageAboveCaption) && options.Contains(tboSameWidth) && IsToolbarSize();
}

int TTBItemViewer::GetAccRole() const
{
    // The order matters: a control item or a separator keeps its role even inside a menu.
    if (detail::IsControlItem(FItem))
        return ROLE_SYSTEM_CLIENT;
    if (Has(FItem, itsSeparator))
        return ROLE_SYSTEM_SEPARATOR;
    if (FView->IsPopup() || (FView->GetStyle() & ViewStyleMenuBar) != 0)
        return ROLE_SYSTEM_MENUITEM;
    if (Has(FItem, itsSubmenu))
        return ROLE_SYSTEM_BUTTONMENU;
    return ROLE_SYSTEM_PUSHBUTTON;
}

bool TTBItemViewer::GetAccValue(std::string&) const { return false; }

int TTBItemViewer::IndexInView() const { return FView->IndexOfViewer(this); }

TPoint TTBItemViewer::ScreenToViewer(TPoint screenPoint) const
{
    TPoint p = screenPoint;
    // With no window, the screen point is taken as client coordinates unchanged.
    if (FView->GetWindow() != nullptr)
        p = FView->GetWindow()->ScreenToClient(screenPoint);
    return TPoint{p.x - FBoundsRect.left, p.y - FBoundsRect.top};
}

// ---------------------------------------------------------------------------------------------------------
// Measuring

void TTBItemViewer::CalcSize(TCanvas* canvas, int& width, int& height)
{
    HDC dc = canvas->GetHandle();
    const bool toolbarStyle = IsToolbarStyle();
    const TTBItemOptions options = FItem->GetEffectiveOptions();
    TCustomImageList* images = GetImageList();
    // In toolbar style the 6 is kToolbarPadding on both sides, the inset PaintToolbarStyle takes
    // off the button.
    width = height = toolbarStyle ? 6 : 0;

    if (!toolbarStyle || CaptionShown()) {
        const std::string caption = GetCaptionText();
        const int extra = toolbarStyle ? 6 : 0;
        // A rotated caption runs down the button, so its text height adds to the width and its
        // measured width to the height.
        if (IsRotated()) {
            const OwnedObject vertical(CreateVerticalFont(dc));
            const SavedDC saved(dc);
            if (vertical.Get() != nullptr)
                SelectObject(dc, vertical.Get());
            width += GetTextHeight(dc);
            height += MeasureCaptionWidth(dc, caption, true) + extra;
        } else {
            height += GetTextHeight(dc);
            width += MeasureCaptionWidth(dc, caption, true) + extra;
        }
    }

    if (toolbarStyle) {
        if (ImageShown() && images != nullptr) {
            if (IsRotated() || options.Contains(tboImageAboveCaption)) {
                height += images->GetHeight();
                width = std::max(width, images->GetWidth() + 7);
            } else {
                width += images->GetWidth() + 1;
                height = std::max(height, images->GetHeight() + 6);
            }
        }
        if (Has(FItem, itsSubmenu)) {
            if (Has(FItem, itsSplitButton))
                width += kSplitArrowWidth;
            else if (options.Contains(tboDropdownArrow))
                (FView->IsVertical() ? height : width) += kDropdownArrowWidth;
        }
        return;
    }

    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    // In menu style the height from the caption step is replaced; only its width is kept. With
    // tmHeight 13 and no leading this gives 17, and 16-pixel images raise it to 19.
    height = metrics.tmHeight + metrics.tmExternalLeading + 4;
    if (images != nullptr)
        height = std::max(height, images->GetHeight() + 3);
    const int imageColumn =
        images != nullptr ? MulDiv(images->GetWidth() + 3, height, images->GetHeight() + 3) : height;
    width += imageColumn + 6;
    const std::string shortCut = FItem->GetShortCutText();
    if (!shortCut.empty())
        width += GetTextWidthPlain(dc, shortCut) + height - 6;
    // The last column, one row height wide, holds the submenu arrow; PaintMenuStyle ends the
    // caption there.
    width += height;
}

void TTBSeparatorItemViewer::CalcSize(TCanvas* canvas, int& width, int& height)
{
    if (IsToolbarStyle()) {
        width = height = 6;
        return;
    }
    width = 0;
    // Two thirds of the text height, rounded up: a text height of 16 gives 11.
    height = DivRoundUp(GetTextHeight(canvas->GetHandle()) * 2, 3);
}

// ---------------------------------------------------------------------------------------------------------
// Painting: the framework's own look, in place wherever no themed viewer is

UINT TTBItemViewer::CaptionPrefixFormat() const
{
    // The underline of accelerator marks is hidden only when the view follows the system, the
    // view's state has accelerators hidden and the platform setting does not force them on.
    const bool hidden = (FView->GetStyle() & ViewStyleAccelsFollowSystem) != 0 &&
                        (FView->GetState() & ViewStateAccelsShown) == 0 && !AlwaysShowAccelerators();
    return hidden ? DT_HIDEPREFIX : 0;
}

void TTBItemViewer::DrawItemCaption(TCanvas* canvas, TRect rect, const std::string& caption, bool emboss, UINT format)
{
    HDC dc = canvas->GetHandle();
    SetBkMode(dc, TRANSPARENT);
    const auto draw = [&](TRect r) {
        if (IsRotated())
            DrawVerticalText(dc, caption, r, format);
        else
            DrawText(dc, caption, &r, format);
    };
    // Embossed: the highlight copy one pixel down and right, then the shadow copy in place; the
    // caller's text colour is restored after.
    if (emboss) {
        const COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        OffsetRect(&rect, 1, 1);
        draw(rect);
        OffsetRect(&rect, -1, -1);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        draw(rect);
        SetTextColor(dc, old);
    } else {
        draw(rect);
    }
}

void TTBItemViewer::Paint(TCanvas* canvas, const TRect& clientRect, bool selected, bool pushed, bool emboss)
{
    // The bold style is added to the canvas's font and not taken off here; the view sets the font
    // before each paint.
    if (FItem->GetEffectiveOptions().Contains(tboDefault))
        canvas->GetFont()->SetStyle(canvas->GetFont()->GetStyle() + TFontStyles{fsBold});
    if (IsToolbarStyle())
        PaintToolbarStyle(canvas, clientRect, selected, pushed, emboss);
    else
        PaintMenuStyle(canvas, clientRect, selected, emboss);
}

void TTBItemViewer::PaintToolbarStyle(TCanvas* canvas, const TRect& clientRect, bool selected, bool pushed, bool emboss)
{
    HDC dc = canvas->GetHandle();
    const bool enabled = FItem->GetEnabled() || FView->GetCustomizing();
    const bool checked = FItem->GetChecked();
    const bool split = Has(FItem, itsSubmenu) && Has(FItem, itsSplitButton);
    const bool dropdown = Has(FItem, itsSubmenu) && !split && FItem->GetEffectiveOptions().Contains(tboDropdownArrow);
    const bool vertical = FView->IsVertical();

    TRect button = clientRect;
    TRect arrow{};
    if (split) {
        button.right -= kSplitArrowWidth;
        // The split arrow is a column kSplitArrowWidth wide at the right, drawn outside the button
        // part.
        arrow = TRect{button.right, clientRect.top, clientRect.right, clientRect.bottom};
    } else if (dropdown) {
        if (vertical) {
            button.bottom -= kDropdownArrowWidth;
            arrow = TRect{clientRect.left, button.bottom, clientRect.right, clientRect.bottom};
        } else {
            button.right -= kDropdownArrowWidth;
            arrow = TRect{button.right, clientRect.top, clientRect.right, clientRect.bottom};
        }
    }

    const bool framed = (selected && enabled) || checked;
    // In a split button, pushed without capture means the arrow part is down, so only a press that
    // captured (the button part) sinks the button.
    const bool buttonDown = split ? (pushed && FView->GetCapture()) || checked : pushed || checked;
    if (split) {
        if (framed)
            DrawFrame(dc, button, buttonDown);
        if (selected && enabled)
            DrawFrame(dc, arrow, pushed && !FView->GetCapture());
    } else if (framed) {
        DrawFrame(dc, clientRect, buttonDown);
    }
    // A checked button shows the dither only while not selected, inside its one-pixel frame.
    if (checked && !selected) {
        TRect inner = button;
        InflateRect(&inner, -1, -1);
        FillDither(dc, inner);
    }

    TRect content = button;
    InflateRect(&content, -kToolbarPadding, -kToolbarPadding);
    // A sunken button moves its content one pixel down and right.
    if (buttonDown)
        OffsetRect(&content, 1, 1);
    const COLORREF textColor = GetTextColor(dc);
    if (split || dropdown) {
        TRect glyph = arrow;
        if (split && pushed && !FView->GetCapture())
            OffsetRect(&glyph, 1, 1);
        if (split)
            glyph.right -= 2;
        DrawDropdownArrow(dc, glyph, enabled ? textColor : GetSysColor(COLOR_GRAYTEXT));
    }

    TCustomImageList* images = GetImageList();
    const bool showImage = ImageShown() && images != nullptr;
    const bool showCaption = CaptionShown();
    TRect captionRect = content;
    if (showImage) {
        const bool above = IsRotated() || FItem->GetEffectiveOptions().Contains(tboImageAboveCaption);
        int x = content.left + (WidthOf(content) - images->GetWidth()) / 2;
        int y = content.top + (HeightOf(content) - images->GetHeight()) / 2;
        if (showCaption && above) {
            y = content.top;
            captionRect.top = content.top + images->GetHeight();
        } else if (showCaption) {
            x = content.left;
            // The one-pixel gap matches the image width plus 1 that CalcSize adds beside the
            // image.
            captionRect.left = content.left + images->GetWidth() + 1;
        }
        images->Draw(canvas, x, y, FItem->GetImageIndex(), enabled);
    }
    if (showCaption)
        DrawItemCaption(canvas, captionRect, GetCaptionText(), emboss,
                        DT_SINGLELINE | DT_CENTER | DT_VCENTER | CaptionPrefixFormat());
}

void TTBItemViewer::PaintMenuStyle(TCanvas* canvas, const TRect& clientRect, bool selected, bool emboss)
{
    HDC dc = canvas->GetHandle();
    const bool enabled = FItem->GetEnabled() || FView->GetCustomizing();
    const bool checked = FItem->GetChecked();
    const int h = HeightOf(clientRect);
    TCustomImageList* images = GetImageList();
    const int column = images != nullptr ? MulDiv(images->GetWidth() + 3, h, images->GetHeight() + 3) : h;
    const bool showImage = ImageShown() && images != nullptr;
    const bool split = Has(FItem, itsSplitButton);
    const int splitWidth = GetSystemMetrics(SM_CXMENUCHECK);
    const TRect imageColumn{clientRect.left, clientRect.top, clientRect.left + column, clientRect.bottom};

    if (selected) {
        TRect row = clientRect;
        // The highlight leaves out the image column when it holds an image or a check mark, and
        // leaves out the split part of an enabled split item.
        if (showImage || checked)
            row.left = imageColumn.right;
        if (split && enabled)
            row.right -= splitWidth;
        canvas->FillRect(row);
    }
    if (showImage) {
        if (checked) {
            TRect frame = imageColumn;
            InflateRect(&frame, -1, -1);
            // A checked image sits in a sunken frame; the dither fills it only when the row is not
            // selected.
            if (!selected)
                FillDither(dc, frame);
            DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
        }
        images->Draw(canvas, imageColumn.left + (column - images->GetWidth()) / 2,
                     imageColumn.top + (h - images->GetHeight()) / 2, FItem->GetImageIndex(), enabled);
    } else if (checked) {
        DrawCheckMark(dc, imageColumn);
    }

    const UINT prefix = CaptionPrefixFormat();
    // The caption starts 3 pixels past the image column and stops one row height from the right,
    // before the arrow column.
    TRect captionRect{imageColumn.right + 3, clientRect.top, clientRect.right - h, clientRect.bottom};
    DrawItemCaption(canvas, captionRect, GetCaptionText(), emboss, DT_SINGLELINE | DT_VCENTER | prefix);
    const std::string shortCut = FItem->GetShortCutText();
    if (!shortCut.empty()) {
        TRect shortCutRect = captionRect;
        // The shortcut is right-aligned in the caption's area; its left edge never goes left of
        // the caption's own.
        shortCutRect.left = std::max(captionRect.left, captionRect.right - GetTextWidthPlain(dc, shortCut));
        DrawItemCaption(canvas, shortCutRect, shortCut, emboss, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (Has(FItem, itsSubmenu)) {
        const TRect arrowArea{clientRect.right - h, clientRect.top, clientRect.right, clientRect.bottom};
        DrawMenuArrow(dc, arrowArea, enabled, GetTextColor(dc));
        if (split) {
            TRect part{clientRect.right - splitWidth, clientRect.top, clientRect.right, clientRect.bottom};
            // The split part, as wide as a menu check mark, is outlined at the right end of the
            // row.
            DrawEdge(dc, &part, BDR_SUNKENOUTER, BF_RECT);
        }
    }
}

void TTBSeparatorItemViewer::Paint(TCanvas* canvas, const TRect& clientRect, bool, bool, bool)
{
    if (const auto* separator = dynamic_cast<const TTBSeparatorItem*>(GetItem()); separator && separator->GetBlank())
        return;
    HDC dc = canvas->GetHandle();
    const bool lineBreak = IsDrawnAsLineBreak();
    // A line break flips the direction: in a horizontal toolbar a normal separator is a vertical
    // line and a line-break separator a horizontal one.
    const bool horizontal = (!IsToolbarStyle() || GetView()->IsVertical()) != lineBreak;
    TRect r = clientRect;
    if (horizontal) {
        int inset = 0;
        if (!IsToolbarStyle())
            inset = 12;
        else if (lineBreak)
            inset = GetView()->GetOrientation() == tbvoFloating ? 1 : 4;
        // A two-pixel etched line near the middle: a height of 11 gives a line from 4 to 6.
        const int top = HeightOf(r) / 2 - 1;
        TRect line{r.left + inset, r.top + top, r.right - inset, r.top + top + 2};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    } else {
        const int inset = lineBreak ? 4 : 0;
        const int left = WidthOf(r) / 2 - 1;
        TRect line{r.left + left, r.top + inset, r.left + left + 2, r.bottom - inset};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Input

void TTBItemViewer::MouseDown(TShiftState shift, int x, int y, bool& mouseDownOnMenu)
{
    TTBView* view = FView;
    const bool rootToolbar = view->GetParentView() == nullptr && view->IsToolbar();
    if (!FItem->GetEnabled()) {
        // A press on a disabled item of the root toolbar ends the menu loop rather than leaving it
        // open.
        if (rootToolbar)
            view->EndModal();
        return;
    }
    if (!IsPtInButtonPart(x, y)) {
        // A second press on the open menu-bar item closes its menu on the release.
        const bool wasOpen = view->GetOpenViewer() == this;
        if (!view->OpenChildPopup(false))
            return;
        if (wasOpen && rootToolbar)
            mouseDownOnMenu = true;
        // A double click on a submenu arrow runs the first default item of the opened pop-up that
        // is present, selectable, enabled and visible; split buttons leave this out.
        if (shift.Contains(ssDouble) && !Has(FItem, itsSplitButton)) {
            TTBView* child = view->GetOpenViewerView();
            for (int i = 0; child != nullptr && i < child->GetViewerCount(); ++i) {
                TTBItemViewer* v = child->GetViewer(i);
                const TTBCustomItem* item = v->GetItem();
                if (v->IsPresent() && item->GetEffectiveOptions().Contains(tboDefault) && Has(item, itsSelectable) &&
                    item->GetEnabled() && item->GetVisible()) {
                    v->Execute(true);
                    break;
                }
            }
        }
    } else if (IsToolbarStyle()) {
        // The press on a toolbar button closes open pop-ups and captures, which MouseUp needs in
        // order to execute; a menu-style button part does nothing on the press.
        view->CancelChildPopups();
        view->BeginCapture();
        view->InvalidateViewer(this);
    }
}

void TTBItemViewer::MouseUp(int x, int y, bool mouseDownOnMenu)
{
    TTBView* view = FView;
    // Read before CancelCapture clears it.
    const bool wasCaptured = view->GetCapture();
    view->CancelCapture();
    const bool rootToolbar = view->GetParentView() == nullptr && view->IsToolbar();
    // The release executes only over this same selected, enabled viewer, and not when the item
    // passes clicks on.
    if (view->GetMouseOverSelected() && view->GetSelected() == this && FItem->GetEnabled() &&
        !Has(FItem, itsPassClicks)) {
        if (IsPtInButtonPart(x, y)) {
            // A toolbar-style button runs only if the press on it captured; a menu row runs on the
            // release alone.
            if (wasCaptured || !IsToolbarStyle())
                Execute(true);
        } else if (rootToolbar && mouseDownOnMenu) {
            view->EndModal();
        }
    } else if (rootToolbar) {
        // A release anywhere else on the root toolbar ends the menu loop.
        view->EndModal();
    }
}

void TTBItemViewer::MouseMove(int, int) {}

void TTBItemViewer::MouseWheel(int, int, int) {}

void TTBItemViewer::KeyDown(std::uint16_t&, TShiftState) {}

void TTBItemViewer::GetCursor(TPoint, HCURSOR&) {}

// The item hears of selection: true on entering, false in Leaving.
void TTBItemViewer::Entering(TTBItemViewer*) { FItem->OnSelect(FItem, this, true); }

void TTBItemViewer::Leaving() { FItem->OnSelect(FItem, this, false); }

// Redraws the button, which no longer appears pressed.
void TTBItemViewer::LosingCapture() { FView->InvalidateViewer(this); }

// ---------------------------------------------------------------------------------------------------------
// Executing

bool TTBItemViewer::DoExecute()
{
    // Always true here; Execute gives priority only when DoExecute says it ran, which an
    // overriding viewer may deny.
    FView->EndModalWithExecute(this);
    return true;
}

void TTBItemViewer::Execute(bool givePriority)
{
    if (DoExecute() && givePriority)
        FView->GivePriority(this);
}

// Queued under the interface pointer, the one the destructor cancels.
void TTBItemViewer::PostDeferredCall(WPARAM flag) { QueueDeferredCall(static_cast<ITBAccActionHandler*>(this), flag); }

bool TTBItemViewer::IsWindowUsable() const
{
    TWinControl* window = FView->GetWindow();
    // Checked first so that GetHandle is reached only for an existing handle.
    if (window == nullptr || !window->HandleAllocated())
        return false;
    HWND handle = window->GetHandle();
    if (!IsWindowVisible(handle))
        return false;
    // Every window up the parent chain must be enabled, not only this one.
    for (HWND w = handle; w != nullptr; w = ui::GetParent(w)) {
        if (!IsWindowEnabled(w))
            return false;
    }
    // Inside the menu loop the active window does not matter.
    if ((FView->GetState() & ViewStateModal) != 0)
        return true;
    HWND active = GetActiveWindow();
    // Otherwise the view's window, or one of its parents, must be the active window.
    for (HWND w = handle; w != nullptr; w = ui::GetParent(w)) {
        if (w == active)
            return true;
    }
    return false;
}

void TTBItemViewer::HandleAccAction(bool execute)
{
    if (execute) {
        // Executing also needs the item present, visible, enabled and selectable; only selecting
        // needs no more than a usable window.
        const bool available = IsPresent() && FItem->GetVisible() && FItem->GetEnabled() && Has(FItem, itsSelectable);
        if (!available || !IsWindowUsable())
            return;
    } else if (!IsWindowUsable()) {
        return;
    }
    TTBView* view = FView;
    view->Select(this);
    view->ScrollSelectedIntoView();
    // In the menu loop the selection is executed at once; outside it, only a root view with no
    // capture anywhere enters the toolbar loop, carrying the execute request with it.
    if ((view->GetState() & ViewStateModal) != 0) {
        if (execute)
            view->ExecuteSelected(true);
    } else if (view->GetParentView() == nullptr && ui::GetCapture() == nullptr) {
        view->EnterToolbarLoop(execute ? tbetExecuteSelected : 0);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The item tree's viewer classes

TTBItemViewerClass TTBCustomItem::GetItemViewerClass(TTBView*) const { return TTBItemViewerClass::Of<TTBItemViewer>(); }

TTBItemViewerClass TTBSeparatorItem::GetItemViewerClass(TTBView*) const
{
    // Separators get the viewer with the gap and etched line; every other item gets the plain
    // viewer above.
    return TTBItemViewerClass::Of<TTBSeparatorItemViewer>();
}

}  // namespace ovrel::toolbars

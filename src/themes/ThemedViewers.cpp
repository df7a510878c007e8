/*
 * Measures and paints themed toolbar buttons, menu rows and separators entirely through the
 * current theme, falling back to zero metrics when no theme runs. CalcSize builds an item's size
 * from its caption's text size, its image size and the theme's integer metrics, with one branch
 * for toolbar style and one for menu rows. Paint hands the work to a TPaintPass whose steps run in
 * a fixed order: each step fills fields that later steps read, such as the record passed to the
 * theme, the caption size, the kept text colour and the shrinking content rectangle. GetTextSize
 * reloads the canvas font on every call, so painting keeps the text colour apart and restores it
 * before each caption.
 */
#include "themes/ThemedViewers.h"

#include "themes/Nexus.h"
#include "themes/ThemedCommon.h"
#include "themes/ThemedItems.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/SysTables.h"
#include "toolbars/PlatformSettings.h"
#include "toolbars/VerticalText.h"
#include "toolbars/View.h"

#include <algorithm>

namespace ovrel::themes {

using namespace ovrel::toolkit;
using namespace ovrel::toolbars;
using ui::HDC;
using ui::UINT;

namespace {

// True when any one of the bits is set in the item's style, not only when all of them are.
bool HasStyle(const TTBCustomItem* item, TTBItemStyle bits) { return (item->GetItemStyle() & bits) != 0; }

// Null for an item that is not a TTBXCustomItem; callers then use defaults instead of themed
// settings.
const TTBXCustomItem* ThemedItem(const TTBCustomItem* item) { return dynamic_cast<const TTBXCustomItem*>(item); }

TTBXItemLayout ItemLayout(const TTBCustomItem* item)
{
    const TTBXCustomItem* themed = ThemedItem(item);
    // A plain item counts as tbxlAuto, so ResolvedLayout and IsCaptionRotated apply their
    // automatic rules to it.
    return themed != nullptr ? themed->GetLayout() : tbxlAuto;
}

// The theme's size by index; 0 while no theme runs.
int Metric(int index)
{
    const TTBXTheme* theme = CurrentTheme();
    return theme != nullptr ? theme->GetIntegerMetric(index) : 0;
}

// Reads the metrics of whatever font is selected into the canvas's DC at the moment of the call,
// so callers set the font up first.
ui::TEXTMETRIC MetricsOf(TCanvas* canvas)
{
    ui::TEXTMETRIC metrics;
    ui::GetTextMetrics(canvas->GetHandle(), &metrics);
    return metrics;
}

bool InToolboxPopup(const TTBView* view) { return GetViewType(view) == VT_TOOLBOXPOPUP; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TTBXItemViewer: predicates

TTBXItemViewer::TTBXItemViewer(TTBView* view, TTBCustomItem* item, int groupLevel)
    : TTBItemViewer(view, item, groupLevel)
{}

// An item in a toolbox pop-up is measured and treated as a toolbar button even though its view is
// a pop-up.
bool TTBXItemViewer::IsToolbarSize() const { return TTBItemViewer::IsToolbarSize() || InToolboxPopup(GetView()); }

bool TTBXItemViewer::IsToolbarStyle() const { return TTBItemViewer::IsToolbarStyle() || InToolboxPopup(GetView()); }

// Only the x coordinate matters. A non-split item is all button part unless it opens a submenu, in
// which case it has no button part. A split item's drop part lies at its right edge: with a bounds
// width of 40 and a drop width of 12, x from 0 to 27 is the button part.
bool TTBXItemViewer::IsPtInButtonPart(int x, int) const
{
    if (!HasStyle(GetItem(), itsSplitButton))
        return !HasStyle(GetItem(), itsSubmenu);
    const int dropPart = IsToolbarStyle() ? Metric(IM_SPLITDROPWIDTH) : ui::GetSystemMetrics(ui::SM_CXMENUCHECK);
    return x < ui::WidthOf(GetBoundsRect()) - dropPart;
}

int TTBXItemViewer::GetAccRole() const
{
    const TTBXCustomItem* themed = ThemedItem(GetItem());
    // Only a TTBXCustomItem flagged as a toolbox pop-up that also opens a submenu gets the grid
    // role; every other item keeps the base viewer's role.
    if (themed != nullptr && themed->GetToolBoxPopup() && HasStyle(themed, itsSubmenu))
        return ui::ROLE_SYSTEM_BUTTONDROPDOWNGRID;
    return TTBItemViewer::GetAccRole();
}

bool TTBXItemViewer::IsImageShown() const { return ImageShown(); }

int TTBXItemViewer::GetItemMarginKind() const { return IsToolbarStyle() ? MID_TOOLBARITEM : MID_MENUITEM; }

TSize TTBXItemViewer::GetImageSize() const
{
    const TCustomImageList* images = GetImageList();
    return images != nullptr ? TSize{images->GetWidth(), images->GetHeight()} : TSize{0, 0};
}

UINT TTBXItemViewer::GetTextFlags() const
{
    const TTBView* view = GetView();
    // Prefixes are hidden only when accelerators are not forced on, the view follows the system
    // setting, and the view has not yet been told to show them.
    const bool hidden = !AlwaysShowAccelerators() && (view->GetStyle() & ViewStyleAccelsFollowSystem) != 0 &&
                        (view->GetState() & ViewStateAccelsShown) == 0;
    return hidden ? ui::DT_HIDEPREFIX : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Fonts and text

void TTBXItemViewer::AdjustFont(TFont* font, int stateFlags)
{
    TTBCustomItem* item = GetItem();
    // Bold is added to the existing styles first, so the item's own font settings and
    // OnAdjustFont, applied after it, can still override it.
    if (item->GetEffectiveOptions().Contains(tboDefault))
        font->SetStyle(font->GetStyle() + TFontStyles{fsBold});
    if (auto* themed = dynamic_cast<TTBXCustomItem*>(item)) {
        ApplyFontSettings(*themed->GetFontSettings(), *font);
        // OnAdjustFont runs last and gets the final say over the font.
        themed->OnAdjustFont(item, this, font, stateFlags);
    }
}

void TTBXItemViewer::GetTextSize(TCanvas* canvas, const std::string& text, TSize& size, int stateFlags, bool rotated,
                                 UINT format)
{
    // The output is cleared first, so an empty text returns 0 by 0 without touching the canvas
    // font.
    size = TSize{0, 0};
    if (text.empty())
        return;
    TFont* font = canvas->GetFont();
    // The canvas font is replaced by the view's font on every call, which discards any colour set
    // on it earlier.
    font->Assign(GetView()->GetFont());
    AdjustFont(font, stateFlags);
    HDC dc = canvas->GetHandle();
    if (rotated) {
        // The height is read before the vertical font is selected, so the rotated box is as wide
        // as the horizontal font is tall.
        const int fontHeight = MetricsOf(canvas).tmHeight;
        ui::SavedDC saved(dc);
        ui::OwnedObject vertical(CreateVerticalFont(dc));
        // If the vertical font cannot be created, the length is measured with the horizontal font.
        if (vertical.Get() != nullptr)
            ui::SelectObject(dc, vertical.Get());
        // DT_CALCRECT grows this 1-pixel-wide rectangle to fit the text; with DT_SINGLELINE its
        // width becomes the text's length.
        TRect bounds{0, 0, 1, 0};
        ui::DrawText(dc, text, &bounds, ui::DT_CALCRECT | ui::DT_SINGLELINE);  // '&' marks processed
        // Width and height are swapped here: the width is the font height and the height is the
        // text's length.
        size = TSize{fontHeight, ui::WidthOf(bounds)};
        return;
    }
    TRect bounds{0, 0, 1, 0};
    ui::DrawText(dc, text, &bounds, ui::DT_CALCRECT | format);
    // The rectangle starts at 0,0, so its right and bottom edges are the text's width and height.
    size = TSize{bounds.right, bounds.bottom};
}

// ---------------------------------------------------------------------------------------------------------
// Measuring

namespace {

// The layout in force: auto puts the image on top with tboImageAboveCaption or in a vertical view.
TTBXItemLayout ResolvedLayout(const TTBCustomItem* item, const TTBView* view)
{
    const TTBXItemLayout layout = ItemLayout(item);
    if (layout != tbxlAuto)
        return layout;
    return item->GetEffectiveOptions().Contains(tboImageAboveCaption) || view->IsVertical() ? tbxlGlyphTop
                                                                                            : tbxlGlyphLeft;
}

// A caption turns with a vertical toolbar unless the form chose the layout or put the image above it.
bool IsCaptionRotated(const TTBCustomItem* item, const TTBView* view, bool toolbarStyle)
{
    // Rotation needs toolbar style, so a caption in a menu row never turns.
    return toolbarStyle && view->IsVertical() && ItemLayout(item) == tbxlAuto &&
           !item->GetEffectiveOptions().Contains(tboImageAboveCaption);
}

}  // namespace

// In toolbar style a caption of 30 by 13 gives 6+30+4 = 40 by 6+13 = 19. A 16 by 16 image to the
// left then makes it 40+16+1 = 57 by max(19, 22) = 22; with the image on top it becomes max(40,
// 23) = 40 by 19+16 = 35.
void TTBXItemViewer::CalcSize(TCanvas* canvas, int& width, int& height)
{
    TTBCustomItem* item = GetItem();
    const TTBView* view = GetView();
    const bool toolbarStyle = IsToolbarStyle();
    TSize image = GetImageSize();
    // An image list with a zero or negative dimension counts as having no image.
    if (image.cx <= 0 || image.cy <= 0)
        image = TSize{0, 0};
    const TTBXItemLayout layout = ResolvedLayout(item, view);

    const bool captionShown = CaptionShown();
    bool rotated = false;
    TSize text{0, 0};
    if (captionShown) {
        rotated = IsCaptionRotated(item, view, toolbarStyle);
        // Menu rows and rotated captions are measured on one line; horizontal toolbar captions
        // keep their line breaks.
        const UINT format = rotated || !toolbarStyle ? ui::DT_SINGLELINE : 0;
        GetTextSize(canvas, GetCaptionText(), text, 0, rotated, format);
    }

    if (toolbarStyle) {
        width = height = 6;
        if (captionShown) {
            width += text.cx;
            height += text.cy;
            (rotated ? height : width) += 4;
        }
        const bool imageShown = IsImageShown() && image.cx > 0;
        if (imageShown) {
            if (layout == tbxlGlyphLeft) {
                width += image.cx + (FWide ? 1 : 0);
                height = std::max<int>(height, image.cy + 6);
            } else {
                height += image.cy;
                width = std::max<int>(width, image.cx + 7);
            }
        }
        if (HasStyle(item, itsSubmenu)) {
            if (HasStyle(item, itsSplitButton)) {
                width += Metric(IM_SPLITDROPWIDTH);
            } else if (item->GetEffectiveOptions().Contains(tboDropdownArrow)) {
                const int arrow = Metric(IM_DROPARROWWIDTH);
                // An arrow below the image shares space with it and grows the item only past
                // arrow+image+9; for example an arrow of 8 and an image of 16 need at least 33.
                if (layout == tbxlGlyphTop && imageShown && !rotated) {
                    if (view->IsVertical())
                        height = std::max<int>(height, arrow + image.cy + 2 + 7);
                    else
                        width = std::max<int>(width, arrow + image.cx + 2 + 7);
                } else {
                    (view->IsVertical() ? height : width) += arrow;
                }
            }
        }
    } else {
        const int cellX = Metric(IM_MENUPADDINGX);
        const int cellY = Metric(IM_MENUPADDINGY);
        width = 2 * cellX + text.cx;
        // The external leading is counted here and skipped again by PaintMenuCaption, so the
        // caption keeps its place in the row.
        height = 2 * cellY + text.cy + MetricsOf(canvas).tmExternalLeading;
        if (image.cx == 0)
            image = TSize{16, 16};
        height = std::max<int>(height, 2 * cellY + image.cy);
        width +=
            Metric(IM_MENUIMAGEGAP) + GetPopupMargin(this) + Metric(IM_MENUCAPTIONINDENT) + Metric(IM_MENUCAPTIONTRAIL);
        const std::string shortCut = item->GetShortCutText();
        if (!shortCut.empty()) {
            TSize shortCutSize;
            GetTextSize(canvas, shortCut, shortCutSize, 0, false, ui::DT_SINGLELINE);
            // The shortcut adds its own width plus the row height minus 6 as the gap before it.
            width += shortCutSize.cx + height - 6;
        }
        // The row height is added once more as a square cell at the right; PaintShortCut ends its
        // text before that same cell.
        width += height;  // the submenu arrow
    }

    if (const TTBXCustomItem* themed = ThemedItem(item)) {
        // The item's minimum size is applied last in both styles, so it can only enlarge the
        // computed size.
        width = std::max(width, themed->GetMinWidth());
        height = std::max(height, themed->GetMinHeight());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void TTBXItemViewer::DoPaintCaption(TCanvas*, const TRect&, bool&, bool, const TRect&) {}

void TTBXItemViewer::DrawItemImage(TCanvas* canvas, const TRect& imageRect, const TItemPaintInfo& info)
{
    const TTBXTheme* theme = CurrentTheme();
    const TCustomImageList* images = GetImageList();
    TTBCustomItem* item = GetItem();
    const int index = item->GetImageIndex();
    // Nothing is drawn, and OnDrawImage does not fire, when there is no theme or image list or the
    // index is out of range.
    if (theme == nullptr || images == nullptr || index < 0 || index >= images->GetCount())
        return;
    theme->PaintImage(*canvas, imageRect, info, images, index);
    // The handler runs after the theme has painted and gets the theme's image offset and the state
    // flags derived from info.
    if (auto* themed = dynamic_cast<TTBXCustomItem*>(item); themed != nullptr && themed->OnDrawImage)
        themed->OnDrawImage(item, this, canvas, imageRect, theme->GetImageOffset(*canvas, info, images),
                            GetStateFlags(info));
}

/// One Paint of a themed item, one method per step, called in the order they are declared: the button steps
/// for an item in toolbar style, the menu steps for any other. What a step finds out (the record the theme is
/// told, the caption's size, the rectangle inside the face) stays for the steps after it.
class TTBXItemViewer::TPaintPass {
public:
    TPaintPass(TTBXItemViewer& viewer, const TTBXTheme& theme, TCanvas* canvas, const TRect& clientRect);

    [[nodiscard]] bool InToolbarStyle() const { return FToolbarStyle; }

    /// A split item pushed without the mouse held on it is pushed by its open pop-up: the drop part shows it.
    void TakePushedPart(bool pushed);
    /// What the theme is told about the item and how it stands.
    void FillItemInfo(bool selected);
    /// The font; its colour is kept for the captions, as measuring them sets the font again.
    void SetUpFont();
    void MeasureCaption();
    /// Whether a drop-down arrow shows, and whether it goes below the image rather than at the end.
    void DecideArrow();
    /// The face, with the drop part of a split item or the arrow; the content is what lies inside it.
    void PaintButtonFace();
    /// Centred in the content, beside or below the image.
    void PaintButtonCaption();
    /// The row; the caption starts after the image column.
    void PaintMenuRow();
    void PaintMenuCaption();
    /// The shortcut ends one row height before the right edge, where the submenu arrow would go.
    void PaintShortCut();
    /// The image, or the check mark of a menu item without one.
    void PaintImageOrCheckMark();

private:
    // Gives an override of DoPaintCaption its turn, then draws through the theme in the kept colour.
    void DrawCaption(const TRect& rect, const std::string& text, UINT format, bool turned);

    // The pass holds references into Paint's arguments and must not outlive that call.
    TTBXItemViewer& FViewer;
    const TTBXTheme& FTheme;
    TCanvas* FCanvas;
    const TRect FClientRect;
    TTBCustomItem* FItem;
    TTBView* FView;
    // The options, style bits and toolbar style are fixed when the pass is built and stay the same
    // for every step.
    const TTBItemOptions FOptions;
    const bool FSubmenu;
    const bool FToolbarStyle;
    const bool FSplit;
    // After TakePushedPart this is false for a split item whose press came from its pop-up rather
    // than from the mouse.
    bool FPushed = false;
    bool FDropPartPushed = false;
    TSize FImage{0, 0};
    bool FImageShown = false;
    // Filled by FillItemInfo; PaintButtonFace changes SplitPart and briefly swaps in the drop
    // part's state.
    TItemPaintInfo FInfo;
    int FStateFlags = 0;
    // The colour after AdjustFont, reapplied before each caption because GetTextSize reloads the
    // canvas font.
    TColor FTextColor = clNone;
    bool FCaptionShown = false;
    std::string FCaption;
    bool FRotated = false;
    // The view's text flags, plus DT_SINGLELINE when rotated or in a menu; PaintMenuCaption adds
    // DT_VCENTER, which PaintShortCut then uses as well.
    UINT FFormat = 0;
    TSize FText{0, 0};
    TTBXItemLayout FLayout = tbxlAuto;
    bool FHasArrow = false;
    bool FArrowBelow = false;
    int FArrowSize = 0;
    // Starts as the client rectangle; the face and row steps narrow it to the area inside the
    // face.
    TRect FContent;
    // Used only by the menu steps; it also starts as the whole client rectangle.
    TRect FCaptionRect;
};

TTBXItemViewer::TPaintPass::TPaintPass(TTBXItemViewer& viewer, const TTBXTheme& theme, TCanvas* canvas,
                                       const TRect& clientRect)
    : FViewer(viewer), FTheme(theme), FCanvas(canvas), FClientRect(clientRect), FItem(viewer.GetItem()),
      FView(viewer.GetView()), FOptions(FItem->GetEffectiveOptions()), FSubmenu(HasStyle(FItem, itsSubmenu)),
      FToolbarStyle(viewer.IsToolbarStyle()), FSplit(HasStyle(FItem, itsSplitButton)), FContent(clientRect),
      FCaptionRect(clientRect)
{}

void TTBXItemViewer::TPaintPass::TakePushedPart(bool pushed)
{
    FPushed = pushed;
    // A pushed split item whose view does not hold the mouse capture is shown with its drop part
    // pushed and its button part raised.
    if (FSplit && FPushed && !FView->GetCapture()) {
        FPushed = false;
        FDropPartPushed = true;
    }
}

void TTBXItemViewer::TPaintPass::FillItemInfo(bool selected)
{
    FImage = FViewer.GetImageSize();
    // The image counts as shown only if the viewer shows it and both of its dimensions are at
    // least 1.
    FImageShown = FViewer.IsImageShown() && FImage.cx >= 1 && FImage.cy >= 1;

    FInfo.ViewType = GetViewType(FView);
    FInfo.ItemOptions = (FToolbarStyle ? IO_TOOLBARSTYLE : 0) | (FSplit ? IO_COMBO : 0) |
                        (FSubmenu ? IO_SUBMENUITEM : 0) | (ApplicationIsActive() ? IO_APPACTIVE : 0);
    // While the view is being customized, a disabled item is painted as enabled.
    FInfo.Enabled = FItem->GetEnabled() || FView->GetCustomizing();
    FInfo.Pushed = FPushed;
    FInfo.Checked = FItem->GetChecked();
    FInfo.ImageShown = FImageShown;
    FInfo.ImageWidth = FImage.cx;
    FInfo.ImageHeight = FImage.cy;
    // A selected disabled item gets HK_DISABLED only when it was reached by keyboard; when
    // selected by the mouse, HoverKind keeps its default.
    if (selected) {
        if (FInfo.Enabled)
            FInfo.HoverKind = HK_HOT;
        else if (!FView->GetSelectedViaMouse())
            FInfo.HoverKind = HK_DISABLED;
    }
    // Marked as a pop-up parent only in toolbar style, only when the view has an open viewer or
    // the item has a submenu, and only when the part that opens it is pushed.
    FInfo.IsPopupParent = FToolbarStyle && (FView->GetOpenViewer() != nullptr || FSubmenu) &&
                          ((FSplit && FDropPartPushed) || (!FSplit && FPushed));
    // A split item is never painted as vertical.
    FInfo.IsVertical = FView->IsVertical() && !FSplit;
    FInfo.PopupMargin = GetPopupMargin(&FViewer);
    // The state flags are taken only once the record is complete, since they are derived from it.
    FStateFlags = GetStateFlags(FInfo);
}

void TTBXItemViewer::TPaintPass::SetUpFont()
{
    TFont* font = FCanvas->GetFont();
    font->Assign(FView->GetFont());
    // The theme's colour is set before AdjustFont so that the font settings or OnAdjustFont can
    // change it.
    font->SetColor(FTheme.GetItemTextColor(FInfo));
    FViewer.AdjustFont(font, FStateFlags);
    FTextColor = font->GetColor();
}

void TTBXItemViewer::TPaintPass::MeasureCaption()
{
    const UINT textFlags = FViewer.GetTextFlags();
    FCaptionShown = FViewer.CaptionShown();
    if (FCaptionShown)
        FCaption = FViewer.GetCaptionText();
    FRotated = FCaptionShown && IsCaptionRotated(FItem, FView, FToolbarStyle);
    FFormat = textFlags | (FRotated || !FToolbarStyle ? ui::DT_SINGLELINE : 0);
    if (FCaptionShown)
        FViewer.GetTextSize(FCanvas, FCaption, FText, FStateFlags, FRotated, FFormat);
}

void TTBXItemViewer::TPaintPass::DecideArrow()
{
    FLayout = ResolvedLayout(FItem, FView);
    // This differs from FLayout: an auto item in a vertical view resolves to glyph-top, but that
    // does not count as asked, so its arrow stays at the end.
    const bool glyphTopAsked =
        ItemLayout(FItem) == tbxlGlyphTop || (ItemLayout(FItem) == tbxlAuto && FOptions.Contains(tboImageAboveCaption));
    FHasArrow = FSubmenu && (FSplit || FOptions.Contains(tboDropdownArrow));
    // The arrow goes below the image only for a non-split toolbar item whose image shows, whose
    // caption is not turned and has some width.
    FArrowBelow = FHasArrow && !FSplit && FToolbarStyle && glyphTopAsked && FImageShown && !FRotated && FText.cx > 0;
    FArrowSize = Metric(IM_DROPARROWWIDTH);
}

void TTBXItemViewer::TPaintPass::PaintButtonFace()
{
    TRect arrow{};
    if (FSplit) {
        FInfo.SplitPart = SP_BUTTON;
        arrow = FContent;
        // The drop part is cut from the right of the face, and the button part keeps the rest.
        arrow.left = FContent.right - Metric(IM_SPLITDROPWIDTH);
        FContent.right = arrow.left;
    } else if (FArrowBelow) {
        // The arrow and the image are centred together. With a client area from 0 to 40, an image
        // of 16 and an arrow of 8, the arrow spans x 26 to 34 and y 2 to 20, and the image is
        // later moved 3 pixels left.
        arrow.right = (FClientRect.left + FClientRect.right + FImage.cx + FArrowSize + 4) / 2;
        arrow.left = arrow.right - FArrowSize;
        arrow.top = FClientRect.top + 2;
        arrow.bottom = arrow.top + FImage.cy + 2;
    } else if (FHasArrow) {
        const int inset = Metric(IM_DROPARROWINSET);
        // At the end of the face: at the bottom in a vertical view, at the right otherwise, held
        // back from the edge by the theme's inset.
        if (FView->IsVertical())
            arrow = TRect{FContent.left, FContent.bottom - FArrowSize - inset, FContent.right, FContent.bottom - inset};
        else
            arrow = TRect{FContent.right - FArrowSize - inset, FContent.top, FContent.right - inset, FContent.bottom};
    }
    if (FHasArrow && !FSplit)
        FInfo.SplitPart = SP_DROPDOWN;

    // The drop part is painted with its own pushed state and no check, then the saved record is
    // restored, so the caption and the image see the button part's state.
    if (FSplit) {
        FTheme.PaintButton(*FCanvas, FContent, FInfo);
        const TItemPaintInfo buttonPart = FInfo;
        FInfo.Pushed = FDropPartPushed;
        FInfo.Checked = false;
        FInfo.SplitPart = SP_DROPPART;
        FTheme.PaintButton(*FCanvas, arrow, FInfo);
        FInfo = buttonPart;
    } else {
        FTheme.PaintButton(*FCanvas, FContent, FInfo);
        if (FHasArrow) {
            FTheme.PaintDropDownArrow(*FCanvas, arrow, FInfo);
            if (!FArrowBelow)
                (FView->IsVertical() ? FContent.bottom : FContent.right) -= FArrowSize;
        }
    }
    // Captions and images are laid out 2 pixels inside the face on every side.
    ui::InflateRect(&FContent, -2, -2);
}

void TTBXItemViewer::TPaintPass::PaintButtonCaption()
{
    if (!FCaptionShown)
        return;
    UINT format = FFormat | ui::DT_CENTER | ui::DT_VCENTER;
    TRect rect = FContent;
    // With the image at the left, the caption is centred in the space 3 pixels past the image; the
    // position is computed here, so DT_CENTER is removed.
    if (FImageShown && FLayout == tbxlGlyphLeft) {
        rect.left = FContent.left + FImage.cx + 3;
        rect.left += (FContent.right - rect.left - FText.cx) / 2;
        rect.top = (FContent.top + FContent.bottom - FText.cy) / 2;
        format &= ~ui::DT_CENTER;
    } else if (FImageShown) {
        // With the image on top, the caption goes 1 pixel below it (4 when turned), centred in the
        // rest of the height; DT_VCENTER is removed.
        rect.top = FContent.top + FImage.cy + 1 + (FRotated ? 3 : 0);
        rect.top += (FContent.bottom - rect.top - FText.cy) / 2;
        rect.left = FContent.left + (ui::WidthOf(FContent) - FText.cx) / 2;
        format &= ~ui::DT_VCENTER;
    } else {
        rect.left = FContent.left + (ui::WidthOf(FContent) - FText.cx) / 2;
        rect.top = FContent.top + (ui::HeightOf(FContent) - FText.cy) / 2;
    }
    // The rectangle is exactly the measured text size, placed by the branches above.
    rect.right = rect.left + FText.cx;
    rect.bottom = rect.top + FText.cy;
    DrawCaption(rect, FCaption, format, FRotated);
}

void TTBXItemViewer::TPaintPass::PaintMenuRow()
{
    FTheme.PaintMenuItem(*FCanvas, FClientRect, FInfo);
    const int cellX = Metric(IM_MENUPADDINGX);
    // The caption starts after the popup margin and the horizontal padding; the content is inset
    // by the padding on both sides.
    FCaptionRect.left += FInfo.PopupMargin + cellX;
    FCaptionRect.right -= cellX;
    FContent.left += cellX;
    FContent.right -= cellX;
}

void TTBXItemViewer::TPaintPass::PaintMenuCaption()
{
    FFormat |= ui::DT_VCENTER;
    // The caption moves past the image gap and indent, matching the widths added in CalcSize.
    FCaptionRect.left += Metric(IM_MENUIMAGEGAP) + Metric(IM_MENUCAPTIONINDENT);
    const ui::TEXTMETRIC metrics = MetricsOf(FCanvas);
    // When the vertical padding equals exactly the height left over after the text and leading,
    // the caption's bottom edge is pulled in by 1 pixel.
    if (Metric(IM_MENUPADDINGY) == ui::HeightOf(FContent) - metrics.tmHeight - metrics.tmExternalLeading)
        --FCaptionRect.bottom;
    FCaptionRect.top += metrics.tmExternalLeading;
    if (FCaptionShown) {
        TRect rect = FCaptionRect;
        // Only the caption's own width is drawn, so the shortcut can take the right-hand part of
        // the same row.
        rect.right = rect.left + FText.cx;
        DrawCaption(rect, FCaption, FFormat, false);
    }
}

void TTBXItemViewer::TPaintPass::PaintShortCut()
{
    const std::string shortCut = FItem->GetShortCutText();
    if (shortCut.empty())
        return;
    TSize size;
    // Measured with FFormat, which by now includes the DT_VCENTER added by PaintMenuCaption, so
    // that step has to run first.
    FViewer.GetTextSize(FCanvas, shortCut, size, FStateFlags, false, FFormat);
    TRect rect = FCaptionRect;
    // The text ends one row height before the content's right edge, leaving the square cell that
    // CalcSize reserved for the submenu arrow.
    rect.right = FContent.right - ui::HeightOf(FClientRect);
    rect.left = rect.right - size.cx;
    DrawCaption(rect, shortCut, FFormat, false);
}

void TTBXItemViewer::TPaintPass::PaintImageOrCheckMark()
{
    // Nothing is drawn without an image, except the check mark of a checked menu item.
    if (!FImageShown && (FToolbarStyle || !FInfo.Checked))
        return;
    TRect imageRect = FContent;
    if (FToolbarStyle) {
        if (FArrowBelow)
            ui::OffsetRect(&imageRect, -(FArrowSize - 1) / 2, 0);
        if (FLayout == tbxlGlyphLeft)
            imageRect.right = imageRect.left + FImage.cx + 2;
        else
            imageRect.bottom = imageRect.top + FImage.cy + 2;
    } else {
        // In a menu the image cell is a square of the row's height at the left of the content.
        imageRect.right = imageRect.left + ui::HeightOf(FClientRect);
    }
    if (FImageShown) {
        // The image is centred in its cell at its own size.
        const int x = imageRect.left + (ui::WidthOf(imageRect) - FImage.cx) / 2;
        const int y = imageRect.top + (ui::HeightOf(imageRect) - FImage.cy) / 2;
        FViewer.DrawItemImage(FCanvas, TRect{x, y, x + FImage.cx, y + FImage.cy}, FInfo);
    } else {
        FTheme.PaintCheckMark(*FCanvas, imageRect, FInfo);
    }
}

void TTBXItemViewer::TPaintPass::DrawCaption(const TRect& rect, const std::string& text, UINT format, bool turned)
{
    bool paintDefault = true;
    FViewer.DoPaintCaption(FCanvas, FClientRect, paintDefault, turned, rect);
    if (!paintDefault)
        return;
    // The kept colour is restored first, because measuring the shortcut or caption reloaded the
    // canvas font and lost it.
    FCanvas->GetFont()->SetColor(FTextColor);
    FTheme.PaintCaption(*FCanvas, rect, FInfo, text, format, turned);
}

void TTBXItemViewer::Paint(TCanvas* canvas, const TRect& clientRect, bool selected, bool pushed, bool)
{
    const TTBXTheme* theme = CurrentTheme();
    // Without a theme nothing is painted, while CalcSize still measures with zero metrics.
    if (theme == nullptr)
        return;
    TPaintPass pass(*this, *theme, canvas, clientRect);
    // The steps below depend on their order: each one reads fields set by the ones before it.
    pass.TakePushedPart(pushed);
    pass.FillItemInfo(selected);
    pass.SetUpFont();
    pass.MeasureCaption();
    pass.DecideArrow();
    if (pass.InToolbarStyle()) {
        pass.PaintButtonFace();
        pass.PaintButtonCaption();
    } else {
        pass.PaintMenuRow();
        pass.PaintMenuCaption();
        pass.PaintShortCut();
    }
    pass.PaintImageOrCheckMark();
}

// ---------------------------------------------------------------------------------------------------------
// TTBXSeparatorItemViewer

bool TTBXSeparatorItemViewer::IsToolbarSize() const
{
    // Like the item viewer, a separator in a toolbox pop-up is treated as a toolbar separator.
    return TTBSeparatorItemViewer::IsToolbarSize() || InToolboxPopup(GetView());
}

bool TTBXSeparatorItemViewer::IsToolbarStyle() const
{
    return TTBSeparatorItemViewer::IsToolbarStyle() || InToolboxPopup(GetView());
}

namespace {

// Gives -1 for an item that is not a TTBXSeparatorItem, so that CalcSize falls back to the theme's
// size.
int SeparatorSize(const TTBCustomItem* item)
{
    const auto* separator = dynamic_cast<const TTBXSeparatorItem*>(item);
    return separator != nullptr ? separator->GetSize() : -1;
}

}  // namespace

void TTBXSeparatorItemViewer::CalcSize(TCanvas* canvas, int& width, int& height)
{
    const bool toolbarStyle = IsToolbarStyle();
    int size = SeparatorSize(GetItem());
    // With no theme, Metric returns 0, so the separator measures 0.
    if (size == -1)
        size = Metric(toolbarStyle ? IM_TOOLBARSEPARATORSIZE : IM_MENUSEPARATORSIZE);
    // A size still below 0, from the theme or from the item itself, is left to the base viewer.
    if (size < 0) {
        TTBSeparatorItemViewer::CalcSize(canvas, width, height);
        return;
    }
    // A menu separator reports width 0 and only its thickness as height.
    width = toolbarStyle ? size : 0;
    height = size;
}

void TTBXSeparatorItemViewer::Paint(TCanvas* canvas, const TRect& clientRect, bool, bool, bool)
{
    const TTBXTheme* theme = CurrentTheme();
    // Only an item's own size of 0 suppresses painting; a zero size from the theme still reaches
    // PaintSeparator.
    if (theme == nullptr || SeparatorSize(GetItem()) == 0)
        return;
    const TTBView* view = GetView();
    const bool toolbarStyle = IsToolbarStyle();
    const auto* separator = dynamic_cast<const TTBSeparatorItem*>(GetItem());
    TItemPaintInfo info;
    info.ViewType = GetViewType(view);
    info.ItemOptions = toolbarStyle ? IO_TOOLBARSTYLE : 0;
    // A blank separator is painted as disabled.
    info.Enabled = separator == nullptr || !separator->GetBlank();
    if (!toolbarStyle)
        info.PopupMargin = GetPopupMargin(this);
    const bool lineSeparator = IsDrawnAsLineBreak();
    // A chevron pop-up does not count as a pop-up here.
    const bool popupType = (info.ViewType & VT_POPUP) != 0 && (info.ViewType & VT_CHEVRONPOPUP) != VT_CHEVRONPOPUP;
    // In a horizontal toolbar a plain separator is a vertical line, and in a vertical toolbar it
    // is a horizontal line. A line break flips this, and any pop-up always gets a horizontal line.
    const bool horizontal = view->IsVertical() != lineSeparator || view->IsPopup() || popupType;
    theme->PaintSeparator(*canvas, clientRect, info, horizontal, lineSeparator);
}

}  // namespace ovrel::themes

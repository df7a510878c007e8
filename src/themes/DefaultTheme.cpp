/*
 * Paints a theme's toolbar buttons, menu items, separators, images, popups, docks, floating
 * windows, status bars and edit controls, and answers the metrics, margins and colours those
 * controls ask for. Each paint draws visual-style parts through DrawStylePart when
 * VisualStylesActive() holds, and otherwise draws classic edges, dithers, polygons and bitmap
 * glyphs. FToolbarColor is the one piece of state: the constructor fills it through UpdateColors,
 * Dispatch refreshes it on a theme-change notification, and most colour answers and fills read it.
 * Several paints build on others: PaintChevron and PaintMenuItem call PaintButton, PaintButton and
 * PaintEditButton call PaintDropDownArrow, PaintEditFrame calls PaintFrame and PaintEditButton,
 * and the frame paints call PaintCloseButton.
 */
#include "themes/DefaultTheme.h"

#include "themes/ThemeManager.h"
#include "themes/ThemeUtils.h"

#include "toolbars/DockableWindow.h"
#include "toolbars/VerticalText.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/SysTables.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace ovrel::themes {

using namespace ovrel::toolkit;
using namespace ovrel::ui;
using toolbars::dhDouble;
using toolbars::dhNone;

namespace {

// Our own 8 x 8 glyphs, one byte per row, leftmost pixel in the top bit.
// A right-pointing double chevron, 6 wide and 5 high.
constexpr std::array<BYTE, 8> HorzChevronGlyph{0x90, 0x48, 0x24, 0x48, 0x90, 0, 0, 0};
// A downward double chevron, 5 wide and 6 high.
constexpr std::array<BYTE, 8> VertChevronGlyph{0x88, 0x50, 0x20, 0x88, 0x50, 0x20, 0, 0};
// A close cross, 7 by 7, and a shorter one, 7 by 6, for the caption strip of a panel.
constexpr std::array<BYTE, 8> CrossGlyph{0xC6, 0x6C, 0x38, 0x10, 0x38, 0x6C, 0xC6, 0};
constexpr std::array<BYTE, 8> ShortCrossGlyph{0xC6, 0x6C, 0x38, 0x38, 0x6C, 0xC6, 0, 0};

// Visual-style parts and properties the answers read.
constexpr int TP_SPLITBUTTONDROPDOWN = 4;
constexpr int TP_BUTTON = 1;
constexpr int TP_SEPARATOR = 5;
constexpr int TP_SEPARATORVERT = 6;
constexpr int TS_NORMAL = 1;
constexpr int TS_HOT = 2;
constexpr int TS_PRESSED = 3;
constexpr int SP_PANE = 1;
constexpr int RP_GRIPPER = 1;
constexpr int RP_GRIPPERVERT = 2;
constexpr int BP_RADIOBUTTON = 2;
constexpr int BP_CHECKBOX = 3;
constexpr int CP_DROPDOWNBUTTON = 1;
constexpr int SPNP_UP = 1;
constexpr int SPNP_DOWN = 2;
// The whole of a class's look, where a class draws one (the rebar's background, the combo box's field).
constexpr int BackgroundPart = 0;
// The first of a check box's or radio button's four states (normal, hot, pressed, disabled) when unchecked,
// checked and mixed.
constexpr int CheckStatesUnchecked = 1;
// Each group spans four consecutive states, so PaintFrameControl adds 0 to 3 to one of these bases
// to pick normal, hot, pressed or disabled.
constexpr int CheckStatesChecked = 5;
constexpr int CheckStatesMixed = 9;
// The disabled state of the combo box's and spin buttons' parts.
constexpr int StateDisabled = 4;
// The toolbar part of each split part: plain, drop-down, split button, its drop part.
constexpr std::array<int, 4> ToolbarButtonPart{1, 2, 3, 4};
// The "WINDOW" parts of caption buttons by kind: close, minimise, (maximise), restore.
constexpr int WP_MDICLOSEBUTTON = 20;
constexpr int WP_MDIMINBUTTON = 16;
constexpr int WP_MDIRESTOREBUTTON = 22;

// Draws one part of a visual style over rect; false when the style cannot be opened.
bool DrawStylePart(TVisualStyleClass styleClass, HDC dc, int part, int state, const TRect& rect,
                   const TRect* clip = nullptr)
{
    // GetVisualStyleHandle can give null, so the draw is skipped then. Only S_OK counts as drawn,
    // which lets PaintSeparator and PaintStatusBar fall back to classic drawing when this returns
    // false.
    const HTHEME style = GetVisualStyleHandle(styleClass);
    return style != nullptr && DrawThemeBackground(style, dc, part, state, &rect, clip) == S_OK;
}

// The state of a visual-style part for a pressed, hot and otherwise normal look.
int PressedHotNormal(bool pressed, bool hot) { return pressed ? TS_PRESSED : hot ? TS_HOT : TS_NORMAL; }

bool IsToolbarStyle(const TItemPaintInfo& info) { return (info.ItemOptions & IO_TOOLBARSTYLE) != 0; }
// The low bits of a view type tell the kind within its family.
constexpr int ViewKindBits = 0x000F;

// Only the toolbar bit and the kind bits are compared with VT_MENUBAR, so any other flag the view
// type carries does not affect the match.
bool IsMenuBar(int viewType) { return (viewType & (VT_TOOLBAR | ViewKindBits)) == VT_MENUBAR; }
// The popup bit and the kind bits must equal kind exactly. For example, IsPopupKind(viewType,
// VT_CHEVRONPOPUP) is false for a popup menu.
bool IsPopupKind(int viewType, int kind) { return (viewType & (VT_POPUP | ViewKindBits)) == kind; }
// Both bits must be set. A popup, or a toolbar without VT_OPAQUE, is not opaque.
bool IsOpaque(int viewType) { return (viewType & (VT_TOOLBAR | VT_OPAQUE)) == (VT_TOOLBAR | VT_OPAQUE); }
// A menu item in the narrow sense: in a menu and not shown in toolbar style.
bool IsMenuItem(const TItemPaintInfo& info)
{
    // Items drawn in toolbar style inside a popup menu, such as buttons, do not count.
    return IsPopupKind(info.ViewType, VT_POPUPMENU) && !IsToolbarStyle(info);
}
// Hot: enabled and hovered, or disabled and hot by keyboard.
bool IsHot(const TItemPaintInfo& info)
{
    // A disabled item counts as hot only when it was reached by keyboard (HoverKind is
    // HK_DISABLED). An enabled item counts as hot with any hover kind other than HK_NONE.
    return (info.Enabled && info.HoverKind != HK_NONE) || (!info.Enabled && info.HoverKind == HK_DISABLED);
}

// Takes the rectangle by value, so the caller's rectangle never moves.
TRect Shifted(TRect r, int dx, int dy)
{
    OffsetRect(&r, dx, dy);
    return r;
}

void DrawGlyph(TCanvas& canvas, std::span<const BYTE> rows, int x, int y, TColor color)
{
    // A solid brush of the resolved colour is made for each call and held by an OwnedObject while
    // DrawMonoGlyph paints the rows at x, y.
    ui::OwnedObject brush(CreateSolidBrush(ResolveColor(color)));
    DrawMonoGlyph(canvas.GetHandle(), rows, x, y, brush.Get());
}

// A filled polygon, pen and brush in one colour.
void FillPolygon(TCanvas& canvas, std::span<const TPoint> points, TColor color)
{
    // Pen and brush share the colour, so the polygon's outline cannot show a border in another
    // colour.
    canvas.GetPen()->SetColor(color);
    canvas.GetBrush()->SetColor(color);
    canvas.Polygon(points);
}

// The same drawing twice: in clBtnHighlight one pixel right and down, then in clBtnShadow in place.
template <class Draw> void DrawRelief(Draw draw)
{
    // The highlight copy goes down first and the shadow copy is painted over it. Only the
    // one-pixel fringe of highlight to the lower right stays visible, which gives disabled glyphs
    // their engraved look.
    draw(1, clBtnHighlight);
    draw(0, clBtnShadow);
}

// Works on a copy of the points and moves each one by d on both axes. DrawRelief uses it to offset
// a polygon by 0 or 1.
template <std::size_t N> std::array<TPoint, N> Moved(std::array<TPoint, N> points, int d)
{
    for (TPoint& p : points) {
        p.x += d;
        p.y += d;
    }
    return points;
}

// Text in the canvas font and a colour, without a background.
void DrawTextIn(TCanvas& canvas, std::string_view text, TRect rect, UINT format, TColor color)
{
    HDC dc = canvas.GetHandle();
    // The font selection, text colour and background mode below are set while a SavedDC guard for
    // the canvas's DC is in scope.
    ui::SavedDC saved(dc);
    SelectObject(dc, canvas.GetFont()->GetHandle());
    SetTextColor(dc, ResolveColor(color));
    SetBkMode(dc, TRANSPARENT);
    // rect is this function's own copy, so DrawText never changes the caller's rectangle.
    DrawText(dc, text, &rect, format);
}

// Text running downwards in the canvas font and a colour, without a background.
void DrawRotatedText(TCanvas& canvas, std::string_view text, const TRect& rect, UINT format, TColor color)
{
    HDC dc = canvas.GetHandle();
    ui::SavedDC saved(dc);
    SelectObject(dc, canvas.GetFont()->GetHandle());
    SetTextColor(dc, ResolveColor(color));
    SetBkMode(dc, TRANSPARENT);
    // Set up like DrawTextIn, but the text is handed to the toolbars' vertical-text routine
    // instead of DrawText.
    toolbars::DrawVerticalText(dc, text, rect, format);
}

}  // namespace

// UpdateColors runs here so that FToolbarColor is valid before any answer or paint reads it.
TTBXDefaultTheme::TTBXDefaultTheme(std::string name) : TTBXTheme(std::move(name)) { UpdateColors(); }

// Caches the fill colour that GetViewColor, PaintButton and the frame paints use, so it is not
// recomputed on every paint.
void TTBXDefaultTheme::UpdateColors() { FToolbarColor = ToolbarFillColor(); }

void TTBXDefaultTheme::Dispatch(TMessage& message)
{
    // Only a theme notification whose WParam is TSC_CHANGE refreshes the cached colour. Every
    // message, this one included, still goes on to the base class.
    if (message.Msg == WM_TBX_THEMENOTIFY && message.WParam == TSC_CHANGE)
        UpdateColors();
    TTBXTheme::Dispatch(message);
}

// ---- Metrics ----------------------------------------------------------------------------------------------

int TTBXDefaultTheme::GetIntegerMetric(int index) const
{
    // Indices that no control of this program asks for answer by number, as the table gives them.
    switch (index) {
    case IM_SPLITDROPWIDTH: {
        // The width comes from the style's split drop-down part plus 2. For example, a part
        // reporting cx 9 gives 11, the same as the classic answer.
        if (VisualStylesActive()) {
            SIZE size;
            if (GetThemePartSize(GetVisualStyleHandle(TVisualStyleClass::Toolbar), nullptr, TP_SPLITBUTTONDROPDOWN,
                                 TS_NORMAL, nullptr, TS_TRUE, &size) == S_OK)
                return size.cx + 2;
        }
        // Reached when visual styles are off or the size query does not return S_OK.
        return 11;
    }
    case IM_DROPARROWWIDTH: return 8;
    case IM_DROPARROWINSET:
    case IM_MENUCAPTIONTRAIL: return 3;
    case IM_MENUPADDINGY:
    case IM_MENUCAPTIONINDENT:
    case 36:
    case IM_EDITFRAMEINSET:
    case 61: return 2;
    case IM_MENUPADDINGX: return 0;
    case IM_MENUIMAGEGAP:
    case 62: return 1;
    case 37:
    case 64: return 4;
    case 40: return 6;
    case 65: return 13;
    // Any index not listed returns -1.
    default: return -1;
    }
}

bool TTBXDefaultTheme::GetBooleanMetric(int index) const
{
    switch (index) {
    // Both listed indices answer true whatever the visual-style state.
    case 3:
    case BM_TOOLBARFILLSOWNCOLOR: return true;
    // The dock background is themed only while visual styles are on. PaintDock draws the rebar
    // background under the same condition.
    case BM_DOCKTHEMEBACKGROUND: return VisualStylesActive();
    default: return false;
    }
}

// ---- Answers ----------------------------------------------------------------------------------------------

TPoint TTBXDefaultTheme::GetImageOffset(TCanvas& /*canvas*/, const TItemPaintInfo& info,
                                        const TCustomImageList* /*imageList*/) const
{
    // Pushed and checked items move their image one pixel right and down. This matches the shift
    // that PaintImage and PaintCaption apply.
    return info.Pushed || info.Checked ? Point(1, 1) : Point(0, 0);
}

int TTBXDefaultTheme::GetPopupShadowType() const { return PST_WINDOWSXP; }

TColor TTBXDefaultTheme::GetViewColor(int viewType) const
{
    // The toolbar bit is tested first, so a view type that also carries the popup or dock-panel
    // bit still gets the toolbar colour.
    if ((viewType & VT_TOOLBAR) != 0)
        return FToolbarColor;
    if ((viewType & VT_POPUP) != 0) {
        // Menus and chevron popups use the menu colour, list-box popups use the window colour, and
        // any other popup kind uses the toolbar colour.
        switch (viewType & (VT_POPUP | ViewKindBits)) {
        case VT_POPUPMENU:
        case VT_CHEVRONPOPUP: return MenuColor();
        case VT_LISTBOXPOPUP: return clWindow;
        default: return FToolbarColor;
        }
    }
    if ((viewType & VT_DOCKPANEL) != 0)
        return WeightedColor(FToolbarColor, clWindow, 64);
    return FToolbarColor;
}

TColor TTBXDefaultTheme::GetItemColor(const TItemPaintInfo& info) const
{
    // Only the classic look gives a hovered menu item the highlight colour. Under visual styles it
    // keeps its view's colour.
    if (!VisualStylesActive() && IsMenuItem(info) && info.HoverKind != HK_NONE)
        return clHighlight;
    return GetViewColor(info.ViewType);
}

TColor TTBXDefaultTheme::GetItemTextColor(const TItemPaintInfo& info) const
{
    // Disabled items are always grey, before any other test.
    if (!info.Enabled)
        return clGrayText;
    const bool menuBar = IsMenuBar(info.ViewType);
    // A menu bar in an application that is not active (IO_APPACTIVE is clear) draws grey text
    // unless the item is hovered in the branch below.
    const bool inactiveMenuBar = menuBar && (info.ItemOptions & IO_APPACTIVE) == 0;
    // Menu-style items, and menu-bar items under flat menus, use menu colours: highlight text
    // while hovered, else the menu text colour. The remaining toolbar-style items use clBtnText.
    if (!IsToolbarStyle(info) || (menuBar && FlatMenus())) {
        if (info.HoverKind != HK_NONE)
            return clHighlightText;
        return inactiveMenuBar ? clGrayText : MenuTextColor();
    }
    return inactiveMenuBar ? clGrayText : clBtnText;
}

TColor TTBXDefaultTheme::GetItemImageBackground(const TItemPaintInfo& info) const
{
    // Only flat menus change the image background: hot menu-bar items sit on the highlight, and
    // chevron popups and hot menu items sit on the toolbar colour. Everything else gets its view
    // colour.
    if (FlatMenus()) {
        const bool hot = info.HoverKind != HK_NONE;
        if (hot && IsMenuBar(info.ViewType))
            return clHighlight;
        if (IsPopupKind(info.ViewType, VT_CHEVRONPOPUP) || (hot && IsMenuItem(info)))
            return FToolbarColor;
    }
    return GetViewColor(info.ViewType);
}

TPoint TTBXDefaultTheme::GetViewBorder(int viewType) const
{
    // List-box popups have a 1-pixel border and other popups 3. Views that are neither toolbars
    // nor dock panels have none.
    if ((viewType & VT_POPUP) != 0)
        return IsPopupKind(viewType, VT_LISTBOXPOPUP) ? Point(1, 1) : Point(3, 3);
    if ((viewType & (VT_TOOLBAR | VT_DOCKPANEL)) == 0)
        return Point(0, 0);
    // Docked toolbars and panels have 2 pixels. Floating ones take the system frame size: the
    // sizing frame when resizable, else the fixed frame.
    if ((viewType & VT_FLOATING) == 0)
        return Point(2, 2);
    if ((viewType & VT_RESIZABLE) != 0)
        return Point(GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CYSIZEFRAME));
    return Point(GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CYFIXEDFRAME));
}

void TTBXDefaultTheme::GetViewMargins(int viewType, TTBXMargins& margins) const
{
    // The margins are reset first, so every path leaves a defined value. Only floating toolbars
    // get the non-zero {4, 4, 2, 1} (left, right, top, bottom).
    margins = TTBXMargins{};
    if ((viewType & VT_TOOLBAR) != 0 && (viewType & VT_FLOATING) != 0)
        margins = TTBXMargins{4, 4, 2, 1};
}

void TTBXDefaultTheme::GetMargins(int kind, TTBXMargins& margins) const
{
    margins = TTBXMargins{};
    if (kind == MID_TOOLBARITEM) {
        // Toolbar items default to 2 on each side. A successful read of the style's caption
        // margins for a hot button replaces all four values.
        margins = TTBXMargins{2, 2, 2, 2};
        if (VisualStylesActive()) {
            MARGINS m;
            if (GetThemeMargins(GetVisualStyleHandle(TVisualStyleClass::Toolbar), nullptr, TP_BUTTON, TS_HOT,
                                TMT_CAPTIONMARGINS, nullptr, &m) == S_OK)
                margins = TTBXMargins{m.cxLeftWidth, m.cxRightWidth, m.cyTopHeight, m.cyBottomHeight};
        }
    } else if (kind == MID_STATUSPANE) {
        margins = TTBXMargins{1, 3, 1, 1};
        if (VisualStylesActive()) {
            // The pane's margins are measured by asking for the content rectangle of a 100 by 100
            // pane. For example, content {1, 1, 97, 99} gives left 1, right 3, top 1 and bottom 1,
            // the same as the classic default.
            const RECT bounds{0, 0, 100, 100};
            RECT content;
            if (GetThemeBackgroundContentRect(GetVisualStyleHandle(TVisualStyleClass::Status), nullptr, SP_PANE, 0,
                                              &bounds, &content) == S_OK)
                margins = TTBXMargins{content.left, 100 - content.right, content.top, 100 - content.bottom};
        }
    }
}

// ---- Item paints ------------------------------------------------------------------------------------------

void TTBXDefaultTheme::PaintBackground(TCanvas& canvas, const TRect& rect, const TRect& clipRect, TColor color,
                                       bool transparent, int /*viewType*/) const
{
    // A transparent background draws nothing, so the parent's pixels show through.
    if (transparent)
        return;
    TRect r;
    // Only the overlap of rect and clipRect is filled. When they do not meet, nothing is drawn.
    if (IntersectRect(&r, &rect, &clipRect))
        FillRectColor(canvas, r, color);
}

void TTBXDefaultTheme::PaintButton(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info) const
{
    HDC dc = canvas.GetHandle();
    const bool hot = IsHot(info);
    const bool down = info.Pushed || info.Checked;
    // Under flat menus a menu-bar item is only a highlight fill while hot or down. It gets no edge
    // and no drop arrow.
    if (IsMenuBar(info.ViewType) && FlatMenus()) {
        if (down || hot)
            FillRectColor(canvas, rect, clHighlight);
        return;
    }
    if (VisualStylesActive() && !IsMenuBar(info.ViewType)) {
        // 4 disabled, 2 hot and disabled; enabled: 3 pushed, else 1 normal, 2 hot, 5 checked, 6 hot and checked.
        const int state = !info.Enabled ? (hot ? TS_HOT : 4)
                          : info.Pushed ? TS_PRESSED
                                        : 6 - (hot ? 0 : 1) - (info.Checked ? 0 : 4);
        // The arithmetic in the state above starts at 1 for normal, adds 1 for hot and 4 for
        // checked. Hot and checked gives 6, checked alone gives 5.
        const bool opaque = IsOpaque(info.ViewType);
        // Opaque items are first filled with the toolbar colour so the style part has a solid face
        // below it. A shadow frame also outlines the item in opaque and design modes.
        if (opaque || (info.ItemOptions & IO_DESIGNING) != 0) {
            TRect frame = rect;
            if (opaque)
                FillRectColor(canvas, frame, FToolbarColor);
            FrameRectColor(canvas, frame, clBtnShadow, false);
        }
        // SplitPart is clamped to 3, so any value past the table's end draws as the drop part of a
        // split button. The styled path returns here, so its drop arrow comes from the style part.
        DrawStylePart(TVisualStyleClass::Toolbar, dc, ToolbarButtonPart[std::min<std::size_t>(info.SplitPart, 3)],
                      state, rect);
        return;
    }
    TRect r = rect;
    // Under flat menus, a hot or down item is first filled with the toolbar colour so its edge is
    // not drawn over a menu-coloured background.
    if (FlatMenus() && (down || hot))
        FillRectColor(canvas, r, FToolbarColor);
    if (IsOpaque(info.ViewType)) {
        // A button face of its own: raised, sunken while down, soft while hot.
        const bool dither = info.Checked && info.Enabled && !hot;
        // BF_ADJUST shrinks r to the inside of the edge, so the dither that follows stays within
        // it.
        const UINT flags = BF_RECT | BF_ADJUST | (dither ? 0 : BF_MIDDLE) | (hot ? BF_SOFT : 0);
        DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, flags);
        if (dither)
            DitherRect(canvas, r, FToolbarColor, clBtnHighlight);
    } else if (down && info.Enabled) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        if (info.Checked && !hot)
            DitherRect(canvas, r, FToolbarColor, clBtnHighlight);
    } else if (hot || (info.ItemOptions & IO_DESIGNING) != 0) {
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    }
    // The arrow is drawn on the whole rect, not the shrunk r. PaintDropDownArrow leaves a drop
    // part unshifted.
    if (info.SplitPart == SP_DROPPART)
        PaintDropDownArrow(canvas, rect, info);
}

void TTBXDefaultTheme::PaintCaption(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info,
                                    std::string_view caption, UINT format, bool rotated) const
{
    TColor color = canvas.GetFont()->GetColor();
    // When the canvas font carries clNone, the item's own text colour is used.
    if (color == clNone)
        color = GetItemTextColor(info);
    const auto draw = [&](const TRect& r, TColor c) {
        if (rotated)
            DrawRotatedText(canvas, caption, r, format, c);
        else
            DrawTextIn(canvas, caption, r, format, c);
    };
    // A disabled menu item that has the keyboard selection is drawn flat in its plain colour.
    if (!info.Enabled && !IsToolbarStyle(info) && info.HoverKind != HK_NONE) {
        draw(rect, color);  // on the selection of a menu, relief would not show
    } else if (info.Enabled) {
        // Pushed or checked toolbar-style text moves one pixel right and down, like the image.
        // Flat menu bars are excluded because their selection is a flat fill.
        const bool shifted =
            IsToolbarStyle(info) && (info.Pushed || info.Checked) && !(IsMenuBar(info.ViewType) && FlatMenus());
        draw(shifted ? Shifted(rect, 1, 1) : rect, color);
    } else if (VisualStylesActive()) {
        draw(rect, color);
    } else {
        DrawRelief([&](int d, TColor c) { draw(Shifted(rect, d, d), c); });
    }
}

void TTBXDefaultTheme::PaintCheckMark(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info) const
{
    // The mark is centred one pixel left of and two below the middle. For example, a rect from 0
    // to 16 gives x 7 and y 10, and the outline runs from (5,8) down to (7,10), up to (11,6) and
    // back along a second row to close at (5,8), making a two-pixel thick tick.
    const int x = (rect.left + rect.right) / 2 - 1;
    const int y = (rect.top + rect.bottom) / 2 + 2;
    const std::array<TPoint, 7> mark{Point(x - 2, y - 2), Point(x, y),         Point(x + 4, y - 4), Point(x + 4, y - 3),
                                     Point(x, y + 1),     Point(x - 2, y - 1), Point(x - 2, y - 2)};
    canvas.GetPen()->SetColor(info.Enabled ? clBtnText : clGrayText);
    canvas.Polyline(mark);
    // Only an enabled mark gets the clBtnHighlight line just below and left of its outline.
    if (info.Enabled) {
        const std::array<TPoint, 5> light{Point(x - 3, y - 2), Point(x - 3, y - 1), Point(x, y + 2),
                                          Point(x + 5, y - 3), Point(x + 5, y - 5)};
        canvas.GetPen()->SetColor(clBtnHighlight);
        canvas.Polyline(light);
    }
}

void TTBXDefaultTheme::PaintChevron(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info) const
{
    // The button face is painted first and the glyph goes on top.
    PaintButton(canvas, rect, info);
    const bool vertical = info.IsVertical;
    const int push = info.Pushed ? 1 : 0;
    // A horizontal chevron starts 9 pixels left of the right edge and 2 below the top. A vertical
    // one starts 2 in and 4 down. A pushed chevron moves one more pixel on both axes.
    const int x = (vertical ? rect.left + 2 : rect.right - 9) + push;
    const int y = (vertical ? rect.top + 4 : rect.top + 2) + push;
    // The explicit span makes both branches of the conditional the same type.
    const std::span<const BYTE> glyph = vertical ? std::span<const BYTE>(VertChevronGlyph) : HorzChevronGlyph;
    if (info.Enabled)
        DrawGlyph(canvas, glyph, x, y, clBtnText);
    else
        DrawRelief([&](int d, TColor c) { DrawGlyph(canvas, glyph, x + d, y + d, c); });
}

void TTBXDefaultTheme::PaintDropDownArrow(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info) const
{
    int x = (rect.left + rect.right) / 2;
    int y = (rect.top + rect.bottom) / 2 - 1;
    // The arrow moves with a pushed or checked face. A separate drop part (SP_DROPPART) keeps it
    // in place.
    if ((info.Pushed || info.Checked) && info.SplitPart != SP_DROPPART) {
        ++x;
        ++y;
    }
    // A vertical item's arrow points left. Otherwise it points down: for a rect from 0 to 11 by 0
    // to 22, x is 5 and y 10, giving (3,10), (7,10) and (5,12).
    const std::array<TPoint, 3> arrow = info.IsVertical
                                            ? std::array<TPoint, 3>{Point(x, y + 2), Point(x, y - 2), Point(x - 2, y)}
                                            : std::array<TPoint, 3>{Point(x - 2, y), Point(x + 2, y), Point(x, y + 2)};
    if (info.Enabled)
        FillPolygon(canvas, arrow, IsToolbarStyle(info) ? MenuTextColor() : clBtnText);
    else
        DrawRelief([&](int d, TColor c) { FillPolygon(canvas, Moved(arrow, d), c); });
}

void TTBXDefaultTheme::PaintMenuItem(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info) const
{
    HDC dc = canvas.GetHandle();
    const bool hot = IsHot(info);
    const bool split = (info.ItemOptions & IO_COMBO) != 0;
    // With an image or a check, the selection starts after the popup margin plus the image gap.
    // For example, PopupMargin 20 and a gap of 1 start it 21 pixels in, leaving the image column
    // to PaintButton below.
    const bool imageColumn = info.ImageShown || info.Checked;
    TRect selection = rect;
    if (imageColumn)
        selection.left += GetIntegerMetric(IM_MENUIMAGEGAP) + info.PopupMargin;
    TRect drop{};
    // An enabled combo item has its right SM_CXMENUCHECK pixels cut off the selection to form a
    // separate drop area.
    if (info.Enabled && split) {
        drop = selection;
        drop.left = selection.right - GetSystemMetrics(SM_CXMENUCHECK);
        selection.right = drop.left;
    }
    // Only the selection is highlighted, so the drop area and image column keep their own looks.
    PaintMenuItemFrame(canvas, selection, info);
    if (info.Enabled && split) {
        // A hot combo item shows a thin sunken box around the drop area. Otherwise an etched line
        // on its left edge divides it from the text.
        if (hot)
            DrawEdge(dc, &drop, BDR_SUNKENOUTER, BF_RECT);
        else
            DrawEdge(dc, &drop, EDGE_ETCHED, BF_LEFT);
    }
    if ((info.ItemOptions & IO_SUBMENUITEM) != 0) {
        // The submenu arrow is 3 pixels wide and 6 high, pointing right. It starts two-thirds of
        // the menu check width plus 2 from the right: a check width of 15 gives rect.right - 12.
        const int x = rect.right - (2 * GetSystemMetrics(SM_CXMENUCHECK) / 3 + 2);
        const int y = (rect.top + rect.bottom) / 2;
        const std::array<TPoint, 3> arrow{Point(x, y - 3), Point(x + 3, y), Point(x, y + 3)};
        // In a combo item the highlight covers only the selection left of the drop area, so the
        // arrow there keeps the menu text colour.
        const TColor color = hot && !split ? clHighlightText : MenuTextColor();
        // An enabled or keyboard-selected disabled item gets a flat arrow. Other disabled items
        // get a relief arrow.
        if (info.Enabled || info.HoverKind == HK_DISABLED)
            FillPolygon(canvas, arrow, color);
        else
            DrawRelief([&](int d, TColor c) { FillPolygon(canvas, Moved(arrow, d), c); });
    }
    // The image column of an enabled item takes a button look while hot or checked. Under flat
    // menus it is filled with the toolbar colour first, so the highlight does not show under the
    // image.
    if (info.Enabled && imageColumn && (hot || info.Checked)) {
        const TRect column = Rect(rect.left, rect.top, rect.left + info.PopupMargin, rect.bottom);
        if (FlatMenus())
            FillRectColor(canvas, column, FToolbarColor);
        PaintButton(canvas, column, info);
    }
}

void TTBXDefaultTheme::PaintMenuItemFrame(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info) const
{
    // Only hot items are marked. Checked or pushed alone leaves the frame untouched.
    if (IsHot(info))
        FillRectColor(canvas, rect, clHighlight);
}

void TTBXDefaultTheme::PaintSeparator(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info, bool horizontal,
                                      bool lineSeparator) const
{
    // A disabled separator is a gap with nothing drawn in it.
    if (!info.Enabled)
        return;  // a blank separator
    // Separators outside popup menus try the style's separator part. If DrawStylePart fails,
    // drawing falls through to the etched line.
    if (VisualStylesActive() && !IsPopupKind(info.ViewType, VT_POPUPMENU) &&
        DrawStylePart(TVisualStyleClass::Toolbar, canvas.GetHandle(), horizontal ? TP_SEPARATORVERT : TP_SEPARATOR, 0,
                      rect))
        return;
    int inset = 0;
    // Line separators are inset 1 pixel at each end when floating and 4 when docked. Horizontal
    // menu separators override that with 12.
    if (lineSeparator)
        inset = (info.ViewType & VT_FLOATING) != 0 ? 1 : 4;
    if (horizontal && !IsToolbarStyle(info))
        inset = 12;
    HDC dc = canvas.GetHandle();
    if (horizontal) {
        // A 2-pixel band through the middle gets an etched top (or left) edge, a shadow line
        // beside a highlight line.
        const int y = (rect.top + rect.bottom) / 2 - 1;
        TRect line = Rect(rect.left + inset, y, rect.right - inset, y + 2);
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    } else {
        const int x = (rect.left + rect.right) / 2 - 1;
        TRect line = Rect(x, rect.top + inset, x + 2, rect.bottom - inset);
        DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    }
}

void TTBXDefaultTheme::PaintImage(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info,
                                  const TCustomImageList* imageList, int imageIndex) const
{
    // Without an image list nothing is drawn, not even a shifted placeholder.
    if (imageList == nullptr)
        return;
    // Pushed or checked images move one pixel right and down, the same offset GetImageOffset
    // reports.
    const TRect r = info.Pushed || info.Checked ? Shifted(rect, 1, 1) : rect;
    const bool menuItem = IsMenuItem(info);
    // The image list draws unchanged for menu items without flat menus and for other items without
    // visual styles. Menu items under flat menus and other items under visual styles get the
    // effects below.
    if ((!menuItem || !FlatMenus()) && (menuItem || !VisualStylesActive())) {
        imageList->Draw(&canvas, r.left, r.top, imageIndex, info.Enabled);
        return;
    }
    // Flat menus and visual styles: the images take effects instead of the list's own looks.
    if (!info.Enabled) {
        DrawImageShadow(canvas, r, imageList, imageIndex, 1);
        return;
    }
    // Items whose image background is a dark colour (threshold 128) are drawn differently, so
    // images stay visible on it.
    const bool dark = IsDarkColor(GetItemImageBackground(info), 128);
    const bool resting = !info.Pushed && !info.Checked && !IsHot(info);
    // Resting toolbar images on a light background are tinted toward clWindow, with amount 178, on
    // full-colour displays. Otherwise the image is contrasted, with the dark flag set only for
    // items that are not menu items.
    if (!menuItem && resting && !dark && !LowColorDisplay())
        DrawImageTinted(canvas, r, imageList, imageIndex, clWindow, 178);
    else
        DrawImageContrasted(canvas, r, imageList, imageIndex, !menuItem && dark);
}

// ---- Frames -----------------------------------------------------------------------------------------------

void TTBXDefaultTheme::PaintCloseButton(TCanvas& canvas, const TRect& rect, int state, bool tall, bool styled) const
{
    TRect r = rect;
    const bool pressed = (state & CDBS_PRESSED) != 0;
    // The styled button has a state for normal, hot and pressed. Classic buttons get an edge only
    // when pressed or hot.
    if (styled)
        DrawStylePart(TVisualStyleClass::Toolbar, canvas.GetHandle(), TP_BUTTON,
                      PressedHotNormal(pressed, (state & CDBS_HOT) != 0), r);
    else if (pressed)
        DrawEdge(canvas.GetHandle(), &r, BDR_SUNKENOUTER, BF_RECT);
    else if ((state & CDBS_HOT) != 0)
        DrawEdge(canvas.GetHandle(), &r, BDR_RAISEDINNER, BF_RECT);
    // The cross is 7 pixels wide and centred in rect. For example, a rect from 0 to 15 puts it at
    // x 4, and at y 4 for the 7-row cross. Pressing moves it one pixel right and down.
    const int height = tall ? 7 : 6;
    const int push = pressed ? 1 : 0;
    const int x = (rect.left + rect.right - 7) / 2 + push;
    const int y = (rect.top + rect.bottom - height) / 2 + push;
    DrawGlyph(canvas, tall ? std::span<const BYTE>(CrossGlyph) : ShortCrossGlyph, x, y, clBtnText);
}

void TTBXDefaultTheme::PaintToolbarNCArea(TCanvas& canvas, const TRect& rect, const TFramePaintInfo& info) const
{
    HDC dc = canvas.GetHandle();
    const bool styled = VisualStylesActive();
    TRect r = rect;
    // The whole non-client area is filled with the canvas brush before any edge or handle is
    // drawn.
    canvas.FillRect(r);
    if (info.BorderStyle == 1) {
        const HTHEME toolbar = styled ? GetVisualStyleHandle(TVisualStyleClass::Toolbar) : nullptr;
        if (toolbar != nullptr) {
            RECT content{};
            // The content rectangle DrawThemeEdge reports is not used. r is shrunk by one by hand,
            // so both paths leave r one pixel inside the edge.
            DrawThemeEdge(toolbar, dc, 0, 0, &r, BDR_RAISEDINNER, BF_RECT, &content);
            InflateRect(&r, -1, -1);
        } else {
            DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        }
    }
    // Toolbars that cannot be dragged get neither a handle nor a close button.
    if (!info.AllowDrag)
        return;
    const bool close = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    const TRect closeRect = GetToolbarCloseButtonRect(info);
    const int handleSize = GetDragHandleSize(info);
    // The styled gripper is a 6-pixel band centred in the handle strip. For example, handleSize 10
    // gives start 2, so the band covers offsets 2 to 8. It stops at the close button's left or
    // bottom edge when the button shows.
    if (info.Handle != dhNone && handleSize > 0 && styled) {
        // A 6-pixel gripper band centred in the strip, clear of the close button.
        const int start = (handleSize - 6) / 2;
        const TRect band = info.IsVertical
                               ? Rect(r.left, r.top + start, close ? closeRect.left : r.right, r.top + start + 6)
                               : Rect(r.left + start, close ? closeRect.bottom : r.top, r.left + start + 6, r.bottom);
        DrawStylePart(TVisualStyleClass::Rebar, dc, info.IsVertical ? RP_GRIPPERVERT : RP_GRIPPER, 0, band);
    } else if (info.Handle != dhNone && handleSize > 0) {
        static constexpr std::array<int, 3> Inset{2, 0, 2};
        static constexpr std::array<int, 3> InsetWithClose{3, 0, 5};
        // Handle is clamped to 0 to 2 to index both inset tables. The middle entry in each is 0.
        const auto style = static_cast<std::size_t>(std::clamp(info.Handle, 0, 2));
        const int inset = close ? InsetWithClose[style] : Inset[style];
        const int bars = info.Handle == dhDouble ? 2 : 1;
        for (int i = 0; i < bars; ++i) {
            // Bars are 3 pixels thick and start 3 pixels apart, so a double handle's second bar
            // touches the first. For index 2 with a close button, they start at 5 and 8.
            const int offset = inset + 3 * i;
            // Along the strip, shortened by one at both ends and kept clear of the close button.
            TRect bar =
                info.IsVertical
                    ? Rect(r.left + 1, r.top + offset, (close ? closeRect.left : r.right) - 1, r.top + offset + 3)
                    : Rect(r.left + offset, (close ? closeRect.bottom : r.top) + 1, r.left + offset + 3, r.bottom - 1);
            // A bar squeezed to nothing, for example by the close button, is skipped.
            if (IsRectEmpty(&bar))
                continue;
            DrawEdge(dc, &bar, BDR_RAISEDINNER, BF_RECT);
            // A single highlight pixel at the bar's bottom-left corner completes the raised look
            // of the bar.
            SetPixel(dc, bar.left, bar.bottom - 1, ResolveColor(clBtnHighlight));
        }
    }
    if (close) {
        TRect button = closeRect;
        // The close button is pulled in from the right and bottom by 1 pixel when styled and by 2
        // when classic, then painted with the tall cross.
        const int shrink = styled ? 1 : 2;
        button.right -= shrink;
        button.bottom -= shrink;
        PaintCloseButton(canvas, button, info.CloseButtonState, true, styled);
    }
}

void TTBXDefaultTheme::PaintDockPanelNCArea(TCanvas& canvas, const TRect& rect, const TFramePaintInfo& info) const
{
    HDC dc = canvas.GetHandle();
    TRect r = rect;
    // The outer ring is framed in the toolbar colour before the caption strip is carved out.
    FrameRectColor(canvas, r, FToolbarColor, true);
    // Any non-zero low byte of Handle shows the caption strip.
    const bool captionShown = (info.Handle & 0xFF) != 0;
    // A horizontal panel gets its caption strip down the left side, a vertical panel across the
    // top. Either way the strip is SM_CYSMCAPTION thick.
    const bool verticalCaption = !info.IsVertical;
    const int caption = GetSystemMetrics(SM_CYSMCAPTION);
    TRect strip = r;
    TRect inner = r;
    if (captionShown) {
        if (verticalCaption) {
            strip.right = strip.left + caption;
            inner.left = strip.right;
        } else {
            strip.bottom = strip.top + caption;
            inner.top = strip.bottom;
        }
    }
    // The area beside the strip is outlined in clWindow. Without a caption, that is all that is
    // drawn.
    FrameRectColor(canvas, inner, clWindow, false);
    if (!captionShown)
        return;
    // The close square is the one the panel's hit test answers: side SM_CYSMCAPTION - 1 at the strip's end.
    TRect button{};
    const bool close = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    // For example, with SM_CYSMCAPTION 17 and a top strip ending at x 200, the square is (183, 1,
    // 199, 17).
    if (close)
        button = verticalCaption ? Rect(strip.left + 1, strip.bottom - caption, strip.left + caption, strip.bottom - 1)
                                 : Rect(strip.right - caption, strip.top + 1, strip.right - 1, strip.top + caption);
    TRect face = strip;
    DrawEdge(dc, &face, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    if (close) {
        // The face stops at the close square, so the caption text cannot run underneath the
        // button.
        if (verticalCaption)
            face.bottom = std::min(face.bottom, button.top);
        else
            face.right = std::min(face.right, button.left);
        TRect square = button;
        // The square is reduced by 2 at the right and bottom, filled with the toolbar colour and
        // given the short classic cross.
        square.right -= 2;
        square.bottom -= 2;
        FillRectColor(canvas, square, FToolbarColor);
        PaintCloseButton(canvas, square, info.CloseButtonState, false, false);
    }
    // The fill comes after DrawEdge with BF_ADJUST has moved face inside the edge, so the edge
    // stays visible.
    FillRectColor(canvas, face, FToolbarColor);
    TRect text = face;
    if (verticalCaption)
        InflateRect(&text, 0, -2);
    else
        InflateRect(&text, -2, 0);
    // The small caption font goes into the canvas font, which both text helpers select into the
    // DC.
    canvas.GetFont()->Assign(GetThemeWorkObjects().GetSmallCaptionFont());
    // Long titles end in an ellipsis and ampersands print as they stand.
    constexpr UINT Format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (verticalCaption)
        DrawRotatedText(canvas, info.CaptionText, text, Format, clBtnText);
    else
        DrawTextIn(canvas, info.CaptionText, text, Format, clBtnText);
}

void TTBXDefaultTheme::PaintStyledFloatingBorder(TCanvas& canvas, const TRect& rect,
                                                 const TFloatingWindowInfo& info) const
{
    constexpr int WP_SMALLCAPTION = 2;
    constexpr int WP_SMALLFRAMELEFT = 10;
    constexpr int WP_SMALLFRAMERIGHT = 11;
    constexpr int WP_SMALLFRAMEBOTTOM = 12;
    constexpr int WP_SMALLCLOSEBUTTON = 19;
    HDC dc = canvas.GetHandle();
    const int state = info.Active ? 1 : 2;
    const int bx = info.FloatingBorderSize.x;
    const int by = info.FloatingBorderSize.y;
    const int caption = GetSystemMetrics(SM_CYSMCAPTION);
    if ((info.RedrawPart & FWR_BORDER) != 0) {
        // The caption part covers the top border plus the caption height: by 3 with a caption of
        // 17 gives 20. The side parts fill only the height between it and the bottom frame.
        const int top = by + caption;
        DrawStylePart(TVisualStyleClass::Window, dc, WP_SMALLFRAMEBOTTOM, state,
                      Rect(rect.left, rect.bottom - by, rect.right, rect.bottom));
        DrawStylePart(TVisualStyleClass::Window, dc, WP_SMALLCAPTION, state,
                      Rect(rect.left, rect.top, rect.right, rect.top + top));
        DrawStylePart(TVisualStyleClass::Window, dc, WP_SMALLFRAMELEFT, state,
                      Rect(rect.left, rect.top + top, rect.left + bx, rect.bottom - by));
        DrawStylePart(TVisualStyleClass::Window, dc, WP_SMALLFRAMERIGHT, state,
                      Rect(rect.right - bx, rect.top + top, rect.right, rect.bottom - by));
    }
    if (!info.ShowCaption)
        return;
    const bool close = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    // The caption area lies inside the side borders and above the client area, whose height is
    // ClientHeight.
    const TRect captionRect =
        Rect(rect.left + bx, rect.top + by, rect.right - bx, rect.bottom - by - info.ClientHeight);
    if ((info.RedrawPart & FWR_CAPTION) != 0) {
        TRect text = captionRect;
        // The text stops a caption height short of the right edge only when the close button is
        // being redrawn too.
        if (close && (info.RedrawPart & FWR_CLOSEBUTTON) != 0)
            text.right -= caption;
        canvas.GetFont()->Assign(GetThemeWorkObjects().GetSmallCaptionFont());
        DrawTextIn(canvas, info.CaptionText, text, DT_HIDEPREFIX | DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER,
                   info.Active ? clCaptionText : clInactiveCaptionText);
    }
    if (close && (info.RedrawPart & FWR_CLOSEBUTTON) != 0) {
        // The close square is as tall as the caption area, sits at its right end and is inset 2
        // pixels on each side.
        const int side = captionRect.bottom - captionRect.top;
        TRect button = Rect(captionRect.right - side, captionRect.top, captionRect.right, captionRect.bottom);
        InflateRect(&button, -2, -2);
        DrawStylePart(
            TVisualStyleClass::Window, dc, WP_SMALLCLOSEBUTTON,
            PressedHotNormal((info.CloseButtonState & CDBS_PRESSED) != 0, (info.CloseButtonState & CDBS_HOT) != 0),
            button);
    }
}

void TTBXDefaultTheme::PaintFloatingBorder(TCanvas& canvas, const TRect& rect, const TFloatingWindowInfo& info) const
{
    // The styled border is used only when the Window style class actually opens. Otherwise the
    // classic border follows.
    if (VisualStylesActive() && GetVisualStyleHandle(TVisualStyleClass::Window) != nullptr) {
        PaintStyledFloatingBorder(canvas, rect, info);
        return;
    }
    HDC dc = canvas.GetHandle();
    if ((info.RedrawPart & FWR_BORDER) != 0) {
        ui::SavedDC saved(dc);
        TRect inner = rect;
        InflateRect(&inner, -info.FloatingBorderSize.x, -info.FloatingBorderSize.y);
        // The interior is excluded from clipping, so EDGE_RAISED with BF_MIDDLE fills only the
        // border ring.
        ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        TRect border = rect;
        DrawEdge(dc, &border, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    if (!info.ShowCaption)
        return;
    const bool close = (info.CloseButtonState & CDBS_VISIBLE) != 0;
    BOOL gradient = FALSE;
    // When the setting cannot be read, captions are drawn without a gradient.
    if (SystemParametersInfo(SPI_GETGRADIENTCAPTIONS, 0, &gradient, 0) == FALSE)
        gradient = FALSE;
    if ((info.RedrawPart & FWR_CAPTION) != 0) {
        ui::SavedDC saved(dc);
        const TRect captionRect = GetCaptionRect(info, true, close);
        if (close) {
            const TRect button = GetCloseButtonRect(info, true);
            // The close button is clipped out, so the caption text and its background leave the
            // button's square alone.
            ExcludeClipRect(dc, button.left, button.top, button.right, button.bottom);
        }
        const UINT flags = DC_SMALLCAP | DC_TEXT | (info.Active ? DC_ACTIVE : 0) | (gradient ? DC_GRADIENT : 0);
        DrawCaptionText(dc, &captionRect, info.CaptionText, flags);
        // A line in clBtnFace goes along the bottom of the full caption width, close button
        // included.
        const TRect whole = GetCaptionRect(info, true, false);
        DrawLineColor(canvas, whole.left, whole.bottom, whole.right, whole.bottom, clBtnFace);
    }
    if (close && (info.RedrawPart & FWR_CLOSEBUTTON) != 0) {
        TRect button = GetCloseButtonRect(info, true);
        // The button's background matches the caption colour at its right end, which is the
        // gradient's second colour when gradients are on.
        const int captionColor = info.Active ? (gradient ? COLOR_GRADIENTACTIVECAPTION : COLOR_ACTIVECAPTION)
                                             : (gradient ? COLOR_GRADIENTINACTIVECAPTION : COLOR_INACTIVECAPTION);
        FillRectColor(canvas, button, clSystemColor | captionColor);
        // The classic close control is drawn 2 pixels inside the caption-coloured square and looks
        // sunken while pressed.
        InflateRect(&button, -2, -2);
        DrawFrameControl(dc, &button, DFC_CAPTION,
                         DFCS_CAPTIONCLOSE | ((info.CloseButtonState & CDBS_PRESSED) != 0 ? DFCS_PUSHED : 0));
    }
}

void TTBXDefaultTheme::PaintPopupNCArea(HWND /*window*/, HDC dc, const TPopupInfo& info) const
{
    TCanvas canvas;
    // The canvas only borrows dc and is detached again before it goes out of scope.
    canvas.SetHandle(dc);
    TRect r = info.WindowRect;
    const TPoint border = GetViewBorder(info.ViewType);
    // The client rectangle comes from GetViewBorder, so this painting and the layout agree on the
    // border width.
    const TRect client = Rect(r.left + border.x, r.top + border.y, r.right - border.x, r.bottom - border.y);
    TColor borderColor = MenuColor();
    // List-box popups get a window-frame line then window colour. Toolbox popups and classic menus
    // get a raised edge. Flat menus get a shadow line then menu colour.
    if (IsPopupKind(info.ViewType, VT_LISTBOXPOPUP)) {
        FrameRectColor(canvas, r, clWindowFrame, true);
        FrameRectColor(canvas, r, clWindow, true);
        borderColor = clWindow;
    } else if (IsPopupKind(info.ViewType, VT_TOOLBOXPOPUP) || !FlatMenus()) {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        borderColor = IsPopupKind(info.ViewType, VT_TOOLBOXPOPUP) ? FToolbarColor : MenuColor();
    } else {
        FrameRectColor(canvas, r, clBtnShadow, true);
        FrameRectColor(canvas, r, MenuColor(), true);
    }
    // The rest of the border ring is framed in borderColor, one call at a time, until r reaches
    // the client on the left and top or becomes empty.
    while (r.left < client.left && r.top < client.top && !IsRectEmpty(&r))
        FrameRectColor(canvas, r, borderColor, true);
    canvas.SetHandle(nullptr);
}

void TTBXDefaultTheme::PaintDock(TCanvas& canvas, const TRect& clientRect, const TRect& dockRect,
                                 int /*dockPosition*/) const
{
    // Classically the dock's own colour shows.
    if (VisualStylesActive())
        DrawStylePart(TVisualStyleClass::Rebar, canvas.GetHandle(), BackgroundPart, 0, clientRect, &dockRect);
}

void TTBXDefaultTheme::PaintStatusBar(TCanvas& canvas, const TRect& rect, int part) const
{
    // Parts outside the body-to-gripper range, or a failed style draw, fall through to the classic
    // drawing.
    if (VisualStylesActive() && part >= SBP_BODY && part <= SBP_GRIPPER &&
        DrawStylePart(TVisualStyleClass::Status, canvas.GetHandle(), part, 0, rect))
        return;
    switch (part) {
    case SBP_BODY: FillRectColor(canvas, rect, clBtnFace); break;
    case SBP_PANE:
    case SBP_LASTPANE: {
        TRect r = rect;
        // Each pane but the last leaves a 2-pixel gap on its right.
        if (part == SBP_PANE)
            r.right -= 2;
        DrawEdgeColors(canvas, r, clBtnShadow, clBtnHighlight);
        break;
    }
    case SBP_GRIPPER: {
        // Three ridges from the bottom-right corner outwards: two shadow lines under a highlight line, then a
        // face gap; the corner line itself in the face colour. Ridges that do not fit are left out.
        const int side = std::min(rect.right - rect.left, rect.bottom - rect.top);
        const auto diagonal = [&](int d, TColor color) {
            // Each line runs at 45 degrees from the bottom edge, d pixels left of the corner, to
            // the right edge, d pixels above it.
            if (d < side)
                DrawLineColor(canvas, rect.right - 1 - d, rect.bottom - 1, rect.right, rect.bottom - 2 - d, color);
        };
        for (int ridge = 0; ridge < 3; ++ridge) {
            diagonal(4 * ridge + 1, clBtnShadow);
            diagonal(4 * ridge + 2, clBtnShadow);
            diagonal(4 * ridge + 3, clBtnHighlight);
            diagonal(4 * ridge + 4, clBtnFace);
        }
        // The corner line is drawn last, in the face colour.
        diagonal(0, clBtnFace);
        break;
    }
    default: break;
    }
}

// ---- Operations no control of this program calls ----------------------------------------------------------

void TTBXDefaultTheme::PaintEditFrame(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info,
                                      const TEditFrameInfo& editInfo) const
{
    // The frame goes down first, and the field and button are painted inside it.
    PaintFrame(canvas, rect, info);
    const int inset = GetIntegerMetric(IM_EDITFRAMEINSET);
    // For example, with rect 0 to 100, an inset of 2 and a button of 15, the field runs 2 to 85
    // and the button 83 to 98. The 2-pixel overlap is the strip PaintEditButton skips with r.left
    // += 2.
    TRect field = Rect(rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset);
    const TRect inner = field;
    const int button = editInfo.RightBtnWidth;
    if (button > 0)
        field.right -= button - 2;
    canvas.GetBrush()->SetColor(clWindow);
    // A disabled field is left unfilled, so the frame's background shows.
    if (info.Enabled)
        canvas.FillRect(field);
    if (button > 0)
        PaintEditButton(canvas, Rect(inner.right - button, inner.top, inner.right, inner.bottom), info,
                        editInfo.RightBtnInfo);
}

void TTBXDefaultTheme::PaintEditButton(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info,
                                       const TEditButtonInfo& buttonInfo) const
{
    HDC dc = canvas.GetHandle();
    const int state = buttonInfo.ButtonState;
    const bool enabled = (state & EBS_DISABLED) == 0;
    const bool hot = (state & EBS_HOT) != 0;
    const bool opaque = IsOpaque(info.ViewType);
    // A disabled button always uses state 4. Otherwise pressed wins over hot.
    const auto styleState = [&](bool pressed) { return !enabled ? StateDisabled : PressedHotNormal(pressed, hot); };
    // A separator line left of the button, and the button's edge: sunken pressed, raised hot, else a frame in
    // clWindow (nothing for an opaque item) that does not shrink it.
    const auto separator = [&](const TRect& r, bool active) {
        if (active)
            DrawLineColor(canvas, r.left - 1, r.top - 1, r.left - 1, r.bottom + 1, FToolbarColor);
        else
            DrawLineColor(canvas, r.left - 1, r.top, r.left - 1, r.bottom, opaque ? clBtnShadow : clWindow);
    };
    const auto edge = [&](TRect& r, bool pressed) {
        if (pressed)
            DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        else if (hot)
            DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        else if (!opaque) {
            TRect frame = r;
            FrameRectColor(canvas, frame, clWindow, false);
        }
    };
    if (buttonInfo.ButtonType == EBT_DROPDOWN) {
        const bool pressed = (state & EBS_PRESSED) != 0;
        if (VisualStylesActive()) {
            TRect r = rect;
            // While hot, the styled part is drawn one pixel larger on every side.
            if (hot)
                InflateRect(&r, 1, 1);
            DrawStylePart(TVisualStyleClass::ComboBox, dc, CP_DROPDOWNBUTTON, styleState(pressed), r);
            return;
        }
        TRect r = rect;
        // The first 2 pixels are the strip shared with the field fill, so the separator line goes
        // just left of the remaining area.
        r.left += 2;
        if (enabled) {
            separator(r, pressed || hot);
            edge(r, pressed);
        }
        // The arrow is drawn even when the button is disabled. Its enabled look follows
        // info.Enabled, not the button state.
        PaintDropDownArrow(canvas, r, info);
        return;
    }
    // Button types other than drop-down and spin draw nothing.
    if (buttonInfo.ButtonType != EBT_SPIN)
        return;
    const bool upper = (state & EBS_PRESSED) != 0;
    const bool lower = (state & EBS_LOWERPRESSED) != 0;
    if (VisualStylesActive()) {
        TRect r = rect;
        if (hot)
            InflateRect(&r, 1, 1);
        DrawStylePart(TVisualStyleClass::Spin, dc, SPNP_UP, styleState(upper),
                      Rect(r.left, r.top, r.right, (r.top + r.bottom - 1) / 2));
        DrawStylePart(TVisualStyleClass::Spin, dc, SPNP_DOWN, styleState(lower),
                      Rect(r.left, (r.top + r.bottom) / 2, r.right, r.bottom));
        return;
    }
    TRect r = rect;
    r.left += 2;
    // The separator shows when enabled and either hot or with neither half pressed.
    if (enabled && (hot || !(upper || lower)))
        separator(r, hot);
    // For an odd height the halves share a row: 0 to 21 gives 0 to 11 and 10 to 21. A pressed half
    // or a hot button gives up that row so the two edges do not overlap.
    TRect top = Rect(r.left, r.top, r.right, (r.top + r.bottom + 1) / 2);
    TRect bottom = Rect(r.left, (r.top + r.bottom) / 2, r.right, r.bottom);
    if (upper || hot)
        --top.bottom;
    if (lower || hot)
        ++bottom.top;
    if (enabled) {
        edge(top, upper);
        edge(bottom, lower);
    }
    const int x = (r.left + r.right) / 2;
    const auto arrow = [&](int y, bool down, bool pressed) {
        const int push = pressed ? 1 : 0;
        const int tip = down ? y + 2 : y - 2;
        return std::array<TPoint, 3>{Point(x - 2 + push, y + push), Point(x + 2 + push, y + push),
                                     Point(x + push, tip + push)};
    };
    // For r 0 to 20 the up arrow's base lies at y 5 with its tip at 3, and the down arrow's base
    // at 14 with its tip at 16. A pressed half moves its arrow one pixel right and down.
    const std::array<TPoint, 3> up = arrow((3 * r.top + r.bottom + 3) / 4, false, upper);
    const std::array<TPoint, 3> down = arrow((r.top + 3 * r.bottom - 4) / 4, true, lower);
    if (enabled) {
        const TColor color = IsToolbarStyle(info) ? MenuTextColor() : clBtnText;
        FillPolygon(canvas, up, color);
        FillPolygon(canvas, down, color);
    } else {
        DrawRelief([&](int d, TColor c) {
            FillPolygon(canvas, Moved(up, d), c);
            FillPolygon(canvas, Moved(down, d), c);
        });
    }
}

void TTBXDefaultTheme::PaintFrame(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info) const
{
    HDC dc = canvas.GetHandle();
    // active also covers design mode and triggers the styled combo background. lit below leaves
    // design mode out.
    const bool active = info.Pushed || info.Checked || IsHot(info) || (info.ItemOptions & IO_DESIGNING) != 0;
    const bool opaque = IsOpaque(info.ViewType);
    TRect r = rect;
    if (VisualStylesActive()) {
        InflateRect(&r, -1, -1);
        // Under styles a 1-pixel inset frame in shadow (opaque) or toolbar colour frames the item.
        // The combo background appears only while active, and an inner frame 2 pixels in is drawn
        // in clWindow.
        FrameRectColor(canvas, r, opaque ? clBtnShadow : FToolbarColor, true);
        if (active)
            DrawStylePart(TVisualStyleClass::ComboBox, dc, BackgroundPart, 0, rect);
        TRect inner = Rect(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
        FrameRectColor(canvas, inner, clWindow, false);
        return;
    }
    const bool lit = info.Pushed || info.Checked || IsHot(info);
    // Opaque classic frames are a 2-pixel sunken edge while lit, otherwise a flat sunken line one
    // pixel inside.
    if (opaque) {
        if (lit) {
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
        } else {
            InflateRect(&r, -1, -1);
            DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
        }
        return;
    }
    // Non-opaque frames get a thin sunken edge only while active, then two framing passes one
    // pixel in.
    if (active)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    InflateRect(&r, -1, -1);
    FrameRectColor(canvas, r, FToolbarColor, true);
    FrameRectColor(canvas, r, clWindow, false);
}

void TTBXDefaultTheme::PaintCaptionButton(TCanvas& canvas, const TRect& rect, const TItemPaintInfo& info,
                                          int buttonKind) const
{
    HDC dc = canvas.GetHandle();
    if (VisualStylesActive()) {
        // Close, minimise and restore map to window parts. Any other kind passes part 0.
        const int part = buttonKind == DFCS_CAPTIONCLOSE     ? WP_MDICLOSEBUTTON
                         : buttonKind == DFCS_CAPTIONMIN     ? WP_MDIMINBUTTON
                         : buttonKind == DFCS_CAPTIONRESTORE ? WP_MDIRESTOREBUTTON
                                                             : 0;
        DrawStylePart(TVisualStyleClass::Window, dc, part, PressedHotNormal(info.Pushed, info.HoverKind != HK_NONE),
                      rect);
        return;
    }
    TRect r = rect;
    // The kind is passed straight through as DrawFrameControl caption flags, with DFCS_PUSHED
    // added while pushed.
    DrawFrameControl(dc, &r, DFC_CAPTION, static_cast<UINT>(buttonKind) | (info.Pushed ? DFCS_PUSHED : 0));
}

void TTBXDefaultTheme::PaintArrowButton(TCanvas& canvas, const TRect& rect, int direction, bool pressed) const
{
    HDC dc = canvas.GetHandle();
    if (!VisualStylesActive()) {
        static constexpr std::array<UINT, 4> ScrollState{DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT,
                                                         DFCS_SCROLLRIGHT};
        // The range check and the index rely on AD_UP to AD_RIGHT being consecutive in the order
        // of the table. Any other direction draws the scroll control with state 0.
        const UINT state =
            direction >= AD_UP && direction <= AD_RIGHT ? ScrollState[static_cast<std::size_t>(direction - AD_UP)] : 0;
        TRect r = rect;
        DrawFrameControl(dc, &r, DFC_SCROLL, state | (pressed ? DFCS_FLAT : 0));
        return;
    }
    // The styled button always shows hot or pressed, and the arrow is drawn over it.
    DrawStylePart(TVisualStyleClass::Toolbar, dc, TP_BUTTON, pressed ? TS_PRESSED : TS_HOT, rect);
    int x = (rect.left + rect.right) / 2;
    int y = (rect.top + rect.bottom) / 2;
    // s is three quarters of the smaller half-extent. A 16-pixel square gives centre (8,8) and s
    // 6, so the up arrow is (14,11), (8,5), (2,11).
    const int s = 3 * std::min(x - rect.left, y - rect.top) / 4;
    std::array<TPoint, 3> arrow{};
    switch (direction) {
    case AD_UP:
        y += s / 2;
        arrow = {Point(x + s, y), Point(x, y - s), Point(x - s, y)};
        break;
    case AD_DOWN:
        // Down arrows are measured from the lower middle row. The same square gives y 4 and points
        // (14,4), (8,10), (2,4).
        y = (rect.top + rect.bottom - 1) / 2 - s / 2;
        arrow = {Point(x + s, y), Point(x, y + s), Point(x - s, y)};
        break;
    case AD_LEFT:
        x += s / 2;
        arrow = {Point(x, y + s), Point(x - s, y), Point(x, y - s)};
        break;
    case AD_RIGHT:
        x = (rect.left + rect.right - 1) / 2 - s / 2;
        arrow = {Point(x, y + s), Point(x + s, y), Point(x, y - s)};
        break;
    // An unknown direction keeps the styled button but draws no arrow.
    default: return;
    }
    // A pressed arrow in the button text colour; otherwise the caller's pen colour.
    if (pressed)
        canvas.GetPen()->SetColor(clBtnText);
    // The fill takes the pen's colour, so the outline and the inside of the arrow match.
    canvas.GetBrush()->SetColor(canvas.GetPen()->GetColor());
    canvas.Polygon(arrow);
}

void TTBXDefaultTheme::PaintFrameControl(TCanvas& canvas, const TRect& rect, int kind, int state) const
{
    // Only check boxes and radio buttons are drawn. Any other kind draws nothing.
    if (kind != FCK_CHECKBOX && kind != FCK_RADIOBUTTON)
        return;
    HDC dc = canvas.GetHandle();
    const bool checkBox = kind == FCK_CHECKBOX;
    const bool checked = (state & FCS_CHECKED) != 0;
    // The mixed flag only counts for check boxes. A radio button ignores it.
    const bool mixed = checkBox && (state & FCS_MIXED) != 0;
    const bool disabled = (state & FCS_DISABLED) != 0;
    const bool pressed = (state & FCS_PRESSED) != 0;
    const bool hot = (state & FCS_HOT) != 0;
    if (VisualStylesActive()) {
        // Checked wins over mixed. Disabled wins over pressed, which wins over hot: checked and
        // hot gives state 5 + 1 = 6.
        const int base = checked ? CheckStatesChecked : mixed ? CheckStatesMixed : CheckStatesUnchecked;
        const int offset = disabled ? 3 : pressed ? 2 : hot ? 1 : 0;
        DrawStylePart(TVisualStyleClass::Button, dc, checkBox ? BP_CHECKBOX : BP_RADIOBUTTON, base + offset, rect);
        return;
    }
    // A classic control that is hot or pressed, and not disabled, is drawn by the system frame
    // control.
    if (!disabled && (hot || pressed)) {
        UINT flags = checkBox ? (mixed     ? DFCS_BUTTON3STATE | DFCS_CHECKED
                                 : checked ? DFCS_CHECKED
                                           : 0)
                              : DFCS_BUTTONRADIO | (checked ? DFCS_CHECKED : 0);
        if (pressed)
            flags |= DFCS_PUSHED;
        TRect r = rect;
        DrawFrameControl(dc, &r, DFC_BUTTON, flags);
        return;
    }
    // The custom box is drawn one pixel inside rect, with a shadow frame around it.
    TRect r = Rect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    if (checkBox) {
        FrameRectColor(canvas, r, clBtnShadow, true);
        // The inside is face colour when disabled, dithered window and face colour when mixed, and
        // window colour otherwise.
        if (disabled)
            FillRectColor(canvas, r, clBtnFace);
        else if (mixed)
            DitherRect(canvas, r, clWindow, clBtnFace);
        else
            FillRectColor(canvas, r, clWindow);
        if (checked || mixed) {
            // The mark is one filled polygon: grey when disabled, shadow when mixed, button text
            // otherwise.
            const int x = (r.left + r.right) / 2 - 1;
            const int y = (r.top + r.bottom) / 2 + 1;
            const std::array<TPoint, 7> mark{Point(x - 2, y),     Point(x, y + 2), Point(x + 4, y - 2),
                                             Point(x + 4, y - 4), Point(x, y),     Point(x - 2, y - 2),
                                             Point(x - 2, y)};
            FillPolygon(canvas, mark, disabled ? clGrayText : mixed ? clBtnShadow : clBtnText);
        }
        return;
    }
    // The radio circle gives up one more pixel at the left and bottom. Its corner sizes are 2 less
    // than its width and height, which makes it nearly round.
    r.left += 1;
    r.bottom -= 1;
    canvas.GetPen()->SetColor(clBtnShadow);
    canvas.GetBrush()->SetColor(disabled ? clBtnFace : clWindow);
    canvas.RoundRect(r.left, r.top, r.right, r.bottom, r.right - r.left - 2, r.bottom - r.top - 2);
    if (checked) {
        // The dot sits 3 pixels inside the ring, and full-size corners round it completely.
        InflateRect(&r, -3, -3);
        canvas.GetPen()->SetColor(clBtnText);
        canvas.GetBrush()->SetColor(clBtnText);
        canvas.RoundRect(r.left, r.top, r.right, r.bottom, r.right - r.left, r.bottom - r.top);
    }
}

}  // namespace ovrel::themes

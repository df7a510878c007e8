// Themed pop-up windows: view types, the border and background through the theme, the platform shadow chosen
// by the theme, and the themed context menu.
#include "themes/ThemedPopups.h"

#include "themes/Nexus.h"
#include "themes/ThemeManager.h"
#include "themes/ThemedCommon.h"
#include "themes/ThemedItems.h"
#include "themes/ThemedViewers.h"

#include "platform/ui/DCGuards.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolbars/Animation.h"
#include "toolbars/PlatformSettings.h"
#include "toolbars/PrintEmulation.h"
#include "toolkit/SysUtils.h"

namespace ovrel::themes {

using namespace ovrel::toolbars;
using namespace ovrel::toolkit;
using namespace ovrel::ui;

// ---- TTBXPopupWindow --------------------------------------------------------------------------------------

int TTBXPopupWindow::GetViewType() const
{
    const TTBView* view = GetView();
    const auto* item = view != nullptr ? dynamic_cast<const TTBXCustomItem*>(view->GetParentItem()) : nullptr;
    // Gives a toolbox pop-up only when the parent item is a themed item marked as a toolbox
    // pop-up. Every other case, including a missing view, gives a pop-up menu.
    return item != nullptr && item->GetToolBoxPopup() ? VT_TOOLBOXPOPUP : VT_POPUPMENU;
}

TPoint TTBXPopupWindow::GetNCSize() const
{
    const TTBXTheme* theme = CurrentTheme();
    // Without a theme, the base non-client size is used.
    return theme != nullptr ? theme->GetViewBorder(GetViewType()) : TTBPopupWindow::GetNCSize();
}

// List-box pop-ups get no shadow.
bool TTBXPopupWindow::ShadowAllowed() const { return GetViewType() != VT_LISTBOXPOPUP; }

TTBViewClass TTBXPopupWindow::GetViewClass() const { return TTBViewClass::Of<TTBXPopupView>(); }

void TTBXPopupWindow::CreateParams(TCreateParams& params)
{
    TTBPopupWindow::CreateParams(params);
    // Both styles are cleared first, so the shadow style comes only from the theme's choice below,
    // and double clicks are never reported.
    params.ClassStyle &= ~(CS_DROPSHADOW | CS_DBLCLKS);
    const TTBXTheme* theme = CurrentTheme();
    if (theme != nullptr && ShadowAllowed() && theme->GetPopupShadowType() == PST_WINDOWSXP && IsWindowsXPOrLater()) {
        // A class of its own: the platform keeps the shadow style per window class.
        params.ClassStyle |= CS_DROPSHADOW;
        // A class name N becomes NS for shadowed pop-ups.
        params.WinClassName += 'S';
    }
}

const TTBItemViewer* TTBXPopupWindow::GetOpener() const
{
    const TTBView* view = GetView();
    const TTBView* parentView = view != nullptr ? view->GetParentView() : nullptr;
    // Gives null when there is no view or no parent view.
    return parentView != nullptr ? parentView->GetOpenViewer() : nullptr;
}

TRect TTBXPopupWindow::OpenerOnScreen() const
{
    const TTBItemViewer* opener = GetOpener();
    // Needs a non-null opener and parent view, so callers check GetOpener first.
    TRect r = opener->GetBoundsRect();
    const TPoint origin = GetView()->GetParentView()->GetClientOriginOnScreen();
    // Viewer bounds are in the parent view's client coordinates. Bounds (10,0,60,22) with an
    // origin of (300,200) become (310,200,360,222) on screen.
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

TRect TTBXPopupWindow::OpenerInWindow() const
{
    TRect r = OpenerOnScreen();
    TRect window{};
    GetWindowRect(const_cast<TTBXPopupWindow*>(this)->GetHandle(), &window);
    // Relative to this window's top-left corner: with the window at (310,222), the opener becomes
    // (0,-22,50,0) and lies just above the window.
    OffsetRect(&r, -window.left, -window.top);
    return r;
}

TRect TTBXPopupWindow::GetParentItemRect() const
{
    const auto* opener = dynamic_cast<const TTBXItemViewer*>(GetOpener());
    // An empty rect means the theme draws no parent item. Only toolbar-style themed viewers give
    // one.
    return opener != nullptr && opener->IsToolbarStyle() ? OpenerInWindow() : TRect{};
}

TRect TTBXPopupWindow::GetShadowParentRect() const
{
    // Only a drop-down from a toolbar button shades its button; a submenu lies beside a menu's own shadow.
    if (dynamic_cast<const TTBXItemViewer*>(GetOpener()) == nullptr ||
        themes::GetViewType(GetView()->GetParentView()) == VT_POPUPMENU)
        return TRect{};
    return OpenerOnScreen();
}

TTBXPopupWindow::~TTBXPopupWindow() = default;

void TTBXPopupWindow::BeforeDestruction()
{
    // The shadow goes before the base teardown runs.
    DestroyShadow();
    TTBPopupWindow::BeforeDestruction();
}

void TTBXPopupWindow::CreateShadow()
{
    const TTBXTheme* theme = CurrentTheme();
    if (theme == nullptr || !HandleAllocated())
        return;
    const int type = theme->GetPopupShadowType();
    const SystemProfile& profile = CurrentSystemTable().Profile;
    // The Windows 2000 shadow type needs the NT family at major version 5 or later. Otherwise no
    // shadow is made.
    if (type == PST_WINDOWS2K && !(profile.NtFamily && profile.MajorVersion >= 5))
        return;
    // Only the Office XP type shades around the opener.
    const TRect parent = type == PST_OFFICEXP ? GetShadowParentRect() : TRect{};
    TRect window{};
    GetWindowRect(GetHandle(), &window);
    // Assigning a new object releases any earlier shadow.
    FShadows = std::make_unique<TShadows>(parent, window, 4, 61, LowColorDisplay());
    FShadows->ShowAfter(GetHandle());
}

void TTBXPopupWindow::DestroyShadow() { FShadows.reset(); }

void TTBXPopupWindow::WMTBPopupShowing(TMessage& message)
{
    TTBPopupWindow::WMTBPopupShowing(message);
    // The shadow is made only once the pop-up is shown or its animation has ended.
    if (message.WParam != tbpsAnimationEnded && message.WParam != tbpsShown)
        return;
    const TTBXTheme* theme = CurrentTheme();
    if (GetComponentState().Contains(csDestroying) || !ShadowAllowed() || theme == nullptr)
        return;
    const int type = theme->GetPopupShadowType();
    // The Windows XP type comes from the class style in CreateParams, so nothing is made here.
    if (type == PST_OFFICEXP || type == PST_WINDOWS2K)
        CreateShadow();
}

void TTBXPopupWindow::WMWindowPosChanged(TMessage& message)
{
    TTBPopupWindow::WMWindowPosChanged(message);
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(message.LParam);
    // A move or resize rebuilds an existing shadow. Show and hide changes do not, and a null
    // WINDOWPOS still rebuilds.
    if (FShadows == nullptr || (pos != nullptr && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0))
        return;
    DestroyShadow();
    CreateShadow();
}

void TTBXPopupWindow::PaintFrame(HDC dc)
{
    Assert(dc != nullptr, "TBXPopupNCPaintProc");
    const TTBXTheme* theme = CurrentTheme();
    if (theme == nullptr) {
        TTBPopupWindow::PaintFrame(dc);
        return;
    }
    const HWND handle = GetHandle();
    TRect bounds{};
    GetWindowRect(handle, &bounds);
    TPopupInfo info;
    info.WindowHandle = handle;
    info.ViewType = GetViewType();
    info.ParentRect = GetParentItemRect();
    info.WindowRect = TRect{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    const TPoint border = theme->GetViewBorder(info.ViewType);
    const ui::SavedDC saved(dc);
    // The interior is excluded, so the theme paints only the border band. A 200×300 window with a
    // border of (3,3) excludes (3,3,197,297).
    ExcludeClipRect(dc, border.x, border.y, info.WindowRect.right - border.x, info.WindowRect.bottom - border.y);
    theme->PaintPopupNCArea(handle, dc, info);
}

void TTBXPopupWindow::Dispatch(TMessage& message)
{
    if (message.Msg == WM_TBX_GETVIEWTYPE) {
        message.Result = GetViewType();
        return;
    }
    TTBPopupWindow::Dispatch(message);
}

void TTBXPopupWindow::WMEraseBkgnd(TMessage& message)
{
    const TTBXTheme* theme = CurrentTheme();
    if (theme == nullptr) {
        TTBPopupWindow::WMEraseBkgnd(message);
        return;
    }
    // Any menu animation is ended before the background is painted.
    if (HandleAllocated())
        EndMenuAnimation(GetHandle());
    const int viewType = GetViewType();
    const TColor color = theme->GetViewColor(viewType);
    if (TTBView* view = GetView())
        view->SetBackgroundColor(color);
    TCanvas canvas;
    canvas.SetHandle(reinterpret_cast<HDC>(message.WParam));
    const TRect client = GetClientRect();
    theme->PaintBackground(canvas, client, client, color, false, viewType);
    canvas.SetHandle(nullptr);
    message.Result = 1;
}

void TTBXPopupWindow::WMNCPaint(TMessage& message)
{
    const HWND handle = GetHandle();
    const WindowDC dc(handle);
    Assert(dc.Get() != nullptr, "TTBXPopupWindow.WMNCPaint");
    // WParam carries the update region of the non-client paint.
    ClipToNonClientUpdateRegion(handle, dc.Get(), reinterpret_cast<HRGN>(message.WParam));
    PaintFrame(dc.Get());
    message.Result = 0;
}

// ---- TTBXChevronPopupWindow -------------------------------------------------------------------------------

int TTBXChevronPopupWindow::GetViewType() const { return VT_CHEVRONPOPUP; }

TRect TTBXChevronPopupWindow::GetParentItemRect() const
{
    // The chevron's own viewer is no themed item viewer, yet the pop-up hangs from it all the same.
    const TTBItemViewer* opener = GetOpener();
    // Unlike the base, any toolbar-style viewer qualifies, themed or not.
    return opener != nullptr && opener->IsToolbarStyle() ? OpenerInWindow() : TRect{};
}

TRect TTBXChevronPopupWindow::GetShadowParentRect() const
{
    // Any opener shades the chevron pop-up, whatever the parent view type.
    return GetOpener() != nullptr ? OpenerOnScreen() : TRect{};
}

// ---- TTBXPopupMenu ----------------------------------------------------------------------------------------

void TTBXPopupMenu::Dispatch(TMessage& message)
{
    if (message.Msg == WM_TBX_GETVIEWTYPE) {
        // A context menu reports itself as a pop-up menu.
        message.Result = VT_POPUPMENU;
        return;
    }
    TTBPopupMenu::Dispatch(message);
}

TTBRootItemClass TTBXPopupMenu::GetRootItemClass() const { return TTBRootItemClass::Of<TTBXRootItem>(); }

}  // namespace ovrel::themes

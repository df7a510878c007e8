// The pop-up operations of items: where a pop-up of an item's children goes, how it opens, and the
// context menu that an item's children make.
#include "toolbars/Items.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Services.h"
#include "platform/ui/SysTables.h"
#include "toolbars/Monitors.h"
#include "toolbars/PlatformSettings.h"
#include "toolbars/Popup.h"
#include "toolbars/View.h"
#include "toolbars/View_p.h"

#include <memory>
#include <optional>
#include <utility>

namespace ovrel::toolbars {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

bool Overlaps(const TPopupPositionRec& r, int x, int y)
{
    // True when a window of r.Width by r.Height at (x, y) would cover part of the parent item's
    // rectangle. The comparisons are strict, so a window that only touches the item is not
    // counted: with item.bottom 120, a window at y 120 does not overlap.
    const TRect& item = r.ParentItemRect;
    return y < item.bottom && y + r.Height > item.top && x < item.right && x + r.Width > item.left;
}

// Set once the first "MenuPopup" sound has been played, which changes how ShowWithSound orders
// showing and playing. SetPopupSoundPlayed can set or clear it from outside.
bool gPopupSoundPlayed = false;

// The parent item's rectangle on the screen (the point, for a pop-up at a point) and the monitor it is on; a
// pop-up opened from another stays on that one's monitor.
struct TPopupOrigin {
    TRect ParentItemRect;
    TRect Monitor;
};

// With no parent view, the item rectangle shrinks to the bare point. With a parent view,
// parentViewer is dereferenced, so it must be non-null then. Its bounds are in the view's client
// coordinates, and the offset turns them into screen coordinates.
TPopupOrigin PopupOriginOf(const TTBView* parentView, const TTBItemViewer* parentViewer, TPoint popupPoint)
{
    TPopupOrigin origin{TRect{popupPoint.x, popupPoint.y, popupPoint.x, popupPoint.y}, TRect{}};
    if (parentView == nullptr) {
        origin.Monitor = GetRectOfMonitorContainingPoint(popupPoint, false);
        return origin;
    }
    origin.ParentItemRect = parentViewer->GetBoundsRect();
    const TPoint client = parentView->GetClientOriginOnScreen();
    OffsetRect(&origin.ParentItemRect, client.x, client.y);
    origin.Monitor = parentView->GetMonitorRect();
    // The view may not know its monitor yet (an empty rectangle). Then the monitor is found from
    // the item's screen rectangle.
    if (IsRectEmpty(&origin.Monitor))
        origin.Monitor = GetRectOfMonitorContainingRect(origin.ParentItemRect, false);
    return origin;
}

// Where the window of size goes before GetPopupPosition keeps it on the monitor: at the point by the
// alignment, beside a submenu's parent item, or below (beside, in a vertical view) the item it drops from.
TPoint FirstPopupPlace(const TTBView* parentView, const TTBView* chevronView, bool asSubmenu,
                       const TRect& parentItemRect, TPoint popupPoint, TPopupAlignment alignment, TPoint frame,
                       TSize size)
{
    // At a point, the alignment picks which edge of the window meets it. For paCenter with point x
    // 500 and width 200, the window starts at 400.
    if (parentView == nullptr) {
        const int x = alignment == paRight    ? popupPoint.x - size.cx
                      : alignment == paCenter ? popupPoint.x - size.cx / 2
                                              : popupPoint.x;
        return TPoint{x, popupPoint.y};
    }
    // A submenu starts at the item's right edge less the frame, so its frame overlaps the parent
    // pop-up rather than leaving a gap.
    if (asSubmenu)
        return TPoint{parentItemRect.right - frame.x, parentItemRect.top - frame.y};
    if (chevronView != nullptr) {
        if (chevronView->IsVertical())
            return TPoint{parentItemRect.left - size.cx, parentItemRect.top};
        return TPoint{parentItemRect.right - size.cx, parentItemRect.bottom};
    }
    if (parentView->IsVertical())
        return TPoint{parentItemRect.left - size.cx, parentItemRect.top};
    // When the system setting for right-aligned menus is on, the pop-up's right edge lines up with
    // the item's right edge instead of its left edge.
    const int x = GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? parentItemRect.right - size.cx : parentItemRect.left;
    return TPoint{x, parentItemRect.bottom};
}

// Shows the window, with the "MenuPopup" sound when the placement and the user's settings ask for it.
void ShowWithSound(TTBPopupWindow& window, bool playSound)
{
    // There are three cases: no sound at all, the first sound after the window is painted, or the
    // sound started before the window shows.
    if (!playSound || !IsMenuSoundEnabled("MenuPopup")) {
        window.Show();
    } else if (!gPopupSoundPlayed) {
        // The first sound of the process can take a while to load: the menu shows complete before it.
        gPopupSoundPlayed = true;
        window.Show();
        UpdateWindow(window.GetHandle());
        PlaySound("MenuPopup", SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
    } else {
        PlaySound("MenuPopup", SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
        window.Show();
    }
}

// Opens the pop-up windows of the items' own window classes.
class TPopupWindows final : public ITBPopupFactory {
public:
    TWinControl* CreatePopup(TTBCustomItem& item, TTBView* parentView, TTBItemViewer* parentViewer, bool asSubmenu,
                             bool selectFirstItem, bool customizing, TPoint popupPoint,
                             TPopupAlignment alignment) override;
};

TWinControl* TPopupWindows::CreatePopup(TTBCustomItem& item, TTBView* parentView, TTBItemViewer* parentViewer,
                                        bool asSubmenu, bool selectFirstItem, bool customizing, TPoint popupPoint,
                                        TPopupAlignment alignment)
{
    // The handlers below may rebuild the menu that holds the item (a list of recent files), freeing the item
    // or its viewer: then nothing is left to open from.
    const TLifeToken::TObserver itemLife = item.Observe();
    // Without a parent viewer, the item's life stands in for it.
    const TLifeToken::TObserver viewerLife = parentViewer != nullptr ? parentViewer->Observe() : item.Observe();
    // Checked after each call that can run user handlers, because either the item or the viewer
    // going away ends the open.
    const auto gone = [&itemLife, &viewerLife] { return itemLife.Expired() || viewerLife.Expired(); };
    // A linked item is told about the pop-up first, flagged true, and the item itself is told
    // after it, flagged false, unless that first call freed it.
    TTBCustomItem* linked = ResolveLinkSubitems(&item);
    if (linked != &item)
        linked->DoPopup(&item, true);
    if (!itemLife.Expired())
        item.DoPopup(&item, false);
    if (gone())
        return nullptr;

    // A chevron shows the children of its toolbar's items.
    TTBView* chevronView = item.GetChevronParentView();
    TTBCustomItem* shown = chevronView != nullptr ? chevronView->GetParentItem() : &item;
    // A submenu of a pop-up that opened leftwards starts out leftwards as well. GetPopupPosition
    // reads this as OppositeSide.
    const bool oppositeSide = parentView != nullptr && (parentView->GetState() & ViewStateOpenedLeftwards) != 0;

    // The window is owned here until the final release. Each early return below destroys it.
    std::unique_ptr<TTBPopupWindow> window(
        TTBPopupWindow::CreatePopupWindow(item.GetPopupWindowClass(), nullptr, parentView, shown, customizing));
    TTBView* view = window->GetView();
    if (chevronView != nullptr) {
        view->SetChevronParentView(chevronView);
        view->SetIsToolbar(true);
        // Only the ShowHints bit is carried over from the chevron's view. The new view's other
        // style bits stay as they are.
        view->SetStyle(static_cast<TTBViewStyle>(view->GetStyle() | (chevronView->GetStyle() & ViewStyleShowHints)));
        window->SetColor(clBtnFace);
    }

    const auto [parentItemRect, monitor] = PopupOriginOf(parentView, parentViewer, popupPoint);
    view->SetMonitorRect(monitor);

    const TPoint frame = window->GetNCSize();
    // The chevron's items wrap at the monitor's width and ordinary pop-ups are capped at its
    // height, each less both frame sides. For example, a 1080-high monitor with a 3-pixel frame
    // gives 1074.
    if (chevronView != nullptr)
        view->SetWrapOffset(monitor.right - monitor.left - 2 * frame.x);
    else
        view->SetMaxHeight(monitor.bottom - monitor.top - 2 * frame.y);

    // Selection comes before layout, and the first item's handler may free the item or viewer,
    // hence the second check.
    if (selectFirstItem) {
        view->Select(view->FirstSelectable());  // the first item's OnSelect runs
        if (gone())
            return nullptr;
    }
    // Layout must run before the size is read, since the window's width and height come from it.
    view->EnsureLayout();
    const int width = window->GetWidth();
    const int height = window->GetHeight();

    const TPoint place = FirstPopupPlace(parentView, chevronView, asSubmenu, parentItemRect, popupPoint, alignment,
                                         frame, TSize{width, height});

    TPopupPositionRec rec;
    rec.AsSubmenu = asSubmenu;
    rec.Alignment = alignment;
    rec.OppositeSide = oppositeSide;
    rec.MonitorRect = monitor;
    rec.ParentItemRect = parentItemRect;
    rec.FrameX = frame.x;
    rec.FrameY = frame.y;
    rec.X = place.x;
    rec.Y = place.y;
    rec.Width = width;
    rec.Height = height;
    // GetPopupPosition may move the window and sets OpenedLeftwards, AnimationDirection and
    // PlaySound in rec.
    item.GetPopupPosition(parentView, rec);
    // Recorded on the new view so that its own submenus read it back as oppositeSide.
    if (rec.OpenedLeftwards)
        view->SetState(static_cast<TTBViewState>(view->GetState() | ViewStateOpenedLeftwards));
    window->SetAnimationDirection(rec.AnimationDirection);
    window->SetBounds(rec.X, rec.Y, rec.Width, rec.Height);

    if (parentView != nullptr)
        parentView->PopupOpened(window.get(), view, parentViewer);

    // DrawInOrder is set before the window is first shown.
    view->SetState(static_cast<TTBViewState>(view->GetState() | ViewStateDrawInOrder));
    ShowWithSound(*window, rec.PlaySound);

    // The accessibility start event is sent after the window is visible. Focus is reported only
    // when something is selected.
    ui::NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, window->GetHandle(), OBJID_CLIENT, CHILDID_SELF);
    if (view->GetSelected() != nullptr)
        view->NotifyFocus();
    // Ownership passes to the caller.
    return window.release();
}

ITBPopupFactory*& InstalledFactory()
{
    // A function-local static, null until SetPopupFactory installs a factory.
    static ITBPopupFactory* factory = nullptr;
    return factory;
}

}  // namespace

ITBPopupFactory& PopupFactory()
{
    static TPopupWindows windows;
    ITBPopupFactory* factory = InstalledFactory();
    // The installed factory wins. Otherwise the built-in TPopupWindows is used.
    return factory != nullptr ? *factory : windows;
}

// Returns the factory that was installed before. Passing null goes back to the built-in one.
ITBPopupFactory* SetPopupFactory(ITBPopupFactory* factory) { return std::exchange(InstalledFactory(), factory); }

void SetPopupSoundPlayed(bool value) { gPopupSoundPlayed = value; }

TTBPopupWindowClass TTBCustomItem::GetPopupWindowClass() const { return TTBPopupWindowClass::Of<TTBPopupWindow>(); }

TWinControl* TTBCustomItem::CreatePopup(TTBView* parentView, TTBItemViewer* parentViewer, bool asSubmenu,
                                        bool selectFirstItem, bool customizing, TPoint popupPoint,
                                        TPopupAlignment alignment)
{
    // All pop-ups go through the current factory, so an installed one replaces how every item's
    // pop-up is built.
    return PopupFactory().CreatePopup(*this, parentView, parentViewer, asSubmenu, selectFirstItem, customizing,
                                      popupPoint, alignment);
}

void TTBCustomItem::PopupEx(bool selectFirstItem, bool trackRightButton, TPoint point, TPopupAlignment alignment)
{
    // The done action is held outside the inner block. It runs only after the modal handler, the
    // window and the modal-state guard have all been destroyed.
    std::optional<detail::TDoneActionGuard> done;
    {
        TTBModalHandler handler(nullptr);
        std::unique_ptr<TWinControl> window(
            CreatePopup(nullptr, nullptr, false, selectFirstItem, false, point, alignment));
        // A factory may return a control that is not a pop-up window. In that case no loop runs
        // and the control is destroyed on return.
        auto* popup = dynamic_cast<ITBPopupWindow*>(window.get());
        TTBView* view = popup != nullptr ? popup->GetView() : nullptr;
        if (view == nullptr)
            return;
        // Whatever ends the loop, the view leaves it before its window goes.
        struct TLeaveModal {
            TTBView* View;
            ~TLeaveModal() { View->SetState(static_cast<TTBViewState>(View->GetState() & ~ViewStateModal)); }
        } leave{view};
        // The IgnoreNextMouseUp state is set on the view before the modal loop starts.
        view->SetState(static_cast<TTBViewState>(view->GetState() | ViewStateIgnoreNextMouseUp));
        handler.Loop(view, false, false, false, trackRightButton);
        // The done action is taken from the view while the view still exists.
        done.emplace(view->GetDoneAction());
    }
    ExecuteDoneAction(done->Take());
}

void TTBCustomItem::Popup(int x, int y, bool trackRightButton, TPopupAlignment alignment)
{
    // Popup never selects the first item. PopupEx is the form that can.
    PopupEx(false, trackRightButton, TPoint{x, y}, alignment);
}

int CountCoveredViewers(const ITBPopupParentView* parentView, const TPopupPositionRec& rec, int x, int y)
{
    if (parentView == nullptr)
        return 0;
    const TPoint origin = parentView->GetClientOriginOnScreen();
    // The candidate screen rectangle is moved into the parent view's client coordinates. With
    // origin (100, 50), a 150 by 100 window at (300, 200) becomes (200, 150, 350, 250).
    const TRect area{x - origin.x, y - origin.y, x - origin.x + rec.Width, y - origin.y + rec.Height};
    int count = 0;
    parentView->ForEachShownViewer([&area, &count](const TRect& r) {
        // Only viewers lying wholly inside the window count. Partly covered ones do not.
        if (r.left >= area.left && r.right <= area.right && r.top >= area.top && r.bottom <= area.bottom)
            ++count;
    });
    return count;
}

void TTBCustomItem::GetPopupPosition(const ITBPopupParentView* parentView, TPopupPositionRec& rec)
{
    const TRect& mon = rec.MonitorRect;
    const TRect& pir = rec.ParentItemRect;
    const bool vertical = parentView != nullptr && parentView->IsVertical();
    const auto covered = [&](int x, int y) { return CountCoveredViewers(parentView, rec, x, y); };

    // Vertical fit: flip above the parent item when there is room, then keep on the monitor.
    if (rec.Y + rec.Height > mon.bottom && !vertical) {
        // A submenu's bottom lines up with its item's bottom plus the frame. A drop-down's bottom
        // meets the item's top.
        const int y2 = (rec.AsSubmenu ? pir.bottom + rec.FrameY : pir.top) - rec.Height;
        if (y2 >= mon.top)
            rec.Y = y2;
    }
    if (rec.Y + rec.Height > mon.bottom)
        rec.Y = mon.bottom - rec.Height;
    // Checked last, so a window taller than the monitor keeps its top edge on screen.
    if (rec.Y < mon.top)
        rec.Y = mon.top;

    if (!rec.AsSubmenu) {
        // A right-aligned window at a point that falls off the left edge moves to start at the
        // point instead. With point x 50 and width 200, X goes from -150 to 50.
        if (parentView == nullptr && rec.Alignment == paRight && rec.X < mon.left)
            rec.X += rec.Width;
        if (rec.X + rec.Width > mon.right)
            rec.X = (parentView != nullptr || rec.Alignment != paLeft ? mon.right : rec.X) - rec.Width;
        if (rec.X < mon.left)
            rec.X = mon.left;
        if (!vertical) {
            const int y2 = pir.top - rec.Height;
            // Going above the item is taken when it hides fewer of the parent's items, or when the
            // current place overlaps the item.
            if (y2 >= mon.top && (covered(rec.X, y2) < covered(rec.X, rec.Y) || Overlaps(rec, rec.X, rec.Y)))
                rec.Y = y2;
            if (Overlaps(rec, rec.X, rec.Y)) {
                // If the window still overlaps, it moves beside the item: to the right when it
                // fits there, otherwise to the left.
                rec.X = pir.right + rec.Width <= mon.right ? pir.right : pir.left - rec.Width;
                if (rec.X < mon.left)
                    rec.X = mon.left;
            }
        } else {
            // A vertical parent view gets the same choice along the other axis: first to the
            // item's right, then below or above it.
            const int x2 = pir.right;
            if (x2 + rec.Width <= mon.right &&
                (covered(x2, rec.Y) < covered(rec.X, rec.Y) || Overlaps(rec, rec.X, rec.Y)))
                rec.X = x2;
            if (Overlaps(rec, rec.X, rec.Y)) {
                rec.Y = pir.bottom + rec.Height <= mon.bottom ? pir.bottom : pir.top - rec.Height;
                if (rec.Y < mon.top)
                    rec.Y = mon.top;
            }
        }
    } else {
        // A submenu opens on the side its parent pop-up opened to, and turns back only when it does not fit.
        for (;;) {
            int x2 = rec.X;
            if (rec.OppositeSide || x2 + rec.Width > mon.right) {
                if (parentView != nullptr)
                    x2 = pir.left + rec.FrameX;
                x2 -= rec.Width;
                if (rec.OppositeSide && x2 < mon.left) {
                    rec.OppositeSide = false;
                    continue;
                }
                rec.OpenedLeftwards = true;
            }
            rec.X = x2;
            break;
        }
        if (rec.X < mon.left)
            rec.X = mon.left;
    }

    if (!rec.AsSubmenu) {
        // Drop-downs animate away from the item, and the flags can combine, for example down and
        // right.
        if (rec.Y >= pir.bottom)
            rec.AnimationDirection |= tbadDown;
        else if (rec.Y + rec.Height <= pir.top)
            rec.AnimationDirection |= tbadUp;
        if (rec.X >= pir.right)
            rec.AnimationDirection |= tbadRight;
        else if (rec.X + rec.Width <= pir.left)
            rec.AnimationDirection |= tbadLeft;
    } else {
        // A submenu animates right when its centre is at or right of the item's centre, and left
        // otherwise.
        rec.AnimationDirection |= rec.X + rec.Width / 2 >= pir.left + (pir.right - pir.left) / 2 ? tbadRight : tbadLeft;
    }
}

}  // namespace ovrel::toolbars

/*
 * Implements a themed status bar whose panels are collection items with a caption, image, font
 * settings, sizing priorities and an optional hosted control. A change to a panel property reaches
 * the bar through the collection's Update, which reruns the layout. Panel sizes go into FLayout,
 * themes::ArrangePanels works out which panels show and their rectangles, and the results are
 * copied back into the panels and applied to hosted controls. Paint and the mouse, hint and
 * hit-test handlers all work from those cached rectangles. A panel parents its control to the bar,
 * and removal notifications clear the panel's reference.
 */
#include "themes/StatusBars.h"

#include "themes/Nexus.h"

#include "toolbars/Items.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window.h"
#include "toolkit/Forms.h"
#include "toolkit/SysUtils.h"

#include <algorithm>

namespace ovrel::themes {

using namespace ovrel::toolkit;
using namespace ovrel::ui;

namespace {

const std::vector<std::string>& BooleanNames()
{
    // Indexes 0 and 1 match false and true for the boolean properties.
    static const std::vector<std::string> names{"False", "True"};
    return names;
}

// Keeps priorities within 0 to 100: 150 is stored as 100 and -5 as 0.
int Priority(int value) { return std::clamp(value, 0, 100); }

bool Intersects(const TRect& a, const TRect& b)
{
    // Uses strict comparisons, so rectangles that only share an edge do not intersect, and an
    // empty rectangle intersects nothing.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TRect Shrunk(const TRect& rect, const TTBXMargins& margins)
{
    return Rect(rect.left + margins.LeftWidth, rect.top + margins.TopHeight, rect.right - margins.RightWidth,
                rect.bottom - margins.BottomHeight);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// TTBXStatusPanel

// Joins the collection only once whole: joining lays the bar out, which reads every panel.
TTBXStatusPanel::TTBXStatusPanel(TCollection* collection)
    : TCollectionItem(nullptr), FFontSettings(std::make_unique<TFontSettings>())
{
    // A change to the font settings triggers a new layout, like any other property change.
    FFontSettings->OnChange = TNotifyEvent(this, &TTBXStatusPanel::FontSettingsChanged);
    SetCollection(collection);
}

TTBXStatusPanel::~TTBXStatusPanel()
{
    // The bar is looked up before the panel leaves the collection, because afterwards the panel
    // has no bar. A live windowed control that is not being destroyed is then brought to the front
    // and told to recheck whether it is showing.
    TTBXCustomStatusBar* bar = GetStatusBar();
    SetCollection(nullptr);  // the bar is laid out without this panel
    auto* window = dynamic_cast<TWinControl*>(FControl);
    if (bar == nullptr || window == nullptr || !window->HandleAllocated() ||
        window->GetComponentState().Contains(csDestroying))
        return;
    window->BringToFront();
    window->Perform(CM_SHOWINGCHANGED, 0, 0);
}

template <class T> void TTBXStatusPanel::Store(T& field, const T& value)
{
    // Assigns and requests a layout only when the value differs, so storing the same value again
    // costs nothing.
    if (field == value)
        return;
    field = value;
    Changed(false);
}

void TTBXStatusPanel::SetAlignment(TAlignment value)
{
    // Unlike the Store setters, alignment and text truncation request a layout even when
    // unchanged.
    FAlignment = value;
    Changed(false);
}

void TTBXStatusPanel::SetCaption(const std::string& value) { Store(FCaption, value); }
void TTBXStatusPanel::SetEnabled(bool value) { Store(FEnabled, value); }
void TTBXStatusPanel::SetFramed(bool value) { Store(FFramed, value); }
void TTBXStatusPanel::SetFontSettings(const TFontSettings* value) { FFontSettings->Assign(value); }
void TTBXStatusPanel::SetHint(const std::string& value) { Store(FHint, value); }
void TTBXStatusPanel::SetMaxSize(int value) { Store(FMaxSize, value); }
void TTBXStatusPanel::SetSize(int value) { Store(FSize, value); }
void TTBXStatusPanel::SetStretchPriority(int value) { Store(FStretchPriority, Priority(value)); }
void TTBXStatusPanel::SetViewPriority(int value) { Store(FViewPriority, Priority(value)); }

void TTBXStatusPanel::SetImageIndex(int value)
{
    if (FImageIndex == value)
        return;
    FImageIndex = value;
    // The index affects the layout only when the bar has an image list; without one, the new index
    // is stored silently.
    if (const TTBXCustomStatusBar* bar = GetStatusBar(); bar != nullptr && bar->GetImages() != nullptr)
        Changed(false);
}

void TTBXStatusPanel::SetTextTruncation(TTextTruncation value)
{
    FTextTruncation = value;
    Changed(false);
}

void TTBXStatusPanel::FontSettingsChanged(TObject*) { Changed(false); }

void TTBXStatusPanel::SetControl(TControl* value)
{
    if (FControl == value)
        return;
    TTBXCustomStatusBar* bar = GetStatusBar();
    // Refuses the bar itself or any of its ancestors, since parenting one of them to the bar would
    // make a loop. A control held by another panel is taken over, and only that panel's reference
    // is cleared. Without a bar, the control is just recorded and is neither parented nor watched.
    if (value != nullptr && bar != nullptr) {
        for (const TControl* c = bar; c != nullptr; c = c->GetParent())
            if (c == value)
                throw EInvalidOperation("Can't insert own parent");
        if (TTBXStatusPanel* holder = bar->GetPanels()->FindPanel(value); holder != nullptr && holder != this)
            holder->FControl = nullptr;
    }
    TControl* old = FControl;
    // Held before it is parented, so the bar knows the control is a panel's when it arrives.
    FControl = value;
    if (value != nullptr && bar != nullptr) {
        value->SetParent(bar);
        // Free notification lets the bar's Notification clear the panel's reference when the
        // control is destroyed.
        value->FreeNotification(bar);
    }
    // The previous control stays where it is and only gets CM_SHOWINGCHANGED.
    if (old != nullptr)
        old->Perform(CM_SHOWINGCHANGED, 0, 0);
    Changed(false);
}

TTBXCustomStatusBar* TTBXStatusPanel::GetStatusBar() const
{
    const auto* panels = dynamic_cast<const TTBXStatusPanels*>(GetCollection());
    return panels != nullptr ? panels->GetStatusBar() : nullptr;
}

void TTBXStatusPanel::Assign(const TPersistent* source)
{
    // Copies every published property from another panel. The control is found by name among the
    // components of this bar's owner. Without a bar, an owner, a source control or a component of
    // that name, this panel's control becomes null.
    const auto* other = dynamic_cast<const TTBXStatusPanel*>(source);
    if (other == nullptr) {
        TCollectionItem::Assign(source);
        return;
    }
    if (other == this)
        return;
    TControl* control = nullptr;
    if (const TTBXCustomStatusBar* bar = GetStatusBar();
        bar != nullptr && bar->GetOwner() != nullptr && other->FControl != nullptr)
        control = dynamic_cast<TControl*>(bar->GetOwner()->FindComponent(other->FControl->GetName()));
    // One layout for the whole copy.
    TCollection* collection = GetCollection();
    if (collection != nullptr)
        collection->BeginUpdate();
    // EndUpdate runs on both the normal path and the throwing path, so a setter that fails still
    // leaves the collection able to update again.
    try {
        SetAlignment(other->FAlignment);
        SetCaption(other->FCaption);
        SetControl(control);
        SetEnabled(other->FEnabled);
        SetFramed(other->FFramed);
        SetFontSettings(other->FFontSettings.get());
        SetHint(other->FHint);
        SetImageIndex(other->FImageIndex);
        SetMaxSize(other->FMaxSize);
        SetSize(other->FSize);
        SetStretchPriority(other->FStretchPriority);
        SetTag(other->FTag);
        SetTextTruncation(other->FTextTruncation);
        SetViewPriority(other->FViewPriority);
    } catch (...) {
        if (collection != nullptr)
            collection->EndUpdate();
        throw;
    }
    if (collection != nullptr)
        collection->EndUpdate();
}

std::string TTBXStatusPanel::GetDisplayName() const
{
    // With an empty caption, a hosted control named Search is shown as "[ Search ]".
    if (!FCaption.empty())
        return FCaption;
    if (FControl != nullptr)
        return "[ " + FControl->GetName() + " ]";
    return TCollectionItem::GetDisplayName();
}

const TPropertyTable& TTBXStatusPanel::ClassProperties()
{
    using P = TTBXStatusPanel;
    // Built once on first use and chained onto TPersistent's table. The alignment and truncation
    // names are listed in the same order as the Alignments and Truncations tables in DoPaintPanel.
    static const TPropertyTable table = TPropertyTable(&TPersistent::ClassProperties())
                                            .Enumeration("Alignment", &P::GetAlignment, &P::SetAlignment,
                                                         {"taLeftJustify", "taRightJustify", "taCenter"})
                                            .String("Caption", &P::GetCaption, &P::SetCaption)
                                            .Object("Control", &P::GetControl, &P::SetControl)
                                            .Enumeration("Enabled", &P::GetEnabled, &P::SetEnabled, BooleanNames())
                                            .Enumeration("Framed", &P::GetFramed, &P::SetFramed, BooleanNames())
                                            .Object("FontSettings", &P::GetFontSettings, &P::SetFontSettings)
                                            .String("Hint", &P::GetHint, &P::SetHint)
                                            .Integer("ImageIndex", &P::GetImageIndex, &P::SetImageIndex)
                                            .Integer("MaxSize", &P::GetMaxSize, &P::SetMaxSize)
                                            .Integer("Size", &P::GetSize, &P::SetSize)
                                            .Integer("StretchPriority", &P::GetStretchPriority, &P::SetStretchPriority)
                                            .Integer("Tag", &P::GetTag, &P::SetTag)
                                            .Enumeration("TextTruncation", &P::GetTextTruncation, &P::SetTextTruncation,
                                                         {"twNone", "twEndEllipsis", "twPathEllipsis"})
                                            .Integer("ViewPriority", &P::GetViewPriority, &P::SetViewPriority);
    return table;
}

const TPropertyTable& TTBXStatusPanel::GetPropertyTable() const { return ClassProperties(); }

// ---------------------------------------------------------------------------------------------------------
// TTBXStatusPanels

TTBXStatusPanels::TTBXStatusPanels(TTBXCustomStatusBar* statusBar)
    : TCollection(TCollectionItemClass::Of<TTBXStatusPanel>()), FStatusBar(statusBar)
{}

// The casts hold because the collection is created with TTBXStatusPanel as its item class.
TTBXStatusPanel* TTBXStatusPanels::Add() { return static_cast<TTBXStatusPanel*>(TCollection::Add()); }

TTBXStatusPanel* TTBXStatusPanels::GetItem(int index) const
{
    return static_cast<TTBXStatusPanel*>(TCollection::GetItem(index));
}

TTBXStatusPanel* TTBXStatusPanels::FindPanel(const TControl* control) const
{
    // Null finds nothing; otherwise the first panel holding the control is returned.
    if (control == nullptr)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i)->GetControl() == control)
            return GetItem(i);
    return nullptr;
}

TPersistent* TTBXStatusPanels::GetOwner() const { return FStatusBar; }

// Every item change lays out the whole bar again.
void TTBXStatusPanels::Update(TCollectionItem*) { FStatusBar->UpdatePanels(); }

// ---------------------------------------------------------------------------------------------------------
// TTBXCustomStatusBar

TTBXCustomStatusBar::TTBXCustomStatusBar(TComponent* owner)
    : TCustomControl(owner), FImageChangeLink(std::make_unique<TChangeLink>())
{
    // Panels exist before SetBounds and SetAlign run, because those calls can lead through Resize
    // to UpdatePanels, which reads them.
    FPanels = std::make_unique<TTBXStatusPanels>(this);
    FImageChangeLink->OnChange = TNotifyEvent(this, &TTBXCustomStatusBar::ImageListChange);
    SetControlStyle(GetControlStyle() +
                    TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks});
    SetDoubleBuffered(true);
    // Default size is 150 by 22, docked to the bottom of the parent.
    SetBounds(0, 0, 150, 22);
    SetAlign(alBottom);
    AddThemeControl(this);
}

TTBXCustomStatusBar::~TTBXCustomStatusBar()
{
    RemoveThemeControl(this);
    FPanels.reset();  // while the bar is whole: a panel going hands its control back to the bar
}

void TTBXCustomStatusBar::SetPanels(const TTBXStatusPanels* value) { FPanels->Assign(value); }

void TTBXCustomStatusBar::SetImages(TCustomImageList* value)
{
    if (FImages == value)
        return;
    // Change registration moves from the old list to the new one, and free notification lets
    // Notification drop a list that is destroyed.
    if (FImages != nullptr)
        FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages = value;
    if (FImages != nullptr) {
        FImages->RegisterChanges(FImageChangeLink.get());
        FImages->FreeNotification(this);
    }
    Invalidate();
}

void TTBXCustomStatusBar::SetSizeGrip(bool value)
{
    FSizeGrip = value;
    Invalidate();
}

void TTBXCustomStatusBar::SetUseSystemFont(bool value)
{
    if (FUseSystemFont == value)
        return;
    FUseSystemFont = value;
    // The font source changes the panel text, so the layout is redone.
    UpdatePanels();
    Invalidate();
}

void TTBXCustomStatusBar::ImageListChange(TObject*) { Invalidate(); }

TTBXStatusPanel* TTBXCustomStatusBar::PanelAt(TPoint clientPos) const
{
    // Only shown panels can be hit, and the first one whose rectangle holds the point wins.
    for (int i = 0; i < FPanels->GetCount(); ++i) {
        TTBXStatusPanel* panel = FPanels->GetItem(i);
        if (panel->FShown && PtInRect(&panel->FBoundsRect, clientPos) != FALSE)
            return panel;
    }
    return nullptr;
}

TTBXStatusPanel* TTBXCustomStatusBar::PanelUnderCursor() const
{
    POINT cursor{};
    ui::GetCursorPos(&cursor);
    return PanelAt(ScreenToClient(cursor));
}

bool TTBXCustomStatusBar::IsGripShown() const
{
    // The grip counts only on a form in normal state, and only when the bar's client bottom-right
    // corner matches the form's, compared in screen coordinates. A maximized form, or a bar not in
    // the corner, hides it.
    if (!FSizeGrip)
        return false;
    const TCustomForm* form = GetParentForm();
    if (form == nullptr || form->GetWindowState() != wsNormal)
        return false;
    const TPoint corner = ClientToScreen(Point(GetClientWidth(), GetClientHeight()));
    const TPoint formCorner = form->ClientToScreen(Point(form->GetClientWidth(), form->GetClientHeight()));
    return corner.x == formCorner.x && corner.y == formCorner.y;
}

TRect TTBXCustomStatusBar::GetGripRect() const
{
    // A strip one vertical scroll bar wide at the right, starting 3 pixels below the client top.
    TRect r = GetClientRect();
    r.top += 3;
    r.left = r.right - GetSystemMetrics(SM_CXVSCROLL);
    return r;
}

void TTBXCustomStatusBar::ArrangePanels()
{
    const int count = FPanels->GetCount();
    // With no panels nothing is recomputed. Otherwise the margins are reset and fetched again from
    // the current theme. Each panel's sizing inputs go into FLayout, themes::ArrangePanels fills
    // in shown state, width, rectangle and right-edge flag against the client rectangle, and the
    // results are copied back to the panels.
    if (count == 0)
        return;
    FContentMargins = TTBXMargins{};
    if (const TTBXTheme* theme = CurrentTheme())
        theme->GetMargins(MID_STATUSPANE, FContentMargins);
    FLayout.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TTBXStatusPanel& panel = *FPanels->GetItem(i);
        TStatusPanelLayout& layout = FLayout[static_cast<std::size_t>(i)];
        layout = TStatusPanelLayout{};
        layout.Size = panel.FSize;
        layout.MaxSize = panel.FMaxSize;
        layout.ViewPriority = panel.FViewPriority;
        layout.StretchPriority = panel.FStretchPriority;
    }
    themes::ArrangePanels(FLayout, GetClientRect());
    for (int i = 0; i < count; ++i) {
        TTBXStatusPanel& panel = *FPanels->GetItem(i);
        const TStatusPanelLayout& layout = FLayout[static_cast<std::size_t>(i)];
        panel.FShown = layout.Shown;
        panel.FCurrentWidth = layout.Width;
        panel.FBoundsRect = layout.Rect;
        panel.FAtRightEdge = layout.AtRightEdge;
    }
}

void TTBXCustomStatusBar::UpdatePanels()
{
    // Skipped while the bar is being destroyed. The control of a hidden panel gets an empty
    // rectangle; the control of a framed panel is inset by the theme's pane margins.
    if (GetComponentState().Contains(csDestroying))
        return;
    Invalidate();
    ArrangePanels();
    for (int i = 0; i < FPanels->GetCount(); ++i) {
        const TTBXStatusPanel& panel = *FPanels->GetItem(i);
        if (panel.FControl == nullptr)
            continue;
        if (!panel.FShown)
            panel.FControl->SetBoundsRect(TRect{});
        else
            panel.FControl->SetBoundsRect(panel.FFramed ? Shrunk(panel.FBoundsRect, FContentMargins)
                                                        : panel.FBoundsRect);
    }
}

void TTBXCustomStatusBar::AdjustContentRect(TTBXStatusPanel* panel, TRect& rect)
{
    // Framed panels lose the theme margins first, and then the OnAdjustContentRect handler may
    // change the rectangle further.
    if (panel->FFramed)
        rect = Shrunk(rect, FContentMargins);
    OnAdjustContentRect(this, panel, rect);
}

void TTBXCustomStatusBar::AdjustFont(TTBXStatusPanel* panel, TFont* font) { OnAdjustFont(this, panel, font); }

void TTBXCustomStatusBar::DoPanelClick(TTBXStatusPanel* panel) { OnPanelClick(this, panel); }

void TTBXCustomStatusBar::DoPanelDblClick(TTBXStatusPanel* panel) { OnPanelDblClick(this, panel); }

void TTBXCustomStatusBar::Paint()
{
    const TTBXTheme* theme = CurrentTheme();
    // With no theme, nothing is painted.
    if (theme == nullptr)
        return;
    TCanvas& canvas = *GetCanvas();
    const TRect client = GetClientRect();
    theme->PaintStatusBar(canvas, client, SBP_BODY);
    const TRect clip = canvas.GetClipRect();
    const int count = FPanels->GetCount();
    for (int i = 0; i < count; ++i) {
        TTBXStatusPanel* panel = FPanels->GetItem(i);
        // Panels outside the canvas clip rectangle are skipped.
        if (!panel->FShown || !Intersects(panel->FBoundsRect, clip))
            continue;
        if (panel->FFramed)
            theme->PaintStatusBar(canvas, panel->FBoundsRect, panel->FAtRightEdge ? SBP_LASTPANE : SBP_PANE);
        TFont& font = *canvas.GetFont();
        // The font is built in order: the shared menu font or the bar's font, then the state
        // colour, the panel's font settings and finally OnAdjustFont, so each later step can
        // override the earlier ones.
        font.Assign(FUseSystemFont ? toolbars::SharedMenuFont() : GetFont());
        font.SetColor(GetStateTextColor(panel->FEnabled ? 0 : ISF_DISABLED));
        ApplyFontSettings(*panel->FFontSettings, font);
        AdjustFont(panel, &font);
        TRect content = panel->FBoundsRect;
        AdjustContentRect(panel, content);
        DoPaintPanel(content, panel, i == count - 1);
    }
    // The grip is painted last, over any panel beneath it.
    if (IsGripShown())
        theme->PaintStatusBar(canvas, GetGripRect(), SBP_GRIPPER);
}

void TTBXCustomStatusBar::DoPaintPanel(const TRect& rect, TTBXStatusPanel* panel, bool /*isLast*/)
{
    TCanvas& canvas = *GetCanvas();
    // The text area is inset one pixel on each side.
    TRect text = Rect(rect.left + 1, rect.top, rect.right - 1, rect.bottom);
    const int state = panel->FEnabled ? 0 : ISF_DISABLED;
    if (panel->FImageIndex >= 0 && FImages != nullptr) {
        const int width = FImages->GetWidth();
        const int height = FImages->GetHeight();
        TRect image = text;
        // Centres the image vertically: with text from 2 to 20 and image height 16, the image top
        // is (2 + 20 - 16) / 2 = 3. Left and right alignment push the text 4 pixels clear of the
        // image. When centred, the text area is left unchanged.
        image.top = (text.top + text.bottom - height) / 2;
        image.bottom = image.top + height;
        switch (panel->FAlignment) {
        case taLeftJustify:
            image.right = image.left + width;
            text.left = image.right + 4;
            break;
        case taRightJustify:
            image.left = image.right - width;
            text.right = image.left - 4;
            break;
        case taCenter:
            image.left = (text.left + text.right - width) / 2;
            image.right = image.left + width;
            break;
        }
        if (panel->FEnabled)
            FImages->Draw(&canvas, image.left, image.top, panel->FImageIndex, true);
        else
            DrawStateImage(canvas, image, FImages, panel->FImageIndex, state);
    }
    // Indexed by the panel's alignment and truncation values.
    static constexpr UINT Alignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    static constexpr UINT Truncations[] = {0, DT_END_ELLIPSIS, DT_PATH_ELLIPSIS};
    const UINT format =
        DT_SINGLELINE | DT_VCENTER | Alignments[panel->FAlignment] | Truncations[panel->FTextTruncation];
    // A clear brush stops the caption from painting over the themed pane behind it.
    canvas.GetBrush()->SetStyle(bsClear);
    DrawStateCaption(canvas, text, panel->FCaption, state, format);
    canvas.GetBrush()->SetStyle(bsSolid);
}

// The bar's own handlers run first and may free the bar.
void TTBXCustomStatusBar::Click()
{
    // The observer shows whether an inherited handler freed the bar; if it did, no panel lookup is
    // made.
    const TLifeToken::TObserver alive = FLife.Observe();
    TCustomControl::Click();
    if (TTBXStatusPanel* panel = alive.Expired() ? nullptr : PanelUnderCursor())
        DoPanelClick(panel);
}

void TTBXCustomStatusBar::DblClick()
{
    const TLifeToken::TObserver alive = FLife.Observe();
    TCustomControl::DblClick();
    if (TTBXStatusPanel* panel = alive.Expired() ? nullptr : PanelUnderCursor())
        DoPanelDblClick(panel);
}

void TTBXCustomStatusBar::Resize()
{
    UpdatePanels();
    Invalidate();
    TCustomControl::Resize();
}

void TTBXCustomStatusBar::Loaded()
{
    TCustomControl::Loaded();
    UpdatePanels();
}

void TTBXCustomStatusBar::CreateWnd()
{
    TCustomControl::CreateWnd();
    // While loading, the layout waits for Loaded, which runs it once all properties have been
    // read.
    if (!GetComponentState().Contains(csLoading))
        UpdatePanels();
}

void TTBXCustomStatusBar::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // Without the redraw class styles a resize does not repaint the whole bar; Resize invalidates
    // it instead.
    params.ClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TTBXCustomStatusBar::AlignControls(TControl* control, ui::RECT& rect)
{
    // Lays out again when the whole bar is aligned and has panels, or when a windowed control is
    // aligned, so hosted controls get their panel rectangles back.
    if (!GetComponentState().Contains(csDestroying) &&
        ((control == nullptr && FPanels->GetCount() > 0) || dynamic_cast<TWinControl*>(control) != nullptr)) {
        Invalidate();
        UpdatePanels();
    }
    TCustomControl::AlignControls(control, rect);
}

void TTBXCustomStatusBar::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    // Only removals matter. A freed image list is detached, and a freed control's panel forgets
    // it. FPanels is null once the destructor has reset it.
    if (operation != opRemove)
        return;
    if (component == FImages)
        SetImages(nullptr);
    if (FPanels != nullptr)
        if (TTBXStatusPanel* panel = FPanels->FindPanel(dynamic_cast<TControl*>(component)))
            panel->FControl = nullptr;
}

// Empty, so right-to-left flipping leaves the panel controls where the layout puts them.
void TTBXCustomStatusBar::FlipChildren(bool /*allLevels*/) {}

void TTBXCustomStatusBar::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_TBX_THEMECHANGED: WMTBXThemeChanged(message); return;
    case CM_CONTROLCHANGE: CMControlChange(message); return;
    default: TCustomControl::Dispatch(message);
    }
}

void TTBXCustomStatusBar::WMNCHitTest(TMessage& message)
{
    TCustomControl::WMNCHitTest(message);
    // Inside a shown grip, a client hit is reported as the bottom-right sizing corner.
    if (message.Result != HTCLIENT || !IsGripShown())
        return;
    const TPoint screen = PointFromLParam(message.LParam);
    const TRect grip = GetGripRect();
    if (PtInRect(&grip, ScreenToClient(screen)) != FALSE)
        message.Result = HTBOTTOMRIGHT;
}

// Erasing is skipped because Paint covers the whole client area with the theme body.
void TTBXCustomStatusBar::WMEraseBkgnd(TMessage& message) { message.Result = 1; }

void TTBXCustomStatusBar::CMFontChanged(TMessage& message)
{
    TCustomControl::CMFontChanged(message);
    UpdatePanels();
    Invalidate();
}

void TTBXCustomStatusBar::CMVisibleChanged(TMessage& message)
{
    // With FixAlign, the bar is moved to the bottom of its parent's client area before the
    // visibility change is handled.
    if (FFixAlign && GetParent() != nullptr)
        SetTop(GetParent()->GetClientHeight());
    TCustomControl::CMVisibleChanged(message);
}

void TTBXCustomStatusBar::CMHintShow(TMessage& message)
{
    auto* info = reinterpret_cast<THintInfo*>(message.LParam);
    // Over a panel, the hint is that panel's own, and the cursor rectangle is limited to that
    // panel, so moving to another panel asks for a new hint. An empty panel hint still replaces
    // the bar's. Elsewhere the inherited hint applies.
    if (TTBXStatusPanel* panel = PanelAt(info->CursorPos)) {
        info->HintStr = panel->FHint;
        info->CursorRect = panel->FBoundsRect;
        message.Result = 0;
        return;
    }
    TCustomControl::CMHintShow(message);
}

void TTBXCustomStatusBar::CMControlChange(TMessage& message)
{
    DefaultHandler(message);
    const TComponentState state = GetComponentState();
    // Acts only at design time and not while loading. A non-zero LParam marks an insertion: a
    // windowed control dropped on the bar gets a new panel unless one already holds it, and a
    // removed control takes its panel with it.
    if (!state.Contains(csDesigning) || state.Contains(csLoading))
        return;
    auto* control = reinterpret_cast<TControl*>(message.WParam);
    if (message.LParam != 0) {
        if (auto* window = dynamic_cast<TWinControl*>(control);
            window != nullptr && FPanels->FindPanel(window) == nullptr)
            FPanels->Add()->SetControl(window);
    } else if (TTBXStatusPanel* panel = FPanels->FindPanel(control)) {
        FPanels->Delete(panel->GetIndex());
    }
}

void TTBXCustomStatusBar::WMTBXThemeChanged(TMessage&)
{
    // The theme's margins may have changed, so the layout is redone.
    UpdatePanels();
    Invalidate();
}

// ---------------------------------------------------------------------------------------------------------
// TTBXStatusBar

const TPropertyTable& TTBXStatusBar::ClassProperties()
{
    using B = TTBXStatusBar;
    // Chained onto TWinControl's table and adds the bar's own published properties.
    static const TPropertyTable table =
        TPropertyTable(&TWinControl::ClassProperties())
            .Object("Panels", &B::GetPanels, &B::SetPanels)
            .Object("Images", &B::GetImages, &B::SetImages)
            .Enumeration("SizeGrip", &B::GetSizeGrip, &B::SetSizeGrip, BooleanNames())
            .Enumeration("UseSystemFont", &B::GetUseSystemFont, &B::SetUseSystemFont, BooleanNames())
            .Enumeration("FixAlign", &B::GetFixAlign, &B::SetFixAlign, BooleanNames());
    return table;
}

const TPropertyTable& TTBXStatusBar::GetPropertyTable() const { return ClassProperties(); }

}  // namespace ovrel::themes

// Pixels with their own alpha on the screen: layered windows with per-pixel alpha and the class drop shadow.
// A compositing manager blends a translucent window with what lies beneath it. Where none runs (plain X
// servers, many desktops) the layer grabs the screen under the window before it shows and blends the picture
// over that copy; the program's own windows below it are drawn into the copy again whenever they repaint, so
// that what shows through stays current while the window is open.

#include "platform/ui/Window.h"

#include "platform/ui/Gdi_p.h"
#include "platform/ui/Lifetime.h"
#include "platform/ui/Services.h"
#include "platform/ui/Services_p.h"
#include "platform/ui/SysTables.h"
#include "platform/ui/Window_p.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace ovrel::ui {
namespace {

// ---- The screen's contents from Qt ------------------------------------------------------------------------

#if QT_CONFIG(xcb)
// The screen number of the display the program talks to (":0.1" is screen 1).
int X11ScreenNumber()
{
    const char* display = std::getenv("DISPLAY");
    const std::string name = display != nullptr ? display : "";
    const std::size_t colon = name.rfind(':');
    const std::size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
    return dot == std::string::npos ? 0 : std::atoi(name.c_str() + dot + 1);
}

// A compositing manager owns the selection _NET_WM_CM_Sn of the screen it composites.
bool X11Composited()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    const std::string name = "_NET_WM_CM_S" + std::to_string(X11ScreenNumber());
    const auto free = [](void* reply) { std::free(reply); };
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr),
        free);
    if (atom == nullptr || atom->atom == XCB_ATOM_NONE)
        return false;  // nobody ever took the selection
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), free);
    return owner != nullptr && owner->owner != XCB_WINDOW_NONE;
}
#endif

class QtScreenContents final : public IScreenContents {
public:
    bool Composited() override
    {
        const QString platform = QGuiApplication::platformName();
        if (platform.startsWith(QStringLiteral("wayland")))
            return true;
#if QT_CONFIG(xcb)
        if (platform == QStringLiteral("xcb"))
            return X11Composited();
#endif
        return false;
    }
    QImage Grab(const RECT& rect) override
    {
        const QRect area = QtFromRect(rect);
        QScreen* screen = QGuiApplication::screenAt(area.center());
        if (screen == nullptr)
            screen = QGuiApplication::primaryScreen();
        if (screen == nullptr || area.isEmpty())
            return QImage();
        const QRect geometry = screen->geometry();
        QImage image =
            screen->grabWindow(0, area.x() - geometry.x(), area.y() - geometry.y(), area.width(), area.height())
                .toImage();
        if (image.isNull())
            return image;
        if (image.size() != area.size())  // a scaled screen grabs device pixels
            image = image.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image.convertToFormat(QImage::Format_RGB32);
    }
};

Slot<IScreenContents, QtScreenContents>& ContentsSlot()
{
    static Slot<IScreenContents, QtScreenContents> slot;
    return slot;
}

// ---- The class drop shadow --------------------------------------------------------------------------------

// How far the shadow reaches right of and below its window, and its alpha next to the window.
constexpr int DropShadowSize = 5;
constexpr int DropShadowDarkest = 96;

// The alpha of the class shadow at a screen point: the window's rectangle moved by the shadow's size, its
// edges fading over that size (the corners as the product of their two edges).
int DropShadowAlpha(const QRect& window, QPoint at)
{
    const QRect cast = window.translated(DropShadowSize, DropShadowSize);
    const auto fade = [](int inside) { return std::clamp(inside, 0, DropShadowSize); };
    const int left = fade(at.x() - cast.left() + 1);
    const int right = fade(cast.right() - at.x() + 1);
    const int top = fade(at.y() - cast.top() + 1);
    const int bottom = fade(cast.bottom() - at.y() + 1);
    constexpr int Full = DropShadowSize * DropShadowSize * DropShadowSize * DropShadowSize;
    return DropShadowDarkest * left * right * top * bottom / Full;
}

// One band of a class shadow: a frameless window the window manager leaves alone, which never takes the mouse
// or the focus.
class ShadowBand final : public QWidget {
public:
    ShadowBand()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("DropShadow"));
    }
    Translucency Alpha;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter painter(this);
        PaintTranslucency(painter, e->rect(), Alpha, nullptr);
    }
};

struct DropShadow {
    std::array<std::unique_ptr<ShadowBand>, 2> Bands;  // right of the window, below it
};

// The bands of windows still shown at the end are never freed: no widget may be freed after the application.
std::unordered_map<const Window*, DropShadow>& DropShadows()
{
    static NeverDestroyed<std::unordered_map<const Window*, DropShadow>> table;
    return *table;
}

// ---- Backdrops --------------------------------------------------------------------------------------------

// A shown picture that lies over a copy of the screen, right under the window Below in the z-order (a layered
// window lies under itself: what is below it is what lies beneath).
struct Backdropped {
    Translucency* Alpha;
    QWidget* Widget;
    const Window* Below;
    QRegion Stale;  // screen parts whose windows repainted since
};

std::vector<Backdropped>& Backdrops()
{
    static NeverDestroyed<std::vector<Backdropped>> list;
    return *list;
}

int Rendering = 0;  // drawing the program's windows into a backdrop: their paints are not news
bool RefreshPosted = false;

void Forget(const QWidget* widget)
{
    std::erase_if(Backdrops(), [widget](const Backdropped& b) { return b.Widget == widget; });
}

// Where a widget lies on the screen.
QRect ScreenGeometry(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

void RenderWidget(QPainter& painter, QWidget* widget, const QRect& area, const QRegion& region)
{
    const QRect on = ScreenGeometry(widget);
    const QRegion part = region & on;
    // The part's top-left lands on the target offset, not the widget's.
    if (!part.isEmpty())
        widget->render(&painter, part.boundingRect().topLeft() - area.topLeft(), part.translated(-on.topLeft()));
}

// Draws the program's shown top-level windows below `below`, bottom first and each over its own class shadow,
// into backdrop (which stands for area) within region.
void RenderBeneath(QImage& backdrop, const QRect& area, const QRegion& region, const Window* below)
{
    const std::vector<Window*> tops = System().TopLevels;
    const auto at = std::find(tops.begin(), tops.end(), below);
    if (at == tops.end())
        return;
    ++Rendering;
    struct Done {
        ~Done() { --Rendering; }
    } done;
    QPainter painter(&backdrop);
    for (auto it = tops.end(); it != at + 1;) {
        Window* w = *--it;
        if (w->Destroyed || w->Widget == nullptr || w->Minimized || !w->Widget->isVisible())
            continue;
        if (auto shadow = DropShadows().find(w); shadow != DropShadows().end())
            for (const std::unique_ptr<ShadowBand>& band : shadow->second.Bands)
                if (band != nullptr && band->isVisible())
                    RenderWidget(painter, band.get(), area, region);
        RenderWidget(painter, w->Widget, area, region);
    }
}

// What lies beneath area: the screen, with the program's own windows below `below` drawn from their surfaces
// (the screen may not show their latest paint yet, or still show what was over them a moment ago).
QImage TakeBackdrop(const QRect& area, const Window* below)
{
    QImage image = ScreenContents().Grab(RectFromQt(area));
    if (image.size() != area.size()) {
        image = QImage(area.size(), QImage::Format_RGB32);
        image.fill(ToQColor(GetSysColor(COLOR_BACKGROUND)));
    }
    RenderBeneath(image, area, QRegion(area), below);
    return image;
}

void Track(Translucency& alpha, QWidget* widget, const Window* below)
{
    Forget(widget);
    if (!alpha.Composited)
        Backdrops().push_back(Backdropped{&alpha, widget, below, QRegion()});
}

void RefreshStale()
{
    RefreshPosted = false;
    // By index: drawing the windows below runs their paint handlers, which may change the list.
    for (std::size_t i = 0; i < Backdrops().size(); ++i) {
        Backdropped& b = Backdrops()[i];
        if (b.Stale.isEmpty() || b.Alpha->Backdrop.isNull())
            continue;
        const QRegion stale = b.Stale;
        b.Stale = QRegion();
        QWidget* widget = b.Widget;
        const QPoint origin = b.Alpha->Area.topLeft();
        RenderBeneath(b.Alpha->Backdrop, b.Alpha->Area, stale, b.Below);
        if (i < Backdrops().size() && Backdrops()[i].Widget == widget)
            widget->update(stale.translated(-origin));
    }
}

bool Below(const Window* lower, const Window* upper)
{
    const std::vector<Window*>& tops = System().TopLevels;
    const auto l = std::find(tops.begin(), tops.end(), lower);
    const auto u = std::find(tops.begin(), tops.end(), upper);
    return l != tops.end() && u != tops.end() && u < l;
}

// ---- Class shadows ----------------------------------------------------------------------------------------

bool CastsDropShadow(const Window* w)
{
    return w->IsTopLevel() && (w->ClassStyle & CS_DROPSHADOW) != 0 && !w->Minimized && w->Widget != nullptr &&
           w->Width() > 0 && w->Height() > 0;
}

void HideDropShadow(const Window* w)
{
    auto it = DropShadows().find(w);
    if (it == DropShadows().end())
        return;
    for (std::unique_ptr<ShadowBand>& band : it->second.Bands)
        if (band != nullptr)
            Forget(band.get());
    DropShadows().erase(it);
}

void ShowDropShadow(Window* w)
{
    HideDropShadow(w);
    if (!CastsDropShadow(w) || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    const QRect window = QtFromRect(w->Bounds);
    const std::array<QRect, 2> areas{
        QRect(window.right() + 1, window.top() + DropShadowSize, DropShadowSize, window.height()),
        QRect(window.left() + DropShadowSize, window.bottom() + 1, window.width() - DropShadowSize, DropShadowSize)};
    const bool composited = ScreenContents().Composited();
    DropShadow& shadow = DropShadows()[w];
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const QRect& area = areas[i];
        if (area.isEmpty())
            continue;
        auto band = std::make_unique<ShadowBand>();
        Translucency& alpha = band->Alpha;
        alpha.Composited = composited;
        alpha.Area = area;
        alpha.Picture = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < area.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(alpha.Picture.scanLine(y));
            for (int x = 0; x < area.width(); ++x)
                line[x] = static_cast<QRgb>(DropShadowAlpha(window, area.topLeft() + QPoint(x, y))) << 24;
        }
        band->setAttribute(Qt::WA_TranslucentBackground, composited);
        if (!composited)
            alpha.Backdrop = TakeBackdrop(area, w);
        band->setGeometry(area);
        Track(alpha, band.get(), w);
        band->show();
        shadow.Bands[i] = std::move(band);
    }
}

}  // namespace

QImage PatternedScreen::Grab(const RECT& rect)
{
    Grabs.push_back(rect);
    QImage image(std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, ToQColor(At(rect.left + x, rect.top + y)).rgb());
    return image;
}

IScreenContents& ScreenContents() { return ContentsSlot().Get(); }
IScreenContents* SetScreenContents(IScreenContents* contents) { return ContentsSlot().Set(contents); }

void PaintTranslucency(QPainter& painter, const QRect& rect, const Translucency& alpha, const QImage* fallback)
{
    if (alpha.Composited) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (!alpha.Backdrop.isNull()) {
        painter.drawImage(rect, alpha.Backdrop, rect);
    } else if (fallback != nullptr && !fallback->isNull()) {
        painter.drawImage(rect, *fallback, rect);
    }
    painter.setOpacity(alpha.Opacity);
    painter.drawImage(rect, alpha.Picture, rect);
    painter.setOpacity(1.0);
}

void SetTranslucentPicture(Window* w, QImage picture, BYTE constantAlpha)
{
    const bool fresh = w->Alpha == nullptr;
    if (fresh) {
        w->Alpha = std::make_shared<Translucency>();
        // A translucent background must be chosen before the platform window exists; a window that shows
        // per-pixel alpha is a fresh one, still hidden.
        w->Alpha->Composited = w->Widget != nullptr && ScreenContents().Composited();
        if (w->Widget != nullptr && w->Alpha->Composited) {
            w->Widget->setAttribute(Qt::WA_OpaquePaintEvent, false);  // what lies beneath shows through
            w->Widget->setAttribute(Qt::WA_TranslucentBackground);
        }
    }
    w->Alpha->Picture = std::move(picture);
    w->Alpha->Opacity = constantAlpha / 255.0;
    if (w->Widget == nullptr)
        return;
    if (fresh && w->Widget->isVisible())
        TranslucencyShowing(w);
    w->Widget->update();
}

void DropTranslucentPicture(Window* w)
{
    if (w->Alpha == nullptr)
        return;
    if (w->Widget != nullptr) {
        Forget(w->Widget);
        w->Widget->update();
    }
    w->Alpha.reset();
}

void TranslucencyShowing(Window* w)
{
    if (w->Alpha == nullptr || w->Alpha->Composited || w->Widget == nullptr || !w->IsTopLevel())
        return;
    w->Alpha->Area = QtFromRect(w->Bounds);
    w->Alpha->Backdrop = TakeBackdrop(w->Alpha->Area, w);
    Track(*w->Alpha, w->Widget, w);
}

void TranslucencyShown(Window* w)
{
    if (CastsDropShadow(w))
        ShowDropShadow(w);
}

void TranslucencyHidden(Window* w)
{
    HideDropShadow(w);
    if (w->Alpha != nullptr) {
        w->Alpha->Backdrop = QImage();
        Forget(w->Widget);
    }
}

void TranslucencyMoving(Window* w)
{
    Translucency* alpha = w->Alpha.get();
    if (alpha == nullptr || alpha->Backdrop.isNull() || w->Widget == nullptr)
        return;
    const QRect area = QtFromRect(w->Bounds);
    if (area == alpha->Area)
        return;
    // Taken while the window still shows at its old place: there the screen shows the window itself, and the
    // old backdrop knows what lies beneath.
    QImage image = ScreenContents().Grab(RectFromQt(area));
    if (image.size() != area.size()) {
        image = QImage(area.size(), QImage::Format_RGB32);
        image.fill(ToQColor(GetSysColor(COLOR_BACKGROUND)));
    }
    {
        QPainter painter(&image);
        painter.setClipRect(alpha->Area.intersected(area).translated(-area.topLeft()));
        painter.drawImage(alpha->Area.topLeft() - area.topLeft(), alpha->Backdrop);
    }
    RenderBeneath(image, area, QRegion(area), w);
    alpha->Area = area;
    alpha->Backdrop = std::move(image);
}

void TranslucencyMoved(Window* w)
{
    if (DropShadows().count(w) != 0)
        ShowDropShadow(w);  // cast again at the new place, over what lies there now
}

void ForgetTranslucency(Window* w)
{
    HideDropShadow(w);
    if (w->Widget != nullptr)
        Forget(w->Widget);
    std::erase_if(Backdrops(), [w](const Backdropped& b) { return b.Below == w; });
}

void NoteRepaint(QWidget* widget, const QRegion& region)
{
    if (Rendering > 0 || Backdrops().empty() || region.isEmpty())
        return;
    const Window* painted = ToWindow(WindowFromWidget(widget->window()));
    if (painted == nullptr || !painted->IsTopLevel())
        return;
    const QRegion onScreen = region.translated(widget->mapToGlobal(QPoint(0, 0)));
    bool any = false;
    for (Backdropped& b : Backdrops()) {
        const QRegion part = onScreen & b.Alpha->Area;
        if (part.isEmpty() || b.Widget == widget->window() || !Below(painted, b.Below))
            continue;
        b.Stale += part;
        any = true;
    }
    if (!any || RefreshPosted)
        return;
    RefreshPosted = true;
    // Once the paint is done and the window's surface holds it.
    QTimer::singleShot(0, qApp, [] {
        try {
            RefreshStale();
        } catch (...) {
            ReportException(std::current_exception());
        }
    });
}

}  // namespace ovrel::ui

// Painting on a DC's surface: the surface painter and brushes, rectangles, shapes, lines and pixels, region
// fills, blits with raster operations, alpha blending and monochrome glyphs.

#include "platform/ui/Gdi.h"

#include "platform/ui/Gdi_p.h"
#include "platform/ui/SysTables.h"

#include <QPolygon>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace ovrel::ui {

namespace {

// Builds a fully opaque QRgb from the red, green and blue bytes only, so any top byte in the
// COLORREF is dropped and colour comparisons below never see alpha.
QRgb ToOpaqueRgb(COLORREF color) { return qRgb(GetRValue(color), GetGValue(color), GetBValue(color)); }

// Calls f(x, y, pixel&) for every 32-bit pixel of region (image coordinates) on a 32-bit or mono surface.
template <class F> void ForEachPixel(DeviceContext& dc, const QRegion& region, F f)
{
    // A DC without a surface or an empty region is a no-op, and f is never called.
    QImage* surface = dc.Surface();
    if (!surface || region.isEmpty())
        return;
    // The loop indexes scan lines as arrays of QRgb. So monochrome surfaces, and any format other
    // than the three 32-bit ones, are edited on an ARGB32 copy.
    const bool mono = surface->format() == QImage::Format_Mono;
    QImage converted;
    QImage* work = surface;
    if (mono || (surface->format() != QImage::Format_RGB32 && surface->format() != QImage::Format_ARGB32 &&
                 surface->format() != QImage::Format_ARGB32_Premultiplied)) {
        converted = surface->convertToFormat(QImage::Format_ARGB32);
        work = &converted;
    }
    // On a premultiplied surface, f sees straight colour: each pixel is unpremultiplied before the
    // call and premultiplied again after it.
    const bool premultiplied = work->format() == QImage::Format_ARGB32_Premultiplied;
    // The region may reach past the image, so it is cut to the image rectangle first; this keeps
    // scanLine(y) and line[x] in range.
    for (const QRect& r : region.intersected(work->rect())) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(work->scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                QRgb pixel = premultiplied ? qUnpremultiply(line[x]) : line[x];
                f(x, y, pixel);
                line[x] = premultiplied ? qPremultiply(pixel) : pixel;
            }
        }
    }
    // Edits to a converted copy reach the DC only here. Monochrome surfaces are thresholded back,
    // and others are converted back to their own format.
    if (work == &converted) {
        *surface = mono ? ThresholdToMono(converted) : converted.convertToFormat(surface->format());
    }
}

// The colour a brush gives at image pixel (x, y) under the DC's colours and brush origin.
class BrushSampler {
public:
    // Resolves the brush once, so At is only a lookup per pixel. A null brush keeps FSolid at
    // opaque black and leaves FPattern null.
    BrushSampler(DeviceContext& dc, BrushObject* brush) : FBrush(brush)
    {
        if (!brush)
            return;
        // In monochrome patterns, bit 0 takes the DC's text colour and bit 1 its background
        // colour. Every other pattern format is sampled as ARGB32.
        if (brush->Log.lbStyle == BS_PATTERN && !brush->Pattern.isNull()) {
            FPattern = brush->Pattern.format() == QImage::Format_Mono
                           ? MonoToColor(brush->Pattern, dc.State.TextColor, dc.State.BkColor)
                           : brush->Pattern.convertToFormat(QImage::Format_ARGB32);
            // The tile origin in image coordinates is the DC origin plus the brush origin, the
            // same origin ApplyBrush gives QPainter, so per-pixel and painter fills line up.
            FOriginX = dc.Origin.x + dc.State.BrushOrg.x;
            FOriginY = dc.Origin.y + dc.State.BrushOrg.y;
        } else {
            // Every non-pattern style, hatched ones included, samples as one solid colour. A
            // SysColorIndex of 0 or more takes the system colour current at construction.
            COLORREF color = brush->SysColorIndex >= 0 ? GetSysColor(brush->SysColorIndex) : brush->Log.lbColor;
            FSolid = ToOpaqueRgb(color);
        }
    }
    bool IsNull() const { return !FBrush || FBrush->Log.lbStyle == BS_NULL; }
    QRgb At(int x, int y) const
    {
        if (FPattern.isNull())
            return FSolid;
        const int w = FPattern.width();
        const int h = FPattern.height();
        // The double modulo keeps the index in 0..w-1 left of or above the origin too. For
        // example, w = 8 and x - FOriginX = -3 give -3 % 8 = -3, then 5, then 5.
        const int px = ((x - FOriginX) % w + w) % w;
        const int py = ((y - FOriginY) % h + h) % h;
        // Alpha is forced on, so pattern pixels always come out opaque.
        return FPattern.pixel(px, py) | 0xFF000000;
    }
    // A pixel index of 0 becomes zeroColor and any other index becomes oneColor. Both are opaque.
    static QImage MonoToColor(const QImage& mono, COLORREF zeroColor, COLORREF oneColor)
    {
        QImage out(mono.size(), QImage::Format_ARGB32);
        const QRgb zero = ToOpaqueRgb(zeroColor);
        const QRgb one = ToOpaqueRgb(oneColor);
        for (int y = 0; y < mono.height(); ++y)
            for (int x = 0; x < mono.width(); ++x)
                out.setPixel(x, y, mono.pixelIndex(x, y) ? one : zero);
        return out;
    }

private:
    BrushObject* FBrush;
    // Null for solid brushes; At checks this to choose between a tile lookup and FSolid.
    QImage FPattern;
    QRgb FSolid = 0xFF000000;
    int FOriginX = 0;
    int FOriginY = 0;
};

// Bresenham from a to b; the end point itself is left out, as the platform's lines do.
void LinePoints(QPoint a, QPoint b, QPolygon& out)
{
    // Bresenham with dy kept negative, so err = dx + dy steers both axes. For (0,0) to (3,1), it
    // appends (0,0), (1,0), (2,1) and stops on reaching (3,1). Equal points append nothing. The
    // points are appended to out, which is never cleared.
    int x = a.x();
    int y = a.y();
    const int dx = std::abs(b.x() - x);
    const int dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1;
    const int sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    while (x != b.x() || y != b.y()) {
        out << QPoint(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Both a missing pen and a PS_NULL pen mean no outline is drawn.
bool PenIsNull(const PenObject* pen) { return !pen || pen->Log.lopnStyle == PS_NULL; }

// Draws the pen along points (image coordinates), segment by segment without their end points.
void StrokePath(DeviceContext& dc, const std::vector<QPoint>& points, bool closed)
{
    PenObject* pen = dc.State.Pen;
    // A path needs at least one segment. A single point, or an unusable surface, draws nothing.
    if (PenIsNull(pen) || points.size() < 2)
        return;
    SurfacePainter sp(dc);
    if (!sp.IsActive())
        return;
    QPainter& p = sp.Painter();
    const QColor color = ToQColor(pen->Log.lopnColor);
    // Pens wider than one pixel go through QPainter with round caps and joins. The pen style is
    // not consulted on this branch.
    if (pen->Log.lopnWidth.x > 1) {
        QPen qpen(color, pen->Log.lopnWidth.x, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(qpen);
        p.setBrush(Qt::NoBrush);
        QPolygon poly;
        for (const QPoint& pt : points)
            poly << pt;
        if (closed)
            p.drawPolygon(poly);
        else
            p.drawPolyline(poly);
        return;
    }
    // One-pixel pens are rasterised by LinePoints, so each segment leaves out its end point. The
    // next segment starts on that point, so inner corners are still drawn.
    QPolygon pixels;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        LinePoints(points[i], points[i + 1], pixels);
    // For a closed path, the segment from the last point back to the first completes the outline.
    if (closed)
        LinePoints(points.back(), points.front(), pixels);
    // The dot or dash pattern counts along the whole joined pixel list, not per segment. With on =
    // 1, pixels 0, 2, 4… are kept; with on = 3, pixels 0–2 are kept and 3–5 skipped. Other styles
    // stay solid.
    if (pen->Log.lopnStyle == PS_DOT || pen->Log.lopnStyle == PS_DASH) {
        const int on = pen->Log.lopnStyle == PS_DOT ? 1 : 3;
        QPolygon dotted;
        for (int i = 0; i < pixels.size(); ++i)
            if ((i / on) % 2 == 0)
                dotted << pixels[i];
        pixels = dotted;
    }
    p.setPen(QPen(color, 1));
    p.drawPoints(pixels);
}

std::vector<QPoint> ToImagePoints(const DeviceContext& dc, const POINT* points, int count)
{
    std::vector<QPoint> out;
    // A negative count is clamped to 0 for the reserve, and the loop then adds nothing.
    out.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out.push_back(LogicalToImage(dc, points[i].x, points[i].y));
    return out;
}

// The pixels of a source rectangle as a 32-bit image in the destination's terms: monochrome sources take
// the destination's text (0) and background (1) colours. Null when the source is unusable.
QImage SourcePixels(DeviceContext& src, DeviceContext& dst, int x, int y, int width, int height)
{
    // A missing surface or an empty extent returns a null image. Callers treat a null image as
    // failure.
    QImage* surface = src.Surface();
    if (!surface || width <= 0 || height <= 0)
        return {};
    const QPoint at = LogicalToImage(src, x, y);
    QImage part = surface->copy(QRect(at, QSize(width, height)));  // outside the surface reads as 0
    // Monochrome to monochrome keeps the bits through a plain format conversion. Monochrome to
    // colour maps 0 to the destination's text colour and 1 to its background colour.
    if (part.format() == QImage::Format_Mono) {
        QImage* target = dst.Surface();
        if (target && target->format() == QImage::Format_Mono)
            return part.convertToFormat(QImage::Format_ARGB32);
        return BrushSampler::MonoToColor(part, dst.State.TextColor, dst.State.BkColor);
    }
    QImage out = part.convertToFormat(QImage::Format_ARGB32);
    QImage* target = dst.Surface();
    if (target && target->format() == QImage::Format_Mono) {
        // Colour to monochrome: the source's background colour becomes white, everything else black.
        const QRgb bk = ToOpaqueRgb(src.State.BkColor);
        for (int yy = 0; yy < out.height(); ++yy)
            for (int xx = 0; xx < out.width(); ++xx)
                out.setPixel(xx, yy, (out.pixel(xx, yy) | 0xFF000000) == bk ? 0xFFFFFFFF : 0xFF000000);
    }
    return out;
}

// Sets the fourth byte of every pixel. Bitmap bits written directly often leave it 0, and drawn as alpha
// that would turn their colours black wherever the copy is scaled or lands on an opaque surface.
void MakeOpaque(QImage& image)
{
    // Writes QRgb values in place, so the image must already be in a 32-bit format, as the one
    // StretchBlt passes is.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000;
    }
}

// Combines a prepared source image at image position at with the destination by a raster operation.
bool CombineSource(DeviceContext& dst, QPoint at, const QImage& source, DWORD rop)
{
    // The destination clip, narrowed to where the source lands. Only the per-pixel path uses it,
    // and it keeps x - at.x() and y - at.y() inside the source.
    const QRegion clip = EffectiveClip(dst).intersected(QRect(at, source.size()));
    // SRCCOPY paints with Source composition, so source pixels, alpha included, replace the
    // destination instead of blending with it. Only this path can return false, when the painter
    // cannot start.
    if (rop == SRCCOPY) {
        SurfacePainter sp(dst);
        if (!sp.IsActive())
            return false;
        sp.Painter().setCompositionMode(QPainter::CompositionMode_Source);
        sp.Painter().drawImage(at, source);
        return true;
    }
    // The destination's current brush is sampled per pixel, and only PATINVERT and PATCOPY read
    // it.
    BrushSampler brush(dst, dst.State.Brush);
    ForEachPixel(dst, clip, [&](int x, int y, QRgb& pixel) {
        // Raster operations work on the 24 colour bits only; the alpha byte of source and
        // destination takes no part.
        const QRgb s = source.pixel(x - at.x(), y - at.y()) & 0xFFFFFF;
        const QRgb d = pixel & 0xFFFFFF;
        QRgb r = d;
        switch (rop) {
        case SRCPAINT: r = s | d; break;
        case SRCAND: r = s & d; break;
        case SRCINVERT: r = s ^ d; break;
        case NOTSRCCOPY: r = ~s & 0xFFFFFF; break;
        case PATINVERT: r = (brush.At(x, y) & 0xFFFFFF) ^ d; break;
        case PATCOPY: r = brush.At(x, y) & 0xFFFFFF; break;
        case DSTINVERT: r = ~d & 0xFFFFFF; break;
        case BLACKNESS: r = 0; break;
        case WHITENESS: r = 0xFFFFFF; break;
        default: break;
        }
        // Every result is written opaque. An operation missing from the switch keeps the
        // destination colour but still sets its alpha.
        pixel = 0xFF000000 | r;
    });
    return true;
}

// These are exactly the ten operations that CombineSource's two paths handle; StretchBlt returns
// FALSE for any other.
bool KnownRop(DWORD rop)
{
    switch (rop) {
    case SRCCOPY:
    case SRCPAINT:
    case SRCAND:
    case SRCINVERT:
    case NOTSRCCOPY:
    case DSTINVERT:
    case PATCOPY:
    case PATINVERT:
    case BLACKNESS:
    case WHITENESS: return true;
    default: return false;
    }
}

}  // namespace

// ---- Surface painter and brushes --------------------------------------------------------------------------

SurfacePainter::SurfacePainter(DeviceContext& dc) : FSurface(dc.Surface())
{
    // With no surface, a null surface or an empty clip, FActive stays false. Callers test IsActive
    // and then skip drawing.
    if (!FSurface || FSurface->isNull())
        return;
    FClip = EffectiveClip(dc);
    if (FClip.isEmpty())
        return;
    FMono = FSurface->format() == QImage::Format_Mono;
    QImage* target = FSurface;
    // Monochrome surfaces are painted through an RGB32 copy, and the destructor thresholds that
    // copy back.
    if (FMono) {
        FColorCopy = FSurface->convertToFormat(QImage::Format_RGB32);
        target = &FColorCopy;
    }
    FActive = FPainter.begin(target);
    if (!FActive)
        return;
    // Antialiasing is off so that edges fall on whole pixels, as the per-pixel paths in this file
    // do.
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setClipRegion(FClip);
}

// Ends the painter before copying back, so everything drawn is in FColorCopy when it is
// thresholded. If begin failed, nothing is written back.
SurfacePainter::~SurfacePainter()
{
    if (FActive)
        FPainter.end();
    if (FActive && FMono) {
        *FSurface = ThresholdToMono(FColorCopy);
    }
}

// Returns false only for a missing or BS_NULL brush, after clearing the painter's brush; every
// other style sets one and returns true.
bool ApplyBrush(DeviceContext& dc, QPainter& painter, BrushObject* brush)
{
    if (!brush || brush->Log.lbStyle == BS_NULL) {
        painter.setBrush(Qt::NoBrush);
        return false;
    }
    if (brush->Log.lbStyle == BS_PATTERN && !brush->Pattern.isNull()) {
        // Pattern tiles are opaque. Monochrome patterns take the text and background colours
        // exactly as BrushSampler does.
        QImage tile = brush->Pattern.format() == QImage::Format_Mono
                          ? BrushSampler::MonoToColor(brush->Pattern, dc.State.TextColor, dc.State.BkColor)
                          : brush->Pattern.convertToFormat(QImage::Format_RGB32);
        painter.setBrush(QBrush(tile));
        painter.setBrushOrigin(dc.Origin.x + dc.State.BrushOrg.x, dc.Origin.y + dc.State.BrushOrg.y);
        return true;
    }
    const COLORREF color = brush->SysColorIndex >= 0 ? GetSysColor(brush->SysColorIndex) : brush->Log.lbColor;
    // lbHatch values 0 to 5 pick from the table in order. Any other value falls back to
    // FDiagPattern, including a negative one, which becomes huge once cast to size_t. Qt leaves
    // the gaps between hatch lines unpainted.
    if (brush->Log.lbStyle == BS_HATCHED) {
        static constexpr std::array<Qt::BrushStyle, 6> styles{Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                              Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const auto hatch = static_cast<std::size_t>(brush->Log.lbHatch);
        painter.setBrush(QBrush(ToQColor(color), hatch < styles.size() ? styles[hatch] : Qt::FDiagPattern));
        painter.setBrushOrigin(dc.Origin.x + dc.State.BrushOrg.x, dc.Origin.y + dc.State.BrushOrg.y);
        return true;
    }
    // Every other style becomes a solid brush of the resolved colour.
    painter.setBrush(QBrush(ToQColor(color)));
    return true;
}

void FillImageRegion(DeviceContext& dc, const QRegion& region, BrushObject* brush)
{
    // Null brushes and empty regions return before a painter is opened, so the surface is left
    // untouched.
    if (!brush || brush->Log.lbStyle == BS_NULL || region.isEmpty())
        return;
    SurfacePainter sp(dc);
    if (!sp.IsActive())
        return;
    QPainter& p = sp.Painter();
    // Narrowing the painter clip to the region keeps the background rectangle and the brush
    // rectangles inside it.
    p.setClipRegion(sp.Clip().intersected(region));
    // Hatch gaps are left unpainted by the brush, so in OPAQUE mode the background colour is laid
    // down first and shows through them.
    if (brush->Log.lbStyle == BS_HATCHED && dc.State.BkMode == OPAQUE)
        p.fillRect(region.boundingRect(), ToQColor(dc.State.BkColor));  // clipped to the region above
    ApplyBrush(dc, p, brush);
    p.setPen(Qt::NoPen);
    // With NoPen, each drawRect fills exactly its rectangle of the region, with no outline pixel
    // added.
    for (const QRect& r : region.intersected(sp.Clip()))
        p.drawRect(r);
}

// ---- Region fills -----------------------------------------------------------------------------------------

namespace {

// A region given in device coordinates, moved to the image and clipped.
QRegion DeviceRegionToImage(DeviceContext& dc, const QRegion& region)
{
    // Regions are in device coordinates, so they are moved by the DC origin and then cut to the
    // DC's clip.
    return region.translated(dc.Origin.x, dc.Origin.y) & EffectiveClip(dc);
}

}  // namespace

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    // Any handle that does not resolve, whether DC, region or brush, gives FALSE.
    DeviceContext* d = ToDC(dc);
    RegionObject* r = ObjectAs<RegionObject>(region, OBJ_REGION);
    BrushObject* b = ResolveBrush(brush);
    if (!d || !r || !b)
        return FALSE;
    FillImageRegion(*d, DeviceRegionToImage(*d, r->Region), b);
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    DeviceContext* d = ToDC(dc);
    RegionObject* r = ObjectAs<RegionObject>(region, OBJ_REGION);
    BrushObject* b = ResolveBrush(brush);
    if (!d || !r || !b || width < 0 || height < 0)
        return FALSE;
    // The frame is the part of the region that the region shifted by up to width/height does not cover.
    QRegion inner = r->Region;
    // The inner part keeps only the points whose shifts by ±width horizontally and ±height
    // vertically are still inside the region. For a 10×10 square with width = height = 1, inner is
    // 8×8 and the frame is the 36-pixel ring. A width and height of 0 give an empty frame.
    for (int dx : {-width, width})
        inner &= r->Region.translated(dx, 0);
    for (int dy : {-height, height})
        inner &= r->Region.translated(0, dy);
    FillImageRegion(*d, DeviceRegionToImage(*d, r->Region - inner), b);
    return TRUE;
}

// ---- Drawing ----------------------------------------------------------------------------------------------

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    // Returns int but reports with the BOOL values FALSE and TRUE.
    DeviceContext* d = ToDC(dc);
    BrushObject* b = ResolveBrush(brush);
    if (!d || !rect || !b)
        return FALSE;
    const QRect r = LogicalRectToImage(*d, rect->left, rect->top, rect->right, rect->bottom);
    FillImageRegion(*d, EffectiveClip(*d) & r, b);
    return TRUE;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* d = ToDC(dc);
    BrushObject* b = ResolveBrush(brush);
    if (!d || !rect || !b)
        return FALSE;
    const QRect r = LogicalRectToImage(*d, rect->left, rect->top, rect->right, rect->bottom);
    if (r.isEmpty())
        return TRUE;
    // A one-pixel ring painted with the brush, not the pen. A 4×3 rectangle leaves a 2×1 inside,
    // so 10 pixels are filled.
    const QRegion frame = QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1));
    FillImageRegion(*d, EffectiveClip(*d) & frame, b);
    return TRUE;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    DeviceContext* d = ToDC(dc);
    if (!d || !rect)
        return FALSE;
    const QRect r = LogicalRectToImage(*d, rect->left, rect->top, rect->right, rect->bottom);
    // Flips the 24 colour bits of each pixel and leaves the result opaque.
    ForEachPixel(*d, EffectiveClip(*d) & r, [](int, int, QRgb& pixel) { pixel = 0xFF000000 | (~pixel & 0xFFFFFF); });
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return FALSE;
    // Ordering the corners first keeps the later right - 1, bottom - 1 and extent tests meaningful
    // for reversed input.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const bool nullPen = PenIsNull(d->State.Pen);
    // Without a pen the platform fills one pixel less to the right and bottom.
    const QRect fill = nullPen ? LogicalRectToImage(*d, left, top, right - 1, bottom - 1)
                               : LogicalRectToImage(*d, left, top, right, bottom);
    FillImageRegion(*d, EffectiveClip(*d) & fill, d->State.Brush);
    // The outline needs a positive extent on both axes, so a degenerate rectangle gets only its
    // fill.
    if (!nullPen && right - left > 0 && bottom - top > 0) {
        // The band is w pixels wide inside the outer rectangle; widths below 1 count as 1.
        const int w = std::max<int>(1, d->State.Pen->Log.lopnWidth.x);
        const QRect outer = LogicalRectToImage(*d, left, top, right, bottom);
        const QRegion frame = QRegion(outer) - QRegion(outer.adjusted(w, w, -w, -w));
        // A local brush carrying the pen colour lets the outline go through the same region fill
        // as the interior.
        BrushObject penBrush;
        penBrush.Log.lbColor = d->State.Pen->Log.lopnColor;
        // Solid, inside-frame and wide pens fill the band. A one-pixel styled pen is traced with
        // StrokePath, which applies the dot and dash patterns.
        if (d->State.Pen->Log.lopnStyle == PS_SOLID || d->State.Pen->Log.lopnStyle == PS_INSIDEFRAME || w > 1) {
            FillImageRegion(*d, EffectiveClip(*d) & frame, &penBrush);
        } else {
            // The four corners use the inclusive right and bottom pixels. StrokePath closes the
            // path, so every edge is drawn.
            const std::vector<QPoint> corners{outer.topLeft(), QPoint(outer.right(), outer.top()), outer.bottomRight(),
                                              QPoint(outer.left(), outer.bottom())};
            StrokePath(*d, corners, true);
        }
    }
    return TRUE;
}

namespace {

// A closed shape in the rectangle: filled with the brush and outlined with the pen, which a null pen leaves out.
// draw gets the painter and the rectangle, its right and bottom edges inside as QPainter counts them.
template <class Draw> BOOL DrawClosedShape(HDC dc, int left, int top, int right, int bottom, Draw draw)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return FALSE;
    const QRect r = LogicalRectToImage(*d, left, top, right, bottom);
    // An empty rectangle and an inactive painter both return TRUE: nothing to draw is not a
    // failure.
    if (r.isEmpty())
        return TRUE;
    SurfacePainter sp(*d);
    if (!sp.IsActive())
        return TRUE;
    QPainter& p = sp.Painter();
    ApplyBrush(*d, p, d->State.Brush);
    // The pen style is not consulted here; any non-null pen outlines solid, at least one pixel
    // wide.
    if (PenIsNull(d->State.Pen))
        p.setPen(Qt::NoPen);
    else
        p.setPen(QPen(ToQColor(d->State.Pen->Log.lopnColor), std::max<int>(1, d->State.Pen->Log.lopnWidth.x)));
    draw(p, r.adjusted(0, 0, -1, -1));
    return TRUE;
}

}  // namespace

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    return DrawClosedShape(dc, left, top, right, bottom, [&](QPainter& p, const QRect& r) {
        // The ellipse sizes are full diameters, while QPainter takes radii. For example, 20 × 10
        // becomes radii 10 and 5.
        p.drawRoundedRect(r, ellipseWidth / 2.0, ellipseHeight / 2.0, Qt::AbsoluteSize);
    });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    return DrawClosedShape(dc, left, top, right, bottom, [](QPainter& p, const QRect& r) { p.drawEllipse(r); });
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    DeviceContext* d = ToDC(dc);
    // Fewer than two points is a failure, not an empty drawing.
    if (!d || !points || count < 2)
        return FALSE;
    const std::vector<QPoint> pts = ToImagePoints(*d, points, count);
    if (d->State.Brush && d->State.Brush->Log.lbStyle != BS_NULL) {
        SurfacePainter sp(*d);
        if (sp.IsActive()) {
            QPainter& p = sp.Painter();
            ApplyBrush(*d, p, d->State.Brush);
            p.setPen(Qt::NoPen);
            QPolygon poly;
            for (const QPoint& pt : pts)
                poly << pt;
            // The DC's fill mode picks the rule for self-crossing polygons: WINDING fills every
            // enclosed area, and any other mode alternates.
            p.drawPolygon(poly, d->State.PolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        }
    }
    // The outline is drawn after the fill, so it lies on top. Polygons are always closed.
    StrokePath(*d, pts, true);
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    DeviceContext* d = ToDC(dc);
    if (!d || !points || count < 2)
        return FALSE;
    StrokePath(*d, ToImagePoints(*d, points, count), false);
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return FALSE;
    // Draws from the current position; as with every one-pixel line here, the end point itself is
    // not drawn.
    const POINT from = d->State.CurrentPos;
    StrokePath(*d, {LogicalToImage(*d, from.x, from.y), LogicalToImage(*d, x, y)}, false);
    // The current position moves even when the pen is null or nothing is painted.
    d->State.CurrentPos = POINT{x, y};
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return CLR_INVALID;
    const QPoint at = LogicalToImage(*d, x, y);
    // A point outside the clip writes nothing and reports CLR_INVALID.
    if (!EffectiveClip(*d).contains(at))
        return CLR_INVALID;
    const QRgb value = ToOpaqueRgb(color);
    ForEachPixel(*d, QRegion(QRect(at, QSize(1, 1))), [&](int, int, QRgb& pixel) { pixel = value; });
    // Reports what the surface holds after the write. On surfaces with fewer colours, such as
    // monochrome ones, this can differ from color.
    return GetPixel(dc, x, y);
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    DeviceContext* d = ToDC(dc);
    if (!d)
        return CLR_INVALID;
    const QPoint at = LogicalToImage(*d, x, y);
    QImage* surface = d->Surface();
    if (!surface || !EffectiveClip(*d).contains(at))
        return CLR_INVALID;
    QRgb pixel = surface->pixel(at);
    // Premultiplied pixels are unpremultiplied so that the returned colour is the straight one.
    if (surface->format() == QImage::Format_ARGB32_Premultiplied)
        pixel = qUnpremultiply(pixel);
    return FromQRgb(pixel);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* d = ToDC(dc);
    // Only the five operations that need no source are accepted; any other returns FALSE.
    if (!d || (rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS))
        return FALSE;
    // Negative extents count from the other side, as the platform's do.
    if (width < 0) {
        // For example, x = 10 and width = -4 become x = 6 and width = 4.
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    const QRect r = LogicalRectToImage(*d, x, y, x + width, y + height);
    if (r.isEmpty())
        return TRUE;
    if (d->DesktopOutline) {
        // Only inversions show on the desktop, and whatever the brush, as the overlay's own pattern.
        if (rop == PATINVERT && d->State.Brush && d->State.Brush->Log.lbStyle != BS_NULL)
            InvertDesktopOutline(EffectiveClip(*d) & r);
        return TRUE;
    }
    // A pattern copy is a plain brush fill through FillImageRegion.
    if (rop == PATCOPY) {
        FillImageRegion(*d, EffectiveClip(*d) & r, d->State.Brush);
        return TRUE;
    }
    // Inverting with no brush leaves the destination unchanged but still succeeds.
    if (rop == PATINVERT && (!d->State.Brush || d->State.Brush->Log.lbStyle == BS_NULL))
        return TRUE;
    // The zero image only gives CombineSource the size; none of the five operations accepted here
    // reads its pixels.
    QImage empty(r.size(), QImage::Format_ARGB32);
    empty.fill(0);
    return CombineSource(*d, r.topLeft(), empty, rop) ? TRUE : FALSE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    // Equal source and destination extents mean StretchBlt never scales.
    return StretchBlt(destination, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop)
{
    DeviceContext* dst = ToDC(destination);
    if (!dst || !KnownRop(rop))
        return FALSE;
    const bool needsSource =
        rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
    // Operations without a source go to PatBlt, so the source DC is not needed for them.
    if (!needsSource)
        return PatBlt(destination, x, y, width, height, rop);
    DeviceContext* src = ToDC(source);
    if (!src)
        return FALSE;
    // Negative extents mirror the copy.
    const bool mirrorX = (width < 0) != (sourceWidth < 0);
    const bool mirrorY = (height < 0) != (sourceHeight < 0);
    if (width < 0) {
        // For example, x = 10 and width = -4 become x = 7 and width = 4, covering 7 to 10.
        x += width + 1;
        width = -width;
    }
    if (height < 0) {
        y += height + 1;
        height = -height;
    }
    if (sourceWidth < 0) {
        sourceX += sourceWidth + 1;
        sourceWidth = -sourceWidth;
    }
    if (sourceHeight < 0) {
        sourceY += sourceHeight + 1;
        sourceHeight = -sourceHeight;
    }
    // An empty destination succeeds with nothing drawn. An empty source fails below, because
    // SourcePixels returns null for it.
    if (width == 0 || height == 0)
        return TRUE;
    QImage pixels = SourcePixels(*src, *dst, sourceX, sourceY, sourceWidth, sourceHeight);
    if (pixels.isNull())
        return FALSE;
    // A 32-bit copy of the same size keeps all four bytes, as the platform's does; anything else copies colour.
    const bool scaled = pixels.width() != width || pixels.height() != height;
    if (scaled || !dst->Surface() || dst->Surface()->format() != QImage::Format_ARGB32)
        MakeOpaque(pixels);
    if (scaled)
        pixels = pixels.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (mirrorX || mirrorY)
        pixels = pixels.mirrored(mirrorX, mirrorY);
    return CombineSource(*dst, LogicalToImage(*dst, x, y), pixels, rop) ? TRUE : FALSE;
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, COLORREF transparent)
{
    DeviceContext* dst = ToDC(destination);
    DeviceContext* src = ToDC(source);
    // Negative extents are rejected here rather than mirrored.
    if (!dst || !src || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return FALSE;
    QImage pixels = SourcePixels(*src, *dst, sourceX, sourceY, sourceWidth, sourceHeight);
    if (pixels.isNull())
        return FALSE;
    // Pixels matching the key become fully transparent 0; every other pixel is made opaque.
    const QRgb key = ToOpaqueRgb(transparent);
    for (int yy = 0; yy < pixels.height(); ++yy) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(yy));
        for (int xx = 0; xx < pixels.width(); ++xx)
            line[xx] = (line[xx] | 0xFF000000) == key ? 0 : (line[xx] | 0xFF000000);
    }
    // Scaling comes after keying and uses nearest neighbour, so the key colour never blends into
    // the pixels around it.
    if (pixels.width() != width || pixels.height() != height)
        pixels = pixels.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    SurfacePainter sp(*dst);
    if (!sp.IsActive())
        return TRUE;
    // The default SourceOver composition lets transparent pixels leave the destination as it was.
    sp.Painter().drawImage(LogicalToImage(*dst, x, y), pixels);
    return TRUE;
}

BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend)
{
    DeviceContext* dst = ToDC(destination);
    DeviceContext* src = ToDC(source);
    // Only AC_SRC_OVER is accepted, and negative or zero extents fail.
    if (!dst || !src || blend.BlendOp != AC_SRC_OVER || width <= 0 || height <= 0 || sourceWidth <= 0 ||
        sourceHeight <= 0)
        return FALSE;
    QImage part;
    // With AC_SRC_ALPHA the source carries premultiplied alpha per pixel. Otherwise its colours
    // are taken as opaque RGB32.
    if (blend.AlphaFormat & AC_SRC_ALPHA) {
        part = PremultipliedPart(*src, sourceX, sourceY, sourceWidth, sourceHeight);
    } else if (QImage* surface = src->Surface()) {
        const QPoint at = LogicalToImage(*src, sourceX, sourceY);
        part = surface->copy(QRect(at, QSize(sourceWidth, sourceHeight))).convertToFormat(QImage::Format_RGB32);
    }
    // A source DC without a surface leaves part null, which counts as failure.
    if (part.isNull())
        return FALSE;
    SurfacePainter sp(*dst);
    if (!sp.IsActive())
        return TRUE;
    QPainter& p = sp.Painter();
    // The constant alpha 0–255 becomes the painter opacity 0–1; for example, 128 gives about
    // 0.502.
    p.setOpacity(blend.SourceConstantAlpha / 255.0);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Drawing into the target rectangle scales the source to width × height, smoothed by the hint
    // above.
    p.drawImage(QRect(LogicalToImage(*dst, x, y), QSize(width, height)), part);
    return TRUE;
}

QImage PremultipliedPart(DeviceContext& dc, int x, int y, int width, int height)
{
    QImage* surface = dc.Surface();
    if (!surface)
        return QImage();
    QImage part = surface->copy(QRect(LogicalToImage(dc, x, y), QSize(width, height)));
    // The 32 bits already hold premultiplied pixels. A premultiplied surface says so itself; converting it to
    // straight alpha first would premultiply it twice.
    if (part.format() != QImage::Format_ARGB32_Premultiplied) {
        // reinterpretAsFormat relabels the bytes without changing them, so the copied bits are
        // read as premultiplied as they stand.
        part = part.convertToFormat(QImage::Format_ARGB32);
        part.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return part;
}

// Returns the colour with its top byte cleared, without consulting any palette; only a DC handle
// that does not resolve gives CLR_INVALID.
COLORREF GetNearestColor(HDC dc, COLORREF color) { return ToDC(dc) ? (color & 0xFFFFFF) : CLR_INVALID; }

BOOL StretchRgbaPixels(HDC dc, const RECT& dest, int width, int height, std::span<const std::uint8_t> rgba)
{
    DeviceContext* d = ToDC(dc);
    if (!d || width <= 0 || height <= 0)
        return FALSE;
    // Four bytes per pixel, tightly packed; for example, 10 × 2 needs 80 bytes. A shorter span
    // fails.
    const auto needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba.size() < needed)
        return FALSE;
    const QImage image(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);  // borrowed, read only
    return StretchImage(dc, dest, image);
}

BOOL StretchImage(HDC dc, const RECT& dest, const QImage& image)
{
    DeviceContext* d = ToDC(dc);
    if (!d || image.isNull())
        return FALSE;
    const QRect r = LogicalRectToImage(*d, dest.left, dest.top, dest.right, dest.bottom);
    if (r.isEmpty())
        return TRUE;
    SurfacePainter sp(*d);
    if (!sp.IsActive())
        return TRUE;
    // drawImage into r scales the whole image to the destination rectangle.
    sp.Painter().drawImage(r, image);
    return TRUE;
}

void DrawMonoGlyph(HDC dc, std::span<const BYTE> rows, int x, int y, HBRUSH brush)
{
    DeviceContext* d = ToDC(dc);
    BrushObject* b = ResolveBrush(brush);
    if (!d || !b)
        return;
    const QPoint at = LogicalToImage(*d, x, y);
    QRegion glyph;
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (int bit = 0; bit < 8; ++bit)
            if (rows[row] & (0x80 >> bit))
                glyph += QRect(at.x() + bit, at.y() + static_cast<int>(row), 1, 1);
    FillImageRegion(*d, glyph & EffectiveClip(*d), b);
}

void DrawMonoGlyph(HDC dc, HBITMAP mono, int x, int y, HBRUSH brush)
{
    DeviceContext* d = ToDC(dc);
    BrushObject* b = ResolveBrush(brush);
    auto* bitmap = ObjectAs<BitmapObject>(mono, OBJ_BITMAP);
    // Only monochrome bitmaps are drawn; anything else returns without painting.
    if (!d || !b || !bitmap || !bitmap->Monochrome())
        return;
    const QPoint at = LogicalToImage(*d, x, y);
    QRegion glyph;
    const QImage& image = bitmap->Image;
    for (int row = 0; row < image.height(); ++row) {
        int start = -1;
        // The column loop runs one past the last column, where ink is false, so a run that reaches
        // the right edge is still closed.
        for (int col = 0; col <= image.width(); ++col) {
            // Here pixel index 0 is ink, the opposite of the byte form above, where set bits are
            // ink.
            const bool ink = col < image.width() && image.pixelIndex(col, row) == 0;
            if (ink && start < 0)
                start = col;
            if (!ink && start >= 0) {
                // Each run of ink becomes one rectangle per row, so the region grows by runs
                // rather than single pixels.
                glyph += QRect(at.x() + start, at.y() + row, col - start, 1);
                start = -1;
            }
        }
    }
    FillImageRegion(*d, glyph & EffectiveClip(*d), b);
}

}  // namespace ovrel::ui

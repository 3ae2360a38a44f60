#pragma once
// The device context: drawing state and drawing operations with the classic pixel rules.
//
// A Dc keeps the selected pen, brush, font and bitmap, the text and background colours and
// background mode, the mix mode (ROP2), the current position, the text alignment, the window and
// viewport origins and extents, the graphics mode and world transform, the clip region and an
// open path. Coordinates given to it are logical: the world transform (advanced graphics mode
// only) takes them to page coordinates, and the page mapping (platform/PageMapping.h) takes
// those to device pixels; with MM_TEXT and no world transform a logical unit is one device
// pixel, offset by the origins.
//
// Under a world transform that rotates or shears, rectangles, ellipses, arcs and regions turn
// with it as polygons; blits and text keep their images upright (blits fill the bounding box of
// their turned rectangle, text turns along its baseline).
//
// Pixel rules on raster devices (views, off-screen images, bitmaps):
// - rectangles leave out their right and bottom edges: FillRect (0, 0, 10, 10) fills 0..9;
//   Rectangle and Ellipse draw their outline on the pixels l..r-1, t..b-1 and fill inside it, so
//   with a null pen the filled area ends one pixel earlier;
// - one-pixel lines leave out their last pixel; polygons fill the pixels whose centres lie
//   inside, left and top edges included; every shape touches each of its pixels once, so a shape
//   drawn twice with R2_XORPEN or R2_NOTXORPEN restores the image exactly;
// - hatch and pattern brushes are aligned to the device's pixels (the brush origin, default 0, 0);
//   a monochrome pattern paints its 0 bits in the text colour and its 1 bits in the background
//   colour; hatches paint their gaps in the background colour in OPAQUE mode only;
// - no antialiasing, except glyphs of fonts that ask for it.
// On vector devices the same shapes go out as paths; mixes give their colour on white paper.
#include "platform/DcDevice.h"
#include "platform/GdiObjects.h"
#include "platform/PageMapping.h"
#include "platform/Region.h"

#include <QFont>
#include <QPolygonF>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

class PrintDevice;

class Dc {
public:
    // Draws on a device the caller keeps alive.
    explicit Dc(DcDevice* device);
    // Draws on a device it owns (a printer's context).
    explicit Dc(std::unique_ptr<DcDevice> device);
    // Draws on an image the caller keeps alive (converted to Format_RGB32 when needed).
    explicit Dc(QImage* image, int32 dpi = 96);
    // A memory context like the reference (or like the screen): a 1 x 1 monochrome bitmap is
    // selected until SelectObject gives it another bitmap to draw on.
    static std::unique_ptr<Dc> CreateCompatible(const Dc* reference = nullptr);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    // ---- devices
    DeviceCaps Caps() const;
    int32 GetDeviceCaps(int32 index) const;
    bool IsPrinting() const;
    // True when the device is a raster image (mixes and blits work exactly).
    bool IsRaster() const;
    // The image drawn into (the device's surface or the selected bitmap), null for vector devices.
    QImage* SurfaceImage() const;
    DcDevice* Device() const { return device_; }
    bool PassThrough(const char* data, int32 size);
    bool SupportsPassThrough() const;
    // A printer escape (see DcDevice::Escape); memory contexts and devices without it answer 0.
    int32 Escape(int32 escape, int32 size, const void* in);

    // ---- print jobs (platform/PrintDevice.h); on a context of no printer each call fails (-1)
    int32 StartDoc(const std::string& docName);
    int32 StartPage();
    int32 EndPage();
    int32 EndDoc();
    int32 AbortDoc();
    // The printer drawn on, or null.
    PrintDevice* Printer() const;

    // ---- objects
    // Objects made here count as this Dc's until deleted (LiveObjectCount).
    HPen CreatePen(uint32 style, int32 width, ColorRef color);
    HPen CreatePenIndirect(const LogPen& pen);
    HBrush CreateSolidBrush(ColorRef color);
    HBrush CreateHatchBrush(int32 hatch, ColorRef color);
    HBrush CreatePatternBrush(HBitmap bitmap);
    HBrush CreateBrushIndirect(const LogBrush& brush);
    HFont CreateFontIndirect(const LogFont& font);
    HBitmap CreateBitmap(int32 width, int32 height, uint32 planes, uint32 bitsPerPixel,
                         const void* bits);
    // A bitmap that matches this Dc's surface (monochrome when that is monochrome).
    HBitmap CreateCompatibleBitmap(int32 width, int32 height);
    HRgn CreateRectRgn(int32 left, int32 top, int32 right, int32 bottom);
    HRgn CreatePolygonRgn(const Point* points, int32 count, int32 fillMode);
    // Objects made through this Dc and not yet deleted.
    int32 LiveObjectCount() const;

    // Selection returns the object selected before, or a null handle (and changes nothing) for
    // a handle of no live object. A bitmap can be selected only into a memory context, and only
    // into one at a time.
    HPen SelectObject(HPen pen);
    HBrush SelectObject(HBrush brush);
    HFont SelectObject(HFont font);
    HBitmap SelectObject(HBitmap bitmap);
    // Selects a copy of the region (device units) as the clip region; the region kind.
    int32 SelectObject(HRgn region);
    HPen CurrentPen() const { return state_.pen; }
    HBrush CurrentBrush() const { return state_.brush; }
    HFont CurrentFont() const { return state_.font; }
    HBitmap CurrentBitmap() const { return state_.bitmap; }

    // ---- attributes (each setter returns the previous value)
    ColorRef SetTextColor(ColorRef color);
    ColorRef GetTextColor() const { return state_.textColor; }
    ColorRef SetBkColor(ColorRef color);
    ColorRef GetBkColor() const { return state_.bkColor; }
    int32 SetBkMode(int32 mode);
    int32 GetBkMode() const { return state_.bkMode; }
    int32 SetROP2(int32 mode);
    int32 GetROP2() const { return state_.rop2; }
    int32 SetPolyFillMode(int32 mode);
    int32 GetPolyFillMode() const { return state_.polyFillMode; }
    int32 SetStretchBltMode(int32 mode);
    int32 GetStretchBltMode() const { return state_.stretchMode; }
    uint32 SetTextAlign(uint32 align);
    uint32 GetTextAlign() const { return state_.textAlign; }
    int32 SetArcDirection(int32 direction);
    int32 GetArcDirection() const { return state_.arcDirection; }
    // The brush origin, in device pixels.
    Point SetBrushOrg(int32 x, int32 y);
    Point GetBrushOrg() const { return state_.brushOrg; }

    // ---- coordinates
    // The previous mode, 0 for an unknown one.
    int32 SetMapMode(int32 mode);
    int32 GetMapMode() const { return state_.page.Mode(); }
    Point SetWindowOrg(int32 x, int32 y);
    Point GetWindowOrg() const { return state_.page.WindowOrg(); }
    Point OffsetWindowOrg(int32 dx, int32 dy);
    Point SetViewportOrg(int32 x, int32 y);
    Point GetViewportOrg() const { return state_.page.ViewportOrg(); }
    Point OffsetViewportOrg(int32 dx, int32 dy);
    // Extents count only under MM_ISOTROPIC and MM_ANISOTROPIC; a zero extent is refused.
    bool SetWindowExt(int32 cx, int32 cy, Size* old = nullptr);
    Size GetWindowExt() const { return state_.page.WindowExt(); }
    bool SetViewportExt(int32 cx, int32 cy, Size* old = nullptr);
    Size GetViewportExt() const { return state_.page.ViewportExt(); }
    // extent x num / den on each axis; false for a zero denominator or a zero result.
    bool ScaleWindowExt(int32 xNum, int32 xDen, int32 yNum, int32 yDen, Size* old = nullptr);
    bool ScaleViewportExt(int32 xNum, int32 xDen, int32 yNum, int32 yDen, Size* old = nullptr);
    // The previous mode, 0 when refused: GM_COMPATIBLE cannot be set while a world transform is.
    int32 SetGraphicsMode(int32 mode);
    int32 GetGraphicsMode() const { return state_.graphicsMode; }
    // The world transform (logical to page coordinates, x' = m11 x + m21 y + dx, y' = m12 x +
    // m22 y + dy). Only the advanced mode takes one; a transform that is not affine or cannot be
    // inverted is refused.
    bool SetWorldTransform(const QTransform& xform);
    // MWT_IDENTITY, MWT_LEFTMULTIPLY (xform before the current one), MWT_RIGHTMULTIPLY (after it),
    // MWT_SET.
    bool ModifyWorldTransform(const QTransform& xform, int32 mode);
    QTransform GetWorldTransform() const { return state_.world; }
    // Page coordinates to device pixels, and logical coordinates to device pixels.
    QTransform GetPageTransform() const { return state_.page.Transform(); }
    QTransform GetDeviceTransform() const { return state_.world * state_.page.Transform(); }
    void LPtoDP(Point* points, int32 count) const;
    void DPtoLP(Point* points, int32 count) const;
    Point LPtoDP(Point p) const;
    Point DPtoLP(Point p) const;
    Rect LPtoDP(const Rect& r) const;
    Rect DPtoLP(const Rect& r) const;

    // ---- state stack
    // Saves the whole drawing state; the new depth (1 for the first), 0 on failure.
    int32 SaveDC();
    // Restores a saved state: -1 the last one, a positive number that level (dropping the
    // ones above it). False when there is no such state.
    bool RestoreDC(int32 level);

    // ---- clipping (region arguments in device units, rectangles in logical units)
    int32 SelectClipRgn(HRgn region); // null removes clipping
    // Combines the closed path's area with the clip region (the path is used up).
    int32 SelectClipPath(int32 mode);
    int32 ExtSelectClipRgn(HRgn region, int32 mode);
    int32 IntersectClipRect(int32 left, int32 top, int32 right, int32 bottom);
    int32 ExcludeClipRect(int32 left, int32 top, int32 right, int32 bottom);
    int32 OffsetClipRgn(int32 dx, int32 dy);
    // 1 and a copy of the clip region in `out`, 0 when there is no clip region, -1 on error.
    int32 GetClipRgn(HRgn out) const;
    // The bounds of what can be drawn (clip region within the surface), logical units.
    int32 GetClipBox(Rect& box) const;
    bool PtVisible(int32 x, int32 y) const;

    // ---- lines and curves
    bool MoveTo(int32 x, int32 y, Point* old = nullptr);
    Point GetCurrentPosition() const { return state_.cp; }
    bool LineTo(int32 x, int32 y);
    bool Polyline(const Point* points, int32 count);
    bool PolylineTo(const Point* points, int32 count);
    // 1 + 3n points: a start and three per cubic segment.
    bool PolyBezier(const Point* points, int32 count);
    // 3n points from the current position, which ends at the last point.
    bool PolyBezierTo(const Point* points, int32 count);
    bool Arc(int32 left, int32 top, int32 right, int32 bottom, int32 xStart, int32 yStart,
             int32 xEnd, int32 yEnd);

    // ---- filled shapes (outline in the pen, inside in the brush)
    bool Rectangle(int32 left, int32 top, int32 right, int32 bottom);
    bool Ellipse(int32 left, int32 top, int32 right, int32 bottom);
    bool RoundRect(int32 left, int32 top, int32 right, int32 bottom, int32 width, int32 height);
    bool Chord(int32 left, int32 top, int32 right, int32 bottom, int32 xStart, int32 yStart,
               int32 xEnd, int32 yEnd);
    bool Pie(int32 left, int32 top, int32 right, int32 bottom, int32 xStart, int32 yStart,
             int32 xEnd, int32 yEnd);
    bool Polygon(const Point* points, int32 count);
    bool PolyPolygon(const Point* points, const int32* counts, int32 polygons);

    // ---- rectangles and regions (regions in logical units)
    // Fills with the brush, ignoring the mix mode.
    bool FillRect(const Rect& rect, HBrush brush);
    // A border one unit wide in the brush.
    bool FrameRect(const Rect& rect, HBrush brush);
    bool InvertRect(const Rect& rect);
    // The dotted focus outline, drawn with exclusive-or (twice removes it).
    bool DrawFocusRect(const Rect& rect);
    // These use the mix mode.
    bool FillRgn(HRgn region, HBrush brush);
    bool PaintRgn(HRgn region);
    // The band of the region within `width` x `height` of its edge, in the brush.
    bool FrameRgn(HRgn region, HBrush brush, int32 width, int32 height);
    bool InvertRgn(HRgn region);

    // ---- paths (device units inside; ALTERNATE fill unless the fill mode says otherwise)
    bool BeginPath();
    bool EndPath();
    bool AbortPath();
    bool CloseFigure();
    bool FillPath();
    bool StrokePath();
    bool StrokeAndFillPath();
    bool FlattenPath();
    // The closed path's points (logical units) and kinds (PT_*); the count, -1 without a path.
    int32 GetPath(std::vector<Point>& points, std::vector<uint8>& kinds) const;
    // The region the path fills (device units); the path is used up. Null without a path.
    HRgn PathToRegion();
    bool InPath() const { return pathOpen_; }

    // ---- text (Windows-1252 bytes)
    // Draws at (x, y), or at the current position with TA_UPDATECP (which then advances).
    bool TextOut(int32 x, int32 y, const char* text, int32 count);
    bool TextOut(int32 x, int32 y, const std::string& text)
    {
        return TextOut(x, y, text.data(), int32(text.size()));
    }
    // TextOut of each text at its point, in order: the same pixels, drawn in one pass when the
    // surface allows it (straight text on an image, drawn transparent, each at a whole pixel).
    bool TextOutEach(const Point* points, const std::string_view* texts, int32 count);
    // TextOut with options (ETO_OPAQUE fills `rect` with the background colour, ETO_CLIPPED
    // keeps the text inside it) and optional advances (logical units from one character's origin
    // to the next; with ETO_PDY x and y pairs, of which the x values count).
    bool ExtTextOut(int32 x, int32 y, uint32 options, const Rect* rect, const char* text, int32 count,
                    const int32* advances);
    // The same for UTF-16 text (one advance per code unit).
    bool ExtTextOutW(int32 x, int32 y, uint32 options, const Rect* rect, const char16_t* text,
                     int32 count, const int32* advances);
    // Width (sum of the character advances) and height (ascent + descent), logical units.
    bool GetTextExtentPoint(const char* text, int32 count, Size& size);
    bool GetTextMetrics(TextMetric& metrics);
    // The realised font: its face, and the font Qt draws with (device pixels).
    std::string GetTextFace();
    QFont RealizedFont();
    // While one lives, text drawn on an image surface keeps one painter from call to call, so
    // a run of single characters does not set one up for each. Nothing but this context may
    // paint on the surface meanwhile.
    class TextRun {
    public:
        explicit TextRun(Dc& dc) : dc_(dc) { ++dc_.textRuns_; }
        ~TextRun();
        TextRun(const TextRun&) = delete;
        TextRun& operator=(const TextRun&) = delete;

    private:
        Dc& dc_;
    };

    // ---- pixels and blits (device pixels of the source given in its logical units)
    ColorRef SetPixel(int32 x, int32 y, ColorRef color);
    ColorRef GetPixel(int32 x, int32 y) const;
    // Pattern blit with the current brush.
    bool PatBlt(int32 x, int32 y, int32 width, int32 height, uint32 rop);
    bool BitBlt(int32 x, int32 y, int32 width, int32 height, const Dc* source, int32 xSrc,
                int32 ySrc, uint32 rop);
    // Negative sizes mirror.
    bool StretchBlt(int32 x, int32 y, int32 width, int32 height, const Dc* source, int32 xSrc,
                    int32 ySrc, int32 widthSrc, int32 heightSrc, uint32 rop);
    // Draws part of an image (its own colours; source rectangle in image pixels, top row 0).
    bool StretchDIBits(int32 x, int32 y, int32 width, int32 height, int32 xSrc, int32 ySrc,
                       int32 widthSrc, int32 heightSrc, const QImage& image, uint32 rop);

private:
    struct State {
        HPen pen;
        HBrush brush;
        HFont font;
        HBitmap bitmap;
        ColorRef textColor = kBlack;
        ColorRef bkColor = kWhite;
        int32 bkMode = OPAQUE;
        int32 rop2 = R2_COPYPEN;
        int32 polyFillMode = ALTERNATE;
        int32 stretchMode = BLACKONWHITE;
        int32 arcDirection = AD_COUNTERCLOCKWISE;
        uint32 textAlign = 0;
        Point cp;
        PageMapping page;
        int32 graphicsMode = GM_COMPATIBLE;
        QTransform world; // identity unless the advanced mode set one
        Point brushOrg;
        bool hasClip = false;
        QRegion clip; // device pixels
    };
    struct PathPoint {
        QPointF p; // device pixels
        uint8 kind;
    };
    // A shape in device pixels, ready to draw or to add to a path.
    struct Figure {
        QPolygonF points;
        bool closed = false;
    };
    // How a fill or a line is painted.
    struct Paint;
    struct RealFont;

    Dc();
    void InitDefaults();
    uint32 serial_;
    DcDevice* device_ = nullptr;
    std::unique_ptr<DcDevice> ownDevice_;
    bool memory_ = false;
    State state_;
    std::vector<State> saved_;
    bool pathOpen_ = false;
    bool pathClosed_ = false;
    std::vector<PathPoint> path_;
    std::unordered_map<uint64, std::shared_ptr<RealFont>> fonts_;
    // The font Realize returned last: text is drawn in runs of one font.
    std::shared_ptr<RealFont> lastFont_;
    // Open text runs, and the painter they keep on the surface image.
    int textRuns_ = 0;
    std::unique_ptr<QPainter> runPainter_;

    template <class H>
    H Adopt(H handle);
    template <class H>
    H Swap(H& slot, H handle);
    void Retain(HGdiObj h);
    void Release(HGdiObj h);
    void ApplyState(const State& s);

    PageMetrics Metrics() const;
    bool HasWorld() const { return !state_.world.isIdentity(); }
    // A world transform that rotates or shears: shapes then become polygons.
    bool Turned() const { return HasWorld() && (state_.world.m12() != 0 || state_.world.m21() != 0); }
    QPointF ToDevice(double x, double y) const;
    QPointF ToDevice(Point p) const { return ToDevice(p.x, p.y); }
    double ScaleX() const;
    double ScaleY() const;
    QRegion RegionToDevice(const QRegion& logical) const;
    // The pixels of a rectangle given in logical units.
    QRegion LogicalRectPixels(const Rect& r) const;
    Rect SurfaceRect() const;
    QRegion Visible() const; // what drawing can touch: the surface within the clip
    void Note(const char* name, std::initializer_list<int64> args);

    // Drawing of figures.
    bool DrawShape(const std::vector<Figure>& figures, bool fill, bool stroke);
    void AddToPath(const std::vector<Figure>& figures);
    bool DrawPath(bool fill, bool stroke);
    // Figures added to the open path from the current position start there, unless one is open.
    void StartFigureAtCurrent();
    // Cubic segments (three points each) flattened onto the figure from its last point.
    void AppendBeziers(QPolygonF& figure, const Point* points, int32 count) const;
    QRegion StrokePixels(const std::vector<Figure>& figures, QRegion* gaps) const;
    QRegion FillPixels(const std::vector<Figure>& figures, int32 fillMode) const;
    void PaintPixels(const QRegion& area, const Paint& paint);
    Paint PenPaint() const;
    Paint PenGapPaint() const;
    Paint BrushPaint(HBrush brush, int32 rop2) const;
    void VectorFill(const QPainterPath& area, const Paint& paint);
    // Readies a vector device's painter for one of our primitives: no antialiasing, and clipped
    // as the context is. State goes to the painter only when it differs from what the painter
    // holds (a printer's page description repeats the clip and the pen on every change), and
    // primitives leave it set rather than saving and restoring it around themselves. False, with
    // the painter untouched, when the clip region is empty: the primitive then draws nothing
    // (a painter given an empty clip may draw unclipped: the PDF output does so for images).
    bool ReadyPainter(QPainter* p) const;
    void VectorStroke(const std::vector<Figure>& figures);
    Figure BoxFigure(int32 l, int32 t, int32 r, int32 b) const;
    // Where a box's curves are worked out: device pixels, or under a turning world transform a
    // logical space scaled to about pixel size, with its way to the device.
    struct CurveSpace;
    CurveSpace CurveSpaceOf() const;
    Figure EllipticFigureOf(int32 l, int32 t, int32 r, int32 b, int kind, int32 width, int32 height) const;
    Figure ArcFigureOf(int32 l, int32 t, int32 r, int32 b, int32 xs, int32 ys, int32 xe,
                       int32 ye, int kind) const;
    bool PenIsNull() const;
    double PenDeviceWidth() const;

    // Text.
    std::shared_ptr<RealFont> Realize();
    // Where text of the width (device pixels) starts, from its reference point and the
    // directions along and down its baseline, as the text alignment places it.
    QPointF TextOrigin(QPointF ref, QPointF along, QPointF down, int64 width, const RealFont& real) const;
    // The painter text is drawn with on an image surface: the run's painter (its transform
    // reset) or a new one in own; clipped to the context's clip and the clip given.
    QPainter* ImageTextPainter(QImage& img, const QRegion* clip, std::unique_ptr<QPainter>& own);
    bool DrawText(int32 x, int32 y, uint32 options, const Rect* rect, const QString& text,
                  const std::vector<int32>& deviceAdvances);
    std::vector<int32> TextAdvances(RealFont& real, const QString& text, const int32* advances,
                                    uint32 options) const;
    // Blits.
    // Rectangles in device pixels, either way round (a side flipped against the other mirrors).
    bool Blit(Rect dst, const QImage* src, bool srcMono, Rect srcRect, ColorRef srcBk, uint32 rop);

    friend class DcTestAccess;
};

// One logical unit of the Dc converted to device pixels and back (MulDiv style rounding).
int32 MulDiv(int32 number, int32 numerator, int32 denominator);

// What a world transform must be: affine and invertible, with finite entries of a sane size.
bool IsUsableWorldTransform(const QTransform& t);

} // namespace plat

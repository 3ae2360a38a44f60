/*
 * Draws small previews of fill, frame and line settings. The shared base keeps each picture on a
 * retained surface: Draw paints the surface, and paint events copy it to the widget, redrawing
 * first only after a resize or when the surface had to be fitted. The fill and frame samples keep
 * pointers to the caller's values and colour table, so these must outlive their use here, and a
 * change to them shows only after Redraw. Values out of range are replaced by drawable ones rather
 * than refused.
 */
#include "dialogs/GraphicSamples.h"

#include "document/ColorTable.h"
#include "platform/Dc.h"
#include "platform/SysColors.h"
#include "support/DcSavers.h"
#include "support/FillPatterns.h"
#include "support/FrameGeometry.h"
#include "support/LineRender.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cstring>

namespace {

constexpr plat::ColorRef kBehindGrey = plat::Rgb(192, 192, 192);

bool IsFillPattern(int32 pattern) { return pattern >= 0 && pattern < CountFillPatterns(); }
int16 PatternOr(int32 pattern, int16 standIn) { return IsFillPattern(pattern) ? int16(pattern) : standIn; }
// Styles 1 to 9 pass unchanged; 0 or 12, for example, is drawn as style 1.
int16 StyleOrSolid(int32 style) { return style >= 1 && style <= 9 ? int16(style) : 1; }
uint8 ShapeOrSquare(int32 shape) { return shape >= 0 && shape <= 6 ? uint8(shape) : 0; }

plat::ColorRef Shaded(const ColorTable* colors, int32 index, int32 shade)
{
    // Without a colour table every colour comes out black, opaque backgrounds included.
    return colors ? colors->GetShadedColor(index, shade) : plat::kBlack;
}

void FillWith(plat::Dc& dc, const plat::Rect& r, plat::ColorRef color)
{
    const plat::HBrush brush = dc.CreateSolidBrush(color);
    dc.FillRect(r, brush);
    plat::DeleteObject(brush);
}

// Fills the rectangle with the current brush in the current mix mode (FillRect would copy).
void PaintInMixMode(plat::Dc& dc, const plat::Rect& r)
{
    // Thick lines can leave no inside: with 20 pixels on both sides, a frame 36 wide puts the left
    // edge 4 pixels past the right one.
    if (r.IsEmpty()) return;
    const plat::HRgn region = dc.CreateRectRgn(r.left, r.top, r.right, r.bottom);
    dc.PaintRgn(region);
    plat::DeleteObject(region);
}

// The light grey box that stands for something lying behind the frame, outlined 2 pixels black.
void DrawBehindBox(plat::Dc& dc, const plat::Rect& c)
{
    CBrushSaver brush(dc);
    CPenSaver pen(dc);
    if (!brush.SetFill(kBehindGrey, kBehindGrey, 0, 1 | 4)) return;
    if (!pen.SetPen(plat::kBlack, 2, 1 | 2, plat::PS_SOLID)) return;
    dc.Rectangle(c.left + 70, c.top + 35, c.right - 5, c.bottom - 5);
}

} // namespace

// ---- the retained surface

CGraphicSample::CGraphicSample(QWidget* parent) : QWidget(parent), surface_(this)
{
    // Qt does not erase the widget before painting, so every Draw must cover its whole rectangle;
    // each one starts by filling it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CGraphicSample::DrawSurface()
{
    surface_.Fit();
    plat::Dc& dc = surface_.Dc();
    Draw(dc, surface_.ClientRect());
    dirty_ = false;
}

void CGraphicSample::Redraw()
{
    // Draws even while hidden, so the next paint event finds the surface current. When visible,
    // repaint shows it at once instead of waiting for the event loop.
    DrawSurface();
    if (isVisible()) repaint();
}

void CGraphicSample::paintEvent(QPaintEvent* event)
{
    // Fit stands first so that it runs even when dirty_ is already set. Otherwise the exposed part
    // is copied from the surface without drawing again.
    if (surface_.Fit() || dirty_) DrawSurface();
    QPainter painter(this);
    surface_.Paint(painter, event->rect());
}

void CGraphicSample::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    dirty_ = true;
}

// ---- fill sample

void CPreviewFillInfo::SetValues(const FillInfoValues* values, const ColorTable* colors)
{
    values_ = values;
    colors_ = colors;
}

void CPreviewFillInfo::Draw(plat::Dc& dc, const plat::Rect& c)
{
    FillWith(dc, c, plat::kWhite);
    if (!values_) return;
    DrawBehindBox(dc, c);
    const FillInfoValues& v = *values_;
    const int16 pattern = PatternOr(v.fillPattern, 1);
    CRop2Saver rop(dc);
    // White is neutral in the AND mix used below: 192 AND 255 leaves the grey box at 192. Only an
    // opaque fill takes the background colour.
    plat::ColorRef background = plat::kWhite;
    if (v.opaque) {
        rop.SetRop2(plat::R2_COPYPEN);
        background = Shaded(colors_, v.backgroundColor, 100);
    } else {
        // Destination AND source: the white parts of the pattern leave what lies behind.
        rop.SetRop2(plat::R2_MASKPEN);
    }
    CBrushSaver brush(dc);
    CPenSaver pen(dc);
    if (!brush.SetFill(Shaded(colors_, v.fillColor, v.fillShade), background, pattern, 1 | 2)) return;
    // Black gives black under both mix modes, so the outline looks the same whether the fill is
    // opaque or not.
    if (!pen.SetPen(plat::kBlack, 2, 1 | 2, plat::PS_SOLID)) return;
    // Placed to overlap the grey box partly. In a pane of 150 by 80 this covers 5,5 to 100,65 and
    // the box 70,35 to 145,75, so they share 70,35 to 100,65, where the mix can be seen.
    dc.Rectangle(c.left + 5, c.top + 5, c.right - 50, c.bottom - 15);
}

// ---- frame sample

void CPreviewFrameInfo::SetValues(const FrameInfoValues* values, const ColorTable* colors)
{
    values_ = values;
    colors_ = colors;
}

int32 CPreviewFrameInfo::SampleWidth(int32 width)
{
    // A width of 0 or less still shows as 2 pixels; 7 stays 7, and 35 is cut to 20 to fit the
    // pane.
    if (width <= 0) return 2;
    return std::min(width, 20);
}

void CPreviewFrameInfo::Draw(plat::Dc& dc, const plat::Rect& client)
{
    FillWith(dc, client, plat::kWhite);
    if (!values_) return;
    const FrameInfoValues& v = *values_;
    const plat::Rect c{client.left + 3, client.top + 3, client.right - 3, client.bottom - 3};
    const int32 w = SampleWidth(v.width);
    DrawBehindBox(dc, c);
    const plat::Rect f{c.left + 5, c.top + 5, c.right - 35, c.bottom - 15};
    // Blanks the border's area too, so the grey box does not show where the border leaves pixels
    // unpainted. The later fill covers only the inside.
    if (v.opaque) FillWith(dc, f, plat::kWhite);

    // Lives through both steps: the border is always drawn in copy mode, then the mode is chosen
    // again for the inside. The inner block ends the border's brush and pen before the inside's
    // brush is set.
    CRop2Saver rop(dc);
    {
        const plat::ColorRef color = Shaded(colors_, v.color, v.shade);
        CBrushSaver brush(dc);
        CPenSaver pen(dc);
        rop.SetRop2(plat::R2_COPYPEN);
        if (brush.SetFill(color, plat::kWhite, PatternOr(v.pattern, 0), 1 | 2) &&
            pen.SetPen(color, 1, 1 | 2, plat::PS_SOLID)) {
            FrameGeometry g;
            g.x = f.left;
            g.y = f.top;
            // A tiny pane can make the size negative, which becomes 0. The upper bound keeps the
            // narrowing in range: 40000 would otherwise wrap to -25536.
            g.height = int16(std::clamp(f.bottom - f.top, 0, 32767));
            g.width = int16(std::clamp(f.right - f.left, 0, 32767));
            g.lineWidth = int16(w);
            g.lineStyle = StyleOrSolid(v.style);
            g.sides = uint8((v.top ? kSideTop : 0) | (v.bottom ? kSideBottom : 0) | (v.left ? kSideLeft : 0) |
                            (v.right ? kSideRight : 0));
            DrawRectBorder(dc, g);
        }
    }

    // Only a side that is drawn takes room from the inside. With w = 10 and just the left side on,
    // the fill starts 10 pixels in and reaches the other three edges.
    const plat::Rect inside{f.left + (v.left ? w : 0), f.top + (v.top ? w : 0), f.right - (v.right ? w : 0),
                            f.bottom - (v.bottom ? w : 0)};
    plat::ColorRef background = plat::kWhite;
    if (v.opaque) {
        rop.SetRop2(plat::R2_COPYPEN);
        background = Shaded(colors_, v.backgroundColor, 100);
    } else {
        rop.SetRop2(plat::R2_MASKPEN);
    }
    CBrushSaver brush(dc);
    if (brush.SetFill(Shaded(colors_, v.fillColor, v.fillShade), background, PatternOr(v.fillPattern, 0), 1 | 2))
        PaintInMixMode(dc, inside);
}

// ---- line sample

CPreviewLineStyle::CPreviewLineStyle(QWidget* parent) : CGraphicSample(parent) {}

CPreviewLineStyle::~CPreviewLineStyle() { FreeFont(); }

void CPreviewLineStyle::FreeFont()
{
    if (font_) plat::DeleteObject(font_);
    // Cleared so that a second call deletes nothing and SetZones can create the font again.
    font_ = {};
}

void CPreviewLineStyle::SetZones(const plat::Rect& r, const ColorTable* colors)
{
    // Splits at half of r.right, which is the middle for a rectangle starting at 0, as
    // mousePressEvent passes. A width of 101 gives 0 to 50 and 50 to 101.
    firstZone_ = {r.left, r.top, r.right / 2, r.bottom};
    secondZone_ = {r.right / 2, r.top, r.right, r.bottom};
    colors_ = colors;
    zonesClient_ = r;
    zonesSet_ = true;
    // The font does not depend on the size, so later calls keep the first one. Until it exists,
    // Draw leaves the hint out.
    if (!font_) {
        plat::LogFont lf;
        lf.height = 14;
        lf.weight = plat::FW_NORMAL;
        std::strncpy(lf.faceName, "Arial", sizeof lf.faceName - 1);
        font_ = plat::CreateFontIndirect(lf);
    }
}

int32 CPreviewLineStyle::ZoneAt(const plat::Point& p) const
{
    if (!zonesSet_) return kNoEnd;
    if (firstZone_.Contains(p)) return kFirstEnd;
    if (secondZone_.Contains(p)) return kSecondEnd;
    return kNoEnd;
}

void CPreviewLineStyle::mousePressEvent(QMouseEvent* event)
{
    // The zones halve the pane as it is now, also after the dialog changed its size.
    const plat::Rect client{0, 0, width(), height()};
    if (zonesSet_ && client != zonesClient_) SetZones(client, colors_);
    const QPoint at = event->position().toPoint();
    // Stored before the signal, so a slot called directly already finds the new position.
    lastClick_ = {at.x(), at.y()};
    const int32 zone = ZoneAt(lastClick_);
    if (zone != kNoEnd) emit CapsClicked(mapToGlobal(at), zone);
    CGraphicSample::mousePressEvent(event);
}

void CPreviewLineStyle::Draw(plat::Dc& dc, const plat::Rect& r)
{
    const plat::ColorRef window = plat::GetSysColor(plat::COLOR_WINDOW);
    FillWith(dc, r, window);
    if (font_) {
        const plat::HFont oldFont = dc.SelectObject(font_);
        plat::TextMetric tm;
        plat::Size extent;
        if (dc.GetTextMetrics(tm) && dc.GetTextExtentPoint(hint_.data(), int32(hint_.size()), extent)) {
            const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
            const plat::ColorRef oldText = dc.SetTextColor(plat::GetSysColor(plat::COLOR_WINDOWTEXT));
            // Centred near the bottom: in a pane of 200 by 80, text 120 by 14 with no external
            // leading starts at x 40 and y 61.
            dc.TextOut((r.right - r.left - extent.cx) / 2, r.bottom - tm.externalLeading - extent.cy - 5, hint_);
            dc.SetTextColor(oldText);
            dc.SetBkMode(oldMode);
        }
        // The old font goes back before returning, because GDI does not delete a font that is
        // still selected and FreeFont must be able to.
        dc.SelectObject(oldFont);
    }
    const LineInfoValues& v = values_;
    const plat::ColorRef color = Shaded(colors_, v.color, v.shade);
    CBrushSaver brush(dc);
    CPenSaver pen(dc);
    if (!brush.SetFill(color, window, PatternOr(v.pattern, 0), 1 | 2)) return;
    if (!pen.SetPen(color, 1, 1 | 2, plat::PS_SOLID)) return;
    LineEnds line;
    line.x1 = r.left + 7;
    line.x2 = r.right - 7;
    // Slightly below the middle: y is 47 in a pane 80 high. The 7 pixels left at both sides give
    // the end shapes some room.
    line.y1 = line.y2 = r.bottom / 2 + 7;
    line.startShape = ShapeOrSquare(v.startShape);
    line.endShape = ShapeOrSquare(v.endShape);
    // Fixed for the sample; style, pattern, colour and end shapes follow the values.
    line.lineWidth = 10;
    line.lineStyle = StyleOrSolid(v.style);
    DrawStyledLine(dc, line, false);
}

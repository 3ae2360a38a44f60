/*
 * Keeps the corner box as a picture in an off-screen surface and turns mouse input into ruler
 * commands. Both paintEvent and Picture go through Draw, which paints afresh when dirty_ is set or
 * the surface asks for it, so a new mode has to pass through SetModeAndRepaint to be seen. Ctrl,
 * read anew at mouse moves and presses, chooses between the two modes and between stepping the
 * units and setting the origin. Create hands in the font and the two rulers, and the code allows
 * for a missing one.
 */
#include "app/MiddleRuler.h"

#include "app/Ruler.h"
#include "document/LabelStock.h"
#include "document/LabelsDoc.h"
#include "platform/SysColors.h"
#include "platform/framework/FwRegisteredMessages.h"
#include "platform/framework/FwView.h"
#include "support/FrameGeometry.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cstring>

CMiddleRuler::CMiddleRuler(QWidget* parent) : QWidget(parent), surface_(this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CMiddleRuler::~CMiddleRuler() = default;

bool CMiddleRuler::Create(QWidget* parent, const plat::Rect& rect, uint32 id, plat::HFont font, CRuler* horizontal,
                          CRuler* vertical)
{
    LabelSetOriginMessage();
    font_ = font;
    horizontal_ = horizontal;
    vertical_ = vertical;
    if (parent) setParent(parent);
    setProperty("controlId", id);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    show();
    return true;
}

void CMiddleRuler::Draw()
{
    // A true result from Fit forces a repaint even when the mode is unchanged; otherwise a clean
    // picture is reused and Draw costs little.
    if (surface_.Fit()) dirty_ = true;
    if (!dirty_) return;
    dirty_ = false;
    plat::Dc& dc = surface_.Dc();
    const plat::Rect r = surface_.ClientRect();
    FillRulerBackground(dc, r);
    if (mode_ == kModeUnitName) {
        RulerSettings s;
        if (horizontal_) horizontal_->GetSettings(&s);
        // A unit outside 0 to kUnitCount - 1 shows the name for points, so UnitTable is not read
        // past its ends.
        const char* name = UnitTable[s.unit >= 0 && s.unit < kUnitCount ? s.unit : kUnitPoints].shortName;
        const plat::HFont oldFont = font_ ? dc.SelectObject(font_) : plat::HFont{};
        const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
        const uint32 oldAlign = dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
        const int32 n = int32(std::strlen(name));
        plat::Size size;
        dc.GetTextExtentPoint(name, n, size);
        dc.TextOut(0, (r.Height() - size.cy) / 2, name, n);
        dc.SetTextAlign(oldAlign);
        dc.SetBkMode(oldMode);
        if (font_) dc.SelectObject(oldFont);
    } else {
        const int32 y = r.Height() * 2 / 3;
        const int32 x = r.Width() * 2 / 3;
        InvertLine(dc, r.left, y, r.right, y);
        InvertLine(dc, x, r.top, x, r.bottom);
    }
    surface_.InvalidateAll();
}

const QImage& CMiddleRuler::Picture()
{
    Draw();
    return surface_.Image();
}

void CMiddleRuler::SetModeAndRepaint(int mode)
{
    mode_ = mode;
    dirty_ = true;
    update();
    repaint();
}

void CMiddleRuler::paintEvent(QPaintEvent* event)
{
    Draw();
    QPainter painter(this);
    surface_.Paint(painter, event->rect());
}

void CMiddleRuler::mouseMoveEvent(QMouseEvent* event)
{
    const int mode = (event->modifiers() & Qt::ControlModifier) ? kModeUnitName : kModeCross;
    // The name is read from the ruler while drawing, so in name mode each move repaints and picks
    // up a unit changed meanwhile; the cross repaints only on a change of mode.
    if (mode != mode_ || mode == kModeUnitName) SetModeAndRepaint(mode);
    QWidget::mouseMoveEvent(event);
}

void CMiddleRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (event->modifiers() & Qt::ControlModifier) {
            // Each ruler steps to its next unit; the document then puts both on the vertical
            // ruler's new one.
            RulerSettings s;
            int16 verticalUnit = 0;
            if (horizontal_) {
                horizontal_->GetSettings(&s);
                // Steps with wrap-around and brings a negative or too large unit into range: with
                // a count of 5, both 4 and -1 give 0.
                s.unit = int16((s.unit % kUnitCount + kUnitCount + 1) % kUnitCount);
                horizontal_->SetSettings(CRuler::kMaskUnit, s, true);
            }
            if (vertical_) {
                vertical_->GetSettings(&s);
                s.unit = int16((s.unit % kUnitCount + kUnitCount + 1) % kUnitCount);
                verticalUnit = s.unit;
                vertical_->SetSettings(CRuler::kMaskUnit, s, true);
            }
            if (document_ && vertical_) document_->SetRulerUnits(verticalUnit, verticalUnit);
        } else {
            if (FwView* view = ActiveViewOf(this)) {
                plat::Point zero{0, 0};
                // The message carries the address of a local point, so a receiver must not keep it
                // after the call returns.
                FwSendRegisteredMessage(view, LabelSetOriginMessage(), reinterpret_cast<std::uintptr_t>(&zero), 0);
            }
            mode_ = kModeCross;
        }
        SetModeAndRepaint(mode_);
    }
    QWidget::mousePressEvent(event);
}

/*
 * Builds the bar from a table of dialog-unit rectangles, scaled to pixels by the measured size of
 * the dialog font. Create must run before Init: it makes the controls that Init then fills with
 * pictures, and Init also loads the zoom menu. Button clicks become command numbers sent to the
 * main frame, which is found by walking up the parents to the enclosing child window. Each resize
 * stretches the scroll bar and pins the corner picture to the lower right.
 */
#include "app/LabelBar.h"

#include "platform/Dc.h"
#include "platform/GdiObjects.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwMdiFrame.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwModal.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <cstring>

namespace {

// The dialog font of the template: 8-point "MS Sans Serif", as the font substitution finds it,
// and its base units.
struct DialogFont {
    QFont font;
    int baseX = 6;
    int baseY = 13;
};

// Measured once, on first use, by selecting the font into a device context over a small scratch
// image. If measuring fails, the base units stay 6 and 13.
const DialogFont& TemplateFont()
{
    static const DialogFont f = [] {
        DialogFont out;
        QImage image(8, 8, QImage::Format_RGB32);
        plat::Dc dc(&image);
        plat::LogFont lf;
        lf.height = -11;
        lf.weight = plat::FW_NORMAL;
        std::strcpy(lf.faceName, "MS Sans Serif");
        const plat::HFont font = plat::CreateFontIndirect(lf);
        const plat::HFont old = dc.SelectObject(font);
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        plat::Size size;
        if (dc.GetTextExtentPoint(letters, 52, size) && size.cx > 0 && size.cy > 0) {
            // Rounds the average width of the 52 letters to the nearest pixel: a total of 338
            // gives 338 / 26 = 13, then (13 + 1) / 2 = 7.
            out.baseX = (size.cx / 26 + 1) / 2;
            out.baseY = size.cy;
        }
        // Read while the font is still selected; the old font then goes back before this one is
        // deleted.
        out.font = dc.RealizedFont();
        dc.SelectObject(old);
        plat::DeleteObject(font);
        return out;
    }();
    return f;
}

// A rectangle in dialog units. An id of 0 marks a separator, which Place leaves without a
// controlId.
struct TemplateItem {
    uint32 id;
    int x, y, cx, cy;
};

// Template 103 (dialog units).
constexpr TemplateItem kZoomButton{1377, 6, 1, 16, 8};
constexpr TemplateItem kZoomField{1378, 26, 1, 19, 8};
constexpr TemplateItem kSeparator1{0, 48, 1, 1, 8};
constexpr TemplateItem kPrevButton{1379, 55, 1, 16, 8};
constexpr TemplateItem kPageField{1381, 74, 1, 47, 8};
constexpr TemplateItem kNextButton{1380, 124, 1, 16, 8};
constexpr TemplateItem kSeparator2{0, 145, 1, 1, 8};
constexpr TemplateItem kScrollBar{1376, 152, 0, 105, 10};
constexpr TemplateItem kCornerBitmap{1383, 261, 2, 8, 8};

QImage ResImage(uint32 id)
{
    return id ? QImage(QStringLiteral(":/pml/bitmaps/%1.png").arg(id)) : QImage();
}

template <typename W>
W* Place(W* w, const TemplateItem& item)
{
    w->setGeometry(CLabelBar::DialogUnitsX(item.x), CLabelBar::DialogUnitsY(item.y), CLabelBar::DialogUnitsX(item.cx),
                   CLabelBar::DialogUnitsY(item.cy));
    // Control finds its widgets by this property.
    if (item.id) w->setProperty("controlId", item.id);
    return w;
}

} // namespace

// Without a focus policy, a click does not give the button the keyboard focus.
CBitmapButton::CBitmapButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

void CBitmapButton::LoadBitmaps(uint32 up, uint32 down, uint32 disabled)
{
    up_ = ResImage(up);
    down_ = ResImage(down);
    disabled_ = ResImage(disabled);
    update();
}

QSize CBitmapButton::sizeHint() const { return up_.isNull() ? QSize(16, 12) : up_.size(); }

void CBitmapButton::paintEvent(QPaintEvent*)
{
    // Disabled is tested before pressed, and a missing picture falls back to the up picture. With
    // no up picture either, the area is filled with the button colour.
    const QImage* image = &up_;
    if (!isEnabled() && !disabled_.isNull()) image = &disabled_;
    else if (isDown() && !down_.isNull()) image = &down_;
    QPainter p(this);
    if (image->isNull()) {
        p.fillRect(rect(), palette().button());
        return;
    }
    // Scaled to the widget, whose size comes from the template and not from the picture.
    p.drawImage(rect(), *image);
}

CLabelBar::CLabelBar(QWidget* parent) : QWidget(parent) {}

CLabelBar::~CLabelBar() = default;

// Rounds to the nearest pixel: with a base of 6, 55 units give (330 + 2) / 4 = 83.
int CLabelBar::DialogUnitsX(int units) { return (units * TemplateFont().baseX + 2) / 4; }

// With a base of 13, the template's 10 units give (130 + 4) / 8 = 16 pixels.
int CLabelBar::DialogUnitsY(int units) { return (units * TemplateFont().baseY + 4) / 8; }

int CLabelBar::ScrollBarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

bool CLabelBar::Create()
{
    setProperty("controlId", IdTemplate);
    setFont(TemplateFont().font);
    setFixedHeight(TemplateHeight());
    zoomButton_ = Place(new CBitmapButton(this), kZoomButton);
    // The sample texts here and in the page field are placeholders for the owner to replace
    // through the accessors.
    zoomField_ = Place(new QLabel(QStringLiteral("999%"), this), kZoomField);
    zoomField_->setAlignment(Qt::AlignCenter);
    Place(new QLabel(this), kSeparator1);
    prevButton_ = Place(new CBitmapButton(this), kPrevButton);
    pageField_ = Place(new QLabel(QStringLiteral("pg. 99 of 99"), this), kPageField);
    pageField_->setAlignment(Qt::AlignCenter);
    nextButton_ = Place(new CBitmapButton(this), kNextButton);
    Place(new QLabel(this), kSeparator2);
    scrollBar_ = Place(new QScrollBar(Qt::Horizontal, this), kScrollBar);
    corner_ = Place(new QLabel(this), kCornerBitmap);

    connect(zoomButton_, &QAbstractButton::clicked, this, [this] { OpenZoomMenu(); });
    connect(prevButton_, &QAbstractButton::clicked, this, [this] { SendCommand(IdPrevPage); });
    connect(nextButton_, &QAbstractButton::clicked, this, [this] { SendCommand(IdNextPage); });
    return true;
}

bool CLabelBar::Init()
{
    // No disabled picture is given, so a disabled zoom button keeps its up picture.
    zoomButton_->LoadBitmaps(208, 209);
    prevButton_->LoadBitmaps(210, 213, 26050);
    nextButton_->LoadBitmaps(212, 211, 26051);
    const QImage corner = ResImage(214);
    if (!corner.isNull()) {
        corner_->setPixmap(QPixmap::fromImage(corner));
        corner_->resize(corner.size());
    }
    // Both page buttons start disabled and nothing in this class enables them; that is left to
    // whoever holds the bar.
    prevButton_->setEnabled(false);
    nextButton_->setEnabled(false);
    zoomMenu_ = FwMenu::Load(IdZoomMenu);
    return zoomMenu_ != nullptr;
}

// Searches direct children only, so widgets nested inside a control are not found.
QWidget* CLabelBar::Control(uint32 id) const
{
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->property("controlId").toUInt() == id) return w;
    return nullptr;
}

// Takes the nearest enclosing child window. Outside one the result is null, and SendCommand then
// drops the command silently.
FwMdiFrame* CLabelBar::MainFrame() const
{
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* child = qobject_cast<FwMdiChild*>(p)) return child->MdiFrame();
    return nullptr;
}

void CLabelBar::SendCommand(uint32 id)
{
    if (FwMdiFrame* frame = MainFrame()) frame->SendCommand(id);
}

uint32 CLabelBar::OpenZoomMenu()
{
    // The popup shown is the first submenu of the loaded menu, so an empty menu or one without
    // that submenu yields 0.
    if (!zoomMenu_ || zoomMenu_->Count() < 1 || !zoomMenu_->SubMenu(0)) return 0;
    FwMdiFrame* frame = MainFrame();
    if (!frame) return 0;
    const QPoint at = zoomButton_->mapToGlobal(QPoint(zoomButton_->width(), zoomButton_->height()));
    return zoomMenu_->SubMenu(0)->TrackPopup(at, frame);
}

void CLabelBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int extent = ScrollBarExtent();
    // The null checks cover a resize that arrives before Create has made the controls.
    if (scrollBar_) {
        const QRect g = scrollBar_->geometry();
        // Leaves one scroll bar's width free at the right for the corner: a bar 600 wide with
        // extent 16 and left edge 228 gives 356. The width stops at 0 in a narrow window.
        scrollBar_->setGeometry(g.left(), g.top(), std::max(0, width() - extent - g.left()), extent);
    }
    if (corner_) corner_->move(width() - corner_->width(), height() - corner_->height());
}

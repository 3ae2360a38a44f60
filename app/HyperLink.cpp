/*
 * Draws a clickable link and runs its hover and click states. The setters only store values until
 * Attach has picked the fonts; after that, changes to target, colours or auto size take effect at
 * once. A mouse move starts the hover state and a repeating timer, whose ticks run CheckHover
 * until the pointer has left. A press and release of the left button inside the link lead to
 * OnClicked, which opens the target and records the outcome. Painting reads these flags afresh
 * each time, so a state change needs only an update.
 */
#include "app/HyperLink.h"

#include "platform/Alerts.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwTimers.h"
#include "support/AlertMessages.h"
#include "support/SystemServices.h"
#include "support/WebPage.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>

#include <string_view>

namespace {

// True when the text begins with the prefix, compared without case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && plat::EqualNoCase1252(text.substr(0, prefix.size()), prefix);
}

// The text height of 8 points on this screen.
int EightPointPixels(const QWidget* widget)
{
    // A resolution of zero or less counts as 96. Adding 36, half of 72, rounds to the nearest
    // pixel: at 96 dpi (768 + 36) / 72 gives 11.
    const int dpi = widget->logicalDpiY() > 0 ? widget->logicalDpiY() : 96;
    return (8 * dpi + 36) / 72;
}

} // namespace

CHyperLink::CHyperLink(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the hover state
    // would never start.
    setMouseTracking(true);
}

CHyperLink::~CHyperLink() { StopHoverTimer(); }

void CHyperLink::SetURL(const std::string& target)
{
    target_ = target;
    if (!attached_) return;
    ResizeToText();
    ApplyTooltip();
}

void CHyperLink::SetColours(plat::ColorRef link, plat::ColorRef visited, int64 hover)
{
    link_ = link;
    visitedColour_ = visited;
    hover_ = hover;
    if (attached_) update();
}

void CHyperLink::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (attached_) ResizeToText();
}

// Repaints only. Size and tooltip stay as they are until SetURL or SetAutoSize is called, so a
// longer text is elided meanwhile.
void CHyperLink::SetWindowText(const std::string& text)
{
    text_ = text;
    update();
}

void CHyperLink::Attach()
{
    if (target_.empty()) {
        target_ = text_;
        // Only the target gains the scheme; the shown text stays as the owner wrote it.
        if (StartsWithNoCase(target_, "www.")) target_.insert(0, "http://");
    }
    bold_ = font();
    bold_.setPixelSize(EightPointPixels(this));
    bold_.setBold(true);
    underlined_ = bold_;
    underlined_.setUnderline(true);
    setFont(bold_);
    if (text_.empty()) text_ = target_;
    // Must be set before ResizeToText, which does nothing on an unattached link.
    attached_ = true;
    ResizeToText();
    setCursor(Qt::PointingHandCursor);
    ApplyTooltip();
    update();
}

int32 CHyperLink::OpenTarget(const char* address, int32 showCommand) { return OpenWebPage(address, showCommand); }

// Both prefixes are seven characters long, hence the same cut. Other schemes, https included, are
// returned whole.
std::string CHyperLink::MakeTooltipText(const std::string& target, bool prefix)
{
    if (prefix && StartsWithNoCase(target, "http://")) return "Go to " + target.substr(7);
    if (prefix && StartsWithNoCase(target, "mailto:")) return "E-mail " + target.substr(7);
    return target;
}

plat::ColorRef CHyperLink::TextColour() const
{
    // Hover outranks visited. The highlight marker, -1, is tested before the cast because it is
    // not a colour itself.
    if (over_) {
        if (hover_ == kSystemHighlight) return plat::FromQColor(palette().color(QPalette::Highlight));
        return plat::ColorRef(hover_);
    }
    return visited_ ? visitedColour_ : link_;
}

void CHyperLink::ResizeToText()
{
    if (!autoSize_ || !attached_) return;
    // Measured in the underlined font, which is the one drawn during hover.
    const QFontMetrics metrics(underlined_);
    const QString text = plat::FromCp1252(text_);
    const QMargins frame = contentsMargins();
    const int width = metrics.horizontalAdvance(text) + frame.left() + frame.right();
    int height = metrics.height() + frame.top() + frame.bottom();
    QRect r = geometry();
    if (alignment_ & Qt::AlignVCenter) height = r.height();
    int left = r.left();
    // The old box is the reference: with left 10, width 100 and a text 60 wide, centring moves
    // left to 30 and right alignment to 50. The top edge stays put.
    if (alignment_ & Qt::AlignHCenter) left = r.left() + (r.width() - width) / 2;
    else if (alignment_ & Qt::AlignRight) left = r.left() + r.width() - width;
    setGeometry(left, r.top(), width, height);
}

void CHyperLink::ApplyTooltip()
{
    tooltip_ = MakeTooltipText(target_, prefix_);
    // The target may come from the settings: shown as plain text, never as markup.
    const QString plain = plat::FromCp1252(tooltip_);
    setToolTip(Qt::mightBeRichText(plain) ? Qt::convertFromPlainText(plain, Qt::WhiteSpaceNoWrap) : plain);
}

void CHyperLink::StopHoverTimer()
{
    if (hoverTimer_) FwKillThreadTimer(hoverTimer_);
    // Zero means no timer is running, so stopping twice is harmless.
    hoverTimer_ = 0;
}

void CHyperLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont& f = over_ ? underlined_ : bold_;
    painter.setFont(attached_ ? f : font());
    painter.setPen(plat::ToQColor(TextColour()));
    const QRect box = contentsRect();
    Qt::Alignment align = alignment_ & Qt::AlignHorizontal_Mask;
    align |= (alignment_ & Qt::AlignVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    // A text wider than the window ends in an ellipsis; the tooltip names the whole target.
    const QString text = painter.fontMetrics().elidedText(plat::FromCp1252(text_), Qt::ElideRight, box.width());
    painter.drawText(box, int(align), text);
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // Later moves within the same hover return here, so the timer is started once per hover.
    if (over_ || !attached_) return;
    over_ = true;
    update();
    StopHoverTimer();
    // The guarded pointer becomes null when the widget is destroyed, so a late tick does nothing.
    QPointer<CHyperLink> self(this);
    hoverTimer_ = FwSetThreadTimer(kHoverMilliseconds, [self](uint32) {
        if (self) self->CheckHover(QCursor::pos());
    });
}

void CHyperLink::CheckHover(const QPoint& globalPointer)
{
    if (over_ && rect().contains(mapFromGlobal(globalPointer))) return;
    // Also after a click, which ends the hover state: the timer stops on its next tick.
    over_ = false;
    StopHoverTimer();
    update(rect().adjusted(0, 0, 0, 10));
}

void CHyperLink::mousePressEvent(QMouseEvent* event)
{
    // Assigned on each press, so pressing another button while the left one is held cancels the
    // click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the link before letting go cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click && attached_) OnClicked();
}

void CHyperLink::OnClicked()
{
    // Cleared first so that the repaint shows the visited or link colour instead of the hover
    // colour.
    over_ = false;
    const int32 result = OpenTarget(target_.c_str(), kShow);
    // 33 and above count as opened; 32 and below bring up the error. A failed attempt also clears
    // the visited state left by an earlier success.
    visited_ = result > 32;
    update();
    if (!visited_) ShowOpenError(result);
}

void CHyperLink::ShowOpenError(int32 result)
{
    plat::Beeps().Beep(plat::BeepKind::Exclamation);
    plat::AlertRequest request;
    request.icon = plat::AlertIcon::Warning;
    request.buttons = plat::AlertButtons::Ok;
    request.caption = AlertCaption();
    request.text = HyperlinkErrorText(result);
    plat::Alerts().Show(request);
}

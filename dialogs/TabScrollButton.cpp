/*
 * Turns a held mouse button into a stream of ScrollPressed signals. A press emits once and starts
 * the timer; every way the hold can end leads to Stop, which may be called at any time because a
 * zero timer_ means none is running.
 */
#include "dialogs/TabScrollButton.h"

#include "platform/framework/FwModal.h"
#include "platform/framework/FwTimers.h"

#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

CBnTabScrl::CBnTabScrl(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
}

// The timer's callback captures this, so it must not outlive the button.
CBnTabScrl::~CBnTabScrl() { Stop(); }

// Takes effect at the next press; 0 gives a single signal without repeat.
void CBnTabScrl::SetRepeat(uint32 intervalMs) { interval_ = intervalMs; }

void CBnTabScrl::SetBitmap(plat::HBitmap bitmap)
{
    const QImage* source = plat::GetBitmapImage(bitmap);
    if (!source || source->isNull()) {
        setIcon(QIcon());
        return;
    }
    // Black pixels in the text colour, white ones let the face show through.
    QImage picture(source->size(), QImage::Format_ARGB32);
    const QColor ink = palette().color(QPalette::ButtonText);
    // The alpha byte is masked off, so only the colour decides.
    for (int y = 0; y < source->height(); ++y)
        for (int x = 0; x < source->width(); ++x)
            picture.setPixelColor(x, y, (source->pixel(x, y) & 0x00FFFFFFu) == 0 ? ink : QColor(0, 0, 0, 0));
    setIcon(QIcon(QPixmap::fromImage(picture)));
    setIconSize(picture.size());
}

void CBnTabScrl::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    // A timer still running would lose its id below and could no longer be stopped.
    Stop();
    const int id = FwControlId(this);
    emit ScrollPressed(id);
    if (interval_ > 0)
        timer_ = FwSetThreadTimer(interval_, [this, id](uint32) { emit ScrollPressed(id); });
}

void CBnTabScrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) Stop();
    QPushButton::mouseReleaseEvent(event);
}

void CBnTabScrl::hideEvent(QHideEvent* event)
{
    Stop();
    QPushButton::hideEvent(event);
}

bool CBnTabScrl::event(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::EnabledChange) Stop();
    return QPushButton::event(event);
}

void CBnTabScrl::Stop()
{
    if (timer_) FwKillThreadTimer(timer_);
    timer_ = 0;
}

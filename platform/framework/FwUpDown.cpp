/*
 * Steps a bounded number from two arrow buttons or from the Up and Down keys of a buddy edit,
 * which an event filter catches. Both ways lead to Step, which gets its size from StepFor, asks
 * the handler, clamps, and then tells listeners.
 */
#include "platform/framework/FwUpDown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

FwUpDown::FwUpDown(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus in the edit.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        layout->addWidget(b);
        connect(b, &QToolButton::pressed, this, [this] { held_.start(); });
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1, held_.isValid() ? held_.elapsed() : 0); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1, held_.isValid() ? held_.elapsed() : 0); });
}

void FwUpDown::SetBuddy(QLineEdit* buddy)
{
    if (buddy_) buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (buddy_) buddy_->installEventFilter(this);
}

void FwUpDown::SetRange(int32 minimum, int32 maximum)
{
    // Limits given in reverse are swapped: (10, 0) becomes 0 to 10. A position moved by the new
    // range is neither signalled nor written to the buddy.
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
}

void FwUpDown::SetPosition(int32 position) { position_ = std::clamp(position, minimum_, maximum_); }

void FwUpDown::SetAccel(std::vector<Accel> table)
{
    std::sort(table.begin(), table.end(), [](const Accel& a, const Accel& b) { return a.seconds < b.seconds; });
    accel_ = std::move(table);
}

int32 FwUpDown::StepFor(qint64 heldMs) const
{
    int32 step = 1;
    // The last entry reached wins, which is why SetAccel sorts: with 0 s: 1, 2 s: 5 and 5 s: 20,
    // holding for 3000 ms gives 5.
    for (const Accel& a : accel_)
        if (heldMs >= qint64(a.seconds) * 1000) step = a.step;
    return step;
}

bool FwUpDown::Step(int direction, qint64 heldMs)
{
    if (!isEnabled()) return false;
    const int32 delta = (direction < 0 ? -1 : 1) * StepFor(heldMs);
    if (handler_ && handler_(position_, delta)) return false;
    // Added in 64 bits so that a step near the int32 limits cannot wrap. From 98 with a delta of 5
    // and a maximum of 100 the result is 100, though the handler was told 5.
    const int32 next = int32(std::clamp<int64>(int64(position_) + delta, minimum_, maximum_));
    if (next == position_) return false;
    position_ = next;
    if (!handler_ && buddy_) buddy_->setText(QString::number(position_));
    emit positionChanged(position_);
    return true;
}

bool FwUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Repeats of a held key leave the clock running, so the held time grows and larger
            // steps are reached.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) held_.start();
            Step(key == Qt::Key_Up ? +1 : -1, held_.isValid() ? held_.elapsed() : 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

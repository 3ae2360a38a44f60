#pragma once
// An up-down control: two arrow buttons beside a buddy edit. It keeps a position within a range
// and steps it by the acceleration table's step for how long an arrow has been held (after n
// seconds, step k). Before each step the delta handler hears of it and may refuse it; a handler
// that applies the step itself (a number edit's Spin) refuses it so that the position stays.
// Up and Down in the buddy step as the arrows do. Without a handler the position is written to
// the buddy as a whole number.
#include "platform/Types.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;
class QToolButton;

class FwUpDown : public QWidget {
    Q_OBJECT
public:
    struct Accel {
        int seconds; // from this many seconds of holding
        int32 step;  // a step of this size
    };
    // Position and delta of the coming step; true refuses it.
    using DeltaHandler = std::function<bool(int32 position, int32 delta)>;

    explicit FwUpDown(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* Buddy() const { return buddy_; }
    void SetRange(int32 minimum, int32 maximum);
    void SetPosition(int32 position);
    int32 Position() const { return position_; }
    int32 Minimum() const { return minimum_; }
    int32 Maximum() const { return maximum_; }
    // Sorted by seconds; an empty table steps by 1.
    void SetAccel(std::vector<Accel> table);
    void SetDeltaHandler(DeltaHandler handler) { handler_ = std::move(handler); }

    // One step up (+1) or down (-1) after `heldMs` of holding: the handler first, then the
    // position within the range. True when the position moved.
    bool Step(int direction, qint64 heldMs = 0);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void positionChanged(int32 position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int32 StepFor(qint64 heldMs) const;

    QLineEdit* buddy_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    QElapsedTimer held_;
    std::vector<Accel> accel_;
    DeltaHandler handler_;
    int32 minimum_ = 0;
    int32 maximum_ = 100;
    int32 position_ = 0;
};

#pragma once
// CBnTabScrl: a scroll button of the Tabs dialog's ruler. A press with the primary mouse button
// (the right one when the user swapped them: the window system reports it as the left one)
// shows the button pressed and sends ScrollPressed at once, then again each repeat interval for
// as long as the button is held, through a thread timer (so tests can scale it). Release, a lost
// grab or hiding the button stops the repeat. The picture is a monochrome bitmap whose black
// pixels are drawn in the button text colour on the button's own face.
#include "platform/GdiObjects.h"
#include "platform/Types.h"

#include <QPushButton>

class CBnTabScrl : public QPushButton {
    Q_OBJECT
public:
    explicit CBnTabScrl(QWidget* parent = nullptr);
    ~CBnTabScrl() override;

    // The repeat interval in milliseconds.
    void SetRepeat(uint32 intervalMs);
    uint32 RepeatInterval() const { return interval_; }
    // The button's picture (not owned).
    void SetBitmap(plat::HBitmap bitmap);
    bool IsRepeating() const { return timer_ != 0; }

signals:
    // The button's control id.
    void ScrollPressed(int controlId);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Stop();

    uint32 interval_ = 0;
    uint32 timer_ = 0;
};

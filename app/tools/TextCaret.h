#pragma once
// TextCaret: the text insertion caret of a label document, drawn by the program itself on the
// label view's retained surface: a one-pixel vertical line in the NOT-XOR pen, so drawing it a
// second time erases it. A window-less thread timer blinks it every 400 ms; the timer's
// procedure finds its caret through the process-wide CaretTimers table (20 entries). A caret
// whose timer found no free entry does not blink, but the text tool still shows and moves it.
//
// `shown` says the caret is meant to be visible, `drawn` that its line is on the surface now.
// Nothing is drawn unless the view has the keyboard focus, so a caret in a window left for
// another keeps its state and comes back when the view has the focus again.
#include "platform/Rect.h"
#include "platform/Types.h"

class CLabelsDoc;

inline constexpr int32 kCaretTimerSlots = 20;
inline constexpr uint32 kCaretBlinkMs = 400;

class TextCaret {
public:
    explicit TextCaret(CLabelsDoc* document);
    // Stops the caret (without drawing).
    ~TextCaret();
    TextCaret(const TextCaret&) = delete;
    TextCaret& operator=(const TextCaret&) = delete;

    // Nothing when shown already; else shown and not drawn, with startTimer the blink timer
    // started (when none runs). Draws nothing: the first tick or Update does.
    void Show(bool startTimer);
    // With stopTimer the timer ends; a drawn line is erased; hidden. Without stopTimer a caret
    // that is not shown is left alone.
    void Hide(bool stopTimer);
    // For the document's end: not drawn (nothing drawn), timer ended, hidden.
    void Stop();
    // While shown with the text tool current and holding a box: the point and height from the
    // text engine, the old line erased when it moved, the line drawn at the point (one toggle).
    void Update(plat::Point* out = nullptr);
    // The same, but a line already drawn at the point stays (the caret follows an edit at once
    // without blinking off).
    void Refresh();
    // The box's story was drawn over the caret's line: it is no longer on the surface.
    void Covered() { drawn_ = 0; }

    bool IsShown() const { return shown_ != 0; }
    bool IsDrawn() const { return drawn_ != 0; }
    plat::Point Point() const { return point_; }
    int16 Height() const { return height_; }
    uint32 TimerId() const { return timerId_; }
    bool IsRegistered() const;

    // The table entries in use (for tests).
    static int32 RegisteredTimers();
    // The timer procedure: the caret of the id updates; an unknown id does nothing.
    static void OnTimer(uint32 timerId);

private:
    // One toggle of the line at a point, only while the view has the focus (erase: a drawn
    // line is taken off in any case) and the height is not 0.
    void DrawLine(plat::Point at, int32 height, bool erase);
    void StopTimer();
    void Place(plat::Point* out, bool keepDrawn);

    CLabelsDoc* document_;
    uint8 shown_ = 0;
    uint8 drawn_ = 0;
    plat::Point point_;
    plat::Point lastPoint_;
    int16 height_ = 0;
    int16 lastHeight_ = 0;
    uint32 timerId_ = 0;
};

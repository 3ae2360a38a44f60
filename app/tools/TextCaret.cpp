#include "app/tools/TextCaret.h"

#include "app/LabelsView.h"
#include "app/tools/TextTool.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/Dc.h"
#include "platform/framework/FwTimers.h"
#include "text/LTxtMng.h"

#include <QApplication>

#include <algorithm>

namespace {

struct CaretTimerEntry {
    uint32 timerId = 0;
    TextCaret* caret = nullptr;
};

// Thread timers carry no window: the procedure finds its caret here. Shared by every document;
// used on the user-interface thread only.
CaretTimerEntry g_caretTimers[kCaretTimerSlots];

CTextTool* EditingTool(CLabelsDoc* document)
{
    if (!document || document->CurrentToolNumber() != kToolText) return nullptr;
    auto* tool = dynamic_cast<CTextTool*>(document->CurrentTool());
    return tool && tool->ActiveBox() ? tool : nullptr;
}

} // namespace

TextCaret::TextCaret(CLabelsDoc* document) : document_(document) {}

TextCaret::~TextCaret() { Stop(); }

bool TextCaret::IsRegistered() const
{
    if (!timerId_) return false;
    for (const CaretTimerEntry& e : g_caretTimers)
        if (e.timerId == timerId_ && e.caret == this) return true;
    return false;
}

int32 TextCaret::RegisteredTimers()
{
    int32 n = 0;
    for (const CaretTimerEntry& e : g_caretTimers) n += e.timerId != 0;
    return n;
}

void TextCaret::OnTimer(uint32 timerId)
{
    for (CaretTimerEntry& e : g_caretTimers) {
        if (e.timerId != timerId || !e.caret) continue;
        TextCaret* caret = e.caret;
        // Other boxes may have been drawn since the last tick: the engine works on the edited
        // box again before the caret's point is asked for.
        if (CTextTool* tool = EditingTool(caret->document_)) tool->RebindTextManager();
        caret->Update(nullptr);
        return;
    }
}

void TextCaret::Show(bool startTimer)
{
    if (shown_) return;
    shown_ = 1;
    drawn_ = 0;
    if (!startTimer || timerId_) return;
    timerId_ = FwSetThreadTimer(kCaretBlinkMs, [](uint32 id) { TextCaret::OnTimer(id); });
    if (!timerId_) return;
    for (CaretTimerEntry& e : g_caretTimers) {
        if (e.timerId != 0) continue;
        e.timerId = timerId_;
        e.caret = this;
        return;
    }
    // The table is full: the timer runs, but its ticks find no caret.
}

void TextCaret::StopTimer()
{
    if (!timerId_) return;
    FwKillThreadTimer(timerId_);
    for (CaretTimerEntry& e : g_caretTimers)
        if (e.timerId == timerId_) e = CaretTimerEntry{};
    timerId_ = 0;
}

void TextCaret::Hide(bool stopTimer)
{
    if (!shown_ && !stopTimer) return;
    if (stopTimer) StopTimer();
    // Taking the line off is always done, focus or not, so no line stays behind.
    if (drawn_) DrawLine(lastPoint_, lastHeight_, true);
    shown_ = 0;
}

void TextCaret::Stop()
{
    drawn_ = 0;
    StopTimer();
    shown_ = 0;
}

void TextCaret::Refresh() { Place(nullptr, true); }

void TextCaret::Update(plat::Point* out) { Place(out, false); }

void TextCaret::Place(plat::Point* out, bool keepDrawn)
{
    if (!shown_) return;
    CTextTool* tool = EditingTool(document_);
    CGTxtMng* stories = document_ ? document_->Stories() : nullptr;
    CLTxtMng* engine = stories ? stories->TextEngine() : nullptr;
    if (!tool || !engine) return;
    plat::Point p;
    engine->GetCaretScreenPoint(&p, true);
    // A box without lines hides the caret on the way.
    if (!shown_) return;
    point_ = p;
    height_ = int16(std::clamp<int32>(engine->CaretHeight(), 0, INT16_MAX));
    const bool moved = point_ != lastPoint_ || height_ != lastHeight_;
    if (moved && drawn_) DrawLine(lastPoint_, lastHeight_, false);
    if (!(keepDrawn && drawn_)) DrawLine(point_, height_, false);
    lastPoint_ = point_;
    lastHeight_ = height_;
    if (out) *out = point_;
}

void TextCaret::DrawLine(plat::Point at, int32 height, bool erase)
{
    CLabelsView* view = LabelsViewOf(document_);
    if (!view || !shown_ || height == 0) return;
    if (!(erase && drawn_) && QApplication::focusWidget() != view) return;
    plat::Dc& dc = view->CurrentDc();
    const int32 saved = dc.SaveDC();
    dc.SelectObject(plat::GetStockPen(plat::BLACK_PEN));
    dc.SetROP2(plat::R2_NOTXORPEN);
    dc.MoveTo(at.x - 1, at.y - height);
    dc.LineTo(at.x - 1, at.y);
    dc.RestoreDC(saved);
    plat::Rect area{at.x - 2, at.y - height - 1, at.x + 1, at.y + 2};
    view->RectToDevice(&area);
    view->ShowChanged(area);
    drawn_ = drawn_ ? 0 : 1;
}

/*
 * Tracks a text selection while the mouse button is held. Each pass turns the anchor and the
 * pointer into story positions and a region of line boxes, inverts what differs from the region
 * kept so far, and keeps the new one. That region and the inverted pixels must stay in step,
 * because the highlight is taken off by inverting the same area again. Begin has to run before the
 * first pass, and the text tool takes the region after Finish.
 */
#include "app/tools/TextTask.h"

#include "app/LabelsView.h"
#include "app/tools/TextTool.h"
#include "document/FText.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/Dc.h"
#include "platform/Region.h"
#include "text/LTxtMng.h"

#include <algorithm>
#include <utility>
#include <vector>

CTextTask::CTextTask(CUndefTool* tool, int16 kind, bool onlyWhenMoved) : CUndefTask(tool, kind, onlyWhenMoved)
{
    showRulerMarks = 0;
}

CTextTask::~CTextTask()
{
    if (region_) plat::DeleteObject(region_);
}

// Leaves null behind, so the destructor does not delete a region that now belongs to the caller. A
// second call returns null.
plat::HRgn CTextTask::TakeRegion() { return std::exchange(region_, plat::HRgn()); }

CLTxtMng* CTextTask::Engine() const
{
    CGTxtMng* stories = document ? document->Stories() : nullptr;
    return stories ? stories->TextEngine() : nullptr;
}

// Starts from an empty region, so the first pass inverts the whole new selection. The box's own
// selection display stays off until Finish turns it on again.
void CTextTask::Begin(plat::Point& anchor)
{
    (void)anchor;
    selected = 0;
    if (region_) plat::DeleteObject(region_);
    region_ = plat::CreateRectRgn(0, 0, 0, 0);
    if (CFText* box = AsTextBox(resultFrame)) box->SetSelectionShown(false);
}

// The points stay as they come: SelectionRegion looks up the text positions by itself.
void CTextTask::SnapPoint(int16 phase, plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                          bool afterFeedback)
{
    (void)phase, (void)current, (void)previous, (void)anchor, (void)flags, (void)afterFeedback;
}

void CTextTask::Paint(plat::HRgn region)
{
    if (!view || !region) return;
    plat::Dc& dc = Dc();
    const int32 saved = dc.SaveDC();
    plat::HBrush black = dc.CreateSolidBrush(plat::Rgb(0, 0, 0));
    dc.SetROP2(plat::R2_NOTXORPEN);
    dc.FillRgn(region, black);
    dc.RestoreDC(saved);
    plat::DeleteObject(black);
    // The region is in view units but ShowChanged gets device units. One unit more on each side
    // keeps the edge pixels inside after the conversion.
    plat::Rect box;
    plat::GetRgnBox(region, box);
    if (box.IsEmpty()) return;
    box.Inflate(1, 1);
    view->RectToDevice(&box);
    view->ShowChanged(box);
}

// The caller owns the returned region, also when it is empty. The ends are written in the order of
// the drag, so the start may lie behind the end in the story.
plat::HRgn CTextTask::SelectionRegion(plat::Point anchor, plat::Point current, StoryPosition* from, StoryPosition* to,
                                      int32* fromLine, int32* toLine)
{
    plat::HRgn region = plat::CreateRectRgn(0, 0, 0, 0);
    CLTxtMng* engine = Engine();
    CTextTool* textTool = dynamic_cast<CTextTool*>(tool);
    CFText* box = textTool ? textTool->ActiveBox() : nullptr;
    if (!engine || !box || !document || !region) return region;
    const TextLineTable& lines = box->Lines();
    if (lines.Count() == 0) return region;

    // The line under a view point (the engine's lookup; the last line below them all), the
    // story position there and its x.
    auto locate = [&](plat::Point p, StoryPosition* position, int32* lineIndex, int32* x) {
        int32 index = engine->LineAtViewY(p.y);
        plat::Point caret;
        int32 height = 0;
        if (index == 0) {
            // Below every line: the end of the last one.
            index = lines.Count();
            const TextLine& last = lines.Line(index);
            plat::Point right{last.right, last.top};
            document->DocToScreenPoint(&right);
            engine->HitTest(plat::Point{right.x, p.y}, &caret, &height, position);
            if (position->paragraph < 0) *position = StoryPosition{last.paragraph, std::max(last.End() - 1, 0)};
            *x = right.x;
        } else {
            engine->HitTest(p, &caret, &height, position);
            *x = caret.x;
        }
        *lineIndex = index;
        return index > 0 && position->paragraph >= 0;
    };

    int32 xa = 0, xc = 0;
    if (!locate(anchor, from, fromLine, &xa) || !locate(current, to, toLine, &xc)) return region;
    anchorHeight = int16(std::clamp<int32>(document->DocToScreenValue(lines.Line(*fromLine).ascent +
                                                                      lines.Line(*fromLine).descent),
                                           0, INT16_MAX));
    if (*from == *to) return region;

    // Ordered so that the first end comes first in the story.
    int32 firstLine = *fromLine, lastLine = *toLine, xs = xa, xe = xc;
    // Only the local lines and x values are swapped. The caller's ends keep the drag's order, and
    // StoreSelection in the text tool sorts them later.
    if (StoryPositionBefore(*to, *from)) {
        std::swap(firstLine, lastLine);
        std::swap(xs, xe);
    }
    plat::Rect area;
    box->GetTextRect(&area);
    document->DocToScreenRect(&area);
    // Keeps x one unit inside the text area: with edges 100 and 200, 250 becomes 199. The inner
    // max keeps the upper bound from falling below the lower one in a very narrow box, which
    // std::clamp does not allow.
    auto inside = [&](int32 x) { return std::clamp(x, area.left + 1, std::max(area.right - 1, area.left + 1)); };
    auto lineBox = [&](const TextLine& l, int32 left, int32 right) {
        plat::Point top{l.left, l.top - l.ascent};
        plat::Point bottom{l.left, l.top + l.descent};
        document->DocToScreenPoint(&top);
        document->DocToScreenPoint(&bottom);
        return plat::Rect{std::min(left, right), top.y, std::max(left, right), bottom.y};
    };
    auto edge = [&](const TextLine& l, bool right) {
        plat::Point p{right ? l.right : l.left, l.top};
        document->DocToScreenPoint(&p);
        return p.x;
    };
    std::vector<plat::Rect> parts;
    if (firstLine == lastLine) {
        parts.push_back(lineBox(lines.Line(firstLine), inside(xs), inside(xe)));
    } else {
        parts.push_back(lineBox(lines.Line(firstLine), inside(xs), edge(lines.Line(firstLine), true)));
        for (int32 i = firstLine + 1; i < lastLine; ++i)
            parts.push_back(lineBox(lines.Line(i), edge(lines.Line(i), false), edge(lines.Line(i), true)));
        parts.push_back(lineBox(lines.Line(lastLine), edge(lines.Line(lastLine), false), inside(xe)));
    }
    AddLineBoxesToRegion(region, parts, area);
    return region;
}

void CTextTask::Constrain(plat::Point& current, plat::Point& previous, plat::Point& anchor, int16 flags,
                          bool constrain)
{
    (void)previous;
    if (flags & kTaskScrolled) {
        // The view scrolls between the two calls of a pass: the highlight comes off before and
        // goes on again after, at the same view coordinates.
        Paint(region_);
        return;
    }
    // The first call of a pass would only erase what the second draws again.
    if (!constrain) return;
    StoryPosition from, to;
    int32 fromLine = 0, toLine = 0;
    plat::HRgn next = SelectionRegion(anchor, current, &from, &to, &fromLine, &toLine);
    if (!next) return;
    plat::HRgn change = plat::CreateRectRgn(0, 0, 0, 0);
    if (change) {
        // If the old region ends at x 50 and the new one at x 80 on the same line, only 50 to 80
        // is inverted.
        plat::CombineRgn(change, region_, next, plat::RGN_XOR);
        Paint(change);
        plat::DeleteObject(change);
    }
    if (region_) plat::DeleteObject(region_);
    region_ = next;
    plat::Rect box;
    plat::GetRgnBox(region_, box);
    selected = box.IsEmpty() ? 0 : 1;
    // An empty region leaves the last ends in place, so they count only while selected is 1.
    if (selected) {
        startPosition = from;
        endPosition = to;
        startLine = fromLine;
        endLine = toLine;
    }
}

void CTextTask::Finish(plat::Point& current, plat::Point& previous, plat::Point& anchor)
{
    (void)previous;
    if (!selected) Paint(region_);
    result = plat::Rect{anchor.x, anchor.y, current.x, current.y};
    if (!selected && region_) {
        plat::DeleteObject(region_);
        region_ = plat::HRgn();
    }
    if (CFText* box = AsTextBox(resultFrame)) box->SetSelectionShown(true);
}

// The selection geometry of the text engine: the story position under a view point (placing the
// caret with the mouse, hit tests while a selection is dragged), the view point of a story
// position, and the selection highlight. The highlight is the selection's line boxes inverted
// on the view's retained surface with a black brush in NOT-XOR mode, so painting the kept
// region a second time gives the screen back exactly.
#include "text/LTxtMng.h"

#include "platform/Dc.h"
#include "platform/Region.h"

#include <algorithm>

namespace {

// The bottom of a line (its baseline plus descent, where its caret ends), in view units.
int32 ViewBottom(const TextEngineHost& host, const TextLine& line)
{
    return host.DocToScreenPoint({line.left, line.top + line.descent}).y;
}

// The selection's line box on a line, in view units.
plat::Rect LineBox(const TextEngineHost& host, const TextLine& line, int32 left, int32 right)
{
    const int32 top = host.DocToScreenPoint({line.left, line.top - line.ascent}).y;
    return {left, top, right, ViewBottom(host, line)};
}

} // namespace

int32 CLTxtMng::LineAtViewY(int32 viewY) const
{
    const TextLineTable* lines = ActiveLines();
    if (!lines || !mHost) return 0;
    // A line reaches down to its baseline plus descent, where its caret and highlight end (the
    // row there is the next line's): a click on a descender stays on its line.
    for (int32 i = 1; i <= lines->Count(); ++i)
        if (ViewBottom(*mHost, lines->Line(i)) > viewY) return i;
    return 0;
}

int32 CLTxtMng::CharacterAtX(int32 lineIndex, int32 viewX, int32* caretX)
{
    TextLineTable* lines = ActiveLines();
    if (!lines || lineIndex < 1 || lineIndex > lines->Count()) return 0;
    TextLine line = lines->Line(lineIndex);
    if (LoadParagraph(line.paragraph) != 0) return line.first;
    PrepareParagraph();
    const JustifyShares shares = AlignForDrawing(line, mPara.alignment, CharCount());
    int32 at = line.first;
    const int32 x = CaretXOnLine(line, line.End(), shares, true, &viewX, &at);
    if (caretX) *caretX = x;
    return at;
}

void CLTxtMng::PlaceCaretAtPoint(plat::Point viewPoint)
{
    if (!mHost || !mHost->IsTextToolCurrent()) return;
    TextBoxLink* box = BindHostBox();
    TextLineTable* lines = ActiveLines();
    if (!box || !lines || lines->Count() == 0) return;
    int32 index = LineAtViewY(viewPoint.y);
    int32 x = viewPoint.x;
    if (index == 0) {
        // Below the last line: the end of that line.
        index = lines->Count();
        x = mHost->DocToScreenPoint({lines->Line(index).right, 0}).x;
    }
    const TextLine line = lines->Line(index);
    const int32 character = CharacterAtX(index, x, nullptr);
    if (CurrentIndex() != line.paragraph && LoadParagraph(line.paragraph) != 0) return;
    mCaret = uint16(std::clamp(character, 0, std::max(CharCount() - 1, 0)));
    SetCaret(character, 1);
    SetAnchor(line.paragraph, mCaret);
    mCaretHeight = mHost->DocToScreenValue(line.ascent + line.descent);
    RememberCaretPoint();
}

void CLTxtMng::HitTest(plat::Point viewPoint, plat::Point* caretPoint, int32* height, StoryPosition* position)
{
    position->paragraph = -1;
    position->character = 0;
    *caretPoint = plat::Point();
    *height = 0;
    if (!mHost || !BindHostBox()) return;
    const int32 index = LineAtViewY(viewPoint.y);
    if (index == 0) return;
    const int32 was = CurrentIndex();
    const uint16 caret = mCaret;
    const TextLine line = ActiveLines()->Line(index);
    int32 x = 0;
    position->character = CharacterAtX(index, viewPoint.x, &x);
    position->paragraph = line.paragraph;
    const plat::Rect area = mHost->DocToScreenRect({mTextArea.left, mTextArea.top, mTextArea.right, mTextArea.bottom});
    caretPoint->x = std::min(x, area.right - 1);
    caretPoint->y = ViewBottom(*mHost, line);
    *height = mHost->DocToScreenValue(line.ascent + line.descent);
    if (was >= 0 && was < Count() && LoadParagraph(was) == 0) mCaret = caret;
}

int32 CLTxtMng::LineForPosition(int32 character, int32 paragraph) const
{
    const TextLineTable* lines = ActiveLines();
    if (!lines) return 0;
    const bool lineClick = mHost && mHost->TextToolClickKind() == 3;
    int32 atStart = 0;
    for (int32 i = 1; i <= lines->Count(); ++i) {
        const TextLine& l = lines->Line(i);
        if (l.paragraph != paragraph) continue;
        if (character >= l.first && character < l.End()) {
            // A position at the end of the line before belongs to that line, except for a line
            // selection, which begins on the line that starts there.
            if (!lineClick && character == l.first && atStart) return atStart;
            return i;
        }
        atStart = character == l.End() ? i : 0;
    }
    return atStart;
}

bool CLTxtMng::GetCharScreenPoint(plat::Point* out, int32 character, int32 paragraph, int32* height)
{
    *out = plat::Point();
    if (height) *height = 0;
    if (!mHost) return false;
    const int32 index = LineForPosition(character, paragraph);
    if (index == 0) return false;
    const int32 was = CurrentIndex();
    const uint16 caret = mCaret;
    TextLine line = ActiveLines()->Line(index);
    bool found = false;
    if (LoadParagraph(paragraph) == 0) {
        PrepareParagraph();
        const JustifyShares shares = AlignForDrawing(line, mPara.alignment, CharCount());
        out->x = CaretXOnLine(line, character, shares, true);
        out->y = ViewBottom(*mHost, line);
        if (height) *height = mHost->DocToScreenValue(line.ascent);
        found = true;
    }
    if (was >= 0 && was < Count() && LoadParagraph(was) == 0) mCaret = caret;
    return found;
}

bool CLTxtMng::ShownSelection(StoryPosition* start, StoryPosition* end)
{
    if (!mHost) return false;
    if (mHost->IsStorySelected() && Count() > 0) {
        const int32 was = CurrentIndex();
        const uint16 caret = mCaret;
        *start = StoryPosition();
        *end = StoryPosition{Count() - 1, 0};
        if (LoadParagraph(end->paragraph) == 0) end->character = CharCount() - 1;
        if (was >= 0 && was < Count() && LoadParagraph(was) == 0) mCaret = caret;
        return true;
    }
    return mHost->GetSelection(start, end);
}

int32 CLTxtMng::HighlightSelection(TextBoxLink* box)
{
    if (!mHost) return 0;
    TextBoxLink* target = box ? box : mHost->ActiveTextBox();
    plat::Dc* dc = mHost->DrawingContext();
    DiscardHighlight();
    if (!target || !dc) return 0;
    StoryPosition start;
    StoryPosition end;
    if (!ShownSelection(&start, &end) || start == end) return 0;
    // Nothing of a selection that lies wholly before or after the box shows in it.
    if (AfterBox(target, start.paragraph, start.character) || BeforeBox(target, end.paragraph, end.character)) return 0;

    // The geometry is the box's: bind it for the while.
    TextBoxLink* wasBox = mActiveBox;
    const TextArea wasArea = mTextArea;
    mActiveBox = target;
    SetTextRect(target->GetTextArea());
    const TextLineTable* lines = ActiveLines();
    int32 result = 0;
    if (lines && lines->Count() > 0) {
        const plat::Rect area = mHost->DocToScreenRect({mTextArea.left, mTextArea.top, mTextArea.right, mTextArea.bottom});
        auto inside = [&](int32 x) { return std::clamp(x, area.left + 1, std::max(area.right - 1, area.left + 1)); };
        auto lineLeft = [&](const TextLine& l) { return mHost->DocToScreenPoint({l.left, l.top}).x; };
        auto lineRight = [&](const TextLine& l) { return mHost->DocToScreenPoint({l.right, l.top}).x; };
        plat::Point ps;
        plat::Point pe;
        int32 first = LineForPosition(start.character, start.paragraph);
        int32 last = LineForPosition(end.character, end.paragraph);
        if (first == 0 || !GetCharScreenPoint(&ps, start.character, start.paragraph, nullptr)) {
            // The selection begins in an earlier box: from the start of this one.
            first = 1;
            ps.x = lineLeft(lines->Line(1));
        }
        if (last == 0 || !GetCharScreenPoint(&pe, end.character, end.paragraph, nullptr)) {
            last = lines->Count();
            pe.x = lineRight(lines->Line(last));
        }
        const int32 xs = inside(ps.x);
        const int32 xe = inside(pe.x);
        std::vector<plat::Rect> parts;
        if (first == last) {
            parts.push_back(LineBox(*mHost, lines->Line(first), xs, xe));
        } else if (first < last) {
            parts.push_back(LineBox(*mHost, lines->Line(first), xs, lineRight(lines->Line(first))));
            for (int32 i = first + 1; i < last; ++i)
                parts.push_back(LineBox(*mHost, lines->Line(i), lineLeft(lines->Line(i)), lineRight(lines->Line(i))));
            parts.push_back(LineBox(*mHost, lines->Line(last), lineLeft(lines->Line(last)), xe));
        }
        plat::HRgn region = plat::CreateRectRgn(0, 0, 0, 0);
        AddLineBoxesToRegion(region, parts, area);

        const int32 saved = dc->SaveDC();
        plat::HBrush black = dc->CreateSolidBrush(plat::Rgb(0, 0, 0));
        dc->SetROP2(plat::R2_NOTXORPEN);
        dc->FillRgn(region, black);
        result = dc->RestoreDC(saved > 0 ? -1 : 0) ? 1 : 0;
        plat::DeleteObject(black);
        ShowRegionDrawn(region);
        mHighlightRegion = region;
    }
    mActiveBox = wasBox;
    mTextArea = wasArea;
    return result;
}

void CLTxtMng::ShowRegionDrawn(plat::HRgn region)
{
    plat::Rect box;
    if (plat::GetRgnBox(region, box) != plat::NULLREGION) mHost->ShowDrawn(box);
}

void CLTxtMng::DiscardHighlight()
{
    if (mHighlightRegion) plat::DeleteObject(mHighlightRegion);
    mHighlightRegion = plat::HRgn();
}

void CLTxtMng::RemoveHighlight()
{
    if (!mHost) return;
    plat::Dc* dc = mHost->DrawingContext();
    if (mHighlightRegion && !mHost->IsStorySelected()) {
        if (dc) {
            plat::HBrush black = dc->CreateSolidBrush(plat::Rgb(0, 0, 0));
            dc->SetROP2(plat::R2_NOTXORPEN);
            dc->FillRgn(mHighlightRegion, black);
            dc->SetROP2(plat::R2_COPYPEN);
            plat::DeleteObject(black);
            ShowRegionDrawn(mHighlightRegion);
        }
        DiscardHighlight();
        return;
    }
    // No region of ours is on the screen (the page was drawn with the selection inverted, or the
    // whole story is selected): inverting the selection once more takes it off.
    HighlightSelection(nullptr);
    DiscardHighlight();
}

void AddLineBoxesToRegion(plat::HRgn region, const std::vector<plat::Rect>& boxes, const plat::Rect& area)
{
    for (const plat::Rect& r : boxes) {
        if (r.right <= r.left || r.bottom <= r.top) continue;
        plat::HRgn piece = plat::CreateRectRgn(r.left, r.top, r.right, r.bottom);
        plat::CombineRgn(region, region, piece, plat::RGN_OR);
        plat::DeleteObject(piece);
    }
    plat::HRgn within = plat::CreateRectRgn(area.left, area.top, area.right, area.bottom);
    plat::CombineRgn(region, region, within, plat::RGN_AND);
    plat::DeleteObject(within);
}

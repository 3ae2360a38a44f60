// The text engine's flow of a story into one text box: where each line starts vertically
// (paragraph spacing, rules, fixed leading, baseline shift), the keep rules of paragraphs, and
// the upkeep of a box's line table during incremental reflow.
#include "text/LTxtMng.h"

#include <algorithm>

namespace {

// The room a paragraph rule claims above or below its paragraph: its weight when it is on.
int32 RuleRoom(const ParagraphRule& rule) { return rule.on ? rule.values[2] : 0; }

// What a following paragraph needs of the one before it.
struct ParagraphSpacing {
    int32 spaceAfter = 0;
    int32 ruleBelow = 0;
    int32 baselineShift = 0;
};

} // namespace

TextLineTable* CLTxtMng::ActiveLines() const
{
    return (mHost && mActiveBox) ? mHost->LineTableOf(mActiveBox) : nullptr;
}

void CLTxtMng::GetLineStartRect(bool continuing, int32 paragraph, int32 lineIndex, plat::Rect* out)
{
    ParagraphAttributes para;
    GetParagraphAttributes(&para);
    TextStyle style;
    GetStyleOf(StyleId(), &style);
    const TextSettings settings = mHost ? mHost->GetTextSettings() : TextSettings();
    const bool leadingCounts = para.leading != 0 && para.lineSpacing <= 0;
    const int32 leading = leadingCounts ? para.leading : 0;
    const int32 rise = style.chars.verticalPosition == -1 ? settings.superscriptPercent * style.chars.size / 100 : 0;
    const int32 shift = style.chars.baselineShift;
    const int32 ruleAbove = RuleRoom(style.ruleAbove);

    out->left = mTextArea.left + para.leftIndent;
    out->right = mTextArea.right - para.rightIndent;
    TextLineTable* lines = ActiveLines();
    const TextLine* previous = (lines && lineIndex > 1 && lineIndex - 1 <= lines->Count()) ? &lines->Line(lineIndex - 1)
                                                                                           : nullptr;
    int32 baseline;
    if (!previous) {
        // The box's first line.
        const int32 before = continuing ? 0 : std::max<int32>(para.spaceBefore, ruleAbove);
        baseline = mTextArea.top + before - shift + leading + rise;
    } else if (!continuing) {
        // The first line of a paragraph after an earlier line of the box: the previous
        // paragraph's spacing below, this one's above.
        ParagraphSpacing prev;
        const int32 current = CurrentIndex();
        if (previous->paragraph != current && LoadParagraph(previous->paragraph) == 0) {
            ParagraphAttributes pa;
            GetParagraphAttributes(&pa);
            TextStyle ps;
            GetStyleOf(StyleId(), &ps);
            prev.spaceAfter = pa.spaceAfter;
            prev.ruleBelow = RuleRoom(ps.ruleBelow);
            prev.baselineShift = ps.chars.baselineShift;
        }
        if (CurrentIndex() != current) LoadParagraph(current);
        const int32 withLeading = (style.ruleAbove.on && leading < style.chars.size) ? 0 : leading;
        baseline = previous->top + previous->descent + prev.baselineShift + std::max(prev.spaceAfter, prev.ruleBelow) +
                   std::max<int32>(para.spaceBefore, ruleAbove) - shift + withLeading + rise;
        // Every line lies at least one unit below the one before it.
        baseline = std::max(baseline, previous->top + 1);
    } else {
        baseline = previous->top + (leadingCounts ? para.leading : previous->descent);
        baseline = std::max(baseline, previous->top + 1);
    }
    (void)paragraph;
    out->top = out->bottom = baseline;
}

bool CLTxtMng::GetParagraphStartRect(bool continuing, int32 paragraph, int32* lineIndex, plat::Rect* out)
{
    if (GoToParagraph(paragraph) != 0) return false;
    TextLineTable* lines = ActiveLines();
    if (*lineIndex < 0 && lines) lines->Clear();
    GetLineStartRect(continuing, paragraph, *lineIndex < 0 ? 1 : *lineIndex + 1, out);
    return true;
}

void CLTxtMng::FlowIntoBox(int32 startPara, int32 startChar, StoryPosition* end, TextBoxLink* box, bool startPlaced)
{
    TextBoxLink* given = box;
    if (!box) box = mHost ? mHost->ActiveTextBox() : nullptr;
    if (!box || !mHost) return;
    TextLineTable* lines = mHost->LineTableOf(box);
    if (!lines) return;
    *end = StoryPosition{startPara, startChar};
    mMatchSelected = false;
    ClearRunCache();
    mActiveBox = box;
    SetTextRect(box->GetTextArea());

    int32 lineIndex = -1;
    int32 keepWithNext = -1, keepTogether = -1;
    const int32 paragraphs = Count();
    bool full = false;
    for (int32 p = std::max(startPara, 0); p < paragraphs && !full; ++p) {
        // The start is the last character the previous box placed; only the story's very start
        // (0, 0) with nothing placed before it is where the flow begins at the start character.
        const bool storyStart = startPara <= 0 && startChar == 0 && !startPlaced;
        const int32 from = p == startPara ? (storyStart ? 0 : startChar + 1) : 0;
        plat::Rect R;
        if (!GetParagraphStartRect(from > 0, p, &lineIndex, &R)) break;
        if (from >= CharCount()) continue;
        PrepareParagraph();
        RefreshInlineCharacters(from);
        mWorkRuns = GetRuns(); // the refresh may have moved runs
        ClearRunCache();
        if (mPara.keepWithNext) keepWithNext = p;
        else if (mPara.keepTogether) keepTogether = p;
        int32 s = from;
        while (s < CharCount()) {
            if (!BreakLine(s, R)) {
                full = true;
                break;
            }
            mLine.paragraph = p;
            lines->Append(mLine);
            lineIndex = lines->Count();
            s = mLine.End();
        }
    }

    // Keep lines together: a paragraph that goes on beyond the box leaves it whole.
    if (lines->Count() > 0 && keepTogether >= 0) {
        const TextLine& last = lines->Line(lines->Count());
        if (last.paragraph == keepTogether && GoToParagraph(keepTogether) == 0 && last.End() < CharCount()) {
            int32 i = lines->Count();
            while (i >= 1 && lines->Line(i).paragraph == keepTogether) --i;
            lines->RemoveFrom(i + 1);
        }
    }
    // Keep with next: a paragraph ending at the bottom gives its last line to the next box.
    if (lines->Count() > 0 && keepWithNext >= 0 && keepWithNext < paragraphs - 1 && keepWithNext != keepTogether) {
        const TextLine& last = lines->Line(lines->Count());
        bool nextHasLine = false;
        for (int32 i = 1; i <= lines->Count() && !nextHasLine; ++i) nextHasLine = lines->Line(i).paragraph == keepWithNext + 1;
        if (!nextHasLine && last.paragraph == keepWithNext && GoToParagraph(keepWithNext) == 0 &&
            last.End() >= CharCount())
            lines->RemoveFrom(lines->Count());
    }
    if (lines->Count() > 0) {
        const TextLine& last = lines->Line(lines->Count());
        *end = StoryPosition{last.paragraph, last.count > 0 ? last.first + last.count - 1 : 0};
    }
    if (given) mActiveBox = mHost->ActiveTextBox();
}

void CLTxtMng::ShiftLineStarts(int32 delta, int32 from, int32 direction)
{
    TextLineTable* lines = ActiveLines();
    if (!lines) return;
    const int32 paragraph = CurrentIndex();
    for (int32 i = std::max(from, 1); i <= lines->Count(); ++i) {
        TextLine& l = lines->Line(i);
        if (l.paragraph != paragraph) break;
        l.first = uint16(std::clamp<int32>(direction == 2 ? l.first + delta : l.first - delta, 0, kMaxParagraphField));
    }
}

void CLTxtMng::ShiftLinesDown(int32 delta, int32 from)
{
    TextLineTable* lines = ActiveLines();
    if (!lines) return;
    for (int32 i = std::max(from, 1); i <= lines->Count(); ++i) {
        TextLine& l = lines->Line(i);
        l.top += delta;
        l.bottom += delta;
        if (l.top + l.descent + 1 > mTextArea.bottom) {
            lines->RemoveFrom(i);
            return;
        }
    }
}

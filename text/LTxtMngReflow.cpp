// The text engine's reflow after one keystroke: after a character was typed or deleted in the
// current paragraph, only the lines from the one that held it are broken again, and the lines
// after them shift their first character when their breaks stayed where they were. Whenever the
// local result cannot be trusted the routines say so (false, or the box's deferred-reflow byte)
// and the caller lays the whole box out again.
#include "text/LTxtMng.h"

#include "text/Runaround.h"

#include <vector>

namespace {

// Two lines that give every later line of their paragraph the same start: the same baseline and
// descent, no tabs.
bool SameStart(const TextLine& a, const TextLine& b)
{
    return a.top == b.top && a.descent == b.descent && !a.hasTabs && !b.hasTabs;
}

} // namespace

bool CLTxtMng::HyphenationOn() const
{
    return (mHost ? mHost->GetTextSettings() : TextSettings()).hyphenation != 0;
}

int32 CLTxtMng::HyphenationStartLine(int32 position, int32 holder) const
{
    const TextLineTable* lines = ActiveLines();
    const int32 paragraph = CurrentIndex();
    char word[256];
    const int32 wordStart = GetWordAt(position, word);
    int32 line = holder;
    while (line > 1 && lines->Line(line - 1).paragraph == paragraph && lines->Line(line).first > wordStart) --line;
    if (line > 1 && lines->Line(line - 1).paragraph == paragraph) --line;
    return line;
}

bool CLTxtMng::ReflowAfterTyping(int32 position, bool redraw)
{
    TextBoxLink* box = mHost ? mHost->ActiveTextBox() : nullptr;
    if (!box) return false;
    mActiveBox = box;
    SetTextRect(box->GetTextArea());
    TextLineTable* lines = ActiveLines();
    const uint8* text = Text();
    const int32 paragraph = CurrentIndex();
    if (!lines || !text || position < 0 || position >= CharCount()) return false;
    const int32 holder = FindLine(position, paragraph);
    if (holder == 0) return false;

    // A space after a word may let that word move back onto the line before; so may any change
    // to a word whose first part ends the line before at a hyphen.
    int32 start = holder;
    bool early = false;
    if (holder > 1 && lines->Line(holder - 1).paragraph == paragraph && lines->Line(holder).first != 0) {
        const bool space = text[position] == ' ';
        const bool spaceAfterWord = space && position > 0 && text[position - 1] != ' ';
        // A space typed where a line begins joins the spaces that end the line before.
        const bool spaceAtStart = space && position == lines->Line(holder).first;
        if (spaceAfterWord || spaceAtStart) {
            start = holder - 1;
            early = true;
        }
    }
    // With hyphenation every line the changed word touches may break elsewhere, and so may the
    // line before the one it begins on.
    if (!early && HyphenationOn()) start = HyphenationStartLine(position, holder);

    // The paragraph's old lines in the box: start .. lastOld.
    int32 lastOld = holder;
    while (lastOld + 1 <= lines->Count() && lines->Line(lastOld + 1).paragraph == paragraph) ++lastOld;
    const int32 oldLastBaseline = lines->Line(lastOld).top;
    const TextLine oldHolder = lines->Line(holder);

    const bool continuing = start > 1 && lines->Line(start - 1).paragraph == paragraph;
    plat::Rect R;
    GetLineStartRect(continuing, paragraph, start, &R);
    PrepareParagraph();
    const int32 s0 = lines->Line(start).first;
    RefreshInlineCharacters(s0);
    mWorkRuns = GetRuns();
    ClearRunCache();
    if (!BreakLine(s0, R)) return false;

    std::vector<TextLine> fresh;
    fresh.push_back(mLine);
    fresh.back().paragraph = paragraph;
    bool shifted = false, full = false;
    if (start == holder && SameStart(fresh[0], oldHolder) && fresh[0].End() == oldHolder.End() + 1) {
        shifted = true;
    } else {
        int32 s = fresh.back().End();
        while (s < CharCount()) {
            if (!BreakLine(s, R)) {
                full = true;
                break;
            }
            TextLine l = mLine;
            l.paragraph = paragraph;
            fresh.push_back(l);
            s = l.End();
            const int32 oldIndex = start + int32(fresh.size()) - 1;
            if (!early && oldIndex >= holder && oldIndex <= lastOld) {
                const TextLine& old = lines->Line(oldIndex);
                if (SameStart(l, old) && l.first == old.first + 1 && l.End() == old.End() + 1) {
                    shifted = true;
                    break;
                }
            }
        }
    }

    // The new table: the lines before, the rebuilt ones, the paragraph's remaining old lines
    // shifted by the typed character, then the lines after the paragraph.
    std::vector<TextLine> after;
    const int32 keptOld = start + int32(fresh.size()); // the first old line not rebuilt
    if (shifted) {
        for (int32 i = keptOld; i <= lastOld; ++i) {
            TextLine l = lines->Line(i);
            ++l.first;
            after.push_back(l);
        }
    }
    const int32 rebuiltEnd = start + int32(fresh.size()) - 1; // the last rebuilt line's new index
    std::vector<TextLine> rest;
    if (!full)
        for (int32 i = lastOld + 1; i <= lines->Count(); ++i) rest.push_back(lines->Line(i));
    lines->RemoveFrom(start);
    for (const TextLine& l : fresh) lines->Append(l);
    for (const TextLine& l : after) lines->Append(l);
    const int32 firstAfter = lines->Count() + 1;
    for (const TextLine& l : rest) lines->Append(l);

    bool movedDown = false;
    if (!shifted && !full) {
        const int32 delta = fresh.back().top - oldLastBaseline;
        const bool outlines = TheWrapOutlineBuffer().count > 0;
        if (delta > 0 && firstAfter <= lines->Count()) {
            ShiftLinesDown(delta, firstAfter);
            movedDown = true;
            if (outlines) box->SetDeferredReflow(1);
        } else if (delta < 0) {
            box->SetDeferredReflow(1);
        }
    }

    if (redraw) {
        DrawLines(start, rebuiltEnd, true, 0);
        if (movedDown && TheWrapOutlineBuffer().count == 0) DrawLines(firstAfter, lines->Count(), true, 0);
        EraseBelowText(1);
        GoToParagraph(paragraph);
    }
    if (lines->Count() > 0) {
        const TextLine& last = lines->Line(lines->Count());
        mHost->SetBoxTextEnd(box, StoryPosition{last.paragraph, last.count > 0 ? last.End() - 1 : last.first});
    }
    return shifted;
}

bool CLTxtMng::ReflowAfterDeletion(int32 position)
{
    TextBoxLink* box = mHost ? mHost->ActiveTextBox() : nullptr;
    if (!box) return false;
    mActiveBox = box;
    SetTextRect(box->GetTextArea());
    TextLineTable* lines = ActiveLines();
    const int32 paragraph = CurrentIndex();
    if (!lines || !Text()) return false;
    const int32 index = FindLine(position, paragraph);
    if (index == 0) return false;
    const TextLine old = lines->Line(index);
    if (position == old.first || position == old.End() - 1) return false;
    // A hyphenated word that begins on an earlier line may now break anywhere.
    if (HyphenationOn() && HyphenationStartLine(position, index) < index - 1) return false;

    const bool continuing = index > 1 && lines->Line(index - 1).paragraph == paragraph;
    PrepareParagraph();
    RefreshInlineCharacters(old.first);
    mWorkRuns = GetRuns();
    ClearRunCache();
    // A shorter first word may now fit on the line before: that line must break where it did.
    if (continuing) {
        const TextLine previous = lines->Line(index - 1);
        plat::Rect P;
        GetLineStartRect(index - 1 > 1 && lines->Line(index - 2).paragraph == paragraph, paragraph, index - 1, &P);
        if (!BreakLine(previous.first, P) || mLine.End() != previous.End()) return false;
    }
    plat::Rect R;
    GetLineStartRect(continuing, paragraph, index, &R);
    if (!BreakLine(old.first, R)) return false;
    TextLine rebuilt = mLine;
    rebuilt.paragraph = paragraph;
    lines->Line(index) = rebuilt;
    bool result = false;
    if (SameStart(rebuilt, old) && rebuilt.End() == old.End() - 1) {
        ShiftLineStarts(1, index + 1, 0);
        DrawLines(index, index, true, 0);
        EraseBelowText(0);
        GoToParagraph(paragraph);
        result = true;
    }
    const TextLine& last = lines->Line(lines->Count());
    mHost->SetBoxTextEnd(box, StoryPosition{last.paragraph, last.count > 0 ? last.End() - 1 : last.first});
    return result;
}

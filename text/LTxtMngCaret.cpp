// The text engine's line geometry: finding the line of a character, keeping the caret off the
// spaces a line break drops, the alignment offsets and justification of a line, the caret point
// in document and view units, and switching the text tool to the box that shows a position.
#include "text/LTxtMng.h"

#include <algorithm>

namespace {

constexpr uint8 kSpaceChar = 32;
// ClampToLine's answer when no line holds the character. A caller has to test for it, as SetCaret
// does, before using the result as a position.
constexpr int32 kNoLine = 65535;
// Added to the share kept in mJustifyOffset when a line without spaces is spread per character: a
// share of 4 is stored as -2004 instead of -4.
constexpr int32 kPerCharMarker = 2000;

// Whether a character takes a justification share: every character but the line's first in
// per-character mode, else the spaces that are not the line's first character.
bool TakesShare(uint8 c, bool first, bool perChar) { return !first && (perChar || c == kSpaceChar); }

} // namespace

int32 CLTxtMng::FindLine(int32 character, int32 paragraph) const
{
    const TextLineTable* lines = ActiveLines();
    if (!lines) return 0;
    int32 atEnd = 0;
    for (int32 i = 1; i <= lines->Count(); ++i) {
        const TextLine& l = lines->Line(i);
        if (l.paragraph != paragraph) continue;
        if (character >= l.first && character < l.End()) return i;
        if (character == l.End()) atEnd = i;
    }
    return atEnd;
}

// Moves a character out of the gap between two lines of one paragraph. A character inside a line
// comes back unchanged, and so does the input while the text tool is not current.
int32 CLTxtMng::ClampToLine(int32 character, int32 paragraph, int16 direction) const
{
    if (!mHost || !mHost->IsTextToolCurrent()) return character;
    const TextLineTable* lines = ActiveLines();
    if (!lines) return kNoLine;
    for (int32 i = 1; i <= lines->Count(); ++i) {
        const TextLine& l = lines->Line(i);
        if (l.paragraph != paragraph) continue;
        if (character >= l.first && character < l.End()) return character;
        // The gap test needs a following line in the same paragraph, so a character at or past the
        // end of the last line falls through to kNoLine.
        if (i + 1 > lines->Count() || lines->Line(i + 1).paragraph != paragraph) continue;
        const TextLine& n = lines->Line(i + 1);
        if (character >= n.first && character < n.End()) return character;
        // With a line ending at 10 and the next starting at 12, characters 10 and 11 become 12 for
        // direction 1 and 9 for other directions.
        if (character >= l.End() && character < n.first) return direction == 1 ? n.first : std::max(l.End() - 1, 0);
    }
    return kNoLine;
}

uint16 CLTxtMng::SetCaret(int32 position, int16 direction)
{
    const int32 count = CharCount();
    // The highest caret position is the last character, not the place after it; an empty paragraph
    // gives 0.
    position = std::clamp(position, 0, std::max(count - 1, 0));
    const int32 c = ClampToLine(position, CurrentIndex(), direction);
    // No line holds it: the caret stays where it was clamped, never at the "no line" value.
    if (c != kNoLine && c >= 0 && c < count) position = c;
    mCaret = uint16(position);
    return mCaret;
}

// Leaves its results in mShares and the mJustify fields, and moves line.left for centred and
// right-aligned lines. Pass a copy of the table's line: repeated calls on the stored one would
// push it further along.
void CLTxtMng::GetLineAlignment(TextLine& line, int32 alignment)
{
    mJustifyOffset = 0;
    mJustifyRemainder = 0;
    mShortSpacing = 0;
    mShares = JustifyShares();
    const int32 hy = line.hyphenated ? 4 : 0;
    const int32 avail = line.right - line.left;
    int32 w = line.width;
    int32 num = 1, den = 1;
    if (mHost) mHost->GetZoom(&num, &den);
    // Zoomed out, screen fonts come out relatively wider: leave them a little room.
    if (num < den) {
        // A width of 200 counts as 192 when centred and as 184 when right-aligned or justified.
        if (alignment == kAlignCenter) w = int32(w * 0.96);
        else if (alignment == kAlignRight || alignment == kAlignJustify || alignment == kAlignJustifyButLast)
            w = int32(w * 0.92);
    }
    int32 offset = 0;
    if (alignment == kAlignCenter) {
        offset = (avail - hy - w) / 2;
    } else if (alignment == kAlignRight) {
        offset = avail - hy - w;
    } else if (alignment == kAlignJustify || alignment == kAlignJustifyButLast) {
        const int32 extra = avail - hy - w;
        int32 gaps = line.spaces;
        int32 marker = 0;
        // Without spaces the room is shared between characters. The floor of 1 keeps the division
        // below from dividing by zero on very short lines.
        if (gaps <= 0) {
            gaps = std::max(line.count - 2, 1);
            marker = kPerCharMarker;
        }
        if (extra > 0) {
            mShares.active = true;
            mShares.perChar = marker != 0;
            // Too little room for one unit per gap: 5 units over 8 gaps would divide to 0. The
            // share becomes 1 and extra carries the 5 units there are to give.
            if (extra < gaps) {
                mShortSpacing = 1;
                mShares.shortSpacing = true;
                mShares.amount = 1;
                mShares.extra = extra;
                mJustifyRemainder = int16(extra);
                mJustifyOffset = int16(-(1 + marker));
            } else {
                // Room of 23 over 5 gaps gives a share of 4 with 3 left over in extra.
                const int32 per = extra / gaps;
                mShares.amount = per;
                mShares.extra = extra - gaps * per;
                mJustifyRemainder = int16(mShares.extra);
                // The cap keeps the value inside int16; mShares.amount keeps the full share.
                mJustifyOffset = int16(-std::min(per + marker, 32000));
            }
        }
        return;
    }
    mJustifyOffset = int16(std::clamp(offset, -32000, 32000));
    // A line wider than its room has a negative offset and keeps its left edge.
    if (offset > 0 && offset <= avail) line.left += offset;
}

CLTxtMng::JustifyShares CLTxtMng::AlignForDrawing(TextLine& line, int32 alignment, int32 paragraphCount)
{
    if (alignment == kAlignJustifyButLast && line.End() >= paragraphCount) {
        mJustifyOffset = 0;
        mJustifyRemainder = 0;
        mShortSpacing = 0;
        return JustifyShares();
    }
    GetLineAlignment(line, alignment);
    return mShares;
}

// Sums the widths from the line's start to the caret, in view units when screen is set, else in
// document units. The shares come by value, so the calls to Next leave the caller's copy
// untouched. Giving stopX turns the walk into a hit test.
int32 CLTxtMng::CaretXOnLine(const TextLine& line, int32 caret, JustifyShares shares, bool screen, const int32* stopX,
                             int32* stoppedAt)
{
    const uint8* text = Text();
    // Ending at the line's end keeps the spaces dropped by the break out of the sum.
    const int32 end = std::min({caret, line.End(), int32(CharCount())});
    if (stoppedAt) *stoppedAt = end;
    int32 advance = 0, share = 0;
    for (int32 k = line.first; text && k < end; ++k) {
        const bool first = k == line.first;
        if (screen) {
            int32 spacing = 0;
            int32 w = MeasureScreenChar(k, &spacing);
            if (first) w -= spacing;
            if (stopX) {
                // A hit test stops at the first character whose middle lies right of the point.
                const int32 x = mHost->DocToScreenPoint({line.left, line.top}).x + advance + mHost->DocToScreenValue(share);
                // For a character at x 100 and 8 wide, a point at 103 stops here, while 104 goes
                // on to the next character.
                if (x + w / 2 > *stopX) {
                    if (stoppedAt) *stoppedAt = k;
                    return x;
                }
            }
            if (TakesShare(text[k], first, shares.perChar)) share += shares.Next();
            advance += w;
        } else {
            if (TakesShare(text[k], first, shares.perChar)) share += shares.Next();
            int16 h = 0, w = 0, d = 0;
            MeasureTextCharAt(k, &h, &w, &d);
            advance += w;
        }
    }
    if (!screen) return line.left + advance + share;
    const plat::Point left = mHost->DocToScreenPoint({line.left, line.top});
    // The shares are summed in document units and converted once, so rounding does not pile up
    // from character to character.
    return left.x + advance + mHost->DocToScreenValue(share);
}

// Takes the paragraph's first line that ends after the caret, so a caret among dropped spaces
// belongs to the line that follows them.
int32 CLTxtMng::CaretLineIndex(bool useLast) const
{
    const TextLineTable* lines = ActiveLines();
    if (!lines || lines->Count() == 0) return 0;
    const int32 paragraph = CurrentIndex();
    for (int32 i = 1; i <= lines->Count(); ++i) {
        const TextLine& l = lines->Line(i);
        if (l.paragraph == paragraph && l.End() > mCaret) return i;
    }
    // This may be a line of another paragraph, which is why the callers compare line.paragraph
    // before trusting its character range.
    return useLast ? lines->Count() : 0;
}

void CLTxtMng::GetCaretDocPoint(plat::Point* out, bool setHeight)
{
    if (!mHost || !mHost->IsTextToolCurrent()) return;
    const TextLineTable* lines = ActiveLines();
    if (!lines || lines->Count() == 0) {
        mHost->HideCaret();
        return;
    }
    const int32 index = CaretLineIndex(true);
    TextLine line = lines->Line(index);
    // A caret among dropped spaces moves to the line's first character, and here mCaret itself
    // changes. GetCaretScreenPoint makes the same move on a local copy.
    if (line.paragraph == CurrentIndex() && mCaret < line.first) mCaret = line.first;
    PrepareParagraph();
    out->y = line.top + line.descent;
    const JustifyShares shares = AlignForDrawing(line, mPara.alignment, CharCount());
    out->x = CaretXOnLine(line, mCaret, shares, false);
    if (setHeight) {
        mCaretHeight = line.ascent + line.descent;
        if (mCaret >= line.End() || CurrentIndex() > line.paragraph) mCaretHeight = 0;
    }
}

void CLTxtMng::GetCaretScreenPoint(plat::Point* out, bool setHeight)
{
    const TextLineTable* lines = mHost && mHost->IsTextToolCurrent() ? ActiveLines() : nullptr;
    if (!lines || lines->Count() == 0) {
        if (mHost) mHost->HideCaret();
        *out = plat::Point();
        return;
    }
    const int32 index = CaretLineIndex(true);
    TextLine line = lines->Line(index);
    const int32 paragraph = CurrentIndex();
    int32 caret = mCaret;
    if (line.paragraph == paragraph && caret < line.first) caret = line.first;
    PrepareParagraph();
    const plat::Point base = mHost->DocToScreenPoint({line.left, line.top + line.descent});
    out->y = base.y;
    const JustifyShares shares = AlignForDrawing(line, mPara.alignment, CharCount());
    out->x = CaretXOnLine(line, caret, shares, true);
    if (setHeight) {
        mCaretHeight = mHost->DocToScreenValue(line.ascent + line.descent);
        // An empty paragraph shows the caret at the size the next typed character will have.
        const int32 toolSize = mHost->TextToolSize();
        if (CharCount() <= 1 && line.paragraph == paragraph && line.first == 0 && mStyleChars.size != toolSize) {
            // With style size 12 and tool size 24 the caret point moves down by 12 document units
            // and the height becomes 26, both converted to view units.
            out->y += mHost->DocToScreenValue(toolSize - mStyleChars.size);
            mCaretHeight = mHost->DocToScreenValue(toolSize + 2);
        }
        if (caret >= line.End() || paragraph > line.paragraph) mCaretHeight = 0;
    }
    const plat::Rect area = mHost->DocToScreenRect({mTextArea.left, mTextArea.top, mTextArea.right, mTextArea.bottom});
    // Keeps the caret one unit inside the text area: 100 to 300 allows 101 to 299. The left limit
    // is applied last and wins in a very narrow area.
    out->x = std::max(std::min(out->x, area.right - 1), area.left + 1);
}

bool CLTxtMng::ActivateBoxAt(TextBoxLink* box, int32 character, int32 paragraph)
{
    if (!mHost || !box || !mHost->IsLinked(box)) return false;
    TextBoxLink* target = mHost->FindBoxForTextPosition(box, character, paragraph);
    if (!target || target == box || !mHost->IsBoxShown(target) || target == mHost->ActiveTextBox()) return false;
    mHost->LeaveBox();
    mHost->ActivateBox(target, 1);
    // The caret is set after the new box is active and its paragraph is loaded, because the clamp
    // needs that paragraph's character count.
    if (GoToParagraph(paragraph) == 0) mCaret = uint16(std::clamp<int32>(character, 0, std::max(CharCount() - 1, 0)));
    SetAnchor(paragraph, uint16(std::clamp<int32>(character, 0, 65535)));
    return true;
}

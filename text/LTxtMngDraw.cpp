// The text engine's drawing: the laid-out lines of a box with their fonts, colours, vertical
// positions, small caps, spacing, justification, tab leaders and hyphens; the paragraph rules;
// the white erasing behind redrawn lines and below the text; the overflow marker. Everything is
// drawn in view units on the host's context. Characters are placed one by one at positions
// counted with the metrics cache at the converted size, the same advances the caret uses.
#include "text/LTxtMng.h"

#include "platform/Dc.h"
#include "platform/Region.h"
#include "support/DcSavers.h"
#include "support/FontText.h"
#include "support/LineRender.h"
#include "text/Runaround.h"

#include <algorithm>
#include <string>

namespace {

// Turns a table of laid-out lines into output on the host's device context. DrawBox makes a box
// current and hands its lines to DrawLines, which clips, calls DrawLine for the text of each line
// and then adds the paragraph rules. DrawLine asks DrawStateAt for the look of a character and
// MeasureScreenChar for its advance, so a character has to measure exactly as it is drawn. The
// methods share the current paragraph, replaced by each LoadParagraph, and mMostNegativeShift,
// which DrawLine gathers and EraseBelowText reads afterwards.
constexpr uint8 kTabChar = 9;
constexpr uint8 kMark = kParagraphMark;
constexpr uint8 kForcedEnd = 0;
constexpr int32 kUnsetSpacing = -500;  // kerning and tracking below count as unset
constexpr int32 kLowestShift = -36;    // baseline shifts below count as unset
constexpr uint16 kUnderline = 4;

// Small capitals are drawn as capitals in a smaller font: 'a' (97) becomes 'A' (65). Codes above
// 127 stay as they are. Measuring and drawing both go through this mapping, so a width belongs to
// the glyph that appears.
uint8 Shown(uint8 c, bool smallCaps) { return (smallCaps && c >= 97 && c <= 127) ? uint8(c - 32) : c; }

// The fields of a rule's value block.
int32 RuleSpread(const ParagraphRule& r) { return r.values[0]; }
int32 RuleStyle(const ParagraphRule& r) { return r.values[1]; }
int32 RuleWeight(const ParagraphRule& r) { return r.values[2]; }

} // namespace

// Positive offsets go down the page. With a superscript percentage of 33 and a size of 12, the
// result is -396 / 100, cut to -3, so the text rises by 3 units.
int32 CLTxtMng::StyleVerticalOffset() const
{
    const CharAttributes& s = mStyleChars;
    if (s.verticalPosition == -1) return -mSettings.superscriptPercent * s.size / 100;
    if (s.verticalPosition == 1) return mSettings.subscriptPercent * s.size / 100;
    return 0;
}

// Starts from the paragraph style and lets the run at the position replace the attributes it
// carries. Without a run the style's values stand, and d.run stays null, which DrawLine treats as
// a run of its own kind.
CLTxtMng::DrawCharState CLTxtMng::DrawStateAt(int32 position) const
{
    const CharAttributes& s = mStyleChars;
    DrawCharState d;
    d.font = s.font;
    d.size = s.size;
    d.typeStyle = uint16(s.typeStyle);
    d.tracking = s.tracking;
    d.color = s.color;
    d.shade = s.shade;
    d.vertical = StyleVerticalOffset();
    d.smallCaps = s.smallCaps >= 1;
    const AttributeRun* run = WorkingRunAt(position);
    d.run = run;
    if (!run) return d;
    d.smallCaps = run->Has(kRunSmallCaps) && run->Value(kRunSmallCaps) >= 1;
    if (run->Has(kRunFont)) d.font = run->Value(kRunFont);
    if (run->Has(kRunSize)) d.size = run->Value(kRunSize);
    if (run->Has(kRunTypeStyle)) d.typeStyle = uint16(run->Value(kRunTypeStyle));
    if (run->Has(kRunColor)) d.color = run->Value(kRunColor);
    if (run->Has(kRunShade)) d.shade = run->Value(kRunShade);
    // A value below the limit counts as absent, so kerning keeps its initial value and tracking,
    // in the next line, keeps the style's.
    if (run->Has(kRunKerning) && run->Value(kRunKerning) >= kUnsetSpacing) d.kerning = run->Value(kRunKerning);
    if (run->Has(kRunTracking) && run->Value(kRunTracking) >= kUnsetSpacing) d.tracking = run->Value(kRunTracking);
    if (run->Has(kRunBaseline) && run->Value(kRunBaseline) >= kLowestShift) d.shift = run->Value(kRunBaseline);
    if (run->Has(kRunVertical)) {
        const int16 v = run->Value(kRunVertical);
        if (v == -1) d.vertical = -mSettings.superscriptPercent * s.size / 100;
        else if (v == 1) d.vertical = mSettings.subscriptPercent * s.size / 100;
    }
    return d;
}

// Returns the advance in screen units, letter spacing included, and reports the spacing separately
// so that DrawLine can tell the glyph from the gap. Marks, forced ends and positions outside the
// text give 0. The current paragraph must be the one the position belongs to.
int32 CLTxtMng::MeasureScreenChar(int32 position, int32* spacing)
{
    // Cleared first, because the early returns for tabs, marks and bad positions leave it
    // untouched.
    if (spacing) *spacing = 0;
    const uint8* text = Text();
    if (!text || position < 0 || position >= CharCount()) return 0;
    EnsureMetricsSource();
    const uint8 c = text[position];
    auto conv = [this](int32 v) { return mHost ? mHost->DocToScreenValue(v) : v; };
    if (c == kMark || c == kForcedEnd) return 0;
    if (c == kTabChar) return conv(DefaultTabGap(position));
    const DrawCharState d = DrawStateAt(position);
    // The two are added in document units and converted once, so that they are not rounded
    // separately.
    const int32 space = conv(d.tracking + d.kerning);
    if (spacing) *spacing = space;
    return ScreenWidthOf(d, c) + space;
}

int32 CLTxtMng::ScreenWidthOf(const DrawCharState& d, uint8 c)
{
    EnsureMetricsSource();
    const int32 size = mHost ? mHost->DocToScreenValue(d.size) : d.size;
    // The percentage is applied after the conversion to screen units, as DrawLine does when it
    // selects the font. A converted size of 20 at 75 percent gives 15 in both places; another
    // order here could round differently and shift the characters.
    const int32 height = d.smallCaps ? mSettings.smallCapsPercent * size / 100 : size;
    return mMetrics.Select(d.font, int16(std::clamp(height, 0, 32767)), d.typeStyle).widths[Shown(c, d.smallCaps)];
}

void CLTxtMng::SelectFontById(int16 fontId, plat::Dc& dc)
{
    plat::LogFont face;
    // When the host is absent or does not know the font, the context keeps the face it has.
    if (mHost && mHost->GetLogFont(fontId, &face)) SelectLogFontFace(face, dc);
}

// The face goes in first, and the height and style are then set on it. The size is held between 1
// and 32767 so that it fits 16 bits, and the mask passes on the low three style bits, among them
// the underline bit 4.
void CLTxtMng::SelectDrawFont(plat::Dc& dc, int16 font, int32 size, uint16 style, int16 color, int16 shade)
{
    SelectFontById(font, dc);
    SetFontHeight(int16(std::clamp(size, 1, 32767)), dc);
    SetFontStyle(uint16(style & 7), dc);
    dc.SetTextColor(mHost ? mHost->ShadedColor(color, shade) : plat::Rgb(0, 0, 0));
}

void CLTxtMng::FillWhite(plat::Dc& dc, int32 left, int32 top, int32 right, int32 bottom)
{
    // Takes document units and ignores empty or reversed rectangles, so callers may pass a
    // computed band without testing it. A host must exist.
    if (right <= left || bottom <= top) return;
    const plat::Rect r = mHost->DocToScreenRect({left, top, right, bottom});
    dc.FillRect(r, plat::GetStockBrush(plat::WHITE_BRUSH));
}

void CLTxtMng::DrawSpaces(plat::Dc& dc, int32 x, int32 y, int32 width, int32 space)
{
    // Spaces over a widened gap carry the underline through it.
    if (width <= 0 || space <= 0) return;
    // One space more than fits, so the underline reaches the next character without a break: a gap
    // of 25 with spaces of 10 gives 3 spaces, 30 wide. DrawLine has set a transparent background,
    // so the surplus paints nothing but underline.
    const int32 n = width / space + 1;
    if (n > 32766) return;
    const std::string spaces(size_t(n), ' ');
    dc.TextOut(x, y, spaces.data(), n);
}

void CLTxtMng::DrawRule(plat::Dc& dc, const ParagraphRule& rule, int32 x1, int32 x2, int32 y)
{
    if (x2 <= x1) return;
    const plat::Point a = mHost->DocToScreenPoint({x1, y});
    const plat::Point b = mHost->DocToScreenPoint({x2, y});
    LineEnds ends;
    ends.x1 = a.x;
    ends.y1 = a.y;
    ends.x2 = b.x;
    ends.y2 = b.y;
    const int32 weight = RuleWeight(rule);
    // A rule with a positive weight stays at least one screen unit thick however small the scale;
    // zero or a negative weight gives 0.
    ends.lineWidth = int16(std::clamp(weight > 0 ? std::max(mHost->DocToScreenValue(weight), 1) : 0, 0, 32767));
    ends.lineStyle = int16(RuleStyle(rule));
    // The text colour is kept aside and put back after the inner block, once the brush and drawing
    // mode have been restored by their savers.
    const plat::ColorRef text = dc.GetTextColor();
    {
        CBrushSaver brush(dc);
        brush.SetFill(mHost->ShadedColor(rule.values[3], rule.values[4]), plat::Rgb(255, 255, 255), 0, 1 | 4);
        CRop2Saver rop(dc);
        // This mode ANDs the pen with what is already there: on white the rule shows in its own
        // colour, and black beneath it stays black.
        rop.SetRop2(plat::R2_MASKPEN);
        DrawStyledLine(dc, ends, true);
    }
    dc.SetTextColor(text);
}

// Draws one line with line.top as the baseline. The line is passed by value because it is aligned
// here for drawing, and the table's entry must not change. fromChar limits the redrawing of tabs,
// not of characters.
void CLTxtMng::DrawLine(TextLine line, bool firstOfParagraph, bool erase, int32 fromChar)
{
    plat::Dc* dc = mHost ? mHost->DrawingContext() : nullptr;
    if (!dc || LoadParagraph(line.paragraph) != 0) return;
    PrepareParagraph();
    TextStyle style;
    GetStyleOf(StyleId(), &style);
    const uint8* text = Text();
    const int32 count = CharCount();
    if (!text) return;
    const int32 end = std::min(line.End(), count);
    // A copy from before the alignment; its left and right edges bound the characters and the
    // white bands further down.
    const TextLine span = line;
    const int32 styleV = StyleVerticalOffset();
    auto conv = [this](int32 v) { return mHost->DocToScreenValue(v); };

    if (erase) {
        int32 h;
        if (mPara.lineSpacing > 0) {
            // Line spacing counts in halves: with an ascent of 20, a value of 2 clears 20 units
            // above the baseline and a value of 3 clears 30.
            h = line.ascent * mPara.lineSpacing / 2;
        } else {
            h = std::max<int32>(line.ascent, mPara.leading);
            if (firstOfParagraph && style.ruleAbove.on) h += std::max<int32>(mPara.spaceBefore, RuleWeight(style.ruleAbove));
        }
        FillWhite(*dc, mTextArea.left, line.top - h, mTextArea.right, line.top + line.descent);
    }

    JustifyShares shares = AlignForDrawing(line, mPara.alignment, count);
    const bool hasRuns = !mWorkRuns.empty();
    const plat::Point origin = mHost->DocToScreenPoint({line.left, line.top});
    const plat::Rect area = mHost->DocToScreenRect({mTextArea.left, mTextArea.top, mTextArea.right, mTextArea.bottom});
    const int32 spanLeft = mHost->DocToScreenPoint({span.left, span.top}).x;
    const int32 spanRight = mHost->DocToScreenPoint({span.right, span.top}).x;

    CFontSaver fontSaver(*dc);
    const plat::ColorRef oldColor = dc->GetTextColor();
    // Baseline alignment lets characters of different sizes on a line share one y. Without
    // position updating, TextOut uses the coordinates it is given and not the end of the previous
    // output.
    const uint32 oldAlign = dc->SetTextAlign(plat::TA_BASELINE | plat::TA_LEFT | plat::TA_NOUPDATECP);
    const int32 oldBk = dc->SetBkMode(plat::TRANSPARENT);

    // A plain line goes out in one piece.
    const bool plain = !hasRuns && !shares.active && !line.hasTabs && mStyleChars.tracking == 0 &&
                       mStyleChars.smallCaps < 1;
    int32 pen = origin.x;
    if (plain) {
        const DrawCharState d = DrawStateAt(line.first);
        SelectDrawFont(*dc, d.font, conv(d.size), d.typeStyle, d.color, d.shade);
        int32 n = end - line.first;
        while (n > 0 && (text[line.first + n - 1] == kMark || text[line.first + n - 1] == kForcedEnd)) --n;
        if (n > 0) dc->TextOut(origin.x, origin.y + conv(styleV), reinterpret_cast<const char*>(text) + line.first, n);
        // The output call does not tell where the text ended, so the widths are added up here for
        // a hyphen that may follow. Marks add 0.
        for (int32 k = line.first; k < end; ++k) pen += MeasureScreenChar(k);
    } else {
        // advance is in screen units, share in document units. Share is converted as a running
        // total so that rounding does not pile up: ten shares of 1 at half scale make 5, while
        // each converted alone would be 0 or 1.
        int32 advance = 0, share = 0;
        const AttributeRun* selected = nullptr;
        bool anySelected = false;
        bool smallCaps = false;
        for (int32 k = line.first; k < end; ++k) {
            const uint8 c = text[k];
            const bool first = k == line.first;
            const DrawCharState d = DrawStateAt(k);
            // Fonts are selected when the run changes, not for each character. The separate flag
            // is needed because a null run is valid: a line starting outside any run would
            // otherwise equal the initial null and get no font.
            if (!anySelected || d.run != selected) {
                const int32 size = conv(d.size);
                SelectDrawFont(*dc, d.font, d.smallCaps ? mSettings.smallCapsPercent * size / 100 : size, d.typeStyle,
                               d.color, d.shade);
                selected = d.run;
                anySelected = true;
                smallCaps = d.smallCaps;
            }
            // Remembers how far text has been pushed below its baseline. A shift of -5 moves y
            // down by 5, and EraseBelowText can then start that much lower.
            mMostNegativeShift = std::min(mMostNegativeShift, d.shift);
            const int32 before = origin.x + advance + conv(share);
            const int32 y = origin.y + conv(d.vertical) - conv(d.shift);
            const int32 tab = (c == kTabChar && line.hasTabs) ? line.TabAt(k) : -1;
            if (tab >= 0) {
                const LineTab& t = line.tabs[tab];
                int32 after = before + conv(t.gap);
                // In a box showing record data, a placed tab ends at its stop measured from the
                // text area's edge, whatever the text before it added up to.
                if (mActiveBox && mActiveBox->ShowsRecordData() && t.placed)
                    after = mHost->DocToScreenPoint({mTextArea.left + t.position, line.top}).x;
                const bool fromHere = hasRuns || fromChar == 0 || k >= fromChar;
                // Clears from the tab to the line's right edge. This must come before the leader
                // and the following characters, which are drawn on top of the band.
                if (erase && !hasRuns && fromHere) {
                    const plat::Rect band{before, origin.y - conv(line.ascent), spanRight, origin.y + conv(line.descent)};
                    if (!band.IsEmpty()) dc->FillRect(band, plat::GetStockBrush(plat::WHITE_BRUSH));
                }
                if (t.leader != ' ' && t.leader != 0 && fromHere) {
                    const int32 w = ScreenWidthOf(d, t.leader);
                    // Rounded down so that the leader does not run past the tab's end: a gap of 50
                    // with a leader 8 wide gets 6 characters, 48 in all.
                    const int32 n = w > 0 ? (after - before) / w : 0;
                    if (n > 0 && n <= 32766) {
                        const std::string leader(size_t(n), char(t.leader));
                        dc->TextOut(before, origin.y + conv(styleV), leader.data(), n);
                    }
                }
                advance += after - before;
                continue;
            }
            if (c == kTabChar) {
                advance += MeasureScreenChar(k);
                continue;
            }
            int32 spacing = 0;
            const int32 width = MeasureScreenChar(k, &spacing);
            const int32 extent = width - spacing;
            // Justification space goes in front of a character, and the first one gets none, so
            // the line's left edge holds. Depending on the shares, each following character or
            // just the spaces are widened.
            const int32 unit = (!first && (shares.perChar || c == ' ')) ? shares.Next() : 0;
            share += unit;
            advance += first ? extent : width;
            // Letter spacing lies in front of the glyph. With before at 100, a width of 12 and a
            // spacing of 2, the extent is 10 and the glyph starts at 102. The first character
            // counts its extent alone and starts at the origin.
            const int32 left = origin.x + advance + conv(share) - extent;
            if (!first && c != kMark && left > before && (d.typeStyle & kUnderline))
                DrawSpaces(*dc, before, y, left - before, ScreenWidthOf(d, ' '));
            // The right edge of this character, where a hyphen would go. It is updated before the
            // skips below, so characters that are not drawn still take their place.
            pen = origin.x + advance + conv(share);
            if (c == kMark || c == kForcedEnd) continue;
            if (hasRuns && (left < area.left || left >= area.right || left < spanLeft || left >= spanRight)) continue;
            const char shown = char(Shown(c, smallCaps));
            dc->TextOut(left, y, &shown, 1);
        }
    }
    // The hyphen is not part of the text. It is drawn in the font left selected by the last
    // character, so this has to come before the saver restores the old font.
    if (line.hyphenated && line.count >= 1) dc->TextOut(pen, origin.y + conv(styleV), "-", 1);

    dc->SetBkMode(oldBk);
    dc->SetTextAlign(oldAlign);
    dc->SetTextColor(oldColor);
}

// Draws the lines first to last, counted from 1 and cut to the table's range, then the rules and
// the overflow marker. Clipping is set up before any output and undone before the host is told
// what was drawn.
void CLTxtMng::DrawLines(int32 first, int32 last, bool erase, int32 fromChar)
{
    plat::Dc* dc = mHost ? mHost->DrawingContext() : nullptr;
    TextLineTable* lines = ActiveLines();
    if (!dc || !lines) return;
    const plat::Rect area = mHost->DocToScreenRect({mTextArea.left, mTextArea.top, mTextArea.right, mTextArea.bottom});

    // Clipping to the text area inside what the view repaints.
    plat::HRgn clip, previous;
    bool hadClip = false;
    const bool clipping = mHost->RegionState() == -1;
    if (clipping) {
        clip = plat::CreateRectRgn(area.left, area.top, area.right, area.bottom);
        // GetClipRgn fills an existing region, so an empty one is made first. It returns 1 when
        // the context has a clip region; otherwise there is nothing to intersect or restore.
        previous = plat::CreateRectRgn(0, 0, 0, 0);
        hadClip = dc->GetClipRgn(previous) == 1;
        if (hadClip) {
            // The old clip is brought into the units of the text area for the intersection and
            // then turned back, because it is selected again at the end in device units.
            mHost->RegionToLogical(previous, *dc);
            plat::CombineRgn(clip, clip, previous, plat::RGN_AND);
            mHost->RegionToDevice(previous, *dc);
        }
        mHost->RegionToDevice(clip, *dc);
        dc->SelectClipRgn(clip);
    }

    mMostNegativeShift = 0;
    const int32 from = std::max(first, 1);
    const int32 to = std::min(last, lines->Count());
    for (int32 i = from; i <= to; ++i) {
        const TextLine L = lines->Line(i);
        // Just the first line drawn by this call can carry the flag, and it must also begin its
        // paragraph in this table.
        const bool firstOfParagraph = i == from && (i == 1 || lines->Line(i - 1).paragraph != L.paragraph);
        DrawLine(L, firstOfParagraph, erase, fromChar);
        if (LoadParagraph(L.paragraph) != 0) continue;
        ParagraphAttributes pa;
        GetParagraphAttributes(&pa);
        TextStyle style;
        GetStyleOf(StyleId(), &style);
        const int32 count = CharCount();
        if (L.first == 0) {
            const ParagraphRule& r = style.ruleAbove;
            const int32 top = L.top - L.ascent;
            if (r.on) {
                const int32 weight = RuleWeight(r);
                const bool follows = r.value == 2;
                const int32 x1 = int32((follows ? L.left : mTextArea.left + pa.firstIndent) + r.real1);
                const int32 x2 = int32((follows ? L.right : mTextArea.right - pa.rightIndent) - r.real2);
                int32 y;
                // The spread places the rule within the space above that its weight leaves free.
                // With 20 units of space, a weight of 4 and a spread of 50, it lies 4 + 8 = 12
                // above the line; a spread of 0 gives 4 and 100 gives 20.
                if (pa.spaceBefore > weight) y = top - (weight + (pa.spaceBefore - weight) * RuleSpread(r) / 100);
                else y = top + L.descent - weight;
                // The erasing comes before the rule, which it would otherwise wipe out, and stops
                // at the line's top so that the text just drawn survives.
                if (erase) FillWhite(*dc, mTextArea.left, top - std::max<int32>(pa.spaceBefore, weight), mTextArea.right, top);
                DrawRule(*dc, r, x1, x2, y);
            } else if (erase) {
                FillWhite(*dc, mTextArea.left, top - pa.spaceBefore, mTextArea.right, top);
            }
        }
        // The line that reaches the end of its paragraph. A paragraph holding nothing but its mark
        // has a count of 1 and gets no rule below.
        if (L.End() >= count && count > 1) {
            const ParagraphRule& r = style.ruleBelow;
            const int32 bottom = L.top + L.descent;
            if (r.on) {
                const int32 weight = RuleWeight(r);
                const bool follows = r.value == 2;
                int32 right = L.right;
                // For left-aligned and centred text the rule should end with the words, so the
                // measured width is used in place of the line's right edge.
                if (pa.alignment == kAlignLeft || pa.alignment == kAlignCenter) right = L.left + L.width;
                const int32 x1 = int32((follows ? L.left : mTextArea.left + pa.leftIndent) + r.real1);
                const int32 x2 = int32((follows ? right : mTextArea.right - pa.rightIndent) - r.real2);
                int32 y = bottom;
                // With 30 units of space after, a weight of 6 and a spread of 50, the rule moves
                // 12 below the line's bottom.
                if (pa.spaceAfter > weight) y += (pa.spaceAfter - weight) * RuleSpread(r) / 100;
                if (erase) FillWhite(*dc, mTextArea.left, bottom, mTextArea.right, bottom + std::max<int32>(pa.spaceAfter, weight));
                DrawRule(*dc, r, x1, x2, y);
            } else if (erase) {
                FillWhite(*dc, mTextArea.left, bottom, mTextArea.right, bottom + pa.spaceAfter);
            }
        }
    }

    // The overflow marker: the story goes on but no box of the chain takes it.
    if (mActiveBox && lines->Count() > 0 && !mActiveBox->ShowsRecordData() && !mActiveBox->IsRotated() &&
        !mHost->GetNeighbourBox(mActiveBox, true)) {
        const TextLine& last = lines->Line(lines->Count());
        // Text is left over if further paragraphs follow or, failing that, if the last line stops
        // short of its paragraph's mark. The mark alone does not count as remaining text.
        bool more = last.paragraph < Count() - 1;
        if (!more && last.paragraph == Count() - 1 && LoadParagraph(last.paragraph) == 0)
            more = last.End() < CharCount() - 1;
        if (more) {
            CBrushSaver brush(*dc);
            brush.SetFill(plat::Rgb(0, 0, 0), plat::Rgb(255, 255, 255), 0, 4);
            CPenSaver pen(*dc);
            pen.SetPen(plat::Rgb(0, 0, 0), 1, 1 | 2, plat::PS_SOLID);
            CRop2Saver rop(*dc);
            rop.SetRop2(plat::R2_COPYPEN);
            dc->Ellipse(area.right - 12, area.bottom - 12, area.right - 4, area.bottom - 4);
        }
    }

    if (clipping) {
        // A null region removes the clipping when there was none before. The context works on its
        // own copy of a selected region, so both can be deleted afterwards.
        dc->SelectClipRgn(hadClip ? previous : plat::HRgn());
        plat::DeleteObject(clip);
        plat::DeleteObject(previous);
    }
    if (mActiveBox) mHost->AfterDrawLines(mActiveBox, area);
    // Lines, rules, bands and the marker all lie in the text area (and what lies in front of the
    // box was drawn again there).
    mHost->ShowDrawn(area);
}

void CLTxtMng::DrawBox(TextBoxLink* box, bool fillWhite)
{
    TextBoxLink* target = box ? box : (mHost ? mHost->ActiveTextBox() : nullptr);
    if (!target || !mHost) return;
    // The box and its text area are set before the lines are fetched and drawn, since the drawing
    // below works on the active box. It remains the active one after the call.
    mActiveBox = target;
    SetTextRect(target->GetTextArea());
    TextLineTable* lines = ActiveLines();
    plat::Dc* dc = mHost->DrawingContext();
    if (dc && fillWhite) {
        FillWhite(*dc, mTextArea.left, mTextArea.top, mTextArea.right, mTextArea.bottom);
        mHost->ShowDrawn(mHost->DocToScreenRect({mTextArea.left, mTextArea.top, mTextArea.right, mTextArea.bottom}));
    }
    if (lines) DrawLines(1, lines->Count(), fillWhite, 0);
    // Runs just for a box the caller named, not when the host's active box was used as a fallback.
    if (box && mHost->IsTextToolCurrent()) mHost->AfterDrawBox(box);
}

// Clears from the bottom of the last line to the end of the text area, or the whole area when
// there are no lines. Mode 1 relies on the shift gathered by the latest DrawLines, which resets it
// at its start.
void CLTxtMng::EraseBelowText(int32 mode)
{
    plat::Dc* dc = mHost ? mHost->DrawingContext() : nullptr;
    TextLineTable* lines = ActiveLines();
    if (!dc || !lines) return;
    int32 top = mTextArea.top;
    if (lines->Count() > 0) {
        const TextLine& last = lines->Line(lines->Count());
        top = last.top + last.descent + (mode == 1 ? -mMostNegativeShift : 0);
        if (LoadParagraph(last.paragraph) == 0 && last.End() >= CharCount() && CharCount() > 1) {
            TextStyle style;
            GetStyleOf(StyleId(), &style);
            if (style.ruleBelow.on) {
                ParagraphAttributes pa;
                GetParagraphAttributes(&pa);
                // Keeps clear of the rule below the last paragraph, with the same larger of space
                // and weight that DrawLines erases for it.
                top += std::max<int32>(pa.spaceAfter, RuleWeight(style.ruleBelow));
            }
        }
    }
    if (top >= mTextArea.bottom) return;
    FillWhite(*dc, mTextArea.left, top, mTextArea.right, mTextArea.bottom);
    const plat::Rect erased = mHost->DocToScreenRect({mTextArea.left, top, mTextArea.right, mTextArea.bottom});
    if (mActiveBox) mHost->AfterDrawLines(mActiveBox, erased);
    mHost->ShowDrawn(erased);
}

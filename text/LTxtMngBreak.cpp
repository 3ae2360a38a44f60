// The text engine's line breaker: measuring characters with the working attributes, resolving
// tabs, and breaking one line of the current paragraph by word wrap or hyphenation. Geometry is
// in document units; a line's vertical position is its baseline.
#include "text/LTxtMng.h"

#include "text/Hyphenation.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8 kTab = 9;
constexpr uint8 kSpace = 32;
constexpr uint8 kForcedEnd = 0;
constexpr int16 kUnsetBelow = -500; // kerning and tracking below this count as unset

// Bytes from 128 up are not word characters, so one of them ends the word that GetWordAt copies.
bool IsWordChar(uint8 c) { return (c >= 48 && c <= 57) || (c >= 64 && c <= 90) || (c >= 97 && c <= 122); }

// Characters the backward word scan runs over besides letters and digits.
bool IsWordPunctuation(uint8 c)
{
    switch (c) {
    case 33: case 34: case 35: case 37: case 39: case 40: case 41: case 44: case 46: case 58: case 59:
    case 60: case 62: case 63: case 91: case 93: case 96: case 123: case 125: case 171: case 180:
    case 199: case 200: case 210: case 211: case 212: case 213: case 227:
        return true;
    default:
        return false;
    }
}


// The default tab width from the preferences; a width of 0 or less would never step past a
// position, so it counts as the default 20.
int32 TabWidth(const TextSettings& settings) { return settings.tabWidth > 0 ? settings.tabWidth : 20; }

} // namespace

// A filler set from elsewhere is left alone. Otherwise the first call installs one that measures
// through a memory DC, and later calls just check that the host's font table is unchanged.
void CLTxtMng::EnsureMetricsSource()
{
    if (mMetrics.HasFiller() && !mOwnFiller) return;
    const uint32 stamp = mHost ? mHost->FontTableStamp() : 0;
    if (mOwnFiller) {
        // A new stamp means a font number may now stand for another font, so metrics cached under
        // the old numbers have to go.
        if (stamp != mFontStamp) {
            mMetrics.Clear();
            mFontStamp = stamp;
        }
        return;
    }
    // Measuring at font height = size in document units: a 1:1 memory context.
    if (!mMeasureDc) mMeasureDc = plat::Dc::CreateCompatible();
    // The lambda copies the host pointer and not this, so the filler keeps asking this host for
    // fonts, and the host must outlive it. With a null host it reports failure.
    TextEngineHost* host = mHost;
    mMetrics.SetFiller(TextMetricsCache::DcFiller(*mMeasureDc, [host](int16 font, plat::LogFont* out) {
        return host && host->GetLogFont(font, out);
    }));
    mOwnFiller = true;
    mFontStamp = stamp;
}

// The empty range matches no position and the null metrics pointer fails the second test in
// MeasureWith, so the next cached measurement has to select its state afresh.
void CLTxtMng::ClearRunCache()
{
    mCacheFirst = -1;
    mCacheEnd = -1;
    mLastLookupField = false;
    mMeasure.metrics = nullptr;
}

// Has to run before BreakLine or any measuring of a paragraph: these read the copies taken here of
// the attributes, tabs, style, settings and runs, and do not see later changes to the sources.
void CLTxtMng::PrepareParagraph()
{
    EnsureMetricsSource();
    GetParagraphAttributes(&mPara);
    GetTabStops(&mTabs);
    TextStyle style;
    GetStyleOf(StyleId(), &style);
    mStyleChars = style.chars;
    mSettings = mHost ? mHost->GetTextSettings() : TextSettings();
    mWorkRuns = GetRuns();
    // Comes after EnsureMetricsSource, which may have emptied the cache that mMeasure.metrics
    // points into; the measuring state of the previous paragraph must not survive either.
    ClearRunCache();
}

// Needs the runs in ascending order, since the search stops at the first one beginning past the
// position. The end is exclusive: with runs 0 to 5 and 8 to 10, position 5 yields null.
const AttributeRun* CLTxtMng::WorkingRunAt(int32 position) const
{
    for (const AttributeRun& run : mWorkRuns) {
        if (run.first > position) break;
        if (position < run.end) return &run;
    }
    return nullptr;
}

// Starts from the style's character attributes and lays the run's over them. Besides filling m it
// moves the shared cache range and the field flag, which a caller with its own state must put
// back.
void CLTxtMng::SelectMeasureState(int32 lookup, MeasureState* m)
{
    const CharAttributes& s = mStyleChars;
    const AttributeRun* run = WorkingRunAt(lookup);
    mLastLookupField = run && run->Has(kRunField);
    int32 font = s.font, size = s.size, type = s.typeStyle;
    m->rise = m->drop = 0;
    m->kerning = 0;
    m->tracking = s.tracking;
    bool smallCaps;
    if (!run) {
        // The rise is added to the character's height and the drop to its descent. At size 12 and
        // 33 percent the rise is 396 / 100, cut to 3, so the character counts as 15 high.
        if (s.verticalPosition == -1) m->rise = mSettings.superscriptPercent * size / 100;
        else if (s.verticalPosition == 1) m->drop = mSettings.subscriptPercent * size / 100;
        smallCaps = s.smallCaps >= 1;
        // Text outside the runs leaves the range empty, so its state is selected again for each
        // character.
        mCacheFirst = mCacheEnd = -1;
    } else {
        if (run->Has(kRunFont)) font = run->Value(kRunFont);
        if (run->Has(kRunSize)) size = run->Value(kRunSize);
        if (run->Has(kRunTypeStyle)) type = run->Value(kRunTypeStyle);
        // Inside a run, small caps and vertical position come from the run alone. One that does
        // not set them gets neither, whatever the style says; -100 matches neither case below.
        smallCaps = run->Has(kRunSmallCaps) && run->Value(kRunSmallCaps) >= 1;
        const int16 vertical = run->Has(kRunVertical) ? run->Value(kRunVertical) : -100;
        if (vertical == -1) m->rise = mSettings.superscriptPercent * size / 100;
        else if (vertical == 1) m->drop = mSettings.subscriptPercent * size / 100;
        // A value below the limit counts as not set: kerning then stays 0 and tracking stays the
        // style's.
        if (run->Has(kRunKerning) && run->Value(kRunKerning) >= kUnsetBelow) m->kerning = run->Value(kRunKerning);
        if (run->Has(kRunTracking) && run->Value(kRunTracking) >= kUnsetBelow) m->tracking = run->Value(kRunTracking);
        mCacheFirst = run->first;
        mCacheEnd = run->end;
    }
    m->size = size;
    m->smallCaps = smallCaps;
    m->inRun = run != nullptr;
    // Small caps shrink the font that is measured, not m->size: at size 12 and 75 percent the
    // widths come from height 9, while the line height still counts 12.
    const int32 height = smallCaps ? mSettings.smallCapsPercent * size / 100 : size;
    m->metrics = &mMetrics.Select(int16(font), plat::ClampToInt16(height), uint16(type));
}

int32 CLTxtMng::DefaultTabGap(int32 position) const
{
    // The gap the box's line holding the position gave the tab, when it lists it.
    if (const TextLineTable* lines = ActiveLines()) {
        const int32 paragraph = CurrentIndex();
        for (int32 i = 1; i <= lines->Count(); ++i) {
            const TextLine& l = lines->Line(i);
            // Positions count from the paragraph's start, so the paragraph index has to match too;
            // otherwise a line of another paragraph could claim the same position.
            if (l.paragraph != paragraph || position < l.first || position >= l.End()) continue;
            const int32 k = l.hasTabs ? l.TabAt(position) : -1;
            if (k >= 0) return l.tabs[k].gap;
            break;
        }
    }
    return TabWidth(mSettings);
}

// The result tells whether the character lies in an attribute run, not whether measuring worked; a
// position out of range also gives false, with zero height and width. The descent is a running
// maximum that is raised but never lowered here, so the caller must initialise it.
bool CLTxtMng::MeasureWith(int32 position, bool useCache, int16* height, int16* width, int16* descent)
{
    const uint8* text = Text();
    const int32 count = CharCount();
    if (!text || position < 0 || position >= count) {
        *height = 0;
        *width = 0;
        return false;
    }
    const uint8 c = text[position];
    int32 lookup = position;
    // The paragraph mark is measured with the attributes of the character before it, unless the
    // latest lookup hit a field run. The flag comes from the preceding call, so the answer depends
    // on measuring in text order.
    if (c == kParagraphMark && count > 1 && !mLastLookupField) lookup = position - 1;
    MeasureState local;
    MeasureState* m = &mMeasure;
    if (!useCache) {
        m = &local;
        // SelectMeasureState overwrites the shared range and field flag. Without putting them
        // back, the range would describe this lookup while mMeasure still held the state of
        // another run.
        const int32 first = mCacheFirst, end = mCacheEnd;
        const bool field = mLastLookupField;
        SelectMeasureState(lookup, m);
        mCacheFirst = first;
        mCacheEnd = end;
        mLastLookupField = field;
    } else if (!(lookup >= mCacheFirst && lookup < mCacheEnd) || !m->metrics) {
        SelectMeasureState(lookup, m);
    }
    const int32 drop = m->metrics->descent + m->drop;
    if (drop > *descent) *descent = plat::ClampToInt16(drop);
    int32 w;
    if (c == kParagraphMark) {
        w = 0;
    } else if (c == kTab) {
        w = DefaultTabGap(position);
    } else {
        // With small caps a lower-case letter takes the width of its capital: 'a', 97, is looked
        // up as 65.
        const uint8 shown = (m->smallCaps && c >= 97 && c <= 127) ? uint8(c - 32) : c;
        w = m->metrics->widths[shown] + m->tracking + m->kerning;
    }
    *width = plat::ClampToInt16(w);
    *height = plat::ClampToInt16(m->size + m->rise);
    return m->inRun;
}

bool CLTxtMng::MeasureTextChar(int32 position, int16* height, int16* width, int16* descent)
{
    return MeasureWith(position, true, height, width, descent);
}

bool CLTxtMng::MeasureTextCharAt(int32 position, int16* height, int16* width, int16* descent)
{
    return MeasureWith(position, false, height, width, descent);
}

// The stops need not be in order, so the whole table is scanned for the nearest one strictly past
// x. With stops at 50, 100 and 150 and x at 100, the answer is the index of 150; -1 means none is
// left.
int32 CLTxtMng::NextTabStop(int32 x, const TabTable& table)
{
    int32 best = -1;
    for (int32 k = 0; k < kTabStopCount; ++k) {
        const int32 p = table.stops[k].position;
        if (p > 0 && p > x && p < 32000 && (best < 0 || p < table.stops[best].position)) best = k;
    }
    return best;
}

// Takes x in document units but answers relative to the text area's left edge. With the area from
// 10 to 200 and a width of 20, x = 35 leads to 50 and returns 40. Where a full step would reach
// the right edge, as at x = 185, the result is 189, one unit inside it. An x left of the area
// gives 0, which BreakLine takes as no tab.
int32 CLTxtMng::NextDefaultTab(int32 x) const
{
    const int32 w = TabWidth(mSettings);
    const int32 left = mTextArea.left, right = mTextArea.right;
    if (x + w >= right) return right - left - 1;
    int32 p = left;
    if (x >= left) p = left + ((x - left) / w + 1) * w;
    return p < right ? p - left : 0;
}

// Shortens the provisional gap of a right or centre tab once the text behind it is known, and
// moves x back by the same amount. Left tabs and empty gaps stay as they are.
void CLTxtMng::AlignTabRun(int32* gap, int32 tabStart, int32 tabIndex, int32* x, int32 runEnd, int32 stopGap)
{
    if (*gap == 0 || tabIndex < 0 || tabIndex >= kLineTabCount) return;
    LineTab& tab = mLine.tabs[tabIndex];
    const uint8 align = tab.Alignment();
    if (align != kTabRight && align != kTabCenter) return;
    // The text's width is what remains past the tab's start and gap. With a stop 100 away and text
    // 30 wide, a right tab keeps a gap of 70 and a centre tab 85; text too wide for the stop
    // leaves 0.
    const int32 run = runEnd - *gap - tabStart;
    int32 newGap;
    if (align == kTabRight && stopGap > run) newGap = stopGap - run;
    else if (align == kTabCenter && stopGap > run / 2) newGap = stopGap - run / 2;
    else newGap = 0;
    *x -= *gap - newGap;
    *gap = newGap;
    tab.gap = plat::ClampToInt16(newGap);
}

// Scans back over letters, digits and punctuation, but copies forward letters and digits only. If
// the scan ends on punctuation the word is empty, which BreakLine takes as nothing to hyphenate.
// The result is the position where the scan ended.
int32 CLTxtMng::GetWordAt(int32 position, char (&word)[256]) const
{
    word[0] = 0;
    const uint8* text = Text();
    const int32 count = CharCount();
    if (!text || position < 0 || position > count) return position;
    int32 start = position;
    while (start > 0 && (IsWordChar(text[start - 1]) || IsWordPunctuation(text[start - 1]))) --start;
    int32 n = 0;
    for (int32 i = start; i < count && n < kHyphenMaxWord && IsWordChar(text[i]); ++i) word[n++] = char(text[i]);
    word[n] = 0;
    return start;
}

// An odd value in points[m + 1] allows a break after letter m, so an odd points[1] turns "abcd"
// into "a-bcd".
void CLTxtMng::MarkHyphens(const char* word, char (&out)[512])
{
    HyphenResult points{};
    HyphenateWord(word, points);
    int32 k = 0;
    for (int32 m = 0; word[m] != 0 && k < 254; ++m) {
        out[k++] = word[m];
        if (points[size_t(m + 1)] & 1) out[k++] = '-';
    }
    out[k] = 0;
}

// Gives the index within the word of the letter before the last hyphen that lies ahead of breakAt.
// For "hy-phen-ation" at 10 with breakAt 16, the hyphen after "hy" gives 1 and the second is not
// reached; with 17 the result is 5. 0 stands for no usable hyphen, so one after the first letter
// does not count.
int32 CLTxtMng::HyphenBreakOffset(const char* hyphenated, int32 wordStart, int32 breakAt)
{
    int32 position = wordStart; // the word position reached
    int32 letters = 0;
    int32 result = 0;
    for (int32 k = 0; hyphenated[k] != 0 && position < breakAt; ++k) {
        if (hyphenated[k] == '-') {
            result = letters - 1;
        } else {
            ++letters;
            ++position;
        }
    }
    return std::max(result, 0);
}

void CLTxtMng::GetLineExtent(int32 height, plat::Rect& line, plat::Rect& span)
{
    WrapLineBox box;
    box.flowOption = (mHost && mActiveBox) ? mHost->FlowOptionOf(mActiveBox) : 0;
    box.textBottom = mTextArea.bottom;
    mRunaround.GetLineExtent(height, line, span, box);
}

// Line spacing counts in half lines from 3 up and then outranks the leading: ascent 9, descent 3
// and spacing 3 give 18.
int32 CLTxtMng::SpanHeight(int32 ascent, int32 descent) const
{
    if (mPara.lineSpacing >= 3) return (ascent + descent) * mPara.lineSpacing / 2;
    if (mPara.leading != 0) return mPara.leading;
    return ascent + descent;
}

// Expects PrepareParagraph to have run. R.top enters as the baseline to start from and leaves as
// the one for the next line; the line itself goes into mLine. False means that there is no text at
// start or that the line does not fit, and R may have moved by then.
bool CLTxtMng::BreakLine(int32 start, plat::Rect& R)
{
    const int32 count = CharCount();
    if (!Text() || start < 0 || start >= count) return false;
    mLine = TextLine();
    const int32 mode = mPara.lineSpacing;
    const int32 leading = mPara.leading;
    // With a fixed leading the baseline is already final on entry, so taller characters raise the
    // ascent without moving the line.
    const bool fixedLeading = leading != 0 && mode <= 0;
    const bool hyphenate = mSettings.hyphenation != 0;
    // Hyphenation takes precedence over word wrap. With both off, the line is cut at the first
    // character that does not fit.
    const bool wordWrap = !hyphenate && mSettings.wordWrap != 0;
    const bool firstLine = start == 0;
    // Negative for a hanging first line: a first indent of 0 with a left indent of 10 shifts it by
    // -10. It must be added again whenever a new span is fetched.
    const int32 firstShift = firstLine ? mPara.firstIndent - mPara.leftIndent : 0;
    // A line beginning where the box's text begins takes its first growth unscaled.
    StoryPosition boxStart, boxEnd;
    if (mHost && mActiveBox) mHost->GetBoxTextRange(mActiveBox, &boxStart, &boxEnd);
    bool unscaledGrowth = StoryPosition{CurrentIndex(), start} == boxStart;

    // Step 2: leading spaces after a break go; the span for the line's present height.
    int32 lineStart = start;
    // Spaces opening the paragraph are kept. The scan stops at the last character, so the line
    // still has one to measure.
    if (!firstLine)
        while (lineStart < count - 1 && Text()[lineStart] == kSpace) ++lineStart;
    int32 A = 0, D = 0;
    // Raised by each measurement, while D takes it over only when a character is placed; the
    // character that overflows therefore does not deepen the line.
    int16 runningDescent = 0;
    plat::Rect S;
    GetLineExtent(SpanHeight(A, D), R, S);
    S.left += firstShift;
    int32 x = S.left;

    int32 spaces = 0, trailingSpaces = 0, spaceRun = 0;
    bool haveBreak = false;
    // The line's state just after the latest space. Word wrap returns to it, undoing the text,
    // tabs and height that came later.
    struct Remembered {
        int32 at = 0, x = 0, A = 0, D = 0, baseline = 0, spaces = 0, trailing = 0, spaceRun = 0, tabs = 0;
        plat::Rect span;
    } brk;
    int32 tabCount = 0;
    int32 pendingTab = -1, pendingStart = 0, pendingStopGap = 0; // a right or centre tab to align
    // Clears pendingTab after aligning, so a tab is aligned once, when the end of its text is
    // known.
    auto alignPending = [&](int32 runEnd) {
        if (pendingTab < 0) return;
        int32 gap = mLine.tabs[pendingTab].gap;
        AlignTabRun(&gap, pendingStart, pendingTab, &x, runEnd, pendingStopGap);
        pendingTab = -1;
    };

    int32 breakAt = count;
    bool placedAll = true;
    for (int32 i = lineStart; i < count; ++i) {
        // Step 3: the line must fit above the text area's bottom.
        if (S.top + D + 1 > mTextArea.bottom) return false;
        const uint8 c = Text()[i];
        int16 h = 0, w = 0;
        const int32 xBeforeTab = x;
        bool tab = false;
        if (c == kTab && tabCount < kLineTabCount) {
            // Step 4: resolve the tab; it has no width of its own afterwards.
            tab = true;
            mLine.hasTabs = 1;
            LineTab& entry = mLine.tabs[tabCount];
            int32 stop = -1;
            if (mTabs.hasStops) {
                // The earlier tab's text ends here, so it is aligned first. That can move x, and
                // the search for the next stop must start from the moved x.
                alignPending(x);
                stop = NextTabStop(x - S.left, mTabs);
                // The flag is cleared in the member, so default tabs apply from here on until
                // PrepareParagraph loads the table again.
                if (stop < 0) mTabs.hasStops = 0;
            } else {
                alignPending(x);
            }
            int32 gap;
            if (stop >= 0) {
                const TabStop& ts = mTabs.stops[stop];
                entry = LineTab();
                entry.flags = ts.flags;
                entry.leader = ts.leader;
                gap = ts.position - (x - S.left);
                // An alignment that is neither right nor centre is treated as left and is final at
                // once. The other two take the full gap up to the stop for now and wait for their
                // text: a stop at 100 reached from 40 starts with 60.
                if (ts.Alignment() == kTabLeft || (ts.Alignment() != kTabRight && ts.Alignment() != kTabCenter)) {
                    entry.placed = 1;
                    entry.position = ts.position;
                } else {
                    pendingTab = tabCount;
                    pendingStart = x;
                    pendingStopGap = gap;
                }
            } else {
                entry = LineTab();
                const int32 tabStart = x - S.left + (firstLine ? mPara.firstIndent : 0);
                const int32 position = NextDefaultTab(x);
                if (position > 0) {
                    entry.placed = 1;
                    entry.position = plat::ClampToInt16(position);
                    gap = position - tabStart;
                } else {
                    gap = 0;
                }
                // A default tab is measured just for its height, descent and run; its width is the
                // gap worked out above.
                int16 unusedWidth = 0;
                if (MeasureTextChar(i, &h, &unusedWidth, &runningDescent)) mLine.runs = 1;
            }
            entry.gap = plat::ClampToInt16(gap);
            mLine.tabChars[tabCount] = uint16(i);
            ++tabCount;
            x += gap;
        } else {
            // Step 5: any other character (and a 17th tab) is measured.
            if (MeasureTextChar(i, &h, &w, &runningDescent)) mLine.runs = 1;
            // The line's first character carries no tracking or kerning. This reads mMeasure, so
            // it must follow the cached MeasureTextChar: a glyph 8 wide with tracking 2 measures
            // 10 and counts 8.
            if (i == lineStart) w = plat::ClampToInt16(w - mMeasure.tracking - mMeasure.kerning);
        }

        // Step 6: overflow, else placing. A forced line end is placed with no width (so that a
        // line of only it keeps its font's height) and then ends the line.
        const bool forced = c == kForcedEnd && !tab;
        if (forced) w = 0;
        // Reaching the right edge already overflows: with the edge at 200, a character 10 wide
        // does not fit at 190. For a tab w is 0, as x has moved by the gap.
        bool overflow = !forced && x + w >= S.right;
        if (overflow && tab) {
            // A tab that reaches the span's end is not resolved on this line.
            --tabCount;
            mLine.tabChars[tabCount] = kUnusedTabChar;
            mLine.tabs[tabCount] = LineTab();
            if (pendingTab == tabCount) pendingTab = -1;
            x = xBeforeTab;
        }
        if (overflow && !tab && pendingTab >= 0) {
            // Step 7: a pending right or centre tab may absorb the character.
            alignPending(x + w);
            // The alignment counted this character as part of the tab's text. If the shorter gap
            // made room, the character is placed after all, and the tab keeps that gap for the
            // rest of the line.
            if (x + w < S.right) {
                if (MeasureTextChar(i, &h, &w, &runningDescent)) mLine.runs = 1;
                if (i == lineStart) w = plat::ClampToInt16(w - mMeasure.tracking - mMeasure.kerning);
                overflow = x + w >= S.right;
            }
        }
        if (overflow) {
            placedAll = false;
            breakAt = i;
            if (haveBreak) {
                // Step 8, word wrap: end after the remembered space.
                const int32 grownA = A;
                breakAt = brk.at;
                // The spaces at the break do not count towards the width: x = 120 with a space run
                // of 8 leaves 112.
                x = brk.x - brk.spaceRun;
                spaces = brk.spaces;
                trailingSpaces = brk.trailing;
                // Tabs resolved after the break belong to the text that moves on, so their entries
                // are emptied.
                for (int32 k = brk.tabs; k < tabCount; ++k) {
                    mLine.tabs[k] = LineTab();
                    mLine.tabChars[k] = kUnusedTabChar;
                }
                tabCount = brk.tabs;
                if (brk.A > 0) {
                    // A taller character after the break may have pushed the baseline down; the
                    // line goes back to the one it had at the break.
                    R.top = R.bottom = brk.baseline;
                    A = brk.A;
                    D = brk.D;
                    if (grownA > brk.A) {
                        // The shortened line's span at the restored baseline and kept height.
                        plat::Rect again;
                        GetLineExtent(SpanHeight(A, D), R, again);
                        if (firstLine) again.left += firstShift;
                        // The text keeps its distance from the span's left edge, so x follows when
                        // the new span starts elsewhere than the remembered one.
                        x += again.left - brk.span.left;
                        S = again;
                    } else {
                        S = brk.span;
                    }
                }
            } else if (hyphenate && c != kSpace) {
                char word[256];
                const int32 wordStart = GetWordAt(i, word);
                const int32 wordEnd = wordStart + int32(std::strlen(word));
                // Applies only when the overflow falls within the letters. At punctuation behind
                // the word the line simply ends before that character.
                if (word[0] != 0 && i < wordEnd) {
                    char marked[512];
                    MarkHyphens(word, marked);
                    const int32 offset = HyphenBreakOffset(marked, wordStart, i);
                    // The offset names the last letter to stay, hence the + 1: a word at 10 with
                    // offset 1 breaks at 12. Without a hyphen point the whole word moves to the
                    // next line.
                    const int32 at = offset > 0 ? wordStart + offset + 1 : wordStart;
                    // A word that opens the line and has no hyphen point would leave the line
                    // empty, so it is cut at the overflowing character instead.
                    if (at > lineStart) {
                        for (int32 k = at; k < i; ++k) {
                            int16 hh = 0, ww = 0, dd = 0;
                            // Measures with a state of its own, leaving the cached one alone, and
                            // takes the widths of the moved characters back out of x.
                            MeasureTextCharAt(k, &hh, &ww, &dd);
                            x -= ww;
                            if (Text()[k] == kSpace) --spaces;
                        }
                        breakAt = at;
                        mLine.hyphenated = offset > 0 ? 1 : 0;
                        // Placing the word had reset this count, so the spaces now ending the line
                        // are counted anew.
                        trailingSpaces = 0;
                        for (int32 k = at - 1; k >= lineStart && Text()[k] == kSpace; --k) ++trailingSpaces;
                    }
                }
            }
            break;
        }
        if (h > A) {
            if (!fixedLeading) {
                const int32 grow = h - A;
                int32 delta = grow;
                // Spacing in half lines scales the growth too: at mode 3 a growth of 8 moves the
                // baseline by 12, or by 8 for the first growth at the box's start.
                if (!(mode < 3 && leading == 0)) delta = unscaledGrowth ? grow : grow * mode / 2;
                R.top += delta;
                R.bottom = R.top;
                plat::Rect again;
                // Lower down, the line may meet other obstacles, so its span is fetched again and
                // x moves along with the left edge.
                GetLineExtent(SpanHeight(h, runningDescent), R, again);
                again.left += firstShift;
                x += again.left - S.left;
                S = again;
            }
            unscaledGrowth = false;
            A = h;
        }
        D = runningDescent;
        x += w;
        if (c == kSpace) {
            ++spaces;
            ++trailingSpaces;
            spaceRun += w;
        } else if (!tab) {
            // Spaces before the mark or a forced line end do not count.
            if (c == kParagraphMark || forced) x -= spaceRun;
            else trailingSpaces = 0;
            spaceRun = 0;
        }
        if (forced) {
            // The forced line end stays on its line; a tab before it aligns against its text.
            alignPending(x);
            placedAll = false;
            // The forced end counts as part of this line, so the break lies behind it.
            breakAt = i + 1;
            break;
        }
        if (wordWrap && c == kSpace) {
            // Recorded after the space is placed, so a space that overflows is not itself a break
            // point.
            haveBreak = true;
            brk.at = i + 1;
            brk.x = x;
            brk.A = A;
            brk.D = D;
            brk.baseline = R.top;
            brk.spaces = spaces;
            brk.trailing = trailingSpaces;
            brk.spaceRun = spaceRun;
            brk.tabs = tabCount;
            brk.span = S;
        }
    }
    // Step 9: a tab still pending at the paragraph's end aligns against the text's end.
    if (placedAll) alignPending(x);
    // Step 10.
    if (breakAt == lineStart) D = runningDescent != 0 ? runningDescent : 2;

    // Step 11: store the line.
    mLine.left = S.left;
    mLine.top = mLine.bottom = S.top;
    mLine.right = S.right;
    mLine.first = uint16(lineStart);
    // Can be 0, when not even the first character fits the span.
    mLine.count = uint16(std::max(breakAt - lineStart, 0));
    mLine.ascent = plat::ClampToInt16(A);
    mLine.descent = plat::ClampToInt16(D);
    mLine.width = plat::ClampToInt16(x - S.left);
    // Only spaces between the words are stored: 5 with 1 trailing give 4.
    mLine.spaces = plat::ClampToInt16(std::max(spaces - trailingSpaces, 0));

    // Step 12: the next line's start; every line moves the baseline down by at least 1.
    int32 advance = (leading != 0 && mode < 3) ? leading : D;
    // A line that holds no characters would otherwise be tried again at the same height; moving
    // down brings a repeated call to another span or to the bottom, where it returns false.
    advance = std::max(advance, 1);
    R.top = S.top + advance;
    R.bottom = R.top;
    return true;
}

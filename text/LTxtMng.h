#pragma once
// CLTxtMng: the text engine. Its list part is the paragraph table of the story it is attached to
// (a table borrowed from the story table, never disposed here): one 20-byte entry per paragraph,
// each paragraph's ParagraphRecord in the entry's block (text/ParagraphRecord.h). One engine
// serves every story of a document; the story table attaches it before each operation. The
// clipboard keeps an engine of its own on its own swap file.
//
// Operations work on the current paragraph: LoadParagraph makes one current and brings its
// record into memory, after which the text offset, run-table offset and block pointers describe
// that record (LocateParagraphParts recomputes them after every change of its head).
//
// Every record that comes in from a swap file or a document is checked and, where damaged,
// repaired in memory (RepairParagraphRecord) and marked changed; nothing reaches the user's file
// until a save. Every resize of a record goes through CheckMemError, which shows "Mem error in
// work." and stops the operation with the record as it was. Character counts and run tables
// never pass 65535: the byte primitives refuse such a change and report failure, and a run
// write that would pass it shows message 504 and leaves the paragraph unchanged.
//
// The members are spread over several files by topic: LTxtMng.cpp (attaching, loading, storing
// and the optional blocks), LTxtMngRuns.cpp (attribute runs and inline fields), LTxtMngChars.cpp
// (inserting and deleting characters), LTxtMngAttributes.cpp (effective paragraph attributes,
// tab stops, the text area and the style of a new paragraph).
#include "platform/GdiObjects.h"
#include "platform/Types.h"
#include "support/ListMng.h"
#include "text/ParagraphRecord.h"
#include "text/Sheet.h"
#include "text/TabTable.h"
#include "text/TextBoxLink.h"
#include "text/Runaround.h"
#include "text/TextEngineHost.h"
#include "text/TextLine.h"
#include "text/TextKeys.h"
#include "text/TextMetricsCache.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CTFileMng;
class TextEngineHost;

inline constexpr int32 kParagraphEntrySize = 20;
// The most characters a paragraph takes from typing and pasting; the callers check it.
inline constexpr int32 kMaxParagraphChars = 65500;
// Message 504 of the text group.
inline constexpr int32 kMsgParagraphTooLarge = 4;
inline constexpr int32 kMsgPasteTooLarge = 5;

// The values of the run last looked up, each with its unset marker when the run lacks it.
struct CurrentRun {
    int16 fieldId = -1;
    int16 fieldLength = -1;
    int16 pageStyle = 0; // the stored page-number value (style + 1)
    int16 verticalPosition = -100;
    int16 smallCaps = -1;
    int16 font = -1;
    int16 size = -1;
    int16 typeStyle = -1;
    int16 color = -1;
    int16 shade = -1;
    int16 kerning = -1000;
    int16 tracking = -1000;
    int16 baselineShift = -100;
    int16 first = -1;
    int16 end = -1;

    // The value of a run bit's slot (0 for 0x200 ... 9 for 0x001).
    int16 Slot(int32 slot) const;
    void SetSlot(int32 slot, int16 value);
};

// A story range: (character, character, paragraph, paragraph), end first as stored.
struct StoryRange {
    uint16 endChar = 0;
    uint16 startChar = 0;
    int32 endPara = 0;
    int32 startPara = 0;
};

// Whether a comes before b in the story.
inline bool StoryPositionBefore(const StoryPosition& a, const StoryPosition& b)
{
    return a.paragraph < b.paragraph || (a.paragraph == b.paragraph && a.character < b.character);
}

// Adds the line boxes of a selection's highlight (screen rectangles, empty ones skipped) to the
// region and keeps it within the area.
void AddLineBoxesToRegion(plat::HRgn region, const std::vector<plat::Rect>& boxes, const plat::Rect& area);

class CLTxtMng : public CListMng {
public:
    // An engine on the swap file with no story attached.
    explicit CLTxtMng(CTFileMng* swap);
    // Detaches the story (its table is not disposed) and deletes the highlight region.
    ~CLTxtMng() override;

    // --- The story -------------------------------------------------------------------------
    void SetHost(TextEngineHost* host) { mHost = host; }
    TextEngineHost* Host() const { return mHost; }
    // Takes the story's table handle as the paragraph table; no paragraph is current.
    void AttachStory(MemoryHandle table, int32 entrySize = kParagraphEntrySize);
    // Releases the table without disposing it.
    void DetachStory();
    // Resets the editing state when another story comes in, then keeps the record.
    void SetParentEntry(const StoreEntry& record) override;

    // --- Paragraphs ------------------------------------------------------------------------
    // 1 when the current paragraph cannot be loaded; a record from the swap file is checked
    // (and repaired) first.
    int32 LoadCurrent(uint8 flags) override;
    // Saves a paragraph in memory to the swap file and frees its block: the save's result.
    int32 UnloadCurrent() override;
    // A new paragraph holding only the mark (9 bytes), made current: its id, 0 on failure.
    uint16 AppendEntry(bool mark) override;
    // The same at an index; a given block is adopted as the record.
    uint16 InsertEntry(int32 index, MemoryHandle block, bool mark) override;
    // Every paragraph to a fresh swap extent: the sum of the results.
    int32 ResaveAll();
    // The transfer form: count paragraphs read with new ids, or every paragraph written; the
    // sum of the errors (reading stops at the first).
    int32 ReadEntries(FileHandle file, int32 count);
    int32 WriteAllEntries(FileHandle file);
    virtual bool IsTextList() const { return true; }
    // The story in a document file: its records in table order, then its table. The table's
    // place goes into the parent entry; the entries keep their swap copies.
    int32 WriteTable(FileHandle file, int32 position) override;

    // 0, or 1 when the paragraph cannot be loaded.
    int32 LoadParagraph(int32 index);
    // As LoadParagraph; -1 gives 1 without loading.
    int32 GoToParagraph(int32 index);
    void LocateParagraphParts();
    // The optional blocks of the current paragraph; false on a memory error (record unchanged).
    bool AddLocalAttributes();
    bool RemoveLocalAttributes();
    bool AddTabTable();
    bool RemoveTabTable();
    // True for 0; else shows "Mem error in work." with the number and gives false.
    bool CheckMemError(int32 error);

    // The current paragraph's record (null when none is in memory) and its fields.
    uint8* Record() const;
    uint16 CharCount() const;
    uint32 StyleId() const;
    void SetStyleId(uint32 id);
    const uint8* Text() const;
    uint8 BlockFlags() const { return mCurrent.flags & kParaBlockFlags; }
    LocalParagraphAttributes GetLocalAttributes() const;
    void SetLocalAttributes(const LocalParagraphAttributes& attributes);
    TabTable GetOwnTabTable() const;
    void SetOwnTabTable(const TabTable& table);

    // --- Characters ------------------------------------------------------------------------
    // Room for n more characters (false when the count would pass 65535 or memory ran out).
    bool GrowParagraph(int32 n);
    // Gives back room after n characters were removed.
    void ShrinkParagraph(int32 n);
    // n characters at a position of the current paragraph (nothing beyond the count); the caret
    // moves on by n. False when nothing was inserted.
    bool InsertText(int32 position, const uint8* characters, int32 n);
    bool InsertChar(int32 position, uint8 character);
    // Removes from..to (inclusive); the number removed.
    int32 DeleteChars(int32 from, int32 to, bool keepMark, bool moveCaret);
    // The caret at a position of the current paragraph (at most before the mark), moved off the
    // spaces skipped at a line break; kept where it is clamped when no line holds it. The caret.
    uint16 SetCaret(int32 position, int16 direction);

    // --- Attribute runs --------------------------------------------------------------------
    static int32 CountRunValues(uint16 flags) { return ::CountRunValues(flags); }
    // The current paragraph's runs, decoded (empty without a run table).
    std::vector<AttributeRun> GetRuns() const;
    bool LoadRunAt(int32 character);
    const CurrentRun& GetCurrentRun() const { return mRun; }
    void ClearCurrentRun() { mRun = CurrentRun(); }
    void GetRunBounds(int32 character, int32* end, int32* first) const;
    // After count characters were inserted (count < 0: removed) at a character.
    void ShiftRuns(int32 character, int32 count);
    void ShrinkRuns(int32 character, int32 count);
    void DropEmptyRuns();
    // The flag word and values (by slot, with the field head and page value) a character of the
    // run gets when the new ones are applied to it.
    static void MergeRunValues(const AttributeRun& run, AttributeRun* values, bool replace);
    // Values come in the order of the flag bits: {field id, length} for 0x800, {page value} for
    // 0x400, else one value per value bit from 0x200 down.
    void ApplyRunInParagraph(int32 first, int32 end, uint16 flags, const int16* values, bool replace);
    int32 ApplyRunAttribute(int32 firstChar, int32 firstPara, int32 endChar, int32 endPara, uint16 flags,
                            const int16* values, bool replace);
    void MarkFieldRun(int32 character, int16 fieldId, int16 fieldLength);
    int32 FindFieldRun(int32 character, int32* first) const;
    int32 FieldIdAt(int32 character) const;
    bool IsInsideField(int32 position, bool atPosition) const;
    void SetFieldRunLength(int32 character, int16 length);

    // --- Attributes ------------------------------------------------------------------------
    void GetParagraphAttributes(ParagraphAttributes* out) const;
    void GetTabStops(TabTable* out) const;
    void SetTextRect(const TextArea& area) { mTextArea = area; }
    const TextArea& GetTextRect() const { return mTextArea; }
    uint32 GetNextStyleId() const;

    // --- State -----------------------------------------------------------------------------
    int32 TextOffset() const { return mTextOffset; }
    int32 RunTableOffset() const { return mRunOffset; }
    uint16 Caret() const { return mCaret; }
    void SetCaretRaw(uint16 caret) { mCaret = caret; }
    int32 AnchorParagraph() const { return mAnchorPara; }
    uint16 AnchorChar() const { return mAnchorChar; }
    void SetAnchor(int32 paragraph, uint16 character)
    {
        mAnchorPara = paragraph;
        mAnchorChar = character;
    }
    TextBoxLink* ActiveBox() const { return mActiveBox; }
    void SetActiveBox(TextBoxLink* box) { mActiveBox = box; }
    const StoryRange& Selection() const { return mSelection; }
    void SetSelection(const StoryRange& range) { mSelection = range; }
    bool PendingAttributes() const { return mPendingAttributes != 0; }
    void SetPendingAttributes(bool on) { mPendingAttributes = on ? 1 : 0; }
    // The screen region of the selection highlight last drawn (owned; deleted with the engine).
    plat::HRgn HighlightRegion() const { return mHighlightRegion; }
    void SetHighlightRegion(plat::HRgn region) { mHighlightRegion = region; }
    bool PageNumberRefresh() const { return mPageNumberRefresh != 0; }
    void SetPageNumberRefresh(bool on) { mPageNumberRefresh = on ? 1 : 0; }

protected:
    // The style sheet's style, or "Normal" without a host.
    void GetStyleOf(uint32 id, TextStyle* out) const;
    // Replaces the current paragraph's run table: false (paragraph unchanged) when it would pass
    // 65535 bytes (message 504) or memory ran out.
    bool WriteRuns(const std::vector<AttributeRun>& runs);
    // Writes the current entry back into the table.
    void PutCurrent() { PutEntry(mCurrentIndex, mCurrent); }
    // Grows or shrinks the current record by delta bytes at an offset, moving the rest.
    bool ResizeRecordAt(int32 offset, int32 delta);

    TextEngineHost* mHost = nullptr;
    int32 mTextOffset = kParaHeadSize;
    int32 mRunOffset = 0;
    uint16 mCaret = 0;
    int32 mLocalOffset = 0; // 0 without a local block
    int32 mTabOffset = 0;   // 0 without a tab table
    TextArea mTextArea;
    int32 mAnchorPara = 0;
    uint16 mAnchorChar = 0;
    TextBoxLink* mActiveBox = nullptr;
    CurrentRun mRun;
    // The line under construction is the line breaker's; it joins the state with it.
    plat::HRgn mHighlightRegion;
    uint8 mPageNumberRefresh = 1;
    int16 mJustifyOffset = 0;
    int16 mJustifyRemainder = 0;
    uint8 mShortSpacing = 0;
    uint8 mPendingAttributes = 0;
    StoryRange mSelection;
    StoryRange mRemembered[2];

    // ===== Line breaking, flow into boxes, page numbers and inline fields ====================
    // LTxtMngBreak.cpp (measuring, tabs, one line), LTxtMngFlow.cpp (start positions, a story
    // into one box, line-table upkeep), LTxtMngInline.cpp (page numbers, inline fields).
public:
    // The cache measuring goes through. Without a filler of its own it measures on a 1:1 memory
    // context with the faces of the host's font table; it is emptied when that table changes.
    TextMetricsCache& Metrics() { return mMetrics; }
    // Fills the working copies for the current paragraph (its effective attributes, tab stops
    // and style, the document's text settings, its runs) and clears the run cache.
    void PrepareParagraph();
    void ClearRunCache();
    // One line of the current paragraph from the start character. line comes in as {left,
    // baseline, right, baseline} of the line's start and goes out as the start of the next line.
    // False (nothing stored) when the line does not fit or start is the character count.
    bool BreakLine(int32 start, plat::Rect& line);
    // The line BreakLine built last (its paragraph is the caller's to set).
    const TextLine& BuiltLine() const { return mLine; }
    // One character of the current paragraph: height (size plus rise), advance; descent is raised
    // to the character's. True when an attribute run applied. The At form bypasses the cache.
    bool MeasureTextChar(int32 position, int16* height, int16* width, int16* descent);
    bool MeasureTextCharAt(int32 position, int16* height, int16* width, int16* descent);
    // The index of the nearest stop right of x (0 < p < 32000), or -1.
    static int32 NextTabStop(int32 x, const TabTable& table);
    // The next default tab stop right of x, measured from the text area's left edge.
    int32 NextDefaultTab(int32 x) const;
    // Aligns the text after a right or centre tab (see the .cpp).
    void AlignTabRun(int32* gap, int32 tabStart, int32 tabIndex, int32* x, int32 runEnd, int32 stopGap);
    // The start of the word around a position and the word (at most 252 characters) in word.
    int32 GetWordAt(int32 position, char (&word)[256]) const;
    // The word with a "-" after each character that a hyphenation point follows.
    static void MarkHyphens(const char* word, char (&out)[512]);
    // The characters in front of the last hyphen before the break, less 1; 0 for none.
    static int32 HyphenBreakOffset(const char* hyphenated, int32 wordStart, int32 breakAt);
    // The free span of a line around the loaded outlines (the active box's flow option).
    void GetLineExtent(int32 height, plat::Rect& line, plat::Rect& span);

    // The start {left, baseline, right, baseline} of a paragraph's first line after the box's
    // line lineIndex (-1: the box has none yet; its table is emptied). Makes the paragraph
    // current; false when it cannot be loaded.
    bool GetParagraphStartRect(bool continuing, int32 paragraph, int32* lineIndex, plat::Rect* out);
    // The start of line lineIndex of the box when it is rebuilt (the paragraph is current).
    void GetLineStartRect(bool continuing, int32 paragraph, int32 lineIndex, plat::Rect* out);
    // Lays the story out into the box (the host's active box when null) from the character
    // after startChar; end gets the last character placed. A start of (0, 0) is the story's
    // start, where nothing is placed yet, unless startPlaced says that an earlier box of the
    // chain shows character 0 of paragraph 0 (a box ending there gives (0, 0) as well).
    void FlowIntoBox(int32 startPara, int32 startChar, StoryPosition* end, TextBoxLink* box = nullptr,
                     bool startPlaced = false);
    // Line-table upkeep for the active box: first characters of the current paragraph's lines
    // from line `from` on (direction 2 adds delta), and every line from `from` moved down.
    void ShiftLineStarts(int32 delta, int32 from, int32 direction);
    void ShiftLinesDown(int32 delta, int32 from);
    // The active box's line table, or null.
    TextLineTable* ActiveLines() const;
    bool MatchSelected() const { return mMatchSelected; }
    void SetMatchSelected(bool on) { mMatchSelected = on; }

    // Rewrites the page number that begins at a position (the current run looked up there).
    void UpdatePageNumber(int32 position);
    // Rewrites the inline field whose run is current, at a position.
    void RefreshFieldText(int32 character);
    // Page numbers and fields of the current paragraph from a character on.
    void RefreshInlineCharacters(int32 first);

private:
    struct MeasureState {
        const CharMetrics* metrics = nullptr;
        int32 size = 0;      // the height before the rise
        int32 rise = 0;
        int32 drop = 0;
        int32 kerning = 0;
        int32 tracking = 0;
        bool smallCaps = false;
        bool inRun = false;
    };
    // Looks up the run over a position in the working runs (null for none).
    const AttributeRun* WorkingRunAt(int32 position) const;
    void SelectMeasureState(int32 lookup, MeasureState* state);
    bool MeasureWith(int32 position, bool useCache, int16* height, int16* width, int16* descent);
    int32 SpanHeight(int32 ascent, int32 descent) const;
    int32 DefaultTabGap(int32 position) const;
    void EnsureMetricsSource();
    // Writes text over or into the paragraph from position i on, as page numbers and fields do.
    void RewriteAt(int32 position, const std::string& text, bool numberOnly);
    void InsertLikePrevious(int32 i, uint8 character);

    TextMetricsCache mMetrics;
    std::unique_ptr<plat::Dc> mMeasureDc;
    bool mOwnFiller = false;
    uint32 mFontStamp = 0;
    CRunaround mRunaround;
    TextLine mLine;
    ParagraphAttributes mPara;
    TabTable mTabs;
    CharAttributes mStyleChars;
    TextSettings mSettings;
    std::vector<AttributeRun> mWorkRuns;
    MeasureState mMeasure;
    int32 mCacheFirst = -1; // the cached run [first, end); -1 when empty
    int32 mCacheEnd = -1;
    bool mLastLookupField = false;
    bool mMatchSelected = false;

    // ===== Drawing lines, reflow after one keystroke, the caret ==============================
    // LTxtMngDraw.cpp (lines, rules, boxes, the overflow marker), LTxtMngCaret.cpp (line lookup,
    // line alignment, the caret point, switching boxes), LTxtMngReflow.cpp (reflow after typing or
    // deleting one character). Drawing goes to the host's drawing context in view units; every
    // advance is measured with the metrics cache at the converted size (MeasureScreenChar), so
    // the drawing, the caret and hit tests agree.
public:
    // Lines first..last (1-based) of the active box; erase fills each line's band white first.
    // fromChar: in paragraphs without runs, tab leaders and tab erasing only from that character.
    void DrawLines(int32 first, int32 last, bool erase, int32 fromChar);
    // One line (a copy: its left end takes the alignment offset).
    void DrawLine(TextLine line, bool firstOfParagraph, bool erase, int32 fromChar);
    // Every line of the box (the host's active box when null), which becomes the active box;
    // fillWhite fills the text area first and erases each line.
    void DrawBox(TextBoxLink* box, bool fillWhite);
    // Fills the text area below the last line white (mode 1 also below the most negative
    // baseline shift met while drawing).
    void EraseBelowText(int32 mode);
    // Selects the face of a font id of the host's font table; nothing without such an id.
    void SelectFontById(int16 fontId, plat::Dc& dc);
    // The advance of one character of the current paragraph in view units (tracking and kerning
    // included; *spacing gets their part when given), with the working copies PrepareParagraph
    // filled for it.
    int32 MeasureScreenChar(int32 position, int32* spacing = nullptr);

    // The 1-based line of the active box holding a character of a paragraph, 0 for none.
    int32 FindLine(int32 character, int32 paragraph) const;
    // A character skipped at a line break moves to the next line's start (direction 1) or the
    // previous line's last character (0); 65535 when no line of the paragraph holds it.
    int32 ClampToLine(int32 character, int32 paragraph, int16 direction) const;
    // Fills the justification state for the line and moves its left end for centred and
    // right-aligned lines.
    void GetLineAlignment(TextLine& line, int32 alignment);
    int16 JustifyOffset() const { return mJustifyOffset; }
    int16 JustifyRemainder() const { return mJustifyRemainder; }
    bool ShortSpacing() const { return mShortSpacing != 0; }
    // The caret point in document or view units; with setHeight also the caret height.
    void GetCaretDocPoint(plat::Point* out, bool setHeight);
    void GetCaretScreenPoint(plat::Point* out, bool setHeight);
    int32 CaretHeight() const { return mCaretHeight; }
    // Switches the text tool to the box of the chain that shows the story position; true when it
    // switched.
    bool ActivateBoxAt(TextBoxLink* box, int32 character, int32 paragraph);

    // After one character was typed at a position of the current paragraph: rebuilds the lines
    // from the one holding it; true when the following lines only had to be shifted. False (or
    // the box's deferred-reflow byte set) asks the caller to reflow the whole box.
    bool ReflowAfterTyping(int32 position, bool redraw);
    // After one character was deleted at a position: rebuilds that line; true when that was
    // enough.
    bool ReflowAfterDeletion(int32 position);

private:
    // How the justification units of a line are handed out, gap by gap from the left.
    struct JustifyShares {
        bool active = false;
        bool perChar = false;
        int32 amount = 0;
        int32 extra = 0; // gaps that get one unit more (or, short, the only ones that get one)
        bool shortSpacing = false;
        int32 Next()
        {
            if (!active) return 0;
            if (shortSpacing) return extra > 0 ? (--extra, 1) : 0;
            if (extra > 0) {
                --extra;
                return amount + 1;
            }
            return amount;
        }
    };
    // The alignment applied to a line as drawing and the caret use it (none for the last line of
    // an alignment-5 paragraph); the shares of its gaps.
    JustifyShares AlignForDrawing(TextLine& line, int32 alignment, int32 paragraphCount);
    // The x of the caret before a character of the line (in view units when screen is set).
    // With stopX (view units) the walk ends at the first character whose middle lies right of it:
    // stoppedAt gets that character (or the end of the walk) and the result is its left edge.
    int32 CaretXOnLine(const TextLine& line, int32 caret, JustifyShares shares, bool screen,
                       const int32* stopX = nullptr, int32* stoppedAt = nullptr);
    // The index of the caret's line in the active box, or 0 (the last line when none holds it
    // and useLast is set).
    int32 CaretLineIndex(bool useLast) const;
    // Whether lines end by hyphenation; the line a reflow after a change at a position must start
    // from when they do (the line before the one the position's word begins on).
    bool HyphenationOn() const;
    int32 HyphenationStartLine(int32 position, int32 holder) const;
    void DrawRule(plat::Dc& dc, const ParagraphRule& rule, int32 x1, int32 x2, int32 y);
    void FillWhite(plat::Dc& dc, int32 left, int32 top, int32 right, int32 bottom);
    // Spaces of the given width over a gap; nothing when either width is 0 or less.
    void DrawSpaces(plat::Dc& dc, int32 x, int32 y, int32 width, int32 space);
    void SelectDrawFont(plat::Dc& dc, int16 font, int32 size, uint16 style, int16 color, int16 shade);

    // The character state drawing and screen measuring use at a position of the current
    // paragraph (document units; the run, when there is one, over the style).
    struct DrawCharState {
        int16 font = 0;
        int32 size = 12;
        uint16 typeStyle = 0;
        bool smallCaps = false;
        int32 tracking = 0;
        int32 kerning = 0;
        int32 shift = 0;   // a run's baseline shift (-36 or more), else 0
        int32 vertical = 0; // the vertical offset (negative is up)
        int16 color = 15;
        int16 shade = 100;
        const AttributeRun* run = nullptr;
    };
    DrawCharState DrawStateAt(int32 position) const;
    // The advance of a character in the state's font at the converted size (no spacing).
    int32 ScreenWidthOf(const DrawCharState& d, uint8 c);
    int32 StyleVerticalOffset() const;

    JustifyShares mShares;
    int32 mCaretHeight = 0;
    int32 mMostNegativeShift = 0; // doc units, of the lines drawn last

    // ===== Editing: typing, deleting, joining, the caret, plain text ========================
    // LTxtMngEdit.cpp. The edits work on the current paragraph and leave the caret and the
    // anchor where the text tool expects them; the caller reflows and redraws.
public:
    // The paragraph attributes a local block can override (all but the relative leading).
    static constexpr uint16 kParagraphOverrideBits = kLocalAlignment | kLocalFirstIndent | kLocalRightIndent |
                                                     kLocalLeftIndent | kLocalSpaceBefore | kLocalSpaceAfter |
                                                     kLocalKeepTogether | kLocalKeepWithNext | kLocalLeading |
                                                     kLocalLineSpacing;
    // One character at a position of the current paragraph. A paragraph mark (13) splits the
    // paragraph there, but only when a line of the active box shows the position; any other
    // character is not typed right after a page number.
    void TypeChar(int32 position, uint8 character);
    // Splits the current paragraph before a position (see the .cpp): the second half becomes
    // current with the caret at 0. False (nothing changed) on a memory error.
    bool SplitParagraph(int32 position);
    // Deletes the character at a position, or at the mark (forward) or at 0 (backward) joins the
    // paragraph with the next or previous one. False only when two paragraphs were joined.
    bool DeleteCharOrJoin(int32 position, bool forward);
    // Appends paragraph first + 1 to paragraph first, which becomes current with the caret at
    // the join. False (message 504, nothing changed) when the result would pass
    // kMaxParagraphChars, or when a paragraph cannot be loaded.
    bool JoinParagraphs(int32 first);
    // Deletes [firstChar, endChar) from paragraph firstPara to paragraph endPara. False when
    // nothing could be deleted (a join that would be too large is refused whole).
    bool DeleteRange(int32 firstPara, int32 firstChar, int32 endPara, int32 endChar, bool keepMark);
    // The list's own removal of whole entries stays reachable beside it.
    using CListMng::DeleteRange;
    // The frame table's selection, or the whole selected story.
    bool DeleteSelection(bool keepMark);
    // The selection into the host's clipboard engine; false without a selection or on failure.
    bool CopySelectionToClipboard();
    void CaretRight();
    void CaretLeft();
    // Each line of the Windows-1252 text (ending at CR, LF or CR LF) as a paragraph of its own:
    // in front of the story (atFront) or between the halves of the current paragraph split at
    // the caret. Lines over 65000 characters are cut. 0, or the first error.
    int32 InsertPlainText(const uint8* text, int32 size, bool atFront);
    int32 InsertPlainText(MemoryHandle text, bool atFront);
    // The story as text, paragraphs separated by CR. 1 when a paragraph could not be loaded (its
    // text is missing, the rest is there) or memory ran out (out is then null).
    int32 GetPlainText(MemoryHandle* out);
    // The typographic quotes of the document's settings (Windows-1252 codes); false when they
    // are off or the style has none.
    bool GetQuoteCharacters(uint8* opening, uint8* closing, bool doubleQuotes) const;
    // After an edit: when the caret lies outside the active box of a chain, the box of the chain
    // that shows it becomes the text tool's box; true when it switched. Text beyond a chain's
    // last box is not continued in a further frame (see the .cpp).
    bool ActivateOverflowBox(bool caretCheck);

    // ===== Attribute exchange with the text tool, formatting commands =======================
    // LTxtMngCommands.cpp. A command works on the selection the active box shows (the whole
    // story when it is selected), or on the caret's paragraph; character commands without a
    // selection only mark the typing attributes pending.
    // The attributes at an insertion point (-1: the caret) to the text tool; nothing while the
    // active box shows a selection.
    void ReportCaretAttributes(int32 position);
    // The run text typed at a position gets: its flag word (0 when the style cannot be read),
    // the values in flag-bit order in values (room for kRunValueSlots).
    uint16 BuildTypingRun(int32 position, int16* values);
    bool AttributesDifferFromTool() const;
    // The current paragraph's style with its effective paragraph attributes and tab stops.
    void GetStoryStyle(TextStyle* out) const;

    void SetFont(int16 fontId);
    void SetFontSize(int16 size);
    // A style bit toggles, with kTypeStyleAdd it is set; 0 is plain.
    void SetTypeStyle(int16 value);
    void SetSmallCaps(int16 value);
    void SetVerticalPosition(int16 value);
    void SetBaselineShift(int16 value);
    // Text colour and shade (attribute kind 3 only; see LTxtMngKeys.cpp).
    void SetTextColor(int16 color, int32 kind);
    void SetTextShade(int16 shade, int32 kind);
    // Tracking over a selection, kerning of the character at the caret.
    void SetTrackingOrKerning(int16 value);
    // The text tool's values for the mask's run bits; styleBits picks the type-style bits.
    void ApplyCharacterAttributes(uint16 mask, uint16 styleBits);

    void SetParagraphStyle(uint32 styleId);
    void SetLeading(int16 leading);
    void SetLineSpacing(int16 mode);
    void SetAlignment(int16 alignment);
    // 1: the text tool's paragraph attributes that differ from the effective ones become local
    // overrides; 0: the local overrides go.
    void ApplyParagraphAttributes(bool apply);
    void SetTabStops(const TabTable& table);
    // What the selection has in common to the text tool (see the .cpp for the markers); the
    // paragraph that was current, which is current again.
    int32 ReportSelectionAttributes();
    // The character as an inline page number of a numbering style (0-4).
    void MarkPageNumberRun(int32 numberingStyle, int32 character);

private:
    // The story keeps at least one paragraph; the empty one appended is current.
    void EnsureOneParagraph();
    // The range of a command: false without a selection shown.
    bool CommandRange(StoryPosition* start, StoryPosition* end, bool* wholeStory) const;
    // A character attribute over the selection, or pending typing attributes without one.
    bool ApplyCharacterCommand(uint16 bit, int16 value);
    void FinishCharacterCommand(bool wholeStory);
    // The paragraphs a paragraph command works on.
    void ParagraphRange(int32* first, int32* last, bool* selection, bool* wholeStory) const;
    void FinishParagraphCommand(bool selection, bool wholeStory);
    // Sets (value given) or clears an override of the current paragraph's local block; the block
    // goes when its last override does.
    void SetOverride(uint16 bit, const int16* value);
    // The same over the paragraphs of a paragraph command (0 clears), then the redraw.
    void OverrideParagraphs(uint16 bit, int16 value);
    // Writes into the local block every attribute among bits whose value in `from` differs from
    // `against`, with the value of `from`; the bits written.
    static uint16 TakeDiffering(const ParagraphAttributes& from, const ParagraphAttributes& against, uint16 bits,
                                LocalParagraphAttributes* local);

    // ===== Keys, selection geometry, paste, find and replace ================================
    // LTxtMngKeys.cpp (the keys with and without a selection, paste, the click ranges, the text
    // colour and shade), LTxtMngSelect.cpp (points and story positions, the highlight),
    // LTxtMngFind.cpp (find and replace). Key events come from MakeTextKeyEvent (text/TextKeys.h).
public:
    // The keyboard entry: false without an active box, else whether the key was handled.
    bool HandleKey(const TextKeyEvent& key);
    bool HandleCaretKey(const TextKeyEvent& key);
    bool HandleSelectionKey(const TextKeyEvent& key);
    // The clipboard engine's paragraphs at the caret or over the selection.
    void PasteFromClipboard();
    // The character range of the current paragraph a double (2, word), triple (3, line) or
    // quadruple (4, paragraph) click selects at the caret; 0 to 0 for other kinds.
    void GetClickRange(int32* start, int32* end, int32 kind);
    // The remembered caret point (document units); Up and Down keep its x.
    plat::Point RememberedCaretPoint() const { return mCaretPoint; }
    void RememberCaretPoint();

    // The caret at the character nearest a view point (only while the text tool is current and
    // the active box has lines).
    void PlaceCaretAtPoint(plat::Point viewPoint);
    // The line of the active box under a view y: the first whose bottom (baseline plus descent)
    // lies below it, so a point above the first line is on it; 0 below the last line.
    int32 LineAtViewY(int32 viewY) const;
    // The story position a view point gives (paragraph -1 below every line), the caret point
    // there and the line's height (view units); the caret stays where it is.
    void HitTest(plat::Point viewPoint, plat::Point* caretPoint, int32* height, StoryPosition* position);
    // The view point at a character's left edge on its line's baseline plus descent, and the
    // line's ascent; false when no line of the active box holds the position.
    bool GetCharScreenPoint(plat::Point* out, int32 character, int32 paragraph, int32* height);
    // Inverts the selection the box (null: the active box) shows and keeps its region; 0 when
    // nothing was drawn, else the result of restoring the drawing context.
    int32 HighlightSelection(TextBoxLink* box);
    // Takes the highlight off the screen (see the .cpp).
    void RemoveHighlight();

    // Find and replace: mode 0 find next, 1 replace, 2 replace all.
    void FindReplace(int32 mode, const FindReplaceRecord& search);
    // The next match from a character of the current paragraph on, into the found range.
    void FindText(int32 startChar, const FindReplaceRecord& search);
    // Whether the found range stands as a whole word (always with the switch off).
    bool IsWholeWord(bool wholeWord);
    // Replaces the found range; false when the paragraph would grow too large (message 505).
    bool ReplaceFound(const uint8* replace);
    // The selection as the find text (length-prefixed; empty unless one paragraph holds 1 to 254
    // selected characters), which becomes the found range.
    void GetSelectedText(uint8 (&out)[256]);
    const FoundRange& Found() const { return mFound; }

private:
    // The box the text tool works in, bound as the engine's active box; null without one.
    TextBoxLink* BindHostBox();
    // The whole box laid out again by the frame table, drawn, the area below erased and the
    // boxes after it marked when its end moved; the current paragraph and caret are kept.
    void ReflowAndRedrawBox(TextBoxLink* box);
    // Whether a story position lies before the box's first or after its last character.
    bool BeforeBox(TextBoxLink* box, int32 paragraph, int32 character) const;
    bool AfterBox(TextBoxLink* box, int32 paragraph, int32 character) const;
    // The typed character after the smart-quote and forced-line-end rules.
    uint8 TypedCharacter(const TextKeyEvent& key, int32 position);
    // Typing at the caret (no selection).
    bool TypeAtCaret(const TextKeyEvent& key);
    bool DeleteAtCaret(bool forward);
    bool VerticalMove(bool up, bool shift);
    // The selection the box shows (the whole story when it is selected); false for none.
    bool ShownSelection(StoryPosition* start, StoryPosition* end);
    void ShowSelection(const StoryPosition& start, const StoryPosition& end);
    void ClearShownSelection();
    // The kept highlight region deleted without painting (the text under it was redrawn).
    void DiscardHighlight();
    // The host shows what was painted over a region (view units).
    void ShowRegionDrawn(plat::HRgn region);
    // The line of the active box that shows a position for the selection geometry (a position
    // at a line's end stays on it unless the click kind is 3); 0 for none.
    int32 LineForPosition(int32 character, int32 paragraph) const;
    // The character of a line under a view x, and the x of its left edge.
    int32 CharacterAtX(int32 lineIndex, int32 viewX, int32* caretX);
    void FindNext(const FindReplaceRecord& search);
    // The text colour (kRunColor) or shade (kRunShade) of the selection, or pending without one.
    void ApplyColorCommand(uint16 bit, int16 value, int32 kind);

    plat::Point mCaretPoint;
    FoundRange mFound;

    // ===== Spell checking =====================================================================
    // LTxtMngSpell.cpp: the Spelling command against the user dictionary (text/SpellDict.h),
    // word by word through the check's range, with the spelling dialog (dialogs/DlgSpellCheck.h).
public:
    static constexpr int32 kSpellParagraph = 0;
    static constexpr int32 kSpellStory = 1;
    static constexpr int32 kSpellWord = 2;
    // The spelling dialog the check runs over the first suspect word, installed by the program's
    // windows; without one the check ends there.
    using SpellingDialog = std::function<void(CLTxtMng& engine, std::string_view word, int32 mode)>;
    static void SetSpellingDialog(SpellingDialog dialog);
    // The command: the caret's paragraph, the whole story or the word at the caret. Beep 14 when
    // no dictionary opens; "Spell Check complete." when the range holds no suspect word.
    void CheckSpelling(int32 mode);
    // The next word of the check's range that the dictionary does not hold (in word mode the
    // word itself), selected: 0 with the word, 1 when the range is done.
    int32 FindNextSuspectWord(std::string* word);
    // The word at or after the caret in the current paragraph: its start, its end (exclusive)
    // and its characters; false (end at the paragraph mark) when none is there, or for a word of
    // 254 or more characters.
    bool ExtractWord(int32* start, int32* end, std::string* word);
    // The checked word replaced by the text (at most 255 characters), which takes the attributes
    // of its first character; false, with message 505 and the word kept, when the paragraph
    // would pass kMaxParagraphChars.
    bool ReplaceCheckedWord(std::string_view text);
    // The checked word as the box's selection, highlighted, and the view scrolled to it.
    void SelectCheckedWord();
    void ClearCheckedWord();
    int32 SpellReplacements() const { return mSpell.replacements; }

private:
    // The range replaced by the text: the find's limit on the paragraph while both are in it, or
    // (limitResult) kMaxParagraphChars on the result.
    bool ReplaceRange(const FoundRange& range, const uint8* replace, bool limitResult);

    struct SpellCheckState {
        int32 mode = kSpellParagraph;
        int32 endPara = 0;   // exclusive
        int32 paragraph = 0; // the paragraph being checked
        int32 wordStart = 0;
        int32 wordEnd = 0;
        int32 replacements = 0;
    };
    SpellCheckState mSpell;
};

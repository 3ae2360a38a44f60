// What the text engine and the text tool tell each other (the attributes at the caret, the run
// typed text gets, what a selection has in common), and the formatting commands of the text
// tool: character attributes as runs, paragraph attributes as local overrides, tab stops, page
// numbers.
#include "text/LTxtMng.h"

#include "support/AlertMessages.h"
#include "text/TextEngineHost.h"

#include <algorithm>

namespace {

// The markers of a merged record.
constexpr int16 kNoValue = -1111;
// Stands for values that differ across a selection, for attributes where -1 is not a real value.
constexpr int16 kMixed = -1;
// The same marker for the one-byte keep settings, which cannot hold -1 as such.
constexpr uint8 kMixedByte = 255;
constexpr int16 kBeepKerningRefused = 10;
constexpr int16 kBeepInsideField = 5;

// Whether a run value of a slot counts as set when typing next to it.
bool CarriesValue(int32 slot, int16 value)
{
    // The unset marker depends on the attribute, because a negative number can be a real setting.
    // A vertical position of -3 counts as set and -100 does not; kerning and tracking count from
    // -500 up; the rest count from 0 up.
    const uint16 bit = RunBitOfSlot(slot);
    if (bit == kRunVertical) return value != -100;
    if (bit == kRunKerning || bit == kRunTracking) return value >= -500;
    return value >= 0;
}

} // namespace

// --- Attribute exchange ---------------------------------------------------------------------

void CLTxtMng::ReportCaretAttributes(int32 position)
{
    // With a selection the attributes come from ReportSelectionAttributes instead, so a plain
    // caret report must not overwrite them.
    if (!mHost || mHost->HasSelection() || !Record()) return;
    const int32 p = position < 0 ? int32(mCaret) : position;
    // The caret takes its look from the character before it; at the paragraph's start character 0
    // serves.
    const int32 before = p > 0 ? p - 1 : 0;
    mHost->SetToolFieldEntry(kNoValue);
    const CSheet* sheet = mHost->StyleSheet();
    TextStyle style;
    if (!sheet || !sheet->GetStyle(StyleId(), &style)) return;
    if (BlockFlags() & kParaHasRuns) {
        const int32 field = FieldIdAt(before + 1);
        if (field >= 0) mHost->SetToolFieldEntry(mHost->FieldListIndex(int16(field)));
        LoadRunAt(before);
        // This is a reference to mRun, which the next LoadRunAt refills. Values of the character
        // before the caret have to be read before that second load.
        const CurrentRun& run = mRun;
        CharAttributes& c = style.chars;
        if (run.size >= 0) c.size = run.size;
        if (run.font >= 0) c.font = run.font;
        // The add flag tells how a run was applied and is no style bit, so it is stripped before
        // the tool sees the value.
        if (run.typeStyle >= 0) c.typeStyle = int16(run.typeStyle & ~kTypeStyleAdd);
        if (run.color >= 0) c.color = run.color;
        if (run.shade >= 0) c.shade = run.shade;
        if (run.smallCaps >= 0) c.smallCaps = run.smallCaps;
        if (run.verticalPosition != -100) c.verticalPosition = run.verticalPosition;
        if (run.baselineShift >= -36) c.baselineShift = run.baselineShift;
        // The kerning belongs to the character after the caret.
        LoadRunAt(before + 1);
        if (mRun.kerning >= -500) c.kerning = mRun.kerning;
    }
    GetParagraphAttributes(&style.paragraph);
    mHost->SetStyleRecord(style);
}

// Collects the tool's attributes that text typed at the position must state for itself. The values
// are packed in slot order, one for each bit in the returned flags, so the array needs room for
// kRunValueSlots entries. A result of 0 means no run is needed or no style could be read.
uint16 CLTxtMng::BuildTypingRun(int32 position, int16* values)
{
    const CSheet* sheet = mHost ? mHost->StyleSheet() : nullptr;
    TextStyle style;
    if (!sheet || !Record() || !sheet->GetStyle(StyleId(), &style)) return 0;
    const CharAttributes tool = mHost->TextToolStyle().chars;
    // The run before the position is the one compared with; at position 0 there is none, and the
    // cleared run stands in.
    if (position > 0) LoadRunAt(position - 1);
    else ClearCurrentRun();
    const CurrentRun run = mRun;
    uint16 flags = 0;
    int32 k = 0;
    for (int32 slot = 0; slot < kRunValueSlots; ++slot) {
        const int16 value = tool.Slot(slot);
        // A value equal to the style's is left out unless the neighbouring run sets that slot.
        // With style and tool at size 12 after a run of size 18, the 12 is still written, so it is
        // stated rather than left to the neighbour.
        if (value == style.chars.Slot(slot) && !CarriesValue(slot, run.Slot(slot))) continue;
        const uint16 bit = RunBitOfSlot(slot);
        flags |= bit;
        // The add flag makes the bits be set; without it a type style toggles.
        values[k++] = bit == kRunTypeStyle ? int16(value | kTypeStyleAdd) : value;
    }
    return flags;
}

// Compares the tool with the paragraph's style alone. Runs and local overrides play no part, so
// text that carries its own run can still match here.
bool CLTxtMng::AttributesDifferFromTool() const
{
    if (!mHost || !Record()) return false;
    TextStyle style;
    GetStyleOf(StyleId(), &style);
    const CharAttributes tool = mHost->TextToolStyle().chars;
    for (int32 slot = 0; slot < kRunValueSlots; ++slot)
        if (tool.Slot(slot) != style.chars.Slot(slot)) return true;
    return false;
}

// The order matters: the style fills the whole record first, then the paragraph's effective
// attributes and tab stops replace the style's own.
void CLTxtMng::GetStoryStyle(TextStyle* out) const
{
    GetStyleOf(StyleId(), out);
    GetParagraphAttributes(&out->paragraph);
    GetTabStops(&out->tabs);
}

// --- Character commands ---------------------------------------------------------------------

bool CLTxtMng::CommandRange(StoryPosition* start, StoryPosition* end, bool* wholeStory) const
{
    *wholeStory = false;
    if (!mHost) return false;
    // For a whole story the end names the last paragraph but character 0, not its length.
    // ReportSelectionAttributes puts the length in itself when wholeStory is set.
    if (mHost->IsStorySelected() && Count() > 0) {
        *wholeStory = true;
        *start = StoryPosition();
        *end = StoryPosition{Count() - 1, 0};
        return true;
    }
    return mHost->GetSelection(start, end);
}

// Returns false when there is no selection. The text is then unchanged and mPendingAttributes is
// set, and callers such as SetFontSize use the result to do what a bare caret needs.
bool CLTxtMng::ApplyCharacterCommand(uint16 bit, int16 value)
{
    StoryPosition start;
    StoryPosition end;
    bool whole = false;
    if (!CommandRange(&start, &end, &whole)) {
        mPendingAttributes = 1;
        return false;
    }
    ApplyRunAttribute(start.character, start.paragraph, end.character, end.paragraph, bit, &value, false);
    FinishCharacterCommand(whole);
    return true;
}

// A whole-story change can move lines in other boxes, so the story is marked for reflow before the
// redraw and the linked boxes are updated after it. The story selection flag is also cleared. A
// smaller change marks the active box.
void CLTxtMng::FinishCharacterCommand(bool wholeStory)
{
    if (!mHost) return;
    if (wholeStory) {
        mHost->MarkStoryForReflow();
        mHost->SetStorySelectionFlag(false);
    } else {
        mHost->MarkBoxChanged(mActiveBox);
    }
    mHost->RedrawPage();
    if (wholeStory) mHost->UpdateLinkedBoxes(mActiveBox);
}

void CLTxtMng::SetFont(int16 fontId) { ApplyCharacterCommand(kRunFont, fontId); }

void CLTxtMng::SetFontSize(int16 size)
{
    // The caret's height follows the size typed next.
    if (!ApplyCharacterCommand(kRunSize, size) && mHost) mHost->UpdateCaret();
}

void CLTxtMng::SetTypeStyle(int16 value)
{
    // Goes on just when a selection was made plain with value 0. Without a selection the raised
    // position and small caps are left alone.
    if (!ApplyCharacterCommand(kRunTypeStyle, value) || value != 0 || !mHost) return;
    // Plain also takes away the tool's raised or lowered position and small caps.
    const CharAttributes tool = mHost->TextToolStyle().chars;
    if (tool.verticalPosition != 0) ApplyCharacterCommand(kRunVertical, 0);
    if (tool.smallCaps != 0) ApplyCharacterCommand(kRunSmallCaps, 0);
}

void CLTxtMng::SetSmallCaps(int16 value) { ApplyCharacterCommand(kRunSmallCaps, value); }
void CLTxtMng::SetVerticalPosition(int16 value) { ApplyCharacterCommand(kRunVertical, value); }
void CLTxtMng::SetBaselineShift(int16 value) { ApplyCharacterCommand(kRunBaseline, value); }

// One value with two meanings: a selection takes it as tracking, a bare caret as kerning of the
// single character after the caret.
void CLTxtMng::SetTrackingOrKerning(int16 value)
{
    StoryPosition start;
    StoryPosition end;
    bool whole = false;
    if (CommandRange(&start, &end, &whole)) {
        ApplyCharacterCommand(kRunTracking, value);
        return;
    }
    if (!mHost || !Record()) return;
    if (mCaret == 0) {
        // A paragraph's first character has nothing before it to be kerned against.
        PlayBeep(kBeepKerningRefused);
        mHost->SetTextToolKerning(0);
        mHost->SendTextAttributes();
    } else {
        mHost->HideCaret();
        ApplyRunInParagraph(mCaret, mCaret + 1, kRunKerning, &value, false);
        mHost->MarkBoxChanged(mActiveBox);
    }
    mHost->ResumeCaret();
    mHost->RedrawPage();
}

// Applies the tool's current values for the attributes named in mask; styleBits names the type
// style bits that were chosen. A selection is changed at once. At a bare caret kerning alone
// reaches the text, and mPendingAttributes is set for the rest.
void CLTxtMng::ApplyCharacterAttributes(uint16 mask, uint16 styleBits)
{
    if (mask == 0 || !mHost) return;
    const CharAttributes tool = mHost->TextToolStyle().chars;
    StoryPosition start;
    StoryPosition end;
    bool whole = false;
    if (CommandRange(&start, &end, &whole)) {
        // Kerning belongs to a caret position, not to a selection.
        const uint16 plainBits = uint16(mask & kRunValueBits & ~(kRunTypeStyle | kRunKerning));
        // Packed like the result of BuildTypingRun: entry k belongs to the k-th set bit in slot
        // order, with no holes for attributes left out of the mask.
        int16 values[kRunValueSlots];
        int32 k = 0;
        for (int32 slot = 0; slot < kRunValueSlots; ++slot)
            if (plainBits & RunBitOfSlot(slot)) values[k++] = tool.Slot(slot);
        if (plainBits)
            ApplyRunAttribute(start.character, start.paragraph, end.character, end.paragraph, plainBits, values, false);
        if (mask & kRunTypeStyle) {
            auto apply = [&](int16 v) {
                ApplyRunAttribute(start.character, start.paragraph, end.character, end.paragraph, kRunTypeStyle, &v,
                                  false);
            };
            // With styleBits 3 and a tool style of 1, bit 1 is applied with the add flag and bit 2
            // without it. A tool style of 0 means plain and is applied as one value.
            if (tool.typeStyle != 0) {
                // Each chosen bit on its own: added when the tool has it, else toggled.
                for (uint16 bit = 1; bit <= 0x40; bit = uint16(bit << 1))
                    if (styleBits & bit) apply(int16(bit | ((tool.typeStyle & bit) ? kTypeStyleAdd : 0)));
            } else {
                apply(0);
            }
        }
        FinishCharacterCommand(whole);
        return;
    }
    if (!Record()) return;
    mHost->HideCaret();
    StoryRange range;
    range.startPara = range.endPara = CurrentIndex();
    range.startChar = mCaret;
    range.endChar = uint16(mCaret + 1);
    // The selection becomes the one character after the caret, the same range the kerning run
    // below covers.
    mSelection = range;
    if (mask & kRunKerning) {
        if (mCaret > 0) {
            int16 kerning = tool.kerning;
            ApplyRunInParagraph(mCaret, mCaret + 1, kRunKerning, &kerning, false);
            mHost->RebindTextManager();
            mHost->RedrawPage();
        } else {
            PlayBeep(kBeepKerningRefused);
            mHost->SetTextToolKerning(0);
        }
    }
    mHost->SendTextAttributes();
    mHost->ResumeCaret();
    mPendingAttributes = 1;
}

void CLTxtMng::MarkPageNumberRun(int32 numberingStyle, int32 character)
{
    if (!Record()) return;
    // Refused inside an existing field, before the numbering style is even looked at.
    if (FieldIdAt(character) >= 0) {
        PlayBeep(kBeepInsideField);
        return;
    }
    if (numberingStyle < 0 || numberingStyle > 4) return;
    // Styles 0 to 4 are stored as 1 to 5, so a stored 0 cannot be mistaken for the first style.
    const int16 value = int16(numberingStyle + 1);
    ApplyRunInParagraph(character, character + 1, kRunPageNumber, &value, false);
}

// --- Paragraph commands ---------------------------------------------------------------------

void CLTxtMng::ParagraphRange(int32* first, int32* last, bool* selection, bool* wholeStory) const
{
    StoryPosition start;
    StoryPosition end;
    *selection = CommandRange(&start, &end, wholeStory);
    // Without a selection both ends are the current paragraph. The clamping afterwards turns an
    // empty story into 0 and -1, so a loop from first to last runs no times.
    if (*selection) {
        *first = start.paragraph;
        *last = end.paragraph;
    } else {
        *first = *last = CurrentIndex();
    }
    *first = std::max(*first, 0);
    *last = std::min(*last, Count() - 1);
}

// Brings back the caret that OverrideParagraphs hid. It hides the caret when there is no
// selection, so the same condition is used here.
void CLTxtMng::FinishParagraphCommand(bool selection, bool wholeStory)
{
    FinishCharacterCommand(wholeStory);
    if (!selection && mHost) mHost->ShowCaret();
}

// Works on the current paragraph. A value sets the override, and null removes it so that the
// style's setting applies again.
void CLTxtMng::SetOverride(uint16 bit, const int16* value)
{
    if (!Record()) return;
    if (value) {
        // The local block must exist before it can be read and written back; if it cannot be
        // added, the paragraph stays as it was.
        if (!AddLocalAttributes()) return;
        LocalParagraphAttributes local = GetLocalAttributes();
        // The bit marks the field as overriding the style, so bit and value have to be stored
        // together.
        local.overrides |= bit;
        switch (bit) {
        case kLocalLeading: local.leading = *value; break;
        case kLocalLineSpacing: local.lineSpacing = *value; break;
        case kLocalAlignment: local.alignment = *value; break;
        default: break;
        }
        SetLocalAttributes(local);
    } else if (BlockFlags() & kParaHasLocal) {
        LocalParagraphAttributes local = GetLocalAttributes();
        local.overrides = uint16(local.overrides & ~bit);
        // When the last override goes, the whole local block goes with it instead of staying
        // behind empty.
        if (local.overrides == 0) {
            RemoveLocalAttributes();
        } else {
            SetLocalAttributes(local);
        }
    }
}

namespace {

// Runs a paragraph change over [first, last] and makes the paragraph that was current current
// again with its caret; a paragraph that cannot be loaded ends the loop.
template <typename Change>
void ForEachParagraph(CLTxtMng& engine, int32 first, int32 last, Change change)
{
    const int32 was = engine.CurrentIndex();
    const uint16 caret = engine.Caret();
    for (int32 p = first; p <= last; ++p) {
        // LoadParagraph returns 0 on success. The change works on the current paragraph, so going
        // on after a failed load would alter the wrong one.
        if (engine.LoadParagraph(p) != 0) break;
        change(p);
    }
    // The caret is an offset into the paragraph that was current, so it is put back once that
    // paragraph has been loaded again.
    if (was >= 0 && was < engine.Count() && engine.LoadParagraph(was) == 0) engine.SetCaretRaw(caret);
}

} // namespace

// A value above 0 becomes an override in the range's paragraphs; 0 or less takes the override
// away.
void CLTxtMng::OverrideParagraphs(uint16 bit, int16 value)
{
    int32 first = 0;
    int32 last = -1;
    bool selection = false;
    bool whole = false;
    ParagraphRange(&first, &last, &selection, &whole);
    if (!selection && mHost) mHost->HideCaret();
    ForEachParagraph(*this, first, last, [&](int32) { SetOverride(bit, value > 0 ? &value : nullptr); });
    FinishParagraphCommand(selection, whole);
}

// Leading 0 removes the override through OverrideParagraphs, while a negative value is ignored,
// which covers the kNoValue marker of a mixed selection.
void CLTxtMng::SetLeading(int16 leading)
{
    if (leading >= 0) OverrideParagraphs(kLocalLeading, leading);
}

// Modes 1, 2 and those above 4 are ignored and leave the paragraphs as they are.
void CLTxtMng::SetLineSpacing(int16 mode)
{
    // One and a half (3) and double (4) lines; 0 or less is single again.
    if (mode <= 0 || mode == 3 || mode == 4) OverrideParagraphs(kLocalLineSpacing, mode);
}

// Alignments of 0 or less are ignored. ReportSelectionAttributes reports 0 for a selection with
// mixed alignments, so passing that value back changes nothing.
void CLTxtMng::SetAlignment(int16 alignment)
{
    if (alignment <= 0 || !Record()) return;
    if (mHost) mHost->HideCaret();
    TextStyle style;
    GetStyleOf(StyleId(), &style);
    const int16 styleAlignment = style.paragraph.alignment;
    int32 first = 0;
    int32 last = -1;
    bool selection = false;
    bool whole = false;
    ParagraphRange(&first, &last, &selection, &whole);
    ForEachParagraph(*this, first, last, [&](int32) {
        // Choosing the style's own alignment removes the override instead of storing a copy of it.
        // With a style alignment of 2, choosing 2 passes null and choosing 3 stores 3.
        SetOverride(kLocalAlignment, alignment == styleAlignment ? nullptr : &alignment);
    });
    if (!mHost) return;
    mHost->MarkBoxChanged(mActiveBox);
    mHost->MarkStoryForReflow();
    mHost->RedrawPage();
    mHost->RebindTextManager();
    mHost->ResumeCaret();
}

// With a selection the style is set paragraph by paragraph and finished like a character command.
// With a bare caret the box is reflowed here, and the keep settings decide which box that starts
// from.
void CLTxtMng::SetParagraphStyle(uint32 styleId)
{
    StoryPosition start;
    StoryPosition end;
    bool whole = false;
    if (CommandRange(&start, &end, &whole)) {
        ForEachParagraph(*this, std::max(start.paragraph, 0), std::min(end.paragraph, Count() - 1), [&](int32) {
            SetStyleId(styleId);
        });
        FinishCharacterCommand(whole);
        return;
    }
    if (!Record()) return;
    if (mHost) mHost->HideCaret();
    SetStyleId(styleId);
    if (!mHost) return;
    mHost->MarkBoxChanged(mActiveBox);
    ParagraphAttributes now;
    GetParagraphAttributes(&now);
    // Compared before ReportCaretAttributes below hands the host the new record, so the tool's
    // keep settings can still be checked against those the new style brought.
    const ParagraphAttributes tool = mHost->TextToolStyle().paragraph;
    if (tool.keepWithNext == now.keepWithNext && tool.keepTogether == now.keepTogether) {
        mHost->ReflowBox(mActiveBox);
        if (mActiveBox) DrawLines(1, mActiveBox->LineCount(), true, 0);
    } else {
        // Changed keep settings can move the paragraph between boxes, so the reflow starts at the
        // box holding its first character. The active box serves if none is found.
        TextBoxLink* holder = mHost->FindBoxForTextPosition(mActiveBox, 0, CurrentIndex());
        mHost->ReflowBox(holder ? holder : mActiveBox);
    }
    EraseBelowText(0);
    mHost->MarkChainForReflow(mActiveBox);
    mHost->RedrawPage();
    mHost->RebindTextManager();
    // A negative position means the caret. By now the new style is set, so the tool receives its
    // values.
    ReportCaretAttributes(-1);
    mHost->ResumeCaret();
}

// With apply false the paragraph's local attributes are dropped and the style rules again. With
// apply true the tool's values that differ from the effective ones are stored as local overrides.
void CLTxtMng::ApplyParagraphAttributes(bool apply)
{
    if (!Record() || !mHost) return;
    TextBoxLink* holder = mHost->FindBoxForTextPosition(mActiveBox, 0, CurrentIndex());
    // True when the paragraph begins in another box than the active one. It also guarantees that
    // holder is not null, which reflowFromHolder relies on.
    const bool elsewhere = holder && holder != mActiveBox;
    auto reflowFromHolder = [&] {
        mHost->ReflowBox(holder);
        mHost->MarkChainForReflow(mActiveBox);
        mHost->RedrawPage();
        mHost->RebindTextManager();
    };
    if (!apply) {
        RemoveLocalAttributes();
        if (elsewhere) {
            reflowFromHolder();
        } else {
            mHost->MarkBoxChanged(mActiveBox);
            mHost->RedrawPage();
        }
        return;
    }
    // Read before the local block is added, so the comparison is with what the paragraph showed
    // until now.
    ParagraphAttributes effective;
    GetParagraphAttributes(&effective);
    const ParagraphAttributes tool = mHost->TextToolStyle().paragraph;
    if (!AddLocalAttributes()) return;
    LocalParagraphAttributes local = GetLocalAttributes();
    // The line-spacing mode is not taken over.
    const uint16 changed = TakeDiffering(tool, effective, uint16(kParagraphOverrideBits & ~kLocalLineSpacing), &local);
    // Added to the bits already there: an earlier override that still matches the tool stays in
    // force.
    local.overrides |= changed;
    SetLocalAttributes(local);
    // Spacing is tested first because its reflow covers the whole story. A keep change matters
    // beyond the active box just when the paragraph starts elsewhere.
    if (changed & (kLocalSpaceBefore | kLocalSpaceAfter)) {
        // The spacing moves every later line of the story.
        mHost->MarkStoryForReflow();
        mHost->RedrawPage();
    } else if ((changed & (kLocalKeepTogether | kLocalKeepWithNext)) && elsewhere) {
        reflowFromHolder();
    } else {
        mHost->MarkBoxChanged(mActiveBox);
        mHost->RedrawPage();
    }
}

// A table without stops removes the paragraphs' own tables; otherwise a copy is stored in the
// paragraphs of the range.
void CLTxtMng::SetTabStops(const TabTable& table)
{
    int32 first = 0;
    int32 last = -1;
    bool selection = false;
    bool whole = false;
    ParagraphRange(&first, &last, &selection, &whole);
    ForEachParagraph(*this, first, last, [&](int32) {
        if (table.hasStops == 0) {
            // The style's stops apply again.
            RemoveTabTable();
        } else if (AddTabTable()) {
            TabTable own = table;
            // The stored copy carries exactly 1, whatever nonzero value the caller passed.
            own.hasStops = 1;
            SetOwnTabTable(own);
        }
    });
    if (!mHost) return;
    mHost->MarkBoxChanged(mActiveBox);
    mHost->RedrawPage();
}

// --- What a selection has in common -----------------------------------------------------------

namespace {

// One character attribute merged over the selection: the first value seen, then the marker of
// the source that differed.
struct Merged {
    bool seen = false;
    int16 value = 0;
    void Take(int16 v, int16 differing)
    {
        // Sizes 12, 12 and 14 with the marker -1 leave 12, 12 and then -1. A later 12 differs from
        // -1 and writes the marker again, so a mixed result does not turn back into a size.
        if (!seen) {
            seen = true;
            value = v;
        } else if (v != value) {
            value = differing;
        }
    }
};

// The type style: the bits every character has; -1 while they have none in common.
struct MergedStyle {
    bool seen = false;
    int16 value = 0;
    void Take(int16 v, bool fromRun)
    {
        // The first style is taken whole and later ones are combined bit by bit: 3 followed by 1
        // leaves 1, and 1 followed by 2 leaves nothing in common, which is stored as -1.
        if (!seen) {
            seen = true;
            value = v;
            return;
        }
        if (v == value) return;
        if (!fromRun && value == kMixed) return;
        const int16 sofar = value == kMixed ? int16(0x7FFF) : value;
        const int16 common = int16(sofar & v);
        value = common == 0 ? kMixed : common;
    }
};

} // namespace

// Walks the selection, merges paragraph and character attributes into one record and gives it to
// the host. It loads paragraphs on the way, so the paragraph and caret found at the start are
// restored at the end. The result is the index of the paragraph that was current on entry.
int32 CLTxtMng::ReportSelectionAttributes()
{
    const int32 was = CurrentIndex();
    StoryPosition start;
    StoryPosition end;
    bool whole = false;
    if (!mHost || !CommandRange(&start, &end, &whole)) return was;
    const uint16 caret = mCaret;
    // CommandRange gives character 0 as the end of a whole story, so the last paragraph is loaded
    // to learn its real length.
    if (whole && LoadParagraph(end.paragraph) == 0) end.character = CharCount();

    mHost->SetToolFieldEntry(kNoValue);
    // A field is reported when the selection lies inside a single field run. The end is exclusive,
    // so the last selected character is end.character - 1. The run's start is compared as well as
    // the id, since two separate runs could share an id.
    if (start.paragraph == end.paragraph && end.character > start.character && LoadParagraph(start.paragraph) == 0) {
        int32 firstA = -1;
        int32 firstB = -1;
        FindFieldRun(start.character, &firstA);
        FindFieldRun(end.character - 1, &firstB);
        const int32 id = FieldIdAt(start.character);
        if (firstA >= 0 && firstA == firstB && id >= 0 && id == FieldIdAt(end.character - 1))
            mHost->SetToolFieldEntry(mHost->FieldListIndex(int16(id)));
    }

    TextStyle merged;
    bool firstParagraph = true;
    Merged size, smallCaps, shade, font, color, vertical, tracking, baseline;
    MergedStyle typeStyle;
    for (int32 p = std::max(start.paragraph, 0); p <= end.paragraph && p < Count(); ++p) {
        if (LoadParagraph(p) != 0) break;
        TextStyle style;
        GetStyleOf(StyleId(), &style);
        ParagraphAttributes para;
        GetParagraphAttributes(&para);
        // The first paragraph fills the whole record, including character values from its style.
        // Those stay if the selection holds no characters; later paragraphs just turn differing
        // fields into markers.
        if (firstParagraph) {
            merged = style;
            merged.id = StyleId();
            merged.paragraph = para;
            firstParagraph = false;
        } else {
            ParagraphAttributes& m = merged.paragraph;
            // The id is unsigned, so the mixed marker is its largest value.
            if (merged.id != StyleId()) merged.id = uint32(-1);
            if (m.leftIndent != para.leftIndent) m.leftIndent = kMixed;
            if (m.rightIndent != para.rightIndent) m.rightIndent = kMixed;
            if (m.firstIndent != para.firstIndent) m.firstIndent = kMixed;
            if (m.spaceBefore != para.spaceBefore) m.spaceBefore = kMixed;
            if (m.spaceAfter != para.spaceAfter) m.spaceAfter = kMixed;
            if (m.leading != para.leading) m.leading = kNoValue;
            if (m.keepWithNext != para.keepWithNext) m.keepWithNext = kMixedByte;
            if (m.keepTogether != para.keepTogether) m.keepTogether = kMixedByte;
            // Mixed alignment is reported as 0, which SetAlignment ignores.
            if (m.alignment != para.alignment) m.alignment = 0;
        }
        // The last paragraph's line spacing and tab stops are reported.
        merged.paragraph.lineSpacing = para.lineSpacing;
        GetTabStops(&merged.tabs);

        // The characters in one pass over the paragraph's runs, in order: the run in force at a
        // character is the first of the table that covers it.
        const int32 from = p == start.paragraph ? start.character : 0;
        // The last paragraph ends where the selection ends. Those before it stop one short of
        // their count, which leaves the paragraph mark out of the merge.
        const int32 to = p == end.paragraph ? end.character : CharCount() - 1;
        const std::vector<AttributeRun> runs = GetRuns();
        // The index moves forward past runs that have ended and does not go back, which relies on
        // the characters being visited in rising order.
        size_t k = 0;
        const CharAttributes& sc = style.chars;
        for (int32 c = std::max(from, 0); c < to && c < CharCount(); ++c) {
            while (k < runs.size() && runs[k].end <= c) ++k;
            const AttributeRun* run = nullptr;
            // Runs may overlap, so the search starts at k and stops at the first run beginning
            // after c. With runs [0, 5) and [3, 9), character 4 gets the first and character 5 the
            // second. The table has to be ordered by start for this.
            for (size_t j = k; j < runs.size() && runs[j].first <= c; ++j) {
                if (c < runs[j].end) {
                    run = &runs[j];
                    break;
                }
            }
            // A run that has the bit but holds an unset marker is turned down by accept, and the
            // style's value is used for that character.
            auto value = [run](uint16 bit, auto accept) -> std::pair<bool, int16> {
                if (run && run->Has(bit) && accept(run->Value(bit))) return {true, run->Value(bit)};
                return {false, 0};
            };
            const auto atLeast = [](int16 floor) { return [floor](int16 v) { return v >= floor; }; };
            auto take = [&](Merged& m, uint16 bit, int16 styleValue, auto accept, int16 fromRun, int16 fromStyle) {
                const auto [inRun, v] = value(bit, accept);
                m.Take(inRun ? v : styleValue, inRun ? fromRun : fromStyle);
            };
            take(size, kRunSize, sc.size, atLeast(0), kMixed, kMixed);
            take(smallCaps, kRunSmallCaps, sc.smallCaps, atLeast(0), kMixed, kMixed);
            take(shade, kRunShade, sc.shade, atLeast(0), kMixed, kMixed);
            // The font's marker depends on where the differing value came from: kNoValue for a
            // run, kMixed for the style. The last differing character decides which one remains.
            take(font, kRunFont, sc.font, atLeast(0), kNoValue, kMixed);
            take(color, kRunColor, sc.color, atLeast(0), kMixed, kMixed);
            // For the vertical position -1 could be a real setting, so -100 serves both as the
            // unset value and as the mixed marker.
            take(vertical, kRunVertical, sc.verticalPosition, [](int16 v) { return v != -100; }, -100, -100);
            take(tracking, kRunTracking, sc.tracking, atLeast(-500), kNoValue, kNoValue);
            take(baseline, kRunBaseline, sc.baselineShift, atLeast(-36), kNoValue, kNoValue);
            const auto [styleInRun, sv] = value(kRunTypeStyle, atLeast(0));
            // The add flag is stripped first; left in, it could count as a bit the characters have
            // in common.
            typeStyle.Take(styleInRun ? int16(sv & ~kTypeStyleAdd) : sc.typeStyle, styleInRun);
        }
    }
    CharAttributes& m = merged.chars;
    // A merged value replaces the style's just when at least one character was seen, so an empty
    // range keeps the first paragraph's style values.
    if (size.seen) m.size = size.value;
    if (smallCaps.seen) m.smallCaps = smallCaps.value;
    if (shade.seen) m.shade = shade.value;
    if (font.seen) m.font = font.value;
    if (color.seen) m.color = color.value;
    if (vertical.seen) m.verticalPosition = vertical.value;
    if (tracking.seen) m.tracking = tracking.value;
    if (baseline.seen) m.baselineShift = baseline.value;
    // Inside the merge -1 means no common bits; the host is given kNoValue instead.
    if (typeStyle.seen) m.typeStyle = typeStyle.value == kMixed ? kNoValue : typeStyle.value;
    mHost->SetStyleRecord(merged);
    // Loading other paragraphs may have changed the caret, so it is restored after its own
    // paragraph is current again.
    if (was >= 0 && was < Count() && LoadParagraph(was) == 0) mCaret = caret;
    return was;
}

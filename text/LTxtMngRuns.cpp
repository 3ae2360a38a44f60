// The text engine's character attribute runs: looking them up, keeping them in step with
// inserted and removed characters, merging new attributes into them, and the inline fields.
// Every change decodes the run table, works on the decoded runs and writes the table back in
// one step, so a refused or failed write leaves the paragraph as it was.
#include "text/LTxtMng.h"

#include "support/AlertMessages.h"
#include "text/TextEngineHost.h"

#include <algorithm>
#include <cstring>

namespace {

// The position in this table is the slot number, and RunBitOfSlot pairs that same number with a
// flag bit. Reordering entries here alone would load a run's values into the wrong fields.
constexpr int16 CurrentRun::* kRunSlots[kRunValueSlots] = {
    &CurrentRun::verticalPosition, &CurrentRun::smallCaps, &CurrentRun::font,     &CurrentRun::size,
    &CurrentRun::typeStyle,        &CurrentRun::color,     &CurrentRun::shade,    &CurrentRun::kerning,
    &CurrentRun::tracking,         &CurrentRun::baselineShift};

// Limits the value before narrowing it, so a negative or oversized position cannot wrap around in
// 16 bits.
uint16 ClampChar(int32 v) { return uint16(std::clamp(v, 0, kMaxParagraphField)); }

// A run holding only the new flag word and values, in the order of the flag bits.
AttributeRun RunFromValues(uint16 flags, const int16* values)
{
    // The values are packed: only flagged ones are present, and a field takes two places. With
    // kRunField and one slot bit set, values[0] is the id, values[1] the length and values[2] the
    // slot's value.
    AttributeRun run;
    run.flags = flags;
    if (!values) return run;
    int32 k = 0;
    if (flags & kRunField) {
        run.fieldId = values[k++];
        run.fieldLength = values[k++];
    }
    if (flags & kRunPageNumber) run.pageValue = values[k++];
    for (int32 slot = 0; slot < kRunValueSlots; ++slot)
        if (flags & RunBitOfSlot(slot)) run.values[slot] = values[k++];
    return run;
}

// Works on a copy, so one run can be cut into several pieces with the same attributes.
AttributeRun WithBounds(AttributeRun run, int32 first, int32 end)
{
    run.first = ClampChar(first);
    run.end = ClampChar(end);
    return run;
}

// The last field run that starts at or before the character, or null.
const AttributeRun* FieldRunBefore(const std::vector<AttributeRun>& runs, int32 character)
{
    // The result points into the caller's vector, so that vector must outlive it and stay
    // unchanged meanwhile.
    const AttributeRun* found = nullptr;
    for (const AttributeRun& run : runs)
        if (run.Has(kRunField) && run.first <= character) found = &run;
    return found;
}

} // namespace

int16 CurrentRun::Slot(int32 slot) const { return slot >= 0 && slot < kRunValueSlots ? this->*kRunSlots[slot] : int16(0); }

void CurrentRun::SetSlot(int32 slot, int16 value)
{
    if (slot >= 0 && slot < kRunValueSlots) this->*kRunSlots[slot] = value;
}

// Returns a decoded copy, empty when the paragraph has no run table. Edits to it take effect only
// through WriteRuns.
std::vector<AttributeRun> CLTxtMng::GetRuns() const
{
    std::vector<AttributeRun> runs;
    const uint8* r = Record();
    if (r && mRunOffset) DecodeRuns(r + mRunOffset, ParaRunTableSize(r), &runs);
    return runs;
}

bool CLTxtMng::WriteRuns(const std::vector<AttributeRun>& runs)
{
    uint8* r = Record();
    if (!r) return false;
    const std::vector<uint8> table = EncodeRuns(runs);
    const int32 newSize = int32(table.size());
    if (newSize > kMaxParagraphField) {
        ShowErrorAlertString(kMsgGroupText, kMsgParagraphTooLarge, 0);
        return false;
    }
    // The place comes from the flags and not from mRunOffset, which is zero while the paragraph
    // has no table yet.
    const int32 at = ParaRunTableOffset(mCurrent.flags);
    const int32 oldSize = mRunOffset ? ParaRunTableSize(r) : 0;
    // Growth opens the gap at the old table's end, shrinking cuts at the new end. From 20 to 32
    // bytes inserts 12 at offset 20 of the table; from 20 to 12 removes 8 at offset 12.
    if (newSize > oldSize && !ResizeRecordAt(at + oldSize, newSize - oldSize)) return false;
    if (newSize < oldSize && !ResizeRecordAt(at + newSize, newSize - oldSize)) return false;
    // The record is fetched again because a pointer taken before the resize may no longer hold.
    r = Record();
    if (newSize) std::memcpy(r + at, table.data(), table.size());
    SetParaRunTableSize(r, uint16(newSize));
    // The flag must agree with the stored size, so writing an empty list also turns the paragraph
    // into one without runs.
    if (newSize) mCurrent.flags |= kParaHasRuns;
    else mCurrent.flags &= uint8(~kParaHasRuns);
    mCurrent.flags |= kEntryChanged;
    PutCurrent();
    LocateParagraphParts();
    return true;
}

// Clears mRun first, so a character outside every run leaves the defaults behind along with false.
// A run covers its first character but not its end.
bool CLTxtMng::LoadRunAt(int32 character)
{
    mRun = CurrentRun();
    if (character < 0 || character >= 65535) return false;
    for (const AttributeRun& run : GetRuns()) {
        if (run.first <= character && character < run.end) {
            mRun.first = int16(run.first);
            mRun.end = int16(run.end);
            if (run.Has(kRunField)) {
                mRun.fieldId = run.fieldId;
                mRun.fieldLength = run.fieldLength;
            }
            if (run.Has(kRunPageNumber)) mRun.pageStyle = run.pageValue;
            for (int32 slot = 0; slot < kRunValueSlots; ++slot)
                if (run.flags & RunBitOfSlot(slot)) mRun.SetSlot(slot, run.values[slot]);
            return true;
        }
    }
    return false;
}

void CLTxtMng::GetRunBounds(int32 character, int32* end, int32* first) const
{
    for (const AttributeRun& run : GetRuns()) {
        if (run.first > character || run.end > character) {
            *end = run.end;
            *first = run.first;
            return;
        }
    }
    *end = -1;
    *first = -1;
}

void CLTxtMng::ShiftRuns(int32 character, int32 count)
{
    if (count < 0) {
        ShrinkRuns(character, -count);
        return;
    }
    std::vector<AttributeRun> runs = GetRuns();
    if (count == 0 || runs.empty()) return;
    const int32 c = character;
    // A kerning run at the position keeps it, so the run ending there cannot stretch over it.
    const bool kerningHeld =
        std::ranges::any_of(runs, [c](const AttributeRun& run) { return run.IsKerning() && run.first == c; });
    // Inserting 2 characters at 6 stretches a plain run 3..6 to 3..8, unless a kerning run starts
    // at 6; inserting them at 3 moves it to 5..8 instead.
    for (AttributeRun& run : runs) {
        if (run.end < c) continue;
        if (run.first < c) {
            // Characters typed inside a run or right after it take its attributes; a field and
            // a kerning position do not stretch.
            if (!run.Has(kRunField) && !run.IsKerning() && !(run.end == c && kerningHeld))
                run.end = ClampChar(run.end + count);
        } else if (!(run.IsKerning() && run.first == c)) {
            run.first = ClampChar(run.first + count);
            run.end = ClampChar(run.end + count);
        }
    }
    WriteRuns(runs);
}

// Removes the characters from c up to but not including r and closes the gap. The examples below
// remove 3 characters at 4, so r is 7.
void CLTxtMng::ShrinkRuns(int32 character, int32 count)
{
    std::vector<AttributeRun> runs = GetRuns();
    if (count <= 0 || runs.empty()) return;
    const int32 c = character;
    const int32 r = c + count;
    for (AttributeRun& run : runs) {
        const int32 s = run.first;
        const int32 e = run.end;
        if (s > c && s < r) {
            // A run that starts inside the removed part keeps only its tail: 5..10 becomes 4..7,
            // while 5..6 becomes empty and is erased below.
            if (r < e) run = WithBounds(run, c, e - count);
            else run.end = run.first;
        } else if (s >= r) {
            run = WithBounds(run, s - count, e - count);
        } else if (s <= c && c < e) {
            // A run that starts at or before the cut loses the part inside it: 2..10 becomes 2..7
            // and 2..5 becomes 2..4.
            run.end = ClampChar(r < e ? e - count : c);
        }
    }
    std::erase_if(runs, [](const AttributeRun& run) { return run.IsEmpty(); });
    WriteRuns(runs);
}

void CLTxtMng::DropEmptyRuns()
{
    std::vector<AttributeRun> runs = GetRuns();
    // Without an empty run nothing is written, so the paragraph is not marked as changed for
    // nothing.
    if (std::erase_if(runs, [](const AttributeRun& run) { return run.IsEmpty(); }) == 0) return;
    WriteRuns(runs);
}

void CLTxtMng::MergeRunValues(const AttributeRun& run, AttributeRun* values, bool replace)
{
    // The parameter is both input and result, so the incoming values are saved before the flags
    // are overwritten. Where both sides set a slot other than type style, the new value simply
    // stays.
    const AttributeRun incoming = *values;
    AttributeRun& out = *values;
    out.flags = uint16(run.flags | incoming.flags);
    for (int32 slot = 0; slot < kRunValueSlots; ++slot) {
        const uint16 bit = RunBitOfSlot(slot);
        const bool inRun = run.Has(bit);
        const bool inNew = incoming.Has(bit);
        if (inRun && !inNew) {
            out.values[slot] = run.values[slot];
        } else if (inRun && inNew && bit == kRunTypeStyle) {
            // The add bit is an instruction and not a style, so it is stripped here. For a run
            // with style 3 and an incoming 1, a plain change toggles to 2, the add bit keeps 3,
            // and replace gives 1. An incoming style of 0 clears all.
            const int16 added = incoming.values[slot];
            const int16 a = int16(added & ~kTypeStyleAdd);
            int16 c = run.values[slot];
            if (a == 0) {
                out.values[slot] = 0;
            } else if (replace) {
                out.values[slot] = a;
            } else if ((a & c) != 0 && (added & kTypeStyleAdd) == 0) {
                // A plain style bit toggles: shared bits go off, the others on.
                out.values[slot] = int16(a ^ c);
            } else {
                // Styles 0x20 and 0x40 exclude each other: adding 0x20 to 0x41 gives 0x21.
                if (a & 0x20) c = int16(c & ~0x40);
                if (a & 0x40) c = int16(c & ~0x20);
                out.values[slot] = int16(c | a);
            }
        }
    }
    // An existing field keeps its id and length even when the new values bring their own; the page
    // value below follows the same rule.
    if (run.Has(kRunField)) {
        out.fieldId = run.fieldId;
        out.fieldLength = run.fieldLength;
    }
    if (run.Has(kRunPageNumber)) out.pageValue = run.pageValue;
}

void CLTxtMng::ApplyRunInParagraph(int32 first, int32 end, uint16 flags, const int16* values, bool replace)
{
    if (int16(flags) <= 0 || !Record()) return;
    // Marks how far the range has been dealt with; it moves forward as runs are consumed, and the
    // part from it to t is still to do.
    int32 f = std::max(first, 0);
    const int32 t = std::min(end, int32(CharCount()));
    if (f >= t) return;
    const AttributeRun fresh = RunFromValues(flags, values);
    auto merged = [&](const AttributeRun& run, int32 s, int32 e) {
        AttributeRun m = fresh;
        MergeRunValues(run, &m, replace);
        return WithBounds(m, s, e);
    };

    std::vector<AttributeRun> out;
    bool done = false;
    for (const AttributeRun& run : GetRuns()) {
        const int32 s = run.first;
        const int32 e = run.end;
        if (done || e <= f) {
            out.push_back(run);
            continue;
        }
        if (s <= f) {
            if (t < e) {
                if (s < f) out.push_back(WithBounds(run, s, f));
                out.push_back(merged(run, f, t));
                out.push_back(WithBounds(run, t, e));
                done = true;
                continue;
            }
            if (s < f) out.push_back(WithBounds(run, s, f));
            out.push_back(merged(run, f, e));
            f = e;
        } else if (s < t) {
            // The gap before this run had no attributes, so it gets the new ones alone.
            out.push_back(WithBounds(fresh, f, s));
            if (t >= e) {
                out.push_back(merged(run, s, e));
                f = e;
            } else {
                out.push_back(merged(run, s, t));
                out.push_back(WithBounds(run, t, e));
                done = true;
                continue;
            }
        } else {
            out.push_back(WithBounds(fresh, f, t));
            out.push_back(run);
            done = true;
            continue;
        }
        // A range that ends exactly where a run ends is finished here, so no empty run is added
        // after it.
        done = f >= t;
    }
    // Covers what lies beyond the last run, or the whole range when the paragraph had no runs.
    if (!done) out.push_back(WithBounds(fresh, f, t));
    WriteRuns(out);
}

int32 CLTxtMng::ApplyRunAttribute(int32 firstChar, int32 firstPara, int32 endChar, int32 endPara, uint16 flags,
                                  const int16* values, bool replace)
{
    if (int16(flags) <= 0) return 0;
    const bool wholeStory = mHost && mHost->IsStorySelected();
    if (wholeStory) endPara = Count() - 1;
    for (int32 p = firstPara; p != -1 && p <= endPara; ++p) {
        // A failed load stops the loop with its code; paragraphs already handled keep their new
        // attributes.
        if (const int32 rc = LoadParagraph(p); rc != 0) return rc;
        const int32 from = p == firstPara ? firstChar : 0;
        const int32 to = (p == endPara && !wholeStory) ? endChar : int32(CharCount());
        ApplyRunInParagraph(from, to, flags, values, replace);
    }
    return 0;
}

void CLTxtMng::MarkFieldRun(int32 character, int16 fieldId, int16 fieldLength)
{
    if (fieldId < 0 || fieldLength < 0) return;
    const int16 values[2] = {fieldId, fieldLength};
    // The run covers one character only; how far the field reaches is told by its stored length,
    // which the lookups below add to the run's start.
    ApplyRunInParagraph(character, character + 1, kRunField, values, false);
    mAnchorChar = mCaret;
}

int32 CLTxtMng::FindFieldRun(int32 character, int32* first) const
{
    int32 length = 0;
    *first = -1;
    for (const AttributeRun& run : GetRuns()) {
        if (run.first > character) break;
        // The last match wins, and a field that ended earlier also counts, so the caller must
        // compare the length with the distance from the start itself.
        if (run.Has(kRunField) && (run.first == character || run.end <= character)) {
            *first = run.first;
            length = run.fieldLength;
        }
    }
    return length;
}

int32 CLTxtMng::FieldIdAt(int32 character) const
{
    const std::vector<AttributeRun> runs = GetRuns();
    const AttributeRun* field = FieldRunBefore(runs, character);
    // A field run starting at 5 with length 4 owns characters 5 to 8; character 9 gives -1.
    return field && character < field->first + field->fieldLength ? field->fieldId : -1;
}

bool CLTxtMng::IsInsideField(int32 position, bool atPosition) const
{
    // Without atPosition the character before the position decides: for a field over 5 to 8,
    // position 9 is inside without it and outside with it. Position 0 then has no character and is
    // never inside.
    const int32 character = atPosition ? position : position - 1;
    if (character < 0) return false;
    const std::vector<AttributeRun> runs = GetRuns();
    const AttributeRun* field = FieldRunBefore(runs, character);
    return field && character < field->first + field->fieldLength;
}

void CLTxtMng::SetFieldRunLength(int32 character, int16 length)
{
    if (character == -1 || length < 0) return;
    std::vector<AttributeRun> runs = GetRuns();
    for (AttributeRun& run : runs) {
        // The character must be the field run's exact start; when none matches, nothing is
        // written.
        if (run.Has(kRunField) && run.first == character) {
            run.fieldLength = length;
            WriteRuns(runs);
            return;
        }
    }
}

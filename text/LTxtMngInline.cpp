// The text engine's inline characters: automatic page numbers rewritten with the number of the
// page their box lies on, and inline database fields rewritten with the current record's value
// or the field's name. Both run when a paragraph is laid out.
#include "text/LTxtMng.h"

#include "database/CurrentRecordValues.h"
#include "database/DatabaseFieldTable.h"
#include "support/FontText.h"
#include "support/Strings.h"

#include <algorithm>

namespace {

bool IsNumberChar(uint8 c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// A value of a run counts as set unless it carries its bit's unset marker.
bool IsSetValue(uint16 bit, int16 v)
{
    if (bit == kRunVertical || bit == kRunBaseline) return v != -100;
    if (bit == kRunKerning || bit == kRunTracking) return v != -1000;
    return true;
}

std::string PString(const uint8* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

} // namespace

// Inserts one character at i, which takes the attributes of the character before it; the run of
// a page number or a field keeps covering only what it covered.
void CLTxtMng::InsertLikePrevious(int32 i, uint8 ch)
{
    CLTxtMng& engine = *this;
    if (!engine.InsertChar(i, ch)) return;
    engine.ShiftRuns(i, 1);
    std::vector<AttributeRun> runs = engine.GetRuns();
    for (size_t k = 0; k < runs.size(); ++k) {
        AttributeRun& r = runs[k];
        if (r.first < i && i < r.end && (r.Has(kRunPageNumber) || r.Has(kRunField))) {
            // ShiftRuns stretched a page-number run over the new character: cut it back and give
            // the new character its values alone.
            AttributeRun tail = r;
            tail.first = uint16(i);
            tail.flags = 0;
            tail.fieldId = tail.fieldLength = -1;
            tail.pageValue = 0;
            for (int32 slot = 0; slot < kRunValueSlots; ++slot) {
                const uint16 bit = RunBitOfSlot(slot);
                if (r.Has(bit) && IsSetValue(bit, r.values[slot])) tail.flags |= bit;
            }
            r.end = uint16(i);
            if (tail.flags) runs.insert(runs.begin() + std::ptrdiff_t(k) + 1, tail);
            WriteRuns(runs);
            return;
        }
        if (r.first <= i && i < r.end) return; // stretched over it already
    }
    if (i == 0) return;
    for (const AttributeRun& r : runs) {
        if (!(r.first <= i - 1 && i - 1 < r.end)) continue;
        int16 values[kRunValueSlots];
        uint16 flags = 0;
        int32 n = 0;
        for (int32 slot = 0; slot < kRunValueSlots; ++slot) {
            const uint16 bit = RunBitOfSlot(slot);
            if (r.Has(bit) && IsSetValue(bit, r.values[slot])) {
                flags |= bit;
                values[n++] = r.values[slot];
            }
        }
        if (flags) engine.ApplyRunInParagraph(i, i + 1, flags, values, true);
        return;
    }
}

void CLTxtMng::RewriteAt(int32 position, const std::string& text, bool numberOnly)
{
    int32 i = position;
    size_t k = 0;
    while (Record() && i < CharCount()) {
        const uint8 c = Text()[i];
        const bool old = numberOnly ? (IsNumberChar(c) && !IsInsideField(i, true)) : false;
        if (old) {
            if (k < text.size()) {
                Record()[mTextOffset + i] = uint8(text[k++]);
                ++i;
            } else {
                if (DeleteChars(i, i, true, false) == 0) break;
                ShrinkRuns(i, 1);
            }
        } else {
            if (k >= text.size()) break;
            const int32 before = CharCount();
            InsertLikePrevious(i, uint8(text[k++]));
            if (CharCount() == before) break; // the paragraph is full
            ++i;
        }
    }
}

void CLTxtMng::UpdatePageNumber(int32 position)
{
    if (!mPageNumberRefresh || mRun.pageStyle < 1 || mRun.pageStyle > 5 || !mActiveBox || !Record()) return;
    if (position < 0 || position >= CharCount() || Text()[position] == ' ') return;
    const int32 page = mHost ? mHost->PageAtRect(mHost->BoxBounds(mActiveBox)) : -1;
    std::string number = "-";
    if (page >= 0) {
        const int32 n = mHost->GetPageNumberOfPage(page);
        uint8 buffer[256] = {};
        const int16 value = int16(std::clamp<int32>(n, INT16_MIN, INT16_MAX));
        switch (mRun.pageStyle) {
        case 1: NumToPString(n, buffer); break;
        case 2: case 3: NumberToRoman(value, buffer); break;
        default: NumberToLetters(value, buffer); break;
        }
        number = PString(buffer);
        if (mRun.pageStyle == 3 || mRun.pageStyle == 5) LowerCaseBuffer(number.data(), int32(number.size()));
    }
    // A number with no text (Roman numerals end at 4999) would delete the page number and its
    // run for good: it is left as it stands.
    if (!number.empty()) RewriteAt(position, number, true);
}

void CLTxtMng::RefreshFieldText(int32 character)
{
    if (!mActiveBox || !Record() || mRun.fieldId < 0 || mRun.fieldLength < 0) return;
    if (character < 0 || character >= CharCount() - 1) return;
    std::string value;
    if (mActiveBox->ShowsRecordData() || mActiveBox->InCellMode()) GetCurrentFieldText(mRun.fieldId, value);
    else GetFieldDisplayName(mRun.fieldId, value, true, true);
    if (value.empty()) value.assign(1, ' ');
    // The field's old characters, never past the mark; its run always covers the first one.
    const int32 oldLength = std::clamp<int32>(mRun.fieldLength, 1, CharCount() - 1 - character);
    // A paragraph never grows past what typing allows.
    const int32 room = kMaxParagraphChars - (CharCount() - oldLength);
    if (int32(value.size()) > room) value.resize(size_t(std::max(room, 1)));
    const int32 newLength = int32(value.size());
    const int32 common = std::min(oldLength, newLength);
    for (int32 k = 0; k < common; ++k) Record()[mTextOffset + character + k] = uint8(value[size_t(k)]);
    int32 placed = common;
    for (int32 k = common; k < newLength; ++k) {
        const int32 before = CharCount();
        InsertLikePrevious(character + k, uint8(value[size_t(k)]));
        if (CharCount() == before) break;
        ++placed;
    }
    if (oldLength > newLength) {
        const int32 removed = DeleteChars(character + newLength, character + oldLength - 1, true, false);
        if (removed > 0) ShrinkRuns(character + newLength, removed);
    }
    SetFieldRunLength(character, int16(placed));
    mRun.fieldLength = int16(placed);
}

void CLTxtMng::RefreshInlineCharacters(int32 first)
{
    // Only runs that begin a page number or a field change anything; they are visited in order,
    // each found again after the text before it changed.
    int32 from = std::max(first, 0);
    while (Record() && from < CharCount()) {
        int32 next = -1;
        for (const AttributeRun& run : GetRuns()) {
            const int32 at = std::max<int32>(run.first, from);
            if (at >= run.end || at >= CharCount()) continue;
            if (run.Has(kRunPageNumber) || run.Has(kRunField)) {
                next = at;
                break;
            }
        }
        if (next < 0) break;
        LoadRunAt(next);
        UpdatePageNumber(next);
        LoadRunAt(next);
        int32 length = 1;
        if (mRun.fieldId >= 0) {
            RefreshFieldText(next);
            length = std::max<int32>(mRun.fieldLength, 1);
        }
        from = next + length;
    }
    mRun.first = -1;
    mRun.end = -1;
}

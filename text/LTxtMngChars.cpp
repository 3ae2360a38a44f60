// The text engine's byte primitives on the current paragraph's characters: room for more,
// inserting and deleting, and the caret. The block grows and shrinks in steps of 256 bytes; its
// used length is always the text offset plus the character count.
#include "text/LTxtMng.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32 kGrowStep = 256;

} // namespace

// Makes room for n more characters without changing the count. Resizing can move the block, so
// pointers into the record taken before this call must be fetched again.
bool CLTxtMng::GrowParagraph(int32 n)
{
    uint8* r = Record();
    if (!r || n < 0) return false;
    const int32 count = ParaCharCount(r);
    if (count + n > kMaxParagraphField) return false;
    MemoryHandle h = mCurrent.Handle();
    const int32 size = GetHandleSize(h);
    if (count + n >= size - mTextOffset) {
        // 100 more characters add 256 bytes, 300 add 512 and 600 add 768.
        const int32 grow = n <= kGrowStep ? kGrowStep : (n / kGrowStep + 1) * kGrowStep;
        if (!CheckMemError(SetHandleSize(h, size + grow))) return false;
        LocateParagraphParts();
    }
    return true;
}

// Has to run before the lower count is stored, since it takes n off the count itself.
void CLTxtMng::ShrinkParagraph(int32 n)
{
    uint8* r = Record();
    if (!r || n <= 0) return;
    MemoryHandle h = mCurrent.Handle();
    const int32 size = GetHandleSize(h);
    const int32 count = ParaCharCount(r);
    if (size - mTextOffset <= count - n + kGrowStep) return;
    const int32 step = n <= kGrowStep ? kGrowStep : (n / kGrowStep - 1) * kGrowStep;
    // The target stays at or above the text offset plus the remaining characters, so shrinking
    // cannot cut into text.
    const int32 target = std::max({size - step, kGrowStep, mTextOffset + std::max(count - n, 0)});
    if (target >= size) return;
    if (CheckMemError(SetHandleSize(h, target))) LocateParagraphParts();
}

// The position may equal the count, which appends. The characters must lie outside the paragraph's
// own block, which can move before they are copied. The caret advances by n wherever the insertion
// happens.
bool CLTxtMng::InsertText(int32 position, const uint8* characters, int32 n)
{
    uint8* r = Record();
    if (!r || n < 0 || (n > 0 && !characters)) return false;
    const int32 count = ParaCharCount(r);
    if (position < 0 || position > count) return false;
    if (n == 0) return true;
    if (!GrowParagraph(n)) return false;
    r = Record();
    uint8* text = r + mTextOffset;
    std::memmove(text + position + n, text + position, size_t(count - position));
    std::memcpy(text + position, characters, size_t(n));
    SetParaCharCount(r, uint16(count + n));
    mCaret = uint16(std::min(mCaret + n, kMaxParagraphField));
    mCurrent.flags |= kEntryChanged;
    PutCurrent();
    return true;
}

bool CLTxtMng::InsertChar(int32 position, uint8 character) { return InsertText(position, &character, 1); }

// Both from and to are included in the deletion, and the result is the number of characters
// removed. With 10 characters and keepMark, to = 9 is pulled back to 8, so the mark at 9 survives.
int32 CLTxtMng::DeleteChars(int32 from, int32 to, bool keepMark, bool moveCaret)
{
    uint8* r = Record();
    if (!r) return 0;
    const int32 count = ParaCharCount(r);
    if (from < 0 || from > count - 1 || from > to) return 0;
    if (to > count - 1 - (keepMark ? 1 : 0)) {
        // Into the mark's place: everything up to the mark goes, the mark stays.
        if (from == to) return 0;
        to = count - 2;
    }
    const int32 n = to - from + 1;
    if (n <= 0) return 0;
    uint8* text = r + mTextOffset;
    std::memmove(text + from, text + to + 1, size_t(count - to - 1));
    // The tail has already moved down, so the bytes given back here hold no text still needed.
    ShrinkParagraph(n);
    r = Record();
    SetParaCharCount(r, uint16(count - n));
    mCurrent.flags |= kEntryChanged;
    PutCurrent();
    if (moveCaret && !keepMark) SetCaret(int32(mCaret) - n, 1);
    return n;
}


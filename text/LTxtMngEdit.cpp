// The text engine's elementary edits: typing a character or a paragraph mark, deleting one
// character or joining two paragraphs, deleting a range or the selection, copying the selection
// to the clipboard's engine, moving the caret one character, and plain text in and out.
//
// A join never lets a paragraph pass kMaxParagraphChars: the 16-bit character count would wrap.
// Such a join is refused before anything changes, with message 504.
#include "text/LTxtMng.h"

#include "support/AlertMessages.h"
#include "text/TextEngineHost.h"

#include <algorithm>
#include <cstring>

namespace {

// The longest piece of one imported line, and the step a longer one is shortened by.
constexpr int32 kImportPieceMax = 65000;
constexpr int32 kImportCutStep = 2000;

void ShowParagraphTooLarge() { ShowErrorAlertString(kMsgGroupText, kMsgParagraphTooLarge, 0); }

} // namespace

uint16 CLTxtMng::TakeDiffering(const ParagraphAttributes& from, const ParagraphAttributes& against, uint16 bits,
                               LocalParagraphAttributes* local)
{
    uint16 taken = 0;
    auto take = [&](uint16 bit, auto value, auto other, auto& field) {
        if (!(bits & bit) || value == other) return;
        taken |= bit;
        field = value;
    };
    take(kLocalFirstIndent, from.firstIndent, against.firstIndent, local->firstIndent);
    take(kLocalRightIndent, from.rightIndent, against.rightIndent, local->rightIndent);
    take(kLocalLeftIndent, from.leftIndent, against.leftIndent, local->leftIndent);
    take(kLocalSpaceBefore, from.spaceBefore, against.spaceBefore, local->spaceBefore);
    take(kLocalSpaceAfter, from.spaceAfter, against.spaceAfter, local->spaceAfter);
    take(kLocalKeepTogether, from.keepTogether, against.keepTogether, local->keepTogether);
    take(kLocalKeepWithNext, from.keepWithNext, against.keepWithNext, local->keepWithNext);
    take(kLocalAlignment, from.alignment, against.alignment, local->alignment);
    take(kLocalLeading, from.leading, against.leading, local->leading);
    take(kLocalLineSpacing, from.lineSpacing, against.lineSpacing, local->lineSpacing);
    return taken;
}

void CLTxtMng::TypeChar(int32 position, uint8 character)
{
    if (!Record()) return;
    const int32 count = CharCount();
    position = std::clamp(position, 0, count - 1);
    if (character != kParagraphMark) {
        // A page-number run would stretch over a character typed right after it.
        if (position > 0) {
            for (const AttributeRun& run : GetRuns())
                if (run.Has(kRunPageNumber) && run.first <= position - 1 && position - 1 < run.end) return;
        }
        if (InsertChar(position, character)) ShiftRuns(position, 1);
    } else {
        // Only a position the user sees is split; callers reflow before they type.
        if (FindLine(position, CurrentIndex()) == 0) return;
        SplitParagraph(position);
    }
    SetAnchor(CurrentIndex(), mCaret);
}

bool CLTxtMng::SplitParagraph(int32 position)
{
    if (!Record()) return false;
    const int32 n = CurrentIndex();
    const int32 count = CharCount();
    const int32 p = std::clamp(position, 0, count - 1);

    ParagraphAttributes effective;
    GetParagraphAttributes(&effective);
    const bool hadOverrides = (BlockFlags() & kParaHasLocal) && (GetLocalAttributes().overrides & kParagraphOverrideBits);
    const uint32 nextStyle = GetNextStyleId();
    const bool hadTabs = (BlockFlags() & kParaHasTabs) != 0;
    const TabTable tabs = hadTabs ? GetOwnTabTable() : TabTable();
    const uint8 blocks = BlockFlags();

    if (p < count - 1) {
        // The paragraph twice: the first copy keeps the characters before p, the second the rest.
        MemoryHandle clone = mCurrent.Handle();
        if (!CheckMemError(CloneHandle(&clone))) return false;
        if (InsertEntry(n + 1, clone, false) == 0) return false;
        mCurrent.flags = uint8((mCurrent.flags & ~kParaBlockFlags) | blocks);
        PutCurrent();
        LocateParagraphParts();
        if (p > 0) {
            DeleteChars(0, p - 1, false, false);
            ShrinkRuns(0, p);
        }
        if (LoadParagraph(n) == 0) {
            DeleteChars(p, count - 1, true, false);
            ShrinkRuns(p, count - 1 - p);
        }
        if (LoadParagraph(n + 1) != 0) return false;
    } else if (InsertEntry(n + 1, nullptr, false) == 0) {
        return false;
    }

    SetStyleId(nextStyle);
    const CSheet* sheet = mHost ? mHost->StyleSheet() : nullptr;
    ParagraphAttributes next;
    if (hadOverrides && sheet && sheet->GetParagraphAttributes(nextStyle, &next)) {
        // The new block's overrides are exactly the attributes that differ from the next style.
        LocalParagraphAttributes local = (BlockFlags() & kParaHasLocal) ? GetLocalAttributes() : LocalParagraphAttributes();
        local.overrides = TakeDiffering(effective, next, kParagraphOverrideBits, &local);
        if ((local.overrides || (BlockFlags() & kParaHasLocal)) && AddLocalAttributes()) SetLocalAttributes(local);
    }
    if (hadTabs && AddTabTable()) {
        TabTable own = tabs;
        own.hasStops = 1;
        SetOwnTabTable(own);
    }
    mCurrent.flags |= kEntryChanged;
    PutCurrent();
    mCaret = 0;
    SetCaret(0, 1);
    return true;
}

bool CLTxtMng::DeleteCharOrJoin(int32 position, bool forward)
{
    if (!Record()) return true;
    const int32 n = CurrentIndex();
    const int32 count = CharCount();
    if ((forward && position >= count - 1) || (!forward && position <= 0)) {
        const int32 first = forward ? n : n - 1;
        if (first < 0 || first + 1 >= Count()) return true;
        if (!JoinParagraphs(first)) {
            // Refused or failed: the caret stays in the paragraph it was in.
            const uint16 caret = mCaret;
            if (CurrentIndex() != n && LoadParagraph(n) == 0) mCaret = caret;
            return true;
        }
        return false;
    }
    if (DeleteChars(position, position, false, false) > 0) ShrinkRuns(position, 1);
    return true;
}

bool CLTxtMng::JoinParagraphs(int32 first)
{
    const uint16 caret = mCaret;
    if (first < 0 || first + 1 >= Count() || LoadParagraph(first + 1) != 0) return false;
    const std::vector<uint8> tail(Text(), Text() + CharCount() - 1);
    std::vector<AttributeRun> tailRuns = GetRuns();
    if (LoadParagraph(first) != 0) return false;
    mCaret = caret;
    const int32 join = CharCount() - 1;
    if (join + int32(tail.size()) + 1 > kMaxParagraphChars) {
        ShowParagraphTooLarge();
        return false;
    }
    // Every run of the second paragraph moves with its characters, a kerning run at 0 too, so
    // the joined table stays in order.
    std::vector<AttributeRun> runs = GetRuns();
    const std::vector<AttributeRun> before = runs;
    for (AttributeRun& run : tailRuns) {
        run.first = uint16(run.first + join);
        run.end = uint16(run.end + join);
        runs.push_back(run);
    }
    if (!tailRuns.empty() && !WriteRuns(runs)) return false;
    if (!InsertText(join, tail.data(), int32(tail.size()))) {
        if (!tailRuns.empty()) WriteRuns(before);
        return false;
    }
    CListMng::DeleteRange(first + 1, 1);
    mCaret = uint16(join);
    return true;
}

bool CLTxtMng::DeleteRange(int32 firstPara, int32 firstChar, int32 endPara, int32 endChar, bool keepMark)
{
    if (firstPara < 0 || endPara >= Count() || firstPara > endPara) return false;
    if (firstPara == endPara) {
        if (firstChar >= endChar || LoadParagraph(firstPara) != 0) return false;
        // Only a paragraph selected as such (a fourth click) goes whole; its text from the start
        // to the mark goes without the mark, so the paragraph stays where it was.
        const bool whole = mHost && mHost->TextToolClickKind() == 4;
        if (whole) {
            CListMng::DeleteRange(firstPara, 1);
            EnsureOneParagraph();
            if (LoadParagraph(std::min(firstPara, Count() - 1)) == 0) mCaret = 0;
            return true;
        }
        const int32 removed = DeleteChars(firstChar, endChar - 1, keepMark, false);
        if (removed > 0) ShrinkRuns(firstChar, removed);
        mCaret = uint16(std::clamp(firstChar, 0, CharCount() - 1));
        return true;
    }

    if (LoadParagraph(endPara) != 0) return false;
    const int32 endCount = CharCount();
    if (LoadParagraph(firstPara) != 0) return false;
    const int32 firstCount = CharCount();
    const int32 cut = std::clamp(firstChar, 0, firstCount - 1);
    const bool dropFirst = cut == 0;
    // One paragraph mark stays: the last paragraph goes whole only when the first keeps its head.
    const bool dropLast = !dropFirst && endChar >= endCount - 1;
    if (!dropFirst && !dropLast && cut + (endCount - endChar) > kMaxParagraphChars) {
        ShowParagraphTooLarge();
        return false;
    }

    // The tail of the first paragraph, then the head of the last; the runs of the last move
    // with its characters when the two are joined.
    if (!dropFirst) {
        const int32 removed = DeleteChars(cut, firstCount - 1, true, false);
        if (removed > 0) ShrinkRuns(cut, removed);
    }
    if (!dropLast && endChar > 0 && LoadParagraph(endPara) == 0) {
        const int32 removed = DeleteChars(0, endChar - 1, false, false);
        if (removed > 0) ShrinkRuns(0, removed);
    }
    const int32 from = dropFirst ? firstPara : firstPara + 1;
    const int32 to = dropLast ? endPara : endPara - 1;
    if (to >= from) CListMng::DeleteRange(from, to - from + 1);

    if (!dropFirst && !dropLast) {
        JoinParagraphs(firstPara);
    } else {
        EnsureOneParagraph();
        if (LoadParagraph(std::min(firstPara, Count() - 1)) == 0) mCaret = uint16(dropFirst ? 0 : cut);
    }
    return true;
}

bool CLTxtMng::DeleteSelection(bool keepMark)
{
    bool done = false;
    if (mHost && mHost->IsStorySelected()) {
        DeleteAll();
        done = true;
    } else {
        StoryPosition start;
        StoryPosition end;
        if (mHost && mHost->GetSelection(&start, &end))
            done = DeleteRange(start.paragraph, start.character, end.paragraph, end.character, keepMark);
    }
    EnsureOneParagraph();
    return done;
}

void CLTxtMng::EnsureOneParagraph()
{
    if (Count() > 0) return;
    if (AppendEntry(false) != 0) mCaret = 0;
}

bool CLTxtMng::CopySelectionToClipboard()
{
    CLTxtMng* clip = mHost ? mHost->ClipboardTextEngine() : nullptr;
    if (!clip || Count() == 0) return false;
    const bool whole = mHost->IsStorySelected();
    StoryPosition start;
    StoryPosition end;
    if (whole) {
        end.paragraph = Count() - 1;
        if (LoadParagraph(end.paragraph) != 0) return false;
        end.character = CharCount() - 1;
    } else if (!mHost->GetSelection(&start, &end)) {
        return false;
    }
    if (start.paragraph < 0 || end.paragraph >= Count() || start.paragraph > end.paragraph) return false;
    if (clip->CopyEntriesFrom(this, start.paragraph, end.paragraph, 0)) return false;
    if (!whole) {
        // The end of the last paragraph first, so that the start's positions still hold.
        const int32 last = end.paragraph - start.paragraph;
        if (clip->LoadParagraph(last) == 0) {
            const int32 removed = clip->DeleteChars(end.character, clip->CharCount() - 1, true, false);
            if (removed > 0) clip->ShrinkRuns(end.character, removed);
        }
        if (start.character > 0 && clip->LoadParagraph(0) == 0) {
            const int32 removed = clip->DeleteChars(0, start.character - 1, true, false);
            if (removed > 0) clip->ShrinkRuns(0, removed);
        }
    }
    mHost->ClipboardHoldsText();
    return true;
}

void CLTxtMng::CaretRight()
{
    if (!Record()) return;
    const int32 mark = CharCount() - 1;
    if (mCaret >= mark) {
        if (CurrentIndex() + 1 < Count() && LoadParagraph(CurrentIndex() + 1) == 0) {
            mCaret = 0;
            SetCaret(0, 1);
        } else {
            mCaret = uint16(mark);
        }
        return;
    }
    SetCaret(mCaret + 1, 1);
}

void CLTxtMng::CaretLeft()
{
    if (!Record()) return;
    if (mCaret == 0) {
        if (CurrentIndex() > 0 && LoadParagraph(CurrentIndex() - 1) == 0) SetCaret(CharCount() - 1, 0);
        return;
    }
    SetCaret(mCaret - 1, 0);
}

int32 CLTxtMng::InsertPlainText(MemoryHandle text, bool atFront)
{
    if (!text) return 0;
    return InsertPlainText(HandleBytes(text), GetHandleSize(text), atFront);
}

int32 CLTxtMng::InsertPlainText(const uint8* text, int32 size, bool atFront)
{
    if (!text || size <= 0) return 0;
    int32 index = -1; // the paragraph after which the next piece goes
    if (atFront) {
        UnloadAll(0);
    } else {
        if (!Record()) return 1;
        // The split does not ask for a line: a story not flowed yet is split at the caret too.
        const int32 at = CurrentIndex();
        if (!SplitParagraph(mCaret)) return kMemErrFull;
        index = at;
    }
    int32 i = 0;
    while (i < size) {
        int32 lineEnd = i;
        while (lineEnd < size && text[lineEnd] != 13 && text[lineEnd] != 10) ++lineEnd;
        int32 length = lineEnd - i;
        int32 next;
        if (length > kImportPieceMax) {
            while (length > kImportPieceMax) length -= kImportCutStep;
            next = i + length; // the rest of the line becomes the next paragraph
        } else {
            next = lineEnd;
            if (next < size) next += (text[next] == 13 && next + 1 < size && text[next + 1] == 10) ? 2 : 1;
        }
        const uint16 id = InsertEntry(++index, nullptr, false);
        if (id == 0) return kMemErrFull;
        if (length > 0 && !InsertText(0, text + i, length)) return kMemErrFull;
        if (const int32 rc = UnloadById(id); rc != 0) return rc;
        i = next;
    }
    if (!atFront && index + 1 < Count() && LoadParagraph(index + 1) == 0) {
        // The caret goes after the inserted text: the start of the second half.
        mCaret = 0;
        SetAnchor(index + 1, 0);
    }
    return 0;
}

int32 CLTxtMng::GetPlainText(MemoryHandle* out)
{
    *out = nullptr;
    std::vector<uint8> bytes;
    bool skipped = false;
    const int32 count = Count();
    for (int32 i = 0; i < count; ++i) {
        if (LoadParagraph(i) != 0) {
            skipped = true;
            continue;
        }
        const int32 n = CharCount() - (i == count - 1 ? 1 : 0);
        bytes.insert(bytes.end(), Text(), Text() + std::max(n, 0));
    }
    UnloadAll(0);
    *out = NewHandleFromBytes(bytes.data(), bytes.size());
    if (!*out) return 1;
    return skipped ? 1 : 0;
}

bool CLTxtMng::GetQuoteCharacters(uint8* opening, uint8* closing, bool doubleQuotes) const
{
    if (!mHost || !mHost->TypographicQuotes()) return false;
    const int32 style = mHost->QuoteStyle();
    if (!doubleQuotes) {
        if (style < 0) return false;
        *opening = 96;
        *closing = 180;
        return true;
    }
    static constexpr uint8 kDouble[8][2] = {{147, 148}, {148, 148}, {132, 147}, {171, 187},
                                            {187, 171}, {40, 41},   {91, 93},   {123, 125}};
    if (style < 0 || style > 7) return false;
    *opening = kDouble[style][0];
    *closing = kDouble[style][1];
    return true;
}

bool CLTxtMng::ActivateOverflowBox(bool caretCheck)
{
    // Text that does not fit the last box of a chain is not continued in another frame: the
    // document switches that would allow it are off in every document this program writes, and
    // no frame is designated to take the text. The caret check concerns only that case.
    (void)caretCheck;
    // In a chain, the caret goes on in the box that shows it once the active box's text has
    // been laid out: after typed, pasted or imported text that the box cannot hold anymore.
    TextBoxLink* box = BindHostBox();
    if (!box || !mHost->IsLinked(box) || !Record()) return false;
    if (mHost->HasSelection() || mHost->IsStorySelected()) return false;
    const int32 paragraph = CurrentIndex();
    const int32 caret = mCaret;
    if (!AfterBox(box, paragraph, caret) && !BeforeBox(box, paragraph, caret)) return false;
    if (!ActivateBoxAt(box, caret, paragraph)) return false;
    BindHostBox();
    RememberCaretPoint();
    return true;
}

// Find and replace in the story of the text tool's box: matching from the caret (whole words,
// case folded over a-z only), showing a match as the box's selection, replacing it with the
// attributes of its first character, and replacing every match.
//
// A match lies within one paragraph. Replacing refuses a paragraph that would reach 65001
// characters (message 505) and then changes nothing; Replace All ends at the first refusal, so
// the same match is never tried again.
#include "text/LTxtMng.h"

#include "support/AlertMessages.h"
#include "text/TextEngineHost.h"

#include <algorithm>
#include <string>

namespace {

constexpr int16 kBeepNothingFound = 10;
// The undo kind the text tool records a replacement under.
constexpr int32 kUndoReplace = 4;
// A replacement may not make a paragraph of this many characters.
constexpr int32 kReplaceLimit = 65001;

// Letters a-z compared as A-Z; nothing else is folded.
uint8 Folded(uint8 c) { return c >= 'a' && c <= 'z' ? uint8(c - 32) : c; }

// What the whole-word test takes as part of a word: digits, capitals, '@' and small letters.
bool JoinsWord(uint8 c) { return (c >= '0' && c <= '9') || (c >= '@' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

bool CLTxtMng::IsWholeWord(bool wholeWord)
{
    if (!wholeWord) return true;
    if (mFound.endPara < 0 || !Record()) return false;
    const uint8* text = Text();
    const int32 length = CharCount() - 1; // the characters before the mark
    const uint8 before = mFound.startChar > 0 ? text[mFound.startChar - 1] : ' ';
    const uint8 after = mFound.endChar < length ? text[mFound.endChar] : ' ';
    return !JoinsWord(before) && !JoinsWord(after);
}

void CLTxtMng::FindText(int32 startChar, const FindReplaceRecord& search)
{
    mFound = FoundRange();
    const int32 n = search.find[0];
    if (n == 0) return;
    const uint8* find = search.find + 1;
    const bool fold = search.ignoreCase != 0;
    const int32 was = CurrentIndex();
    const uint16 caret = mCaret;
    for (int32 p = std::max(was, 0); p < Count(); ++p) {
        if (LoadParagraph(p) != 0) continue;
        const uint8* text = Text();
        const int32 length = CharCount() - 1;
        int32 i = p == was ? std::max(startChar, 0) : 0;
        while (i + n <= length) {
            int32 k = 0;
            while (k < n && (fold ? Folded(text[i + k]) == Folded(find[k]) : text[i + k] == find[k])) ++k;
            if (k < n) {
                ++i;
                continue;
            }
            mFound = FoundRange{p, i, p, i + n};
            if (IsWholeWord(search.wholeWord != 0)) {
                mCaret = p == was ? caret : 0;
                return;
            }
            // A match that is part of a longer word counts for nothing.
            mFound = FoundRange();
            i += n;
        }
    }
    if (was >= 0 && was < Count() && LoadParagraph(was) == 0) mCaret = caret;
}

bool CLTxtMng::ReplaceFound(const uint8* replace) { return ReplaceRange(mFound, replace, false); }

bool CLTxtMng::ReplaceRange(const FoundRange& range, const uint8* replace, bool limitResult)
{
    if (range.endPara < 0 || LoadParagraph(range.startPara) != 0) return false;
    if (range.endPara < range.startPara || (range.endPara == range.startPara && range.endChar < range.startChar)) {
        mCaret = uint16(std::clamp(range.startChar, 0, std::max(CharCount() - 1, 0)));
        return true;
    }
    const int32 n = replace ? replace[0] : 0;
    const int32 start = range.startChar;
    const int32 end = std::min(range.endChar, CharCount() - 1);
    const bool tooLarge = limitResult ? CharCount() - std::max(end - start, 0) + n > kMaxParagraphChars
                                      : n + CharCount() >= kReplaceLimit;
    if (tooLarge) {
        ShowErrorAlertString(kMsgGroupText, kMsgPasteTooLarge, 0);
        return false;
    }
    if (n > 0) {
        // The replacement takes the attributes of the first character it replaces.
        AttributeRun values;
        for (const AttributeRun& run : GetRuns()) {
            if (run.first <= start && start < run.end) {
                values.flags = uint16(values.flags | (run.flags & kRunValueBits));
                for (int32 slot = 0; slot < kRunValueSlots; ++slot)
                    if (run.flags & RunBitOfSlot(slot)) values.values[slot] = run.values[slot];
            }
        }
        StoryPosition selStart;
        StoryPosition selEnd;
        if (mHost && mHost->GetSelection(&selStart, &selEnd))
            mHost->SetSelection({selStart.paragraph, selStart.character + n}, {selEnd.paragraph, selEnd.character + n});
        if (!InsertText(start, replace + 1, n)) return false;
        ShiftRuns(start, n);
        if (values.flags) {
            int16 list[kRunValueSlots];
            int32 k = 0;
            for (int32 slot = 0; slot < kRunValueSlots; ++slot)
                if (values.flags & RunBitOfSlot(slot)) list[k++] = values.values[slot];
            ApplyRunInParagraph(start, start + n, values.flags, list, true);
        }
    }
    // The match itself, now behind the inserted text: only its characters go, never the
    // paragraph, even when the match was all of its text.
    if (end > start) {
        const int32 removed = DeleteChars(start + n, end + n - 1, true, false);
        if (removed > 0) ShrinkRuns(start + n, removed);
    }
    mCaret = uint16(start + n);
    SetAnchor(CurrentIndex(), mCaret);
    return true;
}

void CLTxtMng::FindNext(const FindReplaceRecord& search)
{
    TextBoxLink* box = BindHostBox();
    if (!box) return;
    FindText(mCaret, search);
    if (mFound.endPara < 0) {
        if (mHost->HasSelection()) {
            RemoveHighlight();
            mHost->SetSelectionFlag(false);
        }
        mHost->Beep(kBeepNothingFound);
        mHost->RebindTextManager();
        BindHostBox();
        mMatchSelected = false;
        return;
    }
    if (mHost->HasSelection()) {
        RemoveHighlight();
        mHost->SetSelectionFlag(false);
    }
    const FoundRange found = mFound;
    if (LoadParagraph(found.endPara) != 0) return;
    mCaret = uint16(found.endChar);
    SetAnchor(found.endPara, mCaret);
    if (AfterBox(box, found.endPara, found.endChar) && ActivateBoxAt(box, found.endChar, found.endPara)) {
        mHost->RebindTextManager();
        box = BindHostBox();
    }
    plat::Point end;
    int32 height = 0;
    if (GetCharScreenPoint(&end, found.endChar, found.endPara, &height) && mHost->ScrollIntoView(end)) {
        mHost->RebindTextManager();
        BindHostBox();
    }
    mHost->SetSelection({found.startPara, found.startChar}, {found.endPara, found.endChar});
    mHost->SetSelectionFlag(true);
    HighlightSelection(nullptr);
    ReportSelectionAttributes();
    mMatchSelected = true;
}

void CLTxtMng::FindReplace(int32 mode, const FindReplaceRecord& search)
{
    TextBoxLink* box = mHost ? BindHostBox() : nullptr;
    if (!box) return;
    if (!Record() && GoToParagraph(std::max(CurrentIndex(), 0)) != 0) return;
    if (mode == 0 || (mode == 1 && !mMatchSelected)) {
        FindNext(search);
        return;
    }
    if (mode == 1) {
        mHost->PrepareUndo(kUndoReplace);
        RemoveHighlight();
        ReplaceFound(search.replace);
        mHost->SetSelectionFlag(false);
        mMatchSelected = false;
        ReflowAndRedrawBox(box);
        mHost->RebindTextManager();
        BindHostBox();
        FindNext(search);
        return;
    }
    if (mode != 2) return;

    mHost->HideCaret();
    if (mHost->HasSelection()) RemoveHighlight();
    if (!mMatchSelected) FindText(mCaret, search);
    int32 replaced = 0;
    while (mFound.endPara >= 0) {
        const FoundRange found = mFound;
        mHost->SetSelection({found.startPara, found.startChar}, {found.endPara, found.endChar});
        mHost->SetSelectionFlag(true);
        mHost->PrepareUndo(kUndoReplace);
        // A refusal (message 505) leaves the caret before the match, where the next search would
        // find it again: it ends the run.
        if (!ReplaceFound(search.replace)) break;
        ++replaced;
        FindText(mCaret, search);
    }
    mFound = FoundRange();
    if (replaced > 0) {
        const std::string text = std::to_string(replaced) + " instances changed !";
        ShowAlert(kAlertInfo, text.c_str(), nullptr, nullptr, nullptr);
        ReflowAndRedrawBox(box);
        mHost->RebindTextManager();
        BindHostBox();
    } else {
        mHost->Beep(kBeepNothingFound);
    }
    mHost->SetSelectionFlag(false);
    mMatchSelected = false;
    mHost->ShowCaret();
}

void CLTxtMng::GetSelectedText(uint8 (&out)[256])
{
    out[0] = 0;
    StoryPosition start;
    StoryPosition end;
    if (!mHost || mHost->IsStorySelected() || !mHost->GetSelection(&start, &end)) return;
    if (start.paragraph != end.paragraph) return;
    const int32 length = end.character - start.character;
    if (length < 1 || length > 254) return;
    const int32 was = CurrentIndex();
    const uint16 caret = mCaret;
    if (LoadParagraph(start.paragraph) == 0 && end.character <= CharCount() - 1 && start.character >= 0) {
        out[0] = uint8(length);
        std::copy(Text() + start.character, Text() + end.character, out + 1);
        mFound = FoundRange{start.paragraph, start.character, end.paragraph, end.character};
        mMatchSelected = true;
    }
    if (was >= 0 && was < Count() && LoadParagraph(was) == 0) mCaret = caret;
}

// The Spelling command of the text engine: the range it checks, the words it takes out of the
// paragraphs, and the selection and replacement of the word the dialog shows.
#include "text/LTxtMng.h"

#include "support/AlertMessages.h"
#include "text/SpellDict.h"

#include <algorithm>

namespace {

constexpr int16 kBeepNoDictionary = 14;
constexpr int32 kMsgSpellCheckComplete = 3; // 503
// The limit is exclusive: ExtractWord refuses a run of 254 or more word characters, so 253 is the
// longest it hands on.
constexpr int32 kLongestWord = 254;

bool IsLetter(uint8 c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 213; }
// A word may hold signs as well as letters, so "don't" and "e.g." stay whole. A closing period
// comes along too; FindNextSuspectWord takes it off again.
bool IsWordChar(uint8 c) { return IsLetter(c) || c == '\'' || c == '-' || c == '.' || c == 180; }

CLTxtMng::SpellingDialog& TheSpellingDialog()
{
    static CLTxtMng::SpellingDialog dialog;
    return dialog;
}

} // namespace

// An empty dialog may be set: CheckSpelling tests it before the call, and a suspect word then ends
// the command without a message.
void CLTxtMng::SetSpellingDialog(SpellingDialog dialog) { TheSpellingDialog() = std::move(dialog); }

void CLTxtMng::CheckSpelling(int32 mode)
{
    // Failure returns before any state is touched, so only the paths after this one owe a Close.
    if (!SpellDict::Open(true, false)) {
        if (mHost) mHost->Beep(kBeepNoDictionary);
        else PlayBeep(kBeepNoDictionary);
        return;
    }
    TextBoxLink* box = BindHostBox();
    const int32 current = std::max(CurrentIndex(), 0);
    mSpell = SpellCheckState();
    mSpell.mode = mode;
    const int32 first = mode == kSpellStory ? 0 : current;
    // endPara is exclusive. With paragraph 4 current, any mode but the story mode covers 4 up to
    // 5, that is paragraph 4 alone.
    mSpell.endPara = mode == kSpellStory ? Count() : current + 1;
    mSpell.paragraph = first;
    if (mHost) mHost->HideCaret();
    if (LoadParagraph(first) == 0) {
        // Word mode keeps the caret, because the word under it is the one to check; the other
        // modes start at the paragraph's beginning.
        if (mode != kSpellWord) mCaret = 0;
        SetAnchor(first, mCaret);
        std::string word;
        if (FindNextSuspectWord(&word) != 0) {
            ShowInfoAlertString(kMsgGroupText, kMsgSpellCheckComplete, 0);
        } else if (TheSpellingDialog()) {
            // The dialog gets the manager itself, so it can replace the word and search on. It
            // must do so within this call, since the selection is cleared and the dictionary
            // closed right after it.
            TheSpellingDialog()(*this, word, mode);
        }
    }
    ClearCheckedWord();
    SpellDict::Close(false);
    if (mHost) {
        if (box) mHost->MarkBoxChanged(box);
        mHost->RedrawPage();
        mHost->ResumeCaret();
    }
}

// Searches from mSpell.paragraph and mCaret, which each hit leaves behind the found word, so a
// repeated call carries on from there. Returns 0 with the word selected, 1 when the range is used
// up.
int32 CLTxtMng::FindNextSuspectWord(std::string* word)
{
    const int16 lookUp = mSpell.mode == kSpellWord ? SpellDict::kModeWord : SpellDict::kModeSuggest;
    for (int32 p = mSpell.paragraph; p < mSpell.endPara; ++p) {
        if (LoadParagraph(p) != 0) continue;
        // Only a move to a later paragraph resets the caret; in the first one it marks where the
        // previous call stopped.
        if (p > mSpell.paragraph) {
            mCaret = 0;
            mSpell.paragraph = p;
        }
        SetAnchor(p, mCaret);
        int32 start = 0;
        int32 end = 0;
        std::string w;
        while (ExtractWord(&start, &end, &w)) {
            // One closing sign is removed. For "end." at 10 to 14 the selection becomes 10 to 13,
            // while the caret goes to 14, past the period.
            if (!w.empty() && !IsLetter(uint8(w.back()))) w.pop_back();
            const int16 result = SpellDict::CheckWord(w, lookUp);
            // The caret moves before the result is looked at, so even a skipped word brings the
            // loop forward.
            mCaret = uint16(end);
            // A word that cannot be checked (one of signs only, as in "- item") is stepped over.
            if (result < 0) continue;
            // Word mode stops at the first word that can be checked, whatever the verdict.
            if (result == 1 || mSpell.mode == kSpellWord) {
                mSpell.wordStart = start;
                mSpell.wordEnd = start + int32(w.size());
                SelectCheckedWord();
                *word = w;
                return 0;
            }
        }
    }
    return 1;
}

// Takes the word around mCaret, or the next one that begins with a letter. It does not move
// mCaret; the caller does that from *end.
bool CLTxtMng::ExtractWord(int32* start, int32* end, std::string* word)
{
    const uint8* text = Text();
    const int32 count = CharCount();
    const int32 mark = std::max(count - 1, 0);
    const int32 caret = std::min<int32>(mCaret, count);
    int32 s = caret;
    if (text && caret < count && IsWordChar(text[caret])) {
        while (s > 0 && IsWordChar(text[s - 1])) --s;
    } else {
        while (text && s < count && !IsLetter(text[s])) ++s;
    }
    if (!text || s >= count || !IsWordChar(text[s])) {
        *end = mark;
        return false;
    }
    int32 e = s;
    while (e < count && IsWordChar(text[e])) ++e;
    if (e - s >= kLongestWord) {
        *end = mark;
        return false;
    }
    *start = s;
    *end = e;
    word->assign(reinterpret_cast<const char*>(text + s), size_t(e - s));
    return true;
}

bool CLTxtMng::ReplaceCheckedWord(std::string_view text)
{
    // ReplaceRange is given a length byte followed by the characters, which limits the replacement
    // to 255; longer text is cut.
    uint8 replace[256];
    const size_t n = std::min<size_t>(text.size(), 255);
    replace[0] = uint8(n);
    std::copy_n(text.begin(), n, replace + 1);
    const FoundRange range{mSpell.paragraph, mSpell.wordStart, mSpell.paragraph, mSpell.wordEnd};
    if (!ReplaceRange(range, replace, true)) return false;
    ++mSpell.replacements;
    // The checked range follows the new text: "teh" at 10 to 13 replaced by "their" ends at 15,
    // and the next search starts there.
    mSpell.wordEnd = mSpell.wordStart + int32(n);
    mCaret = uint16(mSpell.wordEnd);
    SetAnchor(CurrentIndex(), mCaret);
    if (mHost) {
        if (TextBoxLink* box = BindHostBox()) mHost->MarkBoxChanged(box);
        mHost->RedrawPage();
    }
    return true;
}

void CLTxtMng::SelectCheckedWord()
{
    if (!mHost) return;
    // The old highlight goes before the selection changes, and the new one is drawn after
    // scrolling.
    RemoveHighlight();
    const int32 p = mSpell.paragraph;
    mHost->SetSelection({p, mSpell.wordStart}, {p, mSpell.wordEnd});
    mHost->SetSelectionFlag(true);
    plat::Point point;
    int32 height = 0;
    if (GetCharScreenPoint(&point, mSpell.wordStart, p, &height)) mHost->ScrollIntoView(point);
    HighlightSelection(nullptr);
}

void CLTxtMng::ClearCheckedWord()
{
    if (!mHost) return;
    RemoveHighlight();
    mHost->SetSelection({0, 0}, {0, 0});
    mHost->SetSelectionFlag(false);
}

// The keyboard in a text box: typing, deleting and moving the caret with and without a
// selection, pasting the clipboard's text, the ranges of double, triple and quadruple clicks,
// and the text colour and shade of the selection.
//
// The caret stays inside the chain of linked boxes: whenever a key leaves it before the active
// box's first or beyond its last character, the box of the chain that shows it becomes the text
// tool's box. An edit never cuts an inline database field: keys that would are refused with a
// beep (5, or 12 for Backspace). A paragraph never passes kMaxParagraphChars through typing or
// pasting; a paragraph that is already larger refuses every key with message 504.
#include "text/LTxtMng.h"

#include "support/AlertMessages.h"
#include "text/TextEngineHost.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int16 kBeepRefused = 5;
constexpr int16 kBeepBackspaceInField = 12;
constexpr uint8 kForcedLineEnd = 0;
constexpr uint8 kTabChar = 9;
constexpr uint8 kSpace = 32;
// The highlight and the selection commands work on text colour and shade only for this kind.
constexpr int32 kTextAttributeKind = 3;

// The characters a double click takes as a word: digits and ':', '@', capitals, small letters.
bool IsWordChar(uint8 c) { return (c >= 48 && c <= 58) || (c >= 64 && c <= 90) || (c >= 97 && c <= 122); }

// A run's values in the order ApplyRunInParagraph takes them.
std::vector<int16> RunValues(const AttributeRun& run)
{
    std::vector<int16> values;
    if (run.Has(kRunField)) {
        values.push_back(run.fieldId);
        values.push_back(run.fieldLength);
    }
    if (run.Has(kRunPageNumber)) values.push_back(run.pageValue);
    for (int32 slot = 0; slot < kRunValueSlots; ++slot)
        if (run.flags & RunBitOfSlot(slot)) values.push_back(run.values[slot]);
    return values;
}

} // namespace

// --- Shared steps ---------------------------------------------------------------------------

TextBoxLink* CLTxtMng::BindHostBox()
{
    TextBoxLink* box = mHost ? mHost->ActiveTextBox() : nullptr;
    if (box) {
        mActiveBox = box;
        SetTextRect(box->GetTextArea());
    }
    return box;
}

void CLTxtMng::RememberCaretPoint()
{
    if (mHost && mHost->IsTextToolCurrent() && ActiveLines()) GetCaretDocPoint(&mCaretPoint, false);
}

bool CLTxtMng::BeforeBox(TextBoxLink* box, int32 paragraph, int32 character) const
{
    if (!mHost || !box) return false;
    StoryPosition start;
    StoryPosition end;
    mHost->GetBoxTextRange(box, &start, &end);
    // A box after the first begins after the character the box before it ended with. A start
    // of (0, 0) is also the end of a box that shows only the story's first character (an empty
    // first paragraph filling it): that character then lies in an earlier box.
    if (start == StoryPosition()) {
        if (paragraph != 0 || character != 0 || !mHost->IsLinked(box) || !mHost->GetNeighbourBox(box, false))
            return false;
        const TextBoxLink* holder = mHost->FindBoxForTextPosition(box, 0, 0);
        return holder && holder != box;
    }
    return !StoryPositionBefore(start, StoryPosition{paragraph, character});
}

bool CLTxtMng::AfterBox(TextBoxLink* box, int32 paragraph, int32 character) const
{
    if (!mHost || !box) return false;
    StoryPosition start;
    StoryPosition end;
    mHost->GetBoxTextRange(box, &start, &end);
    return StoryPositionBefore(end, StoryPosition{paragraph, character});
}

void CLTxtMng::ReflowAndRedrawBox(TextBoxLink* box)
{
    if (!mHost || !box) return;
    const int32 paragraph = CurrentIndex();
    const uint16 caret = mCaret;
    StoryPosition start;
    StoryPosition before;
    StoryPosition after;
    mHost->GetBoxTextRange(box, &start, &before);
    mHost->ReflowBox(box);
    mActiveBox = box;
    SetTextRect(box->GetTextArea());
    if (const TextLineTable* lines = ActiveLines()) {
        DrawLines(1, lines->Count(), true, 0);
        EraseBelowText(0);
    }
    mHost->GetBoxTextRange(box, &start, &after);
    if (!(after == before)) mHost->MarkChainForReflow(box);
    if (paragraph >= 0 && paragraph < Count() && LoadParagraph(paragraph) == 0)
        mCaret = uint16(std::min<int32>(caret, std::max(CharCount() - 1, 0)));
    BindHostBox();
}

void CLTxtMng::ShowSelection(const StoryPosition& start, const StoryPosition& end)
{
    mHost->SetSelection(start, end);
    mHost->SetSelectionFlag(true);
    HighlightSelection(nullptr);
}

void CLTxtMng::ClearShownSelection()
{
    mHost->SetSelectionFlag(false);
    if (mHost->IsStorySelected()) {
        mHost->SetStorySelected(false);
        mHost->SetStorySelectionFlag(false);
    }
}

uint8 CLTxtMng::TypedCharacter(const TextKeyEvent& key, int32 position)
{
    const uint8 c = uint8(key.character);
    if (c == kParagraphMark && key.shift) return kForcedLineEnd;
    if (c == '"' || c == '\'') {
        // The pair follows the character typed, so that every keyboard layout gets it right.
        uint8 opening = 0;
        uint8 closing = 0;
        if (GetQuoteCharacters(&opening, &closing, c == '"')) {
            const uint8 previous = position > 0 && position <= CharCount() && Text() ? Text()[position - 1] : kSpace;
            return previous == kSpace || previous == kTabChar ? opening : closing;
        }
    }
    return c;
}

// --- The entry point ------------------------------------------------------------------------

bool CLTxtMng::HandleKey(const TextKeyEvent& key)
{
    if (!mHost) return false;
    mHost->SetModified();
    TextBoxLink* box = BindHostBox();
    if (!box) return false;
    if (!Record() && GoToParagraph(std::max(CurrentIndex(), 0)) != 0) return false;
    if (CharCount() > kMaxParagraphChars) {
        ShowErrorAlertString(kMsgGroupText, kMsgParagraphTooLarge, 0);
        return true;
    }
    mMatchSelected = false;
    bool handled = false;
    if (mHost->HasSelection() || mHost->IsStorySelected()) {
        handled = HandleSelectionKey(key);
    } else {
        handled = HandleCaretKey(key);
        if (mHost->HasSelection()) mHost->ClearUndo();
    }
    ActivateOverflowBox(true);
    return handled;
}

// --- Keys at the caret ----------------------------------------------------------------------

bool CLTxtMng::DeleteAtCaret(bool forward)
{
    TextBoxLink* box = mActiveBox;
    const int32 paragraph = CurrentIndex();
    const int32 caret = mCaret;
    const int32 count = CharCount();
    if (!forward && IsInsideField(caret, false)) {
        mHost->Beep(kBeepBackspaceInField);
        return true;
    }
    if (forward && IsInsideField(caret, true)) {
        mHost->Beep(kBeepRefused);
        return true;
    }
    mHost->HideCaret();
    if (!forward) mPendingAttributes = 1;
    const int32 paragraphs = Count();
    bool single = false;
    int32 at = caret;
    if (!forward && caret > 0) {
        at = caret - 1;
        DeleteCharOrJoin(at, true);
        mCaret = uint16(at);
        single = true;
    } else if (!forward) {
        if (paragraph == 0) {
            // Nothing before the story's start.
            mHost->ShowCaret();
            return true;
        }
        DeleteCharOrJoin(0, false);
    } else {
        single = caret < count - 1;
        DeleteCharOrJoin(caret, true);
    }
    if (Count() == paragraphs && CurrentIndex() == paragraph && CharCount() == count) {
        // Nothing went: the story's end, or a join that would be too large.
        mCaret = uint16(caret);
        mHost->ShowCaret();
        return true;
    }
    if (BeforeBox(box, CurrentIndex(), mCaret) && ActivateBoxAt(box, mCaret, CurrentIndex())) box = BindHostBox();
    const int32 now = CurrentIndex();
    const uint16 caretNow = mCaret;
    if (!single || !ReflowAfterDeletion(at)) ReflowAndRedrawBox(box);
    if (LoadParagraph(now) == 0) SetCaret(caretNow, forward ? 1 : 0);
    BindHostBox();
    mHost->ShowCaret();
    RememberCaretPoint();
    return true;
}

bool CLTxtMng::TypeAtCaret(const TextKeyEvent& key)
{
    if (key.character < 0 || key.character > 255) return false;
    TextBoxLink* box = mActiveBox;
    const int32 position = mCaret;
    const int32 paragraph = CurrentIndex();
    if (IsInsideField(position, false) && IsInsideField(position, true)) {
        mHost->Beep(kBeepRefused);
        return true;
    }
    mHost->HideCaret();
    const uint8 c = TypedCharacter(key, position);
    const bool breaks = c == kParagraphMark || c == kForcedLineEnd;
    int16 values[kRunValueSlots];
    uint16 toolRun = 0;
    if ((breaks || position == 0) && AttributesDifferFromTool()) toolRun = BuildTypingRun(position, values);

    const int32 count = CharCount();
    const int32 paragraphs = Count();
    TypeChar(position, c);
    const bool typed = c == kParagraphMark ? Count() != paragraphs : CharCount() != count;
    if (!typed) {
        mHost->ShowCaret();
        return true;
    }
    bool applied = false;
    if (breaks) {
        // The paragraph a mark opens at the end of another starts with the tool's attributes.
        if (toolRun && (c == kForcedLineEnd ? position == 0 : CharCount() == 1))
            ApplyRunInParagraph(0, 1, toolRun, values, false);
        mPendingAttributes = 1;
    } else if (mPendingAttributes || toolRun) {
        const uint16 run = BuildTypingRun(position, values);
        if (run) {
            ApplyRunInParagraph(position, position + 1, run, values, false);
            applied = true;
        }
        mPendingAttributes = 0;
    }

    // The caret before the reflow: past the character, or at the new paragraph's start.
    const int32 now = CurrentIndex();
    const uint16 caret = c == kParagraphMark ? 0 : uint16(position + 1);
    mCaret = caret;
    if (!breaks && !BeforeBox(box, paragraph, position) && !AfterBox(box, paragraph, position)) {
        if (!ReflowAfterTyping(position, true)) mHost->MarkChainForReflow(box);
    } else {
        ReflowAndRedrawBox(box);
    }
    if (LoadParagraph(now) == 0) SetCaret(caret, 1);
    BindHostBox();
    if (AfterBox(box, now, mCaret) && ActivateBoxAt(box, mCaret, now)) BindHostBox();
    if (!applied) ReportCaretAttributes(-1);
    mHost->ShowCaret();
    RememberCaretPoint();
    return true;
}

bool CLTxtMng::VerticalMove(bool up, bool shift)
{
    TextBoxLink* box = mActiveBox;
    TextLineTable* lines = ActiveLines();
    if (!lines || lines->Count() == 0) return true;
    const int32 n = lines->Count();
    const StoryPosition old{CurrentIndex(), mCaret};
    int32 index = FindLine(old.character, old.paragraph);
    if (AfterBox(box, old.paragraph, old.character)) index = up ? n + 1 : n;
    else if (index == 0 && BeforeBox(box, old.paragraph, old.character)) index = up ? 1 : 0;
    const int32 viewX = mHost->DocToScreenPoint(mCaretPoint).x;

    StoryPosition target = old;
    bool withinBox = false;
    if (up && index > 1) {
        const int32 t = std::min(index - 1, n);
        target = {lines->Line(t).paragraph, CharacterAtX(t, viewX, nullptr)};
        withinBox = index <= n;
    } else if (up) {
        // From the first line: back into the text before it.
        const TextLine first = lines->Line(1);
        target = {first.paragraph, 0};
        if (LoadParagraph(first.paragraph) == 0) {
            int32 k = first.first - 1;
            while (k >= 0 && Text()[k] == kSpace) --k;
            if (k >= 0) target.character = k;
            else if (first.paragraph > 0) target = {first.paragraph - 1, 0};
        }
        if (ActivateBoxAt(box, target.character, target.paragraph)) box = BindHostBox();
    } else if (index >= 0 && index < n) {
        const int32 t = index + 1;
        const TextLine line = lines->Line(t);
        target = {line.paragraph, std::min(CharacterAtX(t, viewX, nullptr), std::max(line.End() - 1, int32(line.first)))};
        withinBox = index >= 1;
    } else {
        // From the last line: on into the box that shows what follows it.
        const TextLine last = lines->Line(n);
        target = {last.paragraph, last.End()};
        if (LoadParagraph(last.paragraph) == 0 && last.End() >= CharCount() && last.paragraph + 1 < Count())
            target = {last.paragraph + 1, 0};
        if (ActivateBoxAt(box, target.character, target.paragraph)) {
            box = BindHostBox();
        } else {
            target = {last.paragraph, std::max(last.End() - 1, int32(last.first))};
        }
    }
    if (LoadParagraph(target.paragraph) != 0) return true;
    mCaret = uint16(std::clamp(target.character, 0, std::max(CharCount() - 1, 0)));
    SetCaret(mCaret, up ? 0 : 1);
    SetAnchor(CurrentIndex(), mCaret);
    const StoryPosition now{CurrentIndex(), mCaret};
    if (shift && withinBox && !(now == old)) {
        ShowSelection(up ? now : old, up ? old : now);
        ReportSelectionAttributes();
    } else {
        ReportCaretAttributes(-1);
    }
    // Up and Down keep the remembered x, so that a column is kept through short lines.
    const int32 x = mCaretPoint.x;
    RememberCaretPoint();
    mCaretPoint.x = x;
    return true;
}

bool CLTxtMng::HandleCaretKey(const TextKeyEvent& key)
{
    TextBoxLink* box = mActiveBox;
    const TextKey kind = ClassifyTextKey(key);
    if (kind == TextKey::Type) return TypeAtCaret(key);
    if (kind == TextKey::Backspace || kind == TextKey::Delete) return DeleteAtCaret(kind == TextKey::Delete);
    if (kind == TextKey::Up || kind == TextKey::Down) return VerticalMove(kind == TextKey::Up, key.shift);

    const StoryPosition old{CurrentIndex(), mCaret};
    if (kind == TextKey::Home || kind == TextKey::End) {
        const int32 index = FindLine(old.character, old.paragraph);
        if (index == 0) return true;
        const TextLine& line = ActiveLines()->Line(index);
        const int32 target = kind == TextKey::Home ? line.first : std::max(line.End() - 1, int32(line.first));
        mCaret = uint16(std::clamp(target, 0, std::max(CharCount() - 1, 0)));
        const StoryPosition now{old.paragraph, mCaret};
        if (key.shift && !(now == old)) {
            ShowSelection(kind == TextKey::Home ? now : old, kind == TextKey::Home ? old : now);
            mPendingAttributes = 1;
            ReportSelectionAttributes();
        } else {
            ReportCaretAttributes(-1);
        }
        RememberCaretPoint();
        return true;
    }

    // Left and Right.
    if (kind == TextKey::Left) CaretLeft();
    else CaretRight();
    const StoryPosition now{CurrentIndex(), mCaret};
    if (now == old) return true;
    if (kind == TextKey::Right && !mHost->IsLinked(box)) {
        // A full box whose text goes on: a caret moved out of sight is hidden, and stays there.
        const TextLineTable* lines = ActiveLines();
        if (lines && lines->Count() > 0) {
            const TextLine& last = lines->Line(lines->Count());
            const bool reachesBottom = last.top + last.descent + 3 >= mTextArea.bottom;
            const bool storyGoesOn = last.paragraph < Count() - 1 || (now.paragraph == last.paragraph && last.End() < CharCount());
            const bool pastLine = now.paragraph > last.paragraph ||
                                  (now.paragraph == last.paragraph && now.character >= last.End() - 1);
            if (reachesBottom && storyGoesOn && pastLine) {
                mHost->HideCaret();
                return true;
            }
        }
    }
    if (key.shift) {
        ShowSelection(kind == TextKey::Left ? now : old, kind == TextKey::Left ? old : now);
        ReportSelectionAttributes();
    } else {
        ReportCaretAttributes(-1);
        const bool outside = kind == TextKey::Left ? BeforeBox(box, now.paragraph, now.character)
                                                   : AfterBox(box, now.paragraph, now.character);
        if (outside && ActivateBoxAt(box, now.character, now.paragraph)) BindHostBox();
    }
    RememberCaretPoint();
    return true;
}

// --- Keys over a selection ------------------------------------------------------------------

bool CLTxtMng::HandleSelectionKey(const TextKeyEvent& key)
{
    StoryPosition start;
    StoryPosition end;
    if (!ShownSelection(&start, &end)) return HandleCaretKey(key);
    if (StoryPositionBefore(end, start)) std::swap(start, end);
    const bool whole = mHost->IsStorySelected();
    TextBoxLink* box = mActiveBox;
    const TextKey kind = ClassifyTextKey(key);
    if (kind == TextKey::Type && (key.character < 0 || key.character > 255)) return false;

    auto strictlyInField = [this](int32 position) {
        return IsInsideField(position, false) && IsInsideField(position, true);
    };
    // A deletion within one paragraph must not cut a field that reaches out of the selection.
    auto cutsField = [&]() {
        if (whole || start.paragraph != end.paragraph || LoadParagraph(start.paragraph) != 0) return false;
        return strictlyInField(start.character) || strictlyInField(end.character);
    };
    // After a whole story went, the caret goes to the start of the chain's first box.
    auto toChainStart = [&]() {
        TextBoxLink* first = box;
        while (TextBoxLink* previous = mHost->GetNeighbourBox(first, false)) first = previous;
        if (first != mHost->ActiveTextBox()) {
            mHost->LeaveBox();
            mHost->ActivateBox(first, 1);
        }
        box = BindHostBox();
        if (LoadParagraph(0) == 0) mCaret = 0;
        SetAnchor(0, 0);
    };

    if (kind == TextKey::Backspace || kind == TextKey::Delete || kind == TextKey::Type) {
        if (cutsField()) {
            mHost->Beep(kBeepRefused);
            return true;
        }
        uint8 c = 0;
        if (kind == TextKey::Type && LoadParagraph(start.paragraph) == 0) c = TypedCharacter(key, start.character);
        mHost->HideCaret();
        DiscardHighlight(); // the box is drawn again below
        if (LoadParagraph(start.paragraph) == 0) mCaret = uint16(std::clamp(start.character, 0, std::max(CharCount() - 1, 0)));
        SetAnchor(CurrentIndex(), mCaret);
        DeleteSelection(false);
        if (Record()) mCaret = uint16(std::min<int32>(mCaret, CharCount() - 1));
        ClearShownSelection();
        mPendingAttributes = 0;
        if (whole) toChainStart();
        if (kind == TextKey::Type) {
            const int32 position = mCaret;
            if (c == kParagraphMark) {
                // No line shows the position yet: the box is laid out again below.
                SplitParagraph(position);
            } else {
                const int32 count = CharCount();
                TypeChar(position, c);
                if (CharCount() != count) {
                    int16 values[kRunValueSlots];
                    const uint16 run = BuildTypingRun(position, values);
                    if (run) ApplyRunInParagraph(position, position + 1, run, values, false);
                    mCaret = uint16(position + 1);
                }
            }
            SetAnchor(CurrentIndex(), mCaret);
        }
        ReflowAndRedrawBox(box);
        mHost->MarkChainForReflow(box);
        if (kind == TextKey::Type) {
            mHost->RedrawPage();
            mHost->RebindTextManager();
            BindHostBox();
        }
        if (AfterBox(box, CurrentIndex(), mCaret) && ActivateBoxAt(box, mCaret, CurrentIndex())) BindHostBox();
        ReportCaretAttributes(-1);
        mHost->ShowCaret();
        RememberCaretPoint();
        return true;
    }

    const StoryPosition old{CurrentIndex(), mCaret};
    RemoveHighlight();
    if (kind == TextKey::Up || kind == TextKey::Down) {
        mHost->HideCaret();
        mPendingAttributes = 0;
    }
    // Moves the end of the selection the caret is at to a position; an empty result is a caret.
    auto extendTo = [&](const StoryPosition& to) {
        if (old == start) start = to;
        else end = to;
        if (StoryPositionBefore(end, start)) std::swap(start, end);
        if (start == end) {
            ClearShownSelection();
            ReportCaretAttributes(-1);
            mHost->ShowCaret();
        } else {
            ShowSelection(start, end);
            ReportSelectionAttributes();
        }
    };
    auto collapseTo = [&](const StoryPosition& at) {
        ClearShownSelection();
        if (LoadParagraph(at.paragraph) == 0) mCaret = uint16(std::clamp(at.character, 0, std::max(CharCount() - 1, 0)));
        SetAnchor(CurrentIndex(), mCaret);
        ReportCaretAttributes(-1);
        mHost->ShowCaret();
    };
    // A refused move keeps the selection as it was.
    auto refuse = [&]() {
        mHost->Beep(kBeepRefused);
        if (LoadParagraph(old.paragraph) == 0) mCaret = uint16(old.character);
        HighlightSelection(nullptr);
    };

    switch (kind) {
    case TextKey::Home:
    case TextKey::End: {
        const int32 index = FindLine(old.character, old.paragraph);
        if (index == 0) {
            HighlightSelection(nullptr);
            return true;
        }
        const TextLine line = ActiveLines()->Line(index);
        const StoryPosition at{line.paragraph, kind == TextKey::Home ? int32(line.first)
                                                                    : std::max(line.End() - 1, int32(line.first))};
        if (!key.shift) {
            collapseTo(at);
        } else {
            const bool oneLine = start.paragraph == end.paragraph &&
                                 LineForPosition(start.character, start.paragraph) ==
                                     LineForPosition(end.character, end.paragraph);
            if (oneLine) {
                start = kind == TextKey::Home ? at : old;
                end = kind == TextKey::Home ? old : at;
            } else {
                // The end nearer to the line's start or end moves there.
                auto distance = [&](const StoryPosition& p) {
                    return int64(std::abs(p.paragraph - at.paragraph)) * 65536 + std::abs(p.character - at.character);
                };
                if (distance(start) < distance(end) || (distance(start) == distance(end) && kind == TextKey::Home))
                    start = at;
                else
                    end = at;
            }
            if (StoryPositionBefore(end, start)) std::swap(start, end);
            if (LoadParagraph(at.paragraph) == 0) mCaret = uint16(at.character);
            if (start == end) {
                ClearShownSelection();
            } else {
                ShowSelection(start, end);
                ReportSelectionAttributes();
            }
        }
        break;
    }
    case TextKey::Left:
    case TextKey::Right: {
        if (LoadParagraph(old.paragraph) != 0) break;
        if (kind == TextKey::Left) CaretLeft();
        else CaretRight();
        const StoryPosition now{CurrentIndex(), mCaret};
        if (!key.shift) {
            collapseTo(now);
        } else if (now == old || BeforeBox(box, now.paragraph, now.character) ||
                   AfterBox(box, now.paragraph, now.character)) {
            refuse();
        } else {
            extendTo(now);
        }
        break;
    }
    case TextKey::Up:
    case TextKey::Down: {
        if (!key.shift) {
            collapseTo(start);
            break;
        }
        TextLineTable* lines = ActiveLines();
        const int32 index = FindLine(old.character, old.paragraph);
        const int32 t = kind == TextKey::Up ? index - 1 : index + 1;
        if (!lines || index == 0 || t < 1 || t > lines->Count()) {
            refuse();
            break;
        }
        const TextLine line = lines->Line(t);
        int32 character = CharacterAtX(t, mHost->DocToScreenPoint(mCaretPoint).x, nullptr);
        if (kind == TextKey::Down) character = std::min(character, std::max(line.End() - 1, int32(line.first)));
        if (LoadParagraph(line.paragraph) != 0) break;
        mCaret = uint16(std::clamp(character, 0, std::max(CharCount() - 1, 0)));
        extendTo(StoryPosition{line.paragraph, mCaret});
        break;
    }
    default: break;
    }
    if (kind != TextKey::Up && kind != TextKey::Down) RememberCaretPoint();
    return true;
}

// --- Paste ------------------------------------------------------------------------------------

void CLTxtMng::PasteFromClipboard()
{
    CLTxtMng* clip = mHost ? mHost->ClipboardTextEngine() : nullptr;
    TextBoxLink* box = BindHostBox();
    if (!clip || !box || clip->Count() == 0) return;
    if (!Record() && GoToParagraph(std::max(CurrentIndex(), 0)) != 0) return;
    const int32 pieces = clip->Count();
    if (clip->LoadParagraph(pieces - 1) != 0) return;
    const int32 lastLength = clip->CharCount() - 1;
    if (clip->LoadParagraph(0) != 0) return;
    const int32 firstLength = clip->CharCount() - 1;

    // Nothing is pasted when a paragraph it makes would be too large: the one that receives a
    // single piece, or, for several, the first piece after the text before the caret and the
    // last piece before the text after it. With a selection, the paragraph that receives the
    // text is the one its deletion leaves.
    int32 count = CharCount();
    int32 caret = mCaret;
    StoryPosition start;
    StoryPosition end;
    const bool selection = ShownSelection(&start, &end);
    if (selection) {
        if (StoryPositionBefore(end, start)) std::swap(start, end);
        const int32 was = CurrentIndex();
        const uint16 keptCaret = mCaret;
        if (mHost->IsStorySelected()) {
            count = 1;
            caret = 0;
        } else if (LoadParagraph(end.paragraph) == 0) {
            const int32 tail = CharCount() - std::clamp(end.character, 0, CharCount() - 1);
            caret = start.character;
            count = caret + tail;
        }
        if (LoadParagraph(was) != 0) return;
        mCaret = keptCaret;
    }
    const bool tooLarge = pieces == 1 ? firstLength + count > kMaxParagraphChars
                                      : caret + firstLength + 2 > kMaxParagraphChars ||
                                            lastLength + (count - caret) > kMaxParagraphChars;
    if (tooLarge) {
        ShowErrorAlertString(kMsgGroupText, kMsgPasteTooLarge, 0);
        return;
    }

    if (selection) {
        RemoveHighlight();
        const bool whole = mHost->IsStorySelected();
        if (LoadParagraph(start.paragraph) == 0) mCaret = uint16(std::clamp(start.character, 0, std::max(CharCount() - 1, 0)));
        DeleteSelection(false);
        ClearShownSelection();
        if (whole && LoadParagraph(0) == 0) mCaret = 0;
    }
    if (!Record()) return;
    const int32 at = mCaret;
    const int32 paragraph = CurrentIndex();

    if (pieces == 1) {
        if (clip->LoadParagraph(0) != 0) return;
        const std::vector<uint8> text(clip->Text(), clip->Text() + firstLength);
        const std::vector<AttributeRun> runs = clip->GetRuns();
        if (!InsertText(at, text.data(), firstLength)) return;
        ShiftRuns(at, firstLength);
        for (const AttributeRun& run : runs) {
            const int32 first = std::min<int32>(run.first, firstLength);
            const int32 runEnd = std::min<int32>(run.end, firstLength);
            if (runEnd <= first) continue;
            if (run.Has(kRunField)) {
                MarkFieldRun(at + first, run.fieldId, run.fieldLength);
                AttributeRun rest = run;
                rest.flags = uint16(run.flags & ~kRunField);
                if (rest.flags) ApplyRunInParagraph(at + first, at + runEnd, rest.flags, RunValues(rest).data(), false);
            } else {
                ApplyRunInParagraph(at + first, at + runEnd, run.flags, RunValues(run).data(), false);
            }
        }
        mCaret = uint16(at + firstLength);
    } else {
        // The current paragraph split at the caret, copies of the pieces between its halves, the
        // first piece joined to the text before and the last to the text after.
        if (!SplitParagraph(at)) return;
        const int32 halves = Count();
        if (CopyEntriesFrom(clip, 0, pieces - 1, paragraph + 1)) {
            // A piece that could not be read: nothing is pasted, the paragraph is whole again.
            if (Count() > halves) CListMng::DeleteRange(paragraph + 1, Count() - halves);
            JoinParagraphs(paragraph);
            if (LoadParagraph(paragraph) == 0) mCaret = uint16(at);
            mHost->Beep(kBeepRefused);
            return;
        }
        JoinParagraphs(paragraph + pieces);
        JoinParagraphs(paragraph);
        const int32 last = paragraph + pieces - 1;
        if (LoadParagraph(last) == 0) mCaret = uint16(std::min(lastLength, CharCount() - 1));
    }
    SetAnchor(CurrentIndex(), mCaret);

    const int32 now = CurrentIndex();
    const uint16 caretNow = mCaret;
    ReflowAndRedrawBox(box);
    mHost->MarkChainForReflow(box);
    if (LoadParagraph(now) == 0) mCaret = caretNow;
    if (AfterBox(box, now, caretNow) && ActivateBoxAt(box, caretNow, now)) BindHostBox();
    mHost->RebindTextManager();
    BindHostBox();
    RememberCaretPoint();
    mHost->UpdateCaret();
}

// --- Click ranges -------------------------------------------------------------------------------

void CLTxtMng::GetClickRange(int32* start, int32* end, int32 kind)
{
    *start = 0;
    *end = 0;
    const TextLineTable* lines = ActiveLines();
    if (!Record() || kind < 2 || kind > 4) return;
    const int32 paragraph = CurrentIndex();
    const int32 count = CharCount();
    const int32 index = FindLine(mCaret, paragraph);
    mSelection.startPara = mSelection.endPara = paragraph;
    const TextLine* line = index > 0 ? &lines->Line(index) : nullptr;
    const bool onLastLine = line && index == lines->Count();
    const uint8* text = Text();

    if (kind == 2) {
        int32 s = std::min<int32>(mCaret, count - 1);
        while (s > 0 && IsWordChar(text[s - 1])) --s;
        int32 e = std::min<int32>(mCaret, count - 1);
        while (e < count - 1 && IsWordChar(text[e])) ++e;
        if (e == 0) {
            // On a first character that is no word: the rest of the line or of the paragraph.
            e = onLastLine ? std::max(line->End() - 1, 0) : count - 1;
        }
        *start = s;
        *end = e;
    } else if (kind == 3) {
        if (!line) return;
        *start = line->first;
        *end = std::max(line->End() - 1, int32(line->first));
    } else {
        int32 s = 0;
        while (s < count - 1 && text[s] == kSpace) ++s;
        int32 e = count - 1;
        // A paragraph that goes on in another box ends at the last line this box shows.
        if (lines && lines->Count() > 0) {
            const TextLine& last = lines->Line(lines->Count());
            if (last.paragraph == paragraph && last.End() < count) e = std::max(last.End() - 1, 0);
        }
        *start = s;
        *end = e;
    }
    mSelection.startChar = uint16(*start);
    mSelection.endChar = uint16(*end);
}

// --- Text colour and shade ------------------------------------------------------------------------

namespace {

void MarkLinesUsingRuns(TextLineTable* lines, int32 first, int32 last)
{
    if (!lines) return;
    for (int32 i = std::max(first, 1); i <= std::min(last, lines->Count()); ++i) lines->Line(i).runs = 1;
}

} // namespace

void CLTxtMng::ApplyColorCommand(uint16 bit, int16 value, int32 kind)
{
    if (kind != kTextAttributeKind) return;
    StoryPosition start;
    StoryPosition end;
    bool whole = false;
    if (!CommandRange(&start, &end, &whole)) {
        mPendingAttributes = 1;
        return;
    }
    RemoveHighlight();
    ApplyRunAttribute(start.character, start.paragraph, end.character, end.paragraph, bit, &value, false);
    if (whole) {
        mHost->RedrawPage();
        mHost->UpdateLinkedBoxes(mActiveBox);
        return;
    }
    // Colour and shade change no line break: the selected lines are drawn again where they stand.
    const int32 first = std::max(LineForPosition(start.character, start.paragraph), 1);
    int32 last = LineForPosition(end.character, end.paragraph);
    TextLineTable* lines = ActiveLines();
    if (last == 0 && lines) last = lines->Count();
    MarkLinesUsingRuns(lines, first, last);
    const int32 was = CurrentIndex();
    const uint16 caret = mCaret;
    DrawLines(first, last, true, 0);
    if (LoadParagraph(was) == 0) mCaret = caret;
    HighlightSelection(nullptr);
}

void CLTxtMng::SetTextColor(int16 color, int32 kind) { ApplyColorCommand(kRunColor, color, kind); }
void CLTxtMng::SetTextShade(int16 shade, int32 kind) { ApplyColorCommand(kRunShade, shade, kind); }

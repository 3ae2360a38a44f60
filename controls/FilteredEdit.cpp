/*
 * Filters what a text edit takes from keys, input methods and pastes, and reports changes to the
 * document and the owner. FilteredEditCore holds the logic and reaches the widget through a few
 * calls, such as State and ReplaceSelection, which CFilteredEdit implements over QLineEdit. A
 * typed character is classified with the edit's own IsCharAllowed; inserting it fires textChanged,
 * which runs OnTextChanged, and NotifyChange follows. Losing the focus starts a delayed Validate
 * that may take the focus back. Two static flags keep text changes and refocusing from setting
 * themselves off again.
 */
#include "controls/FilteredEdit.h"

#include "controls/FormDocumentLink.h"
#include "platform/Cp1252.h"
#include "platform/VirtualKeys.h"
#include "platform/framework/FwKeys.h"
#include "support/AlertMessages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>

// Shared by all edits: a text set in one edit while another's change is being handled does not run
// OnTextChanged either.
bool FilteredEditCore::changeInProgress_ = false;
bool FilteredEditCore::refocusGuard_ = false;

void FilteredEditCore::Setup(const std::string& text, int32 maxLength, const std::string& suggestion, FormDocumentLink* document)
{
    // Stored before the text is set, because a differing text runs OnTextChanged, which reports to
    // this document. The maximum length is not applied to the text given here.
    document_ = document;
    maxLength_ = maxLength;
    SetTexts(text.c_str(), suggestion.c_str(), false, true);
}

void FilteredEditCore::SetTexts(const char* text, const char* suggestion, bool showSuggestion, bool redraw)
{
    suggestionShown_ = showSuggestion;
    // A null text or suggestion keeps the present one; an empty string replaces it.
    if (text) SetWindowText(text);
    if (suggestion) suggestion_ = suggestion;
    const auto end = static_cast<int32>(State().text.size());
    SetSelection(end, end);
    if (redraw) Redraw();
}

void FilteredEditCore::SaveSelection()
{
    const EditText e = State();
    savedStart_ = e.selStart;
    savedEnd_ = e.selEnd;
}

void FilteredEditCore::RestoreSelection() { SetSelection(savedStart_, savedEnd_); }

std::string FilteredEditCore::GetTextBeforeCaret() const
{
    const EditText e = State();
    // Only the first 255 characters are looked at, so a caret further on yields just those. With a
    // selection, its start counts as the caret.
    std::string text = e.text.substr(0, 255);
    if (e.selStart >= 0 && static_cast<size_t>(e.selStart) < text.size()) text.resize(static_cast<size_t>(e.selStart));
    return text;
}

// The basic rule takes the characters listed in allowed_; the field edits override it with tests
// of their own.
bool FilteredEditCore::IsCharAllowed(uint8 ch, int32 /*pos*/) { return allowed_.find(static_cast<char>(ch)) != std::string::npos; }

void FilteredEditCore::OnTextChanged()
{
    if (document_) document_->FieldEdited(controlId_);
}

void FilteredEditCore::NotifyChange()
{
    if (FilteredEditOwner* owner = Owner()) owner->OnEditChanged(controlId_);
}

FilteredEditOwner* FilteredEditCore::Owner()
{
    // The nearest ancestor that implements the interface is the owner. It is looked up on each
    // call, so a change of parents is followed; without one the notices go nowhere.
    for (QWidget* w = Widget()->parentWidget(); w; w = w->parentWidget()) {
        if (auto* owner = dynamic_cast<FilteredEditOwner*>(w)) return owner;
    }
    return nullptr;
}

void FilteredEditCore::ApplyReformat(const EditText& e)
{
    // The former value is put back instead of false, because this usually runs inside
    // HandleTextChanged, whose guard must still hold afterwards.
    const bool wasGuarded = changeInProgress_;
    changeInProgress_ = true;
    SetWindowText(e.text);
    SetSelection(e.selStart, e.selEnd);
    changeInProgress_ = wasGuarded;
}

void FilteredEditCore::PasteText(const std::string& text)
{
    if (text.empty()) return;
    const EditText e = State();
    // Length and characters are checked on the stored form, the same one that is inserted.
    const std::string stored = StoredPaste(text);
    if (!PasteAllowed(e, maxLength_, stored, [this](uint8 ch, int32 pos) { return IsCharAllowed(ch, pos); })) return;
    ReplaceSelection(stored);
}

void FilteredEditCore::PasteFromClipboard(bool selection)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Some platforms, such as X11, keep the text selected with the mouse as a second clipboard;
    // elsewhere there is nothing to paste from it.
    if (selection && !clipboard->supportsSelection()) return;
    const QString text = clipboard->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
    if (text.isEmpty()) return;
    // A character 1252 cannot hold refuses the paste, as a refused character does.
    std::string bytes;
    for (const char32_t cp : text.toUcs4()) {
        uint8 b = 0;
        if (!plat::UnicodeToCp1252(cp, b)) return;
        bytes.push_back(static_cast<char>(b));
    }
    PasteText(bytes);
}

bool FilteredEditCore::ValidateGuarded()
{
    // Validate may open a message box, which takes the focus. With the flag off, the focus loss
    // this causes does not start another validation.
    validateOnLeave_ = false;
    const bool ok = Validate();
    validateOnLeave_ = true;
    return ok;
}

bool FilteredEditCore::HandleTabEvent(QEvent* event)
{
    // QWidget moves the focus on Tab before a key press handler sees the key, so Tab has to be
    // caught at the event stage.
    if (!navigationKeys_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
    // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier; both mean backwards.
    if (FilteredEditOwner* owner = Owner()) owner->OnEditTab(controlId_, key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
    event->accept();
    return true;
}

bool FilteredEditCore::HandleKeyPress(QKeyEvent* event)
{
    // The edit's own undo and redo never run from a key: the owner's Undo command decides.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // The event is left unaccepted so that it can go on to the parent, while true says that
        // the edit's own handling must not run.
        event->ignore();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        // The widget's own paste would insert without the character and length tests.
        PasteFromClipboard(false);
        event->accept();
        return true;
    }
    const FwKeyRecord k = FwTranslateKey(*event);
    if (navigationKeys_) {
        if (k.vk == plat::kVkTab) {
            if (FilteredEditOwner* owner = Owner()) owner->OnEditTab(controlId_, k.shift);
            event->accept();
            return true;
        }
        // A code of 0 means no navigation key, and the key goes on to the character filter. With
        // navigation keys on, Enter ends here and goes to the owner.
        if (const int32 code = NavigationKeyCode(k.vk, k.ctrl, k.shift)) {
            if (FilteredEditOwner* owner = Owner()) owner->OnEditNavigationKey(code);
            event->accept();
            return true;
        }
    }
    if (!k.hasChar) {
        // A printable character 1252 cannot hold is refused as a refused character is.
        if (!k.ctrl && !k.alt && !event->text().isEmpty() && event->text().at(0).isPrint()) {
            PlayBeep(1);
            event->accept();
            return true;
        }
        return false;
    }
    const EditText e = State();
    // TypedAs may replace the character, so it is applied before the test; the character tested is
    // then the one inserted. Ctrl and Alt combinations are left as they are.
    const uint8 ch = k.ctrl || k.alt ? k.ch : TypedAs(k.ch);
    switch (ClassifyTypedChar(e, maxLength_, ch, k.ctrl, k.alt,
                              [this](uint8 c, int32 pos) { return IsCharAllowed(c, pos); })) {
    case TypedChar::Insert:
        ReplaceSelection(std::string(1, static_cast<char>(ch)));
        // Told after the insertion, so the owner finds the text already reformatted.
        NotifyChange();
        event->accept();
        return true;
    case TypedChar::Refuse:
        PlayBeep(1);
        event->accept();
        return true;
    case TypedChar::Drop:
        event->accept();
        return true;
    case TypedChar::Swallow:
        // Enter still reaches the dialog's default button.
        if (k.ch == 13) return false;
        event->accept();
        return true;
    case TypedChar::Default:
        // The widget carries out keys such as Backspace itself; AfterDefaultKey reports the
        // change.
        return false;
    }
    return false;
}

void FilteredEditCore::HandleInputMethodCommit(const QString& commit)
{
    for (const char32_t cp : commit.toUcs4()) {
        uint8 b = 0;
        // Control characters are refused here, since the classification would treat them as
        // editing keys.
        if (!plat::UnicodeToCp1252(cp, b) || b < 32) {
            PlayBeep(1);
            continue;
        }
        b = TypedAs(b);
        // Read again for each character, because the one before it moved the caret and may have
        // been reformatted. Unlike a paste, a commit is taken in part: a refused character is
        // skipped and the rest follow.
        const EditText e = State();
        switch (ClassifyTypedChar(e, maxLength_, b, false, false, [this](uint8 ch, int32 pos) { return IsCharAllowed(ch, pos); })) {
        case TypedChar::Insert:
            ReplaceSelection(std::string(1, static_cast<char>(b)));
            NotifyChange();
            break;
        case TypedChar::Refuse: PlayBeep(1); break;
        default: break;
        }
    }
}

void FilteredEditCore::AfterDefaultKey(QKeyEvent* event)
{
    const FwKeyRecord k = FwTranslateKey(*event);
    // Delete yields no character and is recognised by its key code. Enter changes nothing in the
    // text and is left out.
    if (k.vk == plat::kVkDelete || (k.hasChar && k.ch != 13)) NotifyChange();
}

void FilteredEditCore::HandleFocusOut(QFocusEvent* event)
{
    // Opening a popup such as the context menu does not count as leaving the edit.
    if (!validateOnLeave_ || event->reason() == Qt::PopupFocusReason) return;
    QWidget* self = Widget();
    QWidget* next = QApplication::focusWidget();
    const bool sameParent = next && next != self && next->parentWidget() == self->parentWidget();
    const bool byMouse = event->reason() == Qt::MouseFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
    // Only a keyboard move to another validating edit of the same parent keeps the focus here.
    const bool keepFocus = sameParent && IsFilteredEditWindow(next) && !byMouse;
    // Suppose A holds a bad date and the user tabs to B. A takes the focus back, which makes B
    // lose it; without this test B would be validated too, and two bad fields could pass the focus
    // to and fro.
    if (keepFocus && refocusGuard_) return;
    // The message and the refocus wait until the focus change is over.
    QPointer<QWidget> guard(self);
    QTimer::singleShot(0, self, [this, guard, keepFocus] {
        // Tested again because the edit may be gone, or a validation may be under way, by the time
        // the timer fires.
        if (!guard || !validateOnLeave_) return;
        // Validation comes first whatever the way out, so a move by mouse still shows the message;
        // only the return of the focus is left out.
        if (ValidateGuarded() || !keepFocus || refocusGuard_) return;
        refocusGuard_ = true;
        guard->setFocus(Qt::OtherFocusReason);
        refocusGuard_ = false;
    });
}

void FilteredEditCore::HandleTextChanged()
{
    // OnTextChanged may set the text and so fire the signal again. The inner signal is dropped,
    // and the document hears of the change once.
    if (changeInProgress_) return;
    changeInProgress_ = true;
    OnTextChanged();
    changeInProgress_ = false;
}

void FilteredEditCore::AdoptContextMenu(QMenu* menu)
{
    // The standard menu's actions are known by their object names or, where a Qt version sets
    // none, by their texts.
    const auto is = [](const QAction* action, const char* name, const char* text) {
        // Only the start of the text is compared, as Qt may append the shortcut to it.
        return action->objectName() == QLatin1String(name) || action->text().startsWith(QLatin1String(text));
    };
    // The loop runs over a copy of the action list, so removing an action from the menu does not
    // disturb it.
    for (QAction* action : menu->actions()) {
        if (is(action, "edit-paste", "&Paste")) {
            action->setObjectName(QStringLiteral("edit-paste"));
            // Cuts the link to the widget's built-in paste, which would otherwise run beside the
            // filtered one.
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, Widget(), [this] { PasteFromClipboard(false); });
        } else if (is(action, "edit-undo", "&Undo") || is(action, "edit-redo", "&Redo")) {
            // Undo and redo belong to the owner's command here too, as with the keys.
            menu->removeAction(action);
            delete action;
        }
    }
}

// ---------------------------------------------------------------------------------------------

CFilteredEdit::CFilteredEdit(QWidget* parent) : TFilteredWidget<QLineEdit>(parent)
{
    // Text dropped with the mouse would get in without passing the filter.
    setAcceptDrops(false);
    // Unlike textEdited, textChanged also comes when the program sets the text, so both ways run
    // OnTextChanged.
    connect(this, &QLineEdit::textChanged, this, [this] { HandleTextChanged(); });
}

EditText CFilteredEdit::State() const
{
    EditText e;
    // The widget's positions are used directly as offsets into this string, which relies on one
    // byte for each character.
    e.text = plat::ToCp1252(text());
    if (hasSelectedText()) {
        e.selStart = selectionStart();
        e.selEnd = selectionEnd();
    } else {
        e.selStart = e.selEnd = cursorPosition();
    }
    return e;
}

// QLineEdit's insert replaces the selected text, if there is any, and leaves the caret behind the
// new text.
void CFilteredEdit::ReplaceSelection(const std::string& text) { insert(plat::FromCp1252(text)); }

void CFilteredEdit::SetWindowText(const std::string& text) { setText(plat::FromCp1252(text)); }

void CFilteredEdit::SetSelection(int32 start, int32 end)
{
    const int32 size = static_cast<int32>(text().size());
    // Saved positions may belong to a longer text, so both ends are brought into the present one.
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    if (start == end) setCursorPosition(start);
    else setSelection(start, end - start);
}

void CFilteredEdit::Redraw() { repaint(); }

void CFilteredEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!suggestionShown_) return;
    const QString shown = text();
    const QString suggestion = plat::FromCp1252(suggestion_);
    if (suggestion.size() <= shown.size()) return;
    // The rest is cut by length alone: with "Sm" typed and "Smith" suggested, "ith" is drawn. It
    // reads correctly only while the suggestion begins with the typed text.
    const QString rest = suggestion.mid(shown.size());
    // The text's right end: the caret's x plus the width of the text after the caret, so the
    // margins and the scroll are those the edit itself uses.
    const QFontMetrics metrics(font());
    const int caretX = cursorRect().center().x();
    const int x = caretX + metrics.horizontalAdvance(shown.mid(cursorPosition())) + 1;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    QPainter painter(this);
    // Keeps a long suggestion from being drawn over the frame.
    painter.setClipRect(contents);
    painter.setFont(font());
    painter.setPen(QColor(255, 0, 0));
    // Centres the line in the contents: with a height of 20, a font height of 15 and an ascent of
    // 12, the baseline lies 3 + 12 = 15 below the top.
    const int baseline = contents.top() + (contents.height() - metrics.height() + 1) / 2 + metrics.ascent();
    painter.drawText(x, baseline, rest);
}

// A null window gives false.
bool IsFilteredEditWindow(const QWidget* window) { return dynamic_cast<const CFilteredEdit*>(window) != nullptr; }

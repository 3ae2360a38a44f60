#pragma once
// Validating edits. CFilteredEdit is a single-line edit (a QLineEdit) that filters what is typed
// or pasted, reformats its text as it changes, validates it when the focus leaves, tells the
// database document (controls/FormDocumentLink.h) of every change, can draw a fast-fill suggestion in red after the typed
// text and can hand the navigation keys to its owner. CMemoText (dbui/MemoText.h) is the
// multi-line edit on the same rules. The rules themselves are plain functions in
// controls/EditRules.h; this file only connects them to the widgets.
//
// Every way text gets in goes through the character filter or the filtered paste: typing,
// Ctrl+V and Shift+Insert, the context menu's Paste, the middle-click selection paste and
// input-method commits. Text drops are refused. The edit's own undo never runs from a key; the
// owner's Undo command decides.
//
// The owner (the nearest ancestor widget that is a FilteredEditOwner) hears of:
//   OnEditChanged(id)           every typed change, from NotifyChange;
//   OnMemoChanged(id)           the same for the Notes memo;
//   OnEditTab(id, shift)        Tab and Shift+Tab while the navigation-keys flag is set;
//   OnEditNavigationKey(code)   Enter 13, Page Up 33, Page Down 34, End 35, Home 36, Up 38,
//                               Down 40 and, with Ctrl, '[' 91, '{' 123, ']' 93, '}' 125, while the
//                               navigation-keys flag is set.
#include "controls/EditRules.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <string>

class FormDocumentLink;
class QPlainTextEdit;

class FilteredEditOwner {
public:
    virtual ~FilteredEditOwner() = default;
    virtual void OnEditChanged(int32 /*controlId*/) {}
    virtual void OnMemoChanged(int32 /*controlId*/) {}
    virtual void OnEditTab(int32 /*controlId*/, bool /*shift*/) {}
    virtual void OnEditNavigationKey(int32 /*code*/) {}
};

// The state and rules every validating edit shares, whatever its widget.
class FilteredEditCore {
public:
    virtual ~FilteredEditCore() = default;

    void SetControlId(int32 id) { controlId_ = id; }
    int32 ControlId() const { return controlId_; }
    void SetNavigationKeys(bool on) { navigationKeys_ = on; }
    bool NavigationKeys() const { return navigationKeys_; }
    int32 MaxLength() const { return maxLength_; }
    void SetMaxLength(int32 n) { maxLength_ = n; }
    FormDocumentLink* Document() const { return document_; }
    const std::string& SuggestionText() const { return suggestion_; }
    bool SuggestionShown() const { return suggestionShown_; }

    // Stores the document and the maximum length, then SetTexts(text, suggestion, no
    // suggestion shown, redraw now).
    void Setup(const std::string& text, int32 maxLength, const std::string& suggestion, FormDocumentLink* document);
    // Null leaves the text or the suggestion as it is. The caret goes to the end.
    void SetTexts(const char* text, const char* suggestion, bool showSuggestion, bool redraw);
    void SaveSelection();
    void RestoreSelection();
    // The text before the selection start, at most 255 characters (the document's fast fill).
    std::string GetTextBeforeCaret() const;

    // The text and selection, Windows-1252.
    virtual EditText State() const = 0;
    std::string Text() const { return State().text; }

    virtual bool IsCharAllowed(uint8 ch, int32 pos);
    virtual bool Validate() { return true; }
    virtual void OnTextChanged();
    virtual void NotifyChange();

    // A paste of this text: all of it, or nothing when it is too long or a character is refused.
    // The rules measure the text as the edit will hold it (StoredPaste).
    virtual void PasteText(const std::string& text);
    // Pasted text (Windows-1252) as the edit holds it: as it is here.
    virtual std::string StoredPaste(const std::string& text) const { return text; }
    // A typed character (Windows-1252) as the edit takes it: as it is here.
    virtual uint8 TypedAs(uint8 ch) const { return ch; }

    // Validates as leaving does, with the validate-on-leave flag clear while it runs.
    bool ValidateGuarded();
    // A filtered paste of the clipboard's text (or, with selection, of the selection's).
    void PasteFromClipboard(bool selection);

protected:
    FilteredEditCore() = default;
    // The widget the core belongs to.
    virtual QWidget* Widget() = 0;
    virtual void ReplaceSelection(const std::string& text) = 0;
    virtual void SetWindowText(const std::string& text) = 0;
    virtual void SetSelection(int32 start, int32 end) = 0;
    virtual void Redraw() = 0;
    FilteredEditOwner* Owner();
    // Sets a reformatted text and selection without a new round of OnTextChanged.
    void ApplyReformat(const EditText& e);

    // The shared event handling; true when the event was taken.
    bool HandleKeyPress(class QKeyEvent* event);
    bool HandleTabEvent(class QEvent* event);
    void HandleFocusOut(class QFocusEvent* event);
    void HandleTextChanged();
    void HandleInputMethodCommit(const QString& commit);
    // After the edit's own handling of a key: Delete and typed characters (not Enter) are a
    // change the owner hears of.
    void AfterDefaultKey(class QKeyEvent* event);
    // Replaces the standard menu's Paste with the filtered one and drops its Undo and Redo.
    void AdoptContextMenu(QMenu* menu);

    std::string suggestion_;
    int32 maxLength_ = 255;
    std::string allowed_;
    bool navigationKeys_ = false;
    bool validateOnLeave_ = true;
    bool suggestionShown_ = false;
    FormDocumentLink* document_ = nullptr;
    int32 savedStart_ = 0;
    int32 savedEnd_ = 0;
    int32 controlId_ = 0;

    // Shared by all validating edits: one control at a time handles these.
    static bool changeInProgress_;
    static bool refocusGuard_;
};

// The widget events every validating edit handles the same way, on the Qt edit `Base`.
template <class Base> class TFilteredWidget : public Base, public FilteredEditCore {
public:
    explicit TFilteredWidget(QWidget* parent) : Base(parent) {}

    // The context menu with the filtered Paste (the caller owns it).
    QMenu* CreateContextMenu()
    {
        QMenu* menu = this->createStandardContextMenu();
        AdoptContextMenu(menu);
        return menu;
    }

protected:
    QWidget* Widget() override { return this; }

    bool event(QEvent* event) override { return HandleTabEvent(event) || Base::event(event); }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (HandleKeyPress(event)) return;
        Base::keyPressEvent(event);
        AfterDefaultKey(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Base::focusOutEvent(event);
        HandleFocusOut(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        const QString commit = event->commitString();
        if (commit.isEmpty()) {
            Base::inputMethodEvent(event);
            return;
        }
        QInputMethodEvent rest(event->preeditString(), event->attributes());
        Base::inputMethodEvent(&rest);
        HandleInputMethodCommit(commit);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu* menu = CreateContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The middle-click paste of the selection goes through the filter too.
        if (event->button() == Qt::MiddleButton) {
            PasteFromClipboard(true);
            event->accept();
            return;
        }
        Base::mouseReleaseEvent(event);
    }
};

class CFilteredEdit : public TFilteredWidget<QLineEdit> {
public:
    explicit CFilteredEdit(QWidget* parent = nullptr);

    EditText State() const override;

protected:
    void ReplaceSelection(const std::string& text) override;
    void SetWindowText(const std::string& text) override;
    void SetSelection(int32 start, int32 end) override;
    void Redraw() override;
    void paintEvent(QPaintEvent* event) override;
};

// True for a validating edit of any kind (subclasses count); false for null.
bool IsFilteredEditWindow(const QWidget* window);

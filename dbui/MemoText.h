#pragma once
// The Notes memo windows. CMemoText is the Notes field of the data-entry form: a multi-line
// validating edit on the rules of CFilteredEdit that accepts every character up to 32,000 in all
// (a line end counts two, as stored; a longer paste is cut to what fits, with a word to the user)
// and tells its owner OnMemoChanged instead of OnEditChanged. CMemoEdit is the plain edit of the Notes dialog. Both take a dropped text file
// (extension ".txt" exactly): its first 32,000 bytes, with control and high bytes shown as
// spaces. Stored memo text has CR LF line ends; a text with lone CRs shows one line per CR.
#include "controls/FilteredEdit.h"
#include "platform/Types.h"
#include "support/MemoryHandle.h"

#include <QPlainTextEdit>

#include <string>

// The text a dropped file gives: false (out untouched) unless the path's extension is ".txt"
// and the file can be read.
bool ReadDroppedTextFile(const std::string& path, std::string& out);

class QDropEvent;
// The first file of a drop (only local files count), which is accepted; empty, and the drop
// refused, for a drop that holds none.
std::string TakeDroppedFile(QDropEvent* event);
// Accepts a drag that carries a local file, refuses any other.
void AcceptFileDrag(QDropEvent* event);

class CMemoText : public TFilteredWidget<QPlainTextEdit> {
public:
    explicit CMemoText(QWidget* parent = nullptr);
    ~CMemoText() override;

    // Null for an empty text; otherwise the window's own handle (it keeps ownership) holding
    // the text without a terminating zero. `kind` gets the stored kind.
    MemoryHandle GetText(uint32* kind);
    // Takes ownership of the handle (null for none) and shows its bytes.
    void SetText(MemoryHandle handle, uint32 kind, bool changed);
    void Clear();
    bool IsChanged() const { return changed_; }

    // A dropped file: a text file becomes the text, marked changed; anything else does nothing.
    void DropFile(const std::string& path);

    EditText State() const override;
    bool IsCharAllowed(uint8, int32) override { return true; }
    // Every line end (CR LF, or a lone CR or LF as other programs paste them) as CR LF, as stored.
    std::string StoredPaste(const std::string& text) const override;
    // A paste that would pass 32,000 characters puts in what fits and tells the user so, as the
    // Notes dialog does.
    void PasteText(const std::string& text) override;
    void OnTextChanged() override;
    void NotifyChange() override;

protected:
    void ReplaceSelection(const std::string& text) override;
    void SetWindowText(const std::string& text) override;
    void SetSelection(int32 start, int32 end) override;
    void Redraw() override;

    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool changed_ = false;
    MemoryHandle handle_ = nullptr;
    uint32 kind_ = 0;
};

// The edit of the Notes dialog. It holds 32,000 characters as stored (a line end counts two): a
// paste is cut to what fits, with a word to the user, and a typed character that does not fit
// beeps. A longer text set from outside is shown whole and may only shrink.
class CMemoEdit : public QPlainTextEdit {
public:
    explicit CMemoEdit(QWidget* parent = nullptr);

    // Windows-1252 with CR LF line ends.
    std::string Text() const;
    // Sets the text without marking it changed.
    void SetText(const std::string& text);
    bool IsChanged() const { return changed_; }
    // A dropped file: a text file becomes the text; the edit is marked changed in every case.
    void DropFile(const std::string& path);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Stored characters that may still go in place of the selection.
    int32 Room() const;

    bool changed_ = false;
    bool firstFocusSeen_ = false;
    bool settingText_ = false;
};

#pragma once
// "Find/Replace Text" (515): the label document's modeless find-and-replace dialog, at most one
// per document. It keeps the search record (find and replace texts, whole word, ignore case),
// the text of the current selection, and the buttons' states; the searching itself is the text
// engine's, reached through FindReplaceEngine so the dialog can be driven by a stand-in.
//
// The record's texts are Windows-1252; the edits refuse (with the beep) any character 1252
// cannot hold and hold at most 255 characters. The check boxes reach the record when the
// controls are next read: after a button or a change of either text.
//
// "Replace" relies on the selection being the match: the selection matches when it is not empty
// and equals the find text (without regard to case while the record's ignore-case byte is set).
// That answer is also handed to the text engine as its match-selected flag.
//
// Close destroys the dialog (deleted from the event loop); the document's pointer, a QPointer,
// is cleared with it, and IsClosed answers true at once.
#include "platform/Types.h"
#include "platform/framework/FwModal.h"
#include "text/TextKeys.h"

#include <functional>
#include <memory>

class CLabelsDoc;
class CLTxtMng;
class QCheckBox;
class QLineEdit;
class QPushButton;

// What the dialog asks of the text engine of the document's text tool.
class FindReplaceEngine {
public:
    virtual ~FindReplaceEngine() = default;
    // Whether the text tool is the document's current tool; the three calls below are made
    // only then, except the match-selected flag, which is always kept up to date.
    virtual bool TextToolCurrent() = 0;
    // The selected text (length-prefixed, 1252): empty unless the selection lies in one
    // paragraph and holds 1 to 254 characters.
    virtual void GetSelectedText(uint8 (&out)[256]) = 0;
    // Mode 0 Find Next, 1 Replace, 2 Replace All.
    virtual void FindReplace(int32 mode, const FindReplaceRecord& search) = 0;
    virtual void SetMatchSelected(bool on) = 0;
};

// The calls made on the text engine that `engine` gives at the time (nothing while it gives
// null); whether the text tool is current is its host's answer.
std::unique_ptr<FindReplaceEngine> MakeTextEngineFinder(std::function<CLTxtMng*()> engine);
// That of a label document's story table.
std::unique_ptr<FindReplaceEngine> MakeDocumentFindEngine(CLabelsDoc* document);

// Whether the selected text (length-prefixed) is the find text's match.
bool SelectionMatchesFind(const FindReplaceRecord& search, const uint8 (&selected)[256]);

class CDlgFindReplace : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdReplace = 1425;
    static constexpr int IdReplaceText = 1429;
    static constexpr int IdReplaceAll = 1432;
    static constexpr int IdFindNext = 1434;
    static constexpr int IdWholeWord = 1435;
    static constexpr int IdIgnoreCase = 1436;
    static constexpr int IdFindText = 1437;
    static constexpr int32 kMaxText = 255;

    explicit CDlgFindReplace(QWidget* parent = nullptr);
    ~CDlgFindReplace() override;

    // The engine to use instead of the document's (tests); kept by the caller.
    void SetEngine(FindReplaceEngine* engine) { engine_ = engine; }
    // Keeps the document, fetches the selected text when the text tool is current, and takes
    // the record's texts and option bytes.
    void SetSearch(const FindReplaceRecord& search, CLabelsDoc* document);
    // Fetches the selected text again when the text tool is current, updates the buttons,
    // activates the dialog and selects the whole find text in its focused edit.
    void Reactivate();

    bool OnInitDialog() override;
    void OnCancel() override;

    const FindReplaceRecord& Search() const { return search_; }
    const uint8 (&SelectedText() const)[256] { return selected_; }
    bool IsClosed() const { return closed_; }
    CLabelsDoc* Document() const { return document_; }

private:
    FindReplaceEngine* Engine() const;
    void OnButton(int32 mode);
    void OnTextChanged();
    void FetchSelectedText();
    void ReadControls();
    void UpdateButtons();
    void SelectFindText();

    FindReplaceRecord search_;
    CLabelsDoc* document_ = nullptr;
    uint8 selected_[256] = {};
    FindReplaceEngine* engine_ = nullptr;
    std::unique_ptr<FindReplaceEngine> ownEngine_;
    bool initialising_ = false;
    bool closed_ = false;
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* ignoreCase_ = nullptr;
    QPushButton* findNext_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QPushButton* replaceAll_ = nullptr;
};

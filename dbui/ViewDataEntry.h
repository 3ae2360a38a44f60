#pragma once
// CViewDataEntry: the right-hand pane of a database window, the form that shows the current
// record for editing. It holds one control per data-entry field (the validating edits, the Notes
// text window and the picture window), the 14 category check boxes, the user fields' captions and
// the WWW and e-mail buttons, registers them in the document's control tables at its initial
// update, and from then on the document fills and reads them. The form hands Tab and the
// navigation keys of its fields to the document, marks the record changed when a memo changes,
// opens the record's web and e-mail addresses and keeps those two buttons enabled only while the
// fields hold text (a one-second timer, and at once after a record is shown or a key moved).
//
// The form is a Qt layout inside a scroll area: it scrolls when the pane is smaller than the
// form's natural size, which is the pane's size hint.
#include "controls/FilteredEdit.h"
#include "platform/Types.h"
#include "platform/framework/FwView.h"

#include <functional>
#include <string>

class CDBDocument;
class CMemoPict;
class CMemoText;
class CTWButton;
class QLabel;
class QPushButton;
class QScrollArea;

// Control ids of the form besides the fields' own (DatabaseFieldTable).
inline constexpr int32 kCtlWebButton = 1463;
inline constexpr int32 kCtlMailButton = 1464;
inline constexpr int32 kCtlNotesCaption = 1314;
inline constexpr int32 kCtlFirstCategoryBox = 1337;
inline constexpr uint32 kIconMail = 567;
inline constexpr uint32 kIconWeb = 568;

// Runs the Notes dialog on a text (Windows-1252, CR LF): true when the user changed it, the new
// text in `text`. The Notes dialog (CDlgMemo) until another is installed; with an empty one the
// caption does nothing.
using NotesDialogRunner = std::function<bool(std::string& text)>;
NotesDialogRunner SetNotesDialogRunner(NotesDialogRunner runner);

// The e-mail button's URL text for an address: "mailto:" and the address with every character
// but letters, digits and "@.-_~!$'*+,;=:" percent-encoded (UTF-8), so that the address cannot add
// headers or a query to the message.
std::string MailtoAddress(const std::string& address);

class CViewDataEntry : public FwView, public FilteredEditOwner {
    Q_OBJECT
public:
    explicit CViewDataEntry(QWidget* parent = nullptr);
    ~CViewDataEntry() override;

    void OnInitialUpdate() override;
    // The framework's update of all views never repaints the form.
    void OnUpdate(FwView*, std::intptr_t) override {}
    void OnActivateView(bool activate, FwView* activated, FwView* deactivated) override;
    // The picture window sees commands first while it has the focus.
    FwCmdTarget* CommandChild() override;
    QSize sizeHint() const override;

    // The document is going: the form and its controls forget it.
    void DocumentGone();
    CDBDocument* Document() const { return document_; }

    // Enables the WWW button exactly while the WWW edit holds text, the e-mail button likewise.
    void UpdateWebButtons();
    void OpenWebAddress();
    void OpenMailAddress();
    void RunNotesDialog();

    // The control with a form id (field controls, check boxes, captions, buttons), or null; every
    // control carries its id (FwSetControlId).
    QWidget* Control(int32 controlId) const;
    CMemoPict* PictureWindow() const { return picture_; }
    CMemoText* NotesWindow() const { return notes_; }
    QScrollArea* ScrollArea() const { return scroll_; }
    uint32 TimerId() const { return timerId_; }
    // Sets a caption's text (Windows-1252) when it differs.
    static void SetCaptionText(QWidget* caption, const std::string& text);

    // FilteredEditOwner
    void OnMemoChanged(int32 controlId) override;
    void OnEditTab(int32 controlId, bool shift) override;
    void OnEditNavigationKey(int32 code) override;

private:
    void BuildForm();
    void Register(int32 controlId, QWidget* w);

    CDBDocument* document_ = nullptr;
    bool firstActivation_ = true;
    uint32 timerId_ = 0;
    QScrollArea* scroll_ = nullptr;
    QWidget* form_ = nullptr;
    CFilteredEdit* edits_[28] = {}; // by field id - 1
    QLabel* captions_[28] = {};
    CTWButton* boxes_[14] = {};
    CMemoText* notes_ = nullptr;
    CMemoPict* picture_ = nullptr;
    QPushButton* webButton_ = nullptr;
    QPushButton* mailButton_ = nullptr;
};

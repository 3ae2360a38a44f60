/*
 * Builds the record form as a tree of Qt widgets and ties it to a document. The constructor
 * creates the controls once from the field table; the initial update then puts their pointers into
 * the document's table and asks for the first display. From there input flows outward: keys, tabs
 * and memo changes arrive at the owner callbacks near the end, which pass them on to document_.
 * That pointer is null before the initial update and after DocumentGone, so code here tests it
 * before use.
 */
#include "dbui/ViewDataEntry.h"

#include "database/DatabaseFieldTable.h"
#include "dbui/DBDocument.h"
#include "dbui/DlgMemo.h"
#include "controls/FieldEdits.h"
#include "dbui/MemoPict.h"
#include "dbui/MemoText.h"
#include "dbui/TWButton.h"
#include "platform/Cp1252.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwTimers.h"
#include "support/MemoryHandle.h"
#include "support/WebPage.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>
#include <utility>

namespace {

// Milliseconds between refreshes of the two address buttons, so a button can lag behind typing by
// about a second.
constexpr int32 kWebTimerMs = 1000;
// The picture window's client size is the crop frame of Select Image, so it decides the size of a
// cropped picture: fixed, in logical pixels.
constexpr int kPictureWidth = 123;
constexpr int kPictureHeight = 123;

// The runner lives in a function-local static, built at first use, and is returned by reference so
// that SetNotesDialogRunner can replace it in place.
NotesDialogRunner& NotesRunner()
{
    // The active window is looked up when the dialog runs, not when the runner is created, so the
    // dialog gets the parent of that moment.
    static NotesDialogRunner runner = [](std::string& text) { return RunNotesDialogOn(QApplication::activeWindow(), text); };
    return runner;
}

// The caption "Notes": a click on it is the command that opens the Notes dialog.
class NotesCaption : public QLabel {
public:
    NotesCaption(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Calling an empty std::function throws, hence the second test. The label itself sees the
        // press only after the callback has returned.
        if (event->button() == Qt::LeftButton && onClick_) onClick_();
        QLabel::mousePressEvent(event);
    }

private:
    std::function<void()> onClick_;
};

// Chooses the edit class by field id; fields without a case of their own get the plain text edit.
// The parent owns the result.
CFilteredEdit* MakeFieldEdit(int32 fieldId, QWidget* parent)
{
    switch (fieldId) {
    case kFieldDate: return new CDateEdit(parent);
    case kFieldState: return new CStateEdit(parent);
    case kFieldZipCode: return new CZipEdit(parent);
    default: return new CTextEdit(parent);
    }
}

// At most the first 255 bytes of the edit's text; a null edit counts as empty, so callers need not
// test for a field without a control.
std::string FieldText(const CFilteredEdit* edit) { return edit ? edit->Text().substr(0, 255) : std::string(); }

} // namespace

// Returns the runner that was installed before, so a caller can put it back later.
NotesDialogRunner SetNotesDialogRunner(NotesDialogRunner runner) { return std::exchange(NotesRunner(), std::move(runner)); }

std::string MailtoAddress(const std::string& address)
{
    const QByteArray utf8 = plat::FromCp1252(address).toUtf8();
    // Works on the UTF-8 form: the single Windows-1252 byte E9 (é) becomes "%C3%A9", and "?"
    // becomes "%3F". A percent sign is encoded too, so "%20" in the field comes out as "%2520".
    return "mailto:" + QUrl::toPercentEncoding(QString::fromUtf8(utf8), "@!$'*+,;=:").toStdString();
}

CViewDataEntry::CViewDataEntry(QWidget* parent) : FwView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    BuildForm();
}

CViewDataEntry::~CViewDataEntry()
{
    // The timer's callback captures this, so it has to stop before the view goes away.
    if (timerId_) FwKillThreadTimer(timerId_);
    timerId_ = 0;
    // The child controls still exist at this point, because QWidget deletes them in its own
    // destructor, which runs later. After DocumentGone the pointer is null and nothing is
    // detached.
    if (document_) document_->DetachFormView(this);
    document_ = nullptr;
}

void CViewDataEntry::Register(int32 controlId, QWidget* w) { FwSetControlId(w, controlId); }

QWidget* CViewDataEntry::Control(int32 controlId) const { return FwFindControl(this, controlId); }

// Runs from the constructor, before any document is known, so it only creates, names and places
// controls. The address fields take the left column over three rows; categories, picture and notes
// are stacked on the right.
void CViewDataEntry::BuildForm()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    outer->addWidget(scroll_);
    form_ = new QWidget;
    auto* grid = new QGridLayout(form_);
    grid->setContentsMargins(6, 6, 6, 6);

    // The address fields with their captions, in the order of the text fields.
    auto* fields = new QGroupBox(form_);
    auto* fieldGrid = new QGridLayout(fields);
    fieldGrid->setVerticalSpacing(2);
    const int32 n = CountFieldsInList(1);
    // i is the 1-based position in the list and decides the grid row, while id decides the slot in
    // edits_ and captions_. The two need not be equal.
    for (int32 i = 1; i <= n; ++i) {
        const int32 id = GetFieldIdInList(i, 1);
        const DatabaseFieldRow* row = GetFieldTableRow(id);
        // A field skipped here leaves its edits_ slot null, which is why the later loops test each
        // entry.
        if (!row || row->controlId == 0) continue;
        std::string name;
        GetFieldDisplayName(id, name, true, false);
        auto* caption = new QLabel(plat::FromCp1252(name), fields);
        CFilteredEdit* edit = MakeFieldEdit(id, fields);
        edit->SetControlId(row->controlId);
        edit->setMinimumWidth(id == kFieldState ? 60 : 220);
        caption->setBuddy(edit);
        captions_[id - 1] = caption;
        edits_[id - 1] = edit;
        Register(row->controlId, edit);
        if (row->captionId) Register(row->captionId, caption);
        fieldGrid->addWidget(caption, i - 1, 0);
        fieldGrid->addWidget(edit, i - 1, 1);
        if (id == kFieldWWW || id == kFieldEMail) {
            auto* button = new QPushButton(fields);
            // Without a focus policy, a click on the button leaves the focus in the field being
            // edited.
            button->setFocusPolicy(Qt::NoFocus);
            button->setIcon(QIcon(QStringLiteral(":/pml/bitmaps/%1.png").arg(id == kFieldWWW ? kIconWeb : kIconMail)));
            button->setIconSize(QSize(16, 16));
            button->setFixedSize(24, 22);
            // The edit is still empty here; UpdateWebButtons decides from now on.
            button->setEnabled(false);
            const int32 buttonId = id == kFieldWWW ? kCtlWebButton : kCtlMailButton;
            Register(buttonId, button);
            if (id == kFieldWWW) {
                webButton_ = button;
                connect(button, &QPushButton::clicked, this, [this] { OpenWebAddress(); });
            } else {
                mailButton_ = button;
                connect(button, &QPushButton::clicked, this, [this] { OpenMailAddress(); });
            }
            fieldGrid->addWidget(button, i - 1, 2);
        }
    }
    grid->addWidget(fields, 0, 0, 3, 1);

    // The categories, their names set by the document.
    auto* categories = new QGroupBox(form_);
    auto* boxGrid = new QGridLayout(categories);
    boxGrid->setVerticalSpacing(1);
    for (int i = 0; i < 14; ++i) {
        auto* box = new CTWButton(categories);
        box->SetControlId(kCtlFirstCategoryBox + i);
        box->setMinimumWidth(90);
        boxes_[i] = box;
        Register(kCtlFirstCategoryBox + i, box);
        // Two columns of seven, filled downward: box 9 goes to row 2, column 1, and has control id
        // 1346.
        boxGrid->addWidget(box, i % 7, i / 7);
    }
    grid->addWidget(categories, 0, 1);

    picture_ = new CMemoPict(form_);
    picture_->SetControlId(GetFieldTableRow(kFieldImage)->controlId);
    picture_->setFixedSize(kPictureWidth, kPictureHeight);
    Register(picture_->ControlId(), picture_);
    grid->addWidget(picture_, 1, 1, Qt::AlignHCenter);

    auto* notesBox = new QWidget(form_);
    auto* notesLayout = new QVBoxLayout(notesBox);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    auto* notesCaption = new NotesCaption(QStringLiteral("Notes"), notesBox, [this] { RunNotesDialog(); });
    Register(kCtlNotesCaption, notesCaption);
    notes_ = new CMemoText(notesBox);
    notes_->SetControlId(GetFieldTableRow(kFieldNotes)->controlId);
    notes_->setMinimumSize(200, 90);
    Register(notes_->ControlId(), notes_);
    notesLayout->addWidget(notesCaption);
    notesLayout->addWidget(notes_);
    grid->addWidget(notesBox, 2, 1);

    // form_ was created without a parent and belongs to the scroll area from here on. Its layout
    // is complete by now, as QScrollArea expects.
    scroll_->setWidget(form_);
}

QSize CViewDataEntry::sizeHint() const
{
    // The scroll area's frame takes room on both sides, so a frame 1 pixel wide adds 2 to the
    // width and to the height.
    const int frame = 2 * scroll_->frameWidth();
    return form_->sizeHint() + QSize(frame, frame);
}

void CViewDataEntry::OnInitialUpdate()
{
    // Null for a document of another class; the form then stays unattached and only the timer and
    // the base class update run.
    document_ = dynamic_cast<CDBDocument*>(FwView::Document());
    if (document_) {
        DbFormControls& c = document_->Controls();
        // Starts from an empty table, so fields without a control keep the default entry and no
        // pointer from an earlier form survives.
        c = DbFormControls{};
        for (int32 id = 1; id <= kDbFieldCount; ++id) {
            CFilteredEdit* edit = edits_[id - 1];
            if (!edit) continue;
            edit->Setup(std::string(), GetFieldWidth(id), std::string(), document_);
            edit->SetNavigationKeys(true);
            c.fieldEdits[id - 1] = edit;
            c.fieldFocusControls[id - 1] = edit;
            // Only user field captions are handed over; the others keep the name given in
            // BuildForm.
            if (IsUserFieldId(id)) c.fieldCaptions[id - 1] = captions_[id - 1];
        }
        notes_->SetNavigationKeys(true);
        picture_->SetNavigationKeys(true);
        c.notesWindow = notes_;
        c.imageWindow = picture_;
        c.fieldFocusControls[kFieldNotes - 1] = notes_;
        c.fieldFocusControls[kFieldImage - 1] = picture_;
        for (int i = 0; i < 14; ++i) {
            boxes_[i]->SetDocument(document_);
            c.categoryButtons[i] = boxes_[i];
        }
        document_->AttachFormView(this);
    }
    FwView::OnInitialUpdate();
    // By now the control table is filled, the form attached and the base class finished, so the
    // first display finds its controls.
    if (document_) {
        document_->SetFormViewReady();
        document_->FirstDisplay();
    }
    // Follows the first display, so the buttons match the first record at once instead of after
    // the first timer tick.
    UpdateWebButtons();
    // The test keeps a repeated initial update from starting a second timer.
    if (!timerId_) timerId_ = FwSetThreadTimer(kWebTimerMs, [this](uint32) { UpdateWebButtons(); });
}

void CViewDataEntry::DocumentGone()
{
    document_ = nullptr;
    // Each edit is set up again with its own text and length limit; only its link to the document
    // is dropped. The timer may go on, since it reads nothing but the edits.
    for (CFilteredEdit* edit : edits_)
        if (edit) edit->Setup(edit->Text(), edit->MaxLength(), std::string(), nullptr);
    for (CTWButton* box : boxes_) box->SetDocument(nullptr);
}

void CViewDataEntry::OnActivateView(bool activate, FwView* activated, FwView* deactivated)
{
    FwView::OnActivateView(activate, activated, deactivated);
    if (!activate || !document_) return;
    // The first activation asks for the entry field whatever has the focus. Later ones leave the
    // focus alone when it is already in one of the edits.
    if (firstActivation_) {
        firstActivation_ = false;
        document_->FocusEntryField(false);
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    for (CFilteredEdit* edit : edits_)
        if (edit && edit == focus) return;
    document_->FocusEntryField(true);
}

FwCmdTarget* CViewDataEntry::CommandChild()
{
    return picture_ && QApplication::focusWidget() == picture_ ? picture_ : nullptr;
}

// Looks at the edits, not at the stored record, so text not yet saved counts as well.
void CViewDataEntry::UpdateWebButtons()
{
    if (CFilteredEdit* www = edits_[kFieldWWW - 1]; www && webButton_) webButton_->setEnabled(!FieldText(www).empty());
    if (CFilteredEdit* mail = edits_[kFieldEMail - 1]; mail && mailButton_) mailButton_->setEnabled(!FieldText(mail).empty());
}

void CViewDataEntry::OpenWebAddress()
{
    const std::string text = FieldText(edits_[kFieldWWW - 1]);
    // Tested again because the button can stay enabled for a moment after the field was emptied.
    if (!text.empty()) OpenWebPage(text.c_str(), kShow);
}

void CViewDataEntry::OpenMailAddress()
{
    const std::string text = FieldText(edits_[kFieldEMail - 1]);
    // The 255-byte cut happens before encoding, so the finished address can be longer than that.
    if (!text.empty()) OpenWebPage(MailtoAddress(text).c_str(), kShow);
}

// Edits a copy of the notes; when the runner returns false, neither the window nor the document is
// touched.
void CViewDataEntry::RunNotesDialog()
{
    if (!NotesRunner() || !notes_) return;
    uint32 kind = 0;
    MemoryHandle h = notes_->GetText(&kind);
    // The length comes from the handle's size, not from a terminator. A null handle reads as empty
    // text, and empty text is written back as null below.
    std::string text = h ? std::string(reinterpret_cast<const char*>(HandleBytes(h)), size_t(GetHandleSize(h))) : std::string();
    if (!NotesRunner()(text)) return;
    if (document_) document_->SetRecordChanged(true);
    notes_->SetText(text.empty() ? nullptr : NewHandleFromBytes(text.data(), text.size()), kind, true);
}

void CViewDataEntry::SetCaptionText(QWidget* caption, const std::string& text)
{
    // Gives null both for a null widget and for one that is no QLabel; either is ignored.
    auto* label = qobject_cast<QLabel*>(caption);
    const QString shown = plat::FromCp1252(text);
    if (label && label->text() != shown) label->setText(shown);
}

void CViewDataEntry::OnMemoChanged(int32)
{
    if (document_) document_->MemoEdited();
}

void CViewDataEntry::OnEditTab(int32 controlId, bool shift)
{
    // The document is told the direction, so the flag is inverted: plain Tab passes true,
    // Shift+Tab false.
    if (document_) document_->FieldTab(!shift, controlId);
}

void CViewDataEntry::OnEditNavigationKey(int32 code)
{
    if (document_) document_->FieldKey(code);
    // Has to follow FieldKey, which may bring another record into the edits; before it, the
    // buttons would be set from the old text.
    UpdateWebButtons();
}

#include "dbui/DlgFindOne.h"

#include "database/CurrentRecordValues.h"
#include "database/DatabaseEngine.h"
#include "database/Dates.h"
#include "database/OpenDatabaseList.h"
#include "dbui/DBDocument.h"
#include "controls/DbDialogKit.h"
#include "controls/FieldEdits.h"
#include "platform/SlotText.h"

#include <QGridLayout>
#include <QVBoxLayout>

QPointer<CDlgFindOne> FindOneDialog;

namespace {

constexpr int32 kTextFieldList = 1;
constexpr int32 kMaxText = 255;

struct FieldEditId {
    int32 fieldId;
    int editId;
};
constexpr FieldEditId kEditIds[] = {
    {kFieldDate, 1635},       {kFieldSalutation, 1636}, {kFieldFirstName, 1637}, {kFieldLastName, 1638},
    {kFieldTitle, 1639},      {kFieldCompany, 1640},    {kFieldStreet, 1641},    {kFieldCity, 1642},
    {kFieldState, 1643},      {kFieldZipCode, 1644},    {kFieldCountry, 1089},   {kFieldPhone1, 1645},
    {kFieldPhone2, 1646},     {kFieldMobile, 1647},     {kFieldFax, 1086},       {kFieldWWW, 1087},
    {kFieldEMail, 1088},      {kFieldUserField1, 1090}, {kFieldUserField2, 1091}, {kFieldUserField3, 1094},
    {kFieldUserField4, 1096},
};

template <typename Fn> void ForEachTextField(Fn fn)
{
    const int32 n = CountFieldsInList(kTextFieldList);
    for (int32 i = 1; i <= n; ++i)
        if (const int32 id = GetFieldIdInList(i, kTextFieldList); id >= 1 && id <= kDbFieldCount) fn(id);
}

// The current database's document while it is one of the open databases. A database that found
// no free slot in the open list is made current by its window all the same; Find One leaves such
// a database alone (closing any database clears the pointer, see UnregisterOpenDatabase).
CDBDocument* CurrentDocument()
{
    DbDocumentLink* current = GetCurrentDatabase();
    if (!current) return nullptr;
    for (DbDocumentLink* open : OpenDatabaseList.documents)
        if (open == current) return dynamic_cast<CDBDocument*>(current);
    return nullptr;
}

// A user field's caption: its name in the database, or the numbered default while unnamed.
std::string UserFieldCaption(const char (*names)[kDbNameSize], int32 id)
{
    const std::string_view name = names ? plat::SlotText(names[id - 1]) : std::string_view();
    if (!IsUnnamedUserFieldName(name)) return std::string(name);
    return "UserField" + std::to_string(id - kFieldUserField1 + 1);
}

} // namespace

int CDlgFindOne::EditIdOf(int32 fieldId)
{
    for (const FieldEditId& f : kEditIds)
        if (f.fieldId == fieldId) return f.editId;
    return 0;
}

CDlgFindOne::CDlgFindOne(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Find One"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    ForEachTextField([&](int32 id) {
        QLabel* label = nullptr;
        if (IsUserFieldId(id)) {
            label = dbdlg::Make<QLabel>(this, IdFirstUserCaption + (id - kFieldUserField1));
            userCaptions_[id - kFieldUserField1] = label;
        } else {
            std::string name;
            GetFieldName(id, name, false);
            label = new QLabel(plat::FromCp1252(name), this);
        }
        auto* edit = new CTextEdit(this);
        FwSetControlId(edit, EditIdOf(id));
        edit->SetControlId(EditIdOf(id));
        edits_[id - 1] = edit;
        const int column = (row / 11) * 2; // two columns of eleven
        grid->addWidget(label, row % 11, column);
        grid->addWidget(edit, row % 11, column + 1);
        ++row;
    });
    layout->addLayout(grid);
    auto* buttons = dbdlg::OkCancelRow(this);
    ok_ = FwControl<QPushButton>(this, IdOk);
    next_ = dbdlg::Button(this, IdNext, "Next", [this] { OnStep(1); });
    prev_ = dbdlg::Button(this, IdPrev, "Prev", [this] { OnStep(2); });
    activate_ = dbdlg::Button(this, IdActivateRecord, "Activate Record", [this] { OnActivateRecord(); });
    buttons->insertWidget(2, next_);
    buttons->insertWidget(3, prev_);
    buttons->insertWidget(1, activate_);
    layout->addLayout(buttons);
}

CDlgFindOne::~CDlgFindOne() { Finish(); }

void CDlgFindOne::Finish()
{
    if (FindOneDialog != this) return;
    FindOneDialog = nullptr;
    if (CDBDocument* doc = CurrentDocument()) doc->UpdateToolBarCombos(0);
}

void CDlgFindOne::SetRecordTexts(const char (*texts)[kDbFindTextSize], const char (*names)[kDbNameSize], int32 order)
{
    std::string copy[kDbFieldCount];
    for (int32 i = 0; i < kDbFieldCount; ++i) copy[i] = std::string(plat::SlotText(texts[i]));
    SetRecordTexts(copy, names, order);
}

void CDlgFindOne::SetRecordTexts(const std::string (&texts)[kDbFieldCount], const char (*names)[kDbNameSize], int32 order)
{
    dateOrder_ = order;
    ForEachTextField([&](int32 id) { texts_[id - 1] = texts[id - 1].substr(0, kMaxText); });
    FormatStoredDate(texts_[kFieldDate - 1], dateOrder_);
    SetCaptions(names);
    ShowTexts();
}

void CDlgFindOne::GetRecordTexts(char (*texts)[kDbFindTextSize]) const
{
    std::string copy[kDbFieldCount];
    GetRecordTexts(copy);
    ForEachTextField([&](int32 id) { plat::SetSlotText(texts[id - 1], kDbFindTextSize, copy[id - 1]); });
}

void CDlgFindOne::GetRecordTexts(std::string (&texts)[kDbFieldCount]) const
{
    // What the edits hold now: the modeless dialog's texts are taken whenever a search runs.
    ForEachTextField([&](int32 id) {
        std::string t = edits_[id - 1]->Text().substr(0, kMaxText);
        if (id == kFieldDate) NormalizeDateForStorage(t, dateOrder_);
        texts[id - 1] = t;
    });
}

void CDlgFindOne::SetDateOrder(int32 order)
{
    if (order == dateOrder_) return;
    ReadEdits();
    std::string& date = texts_[kFieldDate - 1];
    NormalizeDateForStorage(date, dateOrder_);
    FormatStoredDate(date, order);
    dateOrder_ = order;
    ShowTexts();
}

void CDlgFindOne::SetCaptions(const char (*names)[kDbNameSize])
{
    for (int32 id = kFieldUserField1; id <= kFieldUserField4; ++id)
        userCaptions_[id - kFieldUserField1]->setText(plat::FromCp1252(UserFieldCaption(names, id)));
}

void CDlgFindOne::RefreshUserFieldCaptions()
{
    if (CDBDocument* doc = CurrentDocument()) SetCaptions(doc->Header().fieldNames);
}

void CDlgFindOne::ReadEdits()
{
    ForEachTextField([&](int32 id) { texts_[id - 1] = edits_[id - 1]->Text().substr(0, kMaxText); });
}

void CDlgFindOne::ShowTexts()
{
    ForEachTextField([&](int32 id) { edits_[id - 1]->SetTexts(texts_[id - 1].c_str(), "", false, false); });
}

bool CDlgFindOne::OnInitDialog()
{
    ShowTexts();
    const bool findOne = mode_ == kModeFindOne;
    ok_->setText(findOne ? QStringLiteral("Find") : mode_ == kModeFindAll ? QStringLiteral("Find All") : QStringLiteral("OK"));
    if (mode_ == kModeFindAll) setWindowTitle(QStringLiteral("Find All"));
    if (mode_ == kModeReturnAddress) setWindowTitle(QStringLiteral("Return Address Info"));
    next_->setVisible(findOne);
    prev_->setVisible(findOne);
    activate_->setVisible(mode_ == kModeReturnAddress);
    activate_->setEnabled(GetCurrentDatabaseEngine() != nullptr);
    if (findOne) setAttribute(Qt::WA_DeleteOnClose);
    return true;
}

void CDlgFindOne::OnOK()
{
    ReadEdits();
    if (mode_ != kModeFindOne) {
        EndDialog(IdOk);
        return;
    }
    QPointer<CDlgFindOne> self(this);
    if (CDBDocument* doc = CurrentDocument()) doc->FindOneStep(0, 0);
    if (!self) return;
    Finish();
    // Ending the dialog hides it before its window closes, so the close goes through and
    // WA_DeleteOnClose deletes it; a plain close() would come back here through reject() and
    // be refused while the dialog is still visible, leaving it open with nothing pointing at it.
    EndDialog(IdOk);
}

void CDlgFindOne::OnCancel()
{
    // Also reached from the window's own close (the title bar, Esc): EndDialog hides it then.
    if (mode_ == kModeFindOne) Finish();
    EndDialog(IdCancel);
}

void CDlgFindOne::OnStep(int32 direction)
{
    ReadEdits();
    if (CDBDocument* doc = CurrentDocument()) doc->FindOneStep(direction, 0);
}

void CDlgFindOne::OnActivateRecord()
{
    ReadEdits();
    DatabaseEngine* engine = GetCurrentDatabaseEngine();
    if (!engine) return;
    ForEachTextField([&](int32 id) {
        std::string text;
        GetCurrentFieldText(id, text);
        if (id == kFieldDate) {
            // Labels show the date in the engine's order; the dialog in its own.
            ToStoredDate(text, engine->LabelDateOrder());
            FormatStoredDate(text, dateOrder_);
        }
        texts_[id - 1] = text.substr(0, kMaxText);
    });
    ShowTexts();
}

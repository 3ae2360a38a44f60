// The Data Entry Options sheet with its pages, and the document's Data Entry Options and
// Preferences commands that run it.
#include "dbui/PSDataEntry.h"

#include "database/DatabaseFieldTable.h"
#include "dbui/DBDocument.h"
#include "dbui/DatabasePreferences.h"
#include "dbui/ViewBrowser.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwMdiFrame.h"
#include "database/Dates.h"
#include "controls/DbDialogKit.h"
#include "controls/FieldEdits.h"
#include "dbui/FieldOrderLists.h"
#include "platform/SlotText.h"
#include "platform/StringTable.h"
#include "support/AlertMessages.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32 kStrSheetCaption = 107;
// "The "Always Fast Fill automatically" option requires the Last Name to be entered first..."
constexpr uint32 kStrFastFillOrder = 233;
// Default texts: at most 255 characters are read from an edit, 62 stored.
constexpr size_t kReadChars = 255;
constexpr size_t kStoredChars = 62;
// The field list behind the Browse Field combo. OnInitDialog and OnOK must use the same list, or
// the chosen row would be saved as a different field.
constexpr int32 kBrowseList = 2;

std::string DisplayName(int32 fieldId)
{
    std::string name;
    GetFieldDisplayName(fieldId, name, true, false);
    return name;
}

} // namespace

// Builds the page's controls the first time it is needed and returns true only for that call.
// built_ is set before OnInitDialog, so a nested call cannot add the controls twice.
bool CDataEntryPage::Build()
{
    if (built_) return false;
    built_ = true;
    OnInitDialog();
    return true;
}

// ---- Default Data ----

const int32 CPgDefData::kFieldIds[kFieldCount] = {
    kFieldDate, kFieldSalutation, kFieldFirstName, kFieldLastName, kFieldTitle, kFieldCompany, kFieldStreet,
    kFieldCity, kFieldState, kFieldZipCode, kFieldCountry, kFieldPhone1, kFieldPhone2, kFieldMobile, kFieldFax,
    kFieldWWW, kFieldEMail, kFieldUserField1, kFieldUserField2, kFieldUserField3, kFieldUserField4};
// Runs parallel to kFieldIds: entry i is the control id of field kFieldIds[i], so both must be
// changed together. The numbers do not follow the row order; Country, the eleventh field, has
// 1043.
const int CPgDefData::kControlIds[kFieldCount] = {1040, 1041, 1042, 1044, 1045, 1046, 1048, 1050, 1051, 1052, 1043,
                                                  1053, 1054, 1056, 1058, 1060, 1062, 1063, 1064, 1065, 1066};

// Keeps the pointer rather than a copy, so OnOK writes straight into the sheet's header, which
// must outlive the page. mode_ is the verification mode that the Date default is currently shown
// in.
void CPgDefData::Load(DbFileHeader* header, int32 mode)
{
    header_ = header;
    mode_ = uint8(mode);
}

void CPgDefData::OnInitDialog()
{
    auto* form = new QFormLayout(this);
    for (int i = 0; i < kFieldCount; ++i) {
        const int32 id = kFieldIds[i];
        CFilteredEdit* edit = id == kFieldDate ? static_cast<CFilteredEdit*>(new CDateEdit(this)) : new CTextEdit(this);
        FwSetControlId(edit, kControlIds[i]);
        // Default texts are indexed by field id minus one, not by row, and edits_ follows the same
        // numbering.
        std::string text(plat::SlotText(header_->defaultData[id - 1]));
        if (id == kFieldDate) FormatStoredDate(text, mode_);
        edit->Setup(text, GetFieldWidth(id), "", nullptr);
        edits_[id - 1] = edit;
        QLabel* caption = dbdlg::Make<QLabel>(this, id >= kFieldUserField1 ? kFirstUserCaption + (id - kFieldUserField1) : 0,
                                              DisplayName(id));
        form->addRow(caption, edit);
    }
}

void CPgDefData::OnSetActive()
{
    // The Date default follows a change of the verification mode made on the other page.
    CFilteredEdit* date = Edit(kFieldDate);
    if (!date) return;
    std::string text = date->Text();
    // The text must go back to storage form under the mode it was shown in before mode_ takes the
    // new choice; swapping these steps would read the date by the wrong format. With neither radio
    // button checked the mode becomes 0.
    NormalizeDateForStorage(text, mode_);
    const int32 radio = sheet_->Verification().Radio();
    mode_ = uint8(radio == 1 ? 1 : 0);
    FormatStoredDate(text, mode_);
    date->SetTexts(text.c_str(), nullptr, false, true);
}

void CPgDefData::OnOK()
{
    for (const int32 id : kFieldIds) {
        CFilteredEdit* edit = Edit(id);
        if (!edit) continue;
        // mode_ still matches the Date text here even if Verification was changed and this page
        // was not opened again, because mode_ changes only together with the shown text. The date
        // is normalized before the cut to 62 characters, so the cut applies to the storage form.
        std::string text = edit->Text().substr(0, kReadChars);
        if (id == kFieldDate) NormalizeDateForStorage(text, mode_);
        plat::SetSlotText(header_->defaultData[id - 1], kDbDefaultTextSize, text.substr(0, kStoredChars));
    }
}

// ---- Field Order ----

void CPgFieldOrder::Load(const DbFileHeader& header)
{
    // The header holds the order as positions; ConvertFieldOrder with true turns them into ids_,
    // the list of field ids in entry order, and with false turns that list back. An entry may be
    // negative, so names are looked up by absolute value.
    int32 positions[kDbFieldCount];
    std::memcpy(positions, header.entryOrder, sizeof positions);
    std::memset(ids_, 0, sizeof ids_);
    ConvertFieldOrder(ids_, kOrderCount, positions, true);
    names_.clear();
    for (int32 i = 0; i < kOrderCount; ++i) names_.push_back(DisplayName(std::abs(ids_[i])));
}

void CPgFieldOrder::OnInitDialog()
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(dbdlg::Make<QLabel>(this, 0, "Drag the Fields into the Sequence You Prefer for Entry."));
    list_ = new COnePaneListBox(this);
    FwSetControlId(list_, kListId);
    list_->Init(kOrderCount, &names_, ids_);
    column->addWidget(list_);
    column->addWidget(dbdlg::Make<QLabel>(this, 0, "Double-click a field you Want to Skip."));
}

void CPgFieldOrder::OnOK() { ConvertFieldOrder(ids_, kOrderCount, sheet_->HeaderCopy().entryOrder, false); }

// Puts field `id` at the 1-based `place` by swapping it with the field there, without shifting the
// others: {5, 7, 9} with place 1 and id 9 becomes {9, 7, 5}. The moved field is written as a
// positive id, losing a minus sign it had, while the displaced one keeps its sign. An id not in
// the list or a place out of range changes nothing.
void CPgFieldOrder::MoveFieldTo(int32* ids, int32 count, int32 place, int32 id)
{
    if (place < 1 || place > count) return;
    for (int32 j = 0; j < count; ++j) {
        if (std::abs(ids[j]) != id) continue;
        ids[j] = ids[place - 1];
        ids[place - 1] = id;
        return;
    }
}

void CPgFieldOrder::AdjustForFastFill(bool always)
{
    if (!always) {
        // A negated First Name in first place is accepted as it is, whereas the test for Last Name
        // below needs the positive id.
        if (std::abs(ids_[0]) == kFieldFirstName) return;
        MoveFieldTo(ids_, kOrderCount, 1, kFieldFirstName);
    } else {
        if (ids_[0] == kFieldLastName) return;
        if (ShowOkCancelAlert(plat::ResString(kStrFastFillOrder).c_str(), 0) != 1) return;
        // Places are filled from 1 upwards, and a later swap cannot disturb an earlier one because
        // the field sought lies further down. First, Last, Company, Title, Street becomes Last,
        // First, Company, Title, Street after place 1, and place 3 then swaps Company and Title.
        int32 place = 1;
        for (const int32 id : {kFieldLastName, kFieldFirstName, kFieldTitle, kFieldCompany, kFieldStreet})
            MoveFieldTo(ids_, kOrderCount, place++, id);
    }
    // The new order holds even when this page is never opened (and so gets no OnOK).
    ConvertFieldOrder(ids_, kOrderCount, sheet_->HeaderCopy().entryOrder, false);
    Refresh();
}

void CPgFieldOrder::Refresh()
{
    if (list_) list_->viewport()->update();
}

// ---- Verification and Fast Fill ----

CRadioPage::CRadioPage(CPSDataEntry* sheet, int firstId, const char* first, const char* second)
    : CDataEntryPage(sheet), firstId_(firstId), texts_{first, second}
{
}

int32 CRadioPage::Radio() const
{
    // Before the page is built the loaded value answers, so CPgDefData can ask for the
    // verification mode although that tab was never opened. Once built, the buttons decide, with
    // -1 for neither checked.
    if (!buttons_[0]) return radio_;
    return buttons_[1]->isChecked() ? 1 : buttons_[0]->isChecked() ? 0 : -1;
}

void CRadioPage::OnInitDialog()
{
    auto* column = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        buttons_[i] = dbdlg::Make<QRadioButton>(this, firstId_ + i, texts_[i]);
        group->addButton(buttons_[i], i);
        column->addWidget(buttons_[i]);
    }
    column->addStretch();
    if (radio_ == 0 || radio_ == 1) buttons_[radio_]->setChecked(true);
    // idClicked reports clicks by the user and not setChecked, so showing the loaded choice does
    // not set off FastFillChoice. Clicking the button already chosen does report again.
    QObject::connect(group, &QButtonGroup::idClicked, this, [this](int id) { Clicked(id); });
}

void CPgVerification::OnOK() { sheet_->HeaderCopy().verificationMode = Radio(); }

void CPgFastFill::OnOK() { sheet_->HeaderCopy().alwaysFastFill = Radio(); }

void CPgFastFill::Clicked(int32 radio) { sheet_->FastFillChoice(radio == 1); }

// ---- Browse Field ----

void CPgBrowserMenu::OnInitDialog()
{
    auto* column = new QVBoxLayout(this);
    combo_ = dbdlg::Make<QComboBox>(this, kComboId);
    const int32 n = CountFieldsInList(kBrowseList);
    for (int32 i = 1; i <= n; ++i) combo_->addItem(plat::FromCp1252(DisplayName(GetFieldIdInList(i, kBrowseList))));
    // Must follow the filling of the combo, since an index cannot be selected before its item
    // exists.
    combo_->setCurrentIndex(index_);
    column->addWidget(combo_);
    column->addStretch();
}

void CPgBrowserMenu::OnOK()
{
    const int32 index = combo_->currentIndex();
    if (index < 0) return;
    DbFileHeader& header = sheet_->HeaderCopy();
    // The combo counts from 0 and the field list from 1: row 3 is saved as index 3 with the id at
    // list position 4. Both header fields are written together so that they name the same field.
    // With no row selected the header keeps what it had.
    header.browseFieldIndex = index;
    header.browseField = GetFieldIdInList(index + 1, kBrowseList);
}

// ---- The sheet ----

CPSDataEntry::CPSDataEntry(QWidget* parent, bool preferencesForm)
    : FwDialog(parent), tabs_(new QTabWidget(this)), defData_(this), fieldOrder_(this), verification_(this),
      fastFill_(this), browserMenu_(this), header_{}, preferencesForm_(preferencesForm ? 1 : 0)
{
    setWindowTitle(plat::FromCp1252(plat::ResString(kStrSheetCaption)));
    auto* column = new QVBoxLayout(this);
    // Every tab reads whole: the sheet is as wide as its row of tabs.
    tabs_->setUsesScrollButtons(false);
    tabs_->addTab(&defData_, QStringLiteral("  Default Data  "));
    tabs_->addTab(&fieldOrder_, QStringLiteral("  Field Order  "));
    tabs_->addTab(&verification_, QStringLiteral("  Verification  "));
    tabs_->addTab(&fastFill_, QStringLiteral("  Fast Fill  "));
    if (preferencesForm_) tabs_->addTab(&browserMenu_, QStringLiteral("  Browse Field    "));
    else browserMenu_.hide(); // the plain form has no Browse Field page
    column->addWidget(tabs_);
    FwAddOkCancel(this, column);
    // Connected after the tabs are added: adding the first tab changes the current index, and
    // Activate would then build Default Data before LoadFromHeader has filled the header.
    // OnInitDialog makes that first activation instead.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { Activate(index); });
}

CPSDataEntry::~CPSDataEntry()
{
    // The pages go before the tab widget: their removal must not activate the ones left.
    QObject::disconnect(tabs_, nullptr, this, nullptr);
}

// Must run before the sheet is shown, since the pages build their controls from what is loaded
// here. The pages then edit the sheet's own copy, so cancelling leaves the caller's image
// untouched.
void CPSDataEntry::LoadFromHeader(const DbFileHeader& image)
{
    header_ = image;
    defData_.Load(&header_, header_.verificationMode);
    fieldOrder_.Load(header_);
    verification_.SetRadio(header_.verificationMode);
    fastFill_.SetRadio(header_.alwaysFastFill);
    browserMenu_.SetIndex(header_.browseFieldIndex);
}

void CPSDataEntry::SaveToHeader(DbFileHeader& image) const { image = header_; }

void CPSDataEntry::FastFillChoice(bool always)
{
    // Always filling automatically starts from the last name, so the sort is made to begin with it
    // and the next two keys are set to -1. A sort already led by Last Name keeps its further keys.
    // Choosing the other option does not bring the earlier sort back.
    if (always && header_.sortSpec[0] != kFieldLastName) {
        header_.sortSpec[0] = kFieldLastName;
        header_.sortSpec[1] = -1;
        header_.sortSpec[2] = -1;
    }
    fieldOrder_.AdjustForFastFill(always);
}

bool CPSDataEntry::OnInitDialog()
{
    Activate(tabs_->currentIndex());
    if (preferencesForm_) setWindowTitle(QStringLiteral("Preferences"));
    return true;
}

void CPSDataEntry::Activate(int index)
{
    auto* page = dynamic_cast<CDataEntryPage*>(tabs_->widget(index));
    if (!page) return;
    // Build does its work on the first visit, while OnSetActive runs on each one. So even a
    // freshly built Default Data page picks up a verification mode changed earlier.
    page->Build();
    page->OnSetActive();
}

void CPSDataEntry::OnOK()
{
    // Pages that were never opened have no controls to read, so they are skipped and their header
    // fields keep the loaded values, apart from what FastFillChoice has already written.
    for (int i = 0; i < tabs_->count(); ++i)
        if (auto* page = dynamic_cast<CDataEntryPage*>(tabs_->widget(i)); page && page->IsBuilt()) page->OnOK();
    EndDialog(IdOk);
}

void CPSDataEntry::changeEvent(QEvent* event)
{
    FwDialog::changeEvent(event);
    // Sets the title again whenever the preferences form becomes the active window; the plain form
    // keeps the caption from the string table.
    if (preferencesForm_ && event->type() == QEvent::ActivationChange && isActiveWindow())
        setWindowTitle(QStringLiteral("Preferences"));
}

// ---- The commands ----

namespace {

QWidget* SheetParent()
{
    FwApp* app = FwApp::Get();
    return app ? app->MainWnd() : nullptr;
}

} // namespace

// Runs the sheet on a copy of the header, then applies the result in a fixed order: store the
// form, replace and write the header, reload the record, then bring the list into line. The form
// is stored only after OK, because the || skips StoreFormToLeave when the sheet was cancelled.
void CDBDocument::OnDataEntryOptions()
{
    CPSDataEntry sheet(SheetParent(), false);
    sheet.LoadFromHeader(header_);
    // The record is shown again from the file once the options are taken, so a changed form is
    // stored first; what cannot be stored stays in the form and the options wait.
    if (sheet.DoModal() != FwDialog::IdOk || !StoreFormToLeave(true)) {
        // The sheet worked on a copy; the header's sort is the engine's again.
        engine_->GetSortOrder(header_.sortSpec);
        return;
    }
    sheet.SaveToHeader(header_);
    WriteChangedHeader();
    engine_->RevertToOriginal(true);
    ShowRecordFields();
    int32 sort[5];
    // The engine still has the sort from before the sheet, while header_ now has the sheet's. In
    // the sheet only FastFillChoice writes the sort, and a difference means that the engine must
    // sort again and the list be refreshed. With the same sort, a list browsing by date still
    // needs a redraw, as the verification mode affects how dates are written.
    engine_->GetSortOrder(sort);
    if (!SameSortSpec(sort, header_.sortSpec)) {
        engine_->SetSortOrder(header_.sortSpec);
        RefreshRecordList(1);
    } else if (header_.browseField == kFieldDate && listView_) {
        listView_->RedrawList();
    }
    FocusEntryField(false);
}

void CDBDocument::OnDbPreferences()
{
    CPSDataEntry sheet(SheetParent(), true);
    sheet.LoadFromHeader(DatabasePreferences());
    if (sheet.DoModal() != FwDialog::IdOk) return;
    // The preferences in memory are replaced before they are saved, so if saving fails the user is
    // told but the new values stay in effect in memory.
    sheet.SaveToHeader(DatabasePreferences());
    if (SaveDatabasePreferences() != 0) ShowErrorAlert("The preferences could not be saved.", 0);
}

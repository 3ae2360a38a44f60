/*
 * Filters the label catalogue into a sorted list, mirrors the selected record in result and the
 * sheet preview, and on OK marks that record recent and saves. The view mode and the two combo
 * boxes decide what FillList lists; FillList ends in SelectRow, which calls OnSelectionChange to
 * refresh result, preview and buttons. The value combo must be filled before the list, because the
 * list filters by its current text. Rows are sorted by text, so the way back to a record is the
 * catalogue index stored on its row, which has to be corrected when a record is removed.
 */
#include "dialogs/LabelListDialog.h"

#include "controls/AppServices.h"
#include "dialogs/LabelTypeDialog.h"
#include "dialogs/SheetPreview.h"
#include "platform/Cp1252.h"
#include "platform/VirtualKeys.h"
#include "support/AlertMessages.h"
#include "support/FileChooser.h"
#include "support/SystemServices.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kCustom = "Custom";
constexpr const char* kViewCategories = "Categories";
constexpr const char* kViewType = "Type";
constexpr const char* kViewAll = "All";
constexpr int kIndexRole = Qt::UserRole;

std::string DisplayText(const TLabel_2& label)
{
    char text[256];
    label.GetDisplayName(text, 255);
    return text;
}

// Folds A-Z and leaves other bytes alone, so accented Cp1252 letters match only in the same case,
// whatever the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// An empty start matches any text. The size test comes first, so the prefix taken is never shorter
// than start.
bool BeginsNoCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && EqualNoCase(text.substr(0, start.size()), start);
}

// The bytes are compared as uint8: where char is signed, Cp1252 letters above 127 would otherwise
// be negative and sort before "a".
bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uint8(Lower(x)) < uint8(Lower(y)); });
}

// Without a current entry the result is an empty string, which FillValueCombo treats like the
// "All" view. The text is turned back into Cp1252 so that it can be compared with the record
// fields byte for byte.
std::string ComboText(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? std::string() : plat::ToCp1252(combo->currentText());
}

} // namespace

// Builds the controls and sets the default catalogue path. No catalogue is read yet, so a caller
// can still change cataloguePath before the dialog runs OnInitDialog.
CDlgLabelList2::CDlgLabelList2(QWidget* parent) : FwDialog(parent), cataloguePath(CataloguePathSpec())
{
    setWindowTitle(QStringLiteral("Select a Label"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    viewByRadio_ = new QRadioButton(QStringLiteral("&View by:"), this);
    FwSetControlId(viewByRadio_, IdViewByRadio);
    viewBy_ = new QComboBox(this);
    FwSetControlId(viewBy_, IdViewBy);
    value_ = new QComboBox(this);
    FwSetControlId(value_, IdValue);
    findRadio_ = new QRadioButton(QStringLiteral("Find by &Product Number:"), this);
    FwSetControlId(findRadio_, IdFindRadio);
    productNumber_ = new QLineEdit(this);
    FwSetControlId(productNumber_, IdProductNumber);
    auto* find = new QPushButton(QStringLiteral("&Find"), this);
    FwSetControlId(find, IdFind);
    recentRadio_ = new QRadioButton(QStringLiteral("Show &Most Recent Labels"), this);
    FwSetControlId(recentRadio_, IdRecentRadio);
    grid->addWidget(viewByRadio_, 0, 0);
    grid->addWidget(viewBy_, 0, 1);
    grid->addWidget(value_, 1, 1);
    grid->addWidget(findRadio_, 2, 0);
    grid->addWidget(productNumber_, 3, 0);
    grid->addWidget(find, 3, 1);
    grid->addWidget(recentRadio_, 4, 0, 1, 2);
    left->addLayout(grid);
    list_ = new QListWidget(this);
    FwSetControlId(list_, IdList);
    left->addWidget(list_, 1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    place_ = NewPreviewPlaceholder(this, IdPreviewPlace);
    right->addWidget(place_, 1);
    auto* buttons = new QDialogButtonBox(Qt::Horizontal, this);
    // Buttons with ActionRole raise neither accepted nor rejected, so Delete, New, Edit and
    // ReadFromFile each get their own clicked connection below.
    deleteButton_ = buttons->addButton(QStringLiteral("&Delete"), QDialogButtonBox::ActionRole);
    FwSetControlId(deleteButton_, IdDelete);
    newButton_ = buttons->addButton(QStringLiteral("&New.."), QDialogButtonBox::ActionRole);
    FwSetControlId(newButton_, IdNew);
    editButton_ = buttons->addButton(QStringLiteral("&Edit..."), QDialogButtonBox::ActionRole);
    FwSetControlId(editButton_, IdEdit);
    okButton_ = buttons->addButton(QDialogButtonBox::Ok);
    FwSetControlId(okButton_, IdOk);
    FwSetControlId(buttons->addButton(QDialogButtonBox::Cancel), IdCancel);
    readFromFile_ = buttons->addButton(QStringLiteral("ReadFromFile"), QDialogButtonBox::ActionRole);
    FwSetControlId(readFromFile_, IdReadFromFile);
    right->addWidget(buttons);
    layout->addLayout(right);

    // Tab order follows the control table.
    setTabOrder(viewByRadio_, viewBy_);
    setTabOrder(viewBy_, value_);
    setTabOrder(value_, findRadio_);
    setTabOrder(findRadio_, productNumber_);
    setTabOrder(productNumber_, find);
    setTabOrder(find, recentRadio_);
    setTabOrder(recentRadio_, list_);
    okButton_->setDefault(true);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(viewByRadio_, &QRadioButton::clicked, this, [this] { OnViewByRadio(); });
    connect(findRadio_, &QRadioButton::clicked, this, [this] { OnFindRadio(); });
    connect(recentRadio_, &QRadioButton::clicked, this, [this] { OnRecentRadio(); });
    // activated fires for a choice by the user, not for setCurrentIndex. Code that changes a combo
    // itself must therefore refill the value combo or the list explicitly.
    connect(viewBy_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnViewByChange(); });
    connect(value_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnValueChange(); });
    connect(find, &QPushButton::clicked, this, [this] { OnFind(); });
    // The selection, not the current row: a click makes the row current before it selects it.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChange(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OnOK(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(readFromFile_, &QPushButton::clicked, this, [this] { OnReadFromFile(); });
    connect(newButton_, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(editButton_, &QPushButton::clicked, this, [this] { OnEdit(); });
    preview_ = new CPreviewWnd2(this);
}

// The page is stored in the preview rather than here, so this and GetPageMetrics need preview_,
// which the constructor creates as its last step.
void CDlgLabelList2::SetPageMetrics(int32 paperWidth, int32 paperHeight, const plat::Rect& printable)
{
    preview_->SetPageMetrics(paperWidth, paperHeight, printable);
}

void CDlgLabelList2::GetPageMetrics(int32* paperWidth, int32* paperHeight, plat::Rect* printable) const
{
    preview_->GetPageMetrics(paperWidth, paperHeight, printable);
}

CDlgLabelList2::~CDlgLabelList2() { store_.CloseFile(); }

// Sets up the page, then the catalogue, then the combos and the list, as each fill reads the one
// before. If opening the catalogue is declined, the dialog ends with IdCancel and returns false
// with the combos unfilled and started_ still false.
bool CDlgLabelList2::OnInitDialog()
{
    // The wait cursor while the printer and the catalogue are read, whichever way start-up ends.
    ShowWaitCursor();
    // The destructor restores the arrow on the early return as well as at the normal end.
    struct ArrowAtEnd {
        ~ArrowAtEnd() { ShowArrowCursor(); }
    } arrowAtEnd;
    plat::Size paper;
    plat::Rect printable;
    Services().printerPage(&paper, &printable, nullptr, nullptr);
    SetPageMetrics(paper.cx, paper.cy, printable);
    PlaceOverPlaceholder(preview_, place_);
    if (OpenCatalogueForChooser(store_, cataloguePath) == CatalogueOpenResult::Declined) {
        EndDialog(IdCancel);
        return false;
    }
    viewBy_->clear();
    viewBy_->addItem(QString::fromLatin1(kViewCategories));
    viewBy_->addItem(QString::fromLatin1(kViewType));
    viewBy_->addItem(QString::fromLatin1(kViewAll));
    viewBy_->setCurrentIndex(0);
    FwFitComboToEntries(viewBy_);
    FillValueCombo();
    FillList();
    viewByRadio_->setChecked(true);
    SetButtons();
    // From here on the three radio handlers act; before this they return at once, so they cannot
    // fill the list from a half-built dialog.
    started_ = true;
    readFromFile_->hide();
    return true;
}

// Rebuilds the value combo with the distinct categories or types of the catalogue, in the order
// they first occur. For "All" it is left empty and disabled, as that view filters by nothing.
void CDlgLabelList2::FillValueCombo()
{
    value_->clear();
    const std::string view = ComboText(viewBy_);
    if (view == kViewAll || view.empty()) {
        value_->setEnabled(false);
        return;
    }
    value_->setEnabled(true);
    const bool byCategory = view == kViewCategories;
    std::vector<std::string> seen;
    // At returns null past the last record, which is what ends the loop.
    for (int32 i = 0; const TLabel_2* label = store_.At(i); ++i) {
        std::string text = byCategory ? label->category : label->type;
        // Only exact repeats are skipped: a category that begins another one is its own.
        if (std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return EqualNoCase(s, text); }))
            continue;
        seen.push_back(text);
        value_->addItem(plat::FromCp1252(text));
    }
    // Wide enough for every entry it has held, so the dialog does not jump between views.
    FwFitComboToEntries(value_, value_->minimumWidth());
    if (value_->count() > 0) value_->setCurrentIndex(0);
}

// Collects the matching records with their catalogue indexes, sorts them, fills the list and
// selects one row. A selectIndex of 0 or more takes precedence; the select prefix is tried only if
// that index is not listed. If neither finds a row, nothing is selected and result is cleared.
void CDlgLabelList2::FillList(const char* select, int32 selectIndex)
{
    std::string search;
    std::string view = ComboText(viewBy_);
    if (viewMode_ == kViewFind) {
        search = plat::ToCp1252(productNumber_->text());
    } else if (viewMode_ == kViewByValue) {
        // With no choice in either combo there is nothing to filter by, so the list keeps its
        // present rows and selection.
        if (viewBy_->currentIndex() < 0 && value_->currentIndex() < 0) return;
        search = ComboText(value_);
    }
    struct Entry {
        std::string text;
        int32 index;
    };
    std::vector<Entry> entries;
    for (int32 i = 0; const TLabel_2* label = store_.At(i); ++i) {
        std::string text = DisplayText(*label);
        bool listed = false;
        if (viewMode_ == kViewByValue) {
            if (view == kViewAll) listed = true;
            else if (view == kViewCategories) listed = search == label->category;
            else if (view == kViewType) listed = search == label->type;
        } else if (viewMode_ == kViewFind) {
            // A case-sensitive search anywhere in the display text. An empty product number is
            // found at position 0 of each text, so it lists the whole catalogue.
            listed = text.find(search) != std::string::npos;
        } else {
            listed = label->recent != 0;
        }
        if (listed) entries.push_back({std::move(text), i});
    }
    // The list is sorted, case-insensitively; records of equal text keep catalogue order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return LessNoCase(a.text, b.text); });
    {
        // Clearing the list could otherwise raise the selection signal while it is being rebuilt.
        // SelectRow reports the final selection once instead.
        const QSignalBlocker block(list_);
        list_->clear();
        for (const Entry& e : entries) {
            auto* item = new QListWidgetItem(plat::FromCp1252(e.text), list_);
            // Sorting separates row and catalogue order: with record 0 "Zip" and record 1 "apple",
            // row 0 holds index 1 and row 1 holds index 0.
            item->setData(kIndexRole, e.index);
        }
    }
    int row = -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (selectIndex >= 0 && entries[i].index == selectIndex) row = int(i);
    if (row < 0 && select) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (BeginsNoCase(entries[i].text, select)) {
                row = int(i);
                break;
            }
    }
    SelectRow(row);
}

// Selects a row, or none for -1, and then runs OnSelectionChange exactly once. The direct call
// matters because Qt raises no signal when the same row stays selected, although the record behind
// it may have changed.
void CDlgLabelList2::SelectRow(int row)
{
    {
        const QSignalBlocker block(list_);
        list_->setCurrentRow(row);
        if (row < 0) list_->clearSelection();
    }
    OnSelectionChange();
}

// A current item that is not selected counts as no selection. Callers pass the -1 straight to
// store_.At and rely on getting null for it.
int32 CDlgLabelList2::SelectedIndex() const
{
    QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected()) return -1;
    return item->data(kIndexRole).toInt();
}

void CDlgLabelList2::SetButtons()
{
    const TLabel_2* label = store_.At(SelectedIndex());
    okButton_->setEnabled(label != nullptr);
    editButton_->setEnabled(label != nullptr);
    newButton_->setEnabled(true);
    // In the Recent view any record can be deleted, since that only clears its mark. In the other
    // views a record leaves the catalogue, so its category must be exactly "Custom".
    deleteButton_->setEnabled(label && (viewMode_ == kViewRecent || std::strcmp(label->category, kCustom) == 0));
    viewBy_->setEnabled(viewMode_ == kViewByValue);
    value_->setEnabled(viewMode_ == kViewByValue && ComboText(viewBy_) != kViewAll);
}

void CDlgLabelList2::OnViewByRadio()
{
    if (!started_) return;
    viewMode_ = kViewByValue;
    FillList();
    SetButtons();
}

void CDlgLabelList2::OnRecentRadio()
{
    if (!started_) return;
    viewMode_ = kViewRecent;
    FillList();
    SetButtons();
}

// The list is not refilled here: it keeps its rows until Find is pressed, when the product number
// is read.
void CDlgLabelList2::OnFindRadio()
{
    if (!started_) return;
    viewMode_ = kViewFind;
    SetButtons();
}

void CDlgLabelList2::OnViewByChange()
{
    FillValueCombo();
    FillList();
    SetButtons();
}

void CDlgLabelList2::OnValueChange()
{
    FillList();
    SetButtons();
}

// In the find mode this refills the list with the matching records. In the other modes it moves
// the selection forward to the next row containing the text: with row 4 selected the search starts
// at row 5. It does not wrap round, and without a match the selection stays.
void CDlgLabelList2::OnFind()
{
    if (viewMode_ == kViewFind) {
        FillList();
    } else {
        const std::string text = plat::ToCp1252(productNumber_->text());
        const int from = SelectedIndex() < 0 ? 0 : list_->currentRow() + 1;
        for (int row = from; row < list_->count(); ++row) {
            if (plat::ToCp1252(list_->item(row)->text()).find(text) != std::string::npos) {
                SelectRow(row);
                break;
            }
        }
    }
    SetButtons();
}

// Keeps result equal to the selected record, or cleared when there is none, so the preview and a
// later OK work from the same data.
void CDlgLabelList2::OnSelectionChange()
{
    if (const TLabel_2* label = store_.At(SelectedIndex())) result.Copy(*label);
    else result.Clear();
    ShowResultInPreview();
    SetButtons();
}

void CDlgLabelList2::ShowResultInPreview()
{
    // On the paper its print goes on: the type's own sheet, when that is where it prints.
    plat::Size paper;
    plat::Rect printable;
    // If no sheet page is reported for the type, the preview keeps the page it already has. The
    // page is set before the redraw so that the label is drawn on the right paper.
    if (Services().labelSheetPage(result, &paper, &printable)) SetPageMetrics(paper.cx, paper.cy, printable);
    preview_->SetLabel(result);
    preview_->RedrawSheet();
}

// Removes the selected record from the catalogue, or in the Recent view just clears its mark,
// after a confirmation in which 1 means OK. The row is taken out directly rather than through
// FillList, which keeps the user's place in the list.
void CDlgLabelList2::OnDelete()
{
    const int32 index = SelectedIndex();
    const TLabel_2* label = store_.At(index);
    if (!label) return;
    const char* question = viewMode_ == kViewRecent ? "Do You really want clear this Label Type from Recent list?"
                                                    : "Do You really want delete this Label Type?";
    if (ShowOkCancelAlert(question, 0) != 1) return;
    const int row = list_->currentRow();
    if (viewMode_ == kViewRecent) {
        // The entry's own record leaves the Recent list and stays in the catalogue.
        TLabel_2 cleared;
        cleared.Copy(*label);
        cleared.recent = 0;
        store_.Replace(index, cleared);
    } else {
        TLabel_2 copy;
        copy.Copy(*label);
        store_.RemoveEqual(&copy);
    }
    {
        // Taking the current row out can move the selection while the remaining rows still hold
        // old indexes. The handler must not run until they are corrected, or it would look up the
        // wrong record.
        const QSignalBlocker block(list_);
        delete list_->takeItem(row);
        if (viewMode_ != kViewRecent) {
            // The records after the removed one moved down by one.
            for (int r = 0; r < list_->count(); ++r) {
                QListWidgetItem* item = list_->item(r);
                const int32 i = item->data(kIndexRole).toInt();
                // With index 3 removed, a row holding 5 now holds 4 and a row holding 2 is
                // unchanged. In the Recent view the record stays in the catalogue, so no index
                // shifts.
                if (i > index) item->setData(kIndexRole, i - 1);
            }
        }
    }
    // Selects the row that moved into the gap. If the last of 6 rows (row 5) went, 5 rows remain
    // and row 4 is selected; an emptied list gives -1, no selection.
    SelectRow(std::min(row, list_->count() - 1));
}

void CDlgLabelList2::OnReadFromFile()
{
    PathSpec spec{};
    std::strcpy(spec.extension, ".txt");
    if (!ChooseFileToOpen(&spec, "choose labels file")) return;
    // Any nonzero result is an error code. The view and the list are then left as they were.
    if (const int32 error = store_.ImportText(&spec)) {
        ShowErrorAlert("Error read Txt file.", error);
        return;
    }
    // setChecked does not raise clicked, so OnViewByRadio does not run and the mode has to be set
    // by hand.
    viewByRadio_->setChecked(true);
    viewMode_ = kViewByValue;
    FillValueCombo();
    FillList();
    SetButtons();
}

// The dialog edits its own copy, so label is unchanged unless the user confirms. It is given this
// dialog's page so that both previews show the same paper.
bool CDlgLabelList2::RunLabelType(int32 mode, TLabel_2& label)
{
    int32 paperWidth = 0, paperHeight = 0;
    plat::Rect printable;
    GetPageMetrics(&paperWidth, &paperHeight, &printable);
    CDlgLabelType2 type(this);
    type.mode = mode;
    type.label.Copy(label);
    type.SetPageMetrics(paperWidth, paperHeight, printable);
    if (FwModal().RunDialog(type) != IdOk) return false;
    label.Copy(type.label);
    return true;
}

void CDlgLabelList2::AddNewType(const TLabel_2& start, bool okCancel)
{
    TLabel_2 next;
    next.Copy(start);
    // Each refusal runs the dialog again from next, so name and measurements survive, while the
    // dialog itself blanks the item number for a new type. Cancelling the dialog leaves without
    // adding.
    for (;;) {
        if (!RunLabelType(CDlgLabelType2::kModeNewCustom, next)) return;
        if (store_.FindByItemNumber(next.itemNumber) < 0) break;
        const char* refused = "The specified item number already exists.";
        // With okCancel, Cancel in the alert gives up. Otherwise the comma expression shows the
        // alert and yields false, so the loop continues.
        if (okCancel ? ShowOkCancelAlert(refused, 0) != 1 : (ShowQuestionAlert(refused, 0), false)) return;
    }
    // The start record may have been a recently used one; the new type has not been used yet.
    next.recent = 0;
    if (store_.Add(next) != 0) return;
    // Relies on Add appending the new record at the end of the catalogue.
    const int32 added = store_.Count() - 1;
    // Show it under "Categories", "Custom" (matched exactly, added when missing).
    viewMode_ = kViewByValue;
    viewByRadio_->setChecked(true);
    viewBy_->setCurrentIndex(0);
    FwFitComboToEntries(viewBy_);
    FillValueCombo();
    // The match is exact because FillList compares categories exactly. It can fail although the
    // new record is "Custom": FillValueCombo ignores case, so an earlier "CUSTOM" would make it
    // skip "Custom" as a repeat.
    int custom = value_->findText(QString::fromLatin1(kCustom), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (custom < 0) {
        value_->addItem(QString::fromLatin1(kCustom));
        custom = value_->count() - 1;
    }
    value_->setCurrentIndex(custom);
    // Selects by catalogue index, since another record may show the same text.
    FillList(nullptr, added);
}

// The selected type serves as the template for the new one; without a selection the template is a
// cleared record.
void CDlgLabelList2::OnNew()
{
    TLabel_2 start;
    if (const TLabel_2* label = store_.At(SelectedIndex())) start.Copy(*label);
    else start.Clear();
    AddNewType(start, true);
    SetButtons();
}

void CDlgLabelList2::OnEdit()
{
    const int32 index = SelectedIndex();
    const TLabel_2* label = store_.At(index);
    if (!label) return;
    TLabel_2 start;
    start.Copy(*label);
    // A built-in type is copied into a new "Custom" one unless Shift asks to edit it in place.
    const bool inPlace = IsKeyDown(int16(plat::kVkShift)) || std::strcmp(start.category, kCustom) == 0;
    // The copy path passes false, so a refused item number always leads back to the dialog, and
    // the way out is to cancel that dialog.
    if (!inPlace) {
        AddNewType(start, false);
        SetButtons();
        return;
    }
    if (RunLabelType(CDlgLabelType2::kModeEditInPlace, start)) {
        // The entry's own record, even when another one shares its item number.
        store_.Replace(index, start);
        // Only the row's text changes: the list is neither sorted nor filtered again, so the entry
        // stays in place even if its new name belongs elsewhere.
        if (QListWidgetItem* item = list_->currentItem()) item->setText(plat::FromCp1252(DisplayText(start)));
        // The selection has not changed, so no signal refreshes result and the preview; both are
        // updated here.
        result.Copy(start);
        ShowResultInPreview();
    }
    SetButtons();
}

// Also runs on a double click in the list. Without a selected record it returns and the dialog
// stays open.
void CDlgLabelList2::OnOK()
{
    const int32 index = SelectedIndex();
    const TLabel_2* label = store_.At(index);
    if (!label) return;
    result.Copy(*label);
    // Set before Replace, so that the catalogue record and the returned result both carry the
    // mark.
    result.recent = 1;
    store_.Replace(index, result);
    SaveCatalogueForChooser(store_); // a failure is shown; the choice still stands
    EndDialog(IdOk);
}

// On any outcome but OK, chosen is left untouched. The copy is made before the dialog goes out of
// scope and its destructor closes the catalogue.
bool RunLabelChooser(TLabel_2& chosen, QWidget* parent)
{
    CDlgLabelList2 dialog(parent);
    if (FwModal().RunDialog(dialog) != FwDialog::IdOk) return false;
    chosen.Copy(dialog.result);
    return true;
}

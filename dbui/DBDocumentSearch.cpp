// The database document's commands that decide which records the list holds and in which
// order: Find One, Find All, Search All Fields, Query and Show All Records, the sort commands
// and the tool bar's combos, the category view and the category changes, the user names of
// fields and categories, Return Address Info and Fields Operations.
#include "dbui/DBDocument.h"

#include "controls/AppServices.h"
#include "controls/Choices.h"
#include "database/DatabaseFieldTable.h"
#include "database/DbMessages.h"
#include "database/OpenDatabaseList.h"
#include "database/ReturnAddress.h"
#include "dbui/DlgBulkMailSort.h"
#include "dbui/DlgDBTools.h"
#include "dbui/DlgFindOne.h"
#include "dbui/DlgQuery.h"
#include "dbui/DlgSearchAllFields.h"
#include "dbui/DlgSelCategories.h"
#include "dbui/DlgSetCategory.h"
#include "dbui/DlgSortCriteria.h"
#include "dbui/DlgUserCategories.h"
#include "dbui/DlgUserFields.h"
#include "dbui/ViewBrowser.h"
#include "platform/SlotText.h"
#include "platform/StringTable.h"
#include "platform/framework/FwApp.h"
#include "platform/framework/FwMdiFrame.h"
#include "support/AlertMessages.h"

#include <cstdio>

namespace {

// Picks which field list the field-table lookups walk. OnSortCombo turns a combo item into a field
// id through this list and SortComboItem turns it back, so both must keep using the same one.
constexpr int32 kSortableList = 2;
constexpr int32 kTextFieldList = 1;
constexpr int32 kMsgTooFewFirstClass = 27; // "The number of records is less then 500."
constexpr int32 kMsgTooFewStandard = 28;   // "The number of records is less then 200."
// Sort compares these with the list's record count by "less than", so a list of exactly 500 or 200
// records passes.
constexpr int32 kFirstClassMinimum = 500;
constexpr int32 kStandardMinimum = 200;
constexpr uint32 kTextCategoryOperations = 264; // + operation: "Set Categories...", ...
constexpr int32 kMaxSeekChars = 63;
// The failed search's beep.
constexpr int16 kSearchBeep = 1;

// Null when there is no application object; a dialog made then has no parent window.
QWidget* DialogParent()
{
    FwApp* app = FwApp::Get();
    return app ? app->MainWnd() : nullptr;
}

// The modeless dialogs are shown above the program's window (placed on it as every dialog is
// when they show) and take the keyboard.
void ShowModeless(QDialog* dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// The choice a tool bar box left with the main frame before it sent its command.
template <class Choice> const Choice* PendingToolBarChoice()
{
    // The cast gives null when nothing is pending or when the choice belongs to the other box, and
    // the command handlers then do nothing.
    return dynamic_cast<const Choice*>(Services().pendingChoice());
}

} // namespace

// All five slots count: 0 to 2 are the sort fields (-1 for an unused one), 3 is the bulk-mail
// kind. Sort uses the comparison to tell whether the engine still holds an order that the header
// no longer has.
bool SameSortSpec(const int32 a[5], const int32 b[5])
{
    for (int i = 0; i < 5; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

namespace {
// A value read from a file that is no set of digits counts as no search.
int32 SearchDigits(int32 active) { return active < 0 ? 0 : active % 1000; }
} // namespace

// Up to three search kinds are packed into one number as decimal digits, the oldest in the ones
// place. A kind that is already there is taken out first and added again as the latest: 321 (kinds
// 1, 2, 3) with kind 1 becomes 2, 3, then 2, 3, 1, which is 132. A kind must be a single digit
// from 1 to 9, since 0 marks a free place. When three other kinds fill the number, it comes back
// unchanged.
int32 AddActiveSearch(int32 active, int32 kind)
{
    active = SearchDigits(active);
    int32 digits[3] = {active % 10, active / 10 % 10, active / 100 % 10};
    for (int i = 0; i < 3; ++i) {
        if (digits[i] != kind) continue;
        // The later digits move down over the removed one, so no gap is left and the order of age
        // holds for the search of the first free place below.
        for (int j = i; j < 2; ++j) digits[j] = digits[j + 1];
        digits[2] = 0;
        break;
    }
    for (int32& d : digits) {
        if (d == 0) {
            d = kind;
            break;
        }
    }
    return digits[0] + 10 * digits[1] + 100 * digits[2];
}

// With kind 0 the answer is the latest search, or 0 when there is none; with another kind it is
// that kind if active, else 0. For 132, kind 0 gives 1, kind 3 gives 3 and kind 4 gives 0.
int32 IsSearchActive(int32 active, int32 kind)
{
    active = SearchDigits(active);
    const int32 digits[3] = {active % 10, active / 10 % 10, active / 100 % 10};
    if (kind == 0) {
        // The highest digit that is not 0 is the search added last, so the scan runs from the
        // hundreds down.
        for (int i = 2; i >= 0; --i)
            if (digits[i] != 0) return digits[i];
        return 0;
    }
    for (int32 d : digits)
        if (d == kind) return kind;
    return 0;
}

// Deleting a null pointer does nothing, so a dialog that is not there needs no test.
void DestroySearchDialogs()
{
    delete FindOneDialog.data();
    delete SearchAllFieldsDialog.data();
}

void UpdateFindOneUserFields()
{
    if (!FindOneDialog) return;
    FindOneDialog->RefreshUserFieldCaptions();
    if (auto* doc = dynamic_cast<CDBDocument*>(GetCurrentDatabase())) FindOneDialog->SetDateOrder(doc->VerificationMode());
}

// Texts travel in an array indexed by field id minus 1: filled from the stored return address,
// edited in the dialog, and stored again only after OK. Cancel leaves the stored address as it
// was.
void RunReturnAddressInfo(const char (*fieldNames)[kDbNameSize], int32 dateOrder)
{
    std::string texts[kDbFieldCount];
    const int32 n = CountFieldsInList(kTextFieldList);
    // List positions and field ids both start at 1. An id outside 1 to kDbFieldCount is skipped
    // because it would index past the array.
    for (int32 i = 1; i <= n; ++i)
        if (const int32 id = GetFieldIdInList(i, kTextFieldList); id >= 1 && id <= kDbFieldCount)
            GetOrSetReturnAddressText(id, false, texts[id - 1]);
    CDlgFindOne dialog(DialogParent());
    dialog.SetMode(CDlgFindOne::kModeReturnAddress);
    dialog.SetRecordTexts(texts, fieldNames, dateOrder);
    if (dialog.DoModal() != FwDialog::IdOk) return;
    dialog.GetRecordTexts(texts);
    for (int32 i = 1; i <= n; ++i)
        if (const int32 id = GetFieldIdInList(i, kTextFieldList); id >= 1 && id <= kDbFieldCount)
            GetOrSetReturnAddressText(id, true, texts[id - 1]);
}

void CDBDocument::InstallSearchCommands()
{
    OnCommand(kCmdShowAllRecords, [this] { ShowAllRecords(); });
    // Show All Records carries the check mark exactly when no search digit is set.
    OnUpdate(kCmdShowAllRecords, [this](FwCmdUI& ui) { ui.SetCheck(IsSearchActive(0) == 0 ? 1 : 0); });
    OnCommand(kCmdFindOne, [this] { OnFindOne(); });
    OnCommand(kCmdFindAll, [this] { OnFindAll(); });
    OnUpdate(kCmdFindAll, [this](FwCmdUI& ui) { ui.SetCheck(IsSearchActive(kSearchFindAll) ? 1 : 0); });
    OnCommand(kCmdSearchAllFields, [this] { SearchAllFieldsStep(0, true); });
    OnUpdate(kCmdSearchAllFields, [this](FwCmdUI& ui) { ui.SetCheck(IsSearchActive(kSearchAllFields) ? 1 : 0); });
    OnCommand(kCmdQuery, [this] { OnQuery(); });
    OnUpdate(kCmdQuery, [this](FwCmdUI& ui) { ui.SetCheck(IsSearchActive(kSearchQuery) ? 1 : 0); });
    OnCommand(kCmdFindNext, [this] { FindOneStep(1, 0); });
    OnCommand(kCmdFindPrevious, [this] { FindOneStep(2, 0); });
    OnCommand(kCmdSort, [this] { Sort(0, 0); });
    OnCommand(kCmdSearchOptionBox, [this] {
        if (const auto* choice = PendingToolBarChoice<CChoosenFind>()) OnSearchOption(choice->index, choice->text);
    });
    OnUpdate(kCmdSearchOptionBox, [](FwCmdUI& ui) { ui.Enable(true); });
    OnCommand(kCmdSortCriteriaBox, [this] {
        if (const auto* choice = PendingToolBarChoice<CChoosenField>()) OnSortCombo(choice->index);
    });
    OnUpdate(kCmdSortCriteriaBox, [](FwCmdUI& ui) { ui.Enable(true); });

    OnCommand(kCmdSelectCategories, [this] { SelectCategoriesToView(); });
    OnUpdate(kCmdSelectCategories, [this](FwCmdUI& ui) { ui.SetCheck(header_.categoryView[0] == 0 ? 1 : 0); });
    OnCommand(kCmdSetCategories, [this] { ChangeCategoriesOfList(kCategoriesSet); });
    OnCommand(kCmdResetCategories, [this] { ChangeCategoriesOfList(kCategoriesClear); });
    OnCommand(kCmdInvertCategories, [this] { ChangeCategoriesOfList(kCategoriesInvert); });
    OnCommand(kCmdUserCategories, [this] { NameUserCategories(); });
    OnCommand(kCmdUserFields, [this] { NameUserFields(); });
    OnCommand(kCmdReturnAddressInfo, [this] { RunReturnAddressInfo(header_.fieldNames, header_.verificationMode); });
    OnUpdate(kCmdReturnAddressInfo, [](FwCmdUI& ui) { ui.Enable(true); });

    OnCommand(kCmdFieldsOperations, [this] { FieldsOperations(); });
    OnUpdate(kCmdFieldsOperations, [this](FwCmdUI& ui) { ui.Enable(ListCount() > 0); });
    // Shared by both bulk deletions, which are disabled for an empty list and in bulk-mail mode.
    const auto bulkDelete = [this](FwCmdUI& ui) { ui.Enable(ListCount() > 0 && !IsBulkMailMode()); };
    OnCommand(kCmdDeleteDuplicates, [this] { DeleteAllDuplicates(); });
    OnUpdate(kCmdDeleteDuplicates, bulkDelete);
    OnCommand(kCmdDeleteAllRecords, [this] { DeleteAllRecords(); });
    OnUpdate(kCmdDeleteAllRecords, bulkDelete);
}

// ---- Searches ----

void CDBDocument::ShowAllRecords()
{
    // If the form cannot be stored, the searches stay active, and the combos are set again so that
    // they show the state still in force rather than the user's pick.
    if (!StoreFormToLeave(false)) {
        UpdateToolBarCombos(0);
        return;
    }
    // Only the record of active searches is cleared; the texts and the query stay in the header
    // for the next time.
    header_.activeSearches = 0;
    WriteChangedHeader();
    RefreshRecordList(1);
    UpdateToolBarCombos(0);
}

// An open dialog is reused and keeps what was typed in it; just its captions and date order are
// refreshed. A new one starts from the texts saved in the header.
void CDBDocument::OnFindOne()
{
    if (FindOneDialog) {
        FindOneDialog->RefreshUserFieldCaptions();
        FindOneDialog->SetDateOrder(header_.verificationMode);
        ShowModeless(FindOneDialog);
    } else {
        auto* dialog = new CDlgFindOne(DialogParent());
        dialog->SetMode(CDlgFindOne::kModeFindOne);
        dialog->SetRecordTexts(header_.findOneTexts, header_.fieldNames, header_.verificationMode);
        // Set before the combos are updated below, because SearchOptionChoice reports Find One for
        // as long as this pointer is set.
        FindOneDialog = dialog;
        ShowModeless(dialog);
    }
    UpdateToolBarCombos(0);
}

// Common end of the successful record searches. It expects the engine to have made the found
// record current already.
void CDBDocument::ShowFoundRecord()
{
    SelectCurrentInList(true, true);
    ShowRecord(true);
    ClearUndo();
    UpdateCounters(true, true);
    FocusEntryField(true);
}

// Modes 1 and 2 merely open a dialog and return -1. Otherwise the engine steps to the next
// matching record in the given direction, and the result is its non-negative answer, or -1 when
// the step was refused or nothing matched.
int32 CDBDocument::FindOneStep(int32 direction, int32 mode)
{
    if (mode == 1) {
        OnFindOne();
        return -1;
    }
    if (mode == 2) {
        OnFindAll();
        return -1;
    }
    // With the dialog closed, the texts last saved in the header are searched for, so Find Next
    // and Find Previous work without it.
    if (FindOneDialog) FindOneDialog->GetRecordTexts(header_.findOneTexts);
    WriteChangedHeader();
    if (IsBulkMailMode() && (direction == 1 || direction == 2)) {
        PlayBeep(kSearchBeep);
        return -1;
    }
    // The form is stored before another record can become current.
    if (!StoreFormToLeave(true)) return -1;
    const int32 found = engine_->FindRecord(direction, kFindConditions, header_);
    if (found < 0) {
        PlayBeep(kSearchBeep);
        return -1;
    }
    ShowFoundRecord();
    return found;
}

// The form is stored only after OK, and the header changes only once that has succeeded. Cancel or
// a refused form therefore leaves the list and its searches as they were.
void CDBDocument::OnFindAll()
{
    CDlgFindOne dialog(DialogParent());
    dialog.SetMode(CDlgFindOne::kModeFindAll);
    dialog.SetRecordTexts(header_.findAllTexts, header_.fieldNames, header_.verificationMode);
    if (dialog.DoModal() == FwDialog::IdOk && StoreFormToLeave(false)) {
        dialog.GetRecordTexts(header_.findAllTexts);
        AddActiveSearch(kSearchFindAll);
        WriteChangedHeader();
        RefreshRecordList(1);
    }
    UpdateToolBarCombos(0);
}

// Three uses in one: openDialog just shows the dialog; direction 3 makes the search one of the
// list's active searches and refreshes the list; the other directions look for a single record.
// Only that last use can return something other than -1.
int32 CDBDocument::SearchAllFieldsStep(int32 direction, bool openDialog)
{
    if (openDialog) {
        if (!SearchAllFieldsDialog) {
            auto* dialog = new CDlgSearchAllFields(DialogParent());
            dialog->SetText(header_);
            SearchAllFieldsDialog = dialog;
        }
        ShowModeless(SearchAllFieldsDialog);
        return -1;
    }
    if (SearchAllFieldsDialog) SearchAllFieldsDialog->GetText(header_);
    if (direction == 3) {
        if (!StoreFormToLeave(false)) {
            UpdateToolBarCombos(0);
            return -1;
        }
        AddActiveSearch(kSearchAllFields);
        WriteChangedHeader();
        RefreshRecordList(1);
        UpdateToolBarCombos(0);
        return -1;
    }
    WriteChangedHeader(); // the text looked for
    // Single-record searches are refused in bulk-mail mode, after the header has been written.
    if (IsBulkMailMode() && (direction == 1 || direction == 2 || direction == 4)) {
        PlayBeep(kSearchBeep);
        return -1;
    }
    if (!StoreFormToLeave(true)) return -1;
    // Direction 4 is this method's own code and is not passed on: it becomes a seek from the
    // start. The other directions reach the engine unchanged.
    const int32 found = direction == 4 ? engine_->FindRecord(kFindFromStart, kFindSeek, header_)
                                       : engine_->FindRecord(direction, kFindSearchAll, header_);
    if (found < 0) {
        PlayBeep(kSearchBeep);
        UpdateCounters(true, true);
        return -1;
    }
    ShowFoundRecord();
    return found;
}

void CDBDocument::OnQuery()
{
    // Follows the same order as OnFindAll: OK, form stored, header filled, search marked active,
    // header written, list refreshed.
    CDlgQuery dialog(DialogParent());
    dialog.SetQuery(header_);
    if (dialog.DoModal() == FwDialog::IdOk && StoreFormToLeave(false)) {
        dialog.GetQuery(header_);
        AddActiveSearch(kSearchQuery);
        WriteChangedHeader();
        RefreshRecordList(1);
    }
    UpdateToolBarCombos(0);
}

void CDBDocument::OnSearchOption(int32 choice, const std::string& typedText)
{
    // Items 0 to 4 are the same numbers that SearchOptionChoice hands back to the box, so the two
    // must change together. The value -1 means text typed into the box instead of a chosen item.
    switch (choice) {
    case -1:
        plat::SetSlotText(header_.seekText, sizeof header_.seekText, typedText.substr(0, kMaxSeekChars));
        // The typed text is meant for the field being browsed, so that field becomes the one to
        // search.
        header_.searchField = header_.browseField;
        SearchAllFieldsStep(4, false);
        break;
    case 0: OnFindOne(); break;
    case 1: OnFindAll(); break;
    case 2: SearchAllFieldsStep(0, true); break;
    case 3: OnQuery(); break;
    case 4: ShowAllRecords(); break;
    default: break;
    }
}

// ---- Sorting ----

void CDBDocument::OnSortCombo(int32 choice)
{
    // Item 0 sorts by field -1, which is no field; item 1 is the bulk-mail sort; from item 2 on
    // come the sortable fields, item 2 being list position 1. The second argument of the bulk-mail
    // call has no effect, as Sort does not read fieldId for kind 2.
    if (choice == 0) Sort(1, -1);
    else if (choice == 1) Sort(2, 1);
    else if (choice >= 2) Sort(1, GetFieldIdInList(choice - 1, kSortableList));
}

// Kind 0 asks for the sort criteria, kind 1 sorts by fieldId alone, kind 2 asks for a bulk-mail
// sort. The result is 1 when the form could not be stored or the bulk-mail sort was cancelled or
// refused, and BulkMailReport then makes no report. Cancelling the criteria dialog returns 0, as
// does an unknown kind.
int32 CDBDocument::Sort(int32 kind, int32 fieldId)
{
    // The list is sorted anew from its first record: a form that cannot be stored refuses it.
    if (engine_->GetRecordCount() > 0 && !StoreFormToLeave(false)) {
        UpdateToolBarCombos(0);
        return 1;
    }
    // Points into the header itself, so each write through it changes the document's sort order at
    // once. Paths that give up must leave before writing, or undo what they wrote.
    int32* spec = header_.sortSpec;
    if (kind == 0) {
        CDlgSortCriteria dialog(DialogParent());
        dialog.SetData(spec);
        if (dialog.DoModal() != FwDialog::IdOk) return 0;
        dialog.GetData(spec);
        // An ordinary sort ends a bulk-mail sort, since both share this one specification.
        spec[3] = 0;
        WriteChangedHeader();
        engine_->SetSortOrder(spec);
        RefreshRecordList(1);
        UpdateToolBarCombos(0);
        return 0;
    }
    if (kind == 1) {
        spec[0] = fieldId;
        spec[1] = spec[2] = -1;
        spec[3] = 0;
    } else if (kind == 2) {
        CDlgBulkMailSort dialog(DialogParent());
        dialog.SetKind(spec[3]);
        if (dialog.DoModal() != FwDialog::IdOk) {
            UpdateToolBarCombos(0);
            return 1;
        }
        spec[3] = dialog.GetKind();
        // The minimum counts the records of the list; the engine keeps its own check.
        const int32 inList = ListCount();
        // Kind 1 needs 500 records and kind 2 needs 200: with 499 in the list, kind 1 is refused
        // with its message while kind 2 goes through.
        if ((spec[3] == 1 && inList < kFirstClassMinimum) || (spec[3] == 2 && inList < kStandardMinimum)) {
            ShowDbMessage("", spec[3] == 1 ? kMsgTooFewFirstClass : kMsgTooFewStandard);
            spec[3] = 0;
            WriteChangedHeader();
            // A presort the list was sorted by before is taken off there too.
            int32 engineSpec[5];
            engine_->GetSortOrder(engineSpec);
            // If the engine's order already equals the corrected one, the list stands and needs no
            // new sort.
            if (!SameSortSpec(engineSpec, spec)) {
                engine_->SetSortOrder(spec);
                RefreshRecordList(2);
            }
            UpdateToolBarCombos(0);
            return 1;
        }
    } else {
        return 0;
    }
    // Kinds 1 and 2 meet here: the header is saved, then the engine takes the order, then the list
    // is refreshed by it.
    WriteChangedHeader();
    engine_->SetSortOrder(spec);
    RefreshRecordList(2);
    UpdateToolBarCombos(0);
    return 0;
}

// The reverse of OnSortCombo. The first used sort slot decides: list position 3 gives item 4,
// which OnSortCombo turns back into position 3. A field outside the sortable list, or no field at
// all, gives item 0.
int32 CDBDocument::SortComboItem() const
{
    if (IsBulkMailMode()) return 1;
    for (int i = 0; i < 3; ++i) {
        if (header_.sortSpec[i] == -1) continue;
        const int32 position = GetFieldListPosition(header_.sortSpec[i], kSortableList);
        return position > 0 ? position - 1 + 2 : 0;
    }
    return 0;
}

// An open Find One dialog comes before any active search. Otherwise the latest search kind serves
// directly as the item number, and 4 stands for Show All Records.
int32 CDBDocument::SearchOptionChoice() const
{
    if (FindOneDialog) return 0;
    const int32 kind = IsSearchActive(0);
    return kind != 0 ? kind : 4;
}

// The tool bar's and the field menus' entries of Services() are skipped while nobody has filled
// them (a database window without the main frame's bars).
void CDBDocument::UpdateToolBarCombos(int32 /*ignored*/)
{
    const AppServices& s = Services();
    if (s.setDbSortChoice) s.setDbSortChoice(SortComboItem());
    if (s.setDbFindChoice) s.setDbFindChoice(SearchOptionChoice());
}

// ---- Categories and names ----

void CDBDocument::SelectCategoriesToView()
{
    CDlgSelCategories dialog(DialogParent());
    dialog.SetData(header_.categoryNames, header_.categoryView);
    // The test order matters: the form is stored only after OK, and the header's view is replaced
    // only if that worked.
    if (dialog.DoModal() != FwDialog::IdOk || !StoreFormToLeave(false)) return;
    dialog.GetData(header_.categoryView);
    WriteChangedHeader();
    RefreshRecordList(1);
}

void CDBDocument::ChangeCategoriesOfList(int32 operation)
{
    // The operation is added to a string number and handed to the engine, so a value outside the
    // three known ones is turned away first.
    if (operation < kCategoriesSet || operation > kCategoriesInvert) return;
    CDlgSetCategory dialog(DialogParent());
    dialog.SetData(plat::ResString(kTextCategoryOperations + uint32(operation)), header_.categoryNames);
    if (dialog.DoModal() != FwDialog::IdOk) return;
    int32 flags[15] = {};
    dialog.GetData(flags);
    // The form is stored first, so that the change meets the record as the user left it.
    if (!StoreFormToLeave(false)) return;
    // An undo kept from before would put back an image the change has replaced.
    ClearUndo();
    engine_->ChangeCategories(flags, operation);
    ShowRecord(false);
}

void CDBDocument::NameUserCategories()
{
    CDlgUserCategories dialog(DialogParent());
    for (int32 i = 0; i < kDbCategoryCount; ++i) dialog.names[i] = std::string(plat::SlotText(header_.categoryNames[i]));
    if (dialog.DoModal() != FwDialog::IdOk) return;
    // Each name is cut one byte short of its slot's size, which leaves room for the end mark.
    for (int32 i = 0; i < kDbCategoryCount; ++i)
        plat::SetSlotText(header_.categoryNames[i], kDbNameSize, dialog.names[i].substr(0, kDbNameSize - 1));
    WriteChangedHeader();
    UpdateNamesAndCaptions(0, false);
}

void CDBDocument::NameUserFields()
{
    CDlgUserFields dialog(DialogParent());
    // Field ids start at 1 but the name array at 0, hence the minus 1. The user fields are taken
    // to have consecutive ids.
    for (int32 i = 0; i < CDlgUserFields::kCount; ++i)
        dialog.names[i] = std::string(plat::SlotText(header_.fieldNames[kFieldUserField1 - 1 + i]));
    if (dialog.DoModal() != FwDialog::IdOk) return;
    for (int32 i = 0; i < CDlgUserFields::kCount; ++i)
        plat::SetSlotText(header_.fieldNames[kFieldUserField1 - 1 + i], kDbNameSize, dialog.names[i].substr(0, kDbNameSize - 1));
    WriteChangedHeader();
    UpdateNamesAndCaptions(0, false);
    // The field menus' items and the tool bar's field lists take the new names.
    const AppServices& services = Services();
    if (services.renameDbFieldMenuItems) services.renameDbFieldMenuItems();
    if (services.fillDbFieldLists) services.fillDbFieldLists();
    if (listView_) listView_->RedrawList();
    UpdateToolBarCombos(0);
}

// ---- Fields Operations ----

void CDBDocument::FieldsOperations()
{
    if (ListCount() <= 0) return;
    CDlgDBTools dialog(DialogParent());
    if (dialog.DoModal() != FwDialog::IdOk) return;
    // The choice is read before the form is stored; if storing is refused, neither the sort order
    // nor any record has been touched yet.
    const CDlgDBTools::Choice choice = dialog.GetChoice();
    if (!StoreFormToLeave(false)) return;
    ClearUndo();
    // The operation walks the list in file order: the records are listed without sort fields
    // meanwhile, with the category view and the searches as they are.
    int32 saved[5];
    // All five slots are kept, because the header's own specification is overwritten for the
    // length of the operation and must come back exactly.
    std::copy(header_.sortSpec, header_.sortSpec + 5, saved);
    header_.sortSpec[0] = header_.sortSpec[1] = header_.sortSpec[2] = -1;
    header_.sortSpec[4] = 0;
    engine_->SetSortOrder(header_.sortSpec);
    // Has to follow SetSortOrder, so that the list is rebuilt in the temporary order before the
    // operation walks it.
    engine_->RebuildIndex(header_.categoryView, &header_);
    const int32 changed =
        engine_->FieldsOperation(choice.operation, choice.fieldId, choice.text.c_str(), choice.replacement.c_str());
    if (changed > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%d records are changing.", int(changed));
        ShowInfoAlert(text, 0);
    }
    // Header and engine both get the user's order back before the refresh, which would otherwise
    // leave the list in file order.
    std::copy(saved, saved + 5, header_.sortSpec);
    engine_->SetSortOrder(header_.sortSpec);
    // The form was stored before the operation, so no edit is pending; with the mark cleared, its
    // old contents do not count as a change to the record.
    recordChanged_ = 0;
    RefreshRecordList(1);
}

#pragma once
// CDBDocument: the document of one open address database, the record file "<name>.dbl" with its
// memo file "<name>.mbl" and the index "<name>.ibl" that exists only while it is open. It owns
// the database's engine and the in-memory image of the database's header, which it reads at
// opening, writes whenever a command has changed a setting in it, and writes back at closing.
// Records are written as they are edited, so the document has nothing to save as a whole: Save
// is always disabled and never writes.
#include "database/DatabaseEngine.h"
#include "database/DbDocumentLink.h"
#include "database/DbFileHeader.h"
#include "controls/FormDocumentLink.h"
#include "platform/framework/FwDocument.h"

#include "database/RecordTests.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFilteredEdit;
class ReportJob;
class ReportPrinter;
namespace plat {
class Dc;
}
class CMemoPict;
class CMemoText;
class CTWButton;
class CViewBrowser;
class CViewDataEntry;
class FwMenu;
class QWidget;

// Commands of the database menu bar (130) that the document handles itself.
inline constexpr uint32 kCmdDbFilePrint = 57607;
inline constexpr uint32 kCmdDbLabelTypePane = 34005;
inline constexpr uint32 kCmdNewRecord = 32968;
inline constexpr uint32 kCmdAddNewRecordBar = 33252;
inline constexpr uint32 kCmdUpdateRecord = 32866;
inline constexpr uint32 kCmdAddAsNewRecord = 32865;
inline constexpr uint32 kCmdDeleteRecord = 32867;
inline constexpr uint32 kCmdDeleteCurrentRecordBar = 33254;
inline constexpr uint32 kCmdDuplicateRecord = 32868;
inline constexpr uint32 kCmdClearAllFields = 32869;
inline constexpr uint32 kCmdFirstRecord = 33251;
inline constexpr uint32 kCmdPreviousRecord = 33249;
inline constexpr uint32 kCmdNextRecord = 33248;
inline constexpr uint32 kCmdLastRecord = 33250;
inline constexpr uint32 kCmdFastFill = 32880;
inline constexpr uint32 kCmdDataEntryOptions = 32845;
inline constexpr uint32 kCmdDbPreferences = 32955;
inline constexpr uint32 kCmdSelectAll = 32842;

// Commands of searching, sorting, categories, names and the bulk operations.
inline constexpr uint32 kCmdShowAllRecords = 32878;
inline constexpr uint32 kCmdFindOne = 32874;
inline constexpr uint32 kCmdFindAll = 32875;
inline constexpr uint32 kCmdSearchAllFields = 32876;
inline constexpr uint32 kCmdQuery = 32877;
inline constexpr uint32 kCmdFindNext = 36004;
inline constexpr uint32 kCmdFindPrevious = 36005;
inline constexpr uint32 kCmdSort = 32808;
// The tool bar's find box and sort box; the box's choice is the main frame's pending choice.
inline constexpr uint32 kCmdSearchOptionBox = 33240;
inline constexpr uint32 kCmdSortCriteriaBox = 33243;
inline constexpr uint32 kCmdSelectCategories = 32870;
inline constexpr uint32 kCmdSetCategories = 32960;
inline constexpr uint32 kCmdResetCategories = 32961;
inline constexpr uint32 kCmdInvertCategories = 32962;
inline constexpr uint32 kCmdUserCategories = 32843;
inline constexpr uint32 kCmdUserFields = 32844;
inline constexpr uint32 kCmdReturnAddressInfo = 32846;
inline constexpr uint32 kCmdFieldsOperations = 36020;
inline constexpr uint32 kCmdDeleteDuplicates = 32970;
inline constexpr uint32 kCmdDeleteAllRecords = 36006;

// Import, export, reports, merge and split.
inline constexpr uint32 kCmdImportText = 32829;
inline constexpr uint32 kCmdImportVCard = 554;
inline constexpr uint32 kCmdImportLdif = 34027;
inline constexpr uint32 kCmdExportText = 32830;
inline constexpr uint32 kCmdExportVCard = 556;
inline constexpr uint32 kCmdExportLdif = 34028;
inline constexpr uint32 kCmdTextReport = 32840;
inline constexpr uint32 kCmdBulkMailReport = 32841;
inline constexpr uint32 kCmdPrintReport = 33478;
inline constexpr uint32 kCmdPrintBulkMailReport = 33477;
inline constexpr uint32 kCmdMergeDatabase = 32831;
inline constexpr uint32 kCmdSplitDatabase = 32832;

// The current local time formatted with strftime into at most 128 characters; empty when the
// time cannot be converted or the text does not fit.
std::string FormatNow(const char* format);

// The active searches of a header: one kind per decimal digit, units first, the most recently
// added on top; each kind at most once.
inline constexpr int32 kSearchFindAll = 1;
inline constexpr int32 kSearchAllFields = 2;
inline constexpr int32 kSearchQuery = 3;
// Takes kind out (the digits above it move down) and writes it into the lowest free place.
int32 AddActiveSearch(int32 active, int32 kind);
// kind when it is active, else 0; kind 0 gives the most recently added kind (0 when none).
int32 IsSearchActive(int32 active, int32 kind);

// Two sort orders (three fields, presort, descending) are the same in all five words.
bool SameSortSpec(const int32 a[5], const int32 b[5]);

// Closes the modeless Find One and Search All Fields dialogs (the last database closed).
void DestroySearchDialogs();
// An open Find One dialog takes the current database's user field names and date order (a
// database window became active).
void UpdateFindOneUserFields();
// Return Address Info: the return address edited in the Find One dialog's third mode, with the
// user field names of a database (null: unnamed) and a date order.
void RunReturnAddressInfo(const char (*fieldNames)[kDbNameSize], int32 dateOrder);

// The one undoable record operation of a document.
inline constexpr uint32 kUndoDelete = plat::FourCC("UnDr");
inline constexpr uint32 kUndoClearFields = plat::FourCC("UnCf");
inline constexpr uint32 kUndoDuplicate = plat::FourCC("UnDp");
inline constexpr uint32 kUndoAdd = plat::FourCC("UnAr");
inline constexpr uint32 kUndoAddWithCopy = plat::FourCC("UnAs");

struct DbUndoRecord {
    uint32 tag = 0;      // 0: nothing to undo
    int16 kind = 0;      // names the operation: string 356 + kind
    int16 redone = 0;    // 1 after an undo (Redo is offered)
    int32 firstOffset = 0;  // the record the operation concerns
    int32 secondOffset = 0; // the copy Add As New Record added
    std::unique_ptr<DbRecordBuffer> savedImage; // the record before Clear All Fields
};

// The data-entry form's controls as the form registers them, by field id - 1; null where a field
// has none. The document fills and reads them; the form clears them when it goes.
struct DbFormControls {
    CFilteredEdit* fieldEdits[kDbFieldCount] = {};
    QWidget* fieldFocusControls[kDbFieldCount] = {};
    QWidget* fieldCaptions[kDbFieldCount] = {};
    CTWButton* categoryButtons[kDbCategoryCount] = {};
    CMemoPict* imageWindow = nullptr;
    CMemoText* notesWindow = nullptr;
};

class CDBDocument : public FwDocument, public DbDocumentLink, public FormDocumentLink {
public:
    CDBDocument();
    // Writes the header back and closes the database.
    ~CDBDocument() override;

    // Asks for a new database's file and creates the three files.
    bool OnNewDocument() override;
    // Opens the database of a path; a path ending exactly in ".mbl" opens the ".dbl" beside it.
    bool OnOpenDocument(const std::string& path) override;
    // Nothing is ever saved as a whole.
    bool OnSaveDocument(const std::string& path) override;
    void SetPathName(const std::string& path, bool addToRecentFiles = true) override;

    // Save As: copies both files under a new name and continues with the copy.
    void OnFileSaveAs() override;

    // Closing the window and ending the program: a changed form is stored first, and a store
    // that fails keeps the window open (false).
    bool SaveModified() override;
    // Stores a changed form before the frame and its panes go.
    void PreCloseFrame(FwMdiChild* frame) override;

    // The two views report their initial update; the first display runs once both have.
    void SetFormViewReady() { formViewReady_ = 1; }
    void SetListViewReady() { listViewReady_ = 1; }
    void FirstDisplay();

    // The record list pane, set at its initial update and cleared when it goes: calls on the
    // list are skipped while there is none.
    void AttachListView(CViewBrowser* view) { listView_ = view; }
    void DetachListView(CViewBrowser* view)
    {
        if (listView_ == view) listView_ = nullptr;
    }
    CViewBrowser* ListView() const { return listView_; }
    // The data-entry form, set at its initial update and cleared when it goes.
    void AttachFormView(CViewDataEntry* view) { formView_ = view; }
    void DetachFormView(CViewDataEntry* view);
    CViewDataEntry* FormView() const { return formView_; }
    DbFormControls& Controls() { return controls_; }
    const DbFormControls& Controls() const { return controls_; }
    // 1 stores the form (when records exist) and rebuilds the index, 2 rebuilds without storing,
    // 0 neither; then refills the list and shows record 0.
    void RefreshRecordList(int32 mode);
    // Current record (from 1), records in the list, records in the database.
    void UpdateCounters(bool redraw, bool useCurrentNumber);
    // Scrolls the current record into view (with scroll) and selects it.
    void SelectCurrentInList(bool scroll, bool useCurrentNumber);
    // The list's selection moved: the form is stored and the selected record made current.
    void ListSelectionChanged();
    // Browse Field: command first + i makes field i of the browse/sort list the browse field.
    void OnBrowseField(uint32 command);
    // The check mark of the browse-field menu's items.
    void UpdateBrowseFieldMenu(FwMenu& menu);

    DbFileHeader& Header() { return header_; }
    bool IsDisplayReady() const override { return displayReady_ != 0; }
    // 0 nothing pending, 1 a new database was created, 2 one was opened.
    int32 PendingFirstDisplay() const { return firstDisplay_; }
    bool IsRecordChanged() const { return recordChanged_ != 0; }
    void SetRecordChanged(bool changed) { recordChanged_ = changed ? 1 : 0; }
    // 1 while the document itself fills the form: the controls' change reports are ignored.
    bool IsLoadingControls() const { return loadingControls_ != 0; }
    // The verification mode of the header: 0 domestic, 1 international.
    int32 VerificationMode() const override { return header_.verificationMode; }
    // The address format is the verification mode: domestic ZIP entries take only digits and
    // "-", and label field frames print ZipCode's digits alone.
    int32 AddressFormat() const override { return header_.verificationMode; }
    // Fast-fill priority by field id (1-based).
    int32 FastFillOrder(int32 fieldId) const;
    // Bulk-mail order is on (presort mode 1 or 2): records cannot be edited, added or deleted.
    bool IsBulkMailMode() const { return header_.sortSpec[3] != 0; }

    // ---- Records (dbui/DBDocumentRecords.cpp) ----
    // Fills the form from the current record and updates the counters; with focus the first
    // entry field takes the focus.
    void ShowRecord(bool focus);
    // Fills the form from the current record: the Notes window's read result (100 when its
    // memo block was of the wrong kind, which marks the record changed so that it is repaired).
    int32 ShowRecordFields();
    // Tells the user that the current record's notes or picture could not be shown: its memo
    // field points where the memo file holds no block of the field's (a wrong kind, a bad
    // reference). Once for a record shown again without another record between.
    void ReportDamagedMemos(bool notes, bool picture);
    // Copies a changed form into the current record image; false, after the I/O alert, when a
    // Notes or Image block could not be written (the field keeps the block it had).
    bool CollectForm();
    // "Update Record": stores a changed form; true when a record was stored. What could not be
    // stored (a Notes or Image block the memo file did not take, a record the file did not take)
    // stays in the form, still changed, after the I/O alert.
    bool StoreForm(bool refreshList);
    // Before another record is shown (a move, a search, a sort, closing): StoreForm, then false
    // when something could not be stored, and the caller stays on the record (the list selects it
    // again). `stored` gets StoreForm's answer.
    bool StoreFormToLeave(bool refreshList, bool* stored = nullptr);
    // A form is shown on an open database, so that closing stores it first.
    bool HasFormToStore() const { return formView_ && engine_ && engine_->IsOpen() && !notYetOpened_; }
    void ClearForm();
    // The current image becomes a blank record holding the default data.
    void FillDefaults();
    // False when n is outside the list, or the form, stored first, could not be.
    bool GotoRecordNumber(int32 n, bool storeFirst, bool fastFillIfBlank);
    void MoveBy(int32 delta);
    // -2 first, -1 previous, 1 next, 2 last.
    void Navigate(int32 code);
    void FocusEntryField(bool keepFocusedField);
    void DeleteRecord(bool ask, bool recordUndo);
    bool AddRecordFlow(bool addCopy);
    // Makes the first (or, descending, the last) record of the list current: whether it is blank.
    bool GotoBlankRecord();
    void NewRecord();
    void AddAsNewRecord() { AddRecordFlow(true); }
    void DuplicateRecord();
    void ClearAllFields();
    // Undo (and Redo) of the undo record, then the focused field's own undo.
    void OnUndo();
    // The Undo item's text and state.
    std::string UndoMenuText(bool* enabled);
    const DbUndoRecord& Undo() const { return undo_; }
    void ClearUndo();
    // A field edit of the form changed: the undo record goes, the record is changed, and a
    // pending fast fill searches (nothing while the document fills the form itself).
    void FieldEdited(int32 controlId) override;
    // The Notes or the picture of the form changed: as for a field, the undo record goes (Undo
    // must not take away the record that holds the change) and the record is changed.
    void MemoEdited();
    // A navigation key of a field: Enter 13, Page Up 0x21, Page Down 0x22, End 0x23, Home 0x24,
    // Up 0x26, Down 0x28, and with Ctrl '[' '{' ']' '}'.
    void FieldKey(int32 code);
    // Tab (forward) or Shift+Tab from the field of the control.
    void FieldTab(bool forward, int32 controlId);
    // The form's field control that has the keyboard focus, or null.
    QWidget* FocusedFieldControl() const;
    // Captions of the user fields and categories; with setToday the default Date becomes today.
    void UpdateNamesAndCaptions(int32 ignored, bool setToday);
    // Import Graphics: a chosen picture file's path goes into the UserField1 edit.
    void ImportGraphics();

    // ---- Fast fill (dbui/DBDocumentFastFill.cpp) ----
    // A fast fill becomes pending on the current (blank) record; the typed texts are cleared.
    void StartFastFill();
    void FastFillTyped(int32 controlId);
    void CompleteFastFillField(int32 fieldId);
    // Stores the form into the origin record: false when it could not be stored.
    bool CompleteFastFill();
    void ShowFastFillTextsPlain();
    // The engine's match for the typed texts made current and shown, or the origin record kept:
    // the number found, or -1.
    int32 FastFillSearch();
    // The form with the typed texts in front of the current record's texts as suggestions.
    void ShowFastFillTexts();
    // The Fast Fill command: one search, and the fast fill is carried into the next store.
    void OnFastFill();
    // Data Entry Options on the header, Preferences on the preferences file (dbui/PSDataEntry.cpp).
    void OnDataEntryOptions();
    void OnDbPreferences();
    // The record number the last search found, -1 none.
    int32 FastFillResult() const { return fastFillResult_; }
    bool IsFastFillPending() const { return fastFillOrigin_ != -1; }
    // Pending and carried into the next store: always fast fill is on or it was asked for.
    bool IsFastFillActive() const { return fastFillOrigin_ != -1 && (header_.alwaysFastFill != 0 || fastFillRequested_ != 0); }
    const FastFillForm& FastFill() const { return fastFill_; }

    // ---- Searching, sorting, categories, names, bulk operations (dbui/DBDocumentSearch.cpp) ----
    void AddActiveSearch(int32 kind) { header_.activeSearches = ::AddActiveSearch(header_.activeSearches, kind); }
    int32 IsSearchActive(int32 kind) const { return ::IsSearchActive(header_.activeSearches, kind); }
    // Show All Records: no search is active any more.
    void ShowAllRecords();
    // Find One: the modeless dialog, made on first use.
    void OnFindOne();
    // Direction 0 from the start, 1 forward, 2 backward; mode 0 finds, 1 opens Find One, 2 runs
    // Find All. The number of the record found, or -1.
    int32 FindOneStep(int32 direction, int32 mode);
    void OnFindAll();
    // Direction 0-2 the next record holding the text, 3 every such record as the list, 4 the
    // seek text of the tool bar; openDialog opens the modeless dialog instead.
    int32 SearchAllFieldsStep(int32 direction, bool openDialog);
    void OnQuery();
    // The tool bar's search box: -1 a typed text, 0 Find One, 1 Find All, 2 Search All Fields,
    // 3 Query, 4 Show All Records.
    void OnSearchOption(int32 choice, const std::string& typedText);
    // The tool bar's sort combo: 0 no field, 1 bulk mail, n >= 2 the sortable field n - 2.
    void OnSortCombo(int32 choice);
    // The tool bar's sort and search-option combos from the document.
    void UpdateToolBarCombos(int32 ignored);
    // The sort combo's item and the search-option combo's choice UpdateToolBarCombos gives.
    int32 SortComboItem() const;
    int32 SearchOptionChoice() const;
    void SelectCategoriesToView();
    // Set (1), Reset (2) or Invert (3) the chosen categories of every record of the list.
    void ChangeCategoriesOfList(int32 operation);
    void NameUserCategories();
    void NameUserFields();
    void FieldsOperations();
    int32 DeleteAllDuplicates();
    int32 DeleteAllRecords();

    // ---- Import and export (dbui/DBDocumentExchange.cpp) ----
    // Each asks for its file; the imports append to the database, the exports write the list.
    int32 ImportText();
    void ImportVCard();
    void ImportLdif();
    void ExportText();
    void ExportVCard();
    void ExportLdif();
    // The runs behind the three imports, without dialogs: the records added. The text import
    // reads the open delimited-text reader with columns[id - 1] the 1-based column of field id.
    int32 RunTextImport(const int32 columns[kDbFieldCount], int32 delimiter);
    int32 RunVCardImport(FileHandle file);
    int32 RunLdifImport(FileHandle file);

    // ---- Reports, merge and split (dbui/DBDocumentReports.cpp) ----
    // The text report of the list; bulk names the file for the bulk-mail variant.
    void TextReport(bool bulk);
    // The report printed on the application's printer.
    void PrintReport();
    // The bulk-mail presort, then the text (print false) or printed report.
    void BulkMailReport(bool print);
    void MergeDatabase();
    void SplitDatabase();
    // The printed report on a context and its job, with the report dialog's choices: 0 printed,
    // 1 stopped or aborted, else the error. A printer given keeps the run's trace.
    int32 RunPrintReport(plat::Dc& dc, ReportJob& job, int32 kind, int32 maxLength, const std::vector<int32>& ids,
                         ReportPrinter* printerOut = nullptr);

    // DbDocumentLink
    DatabaseEngine* Engine() override { return engine_.get(); }
    std::string PathName() const override { return FwDocument::PathName(); }
    int32 ShownRecordCount() override;
    int32 Sort(int32 kind, int32 value) override;
    int32 FindFieldAtEntryPosition(int32 n) override;

    // The filters of the database file dialogs: "Database (*.dbl)|*.dbl|" and, for New, "All
    // Files (*.*)|*.*|", then "|".
    static std::string FileFilter(bool withAllFiles);

private:
    void InstallSearchCommands();
    void InstallExchangeCommands();
    void InstallReportCommands();
    // An empty list shows the database message: true, the command ends.
    bool RefuseEmptyList(int32 message);
    // Before a walk of the list: the form stored (without refreshing the list), the cache written;
    // the current record's offset (-1 none).
    int32 PrepareListRun();
    // Reads every record of the list in list order into the engine's current image (the current
    // record and list position are put back afterwards) with a progress window; each answers
    // false to stop; Esc stops after any record. The records done.
    int32 ForEachListRecord(const std::string& name, uint32 text, int32 threshold,
                            const std::function<bool(DbRecordBuffer&)>& each);
    // The save dialog of an export, then the head and each record's text written to the file.
    // The format appends a record's text to the bytes to write and answers 0, or an error that
    // ends the run (dbcmd::OutputFile::Append alerts it).
    void ExportList(int32 titleMessage, const char* extension, std::string_view head,
                    const std::function<int32(DbRecordBuffer&, std::string&)>& format);
    // An import appended records: the record current before it (at that offset, -1 none) is
    // current again, the list grows, the counters and (vCard, LDIF) the names follow.
    void ImportFinished(int32 added, bool names, int32 currentOffset);
    // A record a search made current: selected, shown, the counters updated.
    void ShowFoundRecord();
    // The bulk deletes walk the list sorted by LastName: the header's sort goes into saved and
    // the list is rebuilt in that order when it differs; RestoreSort puts it back.
    void NormaliseSortForDeletes(int32 saved[5]);
    void RestoreSort(const int32 saved[5]);
    void SetFastFillOrder();
    // Stores a changed form and makes the first record current.
    void StoreAndGoFirst();
    // Writes the header image into the record file; false (reported) when that failed.
    bool WriteHeaderBack();
    // A command changed settings in the header: the header goes into the record file before the
    // command returns when it differs from what the file holds, so that settings the user
    // confirmed outlive a crash as the records do.
    void WriteChangedHeader();
    // Writes an image of the header (reported when that fails); the file then holds header_'s settings.
    bool WriteHeaderImage(const DbFileHeader& image);
    void Close();
    void InstallRecordCommands();
    void InstallFastFillCommands();
    // The text a field's edit shows for the current record (the Date in display form).
    std::string RecordFieldDisplayText(int32 fieldId) const;
    // The typed fast-fill text replaces the record's text unless it is a shorter exact prefix of it.
    std::string FastFillMergedText(int32 fieldId, const std::string& recordText) const;
    void SetUndo(uint32 tag, int16 kind, int32 firstOffset, int32 secondOffset);
    // Undeletes the record at the offset and shows it: false when it could not be undeleted.
    bool UndeleteAndShow(int32 offset);
    // The live record at the offset (an undo step's) becomes current and its unedited copy
    // (true at once when it is both; offset -1 is the record without a place in the file);
    // false, with the engine left where it stood, when it is no live record.
    bool GoToStepRecord(int32 offset);
    // The list grew or shrank by one record.
    void ListAdded();
    void ListRemoved();
    int32 ListCount() const;
    int32 ListSelection() const;
    int32 LiveRecords() const;
    bool CanAddRecords() const;
    // The field of the first entry position, or of the one after (or before) a position.
    int32 FirstEntryField() const;
    void FocusField(int32 fieldId, bool selectAll);

    DbFileHeader header_{};
    // The settings the record file holds: the header as read at opening, then as last written.
    DbFileHeader fileHeader_{};
    DbUndoRecord undo_;
    FastFillForm fastFill_{};
    int32 fastFillOrigin_ = -1;
    int32 fastFillRequested_ = 0;
    int32 fastFillResult_ = -1;
    uint8 loadingControls_ = 0;
    // The shown record's Image or Notes reference led to a memo block of the wrong kind.
    bool repairImage_ = false;
    bool repairNotes_ = false;
    int32 damagedMemosReported_ = -1; // the record whose damaged memo fields were last reported
    DbFormControls controls_;
    CViewDataEntry* formView_ = nullptr;
    int32 fastFillOrder_[28] = {};
    std::unique_ptr<DatabaseEngine> engine_;
    uint8 recordChanged_ = 0;
    // The last StoreForm left something in the form that it could not store.
    bool storeFailed_ = false;
    uint8 displayReady_ = 1;
    uint8 notYetOpened_ = 1;
    int32 formViewReady_ = 0;
    int32 listViewReady_ = 0;
    int32 firstDisplay_ = 0;
    bool registered_ = false;
    CViewBrowser* listView_ = nullptr;
};

#pragma once
// CDBDocument: the document of one open address database, the record file "<name>.dbl" with its
// memo file "<name>.mbl" and the index "<name>.ibl" that exists only while it is open. It owns
// the database's engine and the in-memory image of the database's header, which it reads at
// opening and writes back at closing. Records are written as they are edited, so the document
// has nothing to save as a whole: Save is always disabled and never writes.
#include "database/DatabaseEngine.h"
#include "database/DbDocumentLink.h"
#include "database/DbFileHeader.h"
#include "platform/framework/FwDocument.h"

#include <memory>

class CViewBrowser;
class FwMenu;

// Commands of the database menu bar (130) that the document handles itself.
inline constexpr uint32 kCmdDbFilePrint = 57607;
inline constexpr uint32 kCmdDbLabelTypePane = 34005;

class CDBDocument : public FwDocument, public DbDocumentLink {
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
    void OnFileSaveAs();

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
    bool IsDisplayReady() const { return displayReady_ != 0; }
    // 0 nothing pending, 1 a new database was created, 2 one was opened.
    int32 PendingFirstDisplay() const { return firstDisplay_; }
    bool IsRecordChanged() const { return recordChanged_ != 0; }
    void SetRecordChanged(bool changed) { recordChanged_ = changed ? 1 : 0; }
    // The verification mode of the header: 0 domestic, 1 international.
    int32 VerificationMode() const { return header_.verificationMode; }
    // A field edit of the form changed: the record is marked changed.
    void FieldEdited(int32 controlId);
    // Fast-fill priority by field id (1-based).
    int32 FastFillOrder(int32 fieldId) const;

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
    void SetFastFillOrder();
    // Stores a changed form and makes the first record current.
    void StoreAndGoFirst();
    // Writes the header image into the record file; false (reported) when that failed.
    bool WriteHeaderBack();
    void Close();

    DbFileHeader header_{};
    int32 fastFillOrder_[28] = {};
    std::unique_ptr<DatabaseEngine> engine_;
    uint8 recordChanged_ = 0;
    uint8 displayReady_ = 1;
    uint8 notYetOpened_ = 1;
    int32 formViewReady_ = 0;
    int32 listViewReady_ = 0;
    int32 firstDisplay_ = 0;
    bool registered_ = false;
    CViewBrowser* listView_ = nullptr;
};

// The database document's record operations: showing the current record in the data-entry form
// and storing it back, moving between records, adding, duplicating, clearing and deleting
// records, the one-step undo with redo, and the edit commands of the focused field.
#include "dbui/DBDocument.h"

#include "database/DatabaseFieldTable.h"
#include "database/Dates.h"
#include "database/DbMessages.h"
#include "database/MemoFile.h"
#include "dbui/DbCommandFiles.h"
#include "controls/FieldEdits.h"
#include "dbui/MemoPict.h"
#include "dbui/MemoText.h"
#include "dbui/TWButton.h"
#include "dbui/ViewBrowser.h"
#include "dbui/ViewDataEntry.h"
#include "platform/Alerts.h"
#include "platform/SlotText.h"
#include "platform/StringTable.h"
#include "platform/WinErrors.h"
#include "platform/framework/FwIds.h"
#include "support/AlertMessages.h"
#include "support/SystemServices.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32 kMsgBulkMailEdit = 31; // "You are not permitted to edit record in the Bulk Mail mode."
constexpr uint32 kStrUndoNames = 356;  // + kind: 357 "Can't Undo", 358 "Delete Record", ...
// The kind only picks the step's name in the Undo menu; OnUndo acts on the tag. So a plain add and
// an add with copy have different tags but share kind 5, string 356 + 5 = 361.
constexpr int16 kUndoKindDelete = 2;
constexpr int16 kUndoKindClear = 3;
constexpr int16 kUndoKindDuplicate = 4;
constexpr int16 kUndoKindAdd = 5;
// The number of positions in the entry order. FieldTab wraps around at it and also tries at most
// this many positions.
constexpr int32 kEntryFieldCount = 23;
constexpr int32 kTextFieldList = 1;

// The text fields of the form (field list 1) in their order.
template <typename Fn> void ForEachTextField(Fn fn)
{
    const int32 n = CountFieldsInList(kTextFieldList);
    // List positions count from 1. An id outside 1..kDbFieldCount is skipped, because the
    // callbacks index the control arrays with id - 1.
    for (int32 i = 1; i <= n; ++i)
        if (const int32 id = GetFieldIdInList(i, kTextFieldList); id >= 1 && id <= kDbFieldCount) fn(id);
}

// Gives null for a null widget as well as for one that is not a filtered edit, so the result of
// FocusedFieldControl can be passed in unchecked.
FilteredEditCore* AsEditCore(QWidget* w) { return dynamic_cast<FilteredEditCore*>(w); }

// The wait cursor around one record operation; nested operations keep it until the outermost
// ends.
class RecordWaitCursor {
public:
    RecordWaitCursor()
    {
        // Only the step from 0 to 1 shows the wait cursor. When OnUndo calls DeleteRecord the
        // depth goes 1, 2, 1, 0, and the arrow comes back only at the last step.
        if (depth_++ == 0) ShowWaitCursor();
    }
    ~RecordWaitCursor()
    {
        if (--depth_ == 0) ShowArrowCursor();
    }
    // A copy would lower the depth a second time in its destructor and bring the arrow back too
    // early.
    RecordWaitCursor(const RecordWaitCursor&) = delete;
    RecordWaitCursor& operator=(const RecordWaitCursor&) = delete;

private:
    // Shared by all instances, since the nesting runs across methods that each make their own
    // object.
    static int depth_;
};
int RecordWaitCursor::depth_ = 0;

} // namespace

void CDBDocument::InstallRecordCommands()
{
    // Shared by the commands that add a record: these are greyed in Bulk Mail mode and once the
    // number of live records has reached its limit.
    const auto editable = [this](FwCmdUI& ui) { ui.Enable(!IsBulkMailMode() && CanAddRecords()); };
    OnCommand(kCmdNewRecord, [this] { NewRecord(); });
    OnCommand(kCmdAddNewRecordBar, [this] { NewRecord(); });
    OnUpdate(kCmdNewRecord, editable);
    OnUpdate(kCmdAddNewRecordBar, editable);
    OnCommand(kCmdUpdateRecord, [this] { StoreForm(true); });
    // Can stay enabled at all times, because StoreForm returns at once when nothing was changed
    // and refuses the edit itself in Bulk Mail mode.
    OnUpdate(kCmdUpdateRecord, [](FwCmdUI& ui) { ui.Enable(true); });
    OnCommand(kCmdAddAsNewRecord, [this] { AddAsNewRecord(); });
    OnUpdate(kCmdAddAsNewRecord, editable);
    OnCommand(kCmdDuplicateRecord, [this] { DuplicateRecord(); });
    OnUpdate(kCmdDuplicateRecord, editable);
    const auto deletable = [this](FwCmdUI& ui) { ui.Enable(ListCount() > 0 && !IsBulkMailMode()); };
    // Asks first and records an undo step. OnUndo calls the same method with both arguments false.
    OnCommand(kCmdDeleteRecord, [this] { DeleteRecord(true, true); });
    OnCommand(kCmdDeleteCurrentRecordBar, [this] { DeleteRecord(true, true); });
    OnUpdate(kCmdDeleteRecord, deletable);
    OnUpdate(kCmdDeleteCurrentRecordBar, deletable);
    OnCommand(kCmdClearAllFields, [this] { ClearAllFields(); });
    OnUpdate(kCmdClearAllFields, [this](FwCmdUI& ui) { ui.Enable(!IsBulkMailMode()); });

    OnCommand(kCmdFirstRecord, [this] { Navigate(-2); });
    OnCommand(kCmdPreviousRecord, [this] { Navigate(-1); });
    OnCommand(kCmdNextRecord, [this] { Navigate(1); });
    OnCommand(kCmdLastRecord, [this] { Navigate(2); });
    // Without a selection (-1) neither direction is enabled. With 10 records, selection 0 allows
    // only forward and selection 9 only backward.
    const auto backward = [this](FwCmdUI& ui) { ui.Enable(ListSelection() > 0); };
    const auto forward = [this](FwCmdUI& ui) { ui.Enable(ListSelection() >= 0 && ListSelection() < ListCount() - 1); };
    OnUpdate(kCmdFirstRecord, backward);
    OnUpdate(kCmdPreviousRecord, backward);
    OnUpdate(kCmdNextRecord, forward);
    OnUpdate(kCmdLastRecord, forward);

    OnCommand(FwId::EditUndo, [this] { OnUndo(); });
    OnUpdate(FwId::EditUndo, [this](FwCmdUI& ui) {
        bool enabled = false;
        // UndoMenuText gives both the caption and the enabled state, so the two cannot disagree.
        ui.SetText(UndoMenuText(&enabled));
        ui.Enable(enabled);
    });

    // The edit commands go to the focused field control.
    const auto selection = [this](FwCmdUI& ui) {
        // Cut, Copy and Clear need a non-empty selection. With no focused field the state is a
        // default EditText and the null edit alone disables the command.
        FilteredEditCore* edit = AsEditCore(FocusedFieldControl());
        const EditText e = edit ? edit->State() : EditText{};
        ui.Enable(edit && e.selStart != e.selEnd);
    };
    OnCommand(FwId::EditCut, [this] {
        QWidget* w = FocusedFieldControl();
        if (auto* line = dynamic_cast<QLineEdit*>(w)) line->cut();
        else if (auto* text = dynamic_cast<QPlainTextEdit*>(w)) text->cut();
    });
    OnCommand(FwId::EditCopy, [this] {
        QWidget* w = FocusedFieldControl();
        if (auto* line = dynamic_cast<QLineEdit*>(w)) line->copy();
        else if (auto* text = dynamic_cast<QPlainTextEdit*>(w)) text->copy();
    });
    OnCommand(FwId::EditClear, [this] {
        QWidget* w = FocusedFieldControl();
        // Without a selection, QLineEdit::del would remove the character to the right of the
        // cursor; the update handler below enables the command only when text is selected.
        if (auto* line = dynamic_cast<QLineEdit*>(w)) line->del();
        else if (auto* text = dynamic_cast<QPlainTextEdit*>(w)) text->textCursor().removeSelectedText();
    });
    OnUpdate(FwId::EditCut, selection);
    OnUpdate(FwId::EditCopy, selection);
    OnUpdate(FwId::EditClear, selection);
    OnCommand(FwId::EditPaste, [this] {
        // Paste goes through the edit core and not through the Qt widget's own paste, unlike Cut
        // and Copy.
        if (FilteredEditCore* edit = AsEditCore(FocusedFieldControl())) edit->PasteFromClipboard(false);
    });
    OnUpdate(FwId::EditPaste, [this](FwCmdUI& ui) {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        ui.Enable(AsEditCore(FocusedFieldControl()) && mime && mime->hasText());
    });
    OnCommand(kCmdSelectAll, [this] {
        QWidget* w = FocusedFieldControl();
        if (auto* line = dynamic_cast<QLineEdit*>(w)) line->selectAll();
        else if (auto* text = dynamic_cast<QPlainTextEdit*>(w)) text->selectAll();
    });
    OnUpdate(kCmdSelectAll, [this](FwCmdUI& ui) {
        FilteredEditCore* edit = AsEditCore(FocusedFieldControl());
        ui.Enable(edit && !edit->Text().empty());
    });

    OnCommand(kCmdImportGraphics, [this] { ImportGraphics(); });
    OnUpdate(kCmdImportGraphics, [this](FwCmdUI& ui) {
        // Offered only while the first user field has the focus, the field whose text
        // ImportGraphics fills with the chosen path.
        QWidget* edit = controls_.fieldEdits[kFieldUserField1 - 1];
        ui.Enable(edit && QApplication::focusWidget() == edit);
    });
}

// ---- Helpers ----

int32 CDBDocument::ListCount() const { return listView_ ? listView_->GetItemCount() : engine_->GetRecordCount(); }
// Without a list view the engine's own record number stands in for the selected row, so navigation
// and menu states work in either case.
int32 CDBDocument::ListSelection() const { return listView_ ? listView_->GetSelection() : engine_->CurrentNumber(); }
// Deleted records still take up a place in the file, so they are subtracted: 1000 records in the
// file with 40 deleted make 960 live ones, and only those count toward the limit.
int32 CDBDocument::LiveRecords() const { return engine_->GetRecordsInFile() - engine_->GetDeletedCount(); }
bool CDBDocument::CanAddRecords() const { return LiveRecords() < kMaxLiveRecords; }

void CDBDocument::ListAdded()
{
    // Keeps the number of rows in step with the engine. Call it once for each record added or
    // undeleted, as ListCount takes its answer from the view.
    if (listView_) listView_->AddItems(1);
}

void CDBDocument::ListRemoved()
{
    if (listView_) listView_->RemoveItem();
}

std::string CDBDocument::RecordFieldDisplayText(int32 fieldId) const
{
    std::string text;
    engine_->Current().GetFieldText(fieldId, text);
    // Only the date is stored in another form than it is shown in. CollectForm makes the reverse
    // conversion with the same verification mode.
    if (fieldId == kFieldDate) FormatStoredDate(text, header_.verificationMode);
    return text;
}

// Replaces whatever step was there, as just one is kept, and drops the saved image. A caller that
// needs an image must therefore set it after this call, as ClearAllFields does.
void CDBDocument::SetUndo(uint32 tag, int16 kind, int32 firstOffset, int32 secondOffset)
{
    undo_.tag = tag;
    undo_.kind = kind;
    undo_.redone = 0;
    undo_.firstOffset = firstOffset;
    undo_.secondOffset = secondOffset;
    undo_.savedImage.reset();
}

// Tag 0 means that there is no record step; the Undo command then offers the text undo of the
// focused field.
void CDBDocument::ClearUndo() { SetUndo(0, 0, 0, 0); }

// ---- Showing and storing ----

void CDBDocument::ShowRecord(bool focus)
{
    ShowRecordFields();
    UpdateCounters(false, true);
    // A field that already has the focus keeps it if it is part of the entry order, so moving
    // through records stays in the same field.
    if (focus) FocusEntryField(true);
}

// Fills the controls from the engine's current record and marks the form unchanged, so edits not
// yet collected are lost. Callers that want the record to count as edited set recordChanged_ after
// this call. Returns the kind found for the notes memo.
int32 CDBDocument::ShowRecordFields()
{
    // While this is set, FieldEdited and MemoEdited ignore notifications from the controls.
    // Otherwise filling the form would count as typing, mark the record changed and drop the undo
    // step.
    loadingControls_ = 1;
    ForEachTextField([this](int32 id) {
        if (CFilteredEdit* edit = controls_.fieldEdits[id - 1]) {
            const std::string text = RecordFieldDisplayText(id);
            edit->SetTexts(text.c_str(), text.c_str(), false, false);
        }
    });
    // Bit i belongs to category box i: the value 5 ticks boxes 0 and 2. CollectForm builds the
    // bits in the same order.
    const uint32 bits = engine_->Current().GetCategoryBits();
    for (int32 i = 0; i < kDbCategoryCount; ++i)
        if (CTWButton* box = controls_.categoryButtons[i]) box->setChecked((bits >> i) & 1u);
    recordChanged_ = 0;
    repairImage_ = repairNotes_ = false;

    DbRecordBuffer& record = engine_->Current();
    int32 kind = 0;
    int32 extra = 0;
    MemoryHandle picture = record.ReadMemo(kFieldImage, &kind, &extra);
    if (kind == DbRecordBuffer::kMemoWrongKind) repairImage_ = true;
    const bool pictureDamaged = DbRecordBuffer::IsDamagedMemoKind(kind);
    // The handle goes to the picture window if the form has one; otherwise it has to be released
    // here. The notes below follow the same rule.
    if (controls_.imageWindow) controls_.imageWindow->SetData(picture, uint32(extra), false);
    else DisposeHandle(&picture);
    int32 notesKind = 0;
    MemoryHandle notes = record.ReadMemo(kFieldNotes, &notesKind, &extra);
    if (notesKind == DbRecordBuffer::kMemoWrongKind) repairNotes_ = true;
    const bool notesDamaged = DbRecordBuffer::IsDamagedMemoKind(notesKind);
    if (controls_.notesWindow) controls_.notesWindow->SetText(notes, uint32(extra), false);
    else DisposeHandle(&notes);
    // A memo reference that led to a block of the wrong kind was let go: the repaired record is
    // stored with the next store.
    if (repairImage_ || repairNotes_) recordChanged_ = 1;
    loadingControls_ = 0;
    if (formView_) formView_->UpdateWebButtons();
    // Comes last, when the form is filled and loading has ended, so the message appears over a
    // complete record.
    ReportDamagedMemos(notesDamaged, pictureDamaged);
    return notesKind;
}

void CDBDocument::ReportDamagedMemos(bool notes, bool picture)
{
    // A record shown again (a refresh, a store) is not reported again.
    const int32 offset = engine_->CurrentOffset();
    // A record without damage resets the memory, so coming back to a damaged record after a good
    // one reports it again. Showing the same damaged record twice in a row reports it once.
    if (!notes && !picture) {
        damagedMemosReported_ = -1;
        return;
    }
    if (offset == damagedMemosReported_) return;
    damagedMemosReported_ = offset;
    const std::string memo = dbcmd::NamesOf(*engine_).base + ".mbl";
    std::string text;
    if (notes)
        text = "The notes of this record are damaged and are not shown: the memo file \"" + memo +
               "\" holds no notes where the record points to them.";
    if (picture)
        text += std::string(notes ? "\n" : "") +
                "The picture of this record is damaged and is not shown: the memo file \"" + memo +
                "\" holds no picture where the record points to it.";
    text += "\nThe memo file may be damaged or belong to another database.";
    ShowErrorText(text.c_str());
}

// Copies the form into the engine's current record buffer; the caller still has to save the
// record. Only memo blocks are written here. Returns false if one of them could not be written,
// while the text fields and categories have been taken over all the same.
bool CDBDocument::CollectForm()
{
    if (!recordChanged_) return true;
    DbRecordBuffer& record = engine_->Current();
    ForEachTextField([&](int32 id) {
        CFilteredEdit* edit = controls_.fieldEdits[id - 1];
        if (!edit) return;
        // A field's text is cut to its first 255 characters before it goes into the record.
        std::string text = edit->Text().substr(0, 255);
        if (id == kFieldDate) NormalizeDateForStorage(text, header_.verificationMode);
        record.SetFieldText(id, text);
    });
    // A form without category boxes leaves the record's categories as they are; collecting zero
    // bits from it would erase them.
    if (controls_.categoryButtons[0]) {
        uint32 bits = 0;
        for (int32 i = 0; i < kDbCategoryCount; ++i)
            if (controls_.categoryButtons[i] && controls_.categoryButtons[i]->isChecked()) bits |= 1u << i;
        record.SetCategoryBits(bits);
    }
    bool written = true;
    // An unchanged picture is not written again. If its reference was found to lead to a block of
    // the wrong kind, the reference is set to 0 instead, unless a new picture replaces it anyway.
    if (CMemoPict* picture = controls_.imageWindow; picture && picture->IsChanged()) {
        uint32 type = 0;
        MemoryHandle data = picture->GetData(&type);
        written = record.WriteMemo(kFieldImage, data, kMemoKindPicture, int32(type));
    } else if (repairImage_) {
        record.SetMemoOffset(kFieldImage, 0);
    }
    if (CMemoText* notes = controls_.notesWindow; notes && notes->IsChanged()) {
        uint32 type = 0;
        MemoryHandle text = notes->GetText(&type);
        // WriteMemo stands before written in the condition on purpose: the other way round, a
        // failed picture would keep the notes from being written at all.
        written = record.WriteMemo(kFieldNotes, text, kMemoKindText, int32(type)) && written;
    } else if (repairNotes_) {
        record.SetMemoOffset(kFieldNotes, 0);
    }
    if (!written) ShowIoErrorAlert(record.MemoWriteError());
    return written;
}

// Returns true only if the record was saved with a change. False covers an unchanged form, a
// refused edit and a failed save alike, so a caller that wants to leave the record must look at
// storeFailed_, as StoreFormToLeave does. The two can both be true: the record was saved but a
// memo was not.
bool CDBDocument::StoreForm(bool refreshList)
{
    // The fast-fill state is read before the lines below reset it; the rest of the method works
    // with these two copies.
    const bool fastFill = IsFastFillActive();
    const int32 origin = fastFillOrigin_;
    fastFillOrigin_ = -1;
    fastFillRequested_ = 0;
    storeFailed_ = false;
    if (!recordChanged_) {
        // Even without an edit, fast fill may have left other texts in the form, so the fields are
        // shown from the record again.
        if (fastFill) ShowRecordFields();
        return false;
    }
    if (IsBulkMailMode()) {
        ShowDbMessage("", kMsgBulkMailEdit);
        // The refused edit leaves the form: it shows the stored record again.
        recordChanged_ = 0;
        engine_->RevertToOriginal(true);
        ShowRecordFields();
        return false;
    }
    int32 result = kSaveUnchanged;
    {
        RecordWaitCursor wait;
        // The buffer goes back to the stored record first, so that CollectForm lays the form's
        // values over that and not over leftovers of an earlier attempt.
        engine_->RevertToOriginal(true);
        if (fastFill) ShowFastFillTextsPlain();
        // An edit after a match completes the blank record, never the record that was found.
        if (fastFill && origin >= 0 && engine_->CurrentNumber() != origin) engine_->GotoRecord(origin, false, true);
        // A Notes or Image block that could not be written stays in the form, still changed,
        // for the next store; the rest of the record is stored now. A record of the file that
        // could not be written again stays in the form the same way (a new record the database
        // cannot take, at its limit, is not kept: it would never leave).
        const bool memosWritten = CollectForm();
        // Must be read before the save: a record that is not yet in the file has a negative
        // offset, and the save may add it.
        const bool inFile = engine_->CurrentOffset() >= 0;
        result = engine_->SaveCurrentRecord(true, true);
        storeFailed_ = !memosWritten || (result == kSaveFailed && inFile);
        // A failed store keeps the form marked as changed, so the next store tries again and the
        // repair marks stay too.
        recordChanged_ = storeFailed_ ? 1 : 0;
        if (!storeFailed_) repairImage_ = repairNotes_ = false;
    }
    if (result == kSaveFailed) {
        UpdateCounters(true, true);
        return false;
    }
    // The new row has to be counted before the selection below is set. The result then goes on as
    // a new key, so the list is refreshed as for a record whose place has changed.
    if (result == kSaveAdded) {
        ListAdded();
        UpdateCounters(false, true);
        result = kSaveNewKey;
    }
    // A record that kept its key stays in its row, so redrawing that row is enough, even if it
    // moved within the file. With other results the order may differ and the whole list is
    // redrawn.
    if (refreshList && result > 0 && listView_) {
        SelectCurrentInList(true, true);
        if (result == kSaveWritten || result == kSaveWritten + kSaveMoved)
            listView_->RedrawItem(listView_->GetSelection());
        else listView_->RedrawList();
        if (fastFill) ShowRecordFields();
    }
    UpdateCounters(true, true);
    return result > 0;
}

// To be called before any step that makes another record current. False means the caller must
// stop, or the data still held only in the form would be overwritten.
bool CDBDocument::StoreFormToLeave(bool refreshList, bool* stored)
{
    // The optional output tells whether something was saved, which is separate from the permission
    // to leave.
    const bool any = StoreForm(refreshList);
    if (stored) *stored = any;
    if (!storeFailed_) return true;
    // The record stays current and the list shows it so again (a click may have moved it on),
    // with what of it was stored.
    if (any && listView_ && !refreshList) listView_->RedrawList();
    SelectCurrentInList(true, true);
    return false;
}

void CDBDocument::ClearForm()
{
    // Empties only the controls, with notifications held back. The engine's record and
    // recordChanged_ are left as they are.
    loadingControls_ = 1;
    for (CFilteredEdit* edit : controls_.fieldEdits)
        if (edit) edit->SetTexts("", "", false, false);
    for (CTWButton* box : controls_.categoryButtons)
        if (box) box->setChecked(false);
    if (controls_.imageWindow) controls_.imageWindow->Clear();
    if (controls_.notesWindow) controls_.notesWindow->Clear();
    loadingControls_ = 0;
}

void CDBDocument::FillDefaults()
{
    DbRecordBuffer& record = engine_->Current();
    // Wipes the engine's current buffer, so an edited form has to be stored before this is called;
    // NewRecord does so.
    record.Clear();
    ForEachTextField([&](int32 id) {
        // A default text is set only for a field that has a control in the form, so the user never
        // gets a hidden value in the new record.
        if (controls_.fieldEdits[id - 1]) record.SetFieldText(id, plat::SlotText(header_.defaultData[id - 1]));
    });
    loadingControls_ = 1;
    if (controls_.imageWindow) controls_.imageWindow->Clear();
    if (controls_.notesWindow) controls_.notesWindow->Clear();
    loadingControls_ = 0;
    // Defaults do not make the record edited: it stays a blank record until the user types.
    record.SetFlag(kRecordChanged, false);
    record.SetFlag(kRecordMustMove, false);
}

// ---- Navigation ----

bool CDBDocument::GotoRecordNumber(int32 n, bool storeFirst, bool fastFillIfBlank)
{
    // Record numbers run from 0 to ListCount() - 1. In an empty list the last record's number, -1,
    // is refused here as well.
    if (n < 0 || n >= ListCount()) return false;
    // Storing comes before the move, because CollectForm writes into whichever record is current.
    if (storeFirst && !StoreFormToLeave(true)) return false;
    if (!engine_->GotoRecord(n, false, true)) return false;
    ShowRecord(true);
    SelectCurrentInList(true, true);
    // Landing on the blank record starts fast fill and puts the focus on the first entry field,
    // even if another field had it.
    if (fastFillIfBlank && engine_->IsCurrentBlank()) {
        StartFastFill();
        FocusEntryField(false);
    }
    return true;
}

// Moves by any number of rows and stops at the ends. The form is stored first, and a failed store
// cancels the move.
void CDBDocument::MoveBy(int32 delta)
{
    const int32 count = ListCount();
    if (count <= 0) return;
    if (!StoreFormToLeave(true)) return;
    engine_->RevertToOriginal(false);
    const int32 current = engine_->CurrentNumber();
    // Without a number for the current record there is no target to work out, so the engine moves
    // relative to its own position.
    if (current < 0) {
        engine_->MoveRelative(true, delta, true, true);
    } else {
        // With 50 records, moving by 20 from record 40 gives 60, held to 49; moving by -20 from
        // record 5 gives -15, held to 0.
        const int32 target = std::clamp(current + delta, 0, count - 1);
        if (!engine_->GotoRecord(target, false, true)) engine_->MoveRelative(true, target - current, true, true);
    }
    ShowRecord(true);
    SelectCurrentInList(true, true);
    ClearUndo();
    if (engine_->IsCurrentBlank()) StartFastFill();
}

void CDBDocument::Navigate(int32 code)
{
    switch (code) {
    case -2:
        // The undo step is dropped only if the move succeeded; a refused one leaves it available.
        if (GotoRecordNumber(0, true, true)) ClearUndo();
        break;
    case 2:
        if (GotoRecordNumber(ListCount() - 1, true, true)) ClearUndo();
        break;
    case -1: MoveBy(-1); break;
    case 1: MoveBy(1); break;
    default: break;
    }
}

// Finds the field with the lowest positive position that also has a control. Positions 4, -1 and 2
// give the field at 2, as zero and negative positions are passed over. Returns 0 if there is none,
// which FocusField ignores.
int32 CDBDocument::FirstEntryField() const
{
    int32 best = 0;
    int32 bestPos = 0;
    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        const int32 pos = header_.entryOrder[id - 1];
        if (pos > 0 && controls_.fieldFocusControls[id - 1] && (best == 0 || pos < bestPos)) {
            best = id;
            bestPos = pos;
        }
    }
    return best;
}

void CDBDocument::FocusField(int32 fieldId, bool selectAll)
{
    if (fieldId < 1 || fieldId > kDbFieldCount) return;
    QWidget* w = controls_.fieldFocusControls[fieldId - 1];
    if (!w) return;
    w->setFocus(Qt::OtherFocusReason);
    if (!selectAll) return;
    if (auto* line = dynamic_cast<QLineEdit*>(w)) line->selectAll();
    else if (auto* text = dynamic_cast<QPlainTextEdit*>(w)) {
        text->selectAll();
        text->ensureCursorVisible();
    }
}

void CDBDocument::FocusEntryField(bool keepFocusedField)
{
    if (keepFocusedField) {
        QWidget* focused = FocusedFieldControl();
        // The focused field is kept only if its position is positive. Otherwise the focus moves to
        // the first field of the entry order.
        for (int32 id = 1; id <= kDbFieldCount; ++id)
            if (focused && controls_.fieldFocusControls[id - 1] == focused && header_.entryOrder[id - 1] > 0) return;
    }
    FocusField(FirstEntryField(), false);
}

QWidget* CDBDocument::FocusedFieldControl() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return nullptr;
    // Only the form's field controls count. With the focus anywhere else the result is null and
    // the edit commands do nothing.
    for (QWidget* w : controls_.fieldFocusControls)
        if (w && w == focus) return w;
    return nullptr;
}

void CDBDocument::FieldKey(int32 code)
{
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    switch (code) {
    case 13:
        if (mods & Qt::ShiftModifier) NewRecord();
        else StoreForm(true);
        break;
    case 0x21:
    case 0x22: {
        // Page Up and Page Down move by the rows visible in the list, at least 1, so the keys
        // still work in a list too small for a full row.
        const int32 rows = listView_ ? std::max(1, listView_->GetPageSize()) : 1;
        MoveBy(code == 0x21 ? -rows : rows);
        break;
    }
    case 0x23: Navigate(2); break;
    case 0x24: Navigate(-2); break;
    case 0x26: MoveBy(-1); break;
    case 0x28: MoveBy(1); break;
    case '[':
    case '{':
    case ']':
    case '}': {
        // With Ctrl: '[' the previous, ']' the next match; of Search All Fields with Shift.
        const int32 direction = code == '[' || code == '{' ? 2 : 1;
        if ((mods & Qt::ShiftModifier) || code == '{' || code == '}') SearchAllFieldsStep(direction, false);
        else FindOneStep(direction, 0);
        break;
    }
    default: break;
    }
}

void CDBDocument::FieldTab(bool forward, int32 controlId)
{
    const int32 fieldId = GetFieldIdOfControl(controlId);
    if (fieldId < 1) return;
    // Fast fill is completed for the field being left, before the focus moves on.
    if (IsFastFillPending()) CompleteFastFillField(fieldId);
    // A negative position takes a field out of the tab order but keeps its place: from position
    // -5, Tab starts looking at 6.
    int32 p = std::abs(header_.entryOrder[fieldId - 1]);
    for (int32 tries = 0; tries < kEntryFieldCount; ++tries) {
        // Wraps at both ends: forward from 23 comes 1, backward from 1 comes 23. Positions with no
        // field or no control are skipped, and the try limit ends the search when none fits.
        p = forward ? (p >= kEntryFieldCount ? 1 : p + 1) : (p <= 1 ? kEntryFieldCount : p - 1);
        for (int32 id = 1; id <= kDbFieldCount; ++id) {
            if (header_.entryOrder[id - 1] == p && controls_.fieldFocusControls[id - 1]) {
                FocusField(id, true);
                return;
            }
        }
    }
}

void CDBDocument::FieldEdited(int32 controlId)
{
    if (loadingControls_) return;
    // Typing ends the record undo, so that Undo then applies to the text in the field.
    ClearUndo();
    recordChanged_ = 1;
    if (IsFastFillPending()) FastFillTyped(controlId);
}

void CDBDocument::MemoEdited()
{
    if (loadingControls_) return;
    ClearUndo();
    recordChanged_ = 1;
}

// ---- Adding, deleting, clearing ----

bool CDBDocument::GotoBlankRecord()
{
    // Both counts are checked, as the list may hold a different number of records than the engine.
    if (ListCount() <= 0 || engine_->GetRecordCount() <= 0) return false;
    // The blank record is looked for at one end of the order: with sortSpec[4] set it is the last,
    // 49 of 50 records, otherwise the first. True is returned only if the record found there is
    // really blank.
    const int32 n = header_.sortSpec[4] ? engine_->GetRecordCount() - 1 : 0;
    if (!engine_->GotoRecord(n, false, true)) return false;
    return engine_->IsCurrentBlank();
}

// Optionally stores the form as a new record, then goes to a blank record, adding one only if none
// is there. The undo step is set last, when the offsets of both records are known.
bool CDBDocument::AddRecordFlow(bool addCopy)
{
    if (IsBulkMailMode()) return false;
    int32 copyOffset = 0;
    if (IsFastFillPending() && fastFillOrigin_ >= 0) {
        if (!CompleteFastFill()) return false;
    } else if (addCopy) {
        engine_->RevertToOriginal(true);
        const uint8 typed = recordChanged_;
        // CollectForm does nothing for an unchanged form, so the mark is set for the call. Its
        // earlier value is put back if the copy fails.
        recordChanged_ = 1;
        const int32 offset = CollectForm() ? engine_->AddRecordAsNew(true, true) : -1;
        // Without its copy, what was typed is still a change of the shown record.
        recordChanged_ = offset >= 0 ? 0 : typed;
        if (offset < 0) return false;
        ListAdded();
        copyOffset = offset;
    }
    // An existing blank record is used again, so repeated New Record commands do not pile up empty
    // records. The list grows only if one was really added.
    if (!GotoBlankRecord()) {
        FillDefaults();
        if (engine_->AddRecord(true, true) < 0) {
            UpdateCounters(true, true);
            return false;
        }
        ListAdded();
    }
    ShowRecord(true);
    SelectCurrentInList(true, true);
    if (listView_) listView_->RedrawList();
    UpdateCounters(true, true);
    // Undoing this step has to remove two records, the blank one and the copy, so both offsets are
    // kept.
    if (copyOffset > 0) SetUndo(kUndoAddWithCopy, kUndoKindAdd, engine_->CurrentOffset(), copyOffset);
    else SetUndo(kUndoAdd, kUndoKindAdd, engine_->CurrentOffset(), 0);
    FocusEntryField(false);
    StartFastFill();
    return true;
}

void CDBDocument::NewRecord()
{
    // The store has to come first, as FillDefaults clears the current buffer.
    if (!StoreFormToLeave(true) || IsBulkMailMode()) return;
    FillDefaults();
    AddRecordFlow(false);
}

void CDBDocument::DuplicateRecord()
{
    if (IsBulkMailMode()) return;
    if (!StoreFormToLeave(true)) return;
    // The copy is made from the stored record, which by now holds what was typed in the form.
    engine_->RevertToOriginal(true);
    const int32 offset = engine_->AddRecordAsNew(true, true);
    if (offset < 0) return;
    ListAdded();
    ShowRecord(false);
    SelectCurrentInList(true, true);
    if (listView_) listView_->RedrawList();
    UpdateCounters(true, true);
    // Set once the copy is in place; undo deletes the record at this offset and redo undeletes it.
    SetUndo(kUndoDuplicate, kUndoKindDuplicate, offset, 0);
    FocusEntryField(false);
}

void CDBDocument::ClearAllFields()
{
    if (IsBulkMailMode()) return;
    // Must come before the image is made, since SetUndo drops any saved image. It also sets redone
    // to 0, which is how a redo in OnUndo turns back into an undo.
    SetUndo(kUndoClearFields, kUndoKindClear, engine_->OriginalOffset(), 0);
    undo_.savedImage = std::make_unique<DbRecordBuffer>();
    undo_.savedImage->CopyFrom(engine_->Original());
    // Only the buffer in memory is emptied; the record in the file keeps its contents until the
    // next store.
    engine_->Current().Clear();
    ShowRecord(true);
    // The memos go with the fields: the windows report the empty memos as changed.
    loadingControls_ = 1;
    if (controls_.imageWindow) controls_.imageWindow->Clear();
    if (controls_.notesWindow) controls_.notesWindow->Clear();
    loadingControls_ = 0;
    // ShowRecord has just marked the form unchanged, so without this line the cleared fields would
    // never be stored.
    recordChanged_ = 1;
}

void CDBDocument::DeleteRecord(bool ask, bool recordUndo)
{
    if (ListCount() <= 0) return;
    if (IsBulkMailMode()) {
        PlayBeep(0);
        return;
    }
    if (ask && ShowOkCancelAlert("Delete Record ?", 0) != 1) return;
    // The deleted record's fast fill is given up, so a later store does not go back to its origin.
    fastFillOrigin_ = -1;
    fastFillRequested_ = 0;
    engine_->RevertToOriginal(true);
    // Taken before the deletion, as the current record may be another one afterwards and undo
    // needs the offset of this one.
    const int32 offset = engine_->CurrentOffset();
    {
        RecordWaitCursor wait;
        if (engine_->DeleteCurrentRecord(true) == 1) {
            ListRemoved();
            if (listView_) listView_->RedrawList();
            // OnUndo passes false here, since a new step would overwrite the one it is just
            // working through.
            if (recordUndo) SetUndo(kUndoDelete, kUndoKindDelete, offset, 0);
        }
    }
    // Runs whether or not the deletion succeeded, so form, list and counters show the record that
    // is current now.
    engine_->RevertToOriginal(true);
    SelectCurrentInList(true, true);
    ShowRecord(true);
    UpdateCounters(true, true);
}

bool CDBDocument::UndeleteAndShow(int32 offset)
{
    // On failure nothing has been changed and the caller leaves its undo step as it was.
    if (!engine_->UndeleteRecord(offset)) return false;
    ListAdded();
    engine_->RevertToOriginal(true);
    ShowRecord(true);
    SelectCurrentInList(true, true);
    if (listView_) listView_->RedrawList();
    UpdateCounters(true, true);
    return true;
}

// ---- Undo ----

std::string CDBDocument::UndoMenuText(bool* enabled)
{
    if (undo_.tag != 0) {
        *enabled = true;
        // Kind 2 after an undo gives "Redo " and string 358, "Redo Delete Record".
        return std::string(undo_.redone ? "Redo " : "Undo ") + plat::ResString(kStrUndoNames + uint32(undo_.kind));
    }
    QWidget* w = FocusedFieldControl();
    bool canUndo = false;
    if (auto* line = dynamic_cast<QLineEdit*>(w)) canUndo = line->isUndoAvailable();
    else if (auto* text = dynamic_cast<QPlainTextEdit*>(w)) canUndo = text->document()->isUndoAvailable();
    *enabled = canUndo;
    return canUndo ? std::string("Undo Text") : plat::ResString(kStrUndoNames + 1);
}

// Makes the record at the offset current if it still exists, and otherwise returns to the place it
// came from. It does not touch the form, so the caller has to show the record itself.
bool CDBDocument::GoToStepRecord(int32 offset)
{
    if (engine_->CurrentOffset() == offset && engine_->OriginalOffset() == offset) return true;
    if (offset < 0) return false;
    DatabaseEngine::RecordPlace before;
    engine_->KeepPlace(before);
    // A first load only to look at the deleted mark; the number -1 stands for a place not yet
    // known. The second load below supplies the computed number.
    engine_->LoadRecordAt(offset, -1, false, false);
    // A record unread (its flags all set) counts as deleted.
    if (engine_->IsCurrentDeleted()) {
        engine_->ReturnToPlace(before);
        return false;
    }
    engine_->LoadRecordAt(offset, engine_->ComputeRecordNumber(true), true, true);
    return true;
}

void CDBDocument::OnUndo()
{
    {
        RecordWaitCursor wait;
        // Each step acts on the record it made or took, whichever record is current: a step
        // whose record is no longer there does nothing and goes.
        const auto onStepRecord = [this](int32 offset) {
            if (GoToStepRecord(offset)) return true;
            ClearUndo();
            return false;
        };
        switch (undo_.tag) {
        case kUndoDelete:
            // redone tells which way the step goes next: 0 undoes it, 1 does it again. It changes
            // only when the step was carried out.
            if (undo_.redone == 0) {
                if (UndeleteAndShow(undo_.firstOffset)) undo_.redone = 1;
            } else if (onStepRecord(undo_.firstOffset)) {
                DeleteRecord(false, false);
                undo_.redone = 0;
            }
            break;
        case kUndoDuplicate:
        case kUndoAdd:
            if (undo_.redone == 0) {
                if (!onStepRecord(undo_.firstOffset)) break;
                DeleteRecord(false, false);
                undo_.redone = 1;
            } else if (UndeleteAndShow(undo_.firstOffset)) {
                undo_.redone = 0;
            }
            break;
        case kUndoAddWithCopy:
            if (undo_.redone == 0) {
                if (!onStepRecord(undo_.firstOffset)) break;
                DeleteRecord(false, false);
                // The blank record goes first, then the copy. If the copy is no longer there, the
                // step still counts as undone.
                if (GoToStepRecord(undo_.secondOffset)) {
                    ShowRecord(false);
                    DeleteRecord(false, false);
                }
                SelectCurrentInList(true, true);
                // Redo brings the records back in reverse order, the copy first, so the blank
                // record is the one shown at the end, as after the original command.
                undo_.redone = 1;
            } else if (UndeleteAndShow(undo_.secondOffset)) {
                UndeleteAndShow(undo_.firstOffset);
                undo_.redone = 0;
            }
            break;
        case kUndoClearFields:
            if (undo_.redone == 0) {
                if (!onStepRecord(undo_.firstOffset)) break;
                // The saved image goes into the buffer only. Marking the form changed after
                // ShowRecord lets the next store write it back.
                if (undo_.savedImage) engine_->Current().CopyFrom(*undo_.savedImage);
                ShowRecord(true);
                recordChanged_ = 1;
                undo_.redone = 1;
            } else {
                ClearAllFields();
            }
            break;
        default: break;
        }
    }
    if (auto* line = dynamic_cast<QLineEdit*>(FocusedFieldControl())) line->undo();
    else if (auto* text = dynamic_cast<QPlainTextEdit*>(FocusedFieldControl())) text->undo();
}

// ---- Captions and Import Graphics ----

void CDBDocument::UpdateNamesAndCaptions(int32 /*ignored*/, bool setToday)
{
    // Has to come first, since the display names read in the loop below are to be the database's
    // own names for the user fields.
    ApplyUserFieldNames(header_.fieldNames);
    for (int32 id = kFieldUserField1; id <= kFieldUserField4; ++id) {
        if (QWidget* caption = controls_.fieldCaptions[id - 1]) {
            std::string name;
            GetFieldDisplayName(id, name, true, false);
            CViewDataEntry::SetCaptionText(caption, name);
        }
    }
    for (int32 i = 0; i < kDbCategoryCount; ++i)
        if (CTWButton* box = controls_.categoryButtons[i]) box->SetCategoryName(std::string(plat::SlotText(header_.categoryNames[i])));
    if (setToday) {
        std::string today;
        GetTodayDateText(today, header_.verificationMode);
        // The default is kept in stored form like any date in a record, so FillDefaults can put it
        // into a record without converting it.
        NormalizeDateForStorage(today, header_.verificationMode);
        plat::SetSlotText(header_.defaultData[kFieldDate - 1], kDbDefaultTextSize, today);
    }
    // Index 0 falls back to the last name; the index kept is its position in field list 2 less
    // one.
    if (header_.browseFieldIndex == 0) {
        header_.browseField = kFieldLastName;
        header_.browseFieldIndex = GetFieldListPosition(kFieldLastName, 2) - 1;
    }
}

void CDBDocument::ImportGraphics()
{
    CFilteredEdit* edit = controls_.fieldEdits[kFieldUserField1 - 1];
    if (!edit) return;
    std::string path;
    // A cancelled choice leaves the field as it was.
    if (!ChooseGraphicsFileForField(path)) return;
    edit->SetTexts(path.c_str(), nullptr, edit->SuggestionShown(), false);
    // Called by hand after the text is set, so that the new path is handled as a change of the
    // field.
    edit->OnTextChanged();
}

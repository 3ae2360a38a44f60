// The database document's two bulk deletes, Delete All Duplicate Records and Delete All
// Records. Both walk the record list sorted by LastName and mark records deleted by writing
// their images back in place with the deleted flag; compaction removes them when the database
// closes. Neither can be undone.
#include "dbui/DBDocument.h"

#include "database/DatabaseFieldTable.h"
#include "database/DbUiServices.h"
#include "dbui/DbCommandFiles.h"
#include "platform/StringTable.h"
#include "platform/framework/FwInputGuard.h"
#include "support/AlertMessages.h"
#include "support/SystemServices.h"
#include "support/UserInput.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int32 kTextFieldList = 1;
constexpr uint32 kTextDeleting = 275; // "Deleting..."

// The sort both commands walk in: LastName alone, no presort, ascending.
constexpr int32 kReferenceSort[5] = {kFieldLastName, -1, -1, 0, 0};

// The 21 text fields of a record, each with its length: two records have the same signature
// exactly when no field differs by DatabaseEngine::CompareFieldWithOriginal with lengths.
std::string FieldSignature(const DbRecordBuffer& record)
{
    std::string signature;
    std::string text;
    const int32 n = CountFieldsInList(kTextFieldList);
    for (int32 i = 1; i <= n; ++i) {
        record.GetFieldText(GetFieldIdInList(i, kTextFieldList), text);
        signature += std::to_string(text.size());
        signature += ':';
        signature += text;
    }
    return signature;
}

// Marks the engine's current image deleted and writes it back where it was read: false when the
// write failed (the engine reported it).
bool MarkDeletedInPlace(DatabaseEngine& engine, int32 offset)
{
    DbRecordBuffer& record = engine.Current();
    record.SetFlag(kRecordDeleted, true);
    return engine.WriteRecordAt(offset, record.Image(), record.GetImageSize()) == 0;
}

} // namespace

void CDBDocument::NormaliseSortForDeletes(int32 saved[5])
{
    std::copy(header_.sortSpec, header_.sortSpec + 5, saved);
    if (SameSortSpec(header_.sortSpec, kReferenceSort)) return;
    int32 spec[5] = {kFieldLastName, -1, -1, 0, header_.sortSpec[4]};
    std::copy(spec, spec + 5, header_.sortSpec);
    engine_->SetSortOrder(spec);
    engine_->RebuildIndex(header_.categoryView, &header_);
}

void CDBDocument::RestoreSort(const int32 saved[5])
{
    std::copy(saved, saved + 5, header_.sortSpec);
    engine_->SetSortOrder(header_.sortSpec);
}

int32 CDBDocument::DeleteAllDuplicates()
{
    if (ShowOkCancelAlert("Delete All Duplicate Records ?", 0) != 1 || !StoreFormToLeave(false)) return 0;
    if (!engine_->FlushCache()) return 0; // reported; the cache keeps images the walk would miss
    engine_->RenumberCache(-1, false);
    int32 saved[5];
    NormaliseSortForDeletes(saved);
    {
        // Records of one LastName follow each other in the list. Of every set of records equal in
        // the 21 text fields within such a run, the first in list order stays; the others are
        // deleted. The run of a name ends at the first live record of another name.
        FwInputGuard guard;
        std::vector<int32> offsets;
        if (!dbcmd::ListOffsets(*engine_, offsets)) offsets.clear(); // a damaged index: nothing is deleted
        std::unordered_set<std::string> seen;
        std::string runName;
        bool inRun = false;
        std::string last;
        for (const int32 offset : offsets) {
            engine_->ReadRecordAt(offset, engine_->Current());
            if (!engine_->IsCurrentDeleted()) {
                engine_->Current().GetFieldText(kFieldLastName, last);
                if (!inRun || last != runName) {
                    seen.clear();
                    runName = last;
                    inRun = true;
                }
                if (!seen.insert(FieldSignature(engine_->Current())).second &&
                    !MarkDeletedInPlace(*engine_, offset))
                    break;
            }
            if (IsUserAbort()) break;
        }
    }
    RestoreSort(saved);
    ClearUndo();
    RefreshRecordList(1);
    return 0;
}

int32 CDBDocument::DeleteAllRecords()
{
    if (ShowOkCancelAlert("Delete All Records ?", 0) != 1) return 0;
    ShowWaitCursor();
    StoreForm(false);
    const bool flushed = engine_->FlushCache();
    engine_->RenumberCache(-1, false);
    int32 saved[5];
    NormaliseSortForDeletes(saved);
    if (flushed) {
        const int32 images = engine_->GetRecordsInFile();
        const int32 step = GetProgressStep(images);
        std::optional<DbBusy> busy;
        if (step > 0) {
            DbBusySpec spec;
            spec.caption = plat::ResString(kTextDeleting);
            spec.steps = images / step;
            busy.emplace(spec);
        }
        FwInputGuard guard;
        std::vector<int32> offsets;
        if (!dbcmd::ListOffsets(*engine_, offsets)) offsets.clear(); // a damaged index: nothing is deleted
        int32 counted = 0;
        for (const int32 offset : offsets) {
            engine_->ReadRecordAt(offset, engine_->Current());
            if (!engine_->IsCurrentDeleted() && !MarkDeletedInPlace(*engine_, offset)) break;
            if (busy && ++counted % step == 0) busy->Step();
            if (IsUserAbort()) break;
        }
    }
    RestoreSort(saved);
    ClearUndo();
    recordChanged_ = 0;
    RefreshRecordList(1);
    if (engine_->GetRecordCount() == 0) {
        // Nothing is left to show: no current record, an empty form.
        engine_->ForgetCurrentRecord();
        ShowRecord(true);
    }
    recordChanged_ = 0;
    ShowArrowCursor();
    return 0;
}

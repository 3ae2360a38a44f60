/*
 * Keeps a fixed table of document pointers plus one current pointer, and answers questions about
 * them by scanning the table. Positions given to callers are 1-based and count used slots, so they
 * shift when an earlier document unregisters, while slot indexes stay put. Most current-database
 * queries go through GetCurrentDatabase, so one flag hides the database from them without touching
 * the pointer. RecordWalk reads the table and the pointer directly, so it keeps and restores
 * places even while that flag is set.
 */
#include "database/OpenDatabaseList.h"

#include "database/DatabaseEngine.h"
#include "database/DbDocumentLink.h"

#include <algorithm>

OpenDatabaseSlots OpenDatabaseList;
DbDocumentLink* CurrentDatabase = nullptr;
bool PrintWithoutDatabase = false;
bool UseReturnAddress = false;
bool PrintingBulkMailLabels = false;

namespace {

// The slot of the n-th (1-based) open database; -1 when there is none.
int32 SlotOfOpenDatabase(int32 n)
{
    if (n <= 0) return -1;
    for (int32 i = 0; i < kMaxOpenDatabases; ++i) {
        // The count drops only at used slots, because && skips the decrement for an empty one.
        // With slots 0 and 2 used, n = 2 falls to 1 at slot 0 and to 0 at slot 2, which is
        // returned.
        if (OpenDatabaseList.documents[i] && --n == 0) return i;
    }
    return -1;
}

} // namespace

DbDocumentLink* GetCurrentDatabase() { return PrintWithoutDatabase ? nullptr : CurrentDatabase; }

DatabaseEngine* GetCurrentDatabaseEngine()
{
    DbDocumentLink* document = GetCurrentDatabase();
    return document ? document->Engine() : nullptr;
}

int32 GetCurrentRecordCount()
{
    DatabaseEngine* engine = GetCurrentDatabaseEngine();
    return engine ? engine->GetRecordCount() : 0;
}

bool GotoCurrentDatabaseRecord(int32 n)
{
    DbDocumentLink* document = GetCurrentDatabase();
    DatabaseEngine* engine = document ? document->Engine() : nullptr;
    // The limit is the document's shown count, which is asked for only once a non-null engine has
    // proved the document non-null too.
    if (!engine || n < 0 || n >= document->ShownRecordCount()) return false;
    return engine->GotoRecord(n, false, true);
}

struct RecordWalk::Kept {
    DbDocumentLink* document;
    DatabaseEngine* engine;
    DatabaseEngine::RecordPlace place;
};

RecordWalk::RecordWalk()
{
    const auto keep = [&](DbDocumentLink* document) {
        DatabaseEngine* engine = document ? document->Engine() : nullptr;
        if (!engine || !engine->IsOpen()) return;
        // The current database is normally in the table as well, so without this test its place
        // would be kept and restored twice.
        if (std::any_of(kept_.begin(), kept_.end(), [&](const auto& k) { return k->document == document; })) return;
        auto& kept = kept_.emplace_back(new Kept{document, engine, {}});
        engine->KeepPlace(kept->place);
    };
    for (DbDocumentLink* document : OpenDatabaseList.documents) keep(document);
    // A window makes its database current even when the list had no slot for it.
    keep(CurrentDatabase);
}

RecordWalk::~RecordWalk()
{
    for (const auto& kept : kept_) {
        // Only a database still open with the same engine goes back.
        const bool listed = kept->document == CurrentDatabase ||
                            std::find(std::begin(OpenDatabaseList.documents), std::end(OpenDatabaseList.documents),
                                      kept->document) != std::end(OpenDatabaseList.documents);
        // The order of the tests matters: a document may have gone during the walk, so its pointer
        // is only compared until it is found listed or current, and followed after that.
        if (listed && kept->document->Engine() == kept->engine && kept->engine->IsOpen())
            kept->engine->ReturnToPlace(kept->place);
    }
}

int32 RegisterOpenDatabase(DbDocumentLink* document)
{
    if (!document) return -1;
    for (int32 i = 0; i < kMaxOpenDatabases; ++i) {
        if (!OpenDatabaseList.documents[i]) {
            OpenDatabaseList.documents[i] = document;
            return i;
        }
    }
    return -1;
}

bool UnregisterOpenDatabase(DbDocumentLink* document)
{
    if (!document) return false;
    // A window makes its database current even when the list had no slot for it, so a closing
    // document stops being current whether it was listed or not.
    if (CurrentDatabase == document) CurrentDatabase = nullptr;
    // The loop variable is a reference to the slot, so that assigning null empties the table entry
    // itself. Later entries are not moved up.
    for (DbDocumentLink*& slot : OpenDatabaseList.documents) {
        if (slot == document) {
            slot = nullptr;
            return true;
        }
    }
    return false;
}

bool SelectOpenDatabase(int32 n)
{
    const int32 slot = SlotOfOpenDatabase(n);
    if (slot < 0) return false;
    CurrentDatabase = OpenDatabaseList.documents[slot];
    return true;
}

int32 GetCurrentDatabaseIndex()
{
    DbDocumentLink* document = GetCurrentDatabase();
    if (!document || !document->Engine()) return 0;
    int32 position = 0;
    for (DbDocumentLink* slot : OpenDatabaseList.documents) {
        if (!slot) continue;
        ++position;
        // A current document that has no slot is never matched here and ends as 0, like no
        // database.
        if (slot == document) return position;
    }
    return 0;
}

int32 CountOpenDatabases()
{
    int32 count = 0;
    for (DbDocumentLink* slot : OpenDatabaseList.documents) count += slot ? 1 : 0;
    return count;
}

bool AnyDatabaseOpen() { return CountOpenDatabases() > 0; }

int32 GetOpenDatabaseFileName(int32 n, std::string& out)
{
    out.clear();
    const int32 slot = SlotOfOpenDatabase(n);
    if (slot < 0) return 1;
    const std::string path = OpenDatabaseList.documents[slot]->PathName();
    const size_t separator = path.rfind('/');
    // Without a separator the whole path is the name; otherwise "a/b.x" gives "b.x".
    out = separator == std::string::npos ? path : path.substr(separator + 1);
    return 0;
}

// Index 0, meaning no current database, finds no slot, so the result is 1 with the text emptied.
int32 GetCurrentDatabaseFileName(std::string& out) { return GetOpenDatabaseFileName(GetCurrentDatabaseIndex(), out); }

int32 PrepareBulkMailPrint()
{
    if (!PrintingBulkMailLabels) return 0;
    DbDocumentLink* document = GetCurrentDatabase();
    if (!document || !document->Engine()) return 1;
    return document->Sort(2, 0);
}

#pragma once
// The process-wide list of open database documents, one of them current, and the plain
// functions through which printing, previews and field frames reach the current database.
#include "platform/Types.h"

#include <memory>
#include <string>
#include <vector>

class DatabaseEngine;
class DbDocumentLink;

inline constexpr int32 kMaxOpenDatabases = 20;

// Slots keep their place: the n-th open database is the n-th used slot from slot 0.
struct OpenDatabaseSlots {
    DbDocumentLink* documents[kMaxOpenDatabases] = {};
};
extern OpenDatabaseSlots OpenDatabaseList;
// The current database document; set when a database window becomes active and by
// SelectOpenDatabase, cleared when that document unregisters.
extern DbDocumentLink* CurrentDatabase;
// Set while return-address labels and sheets of the active label print: the list functions
// below then report no database (the field values excepted).
extern bool PrintWithoutDatabase;
// Set while return-address labels print, and while a sheet of the active label prints with no
// database current: field values come from the return address.
extern bool UseReturnAddress;
// Set while bulk-mail labels print.
extern bool PrintingBulkMailLabels;

DbDocumentLink* GetCurrentDatabase();
DatabaseEngine* GetCurrentDatabaseEngine();
int32 GetCurrentRecordCount();
// True when 0 <= n < the records the current database's list shows and record n was made
// current (kept as the unedited copy, so that its values go to the labels).
bool GotoCurrentDatabaseRecord(int32 n);

// While one stands, GotoCurrentDatabaseRecord may make one record after another current (the
// cells of a printed sheet, a preview): when it ends, every database that was open is back on
// the record it stood on, so that the form goes on storing into, deleting and copying the record
// it shows, and the labels on the screen show that record again. Walks may nest.
class RecordWalk {
public:
    RecordWalk();
    ~RecordWalk();
    RecordWalk(const RecordWalk&) = delete;
    RecordWalk& operator=(const RecordWalk&) = delete;

private:
    struct Kept;
    std::vector<std::unique_ptr<Kept>> kept_;
};

// The first free slot (0-based), or -1 when all 20 are used.
int32 RegisterOpenDatabase(DbDocumentLink* document);
// True when found: the slot is freed, and the current database cleared when it was this one.
bool UnregisterOpenDatabase(DbDocumentLink* document);
// True when an n-th (1-based) open database exists; it becomes current.
bool SelectOpenDatabase(int32 n);
// The 1-based position of the current database among the open ones; 0 when none, without an
// engine, or while printing without a database.
int32 GetCurrentDatabaseIndex();
int32 CountOpenDatabases();
bool AnyDatabaseOpen();
// 0 with the n-th open database's file name and extension (no folder); 1 with an empty text when
// there is no such database.
int32 GetOpenDatabaseFileName(int32 n, std::string& out);
int32 GetCurrentDatabaseFileName(std::string& out);
// 0 when no bulk-mail labels print; 1 without a current database (or while printing without
// one); otherwise the current database's bulk-mail sort choice: 0 sorted, 1 cancelled or too few
// records.
int32 PrepareBulkMailPrint();

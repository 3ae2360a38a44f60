#pragma once
// What the engine and the open-database list ask of the database document that owns an engine.
// The database document implements it; tests use small fakes.
#include "platform/Types.h"

#include <string>

class DatabaseEngine;

class DbDocumentLink {
public:
    virtual ~DbDocumentLink() = default;
    // The document's engine; null while it has none.
    virtual DatabaseEngine* Engine() = 0;
    // The document's full path (Windows-1252).
    virtual std::string PathName() const = 0;
    // The number of records the record list shows.
    virtual int32 ShownRecordCount() = 0;
    // The document's sort command: kind 2 runs the bulk-mail presort choice. 0 done, 1 cancelled
    // or too few records.
    virtual int32 Sort(int32 kind, int32 value) = 0;
    // The 1-based position in the data-entry text fields (field list 1) of the field whose
    // fast-fill priority is n; 0 when no field has it. Fast fill asks for n = 1 up to the number
    // of those fields.
    virtual int32 FindFieldAtEntryPosition(int32 n) = 0;
    // The document's address-format setting: 0 when its ZIP entry takes only digits and "-" and
    // its state entries are checked (label field frames then print ZipCode's digits alone).
    // Documents that keep no such setting have 0.
    virtual int32 AddressFormat() const { return 0; }
};

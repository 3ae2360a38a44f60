#pragma once
// What tests of frames fed by the current record share: a database document that is no more
// than a real engine and an address-format setting, and the process-wide database state put
// back between tests.
#include "database/DatabaseEngine.h"
#include "database/DbDocumentLink.h"
#include "database/OpenDatabaseList.h"

#include <string>

namespace recordtest {

class FakeDatabaseDocument : public DbDocumentLink {
public:
    explicit FakeDatabaseDocument(DatabaseEngine* engine) : engine_(engine) {}
    DatabaseEngine* Engine() override { return engine_; }
    std::string PathName() const override { return "addr.dbl"; }
    int32 ShownRecordCount() override { return engine_->GetRecordCount(); }
    int32 Sort(int32, int32) override { return 0; }
    int32 FindFieldAtEntryPosition(int32) override { return 0; }
    int32 AddressFormat() const override { return addressFormat; }

    int32 addressFormat = 0;

private:
    DatabaseEngine* engine_;
};

inline void ResetDatabaseState()
{
    OpenDatabaseList = OpenDatabaseSlots{};
    CurrentDatabase = nullptr;
    PrintWithoutDatabase = UseReturnAddress = PrintingBulkMailLabels = false;
}

} // namespace recordtest

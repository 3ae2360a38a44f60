#pragma once
// What merged-printing and preview tests share: a black box on the label of a document, a new
// database document of n records made the current database, and the process-wide database and
// print state put back between tests.
#include "database/DatabaseEngine.h"
#include "database/DbRecordBuffer.h"
#include "database/OpenDatabaseList.h"
#include "dbui/DBDocument.h"
#include "document/FUndef.h"
#include "document/LabelsDoc.h"
#include "platform/FileDialog.h"

#include <functional>
#include <memory>
#include <string>

namespace mergetest {

// A filled black box of 120 x 12 points at (10, y) on the label, of the frame kind; null when
// the document could not make it.
inline CFUndef* AddBlackBox(CLabelsDoc& doc, int16 kind, int32 y)
{
    const plat::Rect cell = doc.Settings().cellRect[0];
    CFUndef* f = doc.CreateFrame(kind);
    if (!f) return nullptr;
    FrameGeometry& g = f->Attributes().geometry;
    g = FrameGeometry{};
    g.x = cell.left + 10;
    g.y = cell.top + y;
    g.width = 120;
    g.height = 12;
    g.lineWidth = 1;
    g.lineStyle = 1;
    g.sides = 255;
    f->Attributes().backgroundColor = 15; // black
    f->Attributes().fillColor = 15;
    f->Recompute(true);
    return f;
}

inline void ResetDatabaseState()
{
    OpenDatabaseList = OpenDatabaseSlots{};
    CurrentDatabase = nullptr;
    PrintWithoutDatabase = UseReturnAddress = PrintingBulkMailLabels = false;
}

// A database at `path` whose record i is filled by fill(record, i), made current; null when it
// could not be made or did not take every record.
inline std::unique_ptr<CDBDocument> MakeCurrentDatabase(const std::string& path, int32 records,
                                                        const std::function<void(DbRecordBuffer&, int32)>& fill)
{
    plat::RecordingFilePicker picker;
    plat::FilePicker* old = plat::SetFilePicker(&picker);
    picker.Answer(path);
    auto database = std::make_unique<CDBDocument>();
    database->autoDelete = false;
    const bool made = database->OnNewDocument();
    plat::SetFilePicker(old);
    if (!made) return nullptr;
    int32 i = 0;
    const int32 added = database->Engine()->AddRecords([&](DbRecordBuffer& r) {
        if (i == records) return false;
        fill(r, i);
        r.SetFlag(kRecordBlank, false);
        ++i;
        return true;
    });
    if (added != records || !SelectOpenDatabase(1)) return nullptr;
    return database;
}

} // namespace mergetest

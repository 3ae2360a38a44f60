#include "database/DbHeaderFile.h"

#include "database/DatabaseFieldTable.h"
#include "database/Dates.h"
#include "database/DbMessages.h"
#include "platform/SlotText.h"
#include "support/AlertMessages.h"

#include <cstring>
#include <string>
#include <vector>

int32 InitHeader(DbFileHeader& image, bool clear)
{
    image.browseField = kFieldLastName;
    image.browseFieldIndex = GetFieldListPosition(kFieldLastName, 2) - 1;
    image.verificationMode = 0;
    image.alwaysFastFill = 0;
    if (clear) {
        image.damaged = 0;
        image.recordsInFile = 0;
        image.recordCount = 0;
        image.deletedCount = 0;
        image.blankCount = 0;
        image.currentRecord = 0;
    }
    image.signature = plat::FourCC("PMdb");
    image.signature2 = plat::FourCC("PM_2");
    image.version = kDbVersion;
    image.marker = kDbHeaderMarker;

    image.sortSpec[0] = kFieldLastName;
    image.sortSpec[1] = -1;
    image.sortSpec[2] = -1;
    image.sortSpec[3] = 0;
    image.sortSpec[4] = 0;
    image.queryField = 3;
    image.queryOperator = -1;
    image.activeSearches = 0;
    std::memset(image.searchAllText, 0, sizeof image.searchAllText);
    std::memset(image.queryText, 0, sizeof image.queryText);

    for (int32 id = 1; id <= kDbFieldCount; ++id) {
        const DatabaseFieldRow& row = *GetFieldTableRow(id);
        image.exportOrder[id - 1] = row.list7;
        image.reportOrder[id - 1] = row.list7;
        image.importOrder[id - 1] = row.list6;
        image.entryOrder[id - 1] = row.list4;
        if (clear) std::memset(image.defaultData[id - 1], 0, kDbDefaultTextSize);
        std::memset(image.findOneTexts[id - 1], 0, kDbFindTextSize);
        std::memset(image.findAllTexts[id - 1], 0, kDbFindTextSize);
    }

    for (int32 id = kFieldUserField1; id <= kFieldUserField4; ++id)
        plat::SetSlotText(image.fieldNames[id - 1], kDbNameSize, kUnnamedUserField);
    if (clear) {
        plat::SetSlotText(image.categoryNames[0], kDbNameSize, "Selected");
        for (int32 i = 1; i < kDbCategoryCount; ++i) std::memset(image.categoryNames[i], 0, kDbNameSize);
    }

    image.categoryView[0] = 1;
    for (int32 i = 1; i < 15; ++i) image.categoryView[i] = 0;

    // Date and Salutation are skipped by Tab on the data-entry form.
    image.entryOrder[kFieldDate - 1] = -image.entryOrder[kFieldDate - 1];
    image.entryOrder[kFieldSalutation - 1] = -image.entryOrder[kFieldSalutation - 1];

    // Today in its stored form; the same order is used both ways, so month and day stay apart.
    std::string today;
    GetTodayDateText(today, 1);
    NormalizeDateForStorage(today, 1);
    plat::SetSlotText(image.defaultData[kFieldDate - 1], kDbDefaultTextSize, today);

    image.deleteIndexAtClose = 1;
    image.exportDelimiter = 4;
    return kDbHeaderAreaSize;
}

int32 CheckHeader(const DbFileHeader& image, bool interactive, const char* prefix)
{
    if (image.signature != plat::FourCC("PMdb") || image.signature2 != plat::FourCC("PM_2")) {
        if (interactive) ShowDbMessage(prefix, kMsgNotDatabase);
        return kHeaderRefused;
    }
    if (image.version == kDbVersion) {
        if (image.damaged) {
            if (interactive && ShowOkCancelAlertString(kMsgGroupDatabase, 26, 0) == 1) return kHeaderRecover;
            return kHeaderRefused;
        }
        return image.marker == kDbHeaderMarker ? kHeaderValid : kHeaderBadMarker;
    }
    if (!interactive) return kHeaderRefused;
    if (image.version == 17) return kHeaderVersion17;
    ShowDbMessage(prefix, image.version > kDbVersion ? 30 : 3);
    return kHeaderRefused;
}

int32 ReadHeader(FileHandle file, DbFileHeader& image, bool create, bool report)
{
    int32 length = 0;
    if (GetFileLength(file, &length) != 0 || length < kDbHeaderAreaSize) {
        if (create) {
            InitHeader(image, true);
            return WriteHeader(file, image, true);
        }
        if (report) ShowDbMessage(nullptr, 8);
        return -1;
    }
    int32 position = 0;
    (void)GetFilePos(file, &position); // on error 0, where the position is then put back
    int32 rc = SetFilePos(file, kFromStart, 0);
    if (rc == 0) rc = image.Read(file);
    (void)SetFilePos(file, kFromStart, position); // the read's result is what is answered
    return rc == 0 ? kDbHeaderAreaSize : -1;
}

int32 WriteHeader(FileHandle file, const DbFileHeader& image, bool restorePosition, int32* error)
{
    int32 position = 0;
    (void)GetFilePos(file, &position); // on error 0, where the position is then put back
    // The whole head, the header and its filler, goes in one write, as a record does: a process
    // killed inside it leaves each page of the head as it was before or after.
    std::vector<uint8> head(size_t(kDbHeaderAreaSize), kDbHeaderFiller);
    EncodeDbFileHeader(image, head.data());
    int32 rc = SetFilePos(file, kFromStart, 0);
    if (rc == 0) rc = WriteFileExact(file, head.data(), kDbHeaderAreaSize);
    if (restorePosition) (void)SetFilePos(file, kFromStart, position); // the write's result is answered
    if (error) *error = rc;
    return rc == 0 ? kDbHeaderAreaSize : -1;
}

int32 HeaderAreaSize(bool area) { return area ? kDbHeaderAreaSize : kDbHeaderSize; }

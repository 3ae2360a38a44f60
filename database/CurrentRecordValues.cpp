/*
 * Supplies field values for labels, either from an engine's unedited record or from the return
 * address. The two current-field functions ask LabelEngine which source applies; the others work
 * on the engine they are given. Values come back as text in a string or, from
 * NewCurrentFieldTextHandle, as a handle.
 */
#include "database/CurrentRecordValues.h"

#include "database/DatabaseEngine.h"
#include "database/Dates.h"
#include "database/DbDocumentLink.h"
#include "database/OpenDatabaseList.h"
#include "database/ReturnAddress.h"
#include "platform/AsciiText.h"


namespace {

// The current database's engine as if printing without a database were not set.
DatabaseEngine* LabelEngine() { return UseReturnAddress || !CurrentDatabase ? nullptr : CurrentDatabase->Engine(); }

MemoryHandle TextHandle(const std::string& text)
{
    if (text.empty()) return nullptr;
    return NewHandleFromBytes(text.data(), text.size());
}

} // namespace

bool GetRecordFieldText(DatabaseEngine* engine, int32 fieldId, bool skipBlank, std::string& out)
{
    out.clear();
    if (!engine) return false;
    const DbRecordBuffer& record = engine->Original();
    if (skipBlank && record.HasFlag(kRecordBlank)) return false;
    if (fieldId == kFieldPostalDigits) {
        PostalDigitsOf(&record, out);
    } else if (DbRecordBuffer::IsValidPosition(fieldId)) {
        record.GetFieldText(fieldId, out);
        // An empty date is left alone; a stored one is rewritten in place in the label's order.
        if (fieldId == kFieldDate && !out.empty()) FormatStoredDate(out, engine->LabelDateOrder());
    } else {
        return false;
    }
    plat::TrimTrailingSpaces(out);
    return true;
}

void GetDeliveryPointText(const DatabaseEngine* engine, std::string& out)
{
    DeliveryPointOf(engine ? &engine->Original() : nullptr, out);
}

void GetPostalCodeDigits(const DatabaseEngine* engine, std::string& out)
{
    PostalDigitsOf(engine ? &engine->Original() : nullptr, out);
}

void GetCurrentFieldText(int32 fieldId, std::string& out)
{
    // The result can be ignored because out is cleared first: an unknown id just gives an empty
    // text. A blank record is not skipped here, unlike in NewCurrentFieldTextHandle.
    if (DatabaseEngine* engine = LabelEngine()) GetRecordFieldText(engine, fieldId, false, out);
    else GetOrSetReturnAddressText(fieldId, false, out);
}

MemoryHandle NewCurrentFieldTextHandle(int32 fieldId)
{
    std::string text;
    DatabaseEngine* engine = LabelEngine();
    if (!engine) {
        GetOrSetReturnAddressText(fieldId, false, text);
        return TextHandle(text);
    }
    DbRecordBuffer& record = engine->Original();
    if (record.HasFlag(kRecordBlank)) return nullptr;
    if (fieldId == kFieldPostalDigits) {
        PostalDigitsOf(&record, text);
        return TextHandle(text);
    }
    // The record is the engine's own copy, not a scratch one, so its date order is changed only
    // for this call and put back before returning.
    const int32 order = record.DateOrder();
    record.SetDateOrder(engine->LabelDateOrder());
    MemoryHandle value = record.GetFieldValue(fieldId, nullptr, false, nullptr, nullptr);
    record.SetDateOrder(order);
    return value;
}

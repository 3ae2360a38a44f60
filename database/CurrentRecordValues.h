#pragma once
// The values labels show for the fields: from the unedited copy of an engine's current record
// (the record as last loaded or saved, not the text being edited), or from the return address.
#include "platform/Types.h"
#include "support/MemoryHandle.h"

#include <string>

class DatabaseEngine;

// The field's text in the engine's unedited copy: Date in the engine's label date order, field
// 100 the postal barcode digits, trailing blanks removed. True for a table field and for 100;
// false with an empty text without an engine, for another id, or (with skipBlank) when the record
// is blank.
bool GetRecordFieldText(DatabaseEngine* engine, int32 fieldId, bool skipBlank, std::string& out);
// The DeliveryPoint of the engine's unedited copy, or without an engine the one computed from
// the return address.
void GetDeliveryPointText(const DatabaseEngine* engine, std::string& out);
// The postal barcode digits of the engine's unedited copy, or of the return address.
void GetPostalCodeDigits(const DatabaseEngine* engine, std::string& out);

// The text a label shows for the field: the current database's record (also while a sheet of
// the active label prints), or the return address with UseReturnAddress set or no database.
void GetCurrentFieldText(int32 fieldId, std::string& out);
// The same in a new handle: memo fields give their block's data, field 100 the postal digits;
// null for an empty value and for a blank record (added and never edited).
MemoryHandle NewCurrentFieldTextHandle(int32 fieldId);

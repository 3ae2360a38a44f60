#pragma once
// The return address: one text per field that stands in for the current record when
// return-address labels print or no database is open, kept in the field table and in the file
// PMLPreview in the program folder. Beside it, the postal routines that derive the two-digit
// delivery point and the digits of the postal barcode.
#include "platform/Types.h"
#include "support/FileLayer.h"

#include <string>
#include <string_view>

class DbRecordBuffer;

// With store, the text (trailing blanks removed, cut at 255 characters) becomes the field's
// return-address text. Otherwise the text is the field's return-address text ("[???]" for an id
// without a row); DeliveryPoint and the postal digits (100) are computed from the other texts.
// Trailing blanks are removed in both cases.
void GetOrSetReturnAddressText(int32 fieldId, bool store, std::string& text);

// The return-address file: PMLPreview (no extension) in the folder of the given PathSpec, one
// 256-byte block (a zero-terminated text) per field of list 1, in list order. A missing file is
// created with empty blocks first. Reading stores each block as its field's text (a block
// without a terminator keeps 255 characters) and stops at the first failed read; writing writes
// every field's text. 0 or the Windows error of the open, read or write.
inline constexpr const char* kReturnAddressFileName = "PMLPreview";
int32 ReadWriteReturnAddressFile(const PathSpec& inFolder, bool write);

// The two delivery-point digits of an address: "99" when none can be found.
void ComputeDeliveryPoint(std::string_view street, std::string_view city, std::string& out);

// The digits of the postal barcode from a ZipCode and the delivery point: the ZipCode's digits
// (at most 11) when they are 5 or 11, else at most 9 of them followed by the delivery point.
void MakePostalDigits(std::string_view zipCode, std::string_view deliveryPoint, std::string& out);

// The DeliveryPoint of a record (its stored field), or without a record the one computed from
// the return address's Street and City.
void DeliveryPointOf(const DbRecordBuffer* record, std::string& out);
// The postal barcode digits of a record (its ZipCode and DeliveryPoint), or without a record of
// the return address.
void PostalDigitsOf(const DbRecordBuffer* record, std::string& out);

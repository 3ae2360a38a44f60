#pragma once
// H_CBaseStruct: the small base of records that are stored in files as a 32-bit length followed
// by their data, read and written field by field through a file object.
#include "platform/Types.h"

class H_CFile;

class H_CBaseStruct {
public:
    virtual ~H_CBaseStruct() = default;
    // Both return 0 or the file error; they report errors themselves and never throw.
    virtual int32 Read(H_CFile& file) = 0;
    virtual int32 Write(H_CFile& file) const = 0;
    // The size of the record's data as the base knows it (0), and that plus the length word.
    virtual int32 DataSize() const { return 0; }
    virtual int32 StoredSize() const { return DataSize() + 4; }
};

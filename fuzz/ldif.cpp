// Reads LDIF of any content: every entry read moves forward, fills a record, and each of its
// values survives being written as a line and read back.
#include "database/DbFileHeader.h"
#include "database/DbRecordBuffer.h"
#include "database/Ldif.h"
#include "database/RecordExchange.h"
#include "fuzz/FuzzMemoryFile.h"

using pmlfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pmlfuzz::MemoryFile file(data, size);
    CLDIF ldif;
    if (ldif.AttachFile(file.Handle()) != 0) return 0;
    ldif.ReadHeader();
    DbRecordBuffer record;
    DbFileHeader header{};
    for (int32 entries = 0; !ldif.IsEndOfFile(); ++entries) {
        Check(entries <= int32(size));
        const int32 rc = ldif.ReadRecord();
        if (rc != 0) {
            Check(ldif.Attributes().empty());
            break;
        }
        Check(!ldif.Attributes().empty());
        StoreLdifEntry(ldif, record, header, nullptr);
        Check(record.GetImageSize() <= record.MaxSize());

        CLDIF line;
        for (const LdifAttribute& a : ldif.Attributes()) {
            line.SetAttribute("value", a.value, kLdifText);
            line.FormatLine();
            line.ParseLine();
            Check(line.GetValue() == a.value);
        }
    }
    ApplyUserFieldNames(nullptr);
    return 0;
}

// Reads vCard text of any content: every card parses, and the values read, written as a card of
// this program and read again, come back the same.
#include "database/DatabaseFieldTable.h"
#include "database/VCard.h"
#include "fuzz/FuzzMemoryFile.h"
#include "platform/Cp1252.h"

#include <string>

using pmlfuzz::Check;

namespace {

// Values the writer cannot carry unchanged: line ends other than CR LF (written as one break)
// and numbers that look like tel: URIs.
bool Comparable(int32 id, const std::string& value)
{
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\n' && (i == 0 || value[i - 1] != '\r')) return false;
        if (value[i] == '\r' && (i + 1 >= value.size() || value[i + 1] != '\n')) return false;
    }
    if (id >= kFieldPhone1 && id <= kFieldFax && value.size() >= 4 && plat::EqualNoCase1252(value.substr(0, 4), "tel:"))
        return false;
    return id != kFieldCategories;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VCardReader reader = VCardReader::FromText(std::string(reinterpret_cast<const char*>(data), size));
    char names[kDbFieldCount][kFieldNameSize] = {};
    char categories[kDbCategoryCount][kDbNameSize] = {};
    reader.ReadUserFieldNames(names);
    reader.ReadCategoryNames(categories);
    for (const auto& name : names) Check(name[kFieldNameSize - 1] == 0);
    for (const auto& name : categories) Check(name[kDbNameSize - 1] == 0);

    for (int32 n = 0; n < reader.CountCards() && n < 64; ++n) {
        Check(reader.ParseCard(n) == 0);
        VCardEntry entry;
        for (int32 id = 1; id <= kDbFieldCount; ++id) entry.SetField(id, reader.GetFieldText(id));
        std::string card;
        entry.WriteCard(card);
        Check(plat::IsValidUtf8(card));
        VCardReader again = VCardReader::FromText(card);
        Check(again.CountCards() == 1 && again.ParseCard(0) == 0);
        for (int32 id = 1; id <= kDbFieldCount; ++id) {
            const std::string value = reader.GetFieldText(id);
            if (Comparable(id, value)) Check(again.GetFieldText(id) == value);
        }
    }
    Check(reader.ParseCard(reader.CountCards()) == 1);
    return 0;
}

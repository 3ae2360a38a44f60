#pragma once
// The program's string table: numbered texts compiled in from resources/strings/*.txt.
// Each line of those files is "<id><TAB><text>"; "\n", "\t", "\r" and "\\" are escapes; lines
// starting with '#' are comments. The files are UTF-8; texts come back as Windows-1252 bytes.
#include "platform/Types.h"

#include <string>

namespace plat {

// False (and an empty text) when the table has no such id.
bool LoadResString(uint32 id, std::string& text);
// The text of the id, or an empty text.
std::string ResString(uint32 id);
bool HasResString(uint32 id);

} // namespace plat

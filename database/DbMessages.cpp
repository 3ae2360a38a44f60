#include "database/DbMessages.h"

#include "platform/Alerts.h"
#include "platform/ProgramFolder.h"
#include "platform/StringTable.h"

#include <string>

void ShowDbMessage(const char* prefix, int32 n)
{
    std::string text = prefix ? prefix : "";
    if (n != 0) text += plat::ResString(kDbMessageGroup + uint32(n));
    plat::Beeps().Beep(plat::BeepKind::Asterisk);
    plat::AlertRequest box;
    box.icon = plat::AlertIcon::Error;
    box.buttons = plat::AlertButtons::Ok;
    box.caption = plat::kApplicationName;
    box.text = text;
    plat::Alerts().Show(box);
}

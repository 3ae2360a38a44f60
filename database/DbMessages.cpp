#include "database/DbMessages.h"

#include "database/DbUiServices.h"

#include "platform/Alerts.h"
#include "platform/StringTable.h"
#include "support/AlertMessages.h"

#include <string>

void ShowDbMessage(const char* prefix, int32 n, const std::string& line)
{
    std::string text = prefix ? prefix : "";
    if (n != 0) text += plat::ResString(uint32(kMsgGroupDatabase + n));
    if (!line.empty()) text += "\n" + line;
    PlayBeep(4);
    plat::AlertRequest box;
    box.icon = plat::AlertIcon::Error;
    box.buttons = plat::AlertButtons::Ok;
    box.caption = AlertCaption();
    box.text = text;
    // While one of the engine's windows is open the hooks library hears of the box around it.
    const bool windowOpen = OpenDbWindowCount() > 0;
    if (windowOpen) DbUi().CallHooks(6, 0);
    plat::Alerts().Show(box);
    if (windowOpen) DbUi().CallHooks(6, 1);
}

/*
 * Configures the shared names dialog for "User Field 1" to "User Field 4".
 */
#include "dbui/DlgUserFields.h"

CDlgUserFields::CDlgUserFields(QWidget* parent)
    : NamesDialog(parent, "Name User Fields", IdFirstName, kCount, kMaxNameChars,
                  [](int i) { return QStringLiteral("User Field %1").arg(i + 1); })
{
}

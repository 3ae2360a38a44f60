/*
 * Configures the shared names dialog for 14 rows labelled "1." to "14.".
 */
#include "dbui/DlgUserCategories.h"

CDlgUserCategories::CDlgUserCategories(QWidget* parent)
    : NamesDialog(parent, "Name User Categories", IdFirstName, kCount, 0,
                  [](int i) { return QString::number(i + 1) + QLatin1Char('.'); })
{
}

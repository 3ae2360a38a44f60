/*
 * Lists the open databases by file name and carries the choice as a 1-based number, which the
 * caller sets before opening and reads after OK.
 */
#include "dialogs/ChangeDBto.h"

#include "database/OpenDatabaseList.h"
#include "dialogs/PrintDialog.h"
#include "platform/Cp1252.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

CDlgChangeDBto::CDlgChangeDBto(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Change Database"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Change Database to:"), this));
    list_ = new QComboBox(this);
    FwSetControlId(list_, IdDatabases);
    layout->addWidget(list_);
    AddOkCancelRow(this, layout);
}

bool CDlgChangeDBto::OnInitDialog()
{
    list_->clear();
    const int32 count = CountOpenDatabases();
    for (int32 n = 1; n <= count; ++n) {
        std::string name;
        GetOpenDatabaseFileName(n, name);
        list_->addItem(plat::FromCp1252(name));
    }
    // A number out of range selects nothing: with 3 databases, 2 selects row 1, while 0 or 4 gives
    // -1, which OnOK turns into 0.
    list_->setCurrentIndex(databaseNumber > 0 && databaseNumber <= count ? databaseNumber - 1 : -1);
    return true;
}

void CDlgChangeDBto::OnOK()
{
    databaseNumber = int16(list_->currentIndex() + 1);
    EndDialog(IdOk);
}

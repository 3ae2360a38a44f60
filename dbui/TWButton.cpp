#include "dbui/TWButton.h"

#include "dbui/DBDocument.h"
#include "platform/Cp1252.h"

#include <QMouseEvent>

CTWButton::CTWButton(QWidget* parent) : QCheckBox(parent) { setFocusPolicy(Qt::NoFocus); }

void CTWButton::SetCategoryName(const std::string& name)
{
    // An '&' is shown as it stands, not taken as a mnemonic.
    QString text = plat::FromCp1252(name);
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (text != this->text()) setText(text);
}

bool CTWButton::ToggleOnLeftButton(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return false;
    setChecked(!isChecked());
    if (document_ && !document_->IsLoadingControls()) document_->SetRecordChanged(true);
    event->accept();
    return true;
}

void CTWButton::mousePressEvent(QMouseEvent* event)
{
    if (!ToggleOnLeftButton(event)) QCheckBox::mousePressEvent(event);
}

void CTWButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!ToggleOnLeftButton(event)) QCheckBox::mouseDoubleClickEvent(event);
}

void CTWButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The press was taken: the release must not click the box a second time.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QCheckBox::mouseReleaseEvent(event);
}

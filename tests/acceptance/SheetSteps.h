#pragma once
// Steps on the database window's property sheets (Data Entry Options, Preferences): a page
// chosen by its tab, a radio button clicked on its mark.
#include "platform/framework/FwModal.h"
#include "tests/acceptance/JourneyKit.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>

namespace journey {

inline QTabBar* SheetTabs(QDialog& sheet)
{
    auto* tabs = sheet.findChild<QTabWidget*>();
    return tabs ? tabs->tabBar() : nullptr;
}

// A page of a sheet, chosen by clicking its tab.
inline void ClickTab(QDialog& sheet, int index)
{
    QTabBar* bar = SheetTabs(sheet);
    ASSERT_TRUE(bar && index < bar->count());
    Click(bar, bar->tabRect(index).center());
    ASSERT_EQ(bar->currentIndex(), index) << "the tab did not open its page";
}

// A radio button of a dialog, clicked on its round mark (a person aims there or at its text; the
// button itself may reach across the whole page).
inline void ClickRadio(QDialog& d, int id)
{
    QWidget* radio = FwFindControl(&d, id);
    ASSERT_TRUE(radio && radio->isVisible());
    Click(radio, QPoint(radio->height() / 2, radio->height() / 2));
    ASSERT_TRUE(static_cast<QAbstractButton*>(radio)->isChecked()) << "radio button " << id << " is not on";
}

} // namespace journey

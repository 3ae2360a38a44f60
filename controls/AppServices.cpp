/*
 * Holds the program's single set of callbacks and tells which of them are still empty. Services
 * hands out a reference that can be written to, so whoever installs an entry and whoever calls it
 * share the same object. EmptyServiceEntries only reads the set it is given and calls none of its
 * entries.
 */
#include "controls/AppServices.h"

#include <utility>

AppServices& Services()
{
    // Built on the first call, so entries can be installed before main whatever the order in which
    // other files' static objects start.
    static AppServices services;
    return services;
}

std::vector<std::string> EmptyServiceEntries(const AppServices& s)
{
    // Each flag is true when the std::function holds a target; the names come back in the order of
    // this table.
    const std::pair<const char*, bool> entries[] = {
        {"addDocTemplates", bool(s.addDocTemplates)},
        {"enableSplash", bool(s.enableSplash)},
        {"showSplash", bool(s.showSplash)},
        {"isSplashOpen", bool(s.isSplashOpen)},
        {"splashFilter", bool(s.splashFilter)},
        {"enumerateFonts", bool(s.enumerateFonts)},
        {"createClipboardWindow", bool(s.createClipboardWindow)},
        {"destroyClipboardWindow", bool(s.destroyClipboardWindow)},
        {"isClipboardVisible", bool(s.isClipboardVisible)},
        {"showClipboard", bool(s.showClipboard)},
        {"createFontPopupWindow", bool(s.createFontPopupWindow)},
        {"destroyFontPopupWindow", bool(s.destroyFontPopupWindow)},
        {"runLabelChooser", bool(s.runLabelChooser)},
        {"pageSetup", bool(s.pageSetup)},
        {"printSetup", bool(s.printSetup)},
        {"createToolBarContents", bool(s.createToolBarContents)},
        {"attributePopup", bool(s.attributePopup)},
        {"fillFontList", bool(s.fillFontList)},
        {"saveFontSelection", bool(s.saveFontSelection)},
        {"restoreFontSelection", bool(s.restoreFontSelection)},
        {"enableToolBarControls", bool(s.enableToolBarControls)},
        {"fillFieldLists", bool(s.fillFieldLists)},
        {"selectSortField", bool(s.selectSortField)},
        {"selectInsertField", bool(s.selectInsertField)},
        {"setFindChoice", bool(s.setFindChoice)},
        {"enableInsertField", bool(s.enableInsertField)},
        {"enableFontControls", bool(s.enableFontControls)},
        {"showTextAttributes", bool(s.showTextAttributes)},
        {"currentDatabaseFileName", bool(s.currentDatabaseFileName)},
        {"setDbSortChoice", bool(s.setDbSortChoice)},
        {"setDbFindChoice", bool(s.setDbFindChoice)},
        {"fillDbFieldLists", bool(s.fillDbFieldLists)},
        {"renameDbFieldMenuItems", bool(s.renameDbFieldMenuItems)},
        {"makePrinterDC", bool(s.makePrinterDC)},
        {"printerPage", bool(s.printerPage)},
        {"labelPrintPage", bool(s.labelPrintPage)},
        {"labelSheetPage", bool(s.labelSheetPage)},
        {"printDialogSetup", bool(s.printDialogSetup)},
        {"keepPrinterSetup", bool(s.keepPrinterSetup)},
        {"pendingChoice", bool(s.pendingChoice)},
        {"sendChoice", bool(s.sendChoice)},
    };
    // Compares sizes to count entries: this relies on AppServices holding nothing but
    // std::function members, all of one size whatever their signature. A member added there
    // without a row here stops the build.
    static_assert(sizeof(entries) / sizeof(entries[0]) * sizeof(std::function<void()>) == sizeof(AppServices),
                  "every entry of AppServices is listed");
    // The names are copied into strings, and an empty result means every entry is filled.
    std::vector<std::string> empty;
    for (const auto& [name, filled] : entries)
        if (!filled) empty.push_back(name);
    return empty;
}

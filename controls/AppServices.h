#pragma once
// The one way from the program's windows to the application and back: what start-up, shut-down
// and the main frame call in the program's other windows and services (the splash window, the
// clipboard window, the font lists and popups, the attribute menus, the toolbars, the printer
// set-up), and what the dialogs and the database windows below the application ask of it (its
// printer and pages, the print dialog's set-up, the main frame's pending choice, the database
// tool bar and field menus). Each piece installs its own entries when it is built into the
// program (the application's answers: app/LabelsAppLink.cpp, before main and again with every
// application object, into the entries still empty). A start-up test checks that the program
// itself has filled each one in (EmptyServiceEntries). The printer's and the choices' entries
// answer without an application object too; a caller of the database tool bar's and the field
// menus' entries skips one that is empty.
#include "document/LabelStock.h"
#include "platform/Dc.h"
#include "platform/PrinterSetup.h"
#include "platform/Rect.h"
#include "platform/Types.h"
#include "support/FileLayer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CLabelsApp;
class CMainFrame;
class FwMenu;
class FwObject;
class QEvent;
class QObject;

struct AppServices {
    // Document templates: adds the label (129) and database (130) templates.
    std::function<void(CLabelsApp&)> addDocTemplates;

    // Splash window (also the About box).
    std::function<void(bool)> enableSplash;                 // allow or forbid it
    std::function<void(CMainFrame&, int milliseconds)> showSplash; // opens when allowed
    std::function<bool()> isSplashOpen;
    std::function<bool(QObject*, QEvent*)> splashFilter;    // true: the event was the splash's

    // Installed fonts: enumerates every face of every script.
    std::function<void()> enumerateFonts;

    // Clipboard window with its swap file; false fails start-up.
    std::function<bool(const PathSpec&)> createClipboardWindow;
    std::function<void()> destroyClipboardWindow;
    std::function<bool()> isClipboardVisible;
    std::function<void(bool show)> showClipboard;

    // Font popup window (command 33257 with its face-type bitmaps).
    std::function<void()> createFontPopupWindow;
    std::function<void()> destroyFontPopupWindow;

    // New Label: the label chooser; true on OK, after it filled the pending label type.
    std::function<bool(CLabelsApp&)> runLabelChooser;

    // Printer set-up (Page Setup 32836, Print Setup 57606).
    std::function<void()> pageSetup;
    std::function<void()> printSetup;

    // Main frame: its toolbars' contents, the attribute popups hung into the menu bars, the
    // text toolbar's font list and the current database's file name.
    std::function<bool(CMainFrame&)> createToolBarContents;
    // The popup that replaces the menu item `itemId` (33088, 33138, ...), or null.
    std::function<FwMenu*(CMainFrame&, uint32 itemId)> attributePopup;
    std::function<void(CMainFrame&)> fillFontList;
    std::function<void(CMainFrame&)> saveFontSelection;
    std::function<void(CMainFrame&)> restoreFontSelection;
    std::function<void(CMainFrame&, bool databaseActive, bool active)> enableToolBarControls;
    // The database toolbar's boxes, for the database windows and their commands: refill the
    // sort and insert-field boxes, select an entry (-1 none), show a find choice (-1: the text).
    std::function<void(CMainFrame&)> fillFieldLists;
    std::function<void(CMainFrame&, int32 index)> selectSortField;
    std::function<void(CMainFrame&, int32 index)> selectInsertField;
    std::function<void(CMainFrame&, int32 index, const std::string& text)> setFindChoice;
    // The toolbar effects of the label document's command flags 130 (insert-field box) and
    // 131/132 (face and size boxes).
    std::function<void(CMainFrame&, bool on)> enableInsertField;
    std::function<void(CMainFrame&, bool on)> enableFontControls;
    // The text toolbar shows text attributes: face index (-1111 mixed, -1 none), size (-1 or
    // -1111 none), style bits (1 bold, 2 italic, 4 underline; -1 and -1111 unknown), alignment
    // and line spacing.
    std::function<void(CMainFrame&, int32 faceIndex, int32 size, int32 style, int32 alignment, int32 spacing)>
        showTextAttributes;
    std::function<std::string()> currentDatabaseFileName;
    // The database tool bar and the main frame's database field menu: the sort combo's item,
    // the search-option combo's choice, the tool bar's field lists filled again and the field
    // menu's items renamed (after the user fields were renamed).
    std::function<void(int32 item)> setDbSortChoice;
    std::function<void(int32 choice)> setDbFindChoice;
    std::function<void()> fillDbFieldLists;
    std::function<void()> renameDbFieldMenuItems;

    // The application's printer: a context for it, false when none could be made (the PDF
    // printer with no file of its own prints to `pdfFile` when one is given); its paper and
    // printable rectangle in points and its dots per inch (any may be null), true when a printer
    // answered, else the fallback page and false.
    std::function<bool(std::unique_ptr<plat::Dc>* dc, const std::string& pdfFile)> makePrinterDC;
    std::function<bool(plat::Size* paper, plat::Rect* printable, int* xRes, int* yRes)> printerPage;
    // The paper a print of the label type goes on and its printable rectangle, in points: the
    // type's own sheet while the PDF printer prints on it (labelSheetPage true), else the
    // printer's page. labelSheetPage fills nothing when it is false.
    std::function<void(const TLabel_2& label, plat::Size* paper, plat::Rect* printable)> labelPrintPage;
    std::function<bool(const TLabel_2& label, plat::Size* paper, plat::Rect* printable)> labelSheetPage;
    // The set-up the print dialog starts from (none when there is no printer), and the printer
    // chosen there kept as the application's.
    std::function<std::optional<plat::PrinterSetup>()> printDialogSetup;
    std::function<void(const plat::PrinterSetup& setup)> keepPrinterSetup;
    // The choice a tool bar box or the font list left with the main frame before its command
    // (controls/Choices.h), null when there is none; sendChoice makes `choice` the pending one
    // and sends `command` through the main frame (without a main frame nothing happens).
    std::function<FwObject*()> pendingChoice;
    std::function<void(std::unique_ptr<FwObject> choice, uint32 command)> sendChoice;
};

// The program's one set.
AppServices& Services();
// The names of the entries of `services` that nobody has filled in.
std::vector<std::string> EmptyServiceEntries(const AppServices& services);

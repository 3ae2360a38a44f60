#pragma once
// What the dialogs and the database windows ask of the application above them: its printer (a
// context, the page and a label type's page, the set-up the print dialog starts from and keeps),
// the main frame's pending tool bar choice, and the database tool bar and field menus. The
// application implements it (app/LabelsAppLink.cpp) and installs it before main runs in every
// program that links it; a program without the application has none, and TheApplication() then
// stops the program.
#include "document/LabelStock.h"
#include "platform/Dc.h"
#include "platform/PrinterSetup.h"
#include "platform/Rect.h"

#include <memory>
#include <optional>
#include <string>

class FwObject;

class ApplicationLink {
public:
    virtual ~ApplicationLink() = default;

    // A context for the application's printer; false when none could be made. The PDF printer
    // with no file of its own prints to `pdfFile` when one is given.
    virtual bool PrinterDC(std::unique_ptr<plat::Dc>* dc, const std::string& pdfFile) = 0;
    // The printer's paper and printable rectangle in points and its dots per inch (any of them
    // may be null); true when a printer answered, else the fallback page and false.
    virtual bool PrinterPage(plat::Size* paper, plat::Rect* printable, int* xRes, int* yRes) = 0;
    // The paper a print of the label type goes on and its printable rectangle, in points: the
    // type's own sheet while the PDF printer prints on it (LabelSheetPage true), else the
    // printer's page. LabelSheetPage fills nothing when it is false.
    virtual void LabelPrintPage(const TLabel_2& label, plat::Size* paper, plat::Rect* printable) = 0;
    virtual bool LabelSheetPage(const TLabel_2& label, plat::Size* paper, plat::Rect* printable) = 0;
    // The set-up the print dialog starts from; none when there is no printer.
    virtual std::optional<plat::PrinterSetup> PrintDialogSetup() = 0;
    // The printer chosen in the print dialog becomes the application's.
    virtual void KeepPrinterSetup(const plat::PrinterSetup& setup) = 0;

    // The choice a tool bar box or the font list left with the main frame before its command
    // (controls/Choices.h); null when there is none. SendChoice makes `choice` the pending one
    // and sends `command` through the main frame; without a main frame nothing happens.
    virtual FwObject* PendingChoice() = 0;
    virtual void SendChoice(std::unique_ptr<FwObject> choice, uint32 command) = 0;

    // The database tool bar shows the sort box's item and the find box's choice; after the user
    // fields were renamed, the field menus' items and the tool bar's field lists follow.
    virtual void ShowDbSortChoice(int32 item) = 0;
    virtual void ShowDbFindChoice(int32 choice) = 0;
    virtual void DbFieldsRenamed() = 0;
};

// The installed link; without one the program stops with a message.
ApplicationLink& TheApplication();
// Installs the link (the application does, before main); returns the one it replaces.
ApplicationLink* SetApplicationLink(ApplicationLink* link);

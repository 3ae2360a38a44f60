#pragma once
// The printer set-up the application keeps (which printer, its paper, the PDF printer's file and
// the copy count), the list of printers to choose from, and making a print device for a set-up.
//
// The list always starts with the PDF printer ("PDF file", an empty name in a set-up), followed
// by the system's CUPS queues. The default printer is CUPS's default destination, else the PDF
// printer. Tests install a list of their own (FakePrinters) so that nothing reaches a real queue.
#include "platform/PrintDevice.h"
#include "platform/ImagePrintDevice.h"

#include <QPageLayout>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace plat {

inline constexpr const char* kPdfPrinterName = "PDF file";

struct PrinterSetup {
    // A CUPS queue (Windows-1252 text); empty for the PDF printer.
    std::string printerName;
    // Paper and orientation; the margins typed in Page Setup are kept but printing ignores them.
    QPageLayout pageLayout;
    // The PDF printer's file (Windows-1252 path); empty: the document's own (DefaultPdfTarget).
    std::string outputFile;
    // Always 1: the program prints every copy itself.
    int32 copies = 1;
    // The user chose the paper (Page Setup or Properties). Until then the PDF printer, which has
    // no paper of its own, prints on the sheet of the label type.
    bool paperChosen = false;
};

struct PrinterEntry {
    std::string name;        // as in PrinterSetup::printerName
    std::string displayName; // "PDF file" or the queue's description
    std::string status;      // "Ready", "Printing", "Stopped" (empty when unknown)
    std::string location;
};

class PrinterList {
public:
    virtual ~PrinterList() = default;
    // Every printer, in the order shown.
    virtual std::vector<PrinterEntry> List() const = 0;
    // The default printer's set-up; none when there is no printer at all.
    virtual std::optional<PrinterSetup> DefaultSetup() const = 0;
    // The set-up of a printer of the list with its own default paper; none for an unknown name.
    virtual std::optional<PrinterSetup> SetupFor(const std::string& name) const = 0;
    // A device for the set-up; null when that printer is not there.
    virtual std::unique_ptr<PrintDevice> Create(const PrinterSetup& setup) const = 0;
};

// The list in use (the system's until another is installed).
PrinterList& Printers();
// Installs a list (not owned; null restores the system's). Returns the previous one.
PrinterList* SetPrinters(PrinterList* list);
std::unique_ptr<PrintDevice> CreatePrintDevice(const PrinterSetup& setup);

// The paper of the PDF printer until Page Setup changes it: Letter where the locale measures in
// inches, else A4.
QPageLayout DefaultPdfLayout();

// A QPrinter standing for the set-up's printer in the page set-up dialog: the queue's own when
// the system has it, else a PDF printer; with the set-up's paper.
std::unique_ptr<QPrinter> NewSetupPrinter(const PrinterSetup& setup);

// The PDF printer and the CUPS queues.
class SystemPrinters final : public PrinterList {
public:
    std::vector<PrinterEntry> List() const override;
    std::optional<PrinterSetup> DefaultSetup() const override;
    std::optional<PrinterSetup> SetupFor(const std::string& name) const override;
    std::unique_ptr<PrintDevice> Create(const PrinterSetup& setup) const override;
};

// A list for tests: each entry is the real PDF printer or an image printer of a configuration
// (whose devices share one record); the first entry is the default unless another is named.
class FakePrinters final : public PrinterList {
public:
    void AddPdf();
    std::shared_ptr<ImagePrintRecord> AddImage(const std::string& name, const ImagePrinterConfig& config);
    void SetDefault(const std::string& name) { default_ = name; }
    ImagePrinterConfig* Config(const std::string& name);
    std::shared_ptr<ImagePrintRecord> Record(const std::string& name);

    std::vector<PrinterEntry> List() const override;
    std::optional<PrinterSetup> DefaultSetup() const override;
    std::optional<PrinterSetup> SetupFor(const std::string& name) const override;
    std::unique_ptr<PrintDevice> Create(const PrinterSetup& setup) const override;

private:
    struct Entry {
        std::string name;
        bool pdf = false;
        ImagePrinterConfig config;
        std::shared_ptr<ImagePrintRecord> record;
    };
    const Entry* Find(const std::string& name) const;
    std::vector<Entry> entries_;
    std::optional<std::string> default_;
};

// Installs a fake list for the lifetime of a scope (empty: no printer at all).
class ScopedFakePrinters {
public:
    ScopedFakePrinters() : previous_(SetPrinters(&printers)) {}
    ~ScopedFakePrinters() { SetPrinters(previous_); }
    ScopedFakePrinters(const ScopedFakePrinters&) = delete;
    ScopedFakePrinters& operator=(const ScopedFakePrinters&) = delete;
    FakePrinters printers;

private:
    PrinterList* previous_;
};

} // namespace plat

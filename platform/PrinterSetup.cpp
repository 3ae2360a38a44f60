/*
 * Lists the printers, makes set-ups for them and turns a set-up into a print device. The free
 * functions go through one current list, either the system's or an installed one, so replacing it
 * redirects device creation as well. An empty printer name stands for the PDF printer throughout,
 * and other names are looked up again at each call. The fake list answers the same calls from
 * entries held in memory, where image printers share their records with the caller.
 */
#include "platform/PrinterSetup.h"

#include "platform/Cp1252.h"

#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>

namespace plat {

namespace {

SystemPrinters& TheSystemPrinters()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static SystemPrinters list;
    return list;
}

PrinterList* g_printers = nullptr;

PrinterEntry PdfEntry() { return {std::string(), kPdfPrinterName, "Ready", std::string()}; }

PrinterSetup PdfSetup() { return {std::string(), DefaultPdfLayout(), std::string(), 1}; }

std::unique_ptr<PrintDevice> NewPdfDevice(const PrinterSetup& setup)
{
    // An invalid layout means no paper is set, so the locale's default sheet is used.
    return std::make_unique<PdfPrintDevice>(setup.pageLayout.isValid() ? setup.pageLayout : DefaultPdfLayout(),
                                            setup.outputFile);
}

std::string StateText(QPrinter::PrinterState state)
{
    switch (state) {
    case QPrinter::Idle: return "Ready";
    case QPrinter::Active: return "Printing";
    case QPrinter::Aborted:
    case QPrinter::Error: return "Stopped";
    }
    // Reached only for a state value outside the cases above; the status is then empty.
    return std::string();
}

} // namespace

PrinterList& Printers() { return g_printers ? *g_printers : TheSystemPrinters(); }

PrinterList* SetPrinters(PrinterList* list)
{
    PrinterList* previous = g_printers ? g_printers : &TheSystemPrinters();
    // The system's list is stored as null but handed back as a real pointer. Passing the returned
    // pointer in again therefore restores either kind, and nested replacements must be undone in
    // reverse order.
    g_printers = list == &TheSystemPrinters() ? nullptr : list;
    return previous;
}

std::unique_ptr<PrintDevice> CreatePrintDevice(const PrinterSetup& setup) { return Printers().Create(setup); }

QPageLayout DefaultPdfLayout()
{
    const bool inches = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

std::unique_ptr<QPrinter> NewSetupPrinter(const PrinterSetup& setup)
{
    std::unique_ptr<QPrinter> printer;
    const QPrinterInfo info =
        setup.printerName.empty() ? QPrinterInfo() : QPrinterInfo::printerInfo(FromCp1252(setup.printerName));
    // Null for an empty name and also for a queue the system does not have; both get a PDF
    // printer.
    if (!info.isNull()) {
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
    }
    printer->setPageLayout(setup.pageLayout.isValid() ? setup.pageLayout : DefaultPdfLayout());
    return printer;
}

// ---------------------------------------------------------------- the system's printers

std::vector<PrinterEntry> SystemPrinters::List() const
{
    std::vector<PrinterEntry> list{PdfEntry()};
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        PrinterEntry e;
        e.name = ToCp1252(info.printerName());
        // A queue without a description is shown under its own name.
        e.displayName = ToCp1252(info.description().isEmpty() ? info.printerName() : info.description());
        e.status = StateText(info.state());
        e.location = ToCp1252(info.location());
        list.push_back(std::move(e));
    }
    return list;
}

std::optional<PrinterSetup> SystemPrinters::DefaultSetup() const
{
    const QString name = QPrinterInfo::defaultPrinterName();
    // The default queue may be unknown by the time it is looked up; the PDF printer then takes its
    // place, so this list always gives a set-up.
    if (!name.isEmpty())
        if (auto setup = SetupFor(ToCp1252(name))) return setup;
    return PdfSetup();
}

std::optional<PrinterSetup> SystemPrinters::SetupFor(const std::string& name) const
{
    if (name.empty()) return PdfSetup();
    const QPrinterInfo info = QPrinterInfo::printerInfo(FromCp1252(name));
    if (info.isNull()) return std::nullopt;
    PrinterSetup setup;
    setup.printerName = name;
    const QPageSize size = info.defaultPageSize();
    // The margins are zero here because CupsPrintDevice puts in the queue's minimum margins
    // itself.
    setup.pageLayout = QPageLayout(size.isValid() ? size : DefaultPdfLayout().pageSize(), QPageLayout::Portrait,
                                   QMarginsF());
    return setup;
}

std::unique_ptr<PrintDevice> SystemPrinters::Create(const PrinterSetup& setup) const
{
    if (setup.printerName.empty()) return NewPdfDevice(setup);
    // The set-up may be older than the current queues, so the name is checked before a job can be
    // started on it.
    if (QPrinterInfo::printerInfo(FromCp1252(setup.printerName)).isNull()) return nullptr;
    return std::make_unique<CupsPrintDevice>(setup.printerName, setup.pageLayout);
}

// ---------------------------------------------------------------- the fake list

void FakePrinters::AddPdf()
{
    // The name stays empty, which is how Find matches a set-up for the PDF printer.
    Entry e;
    e.pdf = true;
    entries_.push_back(std::move(e));
}

std::shared_ptr<ImagePrintRecord> FakePrinters::AddImage(const std::string& name, const ImagePrinterConfig& config)
{
    Entry e;
    e.name = name;
    e.config = config;
    e.record = std::make_shared<ImagePrintRecord>();
    // Copied rather than moved, because e.record is still needed for the return. The caller, the
    // entry and its devices then share one record.
    entries_.push_back(e);
    return e.record;
}

const FakePrinters::Entry* FakePrinters::Find(const std::string& name) const
{
    // The first match wins, so a second entry of the same name is never reached through this
    // lookup.
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

ImagePrinterConfig* FakePrinters::Config(const std::string& name)
{
    for (Entry& e : entries_)
        if (e.name == name && !e.pdf) return &e.config;
    return nullptr;
}

std::shared_ptr<ImagePrintRecord> FakePrinters::Record(const std::string& name)
{
    const Entry* e = Find(name);
    // Null for an unknown name and also for the PDF entry, which has no record.
    return e ? e->record : nullptr;
}

std::vector<PrinterEntry> FakePrinters::List() const
{
    std::vector<PrinterEntry> list;
    for (const Entry& e : entries_)
        list.push_back(e.pdf ? PdfEntry() : PrinterEntry{e.name, e.name, "Ready", std::string()});
    return list;
}

std::optional<PrinterSetup> FakePrinters::DefaultSetup() const
{
    if (entries_.empty()) return std::nullopt;
    // A default that names no entry is passed over in favour of the first one.
    if (default_)
        if (auto setup = SetupFor(*default_)) return setup;
    return SetupFor(entries_.front().name);
}

std::optional<PrinterSetup> FakePrinters::SetupFor(const std::string& name) const
{
    const Entry* e = Find(name);
    if (!e) return std::nullopt;
    if (e->pdf) return PdfSetup();
    PrinterSetup setup;
    setup.printerName = name;
    const ImagePrinterConfig& c = e->config;
    // Converts pixels to points of 1/72 inch: 2550 by 3300 pixels at 300 dpi give 612 by 792
    // points, which is Letter. The test also prevents a division by zero; if it fails, the layout
    // stays invalid.
    if (c.dpiX > 0 && c.dpiY > 0 && c.paperWidth > 0 && c.paperHeight > 0)
        setup.pageLayout = QPageLayout(QPageSize(QSizeF(c.paperWidth * 72.0 / c.dpiX, c.paperHeight * 72.0 / c.dpiY),
                                                 QPageSize::Point),
                                       QPageLayout::Portrait, QMarginsF());
    return setup;
}

std::unique_ptr<PrintDevice> FakePrinters::Create(const PrinterSetup& setup) const
{
    const Entry* e = Find(setup.printerName);
    if (!e) return nullptr;
    if (e->pdf) return NewPdfDevice(setup);
    // Each call makes a new device, but all devices of an entry write to the same record, so it
    // can be read after a device is gone.
    return std::make_unique<ImagePrintDevice>(e->config, e->record);
}

} // namespace plat

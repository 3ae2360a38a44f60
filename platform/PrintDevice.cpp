#include "platform/PrintDevice.h"

#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "platform/FileRename.h"
#include "platform/WinErrors.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <cups/cups.h>

namespace plat {

// ---------------------------------------------------------------- the job's order

PrintDevice::~PrintDevice() = default;

int32 PrintDevice::Fail(int32 error)
{
    lastError_ = error ? error : kErrGeneralFailure;
    return -1;
}

int32 PrintDevice::StartDoc(const std::string& docName)
{
    if (inDoc_) return Fail(kErrInvalidParameter);
    static int32 jobs = 0;
    pages_ = 0;
    if (const int32 rc = BeginJob(docName)) return Fail(rc);
    inDoc_ = true;
    lastError_ = 0;
    jobs = jobs == INT32_MAX ? 1 : jobs + 1;
    return jobs;
}

int32 PrintDevice::StartPage()
{
    if (!inDoc_ || inPage_) return Fail(kErrInvalidParameter);
    if (const int32 rc = BeginPage(pages_ + 1)) return Fail(rc);
    inPage_ = true;
    return 1;
}

int32 PrintDevice::EndPage()
{
    if (!inPage_) return Fail(kErrInvalidParameter);
    inPage_ = false;
    ++pages_;
    if (const int32 rc = FinishPage(pages_)) return Fail(rc);
    return 1;
}

int32 PrintDevice::EndDoc()
{
    if (!inDoc_) return Fail(kErrInvalidParameter);
    if (inPage_) {
        // A page left open is part of the document.
        inPage_ = false;
        ++pages_;
        if (const int32 rc = FinishPage(pages_)) {
            CancelJob();
            inDoc_ = false;
            return Fail(rc);
        }
    }
    inDoc_ = false;
    if (const int32 rc = FinishJob()) return Fail(rc);
    return 1;
}

int32 PrintDevice::AbortDoc()
{
    if (!inDoc_) return Fail(kErrInvalidParameter);
    inDoc_ = inPage_ = false;
    CancelJob();
    return 1;
}

void PrintDevice::AbortIfInJob()
{
    if (inDoc_) AbortDoc();
}

DeviceCaps PrinterCaps(const QPrinter& printer)
{
    DeviceCaps caps;
    caps.printer = true;
    caps.dpiX = caps.dpiY = printer.resolution();
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    caps.width = qRound(page.width());
    caps.height = qRound(page.height());
    caps.physicalWidth = qRound(paper.width());
    caps.physicalHeight = qRound(paper.height());
    caps.physicalOffsetX = qRound(page.left() - paper.left());
    caps.physicalOffsetY = qRound(page.top() - paper.top());
    return caps;
}

namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new empty file for the job's output, closed again so that the printer can write it.
int32 MakeJobFile(const std::string& folder, std::string& path)
{
    FileHandle h = kInvalidFileHandle;
    const int32 rc = CreateUniqueFile(folder, ".PMLprint", h, path);
    if (rc) return rc;
    CloseFile(h);
    return 0;
}

// A spool file that the printer engine has written completely, through to the disk.
int32 SyncWrittenFile(const std::string& path)
{
    PathStatus st;
    if (StatPath(path, st) || st.size <= 0) return kErrWriteFault;
    FileHandle h = kInvalidFileHandle;
    if (const int32 rc = OpenFile(path, kAccessRead, FileCreation::OpenExisting, h)) return rc;
    const int32 rc = SyncFile(h);
    CloseFile(h);
    return rc;
}

std::unique_ptr<QPrinter> NewPdfPrinter(const QPageLayout& layout, bool fullPage)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(kPrintResolution);
    printer->setColorMode(QPrinter::Color);
    if (layout.isValid()) printer->setPageLayout(layout);
    printer->setFullPage(fullPage);
    return printer;
}

} // namespace

// ---------------------------------------------------------------- the PDF printer

std::string DefaultPdfTarget(const std::string& docName)
{
    std::string name;
    for (char c : docName) name += (uint8(c) < 0x20 || c == '/' || c == 0x7F) ? '_' : c;
    while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(0, 1);
    if (name.empty()) name = "Untitled";
    if (name.size() < 4 || ToLower1252(name.substr(name.size() - 4)) != ".pdf") name += ".pdf";
    std::string folder;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();
    if (!PathFromQString(documents, folder)) folder = ".";
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + name;
}

PdfPrintDevice::PdfPrintDevice(const QPageLayout& layout, std::string target)
    : target_(std::move(target))
{
    QPageLayout whole = layout;
    if (whole.isValid()) whole.setMargins(QMarginsF());
    printer_ = NewPdfPrinter(whole, true);
}

PdfPrintDevice::~PdfPrintDevice() { AbortIfInJob(); }

DeviceCaps PdfPrintDevice::Caps() const { return PrinterCaps(*printer_); }

int32 PdfPrintDevice::BeginJob(const std::string& docName)
{
    jobTarget_ = target_.empty() ? DefaultPdfTarget(docName) : target_;
    if (jobTarget_.empty() || jobTarget_.back() == '/') return kErrInvalidParameter;
    if (const int32 rc = MakeJobFile(FolderOf(jobTarget_), temp_)) return rc;
    printer_->setOutputFileName(PathToQString(temp_));
    printer_->setDocName(FromCp1252(docName));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        DeletePath(temp_);
        temp_.clear();
        return kErrWriteFault;
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
    return 0;
}

int32 PdfPrintDevice::BeginPage(int32 page)
{
    if (page > 1 && !printer_->newPage()) return kErrWriteFault;
    return 0;
}

int32 PdfPrintDevice::FinishPage(int32) { return 0; }

int32 PdfPrintDevice::FinishJob()
{
    const bool ended = painter_->end();
    painter_.reset();
    int32 rc = ended ? SyncWrittenFile(temp_) : kErrWriteFault;
    if (!rc) rc = RenamePath(temp_, jobTarget_);
    if (rc) DeletePath(temp_);
    temp_.clear();
    return rc;
}

void PdfPrintDevice::CancelJob()
{
    if (painter_) painter_->end();
    painter_.reset();
    if (!temp_.empty()) DeletePath(temp_);
    temp_.clear();
}

// ---------------------------------------------------------------- CUPS queues

CupsPrintDevice::CupsPrintDevice(std::string queue, const QPageLayout& layout) : queue_(std::move(queue))
{
    QPageLayout spool = layout;
    const QPrinterInfo info = QPrinterInfo::printerInfo(FromCp1252(queue_));
    if (!info.isNull()) {
        // The queue's own paper rules: its minimum margins for the chosen paper.
        QPrinter native(info, QPrinter::HighResolution);
        if (layout.isValid()) {
            native.setPageSize(layout.pageSize());
            native.setPageOrientation(layout.orientation());
        }
        const QPageLayout q = native.pageLayout();
        spool = QPageLayout(q.pageSize(), q.orientation(), q.minimumMargins(), q.units());
    }
    printer_ = NewPdfPrinter(spool, false);
}

CupsPrintDevice::~CupsPrintDevice() { AbortIfInJob(); }

DeviceCaps CupsPrintDevice::Caps() const { return PrinterCaps(*printer_); }

int32 CupsPrintDevice::BeginJob(const std::string& docName)
{
    if (queue_.empty()) return kErrInvalidParameter;
    std::string folder;
    if (!PathFromQString(QDir::tempPath(), folder)) return kErrPathNotFound;
    if (const int32 rc = MakeJobFile(folder, spool_)) return rc;
    title_ = docName;
    printer_->setOutputFileName(PathToQString(spool_));
    printer_->setDocName(FromCp1252(docName));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        DeletePath(spool_);
        spool_.clear();
        return kErrWriteFault;
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
    return 0;
}

int32 CupsPrintDevice::BeginPage(int32 page)
{
    if (page > 1 && !printer_->newPage()) return kErrWriteFault;
    return 0;
}

int32 CupsPrintDevice::FinishPage(int32) { return 0; }

int32 CupsPrintDevice::FinishJob()
{
    const bool ended = painter_->end();
    painter_.reset();
    int32 rc = ended ? SyncWrittenFile(spool_) : kErrWriteFault;
    if (!rc) {
        // CUPS reads the whole file before it answers, so the spool file can go afterwards.
        const std::string native = ToNativePath(spool_);
        const std::string title = Cp1252ToUtf8(title_.empty() ? std::string("Pellmora Labels") : title_);
        cupsJob_ = cupsPrintFile(queue_.c_str(), native.c_str(), title.c_str(), 0, nullptr);
        if (cupsJob_ <= 0) rc = kErrWriteFault;
    }
    DeletePath(spool_);
    spool_.clear();
    return rc;
}

void CupsPrintDevice::CancelJob()
{
    if (painter_) painter_->end();
    painter_.reset();
    if (!spool_.empty()) DeletePath(spool_);
    spool_.clear();
}

} // namespace plat

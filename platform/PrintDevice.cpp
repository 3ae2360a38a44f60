/*
 * Runs print jobs in a fixed order and turns them into PDF files that are renamed into place or
 * sent to a CUPS queue. The public calls check the state flags, run the backend's step and turn
 * its error code into their answer. In the PDF backends drawing passes from the painter through
 * the PDF writer into a gathering output on the job file's handle. Ending a job closes these in
 * that order, checks the file and calls Deliver; cancelling closes them and deletes the file.
 */
#include "platform/PrintDevice.h"

#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "platform/FileRename.h"
#include "platform/FileReplace.h"
#include "platform/WinErrors.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <cups/cups.h>

#include <algorithm>

namespace plat {

// ---------------------------------------------------------------- the job's order

PrintDevice::~PrintDevice() = default;

int32 PrintDevice::Fail(int32 error)
{
    // A failure must not leave 0 behind, which LastError would show as no error.
    lastError_ = error ? error : kErrGeneralFailure;
    return -1;
}

int32 PrintDevice::StartDoc(const std::string& docName)
{
    if (inDoc_) return Fail(kErrInvalidParameter);
    static int32 jobs = 0;
    pages_ = 0;
    // A job that fails to begin leaves inDoc_ false, so nothing will cancel it later: BeginJob has
    // to clean up after itself.
    if (const int32 rc = BeginJob(docName)) return Fail(rc);
    inDoc_ = true;
    lastError_ = 0;
    // The counter is shared by all devices and goes from INT32_MAX back to 1, because an answer of
    // 0 or below would mean failure.
    jobs = jobs == INT32_MAX ? 1 : jobs + 1;
    return jobs;
}

int32 PrintDevice::StartPage()
{
    if (!inDoc_ || inPage_) return Fail(kErrInvalidParameter);
    // pages_ counts ended pages, so the first page gets number 1. On failure the page is not open
    // but the job still is, and the caller has to end or abort it.
    if (const int32 rc = BeginPage(pages_ + 1)) return Fail(rc);
    inPage_ = true;
    return 1;
}

int32 PrintDevice::EndPage()
{
    if (!inPage_) return Fail(kErrInvalidParameter);
    // The page counts as closed and done even when FinishPage fails; the job stays open for the
    // caller to abort.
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
        // Unlike in EndPage, a failure here cancels the whole job, since the caller has already
        // asked for its end.
        if (const int32 rc = FinishPage(pages_)) {
            CancelJob();
            inDoc_ = false;
            return Fail(rc);
        }
    }
    // Cleared before FinishJob, so after a failure the device is out of the job and its destructor
    // does not cancel a second time.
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
    // Letter paper at 600 dpi is 5100 pixels wide; with margins of 150 pixels the printable width
    // is 4800 and the offset 150. A full-page printer gives offset 0.
    caps.physicalOffsetX = qRound(page.left() - paper.left());
    caps.physicalOffsetY = qRound(page.top() - paper.top());
    return caps;
}

namespace {

std::string FolderOf(const std::string& path)
{
    // The slash is kept: "labels/party.lbl" gives "labels/", and a bare name gives an empty
    // string.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new empty file for the job's output, open for the job to write.
int32 MakeJobFile(const std::string& folder, std::string& path, FileHandle& handle)
{
    return CreateUniqueFile(folder, ".PMLprint", handle, path);
}

std::unique_ptr<QPrinter> NewPdfPrinter(const QPageLayout& layout, bool fullPage)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(kPrintResolution);
    printer->setColorMode(QPrinter::Color);
    if (layout.isValid()) printer->setPageLayout(layout);
    // A page layout carries a full-page mode of its own, so this comes after setPageLayout.
    printer->setFullPage(fullPage);
    return printer;
}

} // namespace

// ---------------------------------------------------------------- jobs through PDF output

// The job file as the PDF writer's device, a file on the job's handle whose every byte goes
// through the file layer, gathered into pieces of 256 KB (the writer hands over many small
// ones); the first error is kept (the writer goes on as if written; the job fails with it at the
// end).
class PdfJobOutput final : public QFile {
public:
    explicit PdfJobOutput(FileHandle handle) : handle_(handle)
    {
        // QFile must not close the handle, because Close does that and reports the result.
        open(handle, QIODevice::WriteOnly | QIODevice::Unbuffered, DontCloseHandle);
        pending_.reserve(kPiece);
    }
    // Closes without writing: whatever is still pending is dropped unless Finish ran first.
    ~PdfJobOutput() override { Close(); }
    bool isSequential() const override { return true; }
    int32 Error() const { return error_; }
    // Writes what is pending, syncs (when all was written) and closes the file: 0 or the first
    // error.
    int32 Finish()
    {
        WritePending();
        if (!error_ && handle_ != kInvalidFileHandle) error_ = SyncFile(handle_);
        // A failed close counts only when no earlier error explains the failure.
        if (Close() && !error_) error_ = kErrWriteFault;
        return error_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (error_ || handle_ == kInvalidFileHandle) return -1;
        pending_.append(data, size_t(size));
        // With 262,000 bytes pending, 200 more pass the limit of 262,144 and all 262,200 are
        // written together.
        if (pending_.size() >= kPiece && !WritePending()) return -1;
        return size;
    }

private:
    static constexpr size_t kPiece = 256 * 1024;

    bool WritePending()
    {
        for (size_t at = 0; !error_ && at < pending_.size();) {
            // The length is passed as an int32, so at most 1 GiB goes in one call: 2.5 GiB would
            // take three.
            const int32 piece = int32(std::min<size_t>(pending_.size() - at, size_t(1) << 30));
            int32 done = 0;
            error_ = WriteFile(handle_, pending_.data() + at, piece, done);
            at += size_t(piece);
        }
        // Emptied after a failure too; writeData refuses further bytes once an error is set.
        pending_.clear();
        return error_ == 0;
    }
    // True when the close failed.
    bool Close()
    {
        // Finish and the destructor both come here, and the second call must not close the handle
        // again.
        if (handle_ == kInvalidFileHandle) return false;
        const int32 rc = CloseFile(handle_);
        handle_ = kInvalidFileHandle;
        return rc != 0;
    }

    FileHandle handle_;
    int32 error_ = 0;
    std::string pending_;
};

PdfJobDevice::PdfJobDevice(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

// Aborting works from this destructor because CancelJob is final in this class and calls nothing
// that a derived class overrides.
PdfJobDevice::~PdfJobDevice() { AbortIfInJob(); }

DeviceCaps PdfJobDevice::Caps() const { return PrinterCaps(*printer_); }

int32 PdfJobDevice::BeginJob(const std::string& docName)
{
    FileHandle handle = kInvalidFileHandle;
    if (const int32 rc = PrepareJob(docName, file_, handle)) return rc;
    output_ = std::make_unique<PdfJobOutput>(handle);
    // The pages are the printer's: its paper, its margins as the painter's origin, its resolution.
    writer_ = std::make_unique<QPdfWriter>(output_.get());
    writer_->setResolution(printer_->resolution());
    writer_->setPageLayout(printer_->pageLayout());
    writer_->setTitle(FromCp1252(docName));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        // StartDoc will not mark the job as open, so the new file has to be closed and deleted
        // here. An error from the file itself is preferred to the general write fault.
        const int32 rc = CloseJobFile();
        DeletePath(file_);
        file_.clear();
        return rc ? rc : kErrWriteFault;
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
    return 0;
}

int32 PdfJobDevice::BeginPage(int32 page)
{
    // Beginning the painter already opened the first page of the PDF, so only page 2 and later ask
    // for a new one.
    if (page > 1 && !writer_->newPage()) return kErrWriteFault;
    return output_->Error();
}

// Output is gathered before it is written, so an error may show up some pages after the one that
// caused it, or only in FinishJob.
int32 PdfJobDevice::FinishPage(int32) { return output_->Error(); }

int32 PdfJobDevice::CloseJobFile()
{
    // Ending the painter makes the writer put out the rest of the PDF, so it must come before
    // Finish. The painter refers to the writer and the writer to the output, hence the order of
    // the resets. Missing objects are accepted, as after a partly begun job.
    const bool ended = !painter_ || !painter_->isActive() || painter_->end();
    painter_.reset();
    writer_.reset();
    int32 rc = output_ ? output_->Finish() : 0;
    output_.reset();
    if (!rc && !ended) rc = kErrWriteFault;
    return rc;
}

int32 PdfJobDevice::FinishJob()
{
    int32 rc = CloseJobFile();
    PathStatus st;
    // A missing or empty file fails the job even when no write reported an error, so it is never
    // delivered.
    if (!rc && (StatPath(file_, st) || st.size <= 0)) rc = kErrWriteFault;
    if (!rc) rc = Deliver(file_);
    // A rename has already moved the file away, while a spool file is still here, as is any file
    // whose job failed.
    if (StatPath(file_, st) == 0) DeletePath(file_);
    file_.clear();
    return rc;
}

void PdfJobDevice::CancelJob()
{
    CloseJobFile();
    if (!file_.empty()) DeletePath(file_);
    file_.clear();
}

// ---------------------------------------------------------------- the PDF printer

std::string DefaultPdfTarget(const std::string& labelFile, const std::string& title)
{
    std::string name;
    // The cast keeps letters above 0x7F, which would be negative as signed char and so count as
    // control characters. "a/b" becomes "a_b".
    for (char c : title) name += (uint8(c) < 0x20 || c == '/' || c == 0x7F) ? '_' : c;
    while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(0, 1);
    // "party.lbl" prints to "party.pdf", the database "people.dbl" to "people.pdf".
    if (name.size() > 4) {
        const std::string extension = ToLower1252(name.substr(name.size() - 4));
        if (extension == ".lbl" || extension == ".dbl") name.resize(name.size() - 4);
    }
    if (name.empty()) name = "Untitled";
    // The ending is compared without regard to case, so "party.PDF" stays as it is.
    if (name.size() < 4 || ToLower1252(name.substr(name.size() - 4)) != ".pdf") name += ".pdf";
    std::string folder = FolderOf(labelFile);
    if (folder.empty()) {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();
        // The current folder is the last resort when the path cannot be converted. The next line
        // adds the slash that joining the name needs.
        if (!PathFromQString(documents, folder)) folder.assign(1, '.');
        if (folder.empty() || folder.back() != '/') folder += '/';
    }
    return folder + name;
}

namespace {

QPageLayout WholeSheet(const QPageLayout& layout)
{
    QPageLayout whole = layout;
    // An invalid layout passes through unchanged, and NewPdfPrinter then keeps the printer's
    // default page.
    if (whole.isValid()) whole.setMargins(QMarginsF());
    return whole;
}

// The queue's own paper rules: its minimum margins for the chosen paper.
QPageLayout QueueLayout(const std::string& queue, const QPageLayout& layout)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(FromCp1252(queue));
    if (info.isNull()) return layout;
    QPrinter native(info, QPrinter::HighResolution);
    if (layout.isValid()) {
        native.setPageSize(layout.pageSize());
        native.setPageOrientation(layout.orientation());
    }
    const QPageLayout q = native.pageLayout();
    // The minimum margins become the actual ones, so the page rectangle starts at the printable
    // corner; the margins in the given layout are dropped.
    return QPageLayout(q.pageSize(), q.orientation(), q.minimumMargins(), q.units());
}

} // namespace

PdfPrintDevice::PdfPrintDevice(const QPageLayout& layout, std::string target)
    : PdfJobDevice(NewPdfPrinter(WholeSheet(layout), true)), target_(std::move(target))
{
}

int32 PdfPrintDevice::PrepareJob(const std::string& docName, std::string& jobFile, FileHandle& handle)
{
    if (target_.empty()) {
        // A job name with a slash is taken as the document's path: "labels/party.lbl" prints to
        // "labels/party.pdf". A name without one is a title and goes to the documents folder.
        const size_t slash = docName.rfind('/');
        jobTarget_ = DefaultPdfTarget(slash == std::string::npos ? std::string() : docName,
                                      slash == std::string::npos ? docName : docName.substr(slash + 1));
    } else {
        jobTarget_ = target_;
    }
    if (jobTarget_.empty() || jobTarget_.back() == '/') return kErrInvalidParameter;
    // Written beside the file the name stands for (a symbolic link stays one) with that file's
    // permission bits, so the finished job takes its place as the same kind of file.
    resolvedTarget_ = ResolveFileTarget(jobTarget_);
    return CreateFileBeside(resolvedTarget_, handle, jobFile);
}

int32 PdfPrintDevice::Deliver(const std::string& file)
{
    // Uses the target resolved in PrepareJob, the one the job file was made beside. If the rename
    // fails, FinishJob deletes the job file.
    if (const int32 rc = RenamePath(file, resolvedTarget_)) return rc;
    (void)SyncFolderOf(resolvedTarget_); // the file is in place: the job is delivered either way
    return 0;
}

// ---------------------------------------------------------------- CUPS queues

CupsPrintDevice::CupsPrintDevice(std::string queue, const QPageLayout& layout)
    : PdfJobDevice(NewPdfPrinter(QueueLayout(queue, layout), false)), queue_(std::move(queue))
{
}

int32 CupsPrintDevice::PrepareJob(const std::string& docName, std::string& jobFile, FileHandle& handle)
{
    if (queue_.empty()) return kErrInvalidParameter;
    std::string folder;
    if (!PathFromQString(QDir::tempPath(), folder)) return kErrPathNotFound;
    // Kept for Deliver, which runs at the end of the job and is given only the file.
    title_ = docName;
    return MakeJobFile(folder, jobFile, handle);
}

int32 CupsPrintDevice::Deliver(const std::string& file)
{
    // CUPS reads the whole file before it answers, so the spool file can go afterwards.
    const std::string native = ToNativePath(file);
    const std::string title = Cp1252ToUtf8(title_.empty() ? std::string("Pellmora Labels") : title_);
    cupsJob_ = cupsPrintFile(queue_.c_str(), native.c_str(), title.c_str(), 0, nullptr);
    // cupsPrintFile answers the job number, or 0 when the queue did not take the file.
    return cupsJob_ > 0 ? 0 : kErrWriteFault;
}

} // namespace plat

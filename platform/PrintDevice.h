#pragma once
// A printer as a drawing device: the print job calls around pages drawn through a plat::Dc.
//
// A PrintDevice is a vector DcDevice whose painter draws in device pixels with its origin at the
// printable area's top-left corner. Its capabilities give the dots per inch of each axis, the
// printable size (HORZRES, VERTRES) and the whole sheet with the printable area's offset on it
// (PHYSICALWIDTH, PHYSICALHEIGHT, PHYSICALOFFSETX, PHYSICALOFFSETY).
//
// A job is StartDoc, then StartPage / EndPage for each page, then EndDoc; AbortDoc at any point
// inside the job throws away what was printed. Each call answers above 0 on success and 0 or
// below on failure (StartDoc answers the job number); LastError then gives the Windows error.
// The device keeps the order: a call out of turn fails with kErrInvalidParameter and changes
// nothing. A device destroyed inside a job aborts it, so nothing half printed is ever delivered.
//
// The backends: the PDF printer (a file, written beside its target and put in its place only at
// EndDoc), a CUPS queue (a PDF spool file handed to the queue only at EndDoc) and, for tests,
// ImagePrintDevice (platform/ImagePrintDevice.h).
#include "platform/DcDevice.h"
#include "platform/FileIo.h"

#include <QPageLayout>

#include <memory>
#include <string>

class QPdfWriter;
class QPrinter;

namespace plat {

// The error of a job the user or the program aborted.
inline constexpr int32 kErrPrintCancelled = 1223;

class PrintDevice : public DcDevice {
public:
    ~PrintDevice() override;

    int32 StartDoc(const std::string& docName);
    int32 StartPage();
    int32 EndPage();
    int32 EndDoc();
    int32 AbortDoc();
    int32 LastError() const { return lastError_; }

    bool InDoc() const { return inDoc_; }
    bool InPage() const { return inPage_; }
    // Pages ended in the current (or last) job.
    int32 PagesDone() const { return pages_; }

    // The painter exists only while a page is open.
    QPainter* Painter() final { return inPage_ ? JobPainter() : nullptr; }

protected:
    // The backend's steps, each answering 0 or a Windows error. BeginPage and FinishPage get the
    // 1-based page number. CancelJob must leave nothing behind.
    virtual int32 BeginJob(const std::string& docName) = 0;
    virtual int32 BeginPage(int32 page) = 0;
    virtual int32 FinishPage(int32 page) = 0;
    virtual int32 FinishJob() = 0;
    virtual void CancelJob() = 0;
    virtual QPainter* JobPainter() = 0;
    // Backends call this from their destructors (the base cannot call them any more).
    void AbortIfInJob();

private:
    int32 Fail(int32 error);

    bool inDoc_ = false;
    bool inPage_ = false;
    int32 pages_ = 0;
    int32 lastError_ = 0;
};

// Dots per inch of the real backends.
inline constexpr int32 kPrintResolution = 600;

class PdfJobOutput;

// The real backends' common part: pages go as PDF, laid out as the QPrinter's page, into a job
// file written through the file layer (so a full disk or a file system that turned read-only
// fails the job with its own error), which is handed over only when the document ends and
// deleted when it is aborted.
class PdfJobDevice : public PrintDevice {
public:
    ~PdfJobDevice() override;
    DeviceCaps Caps() const override;

protected:
    explicit PdfJobDevice(std::unique_ptr<QPrinter> printer);
    // Makes the job's new, empty file and gives its path (the device may remember the name) and
    // its handle, open for writing; 0 or an error.
    virtual int32 PrepareJob(const std::string& docName, std::string& jobFile, FileHandle& handle) = 0;
    // Hands the complete, synced job file over; 0 or an error. The file is deleted afterwards
    // when it is still there.
    virtual int32 Deliver(const std::string& file) = 0;

    int32 BeginJob(const std::string& docName) final;
    int32 BeginPage(int32 page) final;
    int32 FinishPage(int32 page) final;
    int32 FinishJob() final;
    void CancelJob() final;
    QPainter* JobPainter() final { return painter_.get(); }

    std::unique_ptr<QPrinter> printer_;

private:
    // Ends the painter and closes the job file: 0, or the first error of its writing.
    int32 CloseJobFile();

    std::unique_ptr<PdfJobOutput> output_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    std::string file_;
};

// The PDF printer: the whole sheet is printable. The file is written under a hidden temporary
// name beside the target (plat::CreateFileBeside: beside the file a symbolic link stands for,
// with an existing file's permission bits) and renamed over it at EndDoc, so an older file there
// is replaced only by a complete new one of the same mode and a link stays a link; AbortDoc
// removes the temporary file.
class PdfPrintDevice final : public PdfJobDevice {
public:
    // `target` is a Windows-1252 path; empty: DefaultPdfTarget of the job's name (a path or a
    // title).
    PdfPrintDevice(const QPageLayout& layout, std::string target);
    const std::string& Target() const { return target_; }
    // The file the last job went to (as named, before any link is followed); empty before.
    const std::string& JobTarget() const { return jobTarget_; }

protected:
    int32 PrepareJob(const std::string& docName, std::string& jobFile, FileHandle& handle) override;
    int32 Deliver(const std::string& file) override;

private:
    std::string target_;
    std::string jobTarget_;
    std::string resolvedTarget_;
};

// A CUPS queue. Qt's print engines cannot abort a job (ending the painter submits it), so the
// pages go to a PDF spool file in the temporary folder, laid out like the queue's paper (origin
// at the printable corner, margins the queue's minimum), which EndDoc hands to the queue and
// AbortDoc deletes.
class CupsPrintDevice final : public PdfJobDevice {
public:
    CupsPrintDevice(std::string queue, const QPageLayout& layout);
    const std::string& Queue() const { return queue_; }
    // The job number CUPS gave the last submitted document (0 before).
    int32 CupsJob() const { return cupsJob_; }

protected:
    int32 PrepareJob(const std::string& docName, std::string& jobFile, FileHandle& handle) override;
    int32 Deliver(const std::string& file) override;

private:
    std::string queue_;
    std::string title_;
    int32 cupsJob_ = 0;
};

// The PDF printer's file for a document when none is named: the document's title (without
// folder separators, a leading dot or its ".lbl" or ".dbl") with ".pdf", beside the document's
// file when it has one, else in the user's documents folder.
std::string DefaultPdfTarget(const std::string& labelFile, const std::string& title);

// The capabilities of a QPrinter in device pixels.
DeviceCaps PrinterCaps(const QPrinter& printer);

} // namespace plat

#pragma once
// A printer for tests: each page is drawn into an image of the printable area (as the recording
// device's printer mode draws), at separate dots per inch across and down, on a sheet with the
// printable area's offsets. Failures can be injected (StartDoc, or EndPage of page n with an
// error), every job call is written to a log, and pages can be kept as checksums only when a
// test prints many.
#include "platform/PrintDevice.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace plat {

struct ImagePrinterConfig {
    int32 dpiX = 300;
    int32 dpiY = 300;
    // In device pixels.
    int32 paperWidth = 2550;
    int32 paperHeight = 3300;
    int32 offsetX = 0;
    int32 offsetY = 0;
    int32 printableWidth = 2550;
    int32 printableHeight = 3300;
    // Injected failures: StartDoc fails with startDocError when set; EndPage of page
    // failEndPage (1-based, 0 none) fails with endPageError.
    bool failStartDoc = false;
    int32 startDocError = 5;
    int32 failEndPage = 0;
    int32 endPageError = 39;
    bool checksumsOnly = false;
    bool passThrough = false;

    // A sheet of paperWidth x paperHeight points at these resolutions with printable margins
    // (points) on each side.
    static ImagePrinterConfig Sheet(double widthPt, double heightPt, int32 dpiX, int32 dpiY,
                                    double marginXPt = 0, double marginYPt = 0);
};

// What the printers made from one configuration did, shared by every device made from it.
struct ImagePrintRecord {
    std::vector<std::string> log; // "StartDoc <name>", "StartPage", "EndPage", "EndDoc", "AbortDoc"
    std::vector<QImage> pages;    // pages of the last delivered job (unless checksums only)
    std::vector<uint64> checksums; // one per page of the last delivered job
    int32 jobsDelivered = 0;
    std::string lastDocName;
};

class ImagePrintDevice final : public PrintDevice {
public:
    explicit ImagePrintDevice(const ImagePrinterConfig& config,
                              std::shared_ptr<ImagePrintRecord> record = nullptr);
    ~ImagePrintDevice() override;
    DeviceCaps Caps() const override;
    bool SupportsPassThrough() const override { return config_.passThrough; }
    bool PassThrough(const char* data, int32 size) override;

    ImagePrintRecord& Record() { return *record_; }
    const std::string& PassedThrough() const { return passed_; }
    // The page being drawn (null outside a page).
    QImage* CurrentPage() { return page_.isNull() ? nullptr : &page_; }

    // The checksum kept for a page image.
    static uint64 Checksum(const QImage& image);

protected:
    int32 BeginJob(const std::string& docName) override;
    int32 BeginPage(int32 page) override;
    int32 FinishPage(int32 page) override;
    int32 FinishJob() override;
    void CancelJob() override;
    QPainter* JobPainter() override { return painter_.get(); }

private:
    ImagePrinterConfig config_;
    std::shared_ptr<ImagePrintRecord> record_;
    QImage page_;
    std::unique_ptr<QPainter> painter_;
    std::vector<QImage> pages_;
    std::vector<uint64> sums_;
    std::string docName_;
    std::string passed_;
};

} // namespace plat

/*
 * Prints into memory: each page is a white RGB32 image of the printable area, drawn on through a
 * QPainter that lives from BeginPage to FinishPage. Finished pages and their checksums gather in
 * the device and move to the shared record only when the job finishes, so a cancelled job leaves
 * the last delivered one in place. The log goes straight to the record as each job call arrives,
 * before an injected failure is returned.
 */
#include "platform/ImagePrintDevice.h"

#include "platform/WinErrors.h"

#include <cmath>

namespace plat {

ImagePrinterConfig ImagePrinterConfig::Sheet(double widthPt, double heightPt, int32 dpiX, int32 dpiY,
                                             double marginXPt, double marginYPt)
{
    ImagePrinterConfig c;
    c.dpiX = dpiX;
    c.dpiY = dpiY;
    // A point is 1/72 inch, so 612 points at 300 dpi give 612 * 300 / 72 = 2550 pixels.
    auto px = [](double pt, int32 dpi) { return int32(std::lround(pt * dpi / 72.0)); };
    c.paperWidth = px(widthPt, dpiX);
    c.paperHeight = px(heightPt, dpiY);
    c.offsetX = px(marginXPt, dpiX);
    c.offsetY = px(marginYPt, dpiY);
    c.printableWidth = c.paperWidth - 2 * c.offsetX;
    c.printableHeight = c.paperHeight - 2 * c.offsetY;
    return c;
}

ImagePrintDevice::ImagePrintDevice(const ImagePrinterConfig& config, std::shared_ptr<ImagePrintRecord> record)
    : config_(config), record_(record ? std::move(record) : std::make_shared<ImagePrintRecord>())
{
}

// Done here rather than left to the base destructor, where virtual calls no longer reach this
// class's overrides.
ImagePrintDevice::~ImagePrintDevice() { AbortIfInJob(); }

DeviceCaps ImagePrintDevice::Caps() const
{
    DeviceCaps caps;
    caps.printer = true;
    caps.dpiX = config_.dpiX;
    caps.dpiY = config_.dpiY;
    caps.width = config_.printableWidth;
    caps.height = config_.printableHeight;
    caps.physicalWidth = config_.paperWidth;
    caps.physicalHeight = config_.paperHeight;
    caps.physicalOffsetX = config_.offsetX;
    caps.physicalOffsetY = config_.offsetY;
    return caps;
}

bool ImagePrintDevice::PassThrough(const char* data, int32 size)
{
    if (!config_.passThrough || !data || size < 0) return false;
    passed_.append(data, size_t(size));
    return true;
}

uint64 ImagePrintDevice::Checksum(const QImage& image)
{
    // FNV-1a over the rows' pixels (padding left out).
    uint64 h = 1469598103934665603ull;
    const qsizetype rowBytes = qsizetype(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (qsizetype i = 0; i < rowBytes; ++i) {
            h ^= line[i];
            h *= 1099511628211ull;
        }
    }
    return h;
}

int32 ImagePrintDevice::BeginJob(const std::string& docName)
{
    record_->log.push_back("StartDoc " + docName);
    if (config_.failStartDoc) return config_.startDocError;
    docName_ = docName;
    pages_.clear();
    sums_.clear();
    return 0;
}

int32 ImagePrintDevice::BeginPage(int32)
{
    record_->log.push_back("StartPage");
    page_ = QImage(config_.printableWidth, config_.printableHeight, QImage::Format_RGB32);
    if (page_.isNull()) return kErrNotEnoughMemory;
    page_.fill(0xFFFFFFFFu);
    painter_ = std::make_unique<QPainter>(&page_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    return 0;
}

int32 ImagePrintDevice::FinishPage(int32 page)
{
    record_->log.push_back("EndPage");
    // The painter points at page_, so it has to go before page_ is summed, shared or replaced.
    painter_.reset();
    // A failed page leaves neither checksum nor image. The default of 0 matches no page, as pages
    // count from 1.
    if (config_.failEndPage == page) {
        page_ = QImage();
        return config_.endPageError;
    }
    sums_.push_back(Checksum(page_));
    if (!config_.checksumsOnly) pages_.push_back(page_);
    page_ = QImage();
    return 0;
}

int32 ImagePrintDevice::FinishJob()
{
    record_->log.push_back("EndDoc");
    // With checksumsOnly set the list is empty, and the previous job's images are dropped from the
    // record all the same.
    record_->pages = std::move(pages_);
    record_->checksums = std::move(sums_);
    record_->lastDocName = docName_;
    ++record_->jobsDelivered;
    pages_.clear();
    sums_.clear();
    return 0;
}

void ImagePrintDevice::CancelJob()
{
    record_->log.push_back("AbortDoc");
    painter_.reset();
    page_ = QImage();
    pages_.clear();
    sums_.clear();
}

} // namespace plat

#include "platform/DcDevice.h"

#include "platform/ByteCodec.h"

namespace plat {

int32 DcDevice::Escape(int32 escape, const char* in, int32 size)
{
    if (escape == QUERYESCSUPPORT) {
        if (!in || size < 4) return -1;
        const int32 asked = int32(LoadU32LE(reinterpret_cast<const uint8*>(in)));
        if (asked == QUERYESCSUPPORT) return 1;
        return (asked == PASSTHROUGH || asked == POSTSCRIPT_PASSTHROUGH) && SupportsPassThrough() ? 1 : 0;
    }
    if (escape != PASSTHROUGH) return 0;
    if (!in || size < 2) return -1;
    const int32 count = LoadU16LE(reinterpret_cast<const uint8*>(in));
    if (count > size - 2) return -1;
    if (!SupportsPassThrough()) return 0;
    return PassThrough(in + 2, count) ? count : 0;
}

ImageDevice::ImageDevice(QImage* image, int32 dpi) : image_(image), dpi_(dpi)
{
    if (image_ && !image_->isNull() && image_->format() != QImage::Format_RGB32)
        *image_ = image_->convertToFormat(QImage::Format_RGB32);
}

DeviceCaps ImageDevice::Caps() const
{
    DeviceCaps caps;
    caps.width = image_ ? image_->width() : 0;
    caps.height = image_ ? image_->height() : 0;
    caps.dpiX = caps.dpiY = dpi_;
    caps.physicalWidth = caps.width;
    caps.physicalHeight = caps.height;
    return caps;
}

RecordingDevice::RecordingDevice(int32 width, int32 height, bool printer, int32 dpi)
    : image_(width, height, QImage::Format_RGB32), printer_(printer), dpi_(dpi)
{
    image_.fill(0xFFFFFFFFu);
}

RecordingDevice::~RecordingDevice() = default;

DeviceCaps RecordingDevice::Caps() const
{
    DeviceCaps caps;
    caps.width = image_.width();
    caps.height = image_.height();
    caps.dpiX = caps.dpiY = dpi_;
    caps.printer = printer_;
    caps.physicalWidth = caps.width;
    caps.physicalHeight = caps.height;
    return caps;
}

QPainter* RecordingDevice::Painter()
{
    if (!printer_) return nullptr;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
    }
    return painter_.get();
}

bool RecordingDevice::PassThrough(const char* data, int32 size)
{
    if (!passThrough_ || !data || size < 0) return false;
    passed_.append(data, size_t(size));
    return true;
}

int32 RecordingDevice::Escape(int32 escape, const char* in, int32 size)
{
    escapes_.push_back({escape, in && size > 0 ? std::string(in, size_t(size)) : std::string()});
    return DcDevice::Escape(escape, in, size);
}

const QImage& RecordingDevice::Image()
{
    painter_.reset();
    return image_;
}

} // namespace plat

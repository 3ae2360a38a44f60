#pragma once
// What a device context draws on.
//
// A raster device hands the Dc an image (Format_RGB32) and the Dc sets its pixels itself with
// the drawing layer's pixel rules and mixes. A vector device (a printer, a PDF file) hands it a
// QPainter instead; shapes then go out as filled paths and mixes are reduced to the colour they
// give on white paper. Every device may ask to hear each drawing call (`Note`), which is how the
// recording device lets tests see what drawing code did.
#include "platform/Types.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

namespace plat {

// Printer escapes (Escape). PASSTHROUGH hands the device raw PostScript: its input block is a
// 16-bit little-endian byte count followed by that many bytes.
enum : int32 { PASSTHROUGH = 19 };
// QUERYESCSUPPORT asks whether the escape whose number is its input (32-bit little-endian) is
// taken; POSTSCRIPT_PASSTHROUGH is the pass-through of PostScript-only printers, asked for so.
enum : int32 { QUERYESCSUPPORT = 8, POSTSCRIPT_PASSTHROUGH = 4115 };

struct DeviceCaps {
    int32 width = 0; // pixels
    int32 height = 0;
    int32 dpiX = 96;
    int32 dpiY = 96;
    int32 bitsPerPixel = 32;
    bool printer = false;
    // The whole sheet and the offset of the printable area on it (printers), in pixels.
    int32 physicalWidth = 0;
    int32 physicalHeight = 0;
    int32 physicalOffsetX = 0;
    int32 physicalOffsetY = 0;
};

class DcDevice {
public:
    virtual ~DcDevice() = default;
    virtual DeviceCaps Caps() const = 0;
    // The raster surface, or null for a vector device.
    virtual QImage* Surface() { return nullptr; }
    // The vector device's painter, in device pixels with no transform; null for raster devices.
    virtual QPainter* Painter() { return nullptr; }
    // PostScript pass-through (printers that take it); false when the device cannot.
    virtual bool SupportsPassThrough() const { return false; }
    virtual bool PassThrough(const char* data, int32 size)
    {
        (void)data;
        (void)size;
        return false;
    }
    // A printer escape with its input block: above 0 when the device did it, 0 when it does not
    // take this escape (or failed), below 0 for a malformed block. Here PASSTHROUGH goes to
    // PassThrough, QUERYESCSUPPORT answers 1 for the pass-through escapes on devices that take
    // PostScript (and for itself); every other escape is declined.
    virtual int32 Escape(int32 escape, const char* in, int32 size);
    // Call notes: one line per drawing call, arguments in logical units.
    virtual bool WantsNotes() const { return false; }
    virtual void Note(std::string line) { (void)line; }
};

// A QImage the caller owns (the retained surface of a view, an off-screen render).
class ImageDevice final : public DcDevice {
public:
    // The image is converted to Format_RGB32 when it has another format.
    explicit ImageDevice(QImage* image, int32 dpi = 96);
    DeviceCaps Caps() const override;
    QImage* Surface() override { return image_; }

private:
    QImage* image_;
    int32 dpi_;
};

// A device for tests: an image of its own and the list of drawing calls. As a raster device it
// behaves like a view's surface; in printer mode it is a vector device whose painter draws into
// the same image, so tests see what a printer would get.
class RecordingDevice final : public DcDevice {
public:
    RecordingDevice(int32 width, int32 height, bool printer = false, int32 dpi = 96);
    ~RecordingDevice() override;
    DeviceCaps Caps() const override;
    QImage* Surface() override { return printer_ ? nullptr : &image_; }
    QPainter* Painter() override;
    bool SupportsPassThrough() const override { return passThrough_; }
    bool PassThrough(const char* data, int32 size) override;
    // Keeps every escape's block as it came (also those it then declines).
    int32 Escape(int32 escape, const char* in, int32 size) override;
    bool WantsNotes() const override { return true; }
    void Note(std::string line) override { notes_.push_back(std::move(line)); }

    // Ends the painter of printer mode so that the image can be read.
    const QImage& Image();
    const std::vector<std::string>& Notes() const { return notes_; }
    void ClearNotes() { notes_.clear(); }
    void SetPassThrough(bool on) { passThrough_ = on; }
    const std::string& PassedThrough() const { return passed_; }
    struct EscapeCall {
        int32 escape;
        std::string block;
    };
    const std::vector<EscapeCall>& Escapes() const { return escapes_; }
    void ClearEscapes() { escapes_.clear(); }

private:
    QImage image_;
    bool printer_;
    int32 dpi_;
    std::unique_ptr<QPainter> painter_;
    std::vector<std::string> notes_;
    bool passThrough_ = false;
    std::string passed_;
    std::vector<EscapeCall> escapes_;
};

} // namespace plat

// What kind of picture a file holds, as a picture frame sees it, and the pictures a frame makes
// of a file: the kit's bitmap, a metafile rendered at most 300 pixels on its longer side, or the
// grey placeholder of an EPS file; and a metafile's bytes as its full data.
#include "document/FPict.h"

#include "platform/Dc.h"
#include "platform/GdiObjects.h"
#include "platform/ImagingKit.h"
#include "support/EpsPassThrough.h"
#include "support/MetafileBits.h"
#include "support/PictureKit.h"
#include "support/SystemServices.h"

#include <QImage>

#include <algorithm>
#include <string>

namespace {

std::string UpperExtension(const PathSpec* path)
{
    std::string ext(PathSpecField(path->extension));
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return ext;
}

// Restores the arrow cursor when it goes.
struct WaitCursorScope {
    WaitCursorScope() { ShowWaitCursor(); }
    ~WaitCursorScope() { ShowArrowCursor(); }
};

} // namespace

PictureKindInfo DetectPictureKind(const PathSpec* path)
{
    PictureKindInfo out;
    if (!path) return out;
    const std::string ext = UpperExtension(path);
    if (ext == ".JPEG" || ext == ".JPG" || ext == ".PNG" || ext == ".ICO")
        return {kPictureFileType, kPictKindBitmap, 1};
    char full[kFullPathBufferSize];
    plat::KitFileInfo info;
    if (MakeFullPath(path, full) == 0 && plat::KitReadFileInfo(full, info)) {
        switch (info.format) {
        case plat::kKitFormatEps:
        case plat::kKitFormatDosEps:
            // The kit never loads PostScript as a bitmap: the frame shows its placeholder.
            return {kPictureKindEps, kPictKindEps, 0};
        case plat::kKitFormatWmf:
            return {kPictureKindWmf, kPictKindMetafile, 0};
        case plat::kKitFormatEmf:
            return {kPictureKindEmf, kPictKindMetafile, 0};
        default:
            return {kPictureFileType, kPictKindBitmap, 1};
        }
    }
    if (ext == ".EMF") return {kPictureKindEmf, kPictKindMetafile, 0};
    if (ext == ".EPS" || ext == ".PS") {
        plat::Rect box;
        if (ReadEpsBoundingBox(path, &box) == 0) return {kPictureKindEps, kPictKindEps, 0};
    }
    return out;
}

bool MakeEpsPlaceholder(const plat::Rect& boundingBox, std::string_view name, PictureHandle picture)
{
    plat::Rect box = boundingBox;
    box.Normalize();
    const int32 width = box.Width(), height = box.Height();
    if (width <= 0 || height <= 0 || int64(width) * height > kMaxPictWorkPixels) return false;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return false;
    image.fill(QColor(192, 192, 192));
    if (!name.empty()) {
        plat::Dc dc(&image);
        plat::LogFont lf;
        // The name fills about 1.4 box widths over its length, never more than half the box's
        // height and never under 9.
        const double byWidth = 1.4 * width / double(name.size());
        lf.height = std::max(9, plat::TruncToInt32(std::min(byWidth, height / 2.0)));
        plat::SetSlotText(lf.faceName, sizeof lf.faceName, "Arial");
        const plat::HFont font = dc.CreateFontIndirect(lf);
        const plat::HFont old = dc.SelectObject(font);
        plat::TextMetric tm;
        dc.GetTextMetrics(tm);
        dc.SetBkMode(plat::TRANSPARENT);
        dc.SetTextColor(0x00000000);
        dc.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
        dc.TextOut(width / 2, height / 2 + tm.ascent / 2, name.data(), int32(name.size()));
        dc.SelectObject(old);
        plat::DeleteObject(font);
    }
    plat::KitBitmap bitmap;
    bitmap.allocated = true;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = 24;
    bitmap.image = image;
    return PictureFromLeadBitmap(picture, bitmap, true) == 0;
}

bool CreatePicturePreview(const PathSpec* path, const PictureKindInfo& info, int16 mode,
                          PictureHandle picture, MemoryHandle* fullData)
{
    if (!path) return false;
    WaitCursorScope wait;
    const bool metafile = info.type == kPictureKindEmf || info.type == kPictureKindWmf;
    if (mode == kPreviewFullData) {
        if (!metafile || !fullData) return false;
        MemoryHandle bits = NewHandle(0);
        if (!bits || LoadMetafileBits(path, bits) != 0 || GetHandleSize(bits) <= 0) {
            DisposeHandle(&bits);
            return false;
        }
        DisposeHandle(fullData);
        *fullData = bits;
        return true;
    }
    if (!picture) return false;
    if (info.result == 1) {
        char full[kFullPathBufferSize];
        plat::KitBitmap bitmap;
        if (MakeFullPath(path, full) != 0 || !plat::KitLoadFile(full, bitmap)) return false;
        return PictureFromLeadBitmap(picture, bitmap, true) == 0;
    }
    if (metafile) return RenderMetafileFile(path, nullptr, picture, kMetafilePreviewSide) == 0;
    if (info.type == kPictureKindEps) {
        plat::Rect box;
        if (ReadEpsBoundingBox(path, &box) != 0) return false;
        const std::string name = std::string(PathSpecField(path->name)) + std::string(PathSpecField(path->extension));
        return MakeEpsPlaceholder(box, name, picture);
    }
    return false;
}

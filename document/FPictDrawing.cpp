// The picture frame's drawing: the picture through its mask or with XOR, metafiles played into
// place, EPS pictures passed through to PostScript printers (or rasterised by Ghostscript for
// printers that do not take PostScript), the print job's picture cache, dragging the picture
// inside the frame and the runaround outline of its pixels.
#include "document/FPict.h"

#include "document/CurrPageMng.h"
#include "document/FramePaths.h"
#include "document/LabelOfFrames.h"
#include "document/LabelViewLink.h"
#include "document/PrintPictureCache.h"
#include "platform/Dc.h"
#include "platform/DcDevice.h"
#include "platform/ImagingKit.h"
#include "platform/Region.h"
#include "support/AlertMessages.h"
#include "support/EpsPassThrough.h"
#include "support/MetafileBits.h"
#include "support/OffscreenDC.h"
#include "support/PictureKit.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr plat::ColorRef kWhite = 0x00FFFFFF;
constexpr uint8 kClear = 255;
// Ghostscript gets this long for one EPS file.
constexpr int kGhostscriptTimeoutMs = 20000;

// Clips the context to the frame's outline (within its own clip) for its lifetime.
class FrameClip {
public:
    FrameClip(plat::Dc& dc, CFUndef& frame) : dc_(dc)
    {
        saved_ = plat::CreateRectRgn(0, 0, 0, 0);
        if (saved_ && dc.GetClipRgn(saved_) != 1) {
            plat::DeleteObject(saved_);
            saved_ = plat::HRgn{};
        }
        plat::HRgn mine = frame.CreateOutlineRegion(false);
        if (!mine) return;
        if (LabelViewLink* view = ViewOf(frame.Document())) view->RegionToDevice(mine);
        if (saved_) plat::CombineRgn(mine, mine, saved_, plat::RGN_AND);
        dc.SelectClipRgn(mine);
        plat::DeleteObject(mine);
    }
    ~FrameClip()
    {
        dc_.SelectClipRgn(saved_);
        if (saved_) plat::DeleteObject(saved_);
    }
    FrameClip(const FrameClip&) = delete;
    FrameClip& operator=(const FrameClip&) = delete;

private:
    plat::Dc& dc_;
    plat::HRgn saved_{};
};

// A 1-bit-style mask image of a picture: white where the picture is white, black elsewhere.
QImage MaskOf(const QImage& image)
{
    QImage mask(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out[x] = (in[x] & 0x00FFFFFFu) == 0x00FFFFFFu ? 0xFFFFFFFFu : 0xFF000000u;
    }
    return mask;
}

// Draws an image into an inclusive logical rectangle. Raster devices mix with the raster
// operation (a mask goes on with MERGEPAINT, the picture then with SRCAND, so white is
// transparent); vector devices, which have no pixels to mix with, get the copy, or with a mask an
// image whose white is transparent.
void PaintImage(plat::Dc& dc, const QImage& image, const QImage& mask, const plat::Rect& rect, uint32 rop)
{
    if (image.isNull()) return;
    const int32 w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
    if (w <= 0 || h <= 0) return;
    QPainter* painter = (!dc.IsRaster() && dc.Device()) ? dc.Device()->Painter() : nullptr;
    if (painter && (rop == plat::SRCCOPY || !mask.isNull())) {
        plat::HRgn clip = plat::CreateRectRgn(0, 0, 0, 0);
        const bool clipped = clip && dc.GetClipRgn(clip) == 1;
        const QRegion area = clipped ? plat::RegionPixels(clip) : QRegion();
        if (clip) plat::DeleteObject(clip);
        // An empty clip shows nothing (the painter would take it as no clip at all).
        if (clipped && area.isEmpty()) return;
        const plat::Rect d = dc.LPtoDP(plat::Rect{rect.left, rect.top, rect.right + 1, rect.bottom + 1});
        QImage out = image;
        if (!mask.isNull() && mask.size() == image.size()) {
            out = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < out.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
                const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
                for (int x = 0; x < out.width(); ++x)
                    if ((m[x] & 0x00FFFFFFu) != 0) line[x] = 0;
            }
        }
        painter->save();
        if (clipped) painter->setClipRegion(area);
        painter->drawImage(QRect(d.left, d.top, d.Width(), d.Height()), out);
        painter->restore();
        return;
    }
    if (!mask.isNull()) {
        dc.StretchDIBits(rect.left, rect.top, w, h, 0, 0, mask.width(), mask.height(), mask, plat::MERGEPAINT);
        dc.StretchDIBits(rect.left, rect.top, w, h, 0, 0, image.width(), image.height(), image, plat::SRCAND);
        return;
    }
    dc.StretchDIBits(rect.left, rect.top, w, h, 0, 0, image.width(), image.height(), image, rop);
}

// The device-pixel size of an inclusive logical rectangle, held to the work limit.
QSize DeviceSize(plat::Dc& dc, const plat::Rect& rect)
{
    const plat::Rect d = dc.LPtoDP(plat::Rect{rect.left, rect.top, rect.right + 1, rect.bottom + 1});
    int64 w = std::abs(int64(d.Width())), h = std::abs(int64(d.Height()));
    FitPictureWorkSize(&w, &h, kMaxPictWorkPixels, false);
    return QSize(int(w), int(h));
}

// Ghostscript's rendering of an EPS file at a resolution; null when gs is not installed, fails
// or takes too long. The file is outside input: gs runs with -dSAFER on its path, from an
// argument vector, and writes into a temporary folder that goes with this call.
QImage RasterizeEps(const PathSpec* path, double dpi)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    char full[kFullPathBufferSize];
    if (gs.isEmpty() || MakeFullPath(path, full) != 0) return {};
    QTemporaryDir dir;
    if (!dir.isValid()) return {};
    const QString out = dir.filePath(QStringLiteral("eps.png"));
    const QStringList args{QStringLiteral("-q"),
                           QStringLiteral("-dSAFER"),
                           QStringLiteral("-dBATCH"),
                           QStringLiteral("-dNOPAUSE"),
                           QStringLiteral("-dEPSCrop"),
                           QStringLiteral("-sDEVICE=png16m"),
                           QStringLiteral("-r%1").arg(std::clamp(dpi, 1.0, 2400.0), 0, 'f', 2),
                           QStringLiteral("-sOutputFile=") + out,
                           QStringLiteral("-f"),
                           QString::fromLocal8Bit(full)};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(gs, args);
    if (!process.waitForStarted(kGhostscriptTimeoutMs)) return {};
    if (!process.waitForFinished(kGhostscriptTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    QImage image(out);
    QFile::remove(out);
    return image.isNull() ? QImage{} : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Drawing steps that need the frame's private state.
struct CFPictDrawing {
    CFPict& f;
    plat::Dc& dc;

    // The key of a picture drawn from the bytes at `source` in the swap file; none where the
    // picture is in no extent (nothing would name it from one cell or sheet to the next).
    std::optional<PrintPictureKey> KeyFor(const plat::Rect& rect, bool masked, int32 source) const
    {
        CTFileMng* swap = f.Swap();
        if (!swap || source < 0) return std::nullopt;
        const QSize size = DeviceSize(dc, rect);
        PrintPictureKey k;
        k.swap = swap;
        k.frameId = f.place_.frameId;
        k.screenOffset = ScreenAt();
        k.rotatedOffset = RotatedAt();
        k.fullOffset = FullAt();
        k.angle = f.TotalAngle();
        k.kind = uint8(f.pict_.kind);
        k.masked = masked ? 1 : 0;
        k.width = size.width();
        k.height = size.height();
        return k;
    }

    // Where the screen, rotated and full copies are in the swap file; -1 for one not stored.
    int32 ScreenAt() const { return f.cache_.screenStored ? f.cache_.screenOffset : -1; }
    int32 RotatedAt() const { return f.cache_.rotatedStored ? f.cache_.rotatedOffsetInSwap : -1; }
    int32 FullAt() const { return f.cache_.fullStored ? f.cache_.fullOffset : -1; }
    // Where the picture DrawChosen draws is stored: the rotated one when the frame is turned.
    int32 ChosenSource() const { return f.TotalAngle() != 0 ? RotatedAt() : ScreenAt(); }

    // The job's entry of the key, or the entry made now from the picture `source` gives (kept by
    // the job when it can be); null, and nothing kept, when it gives none.
    template <typename Source>
    const PrintPictureEntry* FoundOrPut(const std::optional<PrintPictureKey>& key, const plat::Rect& rect, bool masked,
                                        PrintPictureEntry& own, Source source)
    {
        if (const PrintPictureEntry* e = key ? CPrintPictureCache::Find(*key) : nullptr) return e;
        const QImage image = source();
        if (image.isNull()) return nullptr;
        own = EntryOf(image, rect, masked);
        const PrintPictureEntry* e = key ? CPrintPictureCache::Put(*key, own) : nullptr;
        return e ? e : &own;
    }

    // The picture ready for the device at its size, with its mask.
    PrintPictureEntry EntryOf(const QImage& source, const plat::Rect& rect, bool masked) const
    {
        PrintPictureEntry e;
        const QSize size = DeviceSize(dc, rect);
        e.image = source.size() == size ? source : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (masked) e.mask = MaskOf(e.image);
        return e;
    }

    // Draws the chosen picture (screen or rotated) into the picture rectangle.
    void DrawChosen(const plat::Rect& rect, bool masked, uint32 rop)
    {
        const bool cached = f.cellMode_ && !f.xorDrawing_ && CPrintPictureCache::IsOpen();
        if (cached) {
            // Looked up before the picture is loaded; loading can store it (a rotation made,
            // a linked file read), so it is looked up again under the key it has then.
            const std::optional<PrintPictureKey> before = KeyFor(rect, masked, ChosenSource());
            const PrintPictureEntry* e = before ? CPrintPictureCache::Find(*before) : nullptr;
            PrintPictureEntry own;
            if (!e) {
                if (f.GetPictureForDrawing(0) != 0) return;
                e = FoundOrPut(KeyFor(rect, masked, ChosenSource()), rect, masked, own,
                               [&] { return PictureToImage(f.DrawingPicture()); });
            }
            if (e) PaintImage(dc, e->image, e->mask, rect, plat::SRCCOPY);
            return;
        }
        if (f.GetPictureForDrawing(0) != 0) return;
        const QImage image = PictureToImage(f.DrawingPicture());
        if (f.xorDrawing_) {
            PaintImage(dc, image, QImage{}, rect, rop);
            return;
        }
        if (masked) {
            if (f.maskDirty_ || !f.mask_) {
                DisposePicture(&f.mask_);
                f.mask_ = NewPictureHandle();
                if (f.mask_ && MakeColorMask(f.DrawingPicture(), f.mask_, kWhite) != 0) DisposePicture(&f.mask_);
                f.maskDirty_ = false;
            }
            if (f.mask_) {
                PaintImage(dc, image, PictureToImage(f.mask_), rect, plat::SRCCOPY);
                return;
            }
        }
        PaintImage(dc, image, QImage{}, rect, plat::SRCCOPY);
    }

    // A picture rendered for the device (tag tells renderings apart from the preview), through
    // the job's cache when one is open; the chosen picture when the rendering fails.
    template <typename Render>
    void DrawRendered(const plat::Rect& rect, bool masked, uint8 tag, int32 source, Render render)
    {
        std::optional<PrintPictureKey> key = CPrintPictureCache::IsOpen() ? KeyFor(rect, masked, source) : std::nullopt;
        if (key) key->kind = tag;
        PrintPictureEntry own;
        const PrintPictureEntry* e = FoundOrPut(key, rect, masked, own, render);
        if (!e) {
            DrawChosen(rect, masked, plat::SRCCOPY);
            return;
        }
        PaintImage(dc, e->image, e->mask, rect, plat::SRCCOPY);
    }

    // An EPS picture on a printer that does not take PostScript: Ghostscript's rendering at the
    // device's resolution when it can be had, else the preview.
    void DrawEpsRaster(const plat::Rect& rect, bool masked)
    {
        DrawRendered(rect, masked, 0xE4, ScreenAt(), [&]() -> QImage {
            PathSpec file;
            plat::Rect box;
            if (!f.FindPictureFile(&file) || ReadEpsBoundingBox(&file, &box) != 0) return {};
            box.Normalize();
            if (box.Width() <= 0) return {};
            return RasterizeEps(&file, 72.0 * DeviceSize(dc, rect).width() / box.Width());
        });
    }

    // A metafile played into place (cell mode, or the screen unrotated).
    void PlayMetafile(const plat::Rect& rect)
    {
        if (!f.LoadFullData()) {
            DrawChosen(rect, false, plat::SRCCOPY);
            return;
        }
        DrawMetafileHandle(dc, f.full_, {rect.left, rect.top, rect.right + 1, rect.bottom + 1}, false);
    }

    // A turned metafile in cell mode: rendered unturned at device resolution, turned and drawn.
    void DrawRotatedMetafile(const plat::Rect& rect, bool masked)
    {
        DrawRendered(rect, masked, 0xE5, FullAt(), [&]() -> QImage {
            if (!f.LoadFullData()) return {};
            const plat::Rect s = f.pict_.fitToFrame ? f.FittedRect() : f.ScaledRect();
            int16 num = 1, den = 1;
            f.GetZoom(&num, &den);
            const double zoom = den > 0 ? double(num) / den : 1.0;
            const plat::Rect logical{0, 0, plat::TruncToInt32((s.right + 1) * zoom), plat::TruncToInt32((s.bottom + 1) * zoom)};
            const QSize device = DeviceSize(dc, logical);
            int64 w = device.width(), h = device.height();
            FitPictureWorkSize(&w, &h, kMaxPictWorkPixels, true);
            const QSize size{int(w), int(h)};
            PictureHandle rendered = NewPictureHandle();
            PictureHandle turned = NewPictureHandle();
            QImage image;
            if (rendered && turned &&
                RenderMetafileBitsInRect(nullptr, f.full_, rendered, {0, 0, size.width() - 1, size.height() - 1}) == 0 &&
                RotatePicture(turned, rendered, f.TotalAngle(), kWhite, false) == 0)
                image = PictureToImage(turned);
            DisposePicture(&rendered);
            DisposePicture(&turned);
            return image;
        });
    }

    // Passes the EPS file through to a PostScript printer: false when the file cannot be found
    // (after the alert) or the printer declines.
    bool PassThroughEps()
    {
        PathSpec file;
        if (!f.FindPictureFile(&file)) {
            const std::string name = std::string(PathSpecField(f.pict_.path.name)) + std::string(PathSpecField(f.pict_.path.extension));
            ShowAlert(kAlertError, "Picture file not found.", name.c_str(), "( EPS File ).", nullptr);
            return false;
        }
        plat::Rect box;
        if (ReadEpsBoundingBox(&file, &box) != 0) return false;
        box.Normalize();
        if (box.Width() <= 0 || box.Height() <= 0) return false;

        MemoryHandle ps = NewHandleClear(1);
        if (!ps) return false;
        const FrameGeometry& g = f.screenGeometry_;
        const bool turned = g.angle != 0.0f;
        FrameQuad q = f.screenCorners_;
        const int32 inset = turned ? 2 : 1;
        InsetQuad(q, inset, inset);
        plat::Point corners[4];
        for (int i = 0; i < 4; ++i) corners[i] = dc.LPtoDP(q.corner[i]);
        auto clamp16 = [](double v) { return int16(std::clamp(plat::TruncToInt32(v), -32768, 32767)); };
        const plat::Point origin = dc.LPtoDP(plat::Point{g.x, g.y});
        int16 num = 1, den = 1;
        f.GetZoom(&num, &den);
        const double zoom = den > 0 ? double(num) / den : 1.0;
        const double pixelX = double(dc.LPtoDP(plat::Point{1000, 0}).x - dc.LPtoDP(plat::Point{0, 0}).x) / 1000.0;
        double centreX = 0, centreY = 0, sx = 1, sy = 1;
        if (f.pict_.fitToFrame) {
            centreX = g.width / 2.0 * pixelX;
            centreY = g.height / 2.0 * pixelX;
            sx = g.width * pixelX / box.Width();
            sy = g.height * pixelX / box.Height();
        } else {
            const plat::Rect s = f.ScaledRect();
            centreX = (f.pict_.offset.x + (s.right + 1) / 2.0) * zoom * pixelX;
            centreY = (f.pict_.offset.y + (s.bottom + 1) / 2.0) * zoom * pixelX;
            sx = f.pict_.scaleX / 100.0 * zoom * pixelX;
            sy = f.pict_.scaleY / 100.0 * zoom * pixelX;
        }
        // The page runs downwards and PostScript upwards: the picture is turned over on its way.
        bool ok = AppendClipPath(corners, 4, ps) == 0 && AppendTranslate(clamp16(origin.x), clamp16(origin.y), ps) == 0 &&
                  AppendRotate(clamp16(-g.angle), ps) == 0 &&
                  AppendTranslate(clamp16(centreX), clamp16(centreY), ps) == 0 &&
                  AppendRotate(int16(-f.pict_.angle), ps) == 0 && AppendScale(sx, -sy, 4, ps) == 0 &&
                  AppendTranslate(clamp16(-(box.left + box.right) / 2.0), clamp16(-(box.top + box.bottom) / 2.0), ps) == 0;
        if (ok) {
            const char* text = reinterpret_cast<const char*>(HandleBytes(ps));
            ok = SendPostScriptString(dc, GetEpsPrologue()) == 0 && SendPostScriptString(dc, text) == 0 &&
                 SendPostScriptString(dc, kEpsBeginDocument) == 0;
            if (ok) {
                const int32 rc = SendEpsFile(dc, &file);
                ok = SendPostScriptString(dc, kEpsEndDocument) == 0 && SendPostScriptString(dc, GetEpsEpilogue()) == 0 && rc == 0;
            }
        }
        DisposeHandle(&ps);
        return ok;
    }
};

void CFPict::DrawTextContent(plat::Dc& dc)
{
    if ((cellMode_ && !pict_.drawInCellMode) || !pict_.drawAtAll) return;
    if (pict_.kind == kPictKindNone) return;
    CFPictDrawing d{*this, dc};

    // A metafile whose screen picture is gone is rendered again from its bytes.
    if (pict_.kind == kPictKindMetafile && !screen_ && !cache_.screenStored && (full_ || cache_.fullStored) &&
        LoadFullData()) {
        PictureHandle screen = NewPictureHandle();
        if (screen && RenderMetafileBits(nullptr, full_, screen, kMetafilePreviewSide) == 0) SetPictureData(&screen, false);
        DisposePicture(&screen);
    }
    if (TotalAngle() != 0) UpdateRotation();

    const bool xorDraw = xorDrawing_ != 0;
    const bool masked = attr_.backgroundColor == kClear && !xorDraw;
    const uint32 rop = xorDraw ? kPictXorRop : plat::SRCCOPY;
    const bool turned = TotalAngle() != 0;
    plat::Rect rect;
    GetPictureGeometry(true, &rect, nullptr);
    {
        FrameClip clip(dc, *this);
        if (pict_.kind == kPictKindEps && cellMode_ && !xorDraw) {
            if (dc.SupportsPassThrough()) {
                // PostScript passed through reaches the paper past every clip region: a frame
                // that shows nowhere in the cell being printed sends none.
                plat::Rect visible;
                if (dc.GetClipBox(visible) != plat::NULLREGION && !d.PassThroughEps()) d.DrawChosen(rect, masked, rop);
            } else if (dc.IsPrinting()) {
                d.DrawEpsRaster(rect, masked);
            } else {
                d.DrawChosen(rect, masked, rop);
            }
        } else if (pict_.kind == kPictKindMetafile && cellMode_ && !xorDraw) {
            if (turned) d.DrawRotatedMetafile(rect, masked);
            else d.PlayMetafile(rect);
        } else if (pict_.kind == kPictKindMetafile && !turned && !xorDraw) {
            d.PlayMetafile(rect);
        } else {
            d.DrawChosen(rect, masked, rop);
        }
    }
    // Printing lets go of what it loaded; the swap file keeps the pictures.
    if (cellMode_) DropStoredCopies();
    SetViewRop2(plat::R2_COPYPEN);
}

// ---------------------------------------------------------------- dragging the picture

bool CFPict::DragContent(plat::Point p)
{
    (void)p;
    if (pict_.fitToFrame || attr_.locked) return false;
    LabelViewLink* view = ViewOf(doc_);
    if (!view) return false;
    plat::Dc& dc = view->CurrentDc();
    const FrameGeometry saved = attr_.geometry;
    const int16 savedInset = place_.textInset;
    if (place_.textInset < 1) {
        place_.textInset = 1;
        DrawBorder(dc);
    }
    view->ShowTableCursor(1);
    MarkChanged(true, false);
    bool dragged = false;
    {
        FrameClip clip(dc, *this);
        bool first = true;
        plat::Point last{};
        view->TrackDrag([&](plat::Point at) {
            view->PointToLogical(&at);
            if (first) {
                last = at;
                first = false;
                return;
            }
            if (at == last) return;
            // The motion in the frame's own axes, in document units.
            plat::Point move{at.x - last.x, at.y - last.y};
            last = at;
            ScreenToDocPoint(&move);
            RotatePoints(&move, 1, 0, 0, -attr_.geometry.angle);
            pict_.offset.x = std::clamp(plat::ClampToInt32(int64(pict_.offset.x) + move.x), -1000000, 1000000);
            pict_.offset.y = std::clamp(plat::ClampToInt32(int64(pict_.offset.y) + move.y), -1000000, 1000000);
            dragged = true;
            outlineDirty_ = true;
            DrawFill(dc);
            DrawContent(dc);
            view->ShowSurfaceChanged(view->SurfaceRect());
        });
    }
    place_.textInset = savedInset;
    attr_.geometry = saved;
    MarkChanged(false, false);
    Invalidate();
    return dragged;
}

// ---------------------------------------------------------------- runaround

bool CFPict::AppendWrapShapePoints(plat::Dc& dc, uint8* outline, int32 capacity)
{
    if (WrapOutlineCount(outline) + 46 >= capacity) return false;
    // The outline of the picture's pixels; a frame with an inset, or a picture that cannot be
    // traced, wraps as its box.
    bool added = AppendPictureOutline(dc, outline, capacity, false);
    if (!added) added = CFRect::AppendWrapShapePoints(dc, outline, capacity);
    outlineDirty_ = false;
    return added;
}

bool CFPict::AppendPictureOutline(plat::Dc& dc, uint8* outline, int32 capacity, bool withShape)
{
    const int32 before = WrapOutlineCount(outline);
    if (withShape) CFRect::AppendWrapShapePoints(dc, outline, capacity);
    // With an inset the picture stays inside the box: nothing more.
    if (place_.textInset > 0 || GetPictureForDrawing(0) != 0) return WrapOutlineCount(outline) > before;
    // The picture rendered at its size on the page, cut to the frame, then its non-white outline.
    plat::Rect rect;
    GetPictureGeometry(false, &rect, nullptr);
    plat::Rect frameRect;
    GetGeometryRect(attr_.geometry, frameRect);
    if (attr_.geometry.angle != 0.0f) GetGeometryBounds(attr_.geometry, frameRect);
    const int64 w = int64(rect.right) - rect.left + 1, h = int64(rect.bottom) - rect.top + 1;
    bool traced = false;
    if (w > 0 && h > 0 && w * h <= kMaxPictWorkPixels) {
        PictureHandle drawn = NewPictureHandle();
        COffscreenDC off(nullptr);
        plat::Rect area;
        if (drawn && off.Begin(rect.left, rect.top, rect.right, rect.bottom, kWhite, &area, true) == 0) {
            DrawPicture(*off.MemoryDc(), DrawingPicture(), rect, plat::SRCCOPY, false);
            off.End(drawn);
            int32 pw = 0, ph = 0;
            int16 depth = 0;
            GetPictureSize(drawn, &pw, &ph, &depth);
            // The part inside the frame, in the picture's pixels.
            const double fx = double(pw) / double(w), fy = double(ph) / double(h);
            plat::Rect inside{std::max(0, plat::TruncToInt32((frameRect.left - rect.left) * fx)),
                              std::max(0, plat::TruncToInt32((frameRect.top - rect.top) * fy)),
                              std::min(pw - 1, plat::TruncToInt32((frameRect.right - 1 - rect.left) * fx)),
                              std::min(ph - 1, plat::TruncToInt32((frameRect.bottom - 1 - rect.top) * fy))};
            const int32 room = capacity - WrapOutlineCount(outline) - 2;
            if (inside.right >= inside.left && inside.bottom >= inside.top && room >= 5) {
                const int32 points = std::min<int32>(room, 200);
                std::vector<plat::Point> buffer(size_t(points) + 1);
                int16 count = 0;
                TracePictureOutline(drawn, &count, buffer.data(), points, &inside, kWhite);
                if (count >= 3) {
                    // Back to the page, each half pushed out by the standoff: the left side
                    // (first half) to the left, the right side to the right.
                    std::vector<plat::Point> page;
                    const int32 half = count / 2;
                    const int32 d = place_.runaroundStandoff;
                    for (int32 i = 0; i < count; ++i) {
                        plat::Point q{rect.left + plat::TruncToInt32(buffer[size_t(i)].x / fx),
                                      rect.top + plat::TruncToInt32(buffer[size_t(i)].y / fy)};
                        q.x += i < half ? -d : d;
                        page.push_back(q);
                    }
                    traced = AppendPolygonEdges(outline, capacity, page.data(), int32(page.size()));
                }
            }
        }
        DisposePicture(&drawn);
    }
    (void)traced;
    if (!IsChanging()) DropStoredCopies();
    return WrapOutlineCount(outline) > before;
}

/*
 * Loads one file's picture, keeps it as a handle with a kind, and paints it fitted into the pane.
 * LoadPreview frees the old picture, sends metafiles and other files to separate loaders sized to
 * the surface, then asks for a redraw. Redraw only marks the surface stale: the next paint event
 * draws it anew, and later paints copy it until something marks it stale again. The record must be
 * set before a load or a draw can show a picture.
 */
#include "dialogs/PicturePreview.h"

#include "dialogs/PictureBrowser.h"
#include "dialogs/PictureOpenDialog.h"
#include "platform/Cp1252.h"
#include "platform/Emf.h"
#include "platform/ImagingKit.h"
#include "platform/SysColors.h"
#include "support/MetafileBits.h"
#include "support/PictureKit.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The wait cursor for the life of a load.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The dot is kept: "/a/x.wmf" gives ".WMF". In "/a.b/c" the last dot lies before the last slash,
// so it belongs to a folder and the result is empty.
std::string UpperExtension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return plat::ToUpper1252(std::string_view(path).substr(dot));
}

void FillWith(plat::Dc& dc, const plat::Rect& r, int colorIndex)
{
    const plat::HBrush brush = dc.CreateSolidBrush(plat::GetSysColor(colorIndex));
    dc.FillRect(r, brush);
    plat::DeleteObject(brush);
}

} // namespace

CPreviewOpenPict::CPreviewOpenPict(QWidget* parent) : QWidget(parent), surface_(this)
{
    // Qt does not erase the background first, so a paint has to cover its area itself; Draw fills
    // the whole client whether or not a picture is shown.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPreviewOpenPict::~CPreviewOpenPict() { FreePicture(); }

// Can be repeated: the file dialog's destructor calls it, and the pane's own calls it again and
// finds a null handle.
void CPreviewOpenPict::FreePicture()
{
    if (picture_) DisposePicture(&picture_);
    picture_ = nullptr;
    kind_ = kKindNone;
}

plat::Rect CPreviewOpenPict::FitRect(int32 width, int32 height, const plat::Rect& client)
{
    const int32 cw = client.Width(), ch = client.Height();
    if (width <= 0 || height <= 0 || cw <= 0 || ch <= 0) return {};
    // 400 x 300 in a 200 x 200 client gives scale 0.5, size 200 x 150 and top 25. A scale above 1
    // is allowed, so small pictures grow. The clamp keeps a side that rounds to 0, as with 10000 x
    // 1, at one pixel.
    const double scale = std::min(double(cw) / width, double(ch) / height);
    const int32 w = std::clamp(int32(std::lround(width * scale)), 1, cw);
    const int32 h = std::clamp(int32(std::lround(height * scale)), 1, ch);
    const int32 left = client.left + (cw - w) / 2;
    const int32 top = client.top + (ch - h) / 2;
    return {left, top, left + w, top + h};
}

void CPreviewOpenPict::LoadPreview(const std::string& path)
{
    FreePicture();
    if (record_ && record_->pictureFormats) {
        WaitCursor wait;
        // Fitted here because a load can come before the next paint, and both loaders take their
        // size from this client rectangle.
        surface_.Fit();
        const plat::Rect client = surface_.ClientRect();
        const std::string extension = UpperExtension(path);
        if (extension == ".WMF" || extension == ".EMF")
            LoadMetafilePreview(path, client);
        else
            LoadKitPreview(path, client);
    }
    Redraw();
}

bool CPreviewOpenPict::LoadMetafilePreview(const std::string& path, const plat::Rect& client)
{
    plat::HEnhMetaFile emf{};
    if (LoadMetafileByPath(&emf, path.c_str()) != 0) return false;
    int32 w = 0, h = 0;
    GetMetafileSize(emf, &w, &h, 0);
    // A metafile without a frame has no proportions to fit: the pane stays empty.
    bool ok = w > 0 && h > 0 && client.Width() > 0 && client.Height() > 0;
    if (ok) {
        const double scale = std::min(double(client.Height()) / h, double(client.Width()) / w);
        // Cut rather than rounded, then held to at least 1: 1000 x 3 in 200 x 100 scales by 0.2,
        // and the height of 0.6 becomes 1.
        const int32 sw = std::max(1, plat::TruncToInt32(w * scale));
        const int32 sh = std::max(1, plat::TruncToInt32(h * scale));
        picture_ = NewPictureHandle();
        ok = picture_ && RenderMetafile(emf, &surface_.Dc(), sw, sh, picture_) == 0;
        if (ok)
            kind_ = kKindMetafile;
        else
            FreePicture();
    }
    plat::DeleteEnhMetaFile(emf);
    return ok;
}

void CPreviewOpenPict::LoadKitPreview(const std::string& path, const plat::Rect& client)
{
    plat::KitFileInfo info;
    if (!plat::KitReadFileInfo(path, info)) return;
    // Set before decoding, so a failed decode leaves this kind with a null handle; Draw therefore
    // also depends on GetPictureSize.
    kind_ = kKindKit;
    plat::KitBitmap bitmap;
    bool loaded;
    if (info.width > client.Width() || info.height > client.Height()) {
        // Decoded at the pane's size: a photograph of many megapixels costs little this way.
        PictureThumbnail fitted = LoadPictureThumbnail(path, {client.Width(), client.Height()});
        bitmap = std::move(fitted.bitmap);
        loaded = bitmap.allocated;
    } else {
        loaded = plat::KitLoadFile(path, bitmap);
    }
    if (!loaded) return;
    picture_ = NewPictureHandle();
    if (!picture_ || PictureFromLeadBitmap(picture_, bitmap, true) != 0) {
        plat::KitFreeBitmap(bitmap);
        if (picture_) DisposePicture(&picture_);
        picture_ = nullptr;
    }
}

void CPreviewOpenPict::Draw(plat::Dc& dc, const plat::Rect& client) const
{
    int32 w = 0, h = 0;
    int16 depth = 0;
    const bool shown = (kind_ == kKindKit || kind_ == kKindMetafile) && record_ && record_->previewOn &&
                       GetPictureSize(picture_, &w, &h, &depth);
    if (!shown) {
        FillWith(dc, client, plat::COLOR_BTNFACE);
        return;
    }
    FillWith(dc, client, plat::COLOR_WINDOW);
    const plat::Rect fitted = FitRect(w, h, client);
    const plat::Rect inner{fitted.left + kPictureInset, fitted.top + kPictureInset, fitted.right - kPictureInset,
                           fitted.bottom - kPictureInset};
    // A fitted rectangle four pixels high loses all its height to the two insets, and just the
    // window colour shows.
    if (inner.IsEmpty()) return;
    const int32 oldMode = dc.SetStretchBltMode(plat::HALFTONE);
    // DrawPicture's rectangle holds its right and bottom edges.
    DrawPicture(dc, picture_, {inner.left, inner.top, inner.right - 1, inner.bottom - 1}, plat::SRCCOPY, false);
    dc.SetStretchBltMode(oldMode);
}

void CPreviewOpenPict::Redraw()
{
    dirty_ = true;
    update();
}

void CPreviewOpenPict::paintEvent(QPaintEvent* event)
{
    if (surface_.Fit()) dirty_ = true;
    if (dirty_) {
        Draw(surface_.Dc(), surface_.ClientRect());
        dirty_ = false;
    }
    QPainter painter(this);
    surface_.Paint(painter, event->rect());
}

void CPreviewOpenPict::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The file is not loaded again: the picture keeps the size it was decoded at, and Draw scales
    // it to the new client.
    dirty_ = true;
}

/*
 * Lets the user load, zoom, pan and crop one picture. A picture from a file, a drop or the
 * clipboard reaches SetData as an encoded handle, and PrepareImage must follow to decode it and
 * reset zoom, pan and slider. The slider and the mouse change only the zoom and pan values, and
 * painting and cropping both derive their rectangles from these through ComputeCropRects, so the
 * two agree. A crop is rendered into a new bitmap, encoded as JPEG and sent down the same SetData
 * and PrepareImage path. The picture area reads the dialog's members through pointers and writes
 * only the pan.
 */
#include "dbui/ImageSelect.h"

#include "dbui/MemoPict.h"
#include "dbui/MemoText.h"
#include "dialogs/PictureBrowser.h"
#include "platform/Cursors.h"
#include "platform/Dc.h"
#include "platform/GdiObjects.h"
#include "platform/GdiTypes.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwKeys.h"
#include "support/MetafileBits.h"
#include "support/Picture.h"
#include "support/PictureKit.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The picture area is the crop frame with this margin on every side.
constexpr int32 kAreaMargin = 24;
// Near-white, laid under a picture before it is drawn into a bitmap, so that pixels the picture
// leaves untouched have a defined colour.
constexpr plat::ColorRef kCropBackground = 0xFEFEFE;
constexpr plat::ColorRef kCropFrameColour = 255; // red

// Cuts toward zero, so -2.7 gives -2, not -3.
int32 Truncate(double v) { return int32(std::trunc(v)); }

// The shown rectangle of a decoded picture of w x h (its rectangle from (0, 0)).
plat::Rect PictureRect(int32 w, int32 h) { return plat::Rect{0, 0, w, h}; }

} // namespace

// Fits the whole picture into the frame: the side that is longest relative to the frame gives c,
// the matching frame side d, and the zoom is d / c. A 400 x 200 picture in a 123 x 123 frame gives
// zoom 0.3075, position 30 and range 30 to 400; a 41 x 41 picture gives zoom 3, position 300 and
// range 100 to 900.
ZoomRange ComputeZoomRange(int32 iw, int32 ih, int32 cw, int32 ch)
{
    ZoomRange z;
    if (cw <= 0 || ch <= 0) return z;
    const float fiw = float(iw), fih = float(ih), fcw = float(cw), fch = float(ch);
    float c = fiw, d = fcw;
    if (fiw / fcw < fih / fch) {
        c = fih;
        d = fch;
    }
    // An empty picture would divide by zero below; with c equal to d it gets zoom 1, position 100
    // and range 100 to 300.
    if (c == 0) c = d;
    z.sliderMin = d <= c ? Truncate(100.0 * d / c) : 100;
    z.sliderMax = d >= c ? Truncate(double(d * 3 / c) * 100) : 400;
    z.zoom = d / c;
    if (z.zoom == 0) z.zoom = 1;
    z.position = Truncate(z.zoom * 100.0f);
    return z;
}

// The offset is added before the multiplication, so dx and dy are in picture pixels and grow with
// the zoom on screen. With zoom 0.5, centre 61 and a moved edge at 10, the edge lands at 61 +
// trunc(-25.5 + 0.5) = 36.
plat::Rect ZoomRectAbout(const plat::Rect& rect, int32 dx, int32 dy, float zoom, const plat::Rect& about)
{
    const int32 cx = (about.left + about.right) / 2;
    const int32 cy = (about.top + about.bottom) / 2;
    auto map = [zoom](int32 e, int32 offset, int32 centre) {
        return centre + Truncate(zoom * float(e + offset - centre) + 0.5f);
    };
    return plat::Rect{map(rect.left, dx, cx), map(rect.top, dy, cy), map(rect.right, dx, cx), map(rect.bottom, dy, cy)};
}

// Both sides shrink together to keep the proportions, roughly, since the divisions drop
// remainders: 12000 x 900 goes through 1200 x 90 to 120 x 9.
void ReduceMetafileSize(int32& width, int32& height)
{
    while (width > 1000 || height > 1000) {
        width /= 10;
        height /= 10;
    }
}

// Divides by the zoom because ZoomRectAbout multiplies the pan by it again, which keeps the
// picture under the mouse: at zoom 0.5, 10 mouse pixels give a pan of 20, shown as 10. Above zoom
// 4 the factor stays at 0.25, so the picture moves faster than the mouse.
int32 PanStep(int32 delta, float zoom)
{
    double f = zoom != 0 ? 1.0 / double(zoom) : 1.0;
    f = std::max(f, 0.25);
    return Truncate(double(delta) * f);
}

// Line and page steps start from p, the slider's present value, and stop at the ends of the range:
// with p 35, page 10 and minimum 30, a page left gives 30. Codes without a case of their own, the
// thumb codes and -1 among them, take the carried position.
int32 SliderPositionForCode(int32 code, int32 p, int32 minimum, int32 maximum, int32 page, int32 stored, int32 carried)
{
    switch (code) {
    case kSliderLineLeft: return p > minimum ? p - 1 : p;
    case kSliderLineRight: return p < maximum ? p + 1 : p;
    case kSliderPageLeft: return p > minimum ? std::max(p - page, minimum) : p;
    case kSliderPageRight: return p < maximum ? std::min(p + page, maximum) : p;
    case kSliderLeft: return minimum;
    case kSliderRight: return maximum;
    case kSliderEndScroll: return stored;
    default: return carried;
    }
}

CropRects ComputeCropRects(const plat::Rect& image, const plat::Rect& crop, int32 panX, int32 panY, float zoom)
{
    CropRects r;
    // Centres the unzoomed picture on the frame; the zoom about the frame's centre then keeps it
    // centred. For a 400 x 200 picture in a 123 x 123 frame at zoom 0.3075 without pan, dx is -138
    // and dy -38, and the shown rectangle is (1, 32) to (123, 92).
    const int32 dx = (crop.Width() - image.Width()) / 2 + panX;
    const int32 dy = (crop.Height() - image.Height()) / 2 + panY;
    r.shown = ZoomRectAbout(image, dx, dy, zoom, crop);
    r.visible = plat::Rect::Intersect(crop, r.shown);
    return r;
}

// ---------------------------------------------------------------------------------------------

CImageCrop::CImageCrop(QWidget* parent) : QWidget(parent)
{
    // The area takes focus on a click so that it receives keys. It can declare itself opaque
    // because paintEvent covers the whole widget with the image from Rendered.
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Keeps the addresses, not the values, so later changes in the owner show at the next paint
// without another call. The pointed-to objects must outlive the area's use of them, and pan must
// point to two values, x then y.
void CImageCrop::Attach(const uint32* kind, const plat::KitBitmap* bitmap, const plat::HEnhMetaFile* metafile,
                        const plat::Rect* crop, int32* pan, const float* zoom)
{
    kind_ = kind;
    bitmap_ = bitmap;
    metafile_ = metafile;
    crop_ = crop;
    pan_ = pan;
    zoom_ = zoom;
    hasData_ = true;
}

// Centres the frame in the widget. With a 123 x 123 frame the dialog makes the area 171 x 171, so
// the frame starts at (24, 24).
plat::Rect CImageCrop::FrameRect() const
{
    if (!crop_) return {};
    const int32 x = (width() - crop_->Width()) / 2, y = (height() - crop_->Height()) / 2;
    return plat::Rect{x, y, x + crop_->Width(), y + crop_->Height()};
}

QImage CImageCrop::Rendered() const
{
    // At least 1 x 1, since a QImage without size is null and could not be painted on.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    if (!hasData_) return image;
    plat::Dc dc(&image);
    const plat::Rect client{0, 0, width(), height()};
    const plat::Rect frame = FrameRect();
    // The picture is placed as the crop computes it, in the frame's coordinates, and moved to the
    // frame: what shows inside the red frame is what a crop stores.
    auto shownRect = [&](int32 w, int32 h) {
        plat::Rect d = ComputeCropRects(PictureRect(w, h), *crop_, pan_[0], pan_[1], *zoom_).shown;
        d.Offset(frame.left, frame.top);
        return d;
    };
    if (*kind_ == kPictureKindWmf && *metafile_) {
        // The size is read and reduced just as PrepareImage does for image_, which CropImage uses;
        // a difference here would make the crop disagree with what is shown.
        int32 w = 0, h = 0;
        GetMetafileSize(*metafile_, &w, &h, 0);
        ReduceMetafileSize(w, h);
        plat::PlayEnhMetaFile(dc, *metafile_, shownRect(w, h));
    } else if (*kind_ == kPictureKindJpeg && bitmap_->allocated) {
        plat::KitPaint(dc, *bitmap_, nullptr, shownRect(bitmap_->width, bitmap_->height), &client, plat::SRCCOPY);
    }
    // The frame is drawn last so that the picture cannot cover it.
    plat::HBrush red = plat::CreateSolidBrush(kCropFrameColour);
    dc.FrameRect(frame, red);
    plat::DeleteObject(red);
    return image;
}

void CImageCrop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, Rendered());
}

void CImageCrop::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (auto* dialog = qobject_cast<CImageSelect*>(window())) dialog->ShowContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // Qt's implicit grab keeps the mouse with the area until the button is released.
    last_ = event->position().toPoint();
    dragging_ = true;
    // setCursor keeps its own copy, so the loaded cursor can be released at the end of the
    // function. If loading fails, the drag goes on with the ordinary cursor.
    std::unique_ptr<QCursor> cursor(plat::LoadCursorResource(kCursorPan));
    if (cursor) setCursor(*cursor);
}

void CImageCrop::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !hasData_) return;
    const QPoint at = event->position().toPoint();
    if (at == last_) return;
    // Writes straight into the dialog's pan, so a crop uses the dragged position with no further
    // hand-over. Each move adds only the distance since the last one, which is why last_ advances
    // below.
    pan_[0] += PanStep(at.x() - last_.x(), *zoom_);
    pan_[1] += PanStep(at.y() - last_.y(), *zoom_);
    last_ = at;
    repaint();
}

void CImageCrop::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    unsetCursor();
}

// Hands the key to the dialog, where the clipboard shortcuts are handled.
void CImageCrop::keyPressEvent(QKeyEvent* event)
{
    if (auto* dialog = qobject_cast<CImageSelect*>(window())) dialog->keyPressEvent(event);
}

void CImageCrop::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(event); }
void CImageCrop::dragMoveEvent(QDragMoveEvent* event) { AcceptFileDrag(event); }

void CImageCrop::dropEvent(QDropEvent* event)
{
    if (auto* dialog = qobject_cast<CImageSelect*>(window())) dialog->dropEvent(event);
}

// ---------------------------------------------------------------------------------------------

CImageSelect::CImageSelect(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Select image "));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    area_ = new CImageCrop(this);
    FwSetControlId(area_, kCtlCropArea);
    row->addWidget(area_);
    auto* buttons = new QVBoxLayout;
    auto* choose = new QPushButton(QStringLiteral("Choose..."), this);
    FwSetControlId(choose, kCtlChooseImage);
    crop_button_ = new QPushButton(QStringLiteral("Crop"), this);
    FwSetControlId(crop_button_, kCtlCropButton);
    clear_button_ = new QPushButton(QStringLiteral("Clear"), this);
    FwSetControlId(clear_button_, kCtlClearButton);
    for (QPushButton* b : {choose, crop_button_, clear_button_}) {
        // Keeps Enter from pressing one of these three buttons, as Qt makes push buttons in a
        // dialog auto-default unless told otherwise.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    slider_ = new QSlider(Qt::Horizontal, this);
    FwSetControlId(slider_, kCtlZoomSlider);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(10);
    layout->addWidget(slider_);
    FwAddOkCancel(this, layout);

    connect(choose, &QPushButton::clicked, this, [this] { ChooseImage(); });
    connect(crop_button_, &QPushButton::clicked, this, [this] {
        CropImage();
        UpdateButtons();
    });
    connect(clear_button_, &QPushButton::clicked, this, [this] { ClearButton(); });
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // valueChanged also fires when the code itself moves the slider; the flag lets only the
        // user's changes through. Without it, ApplySlider would overwrite the exact fitted zoom
        // with the whole percentage, 0.30 instead of 0.3075.
        if (!settingSlider_) SliderScrolled(kSliderThumbPosition, value);
    });

    area_->Attach(&kind_, &bitmap_, &metafile_, &crop_, pan_, &zoom_);
    // Needs area_ to exist already, because it sets the area's fixed size.
    SetDisplayRect(crop_);

    OnCommand(kCmdSelectImage, [this] { ChooseImage(); });
    OnUpdate(kCmdSelectImage, [](FwCmdUI& ui) { ui.Enable(true); });
    auto withData = [this](FwCmdUI& ui) { ui.Enable(data_ != nullptr); };
    OnCommand(kCmdCropImage, [this] { CropImage(); });
    OnUpdate(kCmdCropImage, withData);
    OnCommand(FwId::EditClear, [this] { ClearData(); });
    OnUpdate(FwId::EditClear, withData);
    OnCommand(FwId::EditCopy, [this] { Copy(); });
    OnUpdate(FwId::EditCopy, withData);
    OnCommand(FwId::EditCut, [this] { Cut(); });
    OnUpdate(FwId::EditCut, withData);
    OnCommand(FwId::EditPaste, [this] { Paste(); });
    OnUpdate(FwId::EditPaste, [](FwCmdUI& ui) { ui.Enable(plat::KitClipboardHasImage()); });

    // Ctrl+X, C and V work whichever control has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

CImageSelect::~CImageSelect()
{
    FreeDecoded();
    DisposeHandle(&data_);
}

void CImageSelect::FreeDecoded()
{
    plat::KitFreeBitmap(bitmap_);
    if (metafile_) plat::DeleteEnhMetaFile(metafile_);
    // The handle is reset because other methods test it to learn whether a metafile is held, and
    // would otherwise use or delete it again.
    metafile_ = {};
}

// Accepts edges in either order: (200, 150) to (50, 50) becomes a frame of 150 x 100 at (0, 0).
// Zoom and slider range are not refitted here; that happens at the next PrepareImage, which
// OnInitDialog runs.
void CImageSelect::SetDisplayRect(const plat::Rect& rect)
{
    plat::Rect r = rect;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    crop_ = plat::Rect{0, 0, r.Width(), r.Height()};
    area_->setFixedSize(crop_.Width() + 2 * kAreaMargin, crop_.Height() + 2 * kAreaMargin);
}

void CImageSelect::SetData(MemoryHandle data, uint32 kind)
{
    // Passing the dialog's own handle must stop here, or it would be disposed of before being
    // copied.
    if (data == data_) return;
    DisposeHandle(&data_);
    kind_ = kind;
    if (data) {
        data_ = data;
        // CloneHandle swaps the handle in data_ for a copy. On failure data_ is set to null, since
        // keeping the caller's handle would have both sides dispose of it.
        if (CloneHandle(&data_) != 0) data_ = nullptr;
    }
    UpdateButtons();
}

MemoryHandle CImageSelect::GetData(uint32* kind) const
{
    // The kind is reported even when null is returned for the data.
    if (kind) *kind = kind_;
    if (!data_) return nullptr;
    MemoryHandle copy = data_;
    return CloneHandle(&copy) == 0 ? copy : nullptr;
}

void CImageSelect::UpdateButtons()
{
    // Does nothing until OnInitDialog has finished its first decode, so SetData may be called
    // before the dialog opens.
    if (!initialised_) return;
    const bool any = data_ || metafile_;
    crop_button_->setEnabled(any);
    clear_button_->setEnabled(any);
}

bool CImageSelect::OnInitDialog()
{
    initialised_ = false;
    PrepareImage();
    initialised_ = true;
    UpdateButtons();
    return true;
}

void CImageSelect::ApplySlider()
{
    settingSlider_ = true;
    slider_->setRange(sliderMin_, sliderMax_);
    slider_->setValue(sliderPos_);
    settingSlider_ = false;
}

// Turns the encoded data into the form that is painted and then refits the view. Without data it
// frees the decoded forms and goes on with an empty rectangle; an unknown kind or a failed decode
// returns before zoom, pan and slider are touched.
void CImageSelect::PrepareImage()
{
    if (data_ && kind_ == kPictureKindWmf) {
        // The new metafile is made before the old one is deleted, so a failed conversion leaves
        // the old one in place.
        plat::HEnhMetaFile emf{};
        if (CreateMetafileFromHandle(&emf, data_) != 0 || !emf) return;
        if (metafile_) plat::DeleteEnhMetaFile(metafile_);
        metafile_ = emf;
        int32 w = 0, h = 0;
        GetMetafileSize(metafile_, &w, &h, 0);
        ReduceMetafileSize(w, h);
        image_ = PictureRect(w, h);
    } else if (data_ && kind_ == kPictureKindJpeg) {
        plat::KitFreeBitmap(bitmap_);
        if (LoadLeadBitmapFromMemory(data_, bitmap_) != 0) return;
        image_ = PictureRect(bitmap_.width, bitmap_.height);
    } else if (data_) {
        return;
    } else {
        FreeDecoded();
        kind_ = 0;
        image_ = {};
    }
    const ZoomRange z = ComputeZoomRange(image_.Width(), image_.Height(), crop_.Width(), crop_.Height());
    sliderMin_ = z.sliderMin;
    sliderMax_ = z.sliderMax;
    sliderPos_ = z.position;
    zoom_ = z.zoom;
    pan_[0] = pan_[1] = 0;
    ApplySlider();
    area_->repaint();
}

void CImageSelect::SliderScrolled(int32 code, int32 position)
{
    // The connected valueChanged signal arrives here as a thumb position with the new value; the
    // result sets the zoom in hundredths, 250 giving 2.5.
    sliderPos_ = SliderPositionForCode(code, slider_->value(), slider_->minimum(), slider_->maximum(),
                                       slider_->pageStep(), sliderPos_, position);
    zoom_ = float(sliderPos_) / 100.0f;
    settingSlider_ = true;
    slider_->setValue(sliderPos_);
    settingSlider_ = false;
    area_->repaint();
}

void CImageSelect::SetPan(int32 x, int32 y)
{
    pan_[0] = x;
    pan_[1] = y;
    area_->repaint();
}

void CImageSelect::CropImage()
{
    // At zoom 1 without pan nothing is rendered, so the data keeps its present format and a JPEG
    // is not encoded a second time.
    if (zoom_ == 1.0f && pan_[0] == 0 && pan_[1] == 0) return;
    // A metafile is first drawn into a bitmap of its working size; the dialog's own bitmap and
    // kind change only once the crop has succeeded.
    plat::KitBitmap drawn;
    const plat::KitBitmap* source = &bitmap_;
    if (kind_ == kPictureKindWmf) {
        if (!metafile_) return;
        plat::KitInitBitmap(drawn, image_.Width() + 1, image_.Height() + 1, 32);
        if (!plat::KitAllocateBitmap(drawn)) return;
        {
            plat::KitBitmapDc bdc(drawn);
            if (!bdc.Get()) return;
            plat::HBrush fill = plat::CreateSolidBrush(kCropBackground);
            bdc.Get()->FillRect(image_, fill);
            plat::DeleteObject(fill);
            plat::PlayEnhMetaFile(*bdc.Get(), metafile_, image_);
        }
        source = &drawn;
    } else if (kind_ != kPictureKindJpeg) {
        return;
    }
    if (!source->allocated) return;
    const CropRects r = ComputeCropRects(image_, crop_, pan_[0], pan_[1], zoom_);
    // A picture panned entirely out of the frame leaves nothing to store, so the present one is
    // kept.
    if (r.visible.IsEmpty()) return;

    plat::KitBitmap cropped;
    // Only the visible part is stored, not the whole frame, in a bitmap one pixel larger each way:
    // a visible rectangle of (1, 32) to (123, 92) gives 123 x 61.
    plat::KitInitBitmap(cropped, r.visible.Width() + 1, r.visible.Height() + 1, source->bitsPerPixel);
    if (!plat::KitAllocateBitmap(cropped)) return;
    {
        plat::KitBitmapDc bdc(cropped);
        if (!bdc.Get()) return;
        plat::Dc& dc = *bdc.Get();
        // Shifts the origin so that drawing can use the frame's coordinates while the visible
        // part's top left corner lands on the bitmap's (0, 0).
        dc.SetViewportOrg(-r.visible.left, -r.visible.top);
        plat::HBrush fill = plat::CreateSolidBrush(kCropBackground);
        dc.FillRect(crop_, fill);
        plat::DeleteObject(fill);
        plat::KitPaint(dc, *source, nullptr, r.shown, &crop_, plat::SRCCOPY);
    }
    uint32 kind = 0;
    MemoryHandle jpeg = SaveLeadBitmapAsJpeg(cropped, &kind);
    plat::KitFreeBitmap(cropped);
    if (!jpeg) return;
    // PrepareImage replaces only the bitmap for a JPEG, so a metafile that was the source has to
    // be deleted here.
    if (metafile_) plat::DeleteEnhMetaFile(metafile_);
    metafile_ = {};
    SetData(jpeg, kPictureKindJpeg);
    // SetData made its own copy, so this handle is still ours to release.
    DisposeHandle(&jpeg);
    // Refits the view to the result. A 123 x 61 crop in a 123 x 123 frame gets zoom 1 and no pan,
    // so pressing Crop again at once does nothing.
    PrepareImage();
}

void CImageSelect::ClearButton()
{
    DisposeHandle(&data_);
    kind_ = 0;
    UpdateButtons();
    PrepareImage();
    // The buttons also count a decoded metafile as a picture, and PrepareImage has only now freed
    // it, so this second call is the one that disables them after a metafile.
    UpdateButtons();
}

// Unlike ClearButton, this does not run PrepareImage: zoom, pan and slider stay, and so does the
// decoded form. The zero kind is what makes the area draw only its frame.
void CImageSelect::ClearData()
{
    DisposeHandle(&data_);
    kind_ = 0;
    UpdateButtons();
    area_->repaint();
}

void CImageSelect::Copy()
{
    if (!data_) return;
    plat::KitBitmap bitmap;
    // Decodes a separate bitmap from the data, so the clipboard gets the stored picture without
    // zoom, pan or frame.
    if (LoadLeadBitmapFromMemory(data_, bitmap) != 0) return;
    plat::KitCopyToClipboard(bitmap);
    plat::KitFreeBitmap(bitmap);
}

void CImageSelect::Cut()
{
    Copy();
    ClearData();
}

// The clipboard bitmap is encoded as JPEG first, because SetData takes encoded data only. Each
// failing step returns before SetData, so the present picture stays.
void CImageSelect::Paste()
{
    if (!plat::KitClipboardHasImage()) return;
    plat::KitBitmap bitmap;
    if (!plat::KitPasteFromClipboard(bitmap)) return;
    uint32 kind = 0;
    MemoryHandle jpeg = SaveLeadBitmapAsJpeg(bitmap, &kind);
    plat::KitFreeBitmap(bitmap);
    if (!jpeg) return;
    SetData(jpeg, kind);
    PrepareImage();
    DisposeHandle(&jpeg);
}

// The data is replaced only once the file has loaded. SetData copies it, so the loaded handle is
// released here.
void CImageSelect::LoadFile(const PathSpec& spec)
{
    uint32 kind = 0;
    MemoryHandle loaded = LoadPictureFile(&spec, &kind);
    if (!loaded) return;
    SetData(loaded, kind);
    PrepareImage();
    DisposeHandle(&loaded);
    UpdateButtons();
}

void CImageSelect::ChooseImage()
{
    PathSpec spec;
    if (BrowseForPicture(this, &spec)) LoadFile(spec);
    UpdateButtons();
}

void CImageSelect::DropPath(const std::string& path)
{
    PathSpec spec;
    // An empty path, one longer than 255 bytes or one that gives no path spec is ignored and the
    // picture stays.
    if (path.empty() || path.size() > 255 || MakePathSpec(path.c_str(), &spec) != 0) return;
    LoadFile(spec);
}

void CImageSelect::ShowContextMenu(const QPoint& screenPos) { TrackTargetMenu(kMenuImageSelect, this, screenPos); }

bool CImageSelect::ShortcutKey(QKeyEvent* event)
{
    const FwKeyRecord k = FwTranslateKey(*event);
    // Ctrl must be down and Alt up; Shift is not looked at. Keys not used here return false
    // unaccepted, so the caller can pass them on.
    if (!k.ctrl || k.alt) return false;
    if (k.vk == 'X') Cut();
    else if (k.vk == 'C') Copy();
    else if (k.vk == 'V') Paste();
    else return false;
    event->accept();
    return true;
}

void CImageSelect::keyPressEvent(QKeyEvent* event)
{
    if (!ShortcutKey(event)) FwDialog::keyPressEvent(event);
}

bool CImageSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the key before the focused control sees it. The crop area is left out
    // because its own keyPressEvent passes keys to the dialog, which tries the same shortcuts.
    if (event->type() == QEvent::KeyPress && watched != area_ && ShortcutKey(static_cast<QKeyEvent*>(event))) return true;
    return FwDialog::eventFilter(watched, event);
}

void CImageSelect::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        ShowContextMenu(event->globalPosition().toPoint());
        return;
    }
    FwDialog::mousePressEvent(event);
}

void CImageSelect::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(event); }
void CImageSelect::dragMoveEvent(QDragMoveEvent* event) { AcceptFileDrag(event); }

void CImageSelect::dropEvent(QDropEvent* event) { DropPath(TakeDroppedFile(event)); }

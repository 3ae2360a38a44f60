/*
 * Holds copied text or frames in a store of its own, exchanges simpler forms with the system
 * clipboard, and shows the clipboard's contents in a tool window. A copy fills the store, then
 * offers plain text or an image together with a marker naming that copy. ReadClipboardState
 * compares the marker with the store, and so decides whether a paste uses the store or converts
 * foreign data. Frame records lie in a swap file that the store's text engine is also given, so
 * the swap is created before the window and released after it.
 */
#include "app/Clipboard.h"

#include "controls/AppServices.h"
#include "app/LabelsApp.h"
#include "app/LabelsView.h"
#include "app/tools/SelectTool.h"
#include "app/tools/TextTool.h"
#include "document/ToolRecords.h"
#include "database/DatabaseFieldTable.h"
#include "document/CurrPageMng.h"
#include "document/FPict.h"
#include "document/FUndef.h"
#include "document/FrameTextHost.h"
#include "document/Frames.h"
#include "document/LabelsDoc.h"
#include "document/StoryTable.h"
#include "platform/Cp1252.h"
#include "platform/ByteCodec.h"
#include "platform/Dc.h"
#include "platform/Dib.h"
#include "platform/Emf.h"
#include "platform/StringTable.h"
#include "platform/Types.h"
#include "platform/framework/FwMdiFrame.h"
#include "support/AlertMessages.h"
#include "support/FontText.h"
#include "support/MetafileBits.h"
#include "support/OffscreenDC.h"
#include "support/RectUtils.h"
#include "support/TFileMng.h"
#include "text/LTxtMng.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>

#include <algorithm>

// The host of the store's text engine. The store only keeps and hands on paragraphs: it has a
// style sheet of its own ("Normal", as every document's), and no box, selection, view, tool or
// font table (its runs keep the font ids of the document the text came from, whose engine lays
// them out and draws them after a paste). Its settings are the built-in label defaults.
class ClipboardStoreHost : public TextEngineHost {
public:
    const CSheet* StyleSheet() const override { return &sheet_; }
    bool IsStorySelected() const override { return false; }
    bool JustifiesAllButLastLine() const override { return LabelDefaults().justification != 0; }
    TextBoxLink* ActiveTextBox() const override { return nullptr; }

    TextSettings GetTextSettings() const override { return TextSettingsOf(LabelDefaults()); }
    // Both ends get the default position, so a caller that ignores the missing box still reads
    // defined values.
    void GetBoxTextRange(const TextBoxLink*, StoryPosition* start, StoryPosition* end) const override
    {
        *start = StoryPosition();
        *end = StoryPosition();
    }
    TextLineTable* LineTableOf(const TextBoxLink*) const override { return nullptr; }
    uint8 FlowOptionOf(const TextBoxLink*) const override { return 0; }
    plat::Rect BoxBounds(const TextBoxLink*) const override { return plat::Rect(); }
    int32 PageAtRect(const plat::Rect&) const override { return -1; }
    int32 GetPageNumberOfPage(int32 page) const override { return page + 1; }
    bool GetLogFont(int16, plat::LogFont*) const override { return false; }
    uint32 FontTableStamp() const override { return 0; }

    plat::Dc* DrawingContext() const override { return nullptr; }
    int32 RegionState() const override { return 0; }
    void RegionToLogical(plat::HRgn, plat::Dc&) const override {}
    void RegionToDevice(plat::HRgn, plat::Dc&) const override {}
    void ShowDrawn(const plat::Rect&) override {}
    int32 DocToScreenValue(int32 value) const override { return value; }
    plat::Point DocToScreenPoint(plat::Point point) const override { return point; }
    plat::Rect DocToScreenRect(const plat::Rect& rect) const override { return rect; }
    // One to one, in agreement with the DocToScreen functions above, which return their argument
    // unchanged.
    void GetZoom(int32* numerator, int32* denominator) const override
    {
        *numerator = 1;
        *denominator = 1;
    }
    plat::ColorRef ShadedColor(int16, int16) const override { return plat::Rgb(0, 0, 0); }
    bool IsTextToolCurrent() const override { return false; }
    int32 TextToolSize() const override { return TextStyle::Normal().chars.size; }
    void LeaveBox() override {}
    void ActivateBox(TextBoxLink*, int32) override {}
    void AfterDrawBox(TextBoxLink*) override {}
    void AfterDrawLines(TextBoxLink*, const plat::Rect&) override {} // the store has no frames in front
    void HideCaret() override {}
    void SetBoxTextEnd(TextBoxLink*, const StoryPosition&) override {}
    bool IsLinked(const TextBoxLink*) const override { return false; }
    TextBoxLink* FindBoxForTextPosition(TextBoxLink*, int32, int32) const override { return nullptr; }
    TextBoxLink* GetNeighbourBox(const TextBoxLink*, bool) const override { return nullptr; }
    bool IsBoxShown(const TextBoxLink*) const override { return false; }

    // The positions are not written, so a caller has to look at the result before using them.
    bool GetSelection(StoryPosition*, StoryPosition*) const override { return false; }
    void SetSelection(const StoryPosition&, const StoryPosition&) override {}
    int32 TextToolClickKind() const override { return 0; }
    bool TypographicQuotes() const override { return false; }
    int32 QuoteStyle() const override { return 0; }
    // The store is the clipboard's engine itself.
    CLTxtMng* ClipboardTextEngine() const override { return nullptr; }
    void ClipboardHoldsText() override {}
    void RebindTextManager() override {}

    bool HasSelection() const override { return false; }
    void MarkBoxChanged(TextBoxLink*) override {}
    void ReflowBox(TextBoxLink*) override {}
    void MarkChainForReflow(TextBoxLink*) override {}
    void MarkStoryForReflow() override {}
    void SetStorySelectionFlag(bool) override {}
    void RedrawPage() override {}
    void UpdateLinkedBoxes(TextBoxLink*) override {}
    TextStyle TextToolStyle() const override { return TextStyle::Normal(); }
    void SetStyleRecord(const TextStyle&) override {}
    void SetTextToolKerning(int16) override {}
    void SendTextAttributes() override {}
    void SetToolFieldEntry(int32) override {}
    int32 FieldListIndex(int16 fieldId) const override { return GetFieldListIndex(fieldId, 0, 2); }
    void ResumeCaret() override {}
    void UpdateCaret() override {}
    void ShowCaret() override {}

    void SetModified() override {}
    void ClearUndo() override {}
    void PrepareUndo(int32) override {}
    bool ScrollIntoView(plat::Point) override { return false; }
    void SetSelectionFlag(bool) override {}
    void SetStorySelected(bool) override {}
    void Beep(int16 kind) override { PlayBeep(kind); }

private:
    CSheet sheet_;
};

namespace {

// A function-local static is built at its first use, and returning a reference lets
// SetCursorSource replace it in place.
CClipboard::CursorSource& CursorSourceSlot()
{
    static CClipboard::CursorSource source;
    return source;
}

QPoint CursorPosition()
{
    const CClipboard::CursorSource& source = CursorSourceSlot();
    // An empty function means that the real mouse position is used.
    return source ? source() : QCursor::pos();
}

// QGuiApplication::clipboard needs a GUI application object. With none, or with a plain
// QCoreApplication, the cast fails and the result is null, which the callers test for.
QClipboard* SystemClipboard() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr; }

bool HasMetafile(const QMimeData* data)
{
    return data->hasFormat(QString::fromLatin1(kClipboardEmfMime)) || data->hasFormat(QString::fromLatin1(kClipboardEmfMimeAlt));
}

QByteArray MetafileBytes(const QMimeData* data)
{
    QByteArray bytes = data->data(QString::fromLatin1(kClipboardEmfMime));
    if (bytes.isEmpty()) bytes = data->data(QString::fromLatin1(kClipboardEmfMimeAlt));
    return bytes;
}

// A raster image of the clipboard's own formats (not a metafile).
QString RasterImageFormat(const QMimeData* data)
{
    for (const QString& f : data->formats()) {
        if (!f.startsWith(QLatin1String("image/"))) continue;
        if (f == QLatin1String(kClipboardEmfMime) || f == QLatin1String(kClipboardEmfMimeAlt)) continue;
        return f;
    }
    return {};
}

bool HasRasterImage(const QMimeData* data) { return data->hasImage() || !RasterImageFormat(data).isEmpty(); }

// Not QMimeData::hasText, which also counts a list of files.
bool HasPlainText(const QMimeData* data) { return data->hasFormat(QStringLiteral("text/plain")); }

// The picture of a QImage, transparency laid over white: 0, or 1.
int32 PictureFromImage(PictureHandle picture, QImage image)
{
    if (image.isNull()) return 1;
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        if (flat.isNull()) return 1;
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        image = flat;
    }
    // An indexed image keeps 8 bits per pixel and everything else becomes 24. An indexed image
    // with transparent colors was flattened to RGB32 above, so it too ends up with 24.
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const std::vector<uint8> dib = plat::ImageToDib(image, indexed ? 8 : 24);
    if (dib.empty()) return 1;
    return PictureFromGlobalDib(picture, dib.data(), int32(dib.size()));
}

// The clipboard's raster picture into a new picture handle: through the packed DIB of a BMP
// file, else through the decoded image. Null when there is none.
PictureHandle ReadClipboardPicture(const QMimeData* data)
{
    PictureHandle picture = NewPictureHandle();
    if (!picture) return nullptr;
    int32 rc = 1;
    const QByteArray bmp = data->data(QStringLiteral("image/bmp"));
    // A BMP file is a packed DIB behind a 14-byte file header, so skipping the header is enough.
    // Data no longer than the header holds no DIB and is not tried.
    constexpr int32 kBmpFileHeader = 14;
    if (bmp.size() > kBmpFileHeader && bmp[0] == 'B' && bmp[1] == 'M')
        rc = PictureFromGlobalDib(picture, reinterpret_cast<const uint8*>(bmp.constData()) + kBmpFileHeader,
                                  int32(bmp.size()) - kBmpFileHeader);
    // Each further attempt runs just when the one before failed: first the image Qt decoded
    // itself, then the bytes of the first raster format offered.
    if (rc != 0 && data->hasImage()) rc = PictureFromImage(picture, qvariant_cast<QImage>(data->imageData()));
    if (rc != 0) {
        const QString format = RasterImageFormat(data);
        if (!format.isEmpty()) rc = PictureFromImage(picture, QImage::fromData(data->data(format)));
    }
    if (rc != 0) DisposePicture(&picture);
    return picture;
}

// A pasted frame's bounds: the size given, from the visible area's top-left corner, cut to the
// visible area.
plat::Rect BoxAtVisibleCorner(const plat::Rect& visible, int64 width, int64 height)
{
    // The sums are made in 64 bits and clamped, so a huge size cannot wrap around. With a visible
    // area from 0 to 500, a width of 700 ends at 500.
    return {visible.left, visible.top, std::min(plat::ClampToInt32(visible.left + width), visible.right),
            std::min(plat::ClampToInt32(visible.top + height), visible.bottom)};
}

// The move that brings a rectangle inside a limit; where it is larger, its left and top edges
// come to the limit's.
plat::Point OffsetInto(const plat::Rect& r, const plat::Rect& limit)
{
    // Works on one axis at a time. Against a limit of 0 to 1000, a span of 950 to 1100 moves by
    // -100. A span of 100 to 1300 would first move by -300, which puts its start at -200, so the
    // second test settles on -100 and the span becomes 0 to 1200.
    auto along = [](int32 low, int32 high, int32 limitLow, int32 limitHigh) {
        int32 d = high > limitHigh ? limitHigh - high : 0;
        if (low + d < limitLow) d = limitLow - low;
        return d;
    };
    return {along(r.left, r.right, limit.left, limit.right), along(r.top, r.bottom, limit.top, limit.bottom)};
}

QPointer<CClipboard>& WindowSlot()
{
    // QPointer turns null by itself when the window is deleted, for example by its Qt parent, so
    // ClipboardWindow returns no dangling pointer.
    static QPointer<CClipboard> window;
    return window;
}

std::unique_ptr<CTFileMng>& SwapSlot()
{
    static std::unique_ptr<CTFileMng> swap;
    return swap;
}

} // namespace

// ---------------------------------------------------------------- construction

CClipboard::CClipboard(CTFileMng* swap, QWidget* parent)
    : QWidget(parent, Qt::Tool), swap_(swap), storeHost_(std::make_unique<ClipboardStoreHost>())
{
    setWindowTitle(QStringLiteral("Clipboard"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The full width of the screen and its bottom 100 pixels.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        // QRect::bottom is the last row inside: on a screen with rows 0 to 1079, the window starts
        // at 1079 + 1 - 100 = 980.
        setGeometry(g.left(), g.bottom() + 1 - 100, g.width(), 100);
    }
    store_ = std::make_unique<CLTxtMng>(swap);
    storeTable_ = NewHandle(0);
    store_->AttachStory(storeTable_);
    store_->SetHost(storeHost_.get());

    // This run's token: another run or instance cannot make the same one.
    token_.reserve(kClipboardTokenSize);
    static constexpr char kHex[] = "0123456789abcdef";
    QRandomGenerator* random = QRandomGenerator::system();
    for (int32 i = 0; i < kClipboardTokenSize; ++i) token_.append(kHex[random->bounded(16)]);

    if (QClipboard* clipboard = SystemClipboard()) {
        connect(clipboard, &QClipboard::dataChanged, this, [this] {
            // ready_ is set at the end of the constructor, so a change reported before that is
            // skipped; the direct ReadClipboardState call there picks up the state instead.
            if (!ready_) return;
            ReadClipboardState();
            RedrawNow();
        });
    }
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Some platforms do not report changes that other programs make while this one is in the
        // background, so the state is read again when it becomes active.
        if (state == Qt::ApplicationActive) ReadClipboardState();
    });
    ready_ = true;
    ReadClipboardState();
}

CClipboard::~CClipboard()
{
    if (TheClipboard() == this) SetTheClipboard(nullptr);
    // Has to come before ClearStore: IsOwnMarker recognizes the clipboard's data by holds_ and the
    // copy number, and ClearStore changes both.
    PutBackWithoutMarkers();
    ClearStore(false);
    store_->DetachStory();
    DisposeHandle(&storeTable_);
}

void CClipboard::PutBackWithoutMarkers()
{
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return;
    // Without a current marker the contents came from elsewhere, or from an older copy, and stay
    // as they are.
    if (!IsOwnMarker(data, kClipboardTextMarkerMime, kContentText) && !IsOwnMarker(data, kClipboardFrameMarkerMime, kContentFrames))
        return;
    // The text and image are taken over into a new object before setMimeData runs, because
    // installing new data may destroy the object that data points to. The clipboard owns plain
    // afterwards.
    auto* plain = new QMimeData;
    if (data->hasText()) plain->setText(data->text());
    if (data->hasImage()) plain->setImageData(data->imageData());
    // A frame copy whose picture could not be made carried a marker and nothing else, so there is
    // nothing to leave behind.
    if (plain->formats().isEmpty()) {
        delete plain;
        clipboard->clear();
        return;
    }
    clipboard->setMimeData(plain);
}

// ---------------------------------------------------------------- markers and state

void CClipboard::NextCopy() { ++copyNumber_; }

// The marker is a zeroed block whose first byte tells text (1) from frames (2), then this run's
// token, then the copy number in four bytes, lowest first: copy 5 ends in 05 00 00 00. IsOwnMarker
// rebuilds the same bytes for its comparison, so writing and checking cannot drift apart.
QByteArray CClipboard::MarkerBytes(int16 kind) const
{
    QByteArray bytes(kClipboardMarkerBlockSize, '\0');
    bytes[0] = char(kind == kContentText ? 1 : 2);
    bytes.append(token_);
    uint8 number[4];
    plat::StoreU32LE(number, copyNumber_);
    bytes.append(reinterpret_cast<const char*>(number), 4);
    return bytes;
}

// Three things must agree: the format is present, the store still holds that kind of content, and
// the bytes are those of the latest copy. The test of holds_ matters once foreign plain text has
// been loaded into the store, as that is no copy of the program's own.
bool CClipboard::IsOwnMarker(const QMimeData* data, const char* mime, int16 kind) const
{
    const QString format = QString::fromLatin1(mime);
    if (!data->hasFormat(format)) return false;
    const bool stored = kind == kContentText ? holds_ == Store::StyledText : holds_ == Store::Frames;
    return stored && data->data(format) == MarkerBytes(kind);
}

void CClipboard::ReadClipboardState()
{
    contentKind_ = kContentNone;
    foreignFormat_ = kFormatEmpty;
    viewerFormat_ = kFormatEmpty;
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || data->formats().isEmpty()) return;

    // What the window can draw is found apart from what can be pasted. After a text copy of the
    // program's own, viewerFormat_ is kFormatText while foreignFormat_ stays empty.
    if (HasPlainText(data))
        viewerFormat_ = kFormatText;
    else if (HasMetafile(data))
        viewerFormat_ = kFormatMetafile;
    else if (HasRasterImage(data))
        viewerFormat_ = kFormatDib;
    else
        viewerFormat_ = kFormatOther;

    // The markers are tested first because the program's own copies also carry plain text or an
    // image, which would otherwise pass for foreign data and lose the styles or the frames. At
    // most one of contentKind_ and foreignFormat_ is set here.
    if (IsOwnMarker(data, kClipboardTextMarkerMime, kContentText)) {
        contentKind_ = kContentText;
    } else if (IsOwnMarker(data, kClipboardFrameMarkerMime, kContentFrames)) {
        contentKind_ = kContentFrames;
    } else if (HasPlainText(data)) {
        foreignFormat_ = kFormatText;
    } else if (HasMetafile(data)) {
        foreignFormat_ = kFormatMetafile;
    } else if (HasRasterImage(data)) {
        foreignFormat_ = kFormatDib;
    } else {
        foreignFormat_ = kFormatOther;
    }
}

// Answers from the state last read and does not ask the system clipboard itself. Context 0 accepts
// frames, text and pictures, context 1 accepts text alone, and other values accept nothing.
bool CClipboard::CanPaste(int16 context)
{
    switch (context) {
    case 0:
        return contentKind_ == kContentFrames || contentKind_ == kContentText || foreignFormat_ == kFormatText ||
               foreignFormat_ == kFormatDib || foreignFormat_ == kFormatMetafile;
    case 1: return contentKind_ == kContentText || foreignFormat_ == kFormatText;
    default: return false;
    }
}

void CClipboard::ClearStore(bool systemClipboard)
{
    // Whatever the system clipboard says, the store's paragraphs go with their data.
    store_->DeleteAll();
    frames_.clear();
    holds_ = Store::Empty;
    // A marker from an earlier copy may still be on the system clipboard; the new number keeps it
    // from matching the emptied store.
    NextCopy();
    contentKind_ = kContentNone;
    foreignFormat_ = kFormatEmpty;
    pendingText_.clear();
    hasPendingText_ = false;
    // With false, the system clipboard and viewerFormat_ keep their contents, which suits callers
    // about to replace the clipboard or to load text they have just read from it.
    if (systemClipboard) {
        if (QClipboard* clipboard = SystemClipboard()) clipboard->clear();
        viewerFormat_ = kFormatEmpty;
    }
}

int32 CClipboard::LoadPlainText()
{
    std::vector<uint8> text;
    const bool pending = hasPendingText_;
    // ClearStore empties pendingText_, so the text is moved out of its reach here and moved back
    // afterwards.
    text.swap(pendingText_);
    ClearStore(false);
    swap_->Reset(2);
    // With nothing pending the call fails, but the store has been emptied all the same.
    if (!pending) return 1;
    pendingText_.swap(text);
    hasPendingText_ = true;
    const int32 rc = pendingText_.empty() ? 0 : store_->InsertPlainText(pendingText_.data(), int32(pendingText_.size()), true);
    // ClearStore reset this to empty, although the system clipboard still offers the same foreign
    // text.
    foreignFormat_ = kFormatText;
    holds_ = rc == 0 ? Store::PlainText : Store::Empty;
    return rc;
}

// Takes ownership of data: the clipboard receives it, or it is deleted when there is no clipboard.
// The store's holds_ must already be set, because ReadClipboardState runs here and would otherwise
// take the new data for foreign.
int16 CClipboard::PutOnClipboard(QMimeData* data)
{
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) {
        delete data;
        return 1;
    }
    clipboard->setMimeData(data);
    ReadClipboardState();
    RedrawNow();
    return 0;
}

// ---------------------------------------------------------------- text conversions

QString CClipboard::StoredTextToClipboard(const uint8* bytes, int32 size)
{
    std::string text(reinterpret_cast<const char*>(bytes), size_t(std::max(size, 0)));
    // NUL and CR both become a line feed, so the bytes "a", CR, "b", NUL go out as two lines, each
    // ended by a line feed.
    for (char& c : text)
        if (c == '\0' || c == '\r') c = '\n';
    return plat::FromCp1252(text);
}

std::string CClipboard::ClipboardTextToStored(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    const std::string_view text(bytes.constData(), size_t(zero < 0 ? bytes.size() : zero));
    // Text that is not valid UTF-8 is read as Latin-1. The bytes 63 61 66 E9 fail the test and
    // become "café"; plain ASCII passes it and comes out the same either way.
    if (plat::IsValidUtf8(text)) return plat::Utf8ToCp1252(text);
    return plat::ToCp1252(QString::fromLatin1(text.data(), qsizetype(text.size())));
}

// Estimates the size of a box for the text, with a line and a column to spare. "ab", CR, "cd"
// gives 3 lines and a longest line of 3, and empty text gives 2 and 2. CR and LF each count as a
// break, so a CR LF pair adds two lines.
void CClipboard::CountTextLines(const uint8* text, int32 size, int32* lines, int32* longest)
{
    int32 count = 2;
    int32 widest = 2;
    int32 start = 0;
    for (int32 i = 0; i < size; ++i) {
        if (text[i] != 13 && text[i] != 10) continue;
        ++count;
        widest = std::max(widest, i - start + 1);
        start = i + 1;
    }
    widest = std::max(widest, size - start + 1);
    *lines = count;
    *longest = widest;
}

bool CClipboard::ReadForeignText()
{
    // Cleared first, so that a false result leaves no text from an earlier paste behind.
    hasPendingText_ = false;
    pendingText_.clear();
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !HasPlainText(data)) return false;
    QByteArray bytes = data->data(QStringLiteral("text/plain"));
    // If the raw bytes are empty, Qt's own reading of the text is tried, passed on as UTF-8 for
    // ClipboardTextToStored to recognize.
    if (bytes.isEmpty()) bytes = data->text().toUtf8();
    const std::string text = ClipboardTextToStored(bytes);
    if (text.empty()) return false;
    pendingText_.assign(text.begin(), text.end());
    hasPendingText_ = true;
    return true;
}

// ---------------------------------------------------------------- copying

int16 CClipboard::CopyText(CLabelsDoc& document)
{
    ClearStore(false);
    swap_->Reset(3);
    CLTxtMng* engine = document.Stories() ? document.Stories()->TextEngine() : nullptr;
    // With nothing to copy the system clipboard stays untouched, but the store is already empty
    // and its earlier marker no longer matches.
    if (!engine || !engine->CopySelectionToClipboard()) return 0;
    // Set before PutOnClipboard, whose state check accepts the marker just when the store is said
    // to hold styled text.
    holds_ = Store::StyledText;
    MemoryHandle plain = nullptr;
    store_->GetPlainText(&plain);
    const int32 size = plain ? GetHandleSize(plain) : 0;
    if (size > 0) {
        auto* data = new QMimeData;
        data->setText(StoredTextToClipboard(HandleBytes(plain), size));
        data->setData(QString::fromLatin1(kClipboardTextMarkerMime), MarkerBytes(kContentText));
        PutOnClipboard(data);
    }
    DisposeHandle(&plain);
    RedrawNow();
    return 0;
}

// Draws the frames at 1:1 into an offscreen bitmap that covers their common bounds. It reads
// frames[0] without a check, so the caller must pass at least one frame. Null means no picture (no
// view, empty bounds or a failed drawing), and the copy then goes out with its marker alone.
PictureHandle CClipboard::MakeFramesPicture(CFUndef* const* frames, int32 count, const plat::Rect& bounds)
{
    LabelOfFrames* label = frames[0]->Document();
    CLabelsView* view = LabelsViewOf(label);
    CCurrPageMng* pages = label ? label->CurrPageMng() : nullptr;
    if (!view || !pages || bounds.IsEmpty()) return nullptr;
    // Paired with RestoreZoom below. The inner block destroys the offscreen context before the
    // zoom is restored, and no return may be added between the two.
    pages->PushZoom(true, 1, 1);
    PictureHandle picture = nullptr;
    {
        COffscreenDC offscreen(&view->CurrentDc());
        plat::Rect area;
        if (offscreen.Begin(bounds.left, bounds.top, std::max(bounds.right - 1, bounds.left),
                            std::max(bounds.bottom - 1, bounds.top), plat::kWhite, &area, true) == 0) {
            plat::Dc& dc = *offscreen.MemoryDc();
            view->PushDC(&dc, 0);
            dc.SetTextAlign(plat::TA_BASELINE | plat::TA_UPDATECP);
            for (int32 i = 0; i < count; ++i) {
                frames[i]->SetRedrawState(1);
                frames[i]->DrawParts(dc);
            }
            // Ends the view's use of the memory context before End turns the bitmap into a picture
            // and the context goes away.
            view->PopDC();
            picture = NewPictureHandle();
            if (picture && offscreen.End(picture) != 0) DisposePicture(&picture);
        }
    }
    pages->RestoreZoom(true);
    for (int32 i = 0; i < count; ++i) frames[i]->SetRedrawState(1);
    return picture;
}

// Stores the frames in the swap file and offers their picture. The arguments are checked in full
// before ClearStore, so a refused call leaves the previous copy usable. Returns 0 on success and 1
// on failure.
int16 CClipboard::CopyFrames(CFUndef* const* frames, int32 count)
{
    if (count <= 0 || !frames || !swap_ || !swap_->IsReady()) return 1;
    for (int32 i = 0; i < count; ++i)
        if (!frames[i]) return 1;
    ClearStore(false);
    plat::Rect bounds;
    frames[0]->GetBounds(&bounds, 0, false);
    for (int32 i = 1; i < count; ++i) {
        plat::Rect r;
        frames[i]->GetBounds(&r, 0, false);
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    swap_->Reset(3);

    // Records are written against the corner of the common bounds and read back against the paste
    // point, which keeps the frames' distances. Frames at (100, 50) and (140, 80) lie at (0, 0)
    // and (40, 30) from the corner, and pasted at (10, 10) they come to (10, 10) and (50, 40).
    const plat::Point origin{bounds.left, bounds.top};
    for (int32 i = 0; i < count; ++i) {
        StoredFrame entry;
        entry.id = frames[i]->Placement().frameId;
        entry.kind = frames[i]->GetKind();
        // Each record is appended at the present end of the swap, and its offset is all that
        // PasteFrames needs to find it again.
        entry.offset = swap_->GetLength();
        int32 rc = entry.offset < 0 || swap_->Seek(entry.offset) ? 1 : 0;
        if (rc == 0) rc = frames[i]->WriteRecordRelative(swap_->Handle(), origin);
        if (rc != 0) {
            // A frame that could not be stored: nothing of the copy is offered.
            ClearStore(false);
            swap_->Reset(3);
            return 1;
        }
        frames_.push_back(entry);
    }
    holds_ = Store::Frames;

    auto* data = new QMimeData;
    PictureHandle picture = MakeFramesPicture(frames, count, bounds);
    if (picture) {
        const QImage image = PictureToImage(picture);
        // A picture that fails does not fail the copy: the frames can still be pasted from the
        // store.
        if (!image.isNull()) data->setImageData(image);
    }
    DisposePicture(&picture);
    data->setData(QString::fromLatin1(kClipboardFrameMarkerMime), MarkerBytes(kContentFrames));
    return PutOnClipboard(data);
}

// ---------------------------------------------------------------- pasting

CFrameTool* CClipboard::SelectionTool(CLabelsDoc& document)
{
    // Null under any other tool, which the paste methods take as a sign that frames cannot be
    // placed now.
    if (document.CurrentToolNumber() != kToolSelect) return nullptr;
    return dynamic_cast<CFrameTool*>(document.CurrentTool());
}

plat::Rect CClipboard::VisibleDocRect(CLabelsDoc& document)
{
    CLabelsView* view = LabelsViewOf(&document);
    if (!view) return {};
    plat::Rect r;
    view->GetLogicalClientRect(&r);
    document.ScreenToDocRect(&r);
    return r;
}

// Reads the state afresh, then picks one path. Styled and foreign text share PasteText, which
// sorts them out itself, and a frame copy goes ahead of its own picture because its marker keeps
// foreignFormat_ empty.
void CClipboard::Paste(CLabelsDoc& document)
{
    ReadClipboardState();
    if (contentKind_ == kContentText || foreignFormat_ == kFormatText)
        PasteText(document);
    else if (contentKind_ == kContentFrames)
        PasteFrames(document);
    else if (foreignFormat_ == kFormatDib || foreignFormat_ == kFormatMetafile)
        PastePicture(document, foreignFormat_);
}

void CClipboard::PasteText(CLabelsDoc& document)
{
    ReadClipboardState();
    const int16 tool = document.CurrentToolNumber();
    CFrameTool* selection = SelectionTool(document);
    if (tool != kToolText && !selection) return;

    std::vector<uint8> plain;
    // The plain form of a styled copy serves to size a new box, so it is fetched just for the
    // selection tool.
    if (contentKind_ == kContentText) {
        // The store holds the copied paragraphs.
        if (selection) {
            MemoryHandle text = nullptr;
            store_->GetPlainText(&text);
            if (text) plain.assign(HandleBytes(text), HandleBytes(text) + GetHandleSize(text));
            DisposeHandle(&text);
        }
    } else if (foreignFormat_ == kFormatText) {
        // Foreign text is loaded into the store and replaces what it held; from there it is pasted
        // the same way as copied paragraphs.
        if (!ReadForeignText() || LoadPlainText() != 0) {
            pendingText_.clear();
            hasPendingText_ = false;
            return;
        }
        plain = pendingText_;
    } else {
        return;
    }

    if (tool == kToolText) {
        // The text tool pastes at its caret and shows the box again; a tool standing in for it
        // leaves that to the engine and the page.
        if (auto* text = dynamic_cast<CTextTool*>(document.CurrentTool())) {
            text->PasteText();
        } else {
            if (CLTxtMng* engine = document.Stories() ? document.Stories()->TextEngine() : nullptr) engine->PasteFromClipboard();
            if (CCurrPageMng* pages = document.CurrPageMng()) pages->Redraw(true, false, false);
        }
    } else {
        PasteTextAsNewBox(document, *selection, plain);
    }
    pendingText_.clear();
    hasPendingText_ = false;
}

void CClipboard::PasteTextAsNewBox(CLabelsDoc& document, CFrameTool& tool, const std::vector<uint8>& plain)
{
    CLabelsView* view = LabelsViewOf(&document);
    CFrames* table = document.Frames();
    CGTxtMng* stories = document.Stories();
    // An empty store has no last entry, and the copy below runs from 0 to Count() - 1.
    if (!view || !table || !stories || store_->Count() == 0) return;
    tool.ClearSelection(true);
    CFUndef* frame = document.CreateFrame(kFrameKindText);
    if (!frame) return;

    int32 lines = 0, longest = 0;
    CountTextLines(plain.data(), int32(plain.size()), &lines, &longest);
    // Every character is taken to be as wide as a W, so the box is wide rather than tight. Three
    // lines give a height of 36. The 64-bit products cannot overflow before BoxAtVisibleCorner
    // cuts the box to the visible area.
    const int64 w = int64(MeasureChar('W', view->CurrentDc())) * longest;
    const int64 h = int64(lines) * 12;
    frame->SetBounds(BoxAtVisibleCorner(VisibleDocRect(document), w, h));
    frame->MarkChanged(false, false);

    const uint16 story = table->NewStoryForBox(frame, 0);
    bool filled = false;
    if (story != 0 && stories->LoadById(story, 0) == 0) {
        CLTxtMng* engine = stories->TextEngine();
        const int32 empty = engine->Count(); // the new story's one empty paragraph goes after the copies
        if (!engine->CopyEntriesFrom(store_.get(), 0, store_->Count() - 1, 0)) {
            // The copies went in at index 0 and pushed the empty paragraph to the end. With 3
            // copies and 1 empty paragraph the count is 4, so one entry is deleted at index 3. The
            // qualified name calls the base list's DeleteRange directly, past any override.
            engine->CListMng::DeleteRange(engine->Count() - empty, empty);
            filled = true;
        }
        // Balances LoadById whether or not the copying worked; filled carries the result past it.
        stories->UnloadById(story);
    }
    if (!filled) {
        // Nothing half-made stays behind.
        document.DeleteFrame(frame);
        return;
    }
    frame->MarkChanged(true, false);
    tool.SelectFrameOrGroup(frame, false);
    tool.PrepareUndo(kUndoPaste);
    tool.RedrawPage();
    tool.ShowSelection(false);
}

void CClipboard::PasteFrames(CLabelsDoc& document)
{
    CFrameTool* tool = SelectionTool(document);
    CLabelsView* view = LabelsViewOf(&document);
    // holds_ is tested as well, since the entries in frames_ and their swap offsets mean something
    // just while the store holds frames.
    if (!tool || !view || !swap_ || !swap_->IsReady() || holds_ != Store::Frames) return;
    tool->ClearSelection(true);

    // The mouse in view coordinates, or the visible area's corner when it is outside.
    const QPoint local = view->mapFromGlobal(CursorPosition());
    plat::Point at;
    if (view->rect().contains(local)) {
        at = {local.x(), local.y()};
        // Both branches leave a point in logical view coordinates, so the one conversion below
        // serves them both.
        view->PointToLogical(&at);
    } else {
        plat::Rect client;
        view->GetLogicalClientRect(&client);
        at = {client.left, client.top};
    }
    document.ScreenToDocPoint(&at);

    // Each copy stays paired with its stored entry, because the old frame id is needed to
    // translate group ids once all the copies exist.
    std::vector<std::pair<StoredFrame, CFUndef*>> pasted;
    for (const StoredFrame& entry : frames_) {
        CFUndef* frame = document.CreateFrame(entry.kind);
        // The first frame that fails ends the loop. Those read before it stay, and go through the
        // same moving, grouping and selecting.
        if (!frame) break;
        const int32 rc = swap_->Seek(entry.offset) ? 1 : frame->ReadRecordRelative(swap_->Handle(), at);
        if (rc != 0) {
            document.DeleteFrame(frame);
            break;
        }
        pasted.emplace_back(entry, frame);
    }

    // Pasted near the view's edge, the frames are moved in so that every one of them lies on the
    // pasteboard, where it can be selected and printed.
    plat::Rect covered;
    for (auto& [entry, frame] : pasted) {
        // Group frames do not count toward the covered area, but they are moved along with the
        // others below.
        if (entry.kind == kFrameKindGroup) continue;
        plat::Rect r;
        frame->GetBounds(&r, 0, false);
        covered = plat::Rect::Union(covered, MakeRectNonEmpty(r)); // a straight line has no width or height
    }
    plat::Rect board;
    document.GetPasteboardRect(&board);
    const plat::Point in = covered.IsEmpty() ? plat::Point{0, 0} : OffsetInto(covered, board);
    if (in.x != 0 || in.y != 0)
        for (auto& [entry, frame] : pasted) {
            frame->MoveBy(in, 0, true);
            frame->Recompute(false);
        }

    // The copies form groups of their own: each group id that named a copied group frame names
    // its copy, and one that names no copied group is dropped, so no copy joins the original.
    for (auto& [entry, frame] : pasted) {
        const int16 n = frame->CountGroupIds();
        if (n == 0) continue;
        std::vector<int32> ids;
        // The ids are read in full before any is popped, then the translated ones are pushed in
        // the order read. If group 7 was copied as 21 and group 9 was not copied, a frame with the
        // ids 7 and 9 ends with 21 alone.
        for (int16 k = 0; k < n; ++k) ids.push_back(frame->GetGroupId(k));
        for (int16 k = 0; k < n; ++k) frame->PopGroupId();
        for (int32 id : ids) {
            for (auto& [groupEntry, group] : pasted)
                if (groupEntry.kind == kFrameKindGroup && groupEntry.id == id) {
                    frame->PushGroupId(group->Placement().frameId);
                    break;
                }
        }
    }

    // Selecting a frame may take in its whole group, so a frame that is already selected is passed
    // over.
    for (auto& [entry, frame] : pasted)
        if (entry.kind != kFrameKindGroup && !tool->IsSelected(frame)) tool->SelectFrameOrGroup(frame, false);
    // The paste is a step of its own: Undo takes the pasted frames away again.
    if (!pasted.empty()) tool->PrepareUndo(kUndoPaste);
    tool->RedrawPage();
}

void CClipboard::PastePicture(CLabelsDoc& document, int32 format)
{
    CFrameTool* tool = SelectionTool(document);
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!tool || !data) return;

    // One of the two handles is filled, depending on the format. Both are released at the end,
    // whichever way the target was found.
    PictureHandle picture = nullptr;
    MemoryHandle metafile = nullptr;
    int32 width = 100, height = 100;
    if (format == kFormatDib) {
        picture = ReadClipboardPicture(data);
        int16 depth = 0;
        if (!picture || !GetPictureSize(picture, &width, &height, &depth)) {
            DisposePicture(&picture);
            return;
        }
    } else if (format == kFormatMetafile) {
        const QByteArray bytes = MetafileBytes(data);
        metafile = NewHandleFromBytes(bytes.constData(), size_t(bytes.size()));
        plat::HEnhMetaFile emf{};
        if (!metafile || CreateMetafileFromHandle(&emf, metafile) != 0) {
            DisposeHandle(&metafile);
            return;
        }
        GetMetafileSize(emf, &width, &height, 0);
        // The metafile object served to measure the size; the frame is given the bytes in the
        // memory handle.
        plat::DeleteEnhMetaFile(emf);
    } else {
        return;
    }

    CFPict* target = nullptr;
    CFPict* replaced = nullptr;
    // A single selected picture frame receives the new picture in place and keeps its bounds. In
    // other cases the selection is dropped and a new frame is made.
    if (tool->Count() == 1 && tool->Selected(0)->GetKind() == kFrameKindPicture) {
        target = replaced = dynamic_cast<CFPict*>(tool->Selected(0));
    } else {
        tool->ClearSelection(true);
        if (CFUndef* frame = document.CreateFrame(kFrameKindPicture)) {
            target = dynamic_cast<CFPict*>(frame);
            // Raised to at least 1, so that a picture measuring 0 one way still asks for a box
            // with some extent.
            frame->SetBounds(BoxAtVisibleCorner(VisibleDocRect(document), std::max(width, 1), std::max(height, 1)));
            frame->MarkChanged(false, false);
            if (!target) document.DeleteFrame(frame);
            else tool->SelectFrameOrGroup(frame, false);
        }
    }
    // A new frame is a paste step; a picture that replaces a frame's own has no step, and the
    // step before it no longer matches what the frames hold.
    if (target && target != replaced) tool->PrepareUndo(kUndoPaste);
    else document.SetUndoHolder(nullptr);
    if (target) {
        target->ReleasePicture(true);
        if (metafile)
            target->SetMetafilePicture(&metafile);
        else
            target->SetPictureData(&picture, true);
        target->MarkChanged(true, false);
        tool->RedrawPage();
        tool->ShowSelection(false);
    }
    // Frees what no target took over, for instance when the frame could not be created. The handle
    // of the other format is still null.
    DisposeHandle(&metafile);
    DisposePicture(&picture);
}

// ---------------------------------------------------------------- the window

std::string CClipboard::ViewerMessage() const
{
    // An empty result tells paintEvent that the format can be drawn.
    if (viewerFormat_ == kFormatEmpty) return plat::ResString(kStrClipboardEmpty);
    if (viewerFormat_ == kFormatOther) return plat::ResString(kStrClipboardCannotShow);
    return {};
}

void CClipboard::RedrawNow()
{
    // repaint draws at once instead of waiting for the event loop, and a hidden window needs
    // nothing.
    if (isVisible()) repaint();
}

void CClipboard::ShowClipboard(bool show)
{
    if (show) {
        showNormal();
        raise();
        activateWindow();
        ReadClipboardState();
    } else {
        hide();
    }
}

void CClipboard::ShowOrHide() { ShowClipboard(!isVisible()); }

void CClipboard::closeEvent(QCloseEvent* event)
{
    // Closing just hides the window, because the same object owns the store and later copies and
    // pastes need it.
    event->ignore();
    hide();
}

void CClipboard::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const std::string message = ViewerMessage();
    if (!message.empty()) {
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, plat::FromCp1252(message));
        return;
    }
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return;
    switch (viewerFormat_) {
    case kFormatText: p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, data->text()); break;
    // A raster picture is drawn at its own size from the top-left corner, and what does not fit is
    // cut off. The picture is read anew for each painting and released here.
    case kFormatDib: {
        PictureHandle picture = ReadClipboardPicture(data);
        const QImage image = picture ? PictureToImage(picture) : QImage();
        DisposePicture(&picture);
        if (!image.isNull()) p.drawImage(0, 0, image);
        break;
    }
    case kFormatMetafile: {
        const QByteArray bytes = MetafileBytes(data);
        MemoryHandle bits = NewHandleFromBytes(bytes.constData(), size_t(bytes.size()));
        PictureHandle picture = NewPictureHandle();
        // The target rectangle runs to width() - 1 and height() - 1, so a window without extent is
        // skipped. Both handles are released below whether or not the drawing worked.
        if (bits && picture && width() > 0 && height() > 0 &&
            RenderMetafileBitsInRect(nullptr, bits, picture, plat::Rect{0, 0, width() - 1, height() - 1}) == 0) {
            const QImage image = PictureToImage(picture);
            if (!image.isNull()) p.drawImage(0, 0, image);
        }
        DisposePicture(&picture);
        DisposeHandle(&bits);
        break;
    }
    default: break;
    }
}

// Passing an empty function brings the real mouse position back.
void CClipboard::SetCursorSource(CursorSource source) { CursorSourceSlot() = std::move(source); }

// ---------------------------------------------------------------- start-up and shut-down

CClipboard* ClipboardWindow() { return WindowSlot().data(); }

bool CreateClipboardWindow(const PathSpec& programPath)
{
    // A second call keeps the existing window along with its store and swap file.
    if (ClipboardWindow()) return true;
    auto& swap = SwapSlot();
    swap = std::make_unique<CTFileMng>();
    if (swap->CreateSwapFile(&programPath) != 0) return false; // the manager said why
    CLabelsApp* app = CLabelsApp::Get();
    QWidget* parent = app ? app->MainWnd() : nullptr;
    auto* window = new CClipboard(swap.get(), parent);
    WindowSlot() = window;
    SetTheClipboard(window);
    return true;
}

// The window goes first, because its destructor clears the store, whose engine was given the swap.
// If the window was already deleted with its parent, the slot is null and just the swap is
// released.
void DestroyClipboardWindow()
{
    if (CClipboard* window = ClipboardWindow()) {
        if (TheClipboard() == window) SetTheClipboard(nullptr);
        delete window;
    }
    WindowSlot() = nullptr;
    SwapSlot().reset();
}

void InstallClipboardServices(AppServices& services)
{
    // Fills empty slots and leaves services that were installed before. The two lambdas look the
    // window up at each call, so they may be called before it is created or after it is gone.
    if (!services.createClipboardWindow) services.createClipboardWindow = CreateClipboardWindow;
    if (!services.destroyClipboardWindow) services.destroyClipboardWindow = DestroyClipboardWindow;
    if (!services.isClipboardVisible)
        services.isClipboardVisible = [] { return ClipboardWindow() && ClipboardWindow()->isVisible(); };
    if (!services.showClipboard)
        services.showClipboard = [](bool show) {
            if (CClipboard* window = ClipboardWindow()) window->ShowClipboard(show);
        };
}

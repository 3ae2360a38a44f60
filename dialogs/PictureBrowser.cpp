/*
 * Lets the user pick a picture from a folder tree beside a scrolling grid of thumbnails.
 * BrowseForPicture runs the dialog: a selection in the tree passes its path to the picture pane,
 * which lists the folder's pictures and draws those in view, and OK takes the pane's selected
 * file. Thumbnails come from a cache keyed by path, and a miss decodes the file in the middle of a
 * paint. Paths are Windows-1252 strings with '/' between the parts, converted where Qt is called.
 * The last picture and folder are globals of this file and outlive the dialog.
 */
#include "dialogs/PictureBrowser.h"

#include "platform/Cp1252.h"
#include "platform/Dc.h"
#include "platform/Emf.h"
#include "platform/FileIo.h"
#include "platform/StringTable.h"
#include "support/AlertMessages.h"
#include "support/MetafileBits.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageIOHandler>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

namespace {

// Messages of the browser (resources/strings/picturebrowser.txt).
constexpr uint32 kStrPathTooLong = 5581;

// The kind is stored on every item AddItem makes, the root path only on drives and the home item;
// a folder's path is built from the item texts.
constexpr int kKindRole = Qt::UserRole;
constexpr int kRootRole = Qt::UserRole + 1;

// The picture last chosen with OK, or set through SetLastPicturePath; empty before.
std::string g_lastPath;
// The folder the browser showed when it last closed, by OK or Cancel; empty before.
std::string g_lastFolder;

// An empty path becomes "/", the root folder, so a caller for which empty means no folder has to
// test for that first, as SetFolder does.
std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

// The entries of a folder that 1252 can name, in the browser's order.
std::vector<std::string> ListEntries(const std::string& folder, QDir::Filters filters)
{
    std::vector<std::string> names;
    // QDir takes an empty path as the current directory, which would list files nobody asked for.
    if (folder.empty()) return names;
    QDir dir(plat::PathToQString(folder));
    // QDir::Hidden is not among the filters, so hidden files and folders do not appear in the grid
    // or the tree.
    const QStringList entries = dir.entryList(filters | QDir::NoDotAndDotDot, QDir::Name);
    names.reserve(size_t(entries.size()));
    for (const QString& entry : entries) {
        std::string name;
        if (plat::PathFromQString(entry, name)) names.push_back(std::move(name));
    }
    return names;
}

// A 24-bit kit bitmap holding a thumbnail drawn on white.
void SetThumbnailImage(plat::KitBitmap& bitmap, const QImage& image)
{
    bitmap.image = image;
    bitmap.width = image.width();
    bitmap.height = image.height();
    // Format_RGB32 stores four bytes per pixel, but the fourth holds no colour, hence 24 bits.
    bitmap.bitsPerPixel = 24;
    bitmap.allocated = true;
}

// A thumbnail bitmap of the kit made from a decoded image, laid over white.
bool AdoptThumbnail(plat::KitBitmap& bitmap, const QImage& decoded)
{
    // Freed before the decoded image is tested, so a failed decode leaves no old picture behind.
    plat::KitFreeBitmap(bitmap);
    if (decoded.isNull()) return false;
    QImage image(decoded.size(), QImage::Format_RGB32);
    if (image.isNull()) return false;
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.drawImage(0, 0, decoded);
    }
    SetThumbnailImage(bitmap, image);
    return true;
}

// Metafiles: their frame in points gives the proportions; played on white at the fitted size.
bool LoadMetafileThumbnail(const std::string& path, plat::Size area, PictureThumbnail& out)
{
    plat::HEnhMetaFile emf{};
    if (LoadMetafileByPath(&emf, path.c_str()) != 0) return false;
    plat::EmfHeader header;
    // From here failures go through ok instead of a return, so that the metafile handle is deleted
    // on every path.
    bool ok = plat::GetEnhMetaFileHeader(emf, header);
    if (ok) {
        // The frame is in hundredths of a millimetre, 2540 to the inch: a frame 5080 wide gives
        // 5080 * 72 / 2540 = 144 points. The int64 cast keeps the subtraction from overflowing on
        // extreme frame values.
        const int32 w = plat::TruncToInt32(double(int64(header.frame.right) - header.frame.left) * 72 / 2540);
        const int32 h = plat::TruncToInt32(double(int64(header.frame.bottom) - header.frame.top) * 72 / 2540);
        // The area starts at 0, 0, so the placement is relative to the picture area; DrawThumbnail
        // moves it to the cell.
        out.placement = FitPictureInArea(w, h, {0, 0, area.cx, area.cy});
        ok = !out.placement.IsEmpty();
    }
    if (ok) {
        QImage image(out.placement.Width(), out.placement.Height(), QImage::Format_RGB32);
        ok = !image.isNull();
        if (ok) {
            image.fill(Qt::white);
            {
                plat::Dc dc(&image);
                plat::PlayEnhMetaFile(dc, emf, {0, 0, image.width(), image.height()});
            }
            SetThumbnailImage(out.bitmap, image);
        }
    }
    plat::DeleteEnhMetaFile(emf);
    return ok;
}

// Reads the whole file, lets the kit tell its format and size, and fits that size into the area. A
// JPEG is then decoded by Qt at the fitted size, anything else is decoded in full by the kit and
// resampled. False when the file cannot be read, recognised, fitted or decoded.
bool LoadRasterThumbnail(const std::string& path, plat::Size area, PictureThumbnail& out)
{
    QByteArray bytes;
    if (!plat::ReadWholeFile(path, plat::kKitMaxFileBytes, bytes)) return false;
    // This points into the byte array, which must stay alive and unchanged through both kit calls.
    const auto* data = reinterpret_cast<const uint8*>(bytes.constData());
    plat::KitFileInfo info;
    if (!plat::KitMemoryInfo(data, bytes.size(), info) || info.width <= 0 || info.height <= 0) return false;
    out.placement = FitPictureInArea(info.width, info.height, {0, 0, area.cx, area.cy});
    if (out.placement.IsEmpty()) return false;
    const QSize target(out.placement.Width(), out.placement.Height());
    if (info.format == plat::kKitFormatJpeg) {
        // JPEG decodes straight at (about) the thumbnail's size, which is what makes a folder of
        // photographs quick to show.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setScaledSize(target);
        reader.setQuality(25); // the fast transform: the difference does not show at this size
        // A failed read gives a null image, which AdoptThumbnail turns into false.
        return AdoptThumbnail(out.bitmap, reader.read());
    }
    plat::KitBitmap full;
    if (!plat::KitLoadFromMemory(data, bytes.size(), full)) return false;
    // The target takes the bit depth of the source bitmap and the fitted size.
    plat::KitInitBitmap(out.bitmap, target.width(), target.height(), full.bitsPerPixel);
    if (!plat::KitResample(full, out.bitmap)) {
        plat::KitFreeBitmap(out.bitmap);
        return false;
    }
    return true;
}

// Splits a chosen path into a PathSpec that every file operation can take: false for a path
// longer than the last path holds or than a PathSpec joins back to.
bool SplitChosenPath(const std::string& path, PathSpec& spec)
{
    char joined[kFullPathBufferSize];
    // The order matters: joined is filled by MakeFullPath only after MakePathSpec succeeded, and
    // is compared only after that. The comparison catches a path that was changed or cut on its
    // way through the PathSpec.
    return !path.empty() && path.size() <= size_t(kLastPicturePathLimit) && MakePathSpec(path.c_str(), &spec) == 0 &&
           MakeFullPath(&spec, joined) == 0 && path == joined;
}

// Shows the wait cursor from the first decode of a paint to its end.
class WaitCursor {
public:
    ~WaitCursor()
    {
        // Override cursors form a stack, so a restore without a matching Show would take off a
        // cursor set elsewhere.
        if (shown_) QApplication::restoreOverrideCursor();
    }
    void Show()
    {
        // Draw calls this for each thumbnail it has to load; the cursor is pushed once so that the
        // single restore balances it.
        if (shown_) return;
        shown_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }

private:
    bool shown_ = false;
};

} // namespace

// Returns bare names, not paths, in the order of the folder listing; the grid index of a picture
// is its index here.
std::vector<std::string> ListPictureNames(const std::string& folder)
{
    std::vector<std::string> names = ListEntries(folder, QDir::Files);
    std::erase_if(names, [](const std::string& name) { return !IsPictureFileName(name); });
    return names;
}

// Never reports failure: a file that cannot be decoded comes back as a default-made thumbnail, and
// the grid draws a picture only when its bitmap is marked allocated.
PictureThumbnail LoadPictureThumbnail(const std::string& path, plat::Size area)
{
    PictureThumbnail out;
    const size_t dot = path.rfind('.');
    // The dot is searched in the whole path, so "/a.b/c" gives "b/c", which matches neither
    // metafile extension and goes to the raster loader.
    const std::string extension = dot == std::string::npos ? std::string() : plat::ToLower1252(path.substr(dot + 1));
    // A metafile that cannot be opened as one is offered to the imaging kit.
    if ((extension == "wmf" || extension == "emf") && LoadMetafileThumbnail(path, area, out)) return out;
    // A metafile attempt may have set the placement before it failed, so the raster loader starts
    // from a new object.
    out = PictureThumbnail{};
    if (!LoadRasterThumbnail(path, area, out)) out = PictureThumbnail{};
    return out;
}

// --- CThumbnailCache -------------------------------------------------------------------------

bool CThumbnailCache::Stamp(const std::string& path, int64& modified, int64& size)
{
    const QFileInfo info(plat::PathToQString(path));
    // For a missing file the outputs keep the values the caller gave them.
    if (!info.exists()) return false;
    modified = info.lastModified().toMSecsSinceEpoch();
    size = info.size();
    return true;
}

// Null when the path is not cached, was cached for another area, or the file is gone or has
// another time or size. The stale entry stays and Load overwrites it. The pointer refers into the
// cache, so it must not be kept across a later Load or Clear.
const PictureThumbnail* CThumbnailCache::Find(const std::string& path, plat::Size area)
{
    const auto it = entries_.find(path);
    if (it == entries_.end() || !(it->second.area == area)) return nullptr;
    int64 modified = 0, size = -1;
    if (!Stamp(path, modified, size) || modified != it->second.modified || size != it->second.size) return nullptr;
    // Splicing moves the list node to the front without copying it, so the iterators held by the
    // entries stay valid.
    ages_.splice(ages_.begin(), ages_, it->second.age);
    return &it->second.thumbnail;
}

const PictureThumbnail& CThumbnailCache::Load(const std::string& path, plat::Size area)
{
    int64 modified = 0, size = -1;
    // Taken before the decode: if the file is rewritten meanwhile, the stamp is the older one and
    // the next Find misses. A missing file keeps 0 and -1.
    Stamp(path, modified, size);
    auto it = entries_.find(path);
    if (it == entries_.end()) {
        // A capacity of 0 means no limit. Otherwise the path at the back of the list, the one
        // unused longest, makes room: at capacity 3, a fourth path drops one entry first.
        if (capacity_ > 0 && entries_.size() >= capacity_) {
            // The key is read from the list node, so the entry has to go before the node does.
            entries_.erase(ages_.back());
            ages_.pop_back();
        }
        ages_.push_front(path);
        it = entries_.emplace(path, Entry{}).first;
        it->second.age = ages_.begin();
    } else {
        ages_.splice(ages_.begin(), ages_, it->second.age);
    }
    Entry& entry = it->second;
    entry.modified = modified;
    entry.size = size;
    entry.area = area;
    // A failed decode is stored too, so a broken picture is not read again on each paint while its
    // file stays the same.
    entry.thumbnail = LoadPictureThumbnail(path, area);
    return entry.thumbnail;
}

void CThumbnailCache::Clear()
{
    // Both are emptied together, because each entry holds an iterator into the age list.
    entries_.clear();
    ages_.clear();
}

// --- CDirTreeCtrl ----------------------------------------------------------------------------

CDirTreeCtrl::CDirTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The item of kind desktop stands for the user's home folder.
    desktopPath_ = plat::ToCp1252(QDir::homePath());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        std::string root;
        if (!plat::PathFromQString(volume.rootPath(), root)) continue;
        if (IsBrowsableVolume(root, volume.fileSystemType().toStdString())) driveRoots_.push_back(WithSlash(root));
    }
    // std::unique drops only neighbouring duplicates, so the roots are sorted first. The "/" goes
    // in afterwards to stand ahead of them.
    std::sort(driveRoots_.begin(), driveRoots_.end());
    driveRoots_.erase(std::unique(driveRoots_.begin(), driveRoots_.end()), driveRoots_.end());
    driveRoots_.insert(driveRoots_.begin(), "/");
    // Folders are read when an item is expanded and thrown away when it is collapsed, so reopening
    // an item lists the disk anew and the tree holds children only for open branches.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Fill(item); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { Empty(item); });
}

int CDirTreeCtrl::Kind(const QTreeWidgetItem* item) { return item ? item->data(0, kKindRole).toInt() : kKindPlaceholder; }

QTreeWidgetItem* CDirTreeCtrl::AddItem(QTreeWidgetItem* parent, const QString& text, int kind, const std::string& root)
{
    static QFileIconProvider icons;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, kKindRole, kind);
    if (!root.empty()) item->setData(0, kRootRole, QByteArray::fromStdString(root));
    switch (kind) {
    case kKindDrives: item->setIcon(0, icons.icon(QFileIconProvider::Computer)); break;
    case kKindDrive: item->setIcon(0, icons.icon(QFileIconProvider::Drive)); break;
    case kKindDesktop: item->setIcon(0, icons.icon(QFileIconProvider::Desktop)); break;
    default: item->setIcon(0, icons.icon(QFileIconProvider::Folder)); break;
    }
    // One empty child, so that the item can be expanded.
    new QTreeWidgetItem(item);
    return item;
}

void CDirTreeCtrl::Init(bool deleteAll)
{
    // clear() deletes the items behind drives_ and desktop_; both pointers are set again below.
    if (deleteAll) clear();
    drives_ = AddItem(nullptr, QStringLiteral("Drives"), kKindDrives, {});
    // fileName() gives the last part, "x" for "/home/x", and nothing for "/", where the whole path
    // is shown instead.
    QString home = QFileInfo(plat::PathToQString(desktopPath_)).fileName();
    if (home.isEmpty()) home = plat::PathToQString(desktopPath_);
    desktop_ = AddItem(nullptr, home, kKindDesktop, WithSlash(desktopPath_));
}

// The single empty child put back keeps the item expandable, so that a later expansion can fill it
// again.
void CDirTreeCtrl::Empty(QTreeWidgetItem* item)
{
    if (!item) return;
    qDeleteAll(item->takeChildren());
    new QTreeWidgetItem(item);
}

void CDirTreeCtrl::Fill(QTreeWidgetItem* item)
{
    if (!item) return;
    qDeleteAll(item->takeChildren());
    if (Kind(item) == kKindDrives) {
        // The drive roots were collected in the constructor, so a volume mounted later is not
        // listed by this tree.
        for (const std::string& root : driveRoots_) AddItem(item, plat::PathToQString(root), kKindDrive, root);
        return;
    }
    // The children were just taken away, so GetItemPath returns the path without its last '/', and
    // WithSlash restores it.
    const std::string path = WithSlash(GetItemPath(item));
    for (const std::string& name : ListEntries(path, QDir::Dirs)) AddItem(item, plat::PathToQString(name), kKindFolder, {});
}

// Climbs through the parents to a drive or the home item, whose stored root begins the path. Below
// the drive "/", the folder a gives "/a/" and its child b gives "/a/b/". "Drives", placeholders
// and a null item give an empty path.
std::string CDirTreeCtrl::GetItemPath(QTreeWidgetItem* item) const
{
    if (!item) return {};
    std::string path;
    switch (Kind(item)) {
    case kKindDrives:
    case kKindPlaceholder: return {};
    case kKindDrive:
    case kKindDesktop: path = item->data(0, kRootRole).toByteArray().toStdString(); break;
    default: {
        std::string name;
        (void)plat::PathFromQString(item->text(0), name); // the tree lists only names Windows-1252 holds
        path = WithSlash(GetItemPath(item->parent())) + name + "/";
        break;
    }
    }
    // As the tree shows it: an item with nothing below it names the folder without the '/'.
    if (item->childCount() == 0 && path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string CDirTreeCtrl::SelectedPath() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    // A placeholder child has no text and names no folder, so selecting one counts as no
    // selection.
    if (items.isEmpty() || items.front()->text(0).isEmpty()) return {};
    return GetItemPath(items.front());
}

// Opens the tree down to a folder and makes it the current item. Init must have run. On false the
// branches opened on the way stay open; an empty path selects "Drives".
bool CDirTreeCtrl::SelectPath(const std::string& path)
{
    if (!drives_) return false;
    // Expanding emits itemExpanded, which runs Fill at once, so the drives exist when the loop
    // below looks for them. The same holds for each folder expanded further down.
    drives_->setExpanded(true);
    if (path.empty()) {
        setCurrentItem(drives_);
        return true;
    }
    if (path.size() > size_t(kLastPicturePathLimit) || path.front() != '/') return false;
    // The volume holding the path most closely starts the walk.
    QTreeWidgetItem* current = nullptr;
    size_t rootLength = 0;
    for (int i = 0; i < drives_->childCount(); ++i) {
        QTreeWidgetItem* drive = drives_->child(i);
        const std::string root = drive->data(0, kRootRole).toByteArray().toStdString();
        // Roots end in '/', so "/data/" does not claim "/database". The second test accepts the
        // root itself written without its '/'.
        const bool holds = path.compare(0, root.size(), root) == 0 || WithSlash(path) == root;
        // The longest root wins: for "/media/usb/x" the drive "/" matches with length 1, but
        // "/media/usb/" with 11 is taken.
        if (holds && root.size() > rootLength) {
            current = drive;
            rootLength = root.size();
        }
    }
    if (!current) return false;
    current->setExpanded(true);
    // Takes one part at a time after the root: in "/a/b/" under "/", at goes from 1 to 3 with part
    // "a" and from 3 to 5 with part "b", which ends the walk.
    size_t at = rootLength;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        // Doubled slashes give an empty part, which is passed over.
        if (part.empty()) continue;
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < current->childCount() && !found; ++i) {
            QTreeWidgetItem* child = current->child(i);
            std::string text;
            // Names are compared exactly, case included, and the kind test leaves out placeholder
            // children.
            if (Kind(child) == kKindFolder && plat::PathFromQString(child->text(0), text) && text == part) found = child;
        }
        if (!found) {
            clearSelection();
            return false;
        }
        found->setExpanded(true);
        current = found;
    }
    setCurrentItem(current);
    return true;
}

// --- CPictWnd --------------------------------------------------------------------------------

CPictWnd::CPictWnd(QWidget* parent) : QAbstractScrollArea(parent), surface_(viewport())
{
    FwSetControlId(this, IdControl);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each paint covers the exposed area from the surface, so Qt need not erase the background
    // first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { OnScrollAction(action); });
    Layout(false);
}

// In device pixels, the measure of the grid: a viewport 300 wide at a ratio of 1.5 gives 450.
plat::Size CPictWnd::ClientSize() const
{
    const qreal ratio = viewport()->devicePixelRatioF();
    return {int32(viewport()->width() * ratio), int32(viewport()->height() * ratio)};
}

void CPictWnd::SetFolder(const std::string& folder)
{
    // Cleared without emitting Selected, so the dialog has to disable its OK button itself.
    selected_ = -1;
    // The same folder text keeps the names already read; only another path lists the disk again.
    if (!listed_ || folder != folder_) {
        // "Drives" and the empty placeholder items name no folder: nothing is shown for them.
        names_ = folder.empty() ? std::vector<std::string>() : ListPictureNames(WithSlash(folder));
        folder_ = folder;
        listed_ = true;
    }
    position_ = 0;
    Layout(false);
    // Thumbnails are decoded into the surface here, before the repaint that shows them.
    EnsureDrawn();
    viewport()->repaint();
}

std::string CPictWnd::GetSelectedFile() const
{
    if (!listed_ || folder_.empty() || selected_ < 0 || selected_ >= Count()) return {};
    return WithSlash(folder_) + names_[size_t(selected_)];
}

// Each value needs the one before it: the width gives the columns, columns and count give the
// rows, rows and height give the scroll range. It draws nothing itself but marks the surface
// dirty.
void CPictWnd::Layout(bool keepPosition)
{
    const plat::Size client = ClientSize();
    columns_ = GridColumns(client.cx);
    rows_ = GridRows(Count(), columns_);
    range_ = ScrollRangeFor(GridContentHeight(rows_), client.cy);
    position_ = keepPosition ? ClampScrollPosition(position_, range_) : 0;
    // Changing the bar calls scrollContentsBy, which would draw with a half-updated layout; the
    // flag makes it return at once.
    settingBar_ = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, range_.LastPosition());
    bar->setPageStep(std::max<int32>(1, range_.page));
    bar->setSingleStep(std::max<int32>(1, range_.page));
    bar->setValue(position_);
    bar->setEnabled(range_.HasRange());
    settingBar_ = false;
    dirty_ = true;
}

// Qt emits actionTriggered after moving the slider position but before the value changes. A
// position set here is therefore the one that becomes the value, and scrollContentsBy then does
// the drawing while position_ still holds the old place for comparison.
void CPictWnd::OnScrollAction(int action)
{
    GridScrollAction a;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: a = GridScrollAction::LineDown; break;
    case QAbstractSlider::SliderSingleStepSub: a = GridScrollAction::LineUp; break;
    case QAbstractSlider::SliderPageStepAdd: a = GridScrollAction::PageDown; break;
    case QAbstractSlider::SliderPageStepSub: a = GridScrollAction::PageUp; break;
    case QAbstractSlider::SliderToMinimum: a = GridScrollAction::Top; break;
    case QAbstractSlider::SliderToMaximum: a = GridScrollAction::Bottom; break;
    case QAbstractSlider::SliderMove: a = GridScrollAction::Thumb; break;
    default: return;
    }
    // The bar has moved its slider by its own rule; the grid's rule decides.
    QScrollBar* bar = verticalScrollBar();
    bar->setSliderPosition(ScrollPositionAfter(a, position_, range_, bar->sliderPosition()));
}

// The way for scrolling that does not start at the bar, such as the wheel. The flag keeps
// scrollContentsBy from drawing the same move a second time.
void CPictWnd::Scroll(GridScrollAction action, int32 thumb)
{
    const int32 next = ScrollPositionAfter(action, position_, range_, thumb);
    if (next == position_) return;
    settingBar_ = true;
    verticalScrollBar()->setValue(next);
    settingBar_ = false;
    position_ = next;
    dirty_ = true;
    EnsureDrawn();
    viewport()->repaint();
}

void CPictWnd::scrollContentsBy(int, int)
{
    if (settingBar_) return;
    // The distances Qt passes are ignored: the new place is read from the bar and clamped to the
    // grid's range.
    const int32 next = ClampScrollPosition(verticalScrollBar()->value(), range_);
    if (next == position_) return;
    position_ = next;
    dirty_ = true;
    EnsureDrawn();
    viewport()->repaint();
}

// Brings the surface up to date and is cheap when nothing changed, so it may be called before any
// paint. When Fit reports a change the layout is computed again, keeping the scroll position.
void CPictWnd::EnsureDrawn()
{
    if (surface_.Fit()) {
        Layout(true);
        dirty_ = true;
    }
    if (!dirty_) return;
    dirty_ = false;
    Draw(surface_.Dc());
}

void CPictWnd::Draw(plat::Dc& dc)
{
    const plat::Size client{surface_.Image().width(), surface_.Image().height()};
    dc.SetViewportOrg(0, 0);
    const plat::HBrush white = dc.CreateSolidBrush(plat::kWhite);
    dc.FillRect({0, 0, client.cx, client.cy}, white);
    plat::DeleteObject(white);
    if (Count() == 0) return;

    // The grid in its scrolled coordinates.
    dc.SetViewportOrg(0, -position_);
    const plat::Rect visible{0, position_, client.cx, position_ + client.cy};
    plat::LogFont lf;
    // Eight points in pixels: at 96 dpi 8 * 96 / 72 rounds to 11. The minus sign asks for
    // character height instead of cell height.
    lf.height = -plat::MulDiv(8, dc.GetDeviceCaps(plat::LOGPIXELSY), 72);
    lf.weight = plat::FW_NORMAL;
    lf.charSet = plat::DEFAULT_CHARSET;
    std::strcpy(lf.faceName, "Arial");
    const plat::HFont font = dc.CreateFontIndirect(lf);
    // Rows above the view are skipped by arithmetic instead of a loop: the row number from the
    // vertical pitch, times the columns, is the first index to look at.
    const int32 first = std::max<int32>(0, (position_ - kThumbMarginY) / kThumbPitchY) * columns_;
    WaitCursor wait;
    for (int32 i = first; i < Count(); ++i) {
        const plat::Rect cell = ThumbCell(i, columns_);
        // Cells run row by row downwards, so the first one below the view ends the loop.
        if (cell.top >= visible.bottom) break;
        if (plat::Rect::Intersect(cell, visible).IsEmpty()) continue;
        const std::string path = WithSlash(folder_) + names_[size_t(i)];
        const plat::Rect area = ThumbPictureArea(cell);
        const PictureThumbnail* thumb = cache_.Find(path, area.GetSize());
        if (!thumb) {
            wait.Show();
            // The address points into the cache and is used for this cell only, before another
            // Load can evict the entry.
            thumb = &cache_.Load(path, area.GetSize());
        }
        DrawThumbnail(dc, i, *thumb, font);
    }
    plat::DeleteObject(font);
    // Drawn last, since the frame is an XOR over the finished pixels.
    if (selected_ >= 0) DrawSelectionFrame(dc, selected_);
    dc.SetViewportOrg(0, 0);
}

void CPictWnd::DrawThumbnail(plat::Dc& dc, int32 index, const PictureThumbnail& thumb, plat::HFont font)
{
    const plat::Rect cell = ThumbCell(index, columns_);
    const plat::Rect area = ThumbPictureArea(cell);
    if (thumb.bitmap.allocated) {
        // The placement is relative to the picture area: a left of 10 in an area starting at 50 is
        // painted at 60.
        plat::Rect to = thumb.placement;
        to.Offset(area.left, area.top);
        plat::KitPaint(dc, thumb.bitmap, nullptr, to, &area, plat::SRCCOPY);
    }
    const plat::Rect strip = ThumbNameStrip(cell);
    const plat::HFont old = dc.SelectObject(font);
    const int32 oldMode = dc.SetBkMode(plat::TRANSPARENT);
    const plat::ColorRef oldColor = dc.SetTextColor(plat::kBlack);
    const uint32 oldAlign = dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    plat::TextMetric tm;
    dc.GetTextMetrics(tm);
    const std::string& name = names_[size_t(index)];
    // TA_CENTER makes x the middle of the text, and y centres the line: in a strip 20 high from
    // 100, a font 14 high starts at 103.
    dc.ExtTextOut((strip.left + strip.right) / 2, strip.top + (strip.Height() - tm.height) / 2, plat::ETO_CLIPPED, &strip,
                  name.data(), int32(name.size()), nullptr);
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectObject(old);
}

// White in XOR mode inverts the pixels under the pen, so a second call with the same index removes
// the frame. The null brush leaves the thumbnail inside untouched. An index of -1 draws nothing,
// which lets Select call it without an old selection.
void CPictWnd::DrawSelectionFrame(plat::Dc& dc, int32 index)
{
    if (index < 0 || index >= Count()) return;
    const plat::Rect frame = SelectionFrameRect(ThumbCell(index, columns_));
    const plat::HPen pen = dc.CreatePen(plat::PS_SOLID, 2, plat::kWhite);
    const plat::HPen oldPen = dc.SelectObject(pen);
    const plat::HBrush oldBrush = dc.SelectObject(plat::GetStockBrush(plat::NULL_BRUSH));
    const int32 oldRop = dc.SetROP2(plat::R2_XORPEN);
    dc.Rectangle(frame.left, frame.top, frame.right, frame.bottom);
    dc.SetROP2(oldRop);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    // Deleted only after the old pen is back, as a pen still selected in a context must not be
    // deleted.
    plat::DeleteObject(pen);
}

void CPictWnd::Select(int32 index)
{
    if (index < -1 || index >= Count() || index == selected_) return;
    // A dirty surface is drawn anew later and gets its frame from selected_; inverting it here as
    // well would be wasted.
    if (!dirty_ && !surface_.Image().isNull()) {
        // The frame moves on the picture as it stands: the old one is drawn again to take it off.
        plat::Dc& dc = surface_.Dc();
        dc.SetViewportOrg(0, -position_);
        DrawSelectionFrame(dc, selected_);
        DrawSelectionFrame(dc, index);
        dc.SetViewportOrg(0, 0);
        viewport()->update();
    }
    // Set after the drawing, which still needs the old index, and before the signal, whose
    // receivers may ask for the selected file.
    selected_ = index;
    emit Selected(index);
}

// Looks for the exact name, case included; when it is not in the folder the selection stays as it
// was.
bool CPictWnd::SelectName(const std::string& name)
{
    const auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end()) return false;
    Select(int32(it - names_.begin()));
    return true;
}

// Turns a widget position into device pixels and adds the scroll position to reach grid
// coordinates. Callers take a negative result as no thumbnail hit.
int32 CPictWnd::HitTest(const QPoint& widgetPos) const
{
    const QPoint device = surface_.ToDevice(widgetPos);
    return ThumbAt({device.x(), device.y() + position_}, Count(), columns_);
}

void CPictWnd::paintEvent(QPaintEvent* event)
{
    EnsureDrawn();
    QPainter painter(viewport());
    surface_.Paint(painter, event->rect());
}

void CPictWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only the layout is renewed and marked dirty; the drawing waits for the next paint.
    Layout(true);
}

void CPictWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const int32 hit = HitTest(event->position().toPoint());
    if (hit >= 0) Select(hit); // a click between thumbnails keeps the selection
}

void CPictWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const int32 hit = HitTest(event->position().toPoint());
    if (hit < 0) return; // empty space confirms nothing
    // The selection has to be set first, because Confirmed leads to OnOK, which reads it.
    Select(hit);
    emit Confirmed();
}

void CPictWnd::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units, so a delta of 240 scrolls up two lines.
    const int steps = event->angleDelta().y() / 120;
    for (int i = 0; i < std::abs(steps); ++i) Scroll(steps > 0 ? GridScrollAction::LineUp : GridScrollAction::LineDown);
    event->accept();
}

// --- CPictBrowserDlg -------------------------------------------------------------------------

CPictBrowserDlg::CPictBrowserDlg(QWidget* parent) : FwDialog(parent)
{
    setWindowTitle(QStringLiteral("Image browser"));
    setSizeGripEnabled(true);
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);
    top->setSpacing(10);
    tree_ = new CDirTreeCtrl(this);
    FwSetControlId(tree_, IdTree);
    tree_->setFixedWidth(220);
    top->addWidget(tree_);

    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    pictures_ = new CPictWnd(this);
    // Wide enough for one column of thumbnails beside the scroll bar.
    pictures_->setMinimumSize(kThumbPitchX + kThumbMarginX + pictures_->verticalScrollBar()->sizeHint().width(), 100);
    right->addWidget(pictures_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    FwSetControlId(cancel_, IdCancel);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    FwSetControlId(ok_, IdOk);
    ok_->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    buttons->addStretch(1);
    right->addLayout(buttons);
    top->addLayout(right, 1);
    resize(760, 520);

    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { OnTreeSelection(); });
    connect(pictures_, &CPictWnd::Selected, this, [this](int32 index) { ok_->setEnabled(index >= 0); });
    connect(pictures_, &CPictWnd::Confirmed, this, [this] { OnOK(); });
}

bool CPictBrowserDlg::OnInitDialog()
{
    tree_->Init(true);
    // The tree holds folders only: the walk goes to the last picture's folder, whose pictures
    // are then shown with that picture selected.
    std::string folder, name;
    // "/p/a.jpg" splits into "/p/" and "a.jpg". A start path ending in '/' leaves the name empty,
    // so the folder opens with nothing selected.
    const size_t slash = startPath_.rfind('/');
    if (slash != std::string::npos) {
        folder = startPath_.substr(0, slash + 1);
        name = startPath_.substr(slash + 1);
    }
    const bool found = !folder.empty() && tree_->SelectPath(folder);
    // Disabled before SelectName, whose Selected signal enables the button again when the picture
    // is found.
    ok_->setEnabled(false);
    if (found) {
        // Called directly, since OnTreeSelection ignores the tree until initialised_ is set.
        pictures_->SetFolder(folder);
        setWindowTitle(plat::PathToQString(tree_->SelectedPath()));
        pictures_->SelectName(name);
    }
    // The smallest size leaves room for the tree and both buttons.
    setMinimumSize(tree_->width() + cancel_->sizeHint().width() + ok_->sizeHint().width() + 50, 200);
    initialised_ = true;
    return true;
}

void CPictBrowserDlg::OnTreeSelection()
{
    if (!initialised_) return;
    const std::string path = tree_->SelectedPath();
    setWindowTitle(plat::PathToQString(path));
    pictures_->SetFolder(path);
    // The new folder has no selection yet; OK comes back with the next Selected signal.
    ok_->setEnabled(false);
}

void CPictBrowserDlg::OnOK()
{
    const std::string path = pictures_->GetSelectedFile();
    if (path.empty()) return; // nothing chosen yet
    PathSpec spec;
    if (!SplitChosenPath(path, spec)) {
        // A path the program's fields cannot hold is never cut to fit.
        ShowAlert(kAlertError, plat::ResString(kStrPathTooLong).c_str(), path.c_str(), nullptr, nullptr);
        return;
    }
    // Stored only after the path passed the check, and before the base class ends the dialog.
    result_ = path;
    FwDialog::OnOK();
}

// --- BrowseForPicture ------------------------------------------------------------------------

const std::string& LastPicturePath() { return g_lastPath; }

// A path over the limit is ignored. Otherwise the remembered folder is cleared, so that the next
// browser opens at this picture's folder.
void SetLastPicturePath(const std::string& path)
{
    if (path.size() > size_t(kLastPicturePathLimit)) return;
    g_lastPath = path;
    g_lastFolder.clear();
}

std::string BrowserStartPath(const std::string& lastPicture, const std::string& lastFolder)
{
    if (lastFolder.empty()) return lastPicture;
    const std::string folder = lastFolder.back() == '/' ? lastFolder : lastFolder + '/';
    // The last picture is selected again when it lies in that folder.
    const size_t slash = lastPicture.rfind('/');
    // With the folder "/p/", "/p/a.jpg" matches up to its last slash and is returned whole.
    // "/p/q/b.jpg" is compared as "/p/q/", differs, and the folder alone is returned.
    if (slash != std::string::npos && lastPicture.compare(0, slash + 1, folder) == 0) return lastPicture;
    return folder;
}

// Returns true only for a picture chosen with OK. On false the caller's spec and the last picture
// stay unchanged, though the remembered folder may have moved. The spec may be null when only the
// remembered path matters.
bool BrowseForPicture(QWidget*, PathSpec* spec)
{
    CPictBrowserDlg dialog(nullptr);
    dialog.SetStartPath(BrowserStartPath(g_lastPath, g_lastFolder));
    const bool chosen = dialog.DoModal() == FwDialog::IdOk;
    // The browser opens at the folder it showed last, also after a Cancel.
    const std::string shown = dialog.Tree().SelectedPath();
    // Strictly below the limit, which leaves room for the '/' that BrowserStartPath may add.
    if (!shown.empty() && shown.size() < size_t(kLastPicturePathLimit)) g_lastFolder = shown;
    if (!chosen) return false;
    const std::string& path = dialog.ResultPath();
    PathSpec result;
    // The dialog hands back only the text of the path, so it is split again here to fill the spec.
    if (!SplitChosenPath(path, result)) return false;
    g_lastPath = path;
    if (spec) *spec = result;
    return true;
}

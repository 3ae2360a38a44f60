#pragma once
// The picture browser: dialog 558 "Image browser", a folder tree on the left (CDirTreeCtrl) and
// a scrolled grid of thumbnails of the selected folder's pictures on the right (CPictWnd).
// BrowseForPicture runs it and hands the chosen file back as a PathSpec.
//
// Paths are Windows-1252 text with '/' separators, compared exactly. Files and folders whose
// names 1252 cannot hold are not shown (no path of the program could name them), nor are hidden
// ones. Folders are listed in one fixed order (by name).
//
// Thumbnails: ".wmf" and ".emf" files are played through the metafile layer, every other picture
// goes through the imaging kit; formats neither can read keep an empty (white) area. Each
// thumbnail is decoded once at its area's size (JPEG files straight at that size) and kept in a
// cache keyed by path, modification time and size, so scrolling back costs only the copy. The
// wait cursor shows while pictures that are not cached yet decode.
//
// The last path: the full path of the last picture chosen with OK, for the whole run (never
// stored). The browser reopens at its folder with that picture selected.
#include "dialogs/PictureGrid.h"
#include "platform/ImagingKit.h"
#include "platform/framework/FwModal.h"
#include "platform/framework/FwSurface.h"
#include "support/FileLayer.h"

#include <QAbstractScrollArea>
#include <QTreeWidget>

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class QPushButton;

// The longest last path, in characters.
inline constexpr int32 kLastPicturePathLimit = 259;

// The folder's pictures (not folders, not hidden files) by name, in the browser's order.
std::vector<std::string> ListPictureNames(const std::string& folder);

// One decoded thumbnail: the picture fitted into an area of the given size, and where in that
// area it goes. `bitmap` is empty when the file could not be read.
struct PictureThumbnail {
    plat::KitBitmap bitmap;
    plat::Rect placement; // relative to the area's top left
};
PictureThumbnail LoadPictureThumbnail(const std::string& path, plat::Size area);

// Thumbnails by path, each valid while the file keeps its modification time and size. Holds at
// most `capacity` entries, dropping the least recently used.
class CThumbnailCache {
public:
    explicit CThumbnailCache(size_t capacity = 1024) : capacity_(capacity) {}
    // The cached thumbnail for an area of that size, or null when there is none or the file
    // changed since.
    const PictureThumbnail* Find(const std::string& path, plat::Size area);
    const PictureThumbnail& Load(const std::string& path, plat::Size area);
    size_t Size() const { return entries_.size(); }
    void Clear();

private:
    struct Entry {
        int64 modified = 0;
        int64 size = -1;
        plat::Size area;
        PictureThumbnail thumbnail;
        std::list<std::string>::iterator age;
    };
    static bool Stamp(const std::string& path, int64& modified, int64& size);
    size_t capacity_;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> ages_; // most recent first
};

// The folder tree: "Drives" (the root folder and the mounted volumes) and the home folder, each
// folder filled when it is expanded and emptied again when it collapses.
class CDirTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CDirTreeCtrl(QWidget* parent = nullptr);

    // Builds the two roots; with `deleteAll` every item goes first.
    void Init(bool deleteAll);
    // Expands the folders of the path from its drive down and selects the last one reached;
    // false (nothing selected) when a part is not found. An empty path selects "Drives".
    bool SelectPath(const std::string& path);
    // "Drives": empty; a drive: its root; the home item and folders: the path with a trailing
    // '/', which is dropped at an item without child items (the root folder keeps it).
    std::string GetItemPath(QTreeWidgetItem* item) const;
    std::string SelectedPath() const;

    QTreeWidgetItem* DrivesItem() const { return drives_; }
    QTreeWidgetItem* DesktopItem() const { return desktop_; }
    // The volumes listed under "Drives" (tests may set them before Init).
    std::vector<std::string>& DriveRoots() { return driveRoots_; }
    void SetDesktopPath(const std::string& path) { desktopPath_ = path; }

private:
    enum ItemKind { kKindPlaceholder = 0, kKindDrives, kKindDrive, kKindDesktop, kKindFolder };
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int kind, const std::string& root);
    void Fill(QTreeWidgetItem* item);
    void Empty(QTreeWidgetItem* item);
    static int Kind(const QTreeWidgetItem* item);

    std::string desktopPath_;
    std::vector<std::string> driveRoots_;
    QTreeWidgetItem* drives_ = nullptr;
    QTreeWidgetItem* desktop_ = nullptr;
};

// The thumbnail grid of one folder, drawn through a plat::Dc on a retained image so that the
// exclusive-or selection frame can be drawn and taken off again.
class CPictWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int IdControl = 1234;

    explicit CPictWnd(QWidget* parent = nullptr);

    // Shows the folder's pictures from the top with nothing selected. The same folder again
    // keeps the names listed before.
    void SetFolder(const std::string& folder);
    const std::string& Folder() const { return folder_; }
    const std::vector<std::string>& Names() const { return names_; }
    int32 Count() const { return int32(names_.size()); }
    // The selected picture's full path; empty without a folder or a selection.
    std::string GetSelectedFile() const;
    int32 SelectedIndex() const { return selected_; }
    // Selects a thumbnail (-1: none), moving the selection frame; `Selected` follows a change.
    void Select(int32 index);
    // Selects the picture of that name when it is listed; false otherwise.
    bool SelectName(const std::string& name);

    int32 Columns() const { return columns_; }
    int32 Rows() const { return rows_; }
    int32 ScrollPosition() const { return position_; }
    GridScrollRange ScrollRange() const { return range_; }
    void Scroll(GridScrollAction action, int32 thumb = 0);

    // Brings the retained image up to date (the paint event does the same).
    void EnsureDrawn();
    FwSurface& Surface() { return surface_; }
    // Draws the selection frame of a thumbnail; drawn twice it leaves no trace.
    void DrawSelectionFrame(plat::Dc& dc, int32 index);
    CThumbnailCache& Cache() { return cache_; }

signals:
    void Selected(int32 index);
    // A double-click on a thumbnail.
    void Confirmed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Layout(bool keepPosition);
    void Draw(plat::Dc& dc);
    void DrawThumbnail(plat::Dc& dc, int32 index, const PictureThumbnail& thumb, plat::HFont font);
    void OnScrollAction(int action);
    int32 HitTest(const QPoint& widgetPos) const;
    plat::Size ClientSize() const;

    FwSurface surface_;
    CThumbnailCache cache_;
    std::string folder_;
    bool listed_ = false;
    std::vector<std::string> names_;
    int32 rows_ = 0;
    int32 columns_ = 1;
    int32 position_ = 0;
    GridScrollRange range_;
    int32 selected_ = -1;
    bool dirty_ = true;
    bool settingBar_ = false;
};

// Dialog 558.
class CPictBrowserDlg : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdResource = 558;
    static constexpr int IdTree = 1000;

    explicit CPictBrowserDlg(QWidget* parent = nullptr);

    void SetStartPath(const std::string& path) { startPath_ = path; }
    // The chosen picture's full path after OK.
    const std::string& ResultPath() const { return result_; }

    CDirTreeCtrl& Tree() { return *tree_; }
    CPictWnd& PictureWindow() { return *pictures_; }
    QPushButton* OkButton() const { return ok_; }

    bool OnInitDialog() override;
    // Takes the selected picture; refuses (with a message) a path the program cannot hold.
    void OnOK() override;

private:
    void OnTreeSelection();

    CDirTreeCtrl* tree_ = nullptr;
    CPictWnd* pictures_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool initialised_ = false;
    std::string startPath_;
    std::string result_;
};

// Runs the browser at the folder it showed when it last closed (OK or Cancel), with the last
// path's picture selected when it lies there; at the last path before it ever closed. On OK the
// picture's path becomes the last path and is split into `spec`: true. Cancel leaves both
// unchanged: false. The parent is not used.
bool BrowseForPicture(QWidget* parent, PathSpec* spec);
const std::string& LastPicturePath();
// For tests: puts the last path back (as at start-up when empty) and forgets the folder last
// shown; a path longer than the limit is ignored.
void SetLastPicturePath(const std::string& path);
// Where the browser starts: `lastFolder` (with the last picture when it lies in it), or the last
// picture's path when no folder was shown yet.
std::string BrowserStartPath(const std::string& lastPicture, const std::string& lastFolder);

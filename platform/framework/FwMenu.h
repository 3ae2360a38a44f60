#pragma once
// Menus built from tables with numeric command ids.
//
// An FwMenu is the program's own model of a menu: items with a command id and a text
// (Windows-1252, '&' marking the mnemonic and "\t" the accelerator text), separators and items
// that open a popup. Code finds items by id or exact text, turns an item into a popup that
// keeps its text, and enables or checks items by position, as the window code expects of
// menus. The model realises itself as a QMenu (or fills a QMenuBar) and keeps that in step.
//
// Commands chosen in the realised menu, popups about to open and the item under the pointer
// are reported to the menu's host, found from the menu up through the menus that hold it.
//
// Owner-drawn items carry item data and an owner that sizes them (MeasureItem) and paints them
// (DrawItem) through a plat::Dc on an image the menu keeps for the item, so raster operations
// work and an ODA_SELECT drawing lands on what the item showed before. The realised QMenu keeps
// Qt's hover, keys, triggering and closing; each time it opens, the items are drawn afresh
// (ODA_DRAWENTIRE on the menu colour), and a change of highlight alone is drawn as ODA_SELECT.
#include "platform/Rect.h"
#include "platform/Types.h"
#include "platform/framework/FwCmdTarget.h"

#include <QPointer>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QPainter;
class QPoint;
class QStyleOptionMenuItem;
class FwMenu;
struct FwOwnerDrawCache;
namespace plat {
class Dc;
}

// State bits and actions of an owner-drawn item's draw record. Menus set ODS_SELECTED for the
// highlighted item, ODS_GRAYED | ODS_DISABLED for a disabled one and ODS_CHECKED for a checked
// one; ODS_FOCUS belongs to controls (menu items never carry it).
inline constexpr uint32 ODS_SELECTED = 0x0001;
inline constexpr uint32 ODS_GRAYED = 0x0002;
inline constexpr uint32 ODS_DISABLED = 0x0004;
inline constexpr uint32 ODS_CHECKED = 0x0008;
inline constexpr uint32 ODS_FOCUS = 0x0010;
inline constexpr uint32 ODA_DRAWENTIRE = 0x0001;
inline constexpr uint32 ODA_SELECT = 0x0002;
inline constexpr uint32 ODA_FOCUS = 0x0004;

struct FwMeasureItemInfo {
    uint32 itemId = 0;
    uint32 itemData = 0;
    int32 itemWidth = 0;
    int32 itemHeight = 0;
};

struct FwDrawItemInfo {
    uint32 itemAction = ODA_DRAWENTIRE;
    uint32 itemState = 0;
    uint32 itemId = 0;
    plat::Dc* dc = nullptr;
    plat::Rect rect; // the item in the Dc's coordinates
    uint32 itemData = 0;
};

class FwMenuItemOwner {
public:
    virtual ~FwMenuItemOwner() = default;
    virtual void MeasureItem(FwMeasureItemInfo& info) = 0;
    virtual void DrawItem(const FwDrawItemInfo& info) = 0;
};

class FwMenuHost {
public:
    virtual ~FwMenuHost() = default;
    virtual void OnMenuCommand(uint32 id) = 0;
    // Before a popup opens: the host updates its items.
    virtual void OnInitMenuPopup(FwMenu& popup) = 0;
    // The pointer moved onto an item (0 when it left the items).
    virtual void OnMenuSelect(uint32 id) { (void)id; }
};

class FwMenu {
public:
    FwMenu();
    ~FwMenu();
    FwMenu(const FwMenu&) = delete;
    FwMenu& operator=(const FwMenu&) = delete;

    // A menu table compiled in as resources/menus/<id>.menu; null when there is none or it is
    // malformed. The table format:
    //   popup "&File"          opens a popup, closed by "end"
    //   item 57601 "&Open..."  a command item (text escapes: \t \" \\)
    //   separator
    //   end
    // Lines starting with '#' are comments; the file is UTF-8.
    static std::unique_ptr<FwMenu> Load(uint32 resourceId);
    static std::unique_ptr<FwMenu> Parse(std::string_view table, std::string* error = nullptr);

    // Items of this menu level.
    int Count() const { return int(items_.size()); }
    // The command id at a position: FwId::PopupItem for a popup entry, 0 for a separator or a
    // position outside the menu.
    uint32 ItemId(int pos) const;
    bool IsSeparator(int pos) const;
    bool IsPopup(int pos) const;
    FwMenu* SubMenu(int pos) const;
    std::string TextAt(int pos) const;
    // The position of the item with that command at this level; -1 when absent.
    int FindItemPosition(uint32 id) const;
    // The popup of the item at this level whose text equals `text` exactly; null (and pos -1)
    // when none does.
    FwMenu* FindSubMenuByText(std::string_view text, int* pos = nullptr) const;
    // The menu (this one or one below it) holding an item with that command, and its position.
    FwMenu* FindMenuHolding(uint32 id, int* pos = nullptr);

    // Changes. The by-command forms search this menu and every popup below it.
    void AppendItem(uint32 id, const std::string& text);
    // An owner-drawn command item (the owner is not owned and must outlive the menu's use).
    void AppendOwnerDrawItem(uint32 id, uint32 itemData, FwMenuItemOwner* owner);
    bool IsOwnerDrawAt(int pos) const;
    uint32 ItemDataAt(int pos) const;
    void AppendSeparator();
    FwMenu* AppendPopup(const std::string& text); // the new, owned popup
    void InsertItem(int pos, uint32 id, const std::string& text);
    bool RemoveAt(int pos);
    bool DeleteItem(uint32 id);
    bool SetTextAt(int pos, const std::string& text);
    bool SetText(uint32 id, const std::string& text);
    bool GetText(uint32 id, std::string& text);
    // Turns the command item into an entry opening `popup` (not owned), keeping the item's
    // text and state. A popup destroyed first leaves a plain item without command behind.
    bool ModifyToPopup(uint32 id, FwMenu* popup);

    void EnableAt(int pos, bool on);
    void CheckAt(int pos, bool on);
    bool IsEnabledAt(int pos) const;
    bool IsCheckedAt(int pos) const;
    bool EnableItem(uint32 id, bool on);
    bool CheckItem(uint32 id, bool on);

    // The host that receives this menu's commands; a popup without its own uses its holder's.
    void SetHost(FwMenuHost* host) { host_ = host; }
    FwMenuHost* Host() const;

    // The realised popup, built on first use and kept in step with the model.
    QMenu* QtMenu();
    // Shows this menu's items as the menu bar's entries, until another menu is shown there.
    void ShowInMenuBar(QMenuBar* bar);
    // Opens the menu as a context popup at a screen point and waits until it closes (through the
    // modal runner). `host` updates its items first and receives the chosen command, which is
    // also returned (0 for none).
    uint32 TrackPopup(const QPoint& screenPos, FwMenuHost* host);

    // Used by the realised menu's style for owner-drawn items: the item's size, and its painting
    // through the retained item image.
    bool MeasureOwnerDrawn(const QAction* action, int32& width, int32& height);
    bool PaintOwnerDrawn(const QAction* action, const QStyleOptionMenuItem& option, QPainter* painter);

private:
    struct Item {
        uint32 id = 0;
        std::string text;
        bool separator = false;
        bool enabled = true;
        bool checked = false;
        FwMenu* popup = nullptr;
        std::unique_ptr<FwMenu> ownedPopup;
        FwMenuItemOwner* owner = nullptr; // owner-drawn when set
        uint32 data = 0;
        std::shared_ptr<FwOwnerDrawCache> cache; // the item's retained image
    };

    void Changed();
    bool ShownInBar() const;
    void Rebuild();
    void ApplyState(int pos);
    void Attach(FwMenu* popup, bool owned);
    void Release(FwMenu* popup);
    void ForgetPopup(FwMenu* popup);
    QAction* ActionAt(int pos) const;
    int PositionOf(const QAction* action) const;
    void InvalidateOwnerDrawn();
    void Triggered(uint32 id);

    std::vector<Item> items_;
    FwMenu* parent_ = nullptr;
    // Menus that show this one as a popup without owning it; told when it goes.
    std::vector<FwMenu*> holders_;
    FwMenuHost* host_ = nullptr;
    std::unique_ptr<QMenu> qmenu_;
    std::vector<QAction*> actions_;
    QPointer<QMenuBar> bar_;
    FwMenuHost* trackHost_ = nullptr; // the host while TrackPopup runs
    bool tracking_ = false;
};

// The update handler's view of one menu item: applies Enable, SetCheck and SetText to the item
// (for a popup entry, to the entry itself).
class FwMenuCmdUI : public FwCmdUI {
public:
    void Enable(bool on = true) override;
    void SetCheck(int state = 1) override;
    void SetText(const std::string& text) override;
};

// Runs the update handlers of `route` for every item of a popup about to open. Command items
// without any handler are disabled; a popup entry is enabled while any command of its popup is.
void FwUpdateMenuItems(FwMenu& popup, FwCmdTarget* route);

/*
 * Keeps menus as a tree of items and popups and builds Qt menus from it on demand. Changes to the
 * list of items end in Changed, which rebuilds the QMenu if there is one and refills the menu bar
 * if this menu is the one shown there; changes of state go through ApplyState to a single action.
 * Picks, prompts and opening popups are reported to the nearest host up the parent chain, except
 * that TrackPopup returns a context menu's choice itself. Owner-drawn items are measured and
 * painted by a shared style that finds its way back to the model through FwQtMenu. A popup is
 * either owned by its item or lent by a caller, and lent ones track their holders so that either
 * side may go first.
 */
#include "platform/framework/FwMenu.h"

#include "platform/Cp1252.h"
#include "platform/Dc.h"
#include "platform/ModalLoop.h"
#include "platform/SysColors.h"
#include "platform/framework/FwIds.h"
#include "platform/framework/FwModal.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

// The image an owner-drawn item was last drawn on, with the state it was drawn in.
struct FwOwnerDrawCache {
    QImage image;
    uint32 state = 0;
    // Cleared when the menu opens or is rebuilt, which forces a complete drawing next time.
    bool valid = false;
};

namespace {

// The menu bar remembers which menu it shows; a menu shown there before no longer owns it.
constexpr const char* kShownMenuProperty = "pmlShownMenu";
// Set on the actions of owner-drawn items.
constexpr const char* kOwnerDrawProperty = "pmlOwnerDraw";

// The realised popup: owner-drawn actions are handed to the style with the action as the
// option's style object, so the style can tell them apart.
class FwQtMenu final : public QMenu {
public:
    // The model owns this menu through qmenu_, so the plain pointer stays good for the menu's
    // whole life.
    explicit FwQtMenu(FwMenu* model) : model_(model) {}
    FwMenu* Model() const { return model_; }

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenu::initStyleOption(option, action);
        if (action && action->property(kOwnerDrawProperty).toBool()) option->styleObject = const_cast<QAction*>(action);
    }

private:
    FwMenu* model_;
};

// Sizes and paints owner-drawn items; everything else goes to the application's style.
class FwOwnerDrawStyle final : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_MenuItem)
            if (const QAction* a = OwnerDrawn(option))
                if (FwMenu* m = ModelOf(widget)) {
                    int32 w = 0, h = 0;
                    // When the model does not know the action, the call falls through to the
                    // ordinary style.
                    if (m->MeasureOwnerDrawn(a, w, h)) return QSize(w, h);
                }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    // The static_cast relies on OwnerDrawn, which has already checked the option's type with
    // qstyleoption_cast.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuItem)
            if (const QAction* a = OwnerDrawn(option))
                if (FwMenu* m = ModelOf(widget))
                    if (m->PaintOwnerDrawn(a, *static_cast<const QStyleOptionMenuItem*>(option), painter)) return;
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static const QAction* OwnerDrawn(const QStyleOption* option)
    {
        if (!option || !qstyleoption_cast<const QStyleOptionMenuItem*>(option)) return nullptr;
        // For an ordinary item the style object is not an action, so the cast gives null and the
        // item is drawn normally.
        const auto* a = qobject_cast<const QAction*>(option->styleObject);
        return a && a->property(kOwnerDrawProperty).toBool() ? a : nullptr;
    }
    static FwMenu* ModelOf(const QWidget* widget)
    {
        // FwQtMenu has no Q_OBJECT of its own, so qobject_cast could not tell it from a plain
        // QMenu.
        const auto* m = dynamic_cast<const FwQtMenu*>(widget);
        return m ? m->Model() : nullptr;
    }
};

// One style for every menu with owner-drawn items, living as long as the application.
QStyle* OwnerDrawStyle()
{
    // The application deletes the style as its child; the QPointer then turns null, and a later
    // call would make a new one instead of using a dead pointer.
    static QPointer<FwOwnerDrawStyle> style;
    if (!style) {
        style = new FwOwnerDrawStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

FwMenu::FwMenu() = default;

bool FwMenu::ShownInBar() const
{
    // Several menus may remember the same bar, but the property holds the address of the last one
    // shown there, so just that one may refill or clear it.
    return bar_ && bar_->property(kShownMenuProperty).value<void*>() == static_cast<const void*>(this);
}

FwMenu::~FwMenu()
{
    for (Item& it : items_) {
        if (!it.popup || it.ownedPopup) continue;
        FwMenu* popup = it.popup;
        // Cleared before Release, which keeps the link as long as some item of this menu still
        // points to the popup.
        it.popup = nullptr;
        Release(popup);
    }
    // ForgetPopup removes entries from holders_, so the loop walks a copy.
    const std::vector<FwMenu*> holders = holders_;
    for (FwMenu* h : holders) h->ForgetPopup(this);
    if (ShownInBar()) bar_->clear();
}

namespace {

// Reads one quoted text starting at s[i] == '"'; false when it is not closed.
bool ReadQuoted(std::string_view s, size_t& i, std::string& out)
{
    // On success i stands just behind the closing quote. A backslash takes the next character as
    // it is, except that \t and \n become tab and newline, so \" puts a quote into the text.
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    while (i < s.size()) {
        char c = s[i++];
        if (c == '"') return true;
        if (c == '\\' && i < s.size()) {
            char n = s[i++];
            out.push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n);
        } else {
            out.push_back(c);
        }
    }
    return false;
}

void SkipBlanks(std::string_view s, size_t& i)
{
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
}

} // namespace

// Builds the tree line by line; the top of the stack is the menu that receives new items. For the
// lines popup "A", item 100 "B", end, the stack grows to two, B lands in A, and end returns to the
// root. Stack pointers stay good while the item lists grow, because each popup is a separate heap
// object.
std::unique_ptr<FwMenu> FwMenu::Parse(std::string_view table, std::string* error)
{
    auto root = std::make_unique<FwMenu>();
    std::vector<FwMenu*> stack{root.get()};
    int lineNo = 0;
    auto fail = [&](const char* what) -> std::unique_ptr<FwMenu> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
        return nullptr;
    };
    size_t start = 0;
    while (start <= table.size()) {
        size_t end = table.find('\n', start);
        if (end == std::string_view::npos) end = table.size();
        std::string_view line = table.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        size_t i = 0;
        SkipBlanks(line, i);
        if (i >= line.size() || line[i] == '#') {
            if (end == table.size()) break;
            continue;
        }
        size_t w = i;
        while (w < line.size() && line[w] != ' ' && line[w] != '\t') ++w;
        const std::string_view word = line.substr(i, w - i);
        i = w;
        SkipBlanks(line, i);
        if (word == "end") {
            // The root is the bottom entry and must not be popped.
            if (stack.size() < 2) return fail("'end' without 'popup'");
            stack.pop_back();
        } else if (word == "separator") {
            stack.back()->AppendSeparator();
        } else if (word == "popup") {
            std::string text;
            if (!ReadQuoted(line, i, text)) return fail("popup needs a quoted text");
            stack.push_back(stack.back()->AppendPopup(plat::Utf8ToCp1252(text)));
        } else if (word == "item") {
            uint32 id = 0;
            size_t digits = 0;
            // Six digits at most keep the number below a million, so it cannot overflow before the
            // range check. 70000 is read whole and refused; of 1234567 the first six digits are
            // read, and 123456 is refused as well.
            while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 6) {
                id = id * 10 + uint32(line[i] - '0');
                ++i;
                ++digits;
            }
            if (digits == 0 || id == 0 || id > 0xFFFF) return fail("item needs an id from 1 to 65535");
            SkipBlanks(line, i);
            std::string text;
            if (!ReadQuoted(line, i, text)) return fail("item needs a quoted text");
            stack.back()->AppendItem(id, plat::Utf8ToCp1252(text));
        } else {
            return fail("unknown word");
        }
        if (end == table.size()) break;
    }
    if (stack.size() != 1) return fail("popup not closed with 'end'");
    return root;
}

std::unique_ptr<FwMenu> FwMenu::Load(uint32 resourceId)
{
    QFile f(QStringLiteral(":/pml/menus/%1.menu").arg(resourceId));
    // A missing resource gives null silently; a table that does not parse gives null with a
    // warning.
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = f.readAll();
    std::string error;
    auto menu = Parse(std::string_view(bytes.constData(), size_t(bytes.size())), &error);
    if (!menu) qWarning("menu %u: %s", resourceId, error.c_str());
    return menu;
}

// Returns 0 for a separator or a position out of range and one shared id for popups, so a caller
// can sort entries by this value alone, as FwUpdateMenuItems does with a popup's first entry.
uint32 FwMenu::ItemId(int pos) const
{
    if (pos < 0 || pos >= Count()) return 0;
    const Item& it = items_[size_t(pos)];
    if (it.separator) return 0;
    if (it.popup) return FwId::PopupItem;
    return it.id;
}

bool FwMenu::IsSeparator(int pos) const { return pos >= 0 && pos < Count() && items_[size_t(pos)].separator; }
bool FwMenu::IsPopup(int pos) const { return pos >= 0 && pos < Count() && items_[size_t(pos)].popup; }
FwMenu* FwMenu::SubMenu(int pos) const { return pos >= 0 && pos < Count() ? items_[size_t(pos)].popup : nullptr; }
std::string FwMenu::TextAt(int pos) const { return pos >= 0 && pos < Count() ? items_[size_t(pos)].text : std::string(); }

int FwMenu::FindItemPosition(uint32 id) const
{
    for (int i = 0; i < Count(); ++i) {
        const Item& it = items_[size_t(i)];
        if (!it.separator && !it.popup && it.id == id) return i;
    }
    return -1;
}

// The first item with exactly this text ends the search. If it is a plain item the result is null
// and pos is -1, even if a popup with the same text follows.
FwMenu* FwMenu::FindSubMenuByText(std::string_view text, int* pos) const
{
    for (int i = 0; i < Count(); ++i) {
        const Item& it = items_[size_t(i)];
        if (!it.separator && it.text == text) {
            if (pos) *pos = it.popup ? i : -1;
            return it.popup;
        }
    }
    if (pos) *pos = -1;
    return nullptr;
}

// Searches this level before going down into the popups, depth first; the first match wins. pos is
// the position inside the returned menu, not inside this one.
FwMenu* FwMenu::FindMenuHolding(uint32 id, int* pos)
{
    const int here = FindItemPosition(id);
    if (here >= 0) {
        if (pos) *pos = here;
        return this;
    }
    for (Item& it : items_) {
        if (!it.popup) continue;
        if (FwMenu* m = it.popup->FindMenuHolding(id, pos)) return m;
    }
    if (pos) *pos = -1;
    return nullptr;
}

void FwMenu::AppendItem(uint32 id, const std::string& text) { InsertItem(Count(), id, text); }

void FwMenu::AppendOwnerDrawItem(uint32 id, uint32 itemData, FwMenuItemOwner* owner)
{
    Item it;
    it.id = id;
    it.owner = owner;
    it.data = itemData;
    // Made here together with owner, so an item that has an owner also has a cache;
    // PaintOwnerDrawn and Rebuild use it without a test. The owner is a plain pointer and must
    // outlive the item.
    it.cache = std::make_shared<FwOwnerDrawCache>();
    items_.push_back(std::move(it));
    Changed();
}

bool FwMenu::IsOwnerDrawAt(int pos) const { return pos >= 0 && pos < Count() && items_[size_t(pos)].owner; }
uint32 FwMenu::ItemDataAt(int pos) const { return pos >= 0 && pos < Count() ? items_[size_t(pos)].data : 0; }

int FwMenu::PositionOf(const QAction* action) const
{
    // actions_ runs parallel to items_, separators included, so the index found here is the item's
    // position.
    const auto found = std::find(actions_.begin(), actions_.end(), action);
    return found == actions_.end() ? -1 : int(found - actions_.begin());
}

void FwMenu::InvalidateOwnerDrawn()
{
    for (Item& it : items_)
        if (it.cache) it.cache->valid = false;
}

bool FwMenu::MeasureOwnerDrawn(const QAction* action, int32& width, int32& height)
{
    const int pos = PositionOf(action);
    if (pos < 0 || !items_[size_t(pos)].owner) return false;
    Item& it = items_[size_t(pos)];
    FwMeasureItemInfo info;
    info.itemId = it.id;
    info.itemData = it.data;
    it.owner->MeasureItem(info);
    // The owner's figures are held between 0 and 4096 pixels before the style uses them.
    width = std::clamp(info.itemWidth, 0, 4096);
    height = std::clamp(info.itemHeight, 0, 4096);
    return true;
}

bool FwMenu::PaintOwnerDrawn(const QAction* action, const QStyleOptionMenuItem& option, QPainter* painter)
{
    const int pos = PositionOf(action);
    if (pos < 0 || !items_[size_t(pos)].owner || option.rect.isEmpty()) return false;
    // References into the item are held across DrawItem, so an owner must not add or remove items
    // of this menu while it draws.
    Item& it = items_[size_t(pos)];
    FwOwnerDrawCache& cache = *it.cache;
    uint32 state = 0;
    if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
    if (!it.enabled) state |= ODS_GRAYED | ODS_DISABLED;
    if (it.checked) state |= ODS_CHECKED;

    FwDrawItemInfo info;
    info.itemId = it.id;
    info.itemData = it.data;
    info.itemState = state;
    info.rect = {0, 0, option.rect.width(), option.rect.height()};
    // Everything is drawn anew if the cache is stale, the size changed, or a state bit other than
    // the selection did. The first paint is thus ODA_DRAWENTIRE, moving the highlight onto the
    // item is ODA_SELECT on top of the kept image, and a repaint with nothing changed just copies
    // the image.
    if (!cache.valid || cache.image.size() != option.rect.size() || (cache.state & ~ODS_SELECTED) != (state & ~ODS_SELECTED)) {
        // Drawn whole, on the menu colour as the menu itself would have erased it.
        cache.image = QImage(option.rect.size(), QImage::Format_RGB32);
        cache.image.fill(plat::ToQRgb(plat::GetSysColor(plat::COLOR_MENU)));
        info.itemAction = ODA_DRAWENTIRE;
    } else if (cache.state != state) {
        info.itemAction = ODA_SELECT;
    } else {
        info.itemAction = 0;
    }
    if (info.itemAction) {
        // Lives in this block so that it is finished with the image before the image is copied to
        // the menu.
        plat::Dc dc(&cache.image);
        info.dc = &dc;
        it.owner->DrawItem(info);
    }
    cache.state = state;
    cache.valid = true;
    painter->drawImage(option.rect.topLeft(), cache.image);
    return true;
}

void FwMenu::AppendSeparator()
{
    Item it;
    it.separator = true;
    items_.push_back(std::move(it));
    Changed();
}

FwMenu* FwMenu::AppendPopup(const std::string& text)
{
    Item it;
    it.text = text;
    it.ownedPopup = std::make_unique<FwMenu>();
    // Moving the item into the list moves the owning pointer, not the menu, so this address stays
    // right.
    it.popup = it.ownedPopup.get();
    Attach(it.popup, true);
    items_.push_back(std::move(it));
    Changed();
    return items_.back().popup;
}

void FwMenu::InsertItem(int pos, uint32 id, const std::string& text)
{
    pos = std::clamp(pos, 0, Count());
    Item it;
    it.id = id;
    it.text = text;
    items_.insert(items_.begin() + pos, std::move(it));
    Changed();
}

bool FwMenu::RemoveAt(int pos)
{
    if (pos < 0 || pos >= Count()) return false;
    // Take the item out before it dies, so that a rebuild never meets a half-removed item.
    Item removed = std::move(items_[size_t(pos)]);
    // Must come before Release, which does nothing while an item of this menu still shows the
    // popup.
    items_.erase(items_.begin() + pos);
    if (removed.popup && !removed.ownedPopup) Release(removed.popup);
    if (removed.ownedPopup && qmenu_) qmenu_->removeAction(removed.ownedPopup->QtMenu()->menuAction());
    // The removed item lives to the end of the function, so the Qt menu and the bar are rebuilt
    // before an owned popup is destroyed.
    Changed();
    return true;
}

// Like the other calls by id, this acts on the first match in the order of FindMenuHolding and
// leaves further items with the same id alone.
bool FwMenu::DeleteItem(uint32 id)
{
    int pos = -1;
    FwMenu* m = FindMenuHolding(id, &pos);
    return m && m->RemoveAt(pos);
}

bool FwMenu::SetTextAt(int pos, const std::string& text)
{
    if (pos < 0 || pos >= Count() || items_[size_t(pos)].separator) return false;
    items_[size_t(pos)].text = text;
    ApplyState(pos);
    // ApplyState reaches the actions of the Qt menu; the bar has its own for plain items, so it is
    // refilled.
    if (ShownInBar()) ShowInMenuBar(bar_);
    return true;
}

bool FwMenu::SetText(uint32 id, const std::string& text)
{
    int pos = -1;
    FwMenu* m = FindMenuHolding(id, &pos);
    return m && m->SetTextAt(pos, text);
}

bool FwMenu::GetText(uint32 id, std::string& text)
{
    int pos = -1;
    FwMenu* m = FindMenuHolding(id, &pos);
    if (!m) return false;
    text = m->TextAt(pos);
    return true;
}

// Turns a plain item into an entry for a popup that stays the caller's. The item is found by its
// old id, which is then cleared, so later searches by that id pass it by. Hanging a menu into
// itself is refused, as the tree walks would not end.
bool FwMenu::ModifyToPopup(uint32 id, FwMenu* popup)
{
    if (!popup || popup == this) return false;
    int pos = -1;
    FwMenu* m = FindMenuHolding(id, &pos);
    if (!m) return false;
    Item& it = m->items_[size_t(pos)];
    it.ownedPopup.reset();
    it.popup = popup;
    it.id = 0;
    m->Attach(popup, false);
    m->Changed();
    return true;
}

void FwMenu::EnableAt(int pos, bool on)
{
    if (pos < 0 || pos >= Count()) return;
    if (items_[size_t(pos)].enabled == on) return;
    items_[size_t(pos)].enabled = on;
    ApplyState(pos);
}

void FwMenu::CheckAt(int pos, bool on)
{
    if (pos < 0 || pos >= Count()) return;
    if (items_[size_t(pos)].checked == on) return;
    items_[size_t(pos)].checked = on;
    ApplyState(pos);
}

bool FwMenu::IsEnabledAt(int pos) const { return pos >= 0 && pos < Count() && items_[size_t(pos)].enabled; }
bool FwMenu::IsCheckedAt(int pos) const { return pos >= 0 && pos < Count() && items_[size_t(pos)].checked; }

bool FwMenu::EnableItem(uint32 id, bool on)
{
    int pos = -1;
    FwMenu* m = FindMenuHolding(id, &pos);
    if (!m) return false;
    m->EnableAt(pos, on);
    return true;
}

bool FwMenu::CheckItem(uint32 id, bool on)
{
    int pos = -1;
    FwMenu* m = FindMenuHolding(id, &pos);
    if (!m) return false;
    m->CheckAt(pos, on);
    return true;
}

FwMenuHost* FwMenu::Host() const
{
    // The nearest menu up the chain with a host decides, and on the same level the host of a
    // running TrackPopup goes before the lasting one. A popup of the menu bar thus reaches the
    // frame set on the root.
    for (const FwMenu* m = this; m; m = m->parent_) {
        if (m->trackHost_) return m->trackHost_;
        if (m->host_) return m->host_;
    }
    return nullptr;
}

void FwMenu::Attach(FwMenu* popup, bool owned)
{
    // A lent popup may sit in several menus, but it reports to the one it was attached to last.
    popup->parent_ = this;
    // A holder is listed once, even if two of its items show the same popup; owned popups are not
    // listed, as they go with their item.
    if (!owned && std::find(popup->holders_.begin(), popup->holders_.end(), this) == popup->holders_.end())
        popup->holders_.push_back(this);
}

void FwMenu::Release(FwMenu* popup)
{
    for (const Item& it : items_)
        if (it.popup == popup) return; // still shown from another item
    auto& h = popup->holders_;
    h.erase(std::remove(h.begin(), h.end(), this), h.end());
    // Falls back to the latest remaining holder. If A and then B hold the popup and B lets go, A
    // becomes the parent; if A lets go, B stays.
    if (popup->parent_ == this) popup->parent_ = h.empty() ? nullptr : h.back();
}

void FwMenu::ForgetPopup(FwMenu* popup)
{
    // Called while the popup is being destroyed. The entry stays in the menu with its text but
    // counts as a plain item from now on.
    for (Item& it : items_)
        if (it.popup == popup && !it.ownedPopup) it.popup = nullptr;
    auto& h = popup->holders_;
    h.erase(std::remove(h.begin(), h.end(), this), h.end());
    Changed();
}

void FwMenu::Changed()
{
    // A menu that was not yet realised has nothing to rebuild; QtMenu will read the current items
    // when it is first needed.
    if (qmenu_) Rebuild();
    if (ShownInBar()) ShowInMenuBar(bar_);
}

QAction* FwMenu::ActionAt(int pos) const
{
    return pos >= 0 && size_t(pos) < actions_.size() ? actions_[size_t(pos)] : nullptr;
}

void FwMenu::ApplyState(int pos)
{
    QAction* a = ActionAt(pos);
    if (!a) return;
    const Item& it = items_[size_t(pos)];
    // Owner-drawn actions keep an empty text, since the owner paints the whole item.
    if (!it.owner) a->setText(plat::FromCp1252(it.text));
    a->setEnabled(it.enabled);
    if (!it.popup) {
        // An item is checkable just while it is checked, so an unticked one is a plain action to
        // Qt.
        a->setCheckable(it.checked);
        a->setChecked(it.checked);
    }
}

void FwMenu::Triggered(uint32 id)
{
    // A context popup's choice comes back from TrackPopup instead.
    for (const FwMenu* m = this; m; m = m->parent_)
        if (m->tracking_) return;
    // The host is looked up at the moment of the pick, so a menu moved to another parent or host
    // since it was built reports to the right one.
    if (FwMenuHost* h = Host()) h->OnMenuCommand(id);
}

void FwMenu::Rebuild()
{
    QMenu* q = qmenu_.get();
    for (QAction* a : q->actions())
        if (a->menu()) q->removeAction(a); // popups' own actions belong to their menus
    q->clear();
    actions_.clear();
    bool ownerDrawn = false;
    for (int i = 0; i < Count(); ++i) {
        Item& it = items_[size_t(i)];
        QAction* a = nullptr;
        if (it.separator) {
            a = q->addSeparator();
        } else if (it.popup) {
            // Realises the popup as well, so building one menu builds the whole tree below it.
            a = q->addMenu(it.popup->QtMenu());
        } else {
            a = q->addAction(it.owner ? QString() : plat::FromCp1252(it.text));
            a->setData(it.id);
            if (it.owner) {
                a->setProperty(kOwnerDrawProperty, true);
                ownerDrawn = true;
                it.cache->valid = false;
            }
            // Copied for the handlers, because the reference to the item does not last beyond a
            // change of the list.
            const uint32 id = it.id;
            QObject::connect(a, &QAction::triggered, q, [this, id] { Triggered(id); });
            QObject::connect(a, &QAction::hovered, q, [this, id] {
                if (FwMenuHost* h = Host()) h->OnMenuSelect(id);
            });
        }
        // Must come before ApplyState, which finds the action by its position in this list.
        actions_.push_back(a);
        ApplyState(i);
    }
    if (ownerDrawn && q->style() != OwnerDrawStyle()) q->setStyle(OwnerDrawStyle());
}

QMenu* FwMenu::QtMenu()
{
    if (!qmenu_) {
        qmenu_ = std::make_unique<FwQtMenu>(this);
        QObject::connect(qmenu_.get(), &QMenu::aboutToShow, qmenu_.get(), [this] {
            // The owner's data may have changed since the last opening, so kept images are not
            // reused. The host is told next and can still update or change the items before the
            // menu appears.
            InvalidateOwnerDrawn();
            if (FwMenuHost* h = Host()) h->OnInitMenuPopup(*this);
        });
        QObject::connect(qmenu_.get(), &QMenu::aboutToHide, qmenu_.get(), [this] {
            if (FwMenuHost* h = Host()) h->OnMenuSelect(0);
        });
        Rebuild();
    }
    return qmenu_.get();
}

void FwMenu::ShowInMenuBar(QMenuBar* bar)
{
    if (!bar) return;
    bar_ = bar;
    // Marks this menu as the one shown; the menu that was there before then fails ShownInBar and
    // leaves the bar alone from now on.
    bar->setProperty(kShownMenuProperty, QVariant::fromValue(static_cast<void*>(this)));
    bar->clear();
    for (int i = 0; i < Count(); ++i) {
        Item& it = items_[size_t(i)];
        if (it.separator) {
            bar->addSeparator();
        } else if (it.popup) {
            QAction* a = bar->addMenu(it.popup->QtMenu());
            // addMenu returns the popup's own action, which has no text because FwQtMenu is made
            // without a title.
            a->setText(plat::FromCp1252(it.text));
            a->setEnabled(it.enabled);
        } else {
            QAction* a = bar->addAction(plat::FromCp1252(it.text));
            a->setEnabled(it.enabled);
            const uint32 id = it.id;
            QObject::connect(a, &QAction::triggered, bar, [this, id] { Triggered(id); });
        }
    }
}

uint32 FwMenu::TrackPopup(const QPoint& screenPos, FwMenuHost* host)
{
    // While it is open, popups below it update through the host; the choice is sent once,
    // after the menu closed.
    trackHost_ = host;
    tracking_ = true;
    // Lets the host set the states of the items before the menu is run.
    if (host) host->OnInitMenuPopup(*this);
    uint32 id = 0;
    {
        // The scope ends before the command is sent, so a command that opens a dialog does not run
        // inside the popup's modal loop.
        plat::ModalLoopScope modal;
        id = FwModal().RunPopupMenu(*this, screenPos);
    }
    tracking_ = false;
    trackHost_ = nullptr;
    // Tracking is already switched off here, so the command may itself open a popup. When nothing
    // was picked, id is 0 and no command goes out.
    if (id && host) host->OnMenuCommand(id);
    return id;
}

void FwMenuCmdUI::Enable(bool on)
{
    // The base class records the state for the caller; the second step carries it to the item.
    // SetCheck and SetText work in the same way.
    FwCmdUI::Enable(on);
    if (menu) menu->EnableAt(index, on);
}

void FwMenuCmdUI::SetCheck(int state)
{
    FwCmdUI::SetCheck(state);
    // Every state but 0 shows as a tick, and an entry that opens a popup gets none.
    if (menu && !subMenu) menu->CheckAt(index, state != 0);
}

void FwMenuCmdUI::SetText(const std::string& newText)
{
    FwCmdUI::SetText(newText);
    if (menu) menu->SetTextAt(index, newText);
}

namespace {

// Whether any command of a popup, or of a popup inside it, is enabled on the route, by the rule
// its items follow when it opens.
bool AnyItemEnabled(const FwMenu& menu, FwCmdTarget* route)
{
    for (int i = 0; i < menu.Count(); ++i) {
        if (menu.IsSeparator(i)) continue;
        if (menu.IsPopup(i)) {
            // Stops at the first enabled command, at whatever depth.
            if (const FwMenu* sub = menu.SubMenu(i); sub && AnyItemEnabled(*sub, route)) return true;
            continue;
        }
        const uint32 id = menu.ItemId(i);
        if (id == 0) continue;
        // A plain FwCmdUI with no menu behind it, so asking does not alter the items.
        FwCmdUI ui(id);
        ui.DoUpdate(route, id < 0xF000);
        if (ui.enabled) return true;
    }
    return false;
}

} // namespace

void FwUpdateMenuItems(FwMenu& popup, FwCmdTarget* route)
{
    if (!route) return;
    FwMenuCmdUI ui;
    ui.menu = &popup;
    // Count is read anew on each pass because update handlers may add or remove items during the
    // walk.
    for (int i = 0; i < popup.Count(); ++i) {
        if (popup.IsSeparator(i)) continue;
        ui.index = i;
        ui.subMenu = nullptr;
        // One object serves the whole popup, so what a handler changed for the item before must
        // not carry over.
        ui.textChanged = ui.checkChanged = false;
        if (popup.IsPopup(i)) {
            FwMenu* sub = popup.SubMenu(i);
            const uint32 first = sub ? sub->ItemId(0) : 0;
            // A popup that is empty or begins with a separator or another popup keeps the state it
            // has.
            if (first == 0 || first == FwId::PopupItem) continue; // nothing to route by (filled when it opens)
            // A popup entry is enabled while any of its commands is.
            popup.EnableAt(i, AnyItemEnabled(*sub, route));
        } else {
            ui.id = popup.ItemId(i);
            ui.DoUpdate(route, ui.id < 0xF000);
        }
        // A handler that adds or removes items (the recent-file list does) leaves `index` at
        // the last item it took care of; the walk carries on after it.
        i = ui.index;
    }
}

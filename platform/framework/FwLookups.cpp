/*
 * Answers questions about menus and child windows without changing them, with fixed results for
 * null arguments.
 */
#include "platform/framework/FwLookups.h"

#include "platform/framework/FwMenu.h"

#include <QWidget>

#include <cstring>
#include <string>

namespace {

constexpr size_t kMaxMenuText = 255;

} // namespace

FwMenu* FindSubMenuByText(FwMenu* menu, const char* text, int32* position)
{
    if (position) *position = -1;
    if (!menu || !text) return nullptr;
    const std::string wanted(text, strnlen(text, kMaxMenuText));
    for (int i = 0; i < menu->Count(); ++i) {
        if (menu->IsSeparator(i)) continue;
        std::string label = menu->TextAt(i);
        // Both sides are cut at 255, so a 300-character label matches on its first 255.
        if (label.size() > kMaxMenuText) label.resize(kMaxMenuText);
        if (label != wanted) continue;
        if (position) *position = int32(i);
        return menu->SubMenu(i);
    }
    return nullptr;
}

int32 FindMenuItemPosition(FwMenu* menu, uint32 commandId) { return menu ? menu->FindItemPosition(commandId) : -1; }

int16 GetChildRelation(QWidget* parent, QWidget* window)
{
    if (!parent || !window) return 0;
    // A dialog with a parent is still a window of its own, and a grandchild has another direct
    // parent; both give 2.
    return !window->isWindow() && window->parentWidget() == parent ? 1 : 2;
}

int16 GetChildRect(QWidget* parent, QWidget* child, plat::Rect* rect)
{
    if (!rect || GetChildRelation(parent, child) != 1) return 1;
    // Right and bottom are exclusive: a 30 by 40 child at 10, 20 gives 10, 20, 40, 60.
    const QRect g = child->geometry();
    *rect = plat::Rect{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    return 0;
}

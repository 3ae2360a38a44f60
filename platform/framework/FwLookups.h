#pragma once
// Lookups in menus and windows: a submenu by its text, a command item's position, and whether a
// window is a child of another and where it lies in it.
#include "platform/Rect.h"
#include "platform/Types.h"

class FwMenu;
class QWidget;

// In a menu: the first item whose text is exactly the text (at most 255 characters compared,
// letter case counts): its submenu (null when it opens none) and its position; null and -1 when
// there is no such item. Texts are Windows-1252, with their '&' marks.
FwMenu* FindSubMenuByText(FwMenu* menu, const char* text, int32* position);
// The position of the first command item with the number; -1 when there is none.
int32 FindMenuItemPosition(FwMenu* menu, uint32 commandId);

// 0 when either is missing; 1 when the window is a child (not a window of its own) of the parent;
// else 2.
int16 GetChildRelation(QWidget* parent, QWidget* window);
// The child's rectangle in the parent's coordinates: 0, or 1 (the rectangle untouched) when they
// are not parent and child or no rectangle is given.
int16 GetChildRect(QWidget* parent, QWidget* child, plat::Rect* rect);

#pragma once
// Menu items keep the command number of their menu resource: our menus are QMenus whose
// QActions carry it as the property "commandId". Separators and submenus have none (0).
#include "platform/Types.h"

#include <QAction>
#include <QVariant>

namespace plat {

inline constexpr const char* kCommandIdProperty = "commandId";

inline void SetActionCommandId(QAction* action, uint32 id)
{
    if (action) action->setProperty(kCommandIdProperty, QVariant::fromValue(id));
}

inline uint32 ActionCommandId(const QAction* action)
{
    return action ? action->property(kCommandIdProperty).value<uint32>() : 0;
}

} // namespace plat

/*
 * Maps each COLOR_ number to a role in the application's palette. The palette is fetched anew on
 * each call, so a changed theme shows at the next call without any cache to refresh.
 */
#include "platform/SysColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace plat {

ColorRef GetSysColor(int32 which)
{
    const QPalette palette = QGuiApplication::palette();
    auto of = [&palette](QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
        return FromQColor(palette.color(group, role));
    };
    switch (which) {
    case COLOR_MENU: return of(QPalette::Window);
    case COLOR_MENUTEXT: return of(QPalette::WindowText);
    case COLOR_WINDOW: return of(QPalette::Base);
    case COLOR_WINDOWTEXT: return of(QPalette::Text);
    case COLOR_HIGHLIGHT: return of(QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT: return of(QPalette::HighlightedText);
    case COLOR_BTNFACE: return of(QPalette::Button);
    case COLOR_BTNTEXT: return of(QPalette::ButtonText);
    // The only colour taken from the disabled group; the others use the active one.
    case COLOR_GRAYTEXT: return of(QPalette::Text, QPalette::Disabled);
    default: return kBlack;
    }
}

} // namespace plat

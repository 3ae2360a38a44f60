#include "platform/WindowCaption.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace plat {

int CaptionWidth(const QWidget& window)
{
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // The icon and three buttons take about a square of the bar's height each.
    const int bar =
        std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), metrics.height());
    return metrics.horizontalAdvance(window.windowTitle()) + 4 * bar;
}

} // namespace plat

/*
 * Keeps one process-wide pointer to the opener in use, null standing for the built-in desktop
 * opener, so handing SetUrlOpener's result back to it restores the former state.
 */
#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace plat {
namespace {

DesktopUrlOpener gDesktopOpener;
UrlOpener* gOpener = nullptr;

} // namespace

UrlOpener& UrlOpeners() { return gOpener ? *gOpener : gDesktopOpener; }

UrlOpener* SetUrlOpener(UrlOpener* opener)
{
    UrlOpener* old = gOpener;
    gOpener = opener;
    return old;
}

bool DesktopUrlOpener::Open(const QUrl& url)
{
    // The cast also gives null when there is no application object at all.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QDesktopServices::openUrl(url);
}

bool RecordingUrlOpener::Open(const QUrl& url)
{
    opened.push_back(url);
    if (script.empty()) return fallback;
    const bool answer = script.front();
    script.pop_front();
    return answer;
}

} // namespace plat

#pragma once
// The offscreen application the drawing fuzz targets need for fonts and images, and the one with
// widgets for the targets that make windows and edits.
#include <QApplication>
#include <QGuiApplication>

namespace pmlfuzz {

// Made once per fuzz run, on the offscreen platform.
template <class App> inline void EnsureApp(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static App* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new App(argc, argv);
    }();
    (void)app;
}

inline void EnsureGuiApp(const char* name) { EnsureApp<QGuiApplication>(name); }
inline void EnsureWidgetApp(const char* name) { EnsureApp<QApplication>(name); }

} // namespace pmlfuzz

#pragma once
// The offscreen application the drawing fuzz targets need for fonts and images, and the one with
// widgets for the targets that make windows and edits.
#include <QApplication>
#include <QGuiApplication>

namespace pmlfuzz {

// Made once per fuzz run, on the offscreen platform.
inline void EnsureGuiApp(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// The same with widgets; made once per fuzz run.
inline void EnsureWidgetApp(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

} // namespace pmlfuzz

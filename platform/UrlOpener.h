#pragma once
// Opening addresses in the user's browser or mail program. Only http, https and mailto addresses
// are ever handed on, each as one whole URL through the desktop's own opener; nothing is started
// through a shell. Tests install a recorder so that no browser ever opens.
#include <QUrl>

#include <deque>
#include <vector>

namespace plat {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the desktop took the URL.
    virtual bool Open(const QUrl& url) = 0;
};

// The opener in use; until one is installed the desktop's serves.
UrlOpener& UrlOpeners();
// Installs an opener (not owned; null restores the desktop's). Returns the previous one.
UrlOpener* SetUrlOpener(UrlOpener* opener);

// QDesktopServices, which needs a QGuiApplication; without one nothing opens.
class DesktopUrlOpener : public UrlOpener {
public:
    bool Open(const QUrl& url) override;
};

// Records every URL and answers from a script; with an empty script it answers `fallback`.
class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(const QUrl& url) override;
    void Answer(bool opened) { script.push_back(opened); }

    std::vector<QUrl> opened;
    std::deque<bool> script;
    bool fallback = true;
};

// Installs a recorder for the lifetime of a scope and restores the previous opener after.
class ScopedUrlRecorder {
public:
    ScopedUrlRecorder() : previous_(SetUrlOpener(&recorder)) {}
    ~ScopedUrlRecorder() { SetUrlOpener(previous_); }
    ScopedUrlRecorder(const ScopedUrlRecorder&) = delete;
    ScopedUrlRecorder& operator=(const ScopedUrlRecorder&) = delete;
    RecordingUrlOpener recorder;

private:
    UrlOpener* previous_;
};

} // namespace plat

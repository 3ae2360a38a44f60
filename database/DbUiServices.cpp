/*
 * Routes the engine's requests for progress and busy windows to whichever service is installed,
 * and counts the open scopes for the whole process. A scope raises the count, asks the service for
 * a window and forwards its steps there; its end undoes both in reverse. The count goes by scopes,
 * so it rises even when the service returns no window.
 */
#include "database/DbUiServices.h"

namespace {

class SilentDbUiServices : public DbUiServices {
public:
    std::unique_ptr<DbWindow> OpenProgress(const DbProgressSpec&) override { return nullptr; }
    std::unique_ptr<DbWindow> OpenBusy(const DbBusySpec&) override { return nullptr; }
    void CallHooks(int32, int32) override {}
};

SilentDbUiServices g_silent;
DbUiServices* g_services = &g_silent;
int32 g_openWindows = 0;

void WindowOpened()
{
    // The old count is tested: with two nested scopes only the change from 0 to 1 reaches the
    // hooks.
    if (g_openWindows++ == 0) DbUi().CallHooks(6, 1);
}

void WindowClosed()
{
    if (g_openWindows > 0 && --g_openWindows == 0) DbUi().CallHooks(6, 0);
}

class RecordedWindow : public DbWindow {
public:
    RecordedWindow(RecordingDbUiServices& owner, size_t index) : owner_(owner), index_(index) {}
    ~RecordedWindow() override
    {
        if (index_ < owner_.windows.size()) owner_.windows[index_].open = false;
    }
    void Step() override
    {
        if (index_ < owner_.windows.size()) ++owner_.windows[index_].steps;
    }

private:
    RecordingDbUiServices& owner_;
    // An index, not a pointer, because the windows vector may move its elements as it grows; the
    // bounds checks cover a list emptied meanwhile.
    size_t index_;
};

} // namespace

DbUiServices& DbUi() { return *g_services; }

DbUiServices* SetDbUiServices(DbUiServices* services)
{
    DbUiServices* previous = g_services;
    g_services = services ? services : &g_silent;
    // The silent service is reported as null, which a caller can hand back later to restore it.
    return previous == &g_silent ? nullptr : previous;
}

int32 OpenDbWindowCount() { return g_openWindows; }

DbWindowScope::DbWindowScope(const DbProgressSpec& spec)
{
    WindowOpened();
    window_ = DbUi().OpenProgress(spec);
}

DbWindowScope::DbWindowScope(const DbBusySpec& spec)
{
    WindowOpened();
    window_ = DbUi().OpenBusy(spec);
}

DbWindowScope::~DbWindowScope()
{
    // The window is destroyed first, so the closing hooks call comes after it is gone.
    window_.reset();
    WindowClosed();
}

void DbWindowScope::Step()
{
    if (window_) window_->Step();
}

std::unique_ptr<DbWindow> RecordingDbUiServices::OpenProgress(const DbProgressSpec& spec)
{
    Window w;
    w.text = spec.text;
    w.databaseName = spec.databaseName;
    w.count = spec.recordCount;
    w.threshold = spec.threshold;
    windows.push_back(w);
    return std::make_unique<RecordedWindow>(*this, windows.size() - 1);
}

std::unique_ptr<DbWindow> RecordingDbUiServices::OpenBusy(const DbBusySpec& spec)
{
    Window w;
    w.busy = true;
    w.text = spec.text;
    w.count = spec.steps;
    windows.push_back(w);
    return std::make_unique<RecordedWindow>(*this, windows.size() - 1);
}

std::vector<std::string> RecordingDbUiServices::Texts() const
{
    std::vector<std::string> texts;
    for (const Window& w : windows) texts.push_back(w.text);
    return texts;
}

int32 GetProgressStep(int32 n)
{
    // Each bound belongs to the next band: 999 gives 100, 1000 gives 200.
    if (n < 500) return 0;
    if (n < 1000) return 100;
    if (n < 5000) return 200;
    if (n < 10000) return 500;
    if (n < 40000) return 1000;
    return 100;
}

#pragma once
// What the database engine asks of the database user interface while it works: a progress
// window that counts records, a busy window with a bar of steps, and the outside hooks library
// that hears when such a window opens or closes and around error boxes shown meanwhile.
//
// The engine opens its windows through DbWindowScope (DbProgress, DbBusy), which keeps the process-wide counts
// of open windows (ShowDbMessage reads them) and ask the installed DbUiServices for the window
// itself. Until the database user interface installs its own, a service that shows nothing
// serves; tests install a RecordingDbUiServices.
#include "platform/Types.h"

#include <memory>
#include <string>
#include <vector>

// One open progress or busy window.
class DbWindow {
public:
    virtual ~DbWindow() = default;
    // Pumps waiting messages and counts one record (progress) or advances the bar (busy).
    virtual void Step() = 0;
};

struct DbProgressSpec {
    std::string databaseName; // Windows-1252
    std::string text;         // the operation, e.g. "Finding..."
    int32 recordCount = 0;
    int32 threshold = 0;      // the window shows once the counted record reaches it
    int32 firstRecord = 0;
};

struct DbBusySpec {
    int32 kind = 0;
    std::string text;
    std::string caption; // empty for none
    int32 steps = 0;
    bool percent = false;
};

class DbUiServices {
public:
    virtual ~DbUiServices() = default;
    virtual std::unique_ptr<DbWindow> OpenProgress(const DbProgressSpec& spec) = 0;
    virtual std::unique_ptr<DbWindow> OpenBusy(const DbBusySpec& spec) = 0;
    // The outside hooks library's entry 4 with two values; its effect is its own.
    virtual void CallHooks(int32 first, int32 second) = 0;
};

// The service in use; until one is installed, one that shows nothing and calls nothing.
DbUiServices& DbUi();
// Installs a service (not owned; null restores the silent one). Returns the previous one.
DbUiServices* SetDbUiServices(DbUiServices* services);

// Windows of the engine open right now (progress and busy windows together).
int32 OpenDbWindowCount();

// A progress or busy window for as long as the object lives. The first window to open calls the
// hooks with (6, 1), the last to close with (6, 0).
class DbWindowScope {
public:
    explicit DbWindowScope(const DbProgressSpec& spec);
    explicit DbWindowScope(const DbBusySpec& spec);
    ~DbWindowScope();
    DbWindowScope(const DbWindowScope&) = delete;
    DbWindowScope& operator=(const DbWindowScope&) = delete;
    void Step();

private:
    std::unique_ptr<DbWindow> window_;
};
using DbProgress = DbWindowScope;
using DbBusy = DbWindowScope;

// Records every window and hooks call.
class RecordingDbUiServices : public DbUiServices {
public:
    struct Window {
        bool busy = false;
        std::string text;
        std::string databaseName;
        int32 count = 0; // the record count or the step count
        int32 threshold = 0;
        int32 steps = 0; // Step calls made
        bool open = true;
    };
    std::unique_ptr<DbWindow> OpenProgress(const DbProgressSpec& spec) override;
    std::unique_ptr<DbWindow> OpenBusy(const DbBusySpec& spec) override;
    void CallHooks(int32 first, int32 second) override { hooks.push_back({first, second}); }
    void Clear()
    {
        windows.clear();
        hooks.clear();
    }
    // The texts of the windows opened, in order.
    std::vector<std::string> Texts() const;

    std::vector<Window> windows;
    std::vector<std::pair<int32, int32>> hooks;
};

// Installs a recorder for the lifetime of a scope.
class ScopedDbUiRecorder {
public:
    ScopedDbUiRecorder() : previous_(SetDbUiServices(&recorder)) {}
    ~ScopedDbUiRecorder() { SetDbUiServices(previous_); }
    ScopedDbUiRecorder(const ScopedDbUiRecorder&) = delete;
    ScopedDbUiRecorder& operator=(const ScopedDbUiRecorder&) = delete;
    RecordingDbUiServices recorder;

private:
    DbUiServices* previous_;
};

// Records between two steps of a busy window over n records: 0 (no window) below 500, 100 below
// 1,000, 200 below 5,000, 500 below 10,000, 1,000 below 40,000, else 100.
int32 GetProgressStep(int32 recordCount);

#pragma once
// The application object: start-up and shut-down, the command line, the settings kept under
// the maker's key, the document templates and the recent-file list, idle-time updates and the
// last stop of command routing.
#include "platform/framework/FwCmdTarget.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

class FwDocManager;
class FwDocTemplate;
class FwDocument;
class FwMdiFrame;
class FwRecentFileList;
class QEvent;
class QObject;
class QSettings;

struct FwCommandLineInfo {
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing };

    ShellCommand shellCommand = FileNew;
    bool showSplash = true;
    bool runEmbedded = false;
    bool runAutomated = false;
    std::string fileName; // Windows-1252, as every path of the program
    // The file name as given when Windows-1252 cannot hold it (fileName is empty then): its
    // opening reports it.
    QString unusableFileName;
    std::string printerName, driverName, portName;

    // Takes the arguments after the program name. A switch is "/" or "-" followed by one of
    // p, pt, dde, embedding, automation, unregister, unregserver (any letter case); anything
    // else is a file name, so absolute paths are never taken for switches.
    static FwCommandLineInfo Parse(const QStringList& arguments);
};

class FwApp : public FwCmdTarget {
public:
    FwApp();
    ~FwApp() override;
    static FwApp* Get();

    // InitInstance, the event loop, ExitInstance; the exit code (ExitInstance's when start-up
    // ended the program).
    int Run();
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance();
    // Every key and mouse event reaches this first; true consumes it. The default offers keys
    // to the main frame's accelerators.
    virtual bool PreTranslateMessage(QObject* receiver, QEvent* event);
    // Idle-time work; the default updates the main frame's bars.
    virtual void OnIdle();
    void RequestIdle() { idlePending_ = true; }
    bool IdlePending() const { return idlePending_; }

    virtual FwDocument* OpenDocumentFile(const std::string& path);
    // Runs the parsed shell command; false ends the program.
    virtual bool ProcessShellCommand(const FwCommandLineInfo& info);
    // Opens the command line's file; a name the program cannot use is reported instead.
    FwDocument* OpenArgumentFile(const FwCommandLineInfo& info);

    // Settings: "<company>/<profile name>" in QSettings; sections are groups.
    void SetRegistryKey(const std::string& company);
    const std::string& ProfileName() const { return profileName_; }
    void SetProfileName(const std::string& name) { profileName_ = name; }
    QSettings& Settings();
    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = std::string());
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
    bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);

    // The recent-file list ("Recent File List", "File%d") of `size` entries.
    void LoadStdProfileSettings(int recentFileCount = 4);
    void SaveStdProfileSettings();
    FwRecentFileList* RecentFileList() const { return recentFiles_.get(); }
    void AddToRecentFileList(const std::string& path);

    FwDocManager& DocManager() const { return *docManager_; }
    void AddDocTemplate(std::unique_ptr<FwDocTemplate> docTemplate);
    int GetOpenDocumentCount() const;
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);
    // At most this many documents open at once (0: no limit).
    void SetDocumentLimit(int limit) { documentLimit_ = limit; }
    int DocumentLimit() const { return documentLimit_; }
    bool CanOpenAnotherDocument() const;

    FwMdiFrame* MainWnd() const { return mainWnd_.get(); }
    void SetMainWnd(std::unique_ptr<FwMdiFrame> frame);
    std::unique_ptr<FwMdiFrame> TakeMainWnd();
    int showCmd = 1; // how the main window is first shown (FwShowCmd)

    // The main window closed: the event loop ends.
    virtual void OnMainWindowClosed();

protected:
    virtual void OnFileNew();
    virtual void OnFileOpen();
    virtual void OnAppExit();
    virtual bool OnOpenRecentFile(uint32 id);

private:
    class EventHook;
    std::unique_ptr<FwDocManager> docManager_;
    std::unique_ptr<FwRecentFileList> recentFiles_;
    std::unique_ptr<FwMdiFrame> mainWnd_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<EventHook> hook_;
    std::string company_;
    std::string profileName_;
    int documentLimit_ = 0;
    bool idlePending_ = true;
};

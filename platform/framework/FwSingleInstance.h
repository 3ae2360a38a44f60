#pragma once
// One running program per user: a second start hands the files it was given to the first one
// and ends. The first start listens on a local socket private to the user; a request is one
// line "open<TAB><absolute path>" in UTF-8, and nothing else is accepted.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QLocalServer;

class FwSingleInstance : public QObject {
    Q_OBJECT
public:
    using OpenHandler = std::function<void(const std::string& path)>; // Windows-1252

    FwSingleInstance();
    ~FwSingleInstance() override;

    // The socket's path: in $XDG_RUNTIME_DIR when there is one, else in the temporary folder
    // with the user's id in its name.
    static QString ServerName();
    // Sends the files to a running program; true when one took them.
    static bool ForwardToRunning(const QStringList& paths, int timeoutMs = 2000);

    // Takes the complete lines of `buffer` (what a second start sent so far) and leaves the rest:
    // each "open<TAB>path" with an absolute path the program can hold goes to the handler (one it
    // cannot hold is reported, naming the file), "show" as an empty path; anything else is
    // dropped. False when the buffer grew beyond any request.
    static bool TakeRequests(QByteArray& buffer, const OpenHandler& handler);

    // Starts listening; false when the socket cannot be made (another program listens).
    bool Listen(OpenHandler handler);
    bool IsListening() const;

private:
    void OnConnection();

    QLocalServer* server_ = nullptr;
    OpenHandler handler_;
};

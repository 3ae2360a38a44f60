#include "platform/FileDialog.h"
#include "platform/FileIo.h"
#include "platform/framework/FwSingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <memory>
#include <vector>
#include <unistd.h>

namespace {

// Requests larger than this are dropped: a path is never this long.
constexpr qint64 kMaxRequest = 64 * 1024;
const QByteArray kOpen = QByteArrayLiteral("open\t");

} // namespace

FwSingleInstance::FwSingleInstance() = default;

FwSingleInstance::~FwSingleInstance()
{
    if (server_) server_->close();
}

QString FwSingleInstance::ServerName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("pellmora-labels.socket"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("pellmora-labels-%1.socket").arg(uint(getuid())));
}

namespace {

// A socket that another user made in a shared folder is nobody we talk to.
bool SocketIsOurs(const QString& name)
{
    const QFileInfo info(name);
    return !info.exists() || info.ownerId() == uint(getuid());
}

} // namespace

bool FwSingleInstance::ForwardToRunning(const QStringList& paths, int timeoutMs)
{
    if (!SocketIsOurs(ServerName())) return false;
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray request;
    for (const QString& p : paths) {
        const QString full = QFileInfo(p).absoluteFilePath();
        if (full.contains(QLatin1Char('\n'))) continue;
        request += kOpen + full.toUtf8() + '\n';
    }
    if (request.isEmpty()) request = "show\n";
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

bool FwSingleInstance::Listen(OpenHandler handler)
{
    handler_ = std::move(handler);
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &FwSingleInstance::OnConnection);
    }
    const QString name = ServerName();
    if (!SocketIsOurs(name)) return false;
    // Another program answering there keeps its place; a socket left by a program that died
    // answers nobody and is replaced.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

bool FwSingleInstance::IsListening() const { return server_ && server_->isListening(); }

bool FwSingleInstance::TakeRequests(QByteArray& buffer, const OpenHandler& handler)
{
    qsizetype nl;
    while ((nl = buffer.indexOf('\n')) >= 0) {
        const QByteArray line = buffer.left(nl);
        buffer.remove(0, nl + 1);
        if (!handler) continue;
        if (line.startsWith(kOpen)) {
            const QString path = QString::fromUtf8(line.mid(kOpen.size()));
            std::string held;
            // Only a file system path from the root (Qt would take ":..." for its own resources);
            // one the program cannot hold is reported.
            if (path.startsWith(QLatin1Char('/')) && plat::UsableFileName(path, held)) handler(held);
        } else if (line == "show") {
            handler(std::string());
        }
    }
    if (buffer.size() <= kMaxRequest) return true;
    buffer.clear();
    return false;
}

void FwSingleInstance::OnConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto handle = [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Opening a file may show boxes with event loops of their own, in which this socket
            // can go away: the requests are carried out later, from the main loop.
            std::vector<std::string> paths;
            const bool ok = TakeRequests(*buffer, [&paths](const std::string& p) { paths.push_back(p); });
            for (std::string& p : paths)
                QMetaObject::invokeMethod(this, [this, path = std::move(p)] {
                    if (handler_) handler_(path);
                }, Qt::QueuedConnection);
            if (!ok) socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        if (socket->bytesAvailable() > 0) handle();
    }
}

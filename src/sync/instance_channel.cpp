/*
 * Passes a one-line request and its reply over a local socket whose name comes from the data
 * folder and the user. The running copy answers from its event loop, while a second start uses
 * blocking static calls. The folder lock also names its file with nameFor, so a change there moves
 * both.
 */
#include "sync/instance_channel.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <unistd.h>

namespace tv {
namespace {
// "come-forward\n", or "come-forward TOKEN\n" with the second start's activation token.
constexpr char kAsk[] = "come-forward";
constexpr char kDone[] = "ok\n";
constexpr qsizetype kLongestToken = 255;
}  // namespace

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {}
InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::nameFor(const QString& folder) {
    QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist has no canonical path; without this, all such folders would
    // share one name.
    if (canonical.isEmpty()) canonical = QFileInfo(folder).absoluteFilePath();
    // With the user id in the key, two users of one folder get separate channels.
    const QByteArray key = canonical.toUtf8() + '\n' + QByteArray::number(static_cast<qulonglong>(::getuid()));
    return QStringLiteral("tovimarelsky-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

bool InstanceChannel::listen(const QString& folder, bool holdsLock) {
    const QString name = nameFor(folder);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // The lock is ours, so a socket of that name was left by a copy that no longer runs.
        if (!holdsLock) return false;
        QLocalServer::removeServer(name);
        if (!m_server->listen(name)) return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::answer);
    return true;
}

void InstanceChannel::answer() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request may arrive in pieces; an unfinished line stays buffered until a later
            // readyRead.
            if (!socket->canReadLine()) return;
            // The longest good request is 12 + 1 + 255 + 1 = 269 bytes, under this limit of 270. A
            // line over the limit is cut, so it lacks its newline and is turned away below.
            const QByteArray line = socket->readLine(sizeof kAsk + kLongestToken + 2);
            QByteArray token;
            // sizeof counts the terminating null, so 13 skips the word and its blank.
            if (line.startsWith(QByteArray(kAsk) + ' ')) token = line.mid(sizeof kAsk).chopped(1);
            if (!line.endsWith('\n') || (line != QByteArray(kAsk) + '\n' && token.isEmpty())) {
                socket->disconnectFromServer();
                return;
            }
            socket->write(kDone);
            socket->flush();
            // A token that could not be the desktop's is ignored: the window then wants attention.
            emit comeForward(usableToken(token) ? token : QByteArray());
        });
    }
}

bool InstanceChannel::usableToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > kLongestToken) return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

bool InstanceChannel::askToComeForward(const QString& folder, const QByteArray& token, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(nameFor(folder));
    // Each wait gets the full timeout, so the whole call can take several times timeoutMs.
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(usableToken(token) ? QByteArray(kAsk) + ' ' + token + '\n' : QByteArray(kAsk) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    return socket.readLine(64) == kDone;
}

bool InstanceChannel::answers(const QString& folder, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(nameFor(folder));
    const bool connected = socket.waitForConnected(timeoutMs);
    // Nothing was sent, so the listener only sees a connection close and deletes its socket.
    socket.abort();
    return connected;
}

}  // namespace tv

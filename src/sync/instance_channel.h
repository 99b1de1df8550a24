// The running copy of the program on this machine answers a second start on the same data folder:
// the second one asks it to bring its window to the front, and ends.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace tv {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The channel's name for a data folder (ending in "/"): the same folder gives the same name for
    // the same user, whatever spelling of its path.
    static QString nameFor(const QString& folder);
    // Listens for later starts on `folder`. With `holdsLock` (the folder's lock is this copy's), a
    // channel left behind by a copy that was killed is cleared first.
    bool listen(const QString& folder, bool holdsLock);
    // A second start: asks the copy listening on `folder` to come to the front, passing on the
    // desktop's activation token when it has one (Wayland's XDG_ACTIVATION_TOKEN). True when it said so.
    static bool askToComeForward(const QString& folder, const QByteArray& token = {}, int timeoutMs = 2000);
    static bool askToComeForward(const QString& folder, int timeoutMs) { return askToComeForward(folder, {}, timeoutMs); }
    // Whether `token` may be passed on: printable ASCII without blanks, of a sensible length.
    static bool usableToken(const QByteArray& token);
    // Whether a running copy listens on `folder`'s channel (it takes the call, even one too busy
    // to come forward). A channel left behind by a copy that is gone does not answer.
    static bool answers(const QString& folder, int timeoutMs = 500);

signals:
    // `token` is the second start's activation token, empty when it had none (or an unusable one).
    void comeForward(const QByteArray& token);

private:
    void answer();
    QLocalServer* m_server = nullptr;
};

}  // namespace tv

#include "platform/usingleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
// The request a later instance sends, and the first instance's answer.
const QByteArray ShowRequest = "show\n";
const QByteArray ShowDone = "ok\n";
} // namespace

TSingleInstance::TSingleInstance(const QString &Name, QObject *Parent)
    : QObject(Parent), FName(Name) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::DefaultName() {
#ifdef Q_OS_WIN
  const QString user = qEnvironmentVariable("USERNAME");
  return QStringLiteral("CYCLARA-") + (user.isEmpty() ? QStringLiteral("user") : user);
#else
  // Qt checks that this folder belongs to the user and is private to him.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) return QString();
  return QDir(runtime).filePath(QStringLiteral("cyclara-instance"));
#endif
}

bool TSingleInstance::IsListening() const {
  return FServer && FServer->isListening();
}

bool TSingleInstance::AskRunningInstance(int TimeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(FName);
  if (!socket.waitForConnected(TimeoutMs)) return false;
  socket.write(ShowRequest);
  socket.waitForBytesWritten(TimeoutMs);
  // Wait for the answer, so the window is in front before this process says so.
  while (socket.bytesAvailable() < ShowDone.size() && socket.waitForReadyRead(TimeoutMs)) {
  }
  socket.disconnectFromServer();
  return true;
}

bool TSingleInstance::Claim(int TimeoutMs) {
  if (FName.isEmpty()) return true;
  if (AskRunningInstance(TimeoutMs)) return false;

  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
  if (FServer->listen(FName)) return true;
  if (FServer->serverError() == QAbstractSocket::AddressInUseError) {
    // Either an instance started in the meantime, or a crashed one left its
    // socket file behind.
    if (AskRunningInstance(TimeoutMs)) {
      delete FServer;
      FServer = nullptr;
      return false;
    }
    QLocalServer::removeServer(FName);
    if (FServer->listen(FName)) return true;
  }
  // The socket cannot be had: run as a first instance without a guard.
  delete FServer;
  FServer = nullptr;
  return true;
}

void TSingleInstance::OnNewConnection() {
  while (QLocalSocket *socket = FServer->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > 64) socket->abort(); // not one of ours
        return;
      }
      const QByteArray line = socket->readLine(64);
      if (line == ShowRequest) {
        emit ActivationRequested();
        socket->write(ShowDone);
        socket->flush();
      }
      socket->disconnectFromServer();
    });
  }
}

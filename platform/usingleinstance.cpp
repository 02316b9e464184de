#include "platform/usingleinstance.h"

#include "platform/utempfolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>

#include <chrono>
#include <thread>

#if defined(Q_OS_WIN)
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#else
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {
// The request a later instance sends, and the first instance's answer.
const QByteArray ShowRequest = "show\n";
const QByteArray ShowDone = "ok\n";
// A request longer than this without its line end is not one of ours.
constexpr qsizetype MaxRequest = 64;
// How long a later instance waits before it asks again while the first one
// holds the lock but does not listen yet.
constexpr std::chrono::milliseconds AskAgainAfter{10};
} // namespace

TSingleInstance::TSingleInstance(const QString &Name, QObject *Parent)
    : QObject(Parent), FName(Name) {}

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

QString TSingleInstance::LockName() const {
  if (FName.isEmpty()) return QString();
#ifdef Q_OS_WIN
  // A pipe's name is no path; the user's temporary folder is the user's own.
  return QDir(TempFolderPath()).filePath(FName + QStringLiteral(".lock"));
#else
  return FName + QStringLiteral(".lock");
#endif
}

bool TSingleInstance::Claim(int TimeoutMs) {
  if (FName.isEmpty()) return true;
  TGuard Guard = TakeGuard();
  if (Guard == TGuard::Unavailable) return ClaimWithoutGuard(TimeoutMs);
  if (Guard == TGuard::Taken) Guard = WaitForRunningInstance(TimeoutMs);
  if (Guard == TGuard::Taken) return false;
  // The lock is this process's. An instance without one (a build from before
  // the lock) may still listen: it is the first then.
  if (AskRunningInstance(TimeoutMs)) return false;
  ListenAsHolder();
  return true;
}

TSingleInstance::TGuard TSingleInstance::WaitForRunningInstance(int TimeoutMs) {
  // The holder takes the lock before it listens, and it answers only once
  // its event loop runs: ask until it does, or until it has gone.
  const QDeadlineTimer Deadline(TimeoutMs);
  for (;;) {
    if (AskRunningInstance(static_cast<int>(Deadline.remainingTime()))) return TGuard::Taken;
    if (TakeGuard() == TGuard::Held) return TGuard::Held;
    if (Deadline.hasExpired()) return TGuard::Taken;
    std::this_thread::sleep_for(AskAgainAfter);
  }
}

#if defined(Q_OS_WIN)

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::IsListening() const {
  return FServer && FServer->isListening();
}

bool TSingleInstance::HoldsGuard() const {
  return FLock && FLock->isLocked();
}

TSingleInstance::TGuard TSingleInstance::TakeGuard() {
  if (!FLock) {
    FLock = std::make_unique<QLockFile>(LockName());
    // A lock whose process has ended is stale at once, however young.
    FLock->setStaleLockTime(0);
  }
  if (FLock->tryLock(0)) return TGuard::Held;
  if (FLock->error() == QLockFile::LockFailedError) return TGuard::Taken;
  FLock.reset();
  return TGuard::Unavailable;
}

bool TSingleInstance::AskRunningInstance(int TimeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(FName);
  if (!socket.waitForConnected(qMax(TimeoutMs, 1))) return false;
  socket.write(ShowRequest);
  socket.waitForBytesWritten(TimeoutMs);
  // Wait for the answer, so the window is in front before this process says so.
  while (socket.bytesAvailable() < ShowDone.size() && socket.waitForReadyRead(TimeoutMs)) {
  }
  socket.disconnectFromServer();
  return true;
}

bool TSingleInstance::Listen() {
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
  if (FServer->listen(FName)) return true;
  delete FServer;
  FServer = nullptr;
  return false;
}

bool TSingleInstance::ListenAsHolder() {
  if (Listen()) return true;
  // A name left by an instance that ended; no other can be listening now.
  QLocalServer::removeServer(FName);
  return Listen();
}

bool TSingleInstance::ClaimWithoutGuard(int TimeoutMs) {
  if (AskRunningInstance(TimeoutMs)) return false;
  // The socket may be had or not: either way this process runs as the first.
  Listen();
  return true;
}

void TSingleInstance::OnNewConnection() {
  while (QLocalSocket *socket = FServer->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxRequest) socket->abort(); // not one of ours
        return;
      }
      const QByteArray line = socket->readLine(MaxRequest);
      if (line == ShowRequest) {
        emit ActivationRequested();
        socket->write(ShowDone);
        socket->flush();
      }
      socket->disconnectFromServer();
    });
  }
}

#else

namespace {

// The socket address of Path; false when the path does not fit in one.
bool AddressOf(const QString &Path, sockaddr_un &Address) {
  const QByteArray File = QFile::encodeName(Path);
  std::memset(&Address, 0, sizeof Address);
  if (File.isEmpty() || static_cast<size_t>(File.size()) >= sizeof Address.sun_path) return false;
  Address.sun_family = AF_UNIX;
  std::memcpy(Address.sun_path, File.constData(), static_cast<size_t>(File.size()));
  return true;
}

// Gives the socket's blocking sends and receives a time limit.
void LimitWaits(int Fd, int TimeoutMs) {
  const int Ms = TimeoutMs > 0 ? TimeoutMs : 1; // 0 would mean: wait forever
  const timeval Limit{Ms / 1000, static_cast<suseconds_t>(Ms % 1000) * 1000};
  setsockopt(Fd, SOL_SOCKET, SO_SNDTIMEO, &Limit, sizeof Limit);
  setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &Limit, sizeof Limit);
}

} // namespace

TSingleInstance::~TSingleInstance() {
  // Connections still being read.
  for (QSocketNotifier *Connection : findChildren<QSocketNotifier *>())
    if (Connection->socket() != FListenFd) ::close(static_cast<int>(Connection->socket()));
  if (FListenFd >= 0) {
    ::close(FListenFd);
    // The socket file goes with the listener, unless another instance has
    // replaced it since (one that ran without the lock).
    struct stat St {};
    const QByteArray File = QFile::encodeName(FName);
    if (::lstat(File.constData(), &St) == 0 && St.st_dev == FSocketDevice &&
        St.st_ino == FSocketInode)
      ::unlink(File.constData());
  }
  // The lock goes last, once the socket is gone; its file stays (removing it
  // could let two processes hold locks on two files of one name).
  if (FLockFd >= 0) ::close(FLockFd);
}

bool TSingleInstance::IsListening() const {
  return FListenFd >= 0;
}

bool TSingleInstance::HoldsGuard() const {
  return FLockFd >= 0;
}

TSingleInstance::TGuard TSingleInstance::TakeGuard() {
  // flock: the system lets go of the lock when the process ends, however it
  // ends, so a crashed instance leaves no lock behind. Not inherited by the
  // programs this one starts (close-on-exec).
  const QByteArray File = QFile::encodeName(LockName());
  const int Fd = ::open(File.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (Fd < 0) return TGuard::Unavailable;
  struct stat St {};
  if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
    ::close(Fd);
    return TGuard::Unavailable;
  }
  int Result;
  do
    Result = ::flock(Fd, LOCK_EX | LOCK_NB);
  while (Result != 0 && errno == EINTR);
  if (Result == 0) {
    FLockFd = Fd;
    return TGuard::Held;
  }
  const bool Taken = errno == EWOULDBLOCK;
  ::close(Fd);
  return Taken ? TGuard::Taken : TGuard::Unavailable;
}

bool TSingleInstance::AskRunningInstance(int TimeoutMs) {
  sockaddr_un Address;
  if (!AddressOf(FName, Address)) return false;
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Fd < 0) return false;
  LimitWaits(Fd, TimeoutMs);
  if (::connect(Fd, reinterpret_cast<const sockaddr *>(&Address), sizeof Address) != 0) {
    ::close(Fd);
    return false;
  }
  ::send(Fd, ShowRequest.constData(), static_cast<size_t>(ShowRequest.size()), MSG_NOSIGNAL);
  // Wait for the answer, so the window is in front before this process says so.
  const QDeadlineTimer Deadline(TimeoutMs);
  QByteArray Answer;
  while (!Answer.contains('\n') && !Deadline.hasExpired()) {
    char Chunk[16];
    const ssize_t Got = ::recv(Fd, Chunk, sizeof Chunk, 0);
    if (Got > 0)
      Answer.append(Chunk, Got);
    else if (Got < 0 && errno == EINTR)
      continue;
    else
      break; // the end, or the time limit
  }
  ::close(Fd);
  return true;
}

bool TSingleInstance::Listen(bool *InUse) {
  sockaddr_un Address;
  if (!AddressOf(FName, Address)) return false;
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (Fd < 0) return false;
  if (::bind(Fd, reinterpret_cast<const sockaddr *>(&Address), sizeof Address) != 0) {
    if (InUse) *InUse = errno == EADDRINUSE;
    ::close(Fd);
    return false;
  }
  // The owner alone may connect (the folder is the owner's already).
  ::chmod(Address.sun_path, S_IRUSR | S_IWUSR);
  struct stat St {};
  if (::listen(Fd, 8) != 0 || ::lstat(Address.sun_path, &St) != 0) {
    ::close(Fd);
    ::unlink(Address.sun_path);
    return false;
  }
  FListenFd = Fd;
  FSocketDevice = St.st_dev;
  FSocketInode = St.st_ino;
  auto *Incoming = new QSocketNotifier(Fd, QSocketNotifier::Read, this);
  connect(Incoming, &QSocketNotifier::activated, this, &TSingleInstance::OnNewConnection);
  return true;
}

bool TSingleInstance::ListenAsHolder() {
  // Whatever lies at the socket's name was left by an instance that ended
  // (none answered, and none can be listening while this one holds the lock).
  // unlink removes a link itself, never what it points to.
  ::unlink(QFile::encodeName(FName).constData());
  return Listen(nullptr);
}

bool TSingleInstance::ClaimWithoutGuard(int TimeoutMs) {
  // The lock file cannot be had (a folder or a device in its place): the
  // socket decides as far as it can.
  if (AskRunningInstance(TimeoutMs)) return false;
  bool InUse = false;
  if (Listen(&InUse)) return true;
  if (InUse) {
    if (AskRunningInstance(TimeoutMs)) return false;
    QFile::remove(FName);
    if (Listen(nullptr)) return true;
  }
  // The socket cannot be had: run as a first instance without a guard.
  return true;
}

void TSingleInstance::OnNewConnection() {
  for (;;) {
    const int Fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (Fd < 0) {
      if (errno == EINTR) continue;
      return; // none waiting
    }
    // One request per connection: "show", answered "ok"; anything else is
    // not one of ours and is dropped.
    auto *Connection = new QSocketNotifier(Fd, QSocketNotifier::Read, this);
    auto Request = std::make_shared<QByteArray>();
    connect(Connection, &QSocketNotifier::activated, this, [this, Fd, Connection, Request] {
      char Chunk[MaxRequest + 1];
      const ssize_t Got = ::recv(Fd, Chunk, sizeof Chunk, 0);
      if (Got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
      if (Got > 0) Request->append(Chunk, Got);
      const qsizetype End = Request->indexOf('\n');
      if (End < 0 && Got > 0 && Request->size() <= MaxRequest) return; // more to come
      if (End >= 0 && Request->left(End + 1) == ShowRequest) {
        emit ActivationRequested();
        ::send(Fd, ShowDone.constData(), static_cast<size_t>(ShowDone.size()), MSG_NOSIGNAL);
      }
      Connection->setEnabled(false);
      Connection->deleteLater();
      ::close(Fd);
    });
  }
}

#endif

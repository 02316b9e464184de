#pragma once
// One instance of the program per user, in place of a named mutex: a lock
// file beside the socket decides, and the socket carries the request. The
// first instance takes the lock (held for the life of the process and let go
// when the process ends, however it ends), then listens on the
// socket; a later one finds the lock taken, connects (trying again for a
// while, since the first may not be listening yet), asks the first to show
// its main window, and learns that it is not first. Taking the lock is one
// atomic step, so of two instances started together exactly one is first,
// and only the holder of the lock ever removes a socket file left by an
// instance that crashed.
// The lock and the socket live in the user's private runtime folder
// ($XDG_RUNTIME_DIR, mode 0700), so no other user can take or plant them; on
// Windows the pipe's name carries the user's name, and the lock file lies in
// the user's own temporary folder.
//
// On Unix the socket is the system's own (AF_UNIX), watched by the event
// loop: Qt Network, which would do the same, brings Kerberos, libproxy and
// more into every start (1.6 MiB; docs/startup.md). Windows uses Qt's local
// server, a named pipe.
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;
class QSocketNotifier;

class TSingleInstance : public QObject {
  Q_OBJECT
public:
  // Name: the socket's name or full path; DefaultName() for the program.
  explicit TSingleInstance(const QString &Name, QObject *Parent = nullptr);
  ~TSingleInstance() override;

  // The program's per-user socket: "cyclara-instance" in the user's runtime
  // folder. Empty when the platform has no private runtime folder.
  static QString DefaultName();

  // True when this process is the first instance: it holds the lock and
  // listens, or neither lock nor socket could be had at all (then it runs as
  // a first instance without a guard). False when another instance holds the
  // lock or answered: it has been asked to show its main window and has
  // confirmed, or TimeoutMs has passed while it did not answer yet.
  bool Claim(int TimeoutMs = 2000);

  // Whether Claim made this process the socket's listener.
  bool IsListening() const;
  // Whether this process holds the lock: no other instance of the user's runs
  // (one without a guard aside).
  bool HoldsGuard() const;
  const QString &Name() const { return FName; }
  // The lock file: Name() followed by ".lock" (on Windows in the temporary
  // folder).
  QString LockName() const;

signals:
  // A later instance asked this one to show its main window.
  void ActivationRequested();

private:
  // What became of an attempt at the lock.
  enum class TGuard { Held, Taken, Unavailable };
  TGuard TakeGuard();
  // Asks the running instance to show its window; false when none answered
  // the connection.
  bool AskRunningInstance(int TimeoutMs);
  // Asks until one answers, while TimeoutMs lasts; takes the lock itself
  // when its holder has gone in the meantime (then the result is Held).
  TGuard WaitForRunningInstance(int TimeoutMs);
  // Removes whatever is left at the socket's name and listens; only while
  // the lock is held.
  bool ListenAsHolder();
  // Without a lock: the socket alone decides, as far as it can.
  bool ClaimWithoutGuard(int TimeoutMs);
  void OnNewConnection();

  QString FName;
#if defined(Q_OS_WIN)
  bool Listen();
  QLocalServer *FServer = nullptr;
  std::unique_ptr<QLockFile> FLock;
#else
  bool Listen(bool *InUse);
  int FListenFd = -1;
  int FLockFd = -1;
  // The socket file made by Listen (device and inode): only that one is
  // removed again.
  unsigned long long FSocketDevice = 0, FSocketInode = 0;
#endif
};

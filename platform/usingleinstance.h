#pragma once
// One instance of the program per user, over a local socket in place of a
// named mutex. The first instance listens on the socket; a later one connects,
// asks the first to show its main window, and learns that it is not first.
// The socket lives in the user's private runtime folder ($XDG_RUNTIME_DIR,
// mode 0700), so no other user can take or plant the name; on Windows the
// name carries the user's name.
//
// On Unix the socket is the system's own (AF_UNIX), watched by the event
// loop: Qt Network, which would do the same, brings Kerberos, libproxy and
// more into every start (1.6 MiB; docs/startup.md). Windows uses Qt's local
// server, a named pipe.
#include <QObject>
#include <QString>

class QLocalServer;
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

  // True when this process is the first instance (it now listens, or the
  // socket could not be had at all: then it runs as a first instance without
  // a guard). False when another instance answered; it has been asked to show
  // its main window and has confirmed, or TimeoutMs has passed.
  bool Claim(int TimeoutMs = 2000);

  // Whether Claim made this process the socket's listener.
  bool IsListening() const;
  const QString &Name() const { return FName; }

signals:
  // A later instance asked this one to show its main window.
  void ActivationRequested();

private:
  bool AskRunningInstance(int TimeoutMs);
  void OnNewConnection();

  QString FName;
#if defined(Q_OS_WIN)
  QLocalServer *FServer = nullptr;
#else
  bool Listen(bool *InUse);
  int FListenFd = -1;
  // The socket file made by Listen (device and inode): only that one is
  // removed again.
  unsigned long long FSocketDevice = 0, FSocketInode = 0;
#endif
};

// Start-up benchmark: starts programs under an X server (Xvfb, no window
// manager) one after another, in turns, and measures for each start
//   - the time from the fork until the program's first top-level window is
//     mapped (a MapNotify on the root window from a window whose _NET_WM_PID
//     is the child's),
//   - the time until that window's content is on the screen, read back from
//     the X server each time it reports new drawing in the window (DAMAGE;
//     the pixels through shared memory, so the watching costs the server
//     little): for a "chart" program the three curves of the biorhythm chart
//     (more than 100 pixels each of pure blue, red and dark green), for a
//     "label" program a light window with a dark text in it,
//   - the process's peak resident set (VmHWM) a while after the paint.
// Every start gets fresh, private XDG_CONFIG_HOME, XDG_RUNTIME_DIR and TMPDIR
// folders, so Cyclara starts as on a new account. For "chart" programs a
// second start is measured too: while one instance runs, the time until the
// second one has its message box on the screen, and its peak resident set.
//
//   bench_startup [--rounds N] [--settle-ms MS] [--second-starts N] KIND:PROGRAM...
//
// KIND is "label" or "chart"; the first program is the yardstick of the
// ratios. Needs DISPLAY; bench/startup.sh builds everything and runs it under
// its own Xvfb.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <ftw.h>
#include <signal.h>
#include <string>
#include <sys/ipc.h>
#include <sys/select.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void SleepMs(double Ms) {
  timespec t{static_cast<time_t>(Ms / 1000),
             static_cast<long>(static_cast<long>(Ms) % 1000 * 1000000)};
  nanosleep(&t, nullptr);
}

int IgnoreXErrors(Display *, XErrorEvent *) {
  return 0; // a window that went away between the event and the request
}

enum class TKind { Label, Chart };

struct TProgram {
  TKind Kind;
  std::string Path;
  std::string Name;
};

struct TRun {
  double Mapped = -1;  // ms to the first mapped top-level window
  double Painted = -1; // ms until its content is on the screen
  double PeakMiB = -1; // peak resident set
};

// A fresh set of private folders for one start, removed again afterwards.
class TScratch {
public:
  TScratch() {
    const char *Tmp = getenv("TMPDIR");
    std::string Templ = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/cyclara-startup-XXXXXX";
    if (!mkdtemp(Templ.data())) {
      perror("mkdtemp");
      exit(2);
    }
    Base = Templ;
    for (const char *Sub : {"/config", "/runtime", "/tmp"})
      mkdir((Base + Sub).c_str(), 0700);
  }
  ~TScratch() {
    nftw(
        Base.c_str(), [](const char *P, const struct stat *, int, FTW *) { return remove(P); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
  std::string Base;
};

pid_t Start(const TProgram &P, const TScratch &S) {
  const pid_t Pid = fork();
  if (Pid < 0) {
    perror("fork");
    exit(2);
  }
  if (Pid == 0) {
    setenv("XDG_CONFIG_HOME", (S.Base + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (S.Base + "/runtime").c_str(), 1);
    setenv("TMPDIR", (S.Base + "/tmp").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    char *Argv[] = {const_cast<char *>(P.Path.c_str()), nullptr};
    execv(P.Path.c_str(), Argv);
    _exit(127);
  }
  return Pid;
}

void Stop(pid_t Pid) {
  kill(Pid, SIGTERM);
  int WaitStatus = 0;
  for (int i = 0; i < 200; ++i) {
    if (waitpid(Pid, &WaitStatus, WNOHANG) == Pid) return;
    SleepMs(10);
  }
  kill(Pid, SIGKILL);
  waitpid(Pid, &WaitStatus, 0);
}

double PeakMiB(pid_t Pid) {
  std::ifstream F("/proc/" + std::to_string(Pid) + "/status");
  std::string Line;
  while (std::getline(F, Line))
    if (Line.rfind("VmHWM:", 0) == 0) return std::atof(Line.c_str() + 6) / 1024.0;
  return -1;
}

long WindowPid(Display *D, Window W) {
  static const Atom NetWmPid = XInternAtom(D, "_NET_WM_PID", False);
  Atom Type = None;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char *Data = nullptr;
  long Pid = -1;
  if (XGetWindowProperty(D, W, NetWmPid, 0, 1, False, XA_CARDINAL, &Type, &Format, &Count, &After,
                         &Data) == Success &&
      Data && Count == 1 && Format == 32)
    Pid = static_cast<long>(*reinterpret_cast<unsigned long *>(Data));
  if (Data) XFree(Data);
  return Pid;
}

int DamageEventBase = 0;

// A shared-memory image for reading a window back, made anew when the
// window's size changes.
class TShmImage {
public:
  explicit TShmImage(Display *D) : FDisplay(D) {}
  ~TShmImage() { Free(); }
  // The window's pixels, or null.
  XImage *Read(Window W, int Width, int Height) {
    if (!FImage || FImage->width != Width || FImage->height != Height) {
      Free();
      const int Screen = DefaultScreen(FDisplay);
      FImage =
          XShmCreateImage(FDisplay, DefaultVisual(FDisplay, Screen), DefaultDepth(FDisplay, Screen),
                          ZPixmap, nullptr, &FInfo, Width, Height);
      if (!FImage) return nullptr;
      FInfo.shmid = shmget(IPC_PRIVATE, FImage->bytes_per_line * Height, IPC_CREAT | 0600);
      FInfo.shmaddr = FImage->data = static_cast<char *>(shmat(FInfo.shmid, nullptr, 0));
      FInfo.readOnly = False;
      XShmAttach(FDisplay, &FInfo);
      XSync(FDisplay, False);
      shmctl(FInfo.shmid, IPC_RMID, nullptr); // gone once both sides let go
    }
    return XShmGetImage(FDisplay, W, FImage, 0, 0, AllPlanes) ? FImage : nullptr;
  }

private:
  void Free() {
    if (!FImage) return;
    XShmDetach(FDisplay, &FInfo);
    shmdt(FInfo.shmaddr);
    FImage->data = nullptr; // not XDestroyImage's to free
    XDestroyImage(FImage);
    FImage = nullptr;
  }
  Display *FDisplay;
  XShmSegmentInfo FInfo{};
  XImage *FImage = nullptr;
};

// Whether the window's pixels show the program's content.
bool ContentShown(Display *D, TShmImage &Shm, Window W, TKind Kind) {
  XWindowAttributes A{};
  if (!XGetWindowAttributes(D, W, &A) || A.map_state != IsViewable) return false;
  XImage *Img = Shm.Read(W, A.width, A.height);
  if (!Img) return false;
  long Blue = 0, Red = 0, Green = 0, Light = 0, Dark = 0;
  const long N = static_cast<long>(A.width) * A.height;
  const bool Direct = Img->bits_per_pixel == 32 && Img->byte_order == LSBFirst;
  for (int y = 0; y < A.height; ++y) {
    const auto *Row = reinterpret_cast<const uint32_t *>(Img->data + y * Img->bytes_per_line);
    for (int x = 0; x < A.width; ++x) {
      const unsigned long C = (Direct ? Row[x] : XGetPixel(Img, x, y)) & 0xFFFFFF;
      Blue += C == 0x0000FF;
      Red += C == 0xFF0000;
      Green += C == 0x008000;
      const unsigned R = C >> 16 & 0xFF, G = C >> 8 & 0xFF, B = C & 0xFF;
      Light += R > 0xC0 && G > 0xC0 && B > 0xC0;
      Dark += R < 0x60 && G < 0x60 && B < 0x60;
    }
  }
  if (Kind == TKind::Chart) return Blue > 100 && Red > 100 && Green > 100;
  return Light * 10 >= N * 9 && Dark >= 20;
}

// Waits up to Ms for the X connection to have something to read.
void WaitForX(Display *D, int Ms) {
  if (XPending(D)) return;
  const int Fd = ConnectionNumber(D);
  fd_set Read;
  FD_ZERO(&Read);
  FD_SET(Fd, &Read);
  timeval T{0, Ms * 1000};
  select(Fd + 1, &Read, nullptr, nullptr, &T);
}

// Waits for the first top-level window of Pid to be mapped and, when
// WaitForContent, for its content: looked at once it is mapped and again
// each time the server reports drawing in it. Returns the window (None
// after a timeout).
Window WatchStart(Display *D, TShmImage &Shm, pid_t Pid, double T0, TKind Kind, bool WaitForContent,
                  TRun &R) {
  Window Mine = None;
  Damage Drawn = None;
  bool Look = false;
  const double Deadline = T0 + 30000;
  while (NowMs() < Deadline) {
    while (XPending(D)) {
      XEvent E;
      XNextEvent(D, &E);
      if (E.type == MapNotify && Mine == None && !E.xmap.override_redirect &&
          WindowPid(D, E.xmap.window) == Pid) {
        Mine = E.xmap.window;
        R.Mapped = NowMs() - T0;
        if (!WaitForContent) return Mine;
        Drawn = XDamageCreate(D, Mine, XDamageReportNonEmpty);
        Look = true;
      } else if (E.type == DamageEventBase + XDamageNotify &&
                 reinterpret_cast<XDamageNotifyEvent *>(&E)->drawable == Mine) {
        XDamageSubtract(D, Drawn, None, None);
        Look = true;
      }
    }
    if (Look) {
      Look = false;
      if (ContentShown(D, Shm, Mine, Kind)) {
        R.Painted = NowMs() - T0;
        XDamageDestroy(D, Drawn);
        return Mine;
      }
    }
    int WaitStatus = 0;
    if (waitpid(Pid, &WaitStatus, WNOHANG) == Pid) {
      fprintf(stderr, "the program ended before it showed its window\n");
      exit(2);
    }
    WaitForX(D, 5);
  }
  if (Drawn != None) XDamageDestroy(D, Drawn);
  return Mine;
}

TRun RunOnce(Display *D, TShmImage &Shm, const TProgram &P, double SettleMs) {
  TScratch S;
  XSync(D, True); // drop what earlier starts left
  TRun R;
  const double T0 = NowMs();
  const pid_t Pid = Start(P, S);
  WatchStart(D, Shm, Pid, T0, P.Kind, true, R);
  SleepMs(SettleMs);
  R.PeakMiB = PeakMiB(Pid);
  Stop(Pid);
  return R;
}

// A second start while the first instance runs: its message box.
TRun RunSecond(Display *D, TShmImage &Shm, const TProgram &P, double SettleMs) {
  TScratch S;
  XSync(D, True);
  TRun First;
  const pid_t FirstPid = Start(P, S);
  WatchStart(D, Shm, FirstPid, NowMs(), P.Kind, true, First);
  SleepMs(200);
  XSync(D, True);
  TRun R;
  const double T0 = NowMs();
  const pid_t Pid = Start(P, S);
  if (WatchStart(D, Shm, Pid, T0, TKind::Label, false, R) != None) R.Painted = R.Mapped;
  SleepMs(SettleMs);
  R.PeakMiB = PeakMiB(Pid);
  Stop(Pid);
  Stop(FirstPid);
  return R;
}

double Median(std::vector<double> V) {
  if (V.empty()) return -1;
  std::sort(V.begin(), V.end());
  const size_t n = V.size();
  return n % 2 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2;
}

struct TSummary {
  double Mapped, Painted, PeakMiB;
};

TSummary Summarise(const std::vector<TRun> &Runs) {
  std::vector<double> M, P, R;
  for (const TRun &Run : Runs) {
    M.push_back(Run.Mapped);
    P.push_back(Run.Painted);
    R.push_back(Run.PeakMiB);
  }
  return {Median(M), Median(P), Median(R)};
}

const char *Verdict(double Ratio, double Goal) {
  return Ratio <= Goal ? "met" : "NOT met";
}

} // namespace

int main(int argc, char **argv) {
  int Rounds = 11, SecondStarts = 7;
  double SettleMs = 2000;
  std::vector<TProgram> Programs;
  for (int i = 1; i < argc; ++i) {
    const std::string A = argv[i];
    if (A == "--rounds" && i + 1 < argc)
      Rounds = std::atoi(argv[++i]);
    else if (A == "--settle-ms" && i + 1 < argc)
      SettleMs = std::atof(argv[++i]);
    else if (A == "--second-starts" && i + 1 < argc)
      SecondStarts = std::atoi(argv[++i]);
    else if (A.rfind("label:", 0) == 0 || A.rfind("chart:", 0) == 0) {
      TProgram P{A[0] == 'c' ? TKind::Chart : TKind::Label, A.substr(6), {}};
      P.Name = P.Path.substr(P.Path.find_last_of('/') + 1);
      Programs.push_back(P);
    } else {
      fprintf(stderr,
              "usage: %s [--rounds N] [--settle-ms MS] [--second-starts N] "
              "KIND:PROGRAM... (KIND label or chart; the first is the yardstick)\n",
              argv[0]);
      return 2;
    }
  }
  if (Programs.empty() || Rounds < 1) return 2;
  Display *D = XOpenDisplay(nullptr);
  if (!D) {
    fprintf(stderr, "cannot open the display (DISPLAY=%s)\n", getenv("DISPLAY"));
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);
  int DamageError = 0;
  if (!XDamageQueryExtension(D, &DamageEventBase, &DamageError) || !XShmQueryExtension(D)) {
    fprintf(stderr, "the X server has no DAMAGE or MIT-SHM extension\n");
    return 2;
  }
  TShmImage Shm(D);
  XSelectInput(D, DefaultRootWindow(D), SubstructureNotifyMask);

  // One start of each that is not counted: the file system's caches.
  for (const TProgram &P : Programs)
    RunOnce(D, Shm, P, 0);

  std::vector<std::vector<TRun>> Runs(Programs.size());
  printf("%-5s %-24s %10s %11s %9s\n", "round", "program", "mapped ms", "painted ms", "peak MiB");
  for (int r = 0; r < Rounds; ++r)
    for (size_t k = 0; k < Programs.size(); ++k) {
      // Turns: each round starts with another program.
      const size_t i = (k + r) % Programs.size();
      const TRun Run = RunOnce(D, Shm, Programs[i], SettleMs);
      Runs[i].push_back(Run);
      printf("%-5d %-24s %10.1f %11.1f %9.1f\n", r + 1, Programs[i].Name.c_str(), Run.Mapped,
             Run.Painted, Run.PeakMiB);
      fflush(stdout);
    }

  std::vector<TSummary> Sum;
  for (const auto &R : Runs)
    Sum.push_back(Summarise(R));
  printf("\nmedians of %d starts each\n", Rounds);
  printf("%-24s %10s %11s %9s %11s %12s %10s\n", "program", "mapped ms", "painted ms", "peak MiB",
         "x mapped", "x painted", "x peak");
  for (size_t i = 0; i < Programs.size(); ++i)
    printf("%-24s %10.1f %11.1f %9.1f %11.2f %12.2f %10.2f\n", Programs[i].Name.c_str(),
           Sum[i].Mapped, Sum[i].Painted, Sum[i].PeakMiB, Sum[i].Mapped / Sum[0].Mapped,
           Sum[i].Painted / Sum[0].Painted, Sum[i].PeakMiB / Sum[0].PeakMiB);

  for (size_t i = 1; i < Programs.size(); ++i) {
    if (Programs[i].Kind != TKind::Chart) continue;
    printf("\n%s against %s: first window %.2f x (goal 1.5: %s), painted chart %.2f x "
           "(goal 1.3: %s), peak RSS %.2f x (goal 1.3: %s)\n",
           Programs[i].Name.c_str(), Programs[0].Name.c_str(), Sum[i].Mapped / Sum[0].Mapped,
           Verdict(Sum[i].Mapped / Sum[0].Mapped, 1.5), Sum[i].Painted / Sum[0].Painted,
           Verdict(Sum[i].Painted / Sum[0].Painted, 1.3), Sum[i].PeakMiB / Sum[0].PeakMiB,
           Verdict(Sum[i].PeakMiB / Sum[0].PeakMiB, 1.3));
    if (SecondStarts < 1) continue;
    std::vector<TRun> Second;
    for (int r = 0; r < SecondStarts; ++r)
      Second.push_back(RunSecond(D, Shm, Programs[i], SettleMs / 2));
    const TSummary S = Summarise(Second);
    printf("%s second start (median of %d): its message box after %.1f ms (%.2f x the first "
           "window of %s), peak RSS %.1f MiB (%.2f x)\n",
           Programs[i].Name.c_str(), SecondStarts, S.Mapped, S.Mapped / Sum[0].Mapped,
           Programs[0].Name.c_str(), S.PeakMiB, S.PeakMiB / Sum[0].PeakMiB);
  }
  return 0; // the display closes with the process, after Shm is gone
}

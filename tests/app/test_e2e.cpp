// The real program under X: build/bin/cyclara with its own settings and
// runtime folders, a screenshot of its window, a second start, closing from
// the menu and the settings it leaves behind, its icon and window class. Needs
// a DISPLAY (scripts/test.sh runs the tests under xvfb-run), xdotool, xprop
// and ImageMagick's import. CYCLARA_PROGRAM names another cyclara to start
// instead, such as an installed one (scripts/check-install.sh). And the
// start's clean-up of the temporary folder, offscreen.
#include "tests/common/run_process.h"

#include "cyclara_config.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The program the tests start.
QString ProgramFile() {
  return qEnvironmentVariable("CYCLARA_PROGRAM", QStringLiteral(CYCLARA_BIN_DIR "/cyclara"));
}

class Program : public ::testing::Test {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    for (const char *tool : {"xdotool", "import"})
      if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is missing";
    ASSERT_TRUE(FDir.isValid());
    QDir(FDir.path()).mkpath("config");
    QDir(FDir.path()).mkpath("runtime");
    QFile::setPermissions(FDir.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FEnv = {{"XDG_CONFIG_HOME", FDir.filePath("config").toStdString()},
            {"XDG_RUNTIME_DIR", FDir.filePath("runtime").toStdString()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"LC_ALL", std::nullopt},
            {"LANG", "de_DE.UTF-8"}}; // the fixed formats do not follow it
  }

  void Start(std::unique_ptr<TProcess> &p) {
    p = std::make_unique<TProcess>(TCommand{ProgramFile().toStdString(), {}, FEnv, {}});
    ASSERT_TRUE(p->Started());
  }

  // Runs xdotool and gives its standard output.
  static QString Xdotool(const QStringList &args, int timeoutMs = 15000) {
    TCommand command{"xdotool", {}, {}, {}, std::chrono::milliseconds(timeoutMs)};
    for (const QString &a : args)
      command.Args.push_back(a.toStdString());
    return QString::fromStdString(RunProcess(command).Out).trimmed();
  }

  // The visible windows of process Pid (named Name, a pattern, if given).
  static QStringList WindowsOf(qint64 Pid, const QString &Name = {}) {
    // --all: the window must match every condition (xdotool's default is any).
    QStringList args = {"search", "--all", "--onlyvisible", "--pid", QString::number(Pid)};
    if (!Name.isEmpty()) args << "--name" << Name;
    return Xdotool(args).split('\n', Qt::SkipEmptyParts);
  }

  // The first visible window of process Pid, waiting for it to appear: up to
  // 30 s, as a build with sanitizers on a machine busy with other tests can
  // take that long to show its first window.
  static QString WindowOf(qint64 Pid, const QString &Name = {}) {
    QDeadlineTimer deadline(30000);
    do {
      if (const QStringList ids = WindowsOf(Pid, Name); !ids.isEmpty()) return ids.first();
      QTest::qWait(100);
    } while (!deadline.hasExpired());
    return {};
  }

  // Opens a menu of Window (of process Pid) with Keys, such as alt+h, and
  // waits until its popup is shown, so that the next key reaches the menu.
  // Whether it was shown.
  [[nodiscard]] static bool OpenMenu(qint64 Pid, const QString &Window, const QString &Keys) {
    const qsizetype before = WindowsOf(Pid).size();
    Xdotool({"windowfocus", "--sync", Window});
    Xdotool({"key", Keys});
    return QTest::qWaitFor([&] { return WindowsOf(Pid).size() > before; }, 15000);
  }

  // Whether Process still runs and what it wrote on standard error, for a
  // failure's message.
  static std::string StateOf(TProcess &Process) {
    return std::string(Process.Running() ? "the program still runs" : "the program has ended") +
           "; its standard error:\n" + Process.ErrSoFar();
  }

  static QRect Geometry(const QString &Window) {
    QRect r;
    for (const QString &line : Xdotool({"getwindowgeometry", "--shell", Window}).split('\n')) {
      const QStringList kv = line.split('=');
      if (kv.size() != 2) continue;
      const int v = kv[1].toInt();
      if (kv[0] == "X") r.moveLeft(v);
      if (kv[0] == "Y") r.moveTop(v);
      if (kv[0] == "WIDTH") r.setWidth(v);
      if (kv[0] == "HEIGHT") r.setHeight(v);
    }
    return r;
  }

  QImage Screenshot(const QString &File) {
    RunProcess({"import",
                {"-window", "root", File.toStdString()},
                {},
                {},
                std::chrono::milliseconds(15000)});
    return QImage(File);
  }

  QTemporaryDir FDir;
  std::map<std::string, std::optional<std::string>> FEnv;
};

TEST_F(Program, RunsOnceShowsTheChartAndKeepsTheBirthDate) {
  std::unique_ptr<TProcess> first;
  Start(first);
  const QString window = WindowOf(first->Pid(), "^Cyclara$");
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear: " << StateOf(*first);
  QTest::qWait(500); // let it paint
  const QRect frame = Geometry(window);
  EXPECT_EQ(frame.size(), QSize(640, 480)); // no window manager: the window is its client area
  EXPECT_EQ(frame.topLeft(), QPoint(0, 0));

  // The screenshot: a white chart with the three curves shown at start-up.
  const QString file = QString(CYCLARA_BIN_DIR) + "/../e2e-cyclara.png";
  const QImage shot = Screenshot(file);
  ASSERT_FALSE(shot.isNull());
  const QImage area = shot.copy(frame.adjusted(0, 30, 0, -90)); // below the menu, above the bar
  int white = 0, blue = 0, red = 0, green = 0;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      const QRgb c = area.pixel(x, y) & 0xFFFFFF;
      white += c == 0xFFFFFF;
      blue += c == 0x0000FF;
      red += c == 0xFF0000;
      green += c == 0x008000;
    }
  EXPECT_GT(white, area.width() * area.height() / 2) << "no white chart in " << file.toStdString();
  EXPECT_GT(blue, 100) << "Physical";
  EXPECT_GT(red, 100) << "Sensitivity";
  EXPECT_GT(green, 100) << "Intellectual";

  // A second start: it says so and ends with status 0, opening no main window.
  std::unique_ptr<TProcess> second;
  Start(second);
  const QString box = WindowOf(second->Pid());
  ASSERT_FALSE(box.isEmpty()) << "the second instance showed nothing: " << StateOf(*second);
  EXPECT_NE(Geometry(box).size(), QSize(640, 480));
  Xdotool({"windowfocus", "--sync", box});
  Xdotool({"key", "Return"});
  const TProcessResult secondEnd = second->Wait(std::chrono::milliseconds(15000));
  ASSERT_FALSE(secondEnd.TimedOut);
  EXPECT_NE(secondEnd.Status, -1) << "the second instance did not exit normally";
  EXPECT_EQ(secondEnd.Status, 0);
  EXPECT_TRUE(first->Running());

  // File > Exit with the keyboard.
  EXPECT_TRUE(OpenMenu(first->Pid(), window, "alt+f")) << "the File menu did not open";
  Xdotool({"key", "x"});
  const TProcessResult firstEnd = first->Wait(std::chrono::milliseconds(15000));
  ASSERT_FALSE(firstEnd.TimedOut) << "the window did not close";
  EXPECT_EQ(firstEnd.Status, 0) << firstEnd.Err;

  QSettings stored(FDir.filePath("config/Tarnwell/Cyclara.conf"), QSettings::IniFormat);
  EXPECT_EQ(stored.value("LBorn").toString(), "719175"); // 13.01.1969
  EXPECT_EQ(stored.value("XPos").toString(), "0");
  EXPECT_EQ(stored.value("XW").toString(), "640");
  EXPECT_EQ(stored.value("YW").toString(), "480");
}

// A start after programs were killed: the holder of the single-instance
// guard removes the private folders they left in the temporary folder (one
// of each kind the program makes), and nothing that is not one of them.
// Offscreen: no window is looked at.
TEST(ProgramStart, RemovesWhatKilledProgramsLeftInTheTemporaryFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir base(dir.path());
  for (const char *sub : {"config", "runtime", "tmp", "outside"})
    ASSERT_TRUE(base.mkpath(sub));
  const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  QFile::setPermissions(base.filePath("runtime"), ownerOnly);
  const QDir tmp(base.filePath("tmp"));
  const QStringList leftovers = {"tmpbioAbC123", "tmpbiohelpXyZ789", "tmpbioreportQw4567",
                                 "biohelp-a1B2c3", "Cyclara-Zz9Yy8"};
  for (const QString &name : leftovers) {
    ASSERT_TRUE(tmp.mkpath(name + "/bioabout"));
    QFile page(tmp.filePath(name + "/bioabout/index.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    QFile::setPermissions(tmp.filePath(name), ownerOnly);
  }
  // Not ours to remove: a folder others may enter, a link to a folder.
  ASSERT_TRUE(tmp.mkpath("tmpbioOpen12"));
  ASSERT_TRUE(QFile::link(base.filePath("outside"), tmp.filePath("tmpbioLink12")));

  TProcess program({ProgramFile().toStdString(),
                    {},
                    {{"XDG_CONFIG_HOME", base.filePath("config").toStdString()},
                     {"XDG_RUNTIME_DIR", base.filePath("runtime").toStdString()},
                     {"TMPDIR", tmp.path().toStdString()},
                     {"QT_QPA_PLATFORM", "offscreen"}},
                    {}});
  ASSERT_TRUE(program.Started());
  auto left = [&] {
    QStringList names;
    for (const QString &name : leftovers)
      if (QFileInfo::exists(tmp.filePath(name))) names << name;
    return names;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return left().isEmpty(); }, 20000))
      << left().join(' ').toStdString();
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(QFileInfo(tmp.filePath("tmpbioOpen12")).isDir());
  EXPECT_TRUE(QFileInfo(tmp.filePath("tmpbioLink12")).isSymLink());
  EXPECT_TRUE(QFileInfo(base.filePath("outside")).isDir());
  EXPECT_FALSE(program.Stop(std::chrono::milliseconds(15000)).TimedOut);
}

// What xprop says of the property Property of Window, for instance
// WM_CLASS(STRING) = "cyclara", "Cyclara".
QString XProperty(const QString &Window, const QString &Property) {
  // -len: the icon of 256 x 256 pixels is more than xprop reads by default.
  const TCommand command{
      "xprop", {"-len", "100000000", "-id", Window.toStdString(), Property.toStdString()}, {}, {}};
  return QString::fromStdString(RunProcess(command).Out);
}

TEST_F(Program, ItsWindowShowsTheIconAndTheDesktopEntrysClass) {
  if (QStandardPaths::findExecutable("xprop").isEmpty()) GTEST_SKIP() << "xprop is missing";
  std::unique_ptr<TProcess> program;
  Start(program);
  const QString window = WindowOf(program->Pid(), "^Cyclara$");
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear: " << StateOf(*program);

  // Every size of the application icon, for the window manager and the task bar.
  const QString icon = XProperty(window, "_NET_WM_ICON");
  for (const int size : {16, 32, 48, 64, 128, 256})
    EXPECT_TRUE(icon.contains(QStringLiteral("Icon (%1 x %1)").arg(size))) << size;

  // The desktop entry's StartupWMClass names the window's class, so a dock
  // matches window and entry.
  QFile entry(QStringLiteral(CYCLARA_SOURCE_DIR "/desktop/" CYCLARA_APP_ID ".desktop"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
  QString wmClass;
  for (const QString &line : QString::fromUtf8(entry.readAll()).split('\n'))
    if (line.startsWith("StartupWMClass=")) wmClass = line.mid(15);
  ASSERT_FALSE(wmClass.isEmpty());
  // WM_CLASS(STRING) = "cyclara", "Cyclara": the instance, then the class.
  const QString classes = XProperty(window, "WM_CLASS").trimmed();
  EXPECT_TRUE(classes.endsWith(", \"" + wmClass + "\"")) << classes.toStdString();

  EXPECT_FALSE(program->Stop(std::chrono::milliseconds(15000)).TimedOut);
}

// The file of the first library of the running process Pid whose name
// contains Name, or "" when it has loaded none.
QString LoadedFile(qint64 Pid, const QString &Name) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(Pid));
  if (!maps.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray &line : maps.readAll().split('\n')) {
    const qsizetype path = line.indexOf('/');
    if (path >= 0 && line.contains(Name.toUtf8())) return QString::fromLocal8Bit(line.mid(path));
  }
  return {};
}

bool HasLoaded(qint64 Pid, const QString &Name) {
  return !LoadedFile(Pid, Name).isEmpty();
}

// The program on an X server of the test's own: the keys it is sent cannot
// reach (or be taken by) the windows of tests running beside it.
class ProgramOnItsOwnDisplay : public Program {
protected:
  // Held while an X server of these tests starts or ends: an ending server
  // removes its display's socket after its lock file, so a server starting
  // at that moment could take the same display and lose its socket (its
  // program then "could not connect to display").
  static QLockFile ServersStartingOrEnding() {
    return QLockFile(QStringLiteral(CYCLARA_BIN_DIR "/../own-display-servers.lock"));
  }

  void SetUp() override {
    Program::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "Xvfb is missing";
    QLockFile servers = ServersStartingOrEnding();
    ASSERT_TRUE(servers.lock());
    // Xvfb tells the display it has taken on its standard output.
    FXvfb = std::make_unique<TProcess>(TCommand{
        "Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, {}});
    ASSERT_TRUE(FXvfb->Started());
    QByteArray number;
    for (int i = 0; i < 500 && !number.contains('\n') && FXvfb->Running(); ++i) {
      QTest::qWait(20);
      number = QByteArray::fromStdString(FXvfb->OutSoFar());
    }
    ASSERT_TRUE(number.contains('\n')) << "Xvfb took no display";
    const QByteArray display = ":" + number.trimmed();
    FSavedDisplay = qgetenv("DISPLAY");
    FDisplayTaken = true;
    qputenv("DISPLAY", display); // for xdotool
    FEnv["DISPLAY"] = display.toStdString();
  }
  void TearDown() override {
    if (FDisplayTaken) qputenv("DISPLAY", FSavedDisplay);
    if (FXvfb) {
      QLockFile servers = ServersStartingOrEnding();
      servers.lock();
      FXvfb->Stop(std::chrono::milliseconds(5000));
    }
  }
  std::unique_ptr<TProcess> FXvfb;
  QByteArray FSavedDisplay;
  bool FDisplayTaken = false;
};

// The window's icon is compiled in as pixels and the menu bar's extension
// arrow is read when it is shown: the start reads no picture that needs one of
// Qt's image format plugins.
TEST_F(ProgramOnItsOwnDisplay, TheStartLoadsNoImageFormatPlugin) {
  std::unique_ptr<TProcess> program;
  Start(program);
  const QString window = WindowOf(program->Pid(), "^Cyclara$");
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear: " << StateOf(*program);
  QTest::qWait(300);
  EXPECT_FALSE(HasLoaded(program->Pid(), "/imageformats/"));
  EXPECT_FALSE(program->Stop(std::chrono::milliseconds(15000)).TimedOut);
}

TEST_F(ProgramOnItsOwnDisplay, TheWebEngineComesWithTheFirstPageOnly) {
  FEnv["TMPDIR"] = FDir.filePath("tmp").toStdString(); // the about pages go here
  QDir(FDir.path()).mkpath("tmp");
  std::unique_ptr<TProcess> program;
  Start(program);
  const QString window = WindowOf(program->Pid(), "^Cyclara$");
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear: " << StateOf(*program);
  QTest::qWait(300);
  // The chart is up without the engine.
  EXPECT_FALSE(HasLoaded(program->Pid(), "libcyclara_webview"));
  EXPECT_FALSE(HasLoaded(program->Pid(), "libQt6WebEngineCore"));

  // Help > About loads the web viewer module, and the engine with it.
  EXPECT_TRUE(OpenMenu(program->Pid(), window, "alt+h")) << "the Help menu did not open";
  Xdotool({"key", "a"});
  QString about = WindowOf(program->Pid(), "^About Cyclara version");
  ASSERT_FALSE(about.isEmpty()) << "the About window did not appear: " << StateOf(*program);
  // (xdotool may find a window a moment before it can tell its size, or
  // one that is replaced, also right after it told one: it is looked for
  // again until it tells one, and the size it told is the one compared.)
  QRect aboutFrame;
  for (int i = 0; i < 50; ++i) {
    aboutFrame = Geometry(about);
    if (!aboutFrame.isEmpty()) break;
    QTest::qWait(100);
    about = WindowOf(program->Pid(), "^About Cyclara version");
  }
  EXPECT_EQ(aboutFrame.size(), QSize(550, 380));
  // The module of the program's own tree: build/lib/cyclara beside build/bin,
  // or <prefix>/<libdir>/cyclara beside <prefix>/bin.
  const QString prefix = QDir::cleanPath(QFileInfo(ProgramFile()).absolutePath() + "/..") + "/";
  const QString module = LoadedFile(program->Pid(), "libcyclara_webview");
  EXPECT_TRUE(module.startsWith(prefix))
      << module.toStdString() << " is not below " << prefix.toStdString();
  EXPECT_TRUE(HasLoaded(program->Pid(), "libQt6WebEngineCore"));
  EXPECT_EQ(QDir(FDir.filePath("tmp")).entryList({"tmpbio*"}, QDir::Dirs).size(), 1);
  // Esc closes it (its folder going is the About tests' part). Without a
  // window manager the focus may reach the window after the key: the key
  // is pressed again until the window has it.
  bool closed = false;
  auto shownAbout = [&program] {
    return Xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(program->Pid()),
                    "--name", "^About Cyclara version"})
        .split('\n')
        .first();
  };
  for (int i = 0; i < 20 && !closed; ++i) {
    // The window shown now (it may have been replaced since it was found).
    if (const QString shown = shownAbout(); !shown.isEmpty()) about = shown;
    Xdotool({"windowfocus", "--sync", about});
    Xdotool({"key", "Escape"});
    QTest::qWait(300);
    closed = shownAbout().isEmpty();
  }
  EXPECT_TRUE(closed) << "Esc left the About window open";
  const TProcessResult end = program->Stop(std::chrono::milliseconds(15000));
  EXPECT_FALSE(end.TimedOut);
  // The engine said nothing on standard error: neither its start-up summary
  // nor Chromium's complaints about the GPU.
  for (const char *chatter : {"qt.webenginecontext", "GL Type", ":ERROR:"})
    EXPECT_EQ(end.Err.find(chatter), std::string::npos) << chatter << " in:\n" << end.Err;
}

TEST_F(ProgramOnItsOwnDisplay, PrintingLibrariesComeWithTheFirstPrintPreviewOnly) {
  std::unique_ptr<TProcess> program;
  Start(program);
  const QString window = WindowOf(program->Pid(), "^Cyclara$");
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear: " << StateOf(*program);
  QTest::qWait(300);
  // The chart is up without the output module and what it links.
  for (const char *library : {"libcyclara_output", "libQt6PrintSupport", "libQt6Svg", "libical"})
    EXPECT_FALSE(HasLoaded(program->Pid(), library)) << library;

  // Ctrl+P: the Print Preview, from the module of the program's own tree,
  // and no web engine with it. Without a window manager the focus may reach
  // the window after the key: the key is pressed again until the preview
  // is there.
  QString preview;
  for (int i = 0; i < 20 && preview.isEmpty(); ++i) {
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "ctrl+p"});
    QTest::qWait(300);
    preview = Xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(program->Pid()),
                       "--name", "^Print Preview$"})
                  .split('\n')
                  .first();
  }
  ASSERT_FALSE(preview.isEmpty()) << "the Print Preview did not appear: " << StateOf(*program);
  const QString prefix = QDir::cleanPath(QFileInfo(ProgramFile()).absolutePath() + "/..") + "/";
  const QString module = LoadedFile(program->Pid(), "libcyclara_output");
  EXPECT_TRUE(module.startsWith(prefix))
      << module.toStdString() << " is not below " << prefix.toStdString();
  EXPECT_TRUE(HasLoaded(program->Pid(), "libQt6PrintSupport"));
  EXPECT_FALSE(HasLoaded(program->Pid(), "libQt6WebEngineCore"));
  EXPECT_FALSE(program->Stop(std::chrono::milliseconds(15000)).TimedOut);
}

} // namespace

// Cyclara as a desktop and a terminal see it: the program's command line
// (parsed, and answered by the real program without a display and without a
// word to a running instance), the tools' --version and --help, the tools
// quiet on standard error when they succeed, the application icon, and the
// man pages against what the tools' help lists.
#include "app/ucmdline.h"
#include "desktop/uappicon.h"
#include "platform/usingleinstance.h"
#include "tests/common/run_process.h"

#include "cyclara_config.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using TEnv = std::map<std::string, std::optional<std::string>>;

// Runs the program Program of the build with Args, its environment changed
// by Env.
TProcessResult RunTool(const std::string &Program, const std::vector<std::string> &Args,
                       const TEnv &Env = {}) {
  return RunProcess({std::string(CYCLARA_BIN_DIR) + "/" + Program, Args, Env, {}});
}

// No display of any kind, and no platform named.
const TEnv NoDisplay = {{"DISPLAY", std::nullopt},
                        {"WAYLAND_DISPLAY", std::nullopt},
                        {"QT_QPA_PLATFORM", std::nullopt}};

TEnv Plus(TEnv A, const TEnv &B) {
  for (const auto &[name, value] : B)
    A[name] = value;
  return A;
}

std::vector<std::string> Append(std::vector<std::string> A, const std::vector<std::string> &B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

const std::string Version = CYCLARA_VERSION;

TEST(CommandLine, WhatEachArgumentAsksFor) {
  using A = TCommandLineAction;
  const QString help = CommandLineHelpText();
  const QString version = QStringLiteral("cyclara " CYCLARA_VERSION "\n");
  const auto failure = [](const char *What) {
    return QStringLiteral("cyclara: %1 Try 'cyclara --help'.\n").arg(What);
  };
  struct {
    QStringList Args;
    A Action;
    QString Text;
  } cases[] = {
      {{}, A::Run, {}},
      {{"-h"}, A::ShowHelp, help},
      {{"--help"}, A::ShowHelp, help},
      {{"-v"}, A::ShowVersion, version},
      {{"--version"}, A::ShowVersion, version},
      {{"--version", "--help"}, A::ShowHelp, help},
      // Qt's options stay Qt's, with their values.
      {{"-platform", "offscreen"}, A::Run, {}},
      {{"--platform", "offscreen"}, A::Run, {}},
      {{"-style=fusion", "-reverse"}, A::Run, {}},
      {{"-session", "10d2f3a4b5c6"}, A::Run, {}},
      {{"-platform", "offscreen", "--version"}, A::ShowVersion, version},
      {{"--foo"}, A::Fail, failure("Unknown option 'foo'.")},
      {{"-hv"}, A::Fail, failure("Unknown option 'hv'.")},
      {{"birthdays.csv"}, A::Fail, failure("Unexpected argument 'birthdays.csv'.")},
      {{"-style"}, A::Fail, failure("Missing value after '-style'.")},
      {{"--help", "extra"}, A::ShowHelp, help},
  };
  for (const auto &c : cases) {
    const TCommandLine parsed = ParseCommandLine(QStringList{"cyclara"} + c.Args);
    EXPECT_EQ(parsed.Action, c.Action) << c.Args.join(' ').toStdString();
    EXPECT_EQ(parsed.Text, c.Text) << c.Args.join(' ').toStdString();
  }
}

// The program's folders of this test: settings, data, runtime and temporary
// files, none of them the user's.
class ProgramCommandLine : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    for (const char *folder : {"config", "data", "runtime", "tmp"})
      ASSERT_TRUE(QDir(FDir.path()).mkpath(folder));
    QFile::setPermissions(FDir.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  TEnv Folders() const {
    return {{"XDG_CONFIG_HOME", FDir.filePath("config").toStdString()},
            {"XDG_DATA_HOME", FDir.filePath("data").toStdString()},
            {"XDG_RUNTIME_DIR", FDir.filePath("runtime").toStdString()},
            {"TMPDIR", FDir.filePath("tmp").toStdString()}};
  }
  // Every file and folder below Folder.
  QStringList Contents(const QString &Folder) const {
    QStringList names;
    for (const QFileInfo &info :
         QDir(FDir.filePath(Folder)).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
      names << info.fileName();
    return names;
  }
  QTemporaryDir FDir;
};

TEST_F(ProgramCommandLine, HelpAndVersionAnswerWithoutADisplayAndLeaveTheRunningOneAlone) {
  // A running Cyclara of this test's runtime folder, which counts the
  // requests to show its window.
  TSingleInstance running(FDir.filePath("runtime/cyclara-instance"));
  ASSERT_TRUE(running.Claim());
  ASSERT_TRUE(running.IsListening());
  int activations = 0;
  QObject::connect(&running, &TSingleInstance::ActivationRequested, [&] { ++activations; });

  const std::string help = CommandLineHelpText().toStdString();
  struct {
    std::string Arg, Out;
  } cases[] = {
      {"--help", help},
      {"-h", help},
      {"--version", "cyclara " + Version + "\n"},
      {"-v", "cyclara " + Version + "\n"},
  };
  for (const auto &c : cases) {
    const TProcessResult r = RunTool("cyclara", {c.Arg}, Plus(NoDisplay, Folders()));
    EXPECT_EQ(r.Status, 0) << c.Arg << ": " << r.Err;
    EXPECT_EQ(r.Out, c.Out) << c.Arg;
    EXPECT_EQ(r.Err, "") << c.Arg;
  }
  QTest::qWait(300); // a request that was sent would arrive now
  EXPECT_EQ(activations, 0);
  // No settings, no people, no temporary folder: nothing of the program ran.
  EXPECT_EQ(Contents("config"), QStringList());
  EXPECT_EQ(Contents("data"), QStringList());
  EXPECT_EQ(Contents("tmp"), QStringList());
}

TEST_F(ProgramCommandLine, AnyOtherArgumentIsAnErrorOfOneLine) {
  for (const std::vector<std::string> &args : {std::vector<std::string>{"--foo"},
                                               {"birthdays.csv"},
                                               {"-x"},
                                               {"-style"},
                                               {"--version=2"}}) {
    const TProcessResult r = RunTool("cyclara", args, Plus(NoDisplay, Folders()));
    EXPECT_EQ(r.Status, 2) << args[0];
    EXPECT_EQ(r.Out, "") << args[0];
    EXPECT_EQ(r.Err.rfind("cyclara: ", 0), 0u) << args[0] << ": " << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << args[0] << ": " << r.Err;
  }
  EXPECT_EQ(Contents("config"), QStringList());
}

TEST(ToolsCommandLine, VersionAndHelpOnStandardOutput) {
  struct {
    std::string Program, Arg, OutStart;
  } cases[] = {
      {"cyclara-chart", "--version", "cyclara-chart " + Version + "\n"},
      {"cyclara-pack", "--version", "cyclara-pack " + Version + "\n"},
      {"cyclara-chart", "--help", "usage: cyclara-chart table"},
      {"cyclara-chart", "-h", "usage: cyclara-chart table"},
      {"cyclara-pack", "--help", "usage: cyclara-pack pack"},
      {"cyclara-pack", "-h", "usage: cyclara-pack pack"},
      {"cyclara-chart-demo", "--help", "usage: cyclara-chart-demo"},
      {"cyclara-chart-demo", "-h", "usage: cyclara-chart-demo"},
  };
  for (const auto &c : cases) {
    const TProcessResult r = RunTool(c.Program, {c.Arg}, NoDisplay);
    EXPECT_EQ(r.Status, 0) << c.Program << " " << c.Arg << ": " << r.Err;
    EXPECT_EQ(r.Out.rfind(c.OutStart, 0), 0u) << c.Program << " " << c.Arg << ": " << r.Out;
    EXPECT_EQ(r.Err, "") << c.Program << " " << c.Arg;
  }
}

// Without XDG_RUNTIME_DIR (a cron job, a container) Qt would warn that it
// picks a folder itself; cyclara-chart brings its own and takes it away. The
// commands that make no application object stay quiet as well.
TEST_F(ProgramCommandLine, ChartToolThatSucceedsSaysNothingOnStandardError) {
  const std::string tmp = FDir.filePath("tmp").toStdString();
  const TEnv env = Plus(NoDisplay, {{"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", tmp}});
  const std::vector<std::string> chart = {"--born", "13.01.1969", "--start", "04.03.2002"};
  for (const char *file : {"chart.png", "chart.jpg", "chart.bmp", "chart.svg", "chart.pdf"}) {
    const std::string out = FDir.filePath(file).toStdString();
    const TProcessResult r =
        RunTool("cyclara-chart", Append(Append({"render"}, chart), {"--output", out}), env);
    EXPECT_EQ(r.Status, 0) << file << ": " << r.Err;
    EXPECT_EQ(r.Err, "") << file;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(out))) << file;
  }
  // The commands that print, and the reports with every file they write.
  const std::string page = FDir.filePath("report.html").toStdString();
  const std::string calendar = FDir.filePath("critical.ics").toStdString();
  const std::string compatPage = FDir.filePath("compat.html").toStdString();
  const std::vector<std::string> printing[] = {
      Append({"table"}, chart),
      Append(Append({"report"}, chart), {"--output", page, "--ics", calendar}),
      {"compat", "--born", "13.01.1969", "--partner", "14.05.1971", "--output", compatPage},
  };
  for (const std::vector<std::string> &args : printing) {
    const TProcessResult r = RunTool("cyclara-chart", args, env);
    EXPECT_EQ(r.Status, 0) << args[0] << ": " << r.Err;
    EXPECT_NE(r.Out, "") << args[0];
    EXPECT_EQ(r.Err, "") << args[0];
  }
  for (const std::string &file : {page, calendar, compatPage})
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file))) << file;
  // (cyclara-pack's own tests look at its standard error.)
  // The private runtime folders are gone again.
  EXPECT_EQ(Contents("tmp"), QStringList());
}

TEST(ApplicationIcon, OnePictureOfTheThreeCyclesForEachSize) {
  const QIcon icon = ApplicationIcon();
  QList<int> sizes;
  for (const QSize &size : icon.availableSizes()) {
    EXPECT_EQ(size.width(), size.height());
    sizes << size.width();
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (QList<int>{16, 32, 48, 64, 128, 256}));
  for (const int size : sizes) {
    const QImage picture = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(picture.size(), QSize(size, size));
    // Round: the corners are clear, the middle is not.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << size;
    EXPECT_EQ(qAlpha(picture.pixel(size / 2, size / 2)), 255) << size;
  }
  // The waves in the chart's colours: Physical, Sensitivity, Intellectual.
  const QImage large = icon.pixmap(256).toImage().convertToFormat(QImage::Format_ARGB32);
  QSet<QRgb> colours;
  for (int y = 0; y < large.height(); ++y)
    for (int x = 0; x < large.width(); ++x)
      colours.insert(large.pixel(x, y));
  for (const QRgb colour : {qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(0, 128, 0)})
    EXPECT_TRUE(colours.contains(colour)) << std::hex << colour;
}

// The words of a tool's help that a reader looks up: its options (-x, --xyz)
// and, for the tools with commands, the commands (the word after the tool's
// name at the start of a usage line).
QSet<QString> HelpWords(const std::string &Tool) {
  const TProcessResult r = RunTool(Tool, {"--help"}, NoDisplay);
  const QString help = QString::fromStdString(r.Out);
  QSet<QString> words;
  static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
  for (const auto &m : option.globalMatch(help))
    words << m.captured(1);
  const QRegularExpression command(
      QStringLiteral("^(?:usage:)?\\s+%1 ([a-z]+)\\b")
          .arg(QRegularExpression::escape(QString::fromStdString(Tool))),
      QRegularExpression::MultilineOption);
  for (const auto &m : command.globalMatch(help))
    words << m.captured(1);
  return words;
}

TEST(ManPages, EveryOptionAndCommandOfTheHelpIsInTheManPage) {
  for (const std::string tool : {"cyclara", "cyclara-chart", "cyclara-pack"}) {
    QFile page(
        QString::fromStdString(std::string(CYCLARA_SOURCE_DIR) + "/desktop/man/" + tool + ".1.in"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly | QIODevice::Text)) << tool;
    // roff writes a dash as \-.
    const QString roff = QString::fromUtf8(page.readAll()).replace(QStringLiteral("\\-"), "-");
    const QSet<QString> words = HelpWords(tool);
    EXPECT_GE(words.size(), 3) << tool;
    for (const QString &word : words) {
      // An option anywhere; a command as an entry of its own (.TP, then .B or .BI).
      const bool found = word.startsWith('-')
                             ? roff.contains(QRegularExpression(
                                   "(?<![\\w-])" + QRegularExpression::escape(word) + "(?![\\w-])"))
                             : roff.contains(QRegularExpression("\\.TP\\n\\.BI? " + word + "\\b"));
      EXPECT_TRUE(found) << tool << "(1) does not tell of " << word.toStdString();
    }
  }
}

} // namespace

// File names from the command line, run as processes on real files: every
// tool writes and reads exactly the bytes it was given (a name that is not
// valid UTF-8 included), and a name the system refuses gets the system's
// reason.
#include "tests/common/run_process.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// "café" in Latin-1 and a byte that is part of no character in UTF-8: a name
// that text decoding would turn into U+FFFD.
const std::string Odd = "caf\xe9\xff";

// Runs Tool with Args in the folder Folder (this process's when empty).
TProcessResult RunTool(const char *Tool, const std::vector<std::string> &Args,
                       const std::string &Folder = {}) {
  TCommand command{std::string(CYCLARA_BIN_DIR "/") + Tool, Args, {}, Folder};
  // cyclara-chart render chooses its platform itself.
  command.Env = {{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}};
  const TProcessResult r = RunProcess(command);
  EXPECT_FALSE(r.TimedOut) << Tool;
  return r;
}

// The names in Folder, as the system holds them (bytes).
std::set<std::string> NamesIn(const std::string &Folder) {
  std::set<std::string> names;
  for (const fs::directory_entry &e : fs::directory_iterator(Folder))
    names.insert(e.path().filename().string());
  return names;
}

std::string ReadAll(const std::string &File) {
  std::ifstream in(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct CommandLineNames : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(Temp.isValid()); }
  // QTemporaryDir removes what it can name as text, which these names are not.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir(), ec);
  }
  std::string Dir() const { return Temp.path().toStdString(); }
  std::string In(const std::string &Name) const { return Dir() + "/" + Name; }
  QTemporaryDir Temp;
};

const std::vector<std::string> Dates = {"--born", "13.01.1969", "--start", "04.03.2002"};

std::vector<std::string> Plus(std::vector<std::string> A, const std::vector<std::string> &B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

TEST_F(CommandLineNames, ChartFilesGetExactlyTheBytesGiven) {
  struct Case {
    std::vector<std::string> Args; // @ stands for the folder
    // The files written, each with how it begins.
    std::map<std::string, std::string> Written;
  };
  const std::vector<Case> cases = {
      {Plus({"render"}, Plus(Dates, {"--output", "@/" + Odd + ".png"})),
       {{Odd + ".png", "\x89PNG"}}},
      {Plus({"render"}, Plus(Dates, {"--output", "@/" + Odd + ".svg"})), {{Odd + ".svg", "<?xml"}}},
      {Plus({"report"}, Plus(Dates, {"--output", "@/" + Odd + ".html", "--ics", "@/" + Odd})),
       {{Odd + ".html", "<"}, {Odd, "BEGIN:VCALENDAR"}}},
      {{"compat", "--born", "13.01.1969", "--partner", "14.05.1971", "--output", "@/" + Odd},
       {{Odd, "<"}}},
  };
  for (Case c : cases) {
    for (std::string &a : c.Args)
      if (a[0] == '@') a = Dir() + a.substr(1);
    const std::string cmd = c.Args[0] + " ... " + c.Args.back();
    const TProcessResult r = RunTool("cyclara-chart", c.Args);
    EXPECT_EQ(r.Status, 0) << cmd << ": " << r.Err;
    std::set<std::string> names;
    for (const auto &[name, starts] : c.Written) {
      names.insert(name);
      EXPECT_EQ(ReadAll(In(name)).substr(0, starts.size()), starts) << cmd << ": " << name;
    }
    EXPECT_EQ(NamesIn(Dir()), names) << cmd;
    for (const std::string &n : names)
      fs::remove(In(n));
  }
}

TEST_F(CommandLineNames, PackToolKeepsTheBytesOfEveryPath) {
  // A folder and a file with such names, packed into an archive with such a
  // name (the folder named relative to the current one, as the entries'
  // names begin with it), listed, unpacked into such a folder; a chunk
  // stream made and restored under such names.
  const std::string src = In("src" + Odd), archive = In(Odd + ".pwh"), out = In("out" + Odd);
  fs::create_directory(src);
  { std::ofstream(src + "/" + Odd + ".txt", std::ios::binary) << "seven bytes\n"; }

  TProcessResult r = RunTool("cyclara-pack", {"pack", Odd + ".pwh", "src" + Odd}, Dir());
  ASSERT_EQ(r.Status, 0) << r.Err;
  r = RunTool("cyclara-pack", {"list", archive});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "12\tsrc" + Odd + "\\" + Odd + ".txt\n");
  r = RunTool("cyclara-pack", {"unpack", archive, out});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadAll(out + "/src" + Odd + "/" + Odd + ".txt"), "seven bytes\n");

  const std::string chunks = In(Odd + ".lz"), back = In(Odd + ".back");
  EXPECT_EQ(RunTool("cyclara-pack", {"compress", archive, chunks}).Status, 0);
  EXPECT_EQ(RunTool("cyclara-pack", {"decompress", chunks, back}).Status, 0);
  EXPECT_EQ(ReadAll(back), ReadAll(archive));
  EXPECT_EQ(NamesIn(Dir()), std::set<std::string>({"src" + Odd, Odd + ".pwh", "out" + Odd,
                                                   Odd + ".lz", Odd + ".back"}));
}

TEST_F(CommandLineNames, ANameTooLongGetsTheSystemsReason) {
  // 32 Ki characters, the right extensions included: far beyond what the
  // system takes for one name (and for a path).
  auto longName = [](const std::string &Ext) { return std::string(32768 - Ext.size(), 'a') + Ext; };
  const std::string src = In("src"), archive = In("a.pwh"), chunks = In("a.lz");
  fs::create_directory(src);
  { std::ofstream(src + "/f.txt") << "x"; }
  ASSERT_EQ(RunTool("cyclara-pack", {"pack", "a.pwh", "src"}, Dir()).Status, 0);
  ASSERT_EQ(RunTool("cyclara-pack", {"compress", archive, chunks}).Status, 0);
  const std::set<std::string> before = NamesIn(Dir());

  struct Case {
    const char *Tool;
    std::vector<std::string> Args; // @ stands for the long name in the folder
  };
  const std::vector<Case> cases = {
      {"cyclara-chart", Plus({"render"}, Plus(Dates, {"--output", "@.png"}))},
      {"cyclara-chart", Plus({"render"}, Plus(Dates, {"--output", "@.pdf"}))},
      {"cyclara-chart", Plus({"report"}, Plus(Dates, {"--output", "@.html"}))},
      {"cyclara-chart", Plus({"report"}, Plus(Dates, {"--ics", "@.ics"}))},
      {"cyclara-chart",
       {"compat", "--born", "13.01.1969", "--partner", "14.05.1971", "--output", "@.html"}},
      {"cyclara-pack", {"pack", "@.pwh", src}},
      {"cyclara-pack", {"unpack", archive, "@"}},
      {"cyclara-pack", {"compress", archive, "@.lz"}},
      {"cyclara-pack", {"decompress", chunks, "@"}},
  };
  for (Case c : cases) {
    std::string cmd = std::string(c.Tool) + " " + c.Args[0];
    for (std::string &a : c.Args)
      if (a[0] == '@') {
        cmd += " " + a;
        a = In(longName(a.substr(1)));
      }
    const TProcessResult r = RunTool(c.Tool, c.Args);
    EXPECT_EQ(r.Status, 1) << cmd;
    // The end of the message: the name itself comes before the reason.
    const std::string tail = r.Err.substr(r.Err.size() - std::min<size_t>(r.Err.size(), 200));
    EXPECT_NE(r.Err.find("File name too long"), std::string::npos) << cmd << ": " << tail;
    EXPECT_EQ(r.Err.find("must end in"), std::string::npos) << cmd;
    EXPECT_EQ(NamesIn(Dir()), before) << cmd;
  }
}

} // namespace

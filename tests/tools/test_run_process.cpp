// The tests' process helper: what the started program is given and what
// comes back, since every test of a tool or of the program relies on it.
#include "tests/common/run_process.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts small system programs and checks what reaches them (arguments, environment, working
// folder) and what comes back (status, both output streams, the timeout flag). Most tests use
// RunProcess for a whole run; the last holds a TProcess to question it before waiting.
TEST(RunProcess, TheArgumentsArriveAsTheyAreWithNoShellBetween) {
  // printf repeats its format until the arguments run out, so each lands in its own brackets and
  // the empty one shows as [].
  const TProcessResult r =
      RunProcess({"printf", {"[%s]", "a b", "'q'", "$HOME", "*", "", "x;y"}, {}, {}});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "[a b]['q'][$HOME][*][][x;y]");
}

TEST(RunProcess, EnvironmentWorkingFolderStatusAndStandardError) {
  QTemporaryDir dir;
  // The shell's ${NAME-unset} gives "unset" only for a missing variable, not an empty one, so it
  // proves that nullopt removes HOME.
  const TProcessResult r = RunProcess({"sh",
                                       {"-c", "echo \"${CYCLARA_SET-unset} ${HOME-unset}\"; "
                                              "pwd; echo oops >&2; exit 3"},
                                       {{"CYCLARA_SET", "x y"}, {"HOME", std::nullopt}},
                                       dir.path().toStdString()});
  EXPECT_EQ(r.Status, 3);
  EXPECT_EQ(r.Out, "x y unset\n" + dir.path().toStdString() + "\n");
  EXPECT_EQ(r.Err, "oops\n");
  EXPECT_FALSE(r.TimedOut);
}

TEST(RunProcess, AProcessThatOutlivesItsTimeoutIsKilled) {
  const auto start = std::chrono::steady_clock::now();
  const TProcessResult r = RunProcess({"sleep", {"30"}, {}, {}, std::chrono::milliseconds(200)});
  EXPECT_TRUE(r.TimedOut);
  EXPECT_EQ(r.Status, -1);
  // Far below the 30 seconds of sleep, yet generous for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(RunProcess, AProgramThatCannotStartGivesStatusMinusOne) {
  TProcess p({"/nonexistent/cyclara-no-such-program", {}, {}, {}});
  EXPECT_FALSE(p.Started());
  EXPECT_FALSE(p.Running());
  const TProcessResult r = p.Wait(std::chrono::milliseconds(100));
  EXPECT_EQ(r.Status, -1);
  EXPECT_NE(r.Err.find("cyclara-no-such-program"), std::string::npos);
}

} // namespace

// The maintenance commands and the message-box reporter.
#include "../pack/packtest.h"
#include "maintenance/umaintenance.h"
#include "web/upackui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

using namespace packtest;

namespace {

// Runs a test inside a folder of its own, as the commands work on the
// current folder.
class Maintenance : public TempFolder {
protected:
  // The base class must run first, since it provides Root. The current folder belongs to the whole
  // process, so the old one is remembered for the tests that follow.
  void SetUp() override {
    TempFolder::SetUp();
    Previous = fs::current_path();
    for (const char *f : {"biohelp", "bioabout", "report"})
      fs::copy(fs::path(CYCLARA_SOURCE_DIR) / "content" / f, Root / f, fs::copy_options::recursive);
    fs::current_path(Root);
  }
  // Steps out of Root before the base class cleans up, so the process is not left in a folder that
  // no longer exists.
  void TearDown() override {
    fs::current_path(Previous);
    TempFolder::TearDown();
  }
  fs::path Previous;
};

TEST_F(Maintenance, CreateHelpPacksThreeFoldersThenOpensTheScript) {
  RecordingReporter rep;
  std::vector<QString> opened;
  // The opener only records what it is asked to open, so the script is not started.
  MaintenanceCreateHelp(rep, [&](const QString &f) { opened.push_back(f); });
  EXPECT_EQ(rep.Texts, (std::vector<std::string>{"Done, saved into: biohelp.pwh",
                                                 "Done, saved into: bioabout.pwh",
                                                 "Done, saved into: report.pwh"}));
  EXPECT_EQ(opened, std::vector<QString>{"0rc.bat"});
  EXPECT_EQ(ReadFile(Root / "bioabout.pwh"),
            ReadFile(std::string(CYCLARA_BIN_DIR) + "/../content/bioabout.pwh"));
}

TEST_F(Maintenance, CreateHelpReportsEachFolderOnItsOwn) {
  // The middle folder is removed, so the report shows that a failure stops neither the command nor
  // the folder after it.
  fs::remove_all(Root / "bioabout");
  RecordingReporter rep;
  // An empty opener has to be accepted; packing works without it.
  MaintenanceCreateHelp(rep, {});
  EXPECT_EQ(rep.Texts,
            (std::vector<std::string>{"Done, saved into: biohelp.pwh", "Some error accoured!",
                                      "Done, saved into: report.pwh"}));
  EXPECT_FALSE(fs::exists(Root / "bioabout.pwh"));
}

TEST_F(Maintenance, TestRunUnpacksTheHelpArchiveIntoAFreshTemporaryFolder) {
  RecordingReporter rep;
  MaintenanceCreateHelp(rep, {});
  // Packing has left three messages, and unpacking is expected to add none.
  rep.Texts.clear();
  const QString a = MaintenanceTestRun(rep);
  const QString b = MaintenanceTestRun(rep);
  ASSERT_FALSE(a.isEmpty());
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.startsWith(QDir::tempPath()));
  EXPECT_EQ(rep.Texts, std::vector<std::string>{});
  const fs::path out = a.toStdString();
  EXPECT_EQ(ReadFile(out / "biohelp" / "index.html"), ReadFile(Root / "biohelp" / "index.html"));
  // Neither the group nor others may have any access to the unpacked pages.
  EXPECT_EQ((fs::status(out).permissions() & (fs::perms::group_all | fs::perms::others_all)),
            fs::perms::none);
  // The folders outlive the call that made them, so the test has to remove them.
  fs::remove_all(out);
  fs::remove_all(b.toStdString());

  fs::remove(Root / "biohelp.pwh");
  const QString c = MaintenanceTestRun(rep);
  EXPECT_EQ(rep.Texts, std::vector<std::string>{"Failed to read from biohelp.pwh"});
  fs::remove_all(c.toStdString());
}

TEST(MessageBoxReporter, ShowsThePlainTextAlone) {
  QString seen;
  // Has to be queued before Report, which does not return while the box is open. The box runs its
  // own event loop, and that is where this function gets its turn.
  QTimer::singleShot(0, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    seen = box->text();
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_TRUE(box->informativeText().isEmpty());
    // Closes the box; without this Report would wait for a click for ever.
    box->accept();
  });
  TMessageBoxReporter rep;
  // The detail is passed on purpose: the function above checks that no part of it reaches the
  // informative text.
  rep.Report("Done, saved into: x.pwh", "some detail");
  EXPECT_EQ(seen, "Done, saved into: x.pwh");
}

} // namespace

// The report commands of the main window without the page window: the
// "Compatibility Report Settings" dialog and its "LPartner" setting, and the
// export of the critical days into an iCalendar file, driven with real
// input events on the real widgets.
#include "app/fcompat.h"
#include "app/fpeople.h"
#include "app/main.h"
#include "app/ureportcmd.h"
#include "bio/ubdrawer.h"
#include "bio/udate.h"
#include "modal_helper.h"
#include "people/upeoplestore.h"
#include "reports/urules.h"
#include "settings_fixture.h"
#include "tests/common/unwritable_folder.h"
#include "web/upackui.h"

#include <libical/ical.h>

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <optional>

namespace {

class ReportCommands : public SettingsFolder {
protected:
  // The report folders go to a temporary folder of the test's own.
  void SetUp() override {
    SettingsFolder::SetUp();
    ASSERT_TRUE(FTemp.isValid());
    FOldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", FTemp.path().toLocal8Bit());
  }
  void TearDown() override { qputenv("TMPDIR", FOldTemp); }
  QStringList ReportFolders() const {
    return QDir(FTemp.path())
        .entryList({QString(ReportFolderPrefix) + "*"}, QDir::Dirs | QDir::NoDotAndDotDot);
  }
  // The visible top-level window captioned Caption.
  static QWidget *WindowCaptioned(const QString &Caption) {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == Caption) return w;
    return nullptr;
  }
  QTemporaryDir FTemp;
  QByteArray FOldTemp;

  // The main window for a birth on 13.01.1969 and the start date 04.03.2002.
  std::unique_ptr<TFMain> Create() {
    auto w = std::make_unique<TFMain>();
    w->DateBorn->setDate(QDate(1969, 1, 13));
    w->DateStart->setDate(QDate(2002, 3, 4));
    w->UpdateChart();
    return w;
  }
  // Opens the compatibility dialog from the menu and runs Check on it.
  static bool OnCompatDialog(TFMain &W, const std::function<void(TFCompat *)> &Check) {
    return WithModal([&] { ClickMenuItem(W, W.Biorhythm1, W.DisplayCompatibilityReport1); },
                     [&](QWidget *m) {
                       auto *dialog = qobject_cast<TFCompat *>(m);
                       ASSERT_NE(dialog, nullptr) << m->metaObject()->className();
                       Check(dialog);
                     });
  }
  // Types a date into a date field as the user does: the day selected, then
  // the digits ("14051971"); the field moves on to the month and the year by
  // itself.
  static void TypeDate(QDateEdit *Field, const QString &Digits) {
    Field->setFocus();
    QTest::keyClick(Field, Qt::Key_Home);
    QTest::keyClick(Field, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Field, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(Field, Digits);
  }
  // The top-level windows that are showing.
  static int VisibleWindows() {
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->isVisible()) ++n;
    return n;
  }
};

TEST_F(ReportCommands, CompatDialogAsDesigned) {
  TRegData settings;
  TFCompat dialog(nullptr, settings);
  EXPECT_EQ(dialog.windowTitle(), "Compatibility Report Settings");
  EXPECT_EQ(dialog.Button1->text(), "Ok");
  EXPECT_EQ(dialog.Button2->text(), "Cancel");
  EXPECT_EQ(dialog.FromList->text(), "From list...");
  EXPECT_TRUE(dialog.Button1->isDefault());
  auto *status = dialog.StatusBar1->findChild<QLabel *>("StatusText");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), "Enter your partner's birth date!");
  EXPECT_EQ(dialog.DatePartner->displayFormat(), "dd.MM.yyyy");
  EXPECT_TRUE(dialog.DatePartner->calendarPopup());
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  // Every control inside the client area, clear of the status bar.
  for (QWidget *c :
       {static_cast<QWidget *>(dialog.DatePartner), static_cast<QWidget *>(dialog.Button1),
        static_cast<QWidget *>(dialog.Button2)}) {
    EXPECT_TRUE(dialog.rect().contains(c->geometry())) << c->objectName().toStdString();
    EXPECT_LT(c->geometry().bottom(), dialog.StatusBar1->geometry().top());
  }
}

TEST_F(ReportCommands, CancelAndEscapeShowNothingAndStoreNothing) {
  auto w = Create();
  w->show();
  const int before = VisibleWindows();
  for (bool escape : {false, true}) {
    int during = 0;
    QDate shown;
    EXPECT_TRUE(OnCompatDialog(*w, [&](TFCompat *d) {
      shown = d->PartnerDate();
      during = VisibleWindows();
      TypeDate(d->DatePartner, "14051971");
      if (escape)
        QTest::keyClick(d, Qt::Key_Escape);
      else
        QTest::mouseClick(d->Button2, Qt::LeftButton);
      EXPECT_FALSE(d->isVisible());
      EXPECT_EQ(d->result(), QDialog::Rejected);
    }));
    // Without a stored partner the dialog starts from the birth date.
    EXPECT_EQ(shown, QDate(1969, 1, 13)) << escape;
    EXPECT_EQ(during, before + 1) << escape;
    QTest::qWait(50);
    EXPECT_EQ(VisibleWindows(), before) << escape;
    EXPECT_EQ(WindowCaptioned(CompatibilityReportCaption), nullptr);
    EXPECT_TRUE(ReportFolders().isEmpty()) << escape;
    EXPECT_FALSE(ReadFile().contains("LPartner")) << ReadFile().constData();
  }
}

TEST_F(ReportCommands, OkRemembersThePartnersDateAsADayNumber) {
  // The dialog's half of the command (the page window is the web viewer's,
  // tested with the real engine in tests/web/test_reportwin.cpp); Return in
  // the date field is Ok.
  auto w = Create();
  std::optional<TPartner> partner;
  EXPECT_TRUE(WithModal([&] { partner = AskPartner(w.get(), w->Settings(), w->DateBorn); },
                        [&](QWidget *m) {
                          auto *d = qobject_cast<TFCompat *>(m);
                          ASSERT_NE(d, nullptr);
                          TypeDate(d->DatePartner, "14051971");
                          QTest::keyClick(d->DatePartner, Qt::Key_Return);
                          EXPECT_FALSE(d->isVisible());
                        }));
  ASSERT_TRUE(partner);
  EXPECT_EQ(partner->Born, QDate(1971, 5, 14));
  EXPECT_EQ(partner->Name, "");
  EXPECT_TRUE(ReadFile().contains("LPartner=" + QByteArray::number(EncodeDayNumber(1971, 5, 14))))
      << ReadFile().constData();

  // The next dialog, also of a new main window, starts from that date.
  w.reset();
  auto again = Create();
  QDate shown;
  EXPECT_TRUE(OnCompatDialog(*again, [&](TFCompat *d) {
    shown = d->PartnerDate();
    QTest::mouseClick(d->Button2, Qt::LeftButton);
  }));
  EXPECT_EQ(shown, QDate(1971, 5, 14));
}

TEST_F(ReportCommands, FromListTakesThePartnersDateAndNameFromTheBirthDateManager) {
  QTemporaryDir data;
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  QString error;
  ASSERT_TRUE(
      TPeopleStore().Save({{"Zo\u00eb", QDate(1971, 5, 14)}, {"Old", QDate(1643, 1, 4)}}, error))
      << error.toStdString();

  // Picks row Row of the manager, opened by "From list...", with "Use
  // Selected"; a message box after it gives Message.
  auto pick = [](TFCompat *Dialog, int Row, QString *Message = nullptr) {
    std::vector<TModalStep> steps = {
        {"TFPeople", [Row](QWidget *W) {
           auto *people = qobject_cast<TFPeople *>(W);
           QTreeWidget *list = people->PeopleList;
           const QRect row = list->visualItemRect(list->topLevelItem(Row));
           QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
           QTest::mouseClick(people->UseBut, Qt::LeftButton);
         }}};
    if (Message)
      steps.push_back({"QMessageBox", [Message](QWidget *W) {
                         *Message = qobject_cast<QMessageBox *>(W)->text();
                       }});
    return WithModals([&] { QTest::mouseClick(Dialog->FromList, Qt::LeftButton); }, steps);
  };
  auto w = Create();
  QDate picked, kept;
  QString name, nameAfterTyping, message;
  EXPECT_TRUE(OnCompatDialog(*w, [&](TFCompat *d) {
    EXPECT_EQ(pick(d, 0), 1);
    picked = d->PartnerDate();
    name = d->PartnerName;
    // A date the field cannot hold is refused with a message; the field
    // and the name stay.
    EXPECT_EQ(pick(d, 1, &message), 2);
    kept = d->PartnerDate();
    EXPECT_EQ(d->PartnerName, name);
    // A date typed by hand is no longer that person's.
    TypeDate(d->DatePartner, "15051971");
    nameAfterTyping = d->PartnerName;
    d->reject();
  }));
  qputenv("XDG_DATA_HOME", oldData);
  EXPECT_EQ(picked, QDate(1971, 5, 14));
  EXPECT_EQ(name, QString("Zo\u00eb"));
  EXPECT_TRUE(message.startsWith("04.01.1643 cannot be the partner's birth date"))
      << message.toStdString();
  EXPECT_EQ(kept, QDate(1971, 5, 14));
  EXPECT_EQ(nameAfterTyping, "");
}

TEST_F(ReportCommands, AStoredPartnerThatIsNoDateFallsBackToTheBirthDate) {
  for (const char *stored :
       {"LPartner=0", "LPartner=-1", "LPartner=2147483647", "LPartner=366", "LPartner=731278"}) {
    WriteFile(QByteArray("[General]\n") + stored + "\n");
    auto w = Create();
    QDate shown;
    EXPECT_TRUE(OnCompatDialog(*w, [&](TFCompat *d) {
      shown = d->PartnerDate();
      d->reject();
    }));
    // 366 decodes to 01.01.0001, before the field's first date; 731278 is 04.03.2002.
    EXPECT_EQ(shown,
              QByteArray(stored) == "LPartner=731278" ? QDate(2002, 3, 4) : QDate(1969, 1, 13))
        << stored;
  }
}

TEST_F(ReportCommands, APageThatCannotBeMadeIsReportedAndLeavesNoFolder) {
  auto w = Create();
  TMessageBoxReporter reporter(w.get());
  bool filled = false;
  QWidget *shown = nullptr;
  const QString message = MessageOf([&] {
    shown = ShowFilledReport(
        {w.get(), FTemp.path(), reporter}, "report\\nosuch.html",
        [&](std::string_view) {
          filled = true;
          return std::string();
        },
        ReportCaption);
  });
  EXPECT_EQ(shown, nullptr);
  EXPECT_FALSE(filled);
  EXPECT_TRUE(message.startsWith("The report could not be made:\ncannot read "))
      << message.toStdString();
  EXPECT_TRUE(message.contains("nosuch.html")) << message.toStdString();
  EXPECT_TRUE(ReportFolders().isEmpty());
  EXPECT_EQ(WindowCaptioned(ReportCaption), nullptr);
}

// ---------------------------------------------------------------------------
// Export Critical Days...

struct TCalendarEvents {
  std::vector<QDate> Days;
  std::vector<std::string> Summaries;
};

TCalendarEvents ReadCalendar(const QString &Path) {
  TCalendarEvents out;
  QFile f(Path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  icalcomponent *c = icalparser_parse_string(f.readAll().constData());
  if (!c) return out;
  for (icalcomponent *e = icalcomponent_get_first_component(c, ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(c, ICAL_VEVENT_COMPONENT)) {
    const icaltimetype s = icalcomponent_get_dtstart(e);
    out.Days.push_back(QDate(s.year, s.month, s.day));
    out.Summaries.push_back(icalcomponent_get_summary(e));
  }
  icalcomponent_free(c);
  return out;
}

// Runs Export Critical Days... from the menu and answers the save dialog
// with File, typed into its name field; returns the message shown after it.
QString ExportFromMenu(TFMain &W, const QString &File) {
  QString message;
  WithModal([&] { ClickMenuItem(W, W.Biorhythm1, W.ExportCriticalDays1); },
            [&](QWidget *m) {
              auto *dialog = qobject_cast<QFileDialog *>(m);
              ASSERT_NE(dialog, nullptr) << m->metaObject()->className();
              EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
              EXPECT_EQ(dialog->defaultSuffix(), "ics");
              auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
              ASSERT_NE(name, nullptr);
              // What opens after the Save button: the question whether to
              // replace an existing file (answered yes) and the failure's
              // message box (its text kept).
              auto *after = new QTimer(dialog);
              after->setInterval(20);
              QObject::connect(after, &QTimer::timeout, [&message] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box) return;
                if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                  QTest::mouseClick(yes, Qt::LeftButton);
                  return;
                }
                message = box->text();
                box->close();
              });
              after->start();
              // The name as typed (Qt's own completer is not under test here),
              // then a click on the dialog's Save button.
              name->setText(File);
              auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
              ASSERT_NE(buttons, nullptr);
              QPushButton *save = buttons->button(QDialogButtonBox::Save);
              ASSERT_NE(save, nullptr);
              QTest::mouseClick(save, Qt::LeftButton);
              EXPECT_FALSE(dialog->isVisible());
            });
  QTest::qWait(300);
  return message;
}

TEST_F(ReportCommands, ExportWritesOneEventPerCriticalDayOfTheVisibleCycles) {
  QTemporaryDir dir;
  auto w = Create();
  // Only Spiritual shows: the export rates the days on it alone.
  for (int i = 0; i < CycleCount; ++i)
    w->Bio()->FBioLines[i]->SetVisible(i == 6);
  const QString file = dir.filePath("critical.ics");
  EXPECT_EQ(ExportFromMenu(*w, file), "");
  const TCalendarEvents events = ReadCalendar(file);

  TCycleSet spiritual{};
  spiritual[6] = true;
  std::vector<QDate> expected;
  for (const TRatedDay &d : RateDays({1969, 1, 13}, {2002, 3, 4}, 365, spiritual))
    if (d.Rating == TDayRating::Critical)
      expected.push_back(QDate(d.Date.Year, d.Date.Month, d.Date.Day));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(events.Days, expected);
  for (const std::string &s : events.Summaries)
    EXPECT_EQ(s, "Critical day: Spiritual");

  // A second export replaces the file as a whole.
  for (int i = 0; i < CycleCount; ++i)
    w->Bio()->FBioLines[i]->SetVisible(i < 3);
  EXPECT_EQ(ExportFromMenu(*w, file), "");
  const TCalendarEvents again = ReadCalendar(file);
  ASSERT_FALSE(again.Days.empty());
  EXPECT_EQ(again.Days.front(), QDate(2002, 3, 10));
  EXPECT_EQ(again.Summaries[1], "Critical day: Physical, Sensitivity");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"critical.ics"});
}

TEST_F(ReportCommands, AnExportThatCannotBeWrittenSaysWhichFileAndWhy) {
  QTemporaryDir dir;
  const TUnwritableFolder locked(dir.path());
  const QString target = QDir(locked.Path()).filePath("critical.ics");
  auto w = Create();
  const QString message = ExportFromMenu(*w, target);
  EXPECT_TRUE(message.contains(target)) << message.toStdString();
  EXPECT_GT(message.indexOf('\n'), 0) << message.toStdString(); // the reason on its own line
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_TRUE(locked.OwnFolderEmpty());

  QTemporaryDir other;
  const QString missing = other.filePath("missing/critical.ics");
  EXPECT_FALSE(
      ExportCriticalDays(missing, {1969, 1, 13}, {2002, 3, 4}, DefaultVisibleCycles).isEmpty());
  EXPECT_TRUE(QDir(other.path()).isEmpty());
}

} // namespace

// The main window's commands that take the chart off the screen, driven as
// the user does: Save As through the save dialog (its folder, the proposed
// name, the extension, a folder that cannot be written), Copy, the print
// preview in black and white and in colour printed to a PDF file, and Print
// Setup.
#include "app/fprintpreview.h"
#include "app/main.h"
#include "app/uupdown.h"
#include "bio/ubdrawer.h"
#include "chart/uexport.h"
#include "common/pdf_pages.h"
#include "common/unwritable_folder.h"
#include "modal_helper.h"
#include "settings_fixture.h"
#include "tests/common/run_process.h"

#include <QClipboard>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace {

// Triggers the main window's export actions and checks what comes out by reading it back. The
// fixture redirects the home folder first, and Open() then builds the window and its chart, so
// anything a test needs in that home before the window exists must be made before Open(). Dialogs
// are worked by handlers passed to WithModal or WithModals, which copy what they see into locals
// of the test for checking afterwards. Saved and copied pictures are compared with Screen() or
// with a picture from the command-line tool, while printed pages are judged by counting coloured
// and silver pixels.
bool Achromatic(QRgb c) {
  return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}
// Counts the pixels whose red, green and blue differ, so white, black and any grey add nothing. An
// empty image gives 0, which is why a test expecting 0 also needs proof that something was drawn.
int Chromatic(const QImage &Image) {
  int n = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      n += !Achromatic(Image.pixel(x, y));
  return n;
}

// The main window on 04.03.2002 with a home folder of its own (so the
// user's Pictures folder is one the test makes, or none).
class ChartCommands : public SettingsFolder {
protected:
  // Both variables must be set before Open() creates the window. Qt looks for user-dirs.dirs in
  // the configuration folder; with none there, its Pictures folder is the one under HOME, not the
  // folder of whoever runs the tests.
  void SetUp() override {
    SettingsFolder::SetUp();
    ASSERT_TRUE(Home.isValid());
    FOldHome = qgetenv("HOME");
    FOldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", Home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Home.filePath(".config").toLocal8Bit());
  }
  // The window goes first, while HOME still names the temporary folder, so nothing it does on
  // closing sees the real home.
  void TearDown() override {
    W.reset();
    qputenv("HOME", FOldHome);
    qputenv("XDG_CONFIG_HOME", FOldConfig);
  }
  // Sets only the start date; the birth date stays at the program's default, which the tests
  // expect to be 13.01.1969. The click on Button1 recalculates the chart for the new date. Panel()
  // and Screen() dereference W, so they need this call first.
  void Open() {
    W = std::make_unique<TFMain>();
    W->show();
    W->DateStart->setDate(QDate(2002, 3, 4));
    QTest::mouseClick(W->Button1, Qt::LeftButton);
  }
  TStdPanel &Panel() { return *W->Bio()->Panel(); }
  // QImage's comparison also compares the pixel format, so both sides of each picture check are
  // brought to RGB32, where alpha is ignored.
  QImage Screen() { return Panel().ScreenImage().convertToFormat(QImage::Format_RGB32); }
  QString InHome(const QString &Name) { return Home.filePath(Name); }

  // Types Name into the save dialog's file name field and presses Return.
  static void SaveAs(QWidget *Modal, const QString &Name) {
    // This is the object name Qt gives the name field in its own file dialog; a native desktop
    // dialog would have no such child.
    auto *edit = Modal->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    // The field opens with a proposed name, so it is selected for the typing to replace it rather
    // than add to it.
    edit->selectAll();
    QTest::keyClicks(edit, Name);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // What the save dialog showed when it opened.
  struct TDialogState {
    QString Name, Folder, File;
    QStringList Filters;
  };
  static TDialogState StateOf(QWidget *Modal) {
    auto *dialog = qobject_cast<QFileDialog *>(Modal);
    // A fatal ASSERT can't be used in a function that returns a value, hence EXPECT with an early
    // return of an empty state.
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return {};
    auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
    return {dialog->objectName(), dialog->directory().absolutePath(), edit ? edit->text() : "",
            dialog->nameFilters()};
  }

  // cyclara-chart's picture of the same chart at the panel's size.
  QImage RenderedByTheTool(const QString &Name) {
    // The output name is the only hint of the picture format passed to the tool, so the caller
    // chooses it by extension, as with tool.png and tool.bmp. The size is read from the panel at
    // the time of the call. If the tool wrote nothing readable, the result is a null image and the
    // caller's comparison fails too.
    const QString out = InHome(Name);
    const TProcessResult p =
        RunProcess({CYCLARA_BIN_DIR "/cyclara-chart",
                    {"render", "--born", "13.01.1969", "--start", "04.03.2002", "--size",
                     QString("%1x%2").arg(Panel().width()).arg(Panel().height()).toStdString(),
                     "--output", out.toStdString()},
                    {{"QT_QPA_PLATFORM", std::nullopt}, {"DISPLAY", std::nullopt}},
                    {}});
    EXPECT_FALSE(p.TimedOut);
    EXPECT_EQ(p.Status, 0) << p.Err;
    return QImage(out).convertToFormat(QImage::Format_RGB32);
  }

  // Deleted with its contents when the fixture is destroyed. It is declared before W, so it also
  // outlives the window if TearDown() did not run.
  QTemporaryDir Home;
  std::unique_ptr<TFMain> W;

private:
  QByteArray FOldHome, FOldConfig;
};

TEST_F(ChartCommands, SaveAsStartsInPicturesProposesTheNameAndWritesTheToolsPixels) {
  ASSERT_TRUE(QDir(Home.path()).mkdir("Pictures"));
  Open();
  TDialogState first;
  ASSERT_TRUE(WithModal([&] { W->SaveAsPNG->trigger(); },
                        [&](QWidget *m) {
                          first = StateOf(m);
                          SaveAs(m, "mychart"); // no extension
                        }));
  EXPECT_EQ(first.Name, "sd1");
  EXPECT_EQ(first.Folder, InHome("Pictures"));
  EXPECT_EQ(first.File, "cyclara-04.03.2002.png");
  EXPECT_EQ(first.Filters, QStringList{"PNG image (*.png)"});
  // "mychart" was typed without a folder or an extension, so finding Pictures/mychart.png shows
  // that both were supplied.
  const QImage saved(InHome("Pictures/mychart.png"));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), Panel().size());
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), RenderedByTheTool("tool.png"));
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), Screen());

  // BMP into another folder, then the next dialog starts there.
  ASSERT_TRUE(QDir(Home.path()).mkdir("other"));
  ASSERT_TRUE(WithModal([&] { W->SaveAsBMP->trigger(); },
                        [&](QWidget *m) {
                          EXPECT_EQ(StateOf(m).File, "cyclara-04.03.2002.bmp");
                          // A full path typed into the field leaves the starting folder. The later
                          // dialogs in this test rely on that: the SVG, JPEG and PDF files are all
                          // looked for in "other", though no folder is typed for them.
                          SaveAs(m, InHome("other/chart"));
                        }));
  EXPECT_EQ(QImage(InHome("other/chart.bmp")).convertToFormat(QImage::Format_RGB32),
            RenderedByTheTool("tool.bmp"));
  TDialogState svg;
  ASSERT_TRUE(WithModal([&] { W->SaveAsSVG->trigger(); },
                        [&](QWidget *m) {
                          svg = StateOf(m);
                          QTest::keyClick(m->findChild<QLineEdit *>("fileNameEdit"),
                                          Qt::Key_Return); // the proposed name
                        }));
  EXPECT_EQ(svg.Folder, InHome("other"));
  EXPECT_EQ(svg.Filters, QStringList{"SVG drawing (*.svg)"});
  QSvgRenderer renderer(InHome("other/cyclara-04.03.2002.svg"));
  EXPECT_TRUE(renderer.isValid());
  // The drawing's own coordinate area has the panel's size, so one SVG unit stands for one panel
  // pixel.
  EXPECT_EQ(renderer.viewBox().size(), Panel().size());

  ASSERT_TRUE(
      WithModal([&] { W->SaveAsJPG->trigger(); }, [&](QWidget *m) { SaveAs(m, "photo.jpeg"); }));
  // The typed .jpeg ending is kept as it is. JPEG is lossy, so the size is compared and not the
  // pixels.
  EXPECT_EQ(QImage(InHome("other/photo.jpeg")).size(), Panel().size());
  ASSERT_TRUE(WithModal([&] { W->SaveAsPDF->trigger(); }, [&](QWidget *m) { SaveAs(m, "print"); }));
  EXPECT_EQ(pdf_pages::Info(InHome("other/print.pdf")).Pages, 1);
}

TEST_F(ChartCommands, WithoutAPicturesFolderSaveAsStartsAtHome) {
  Open();
  TDialogState state;
  // The handler just reads the dialog and neither accepts nor cancels it, so WithModal's result is
  // not asserted here.
  WithModal([&] { W->SaveAsPDF->trigger(); }, [&](QWidget *m) { state = StateOf(m); });
  EXPECT_EQ(state.Folder, QDir(Home.path()).absolutePath());
  EXPECT_EQ(state.File, "cyclara-04.03.2002.pdf");
}

TEST_F(ChartCommands, AFolderThatCannotBeWrittenGivesTheMessageAndNoFile) {
  const TUnwritableFolder locked(Home.path());
  const QString folder = locked.Path();
  const QString file = folder + "/chart.png";
  QFile probe(file);
  // The probe proves that the folder really refuses writing, without which the test would show
  // nothing. Its error string is also used below as the expected reason, so the system's wording
  // is not fixed in the test.
  ASSERT_FALSE(probe.open(QIODevice::WriteOnly));
  Open();
  QString message;
  // The expected count of 2 covers the file dialog and then the message box; a save that failed
  // silently would not reach it.
  EXPECT_EQ(WithModals([&] { W->SaveAsPNG->trigger(); },
                       {{"QFileDialog",
                         [&](QWidget *m) {
                           // Into the folder as a click in the dialog's list would go.
                           qobject_cast<QFileDialog *>(m)->setDirectory(folder);
                           SaveAs(m, "chart");
                         }},
                        {"QMessageBox",
                         [&](QWidget *m) { message = static_cast<QMessageBox *>(m)->text(); }}}),
            2);
  EXPECT_EQ(message, QString("The chart could not be saved. Cannot open file \"%1\". %2")
                         .arg(file, probe.errorString()));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(locked.OwnFolderEmpty());
}

TEST_F(ChartCommands, CopyPutsThePanelsPictureOnTheClipboardAsImageAndPng) {
  Open();
  // Emptied first, so a picture left by an earlier copy can't satisfy the checks.
  QGuiApplication::clipboard()->clear();
  W->Copytoclipboard1->trigger();
  const QImage image = QGuiApplication::clipboard()->image();
  EXPECT_EQ(image.size(), Panel().size());
  EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), Screen());
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat("image/png"));
  // PNG is lossless, so the decoded data must match the screen pixel for pixel.
  EXPECT_EQ(QImage::fromData(data->data("image/png"), "PNG").convertToFormat(QImage::Format_RGB32),
            Screen());
}

TEST_F(ChartCommands, PrintPreviewPrintsOneLandscapePageToAPdfAndTheScreenKeepsItsColours) {
  Open();
  const QImage screen = Screen();
  // The screen must have plenty of colour to begin with, or the later checks that it kept its
  // colours would mean little.
  ASSERT_GT(Chromatic(screen), 1000);
  // Both passes share one window and one printer. Black and white comes first, so the colour pass
  // would also reveal a black-and-white setting that had stuck.
  for (bool bw : {true, false}) {
    SCOPED_TRACE(bw ? "black and white" : "colour");
    const QString pdf = InHome(bw ? "bw.pdf" : "colour.pdf");
    W->Printer()->setOutputFormat(QPrinter::PdfFormat);
    W->Printer()->setOutputFileName(pdf);
    // Filled in while the preview is open and checked after it has closed. The starting values
    // differ from the expected ones, so a handler that stops early can't pass by accident.
    struct {
      QString Title, Print, Close, Dialog;
      bool Maximized = false;
      int Pages = 0;
      QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    } seen;
    ASSERT_TRUE(WithModal([&] { (bw ? W->PrintBW : W->PrintColor)->trigger(); },
                          [&](QWidget *m) {
                            auto *preview = qobject_cast<TFPrintPreview *>(m);
                            ASSERT_NE(preview, nullptr);
                            seen.Title = preview->windowTitle();
                            seen.Maximized = preview->windowState() & Qt::WindowMaximized;
                            seen.Print = preview->PrintBut->text();
                            seen.Close = preview->CloseBut->text();
                            seen.Pages = preview->Preview->pageCount();
                            seen.Orientation = preview->Preview->orientation();
                            // Print: the print dialog, accepted with Return.
                            WithModal([&] { QTest::mouseClick(preview->PrintBut, Qt::LeftButton); },
                                      [&](QWidget *d) {
                                        // This inner dialog opens on top of the preview and must
                                        // be finished before the preview's Close button is
                                        // clicked.
                                        seen.Dialog = d->metaObject()->className();
                                        QTest::keyClick(d, Qt::Key_Return);
                                      });
                            QTest::mouseClick(preview->CloseBut, Qt::LeftButton);
                          }));
    EXPECT_EQ(seen.Title, "Print Preview");
    EXPECT_TRUE(seen.Maximized);
    EXPECT_EQ(seen.Print, "Print");
    EXPECT_EQ(seen.Close, "Close");
    EXPECT_EQ(seen.Pages, 1);
    EXPECT_EQ(seen.Orientation, QPageLayout::Landscape);
    EXPECT_EQ(seen.Dialog, "QPrintDialog");

    const pdf_pages::TInfo info = pdf_pages::Info(pdf);
    EXPECT_EQ(info.Pages, 1);
    EXPECT_GT(info.Size.width(), info.Size.height());
    EXPECT_TRUE(pdf_pages::Text(pdf).contains(QRegularExpression(
        "Birth date: 13\\.01\\.1969\\s+Start date: 04\\.03\\.2002\\s+Period: 30 days")))
        << pdf_pages::Text(pdf).left(200).toStdString();
    const QImage page = pdf_pages::FirstPage(pdf, 72);
    int silver = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        silver += page.pixel(x, y) == ColorToRgb(BioSilver);
    // The silver areas show that the page was really painted; a blank page would also have no
    // coloured pixels and would pass the black-and-white check below.
    EXPECT_GT(silver, 1000);
    if (bw)
      EXPECT_EQ(Chromatic(page), 0);
    else
      EXPECT_GT(Chromatic(page), 1000);

    // The chart on the screen is untouched and paints in colour again.
    EXPECT_EQ(Screen(), screen);
    // The flag is checked on the panel and on each drawer as well, because an unchanged screen
    // picture could simply be the one painted before printing. Redraw() then paints afresh and
    // must give the same pixels.
    EXPECT_FALSE(Panel().BWColors());
    for (int32_t i = 0; i < Panel().Drawers().Count(); ++i)
      EXPECT_FALSE(Panel().Drawers().GetDrawer(i)->BWColors()) << i;
    Panel().Redraw();
    EXPECT_EQ(Screen(), screen);
  }
}

TEST_F(ChartCommands, PrintSetupKeepsTheChoiceForTheNextPrintAndPrintsNothing) {
  Open();
  const QString pdf = InHome("never.pdf");
  W->Printer()->setOutputFormat(QPrinter::PdfFormat);
  // The printer is aimed at a file that must not appear, so printing by mistake, from the setup or
  // from the preview, would leave a trace.
  W->Printer()->setOutputFileName(pdf);
  ASSERT_TRUE(WithModal([&] { W->Print1->trigger(); },
                        [&](QWidget *m) {
                          auto *portrait = m->findChild<QRadioButton *>("portrait");
                          ASSERT_NE(portrait, nullptr);
                          // On the round mark: a radio button takes clicks on its
                          // mark and text only.
                          QTest::mouseClick(portrait, Qt::LeftButton, {},
                                            QPoint(6, portrait->height() / 2));
                          auto *box = m->findChild<QDialogButtonBox *>();
                          ASSERT_NE(box, nullptr);
                          QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
                        }));
  EXPECT_EQ(W->Printer()->pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_FALSE(QFile::exists(pdf));
  // The preview follows the choice.
  QPageLayout::Orientation orientation = QPageLayout::Landscape;
  WithModal(
      [&] { W->PrintColor->trigger(); },
      [&](QWidget *m) { orientation = qobject_cast<TFPrintPreview *>(m)->Preview->orientation(); });
  // The variable started as Landscape, so Portrait here can only have come from the preview.
  EXPECT_EQ(orientation, QPageLayout::Portrait);
  EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace

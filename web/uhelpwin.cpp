/*
 * Shows help pages from a folder in an embedded browser that may not exist yet when a page is
 * asked for. Requests by context, for the contents or for help on help are turned into a full path
 * and meet in ShowPage, which stores it in FRequested and shows the window. NavigateWhenReady then
 * loads it, either at once or when the panel reports its browser.
 */
#include "web/uhelpwin.h"

#include "platform/ushell.h"
#include "web/uiepanel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {
const QString kPagesSubfolder = QStringLiteral("biohelp");
const QString kContextsFile = QStringLiteral("contexts.txt");
const QString kContentsPage = QStringLiteral("index.html");
const QString kHelpOnHelpPage = QStringLiteral("help.html");

// "number=page" per line; '#' starts a comment. Only plain file names of the
// folder are taken.
QMap<int, QString> ReadContexts(const QString &File) {
  // A file that cannot be opened gives an empty map, and then each context leads to the contents
  // page.
  QMap<int, QString> Map;
  QFile F(File);
  if (!F.open(QIODevice::ReadOnly | QIODevice::Text)) return Map;
  while (!F.atEnd()) {
    const QString Line = QString::fromUtf8(F.readLine()).trimmed();
    if (Line.isEmpty() || Line.startsWith(u'#')) continue;
    const qsizetype Eq = Line.indexOf(u'=');
    // Drops a line without '=' (-1) as well as one with nothing before it (0).
    if (Eq <= 0) continue;
    bool Ok = false;
    const int Context = Line.left(Eq).trimmed().toInt(&Ok);
    const QString Page = Line.mid(Eq + 1).trimmed();
    // A separator or a leading dot would let an entry such as "../x.html" point outside the
    // folder.
    if (!Ok || Page.isEmpty() || Page.contains(u'/') || Page.contains(u'\\') ||
        Page.startsWith(u'.'))
      continue;
    // When a number is listed twice, the later line replaces the earlier one.
    Map.insert(Context, Page);
  }
  return Map;
}

QToolButton *MakeButton(QWidget *Parent, const QString &Text, QStyle::StandardPixmap Icon) {
  auto *B = new QToolButton(Parent);
  B->setText(Text);
  B->setIcon(Parent->style()->standardIcon(Icon));
  B->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  B->setAutoRaise(true);
  return B;
}
} // namespace

THelpWindow::THelpWindow(const QString &PagesFolder, QWidget *Owner)
    : QWidget(Owner, Qt::Window), FFolder(PagesFolder) {
  // Closing destroys the object, so whoever keeps a pointer to it needs a guarded one such as
  // QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Cyclara Help"));
  setFont(ShellFont());
  resize(760, 560);
  // Centred on the owner's screen, where the user is looking.
  if (QScreen *Screen = Owner ? Owner->screen() : QGuiApplication::primaryScreen()) {
    const QRect Area = Screen->availableGeometry();
    // Uses the size set by resize above. On a free area of 1920 x 1080 at 0,0 the centres are
    // 959,539 and 379,279, which puts the window at 580,260.
    move(Area.center() - rect().center());
  }
  FContexts = ReadContexts(QDir(FFolder).filePath(kContextsFile));

  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  auto *Bar = new QWidget(this);
  auto *BarLayout = new QHBoxLayout(Bar);
  BarLayout->setContentsMargins(4, 2, 4, 2);
  Contents = MakeButton(Bar, QStringLiteral("Contents"), QStyle::SP_DirHomeIcon);
  Back = MakeButton(Bar, QStringLiteral("Back"), QStyle::SP_ArrowBack);
  Forward = MakeButton(Bar, QStringLiteral("Forward"), QStyle::SP_ArrowForward);
  BarLayout->addWidget(Contents);
  BarLayout->addWidget(Back);
  BarLayout->addWidget(Forward);
  BarLayout->addStretch(1);
  Pages = new TIEPanel(this);
  Layout->addWidget(Bar);
  Layout->addWidget(Pages, 1);

  connect(Contents, &QToolButton::clicked, this, &THelpWindow::ShowContents);
  connect(Back, &QToolButton::clicked, this, [this] {
    // Until the panel's first paint, and after the browser has quit, there is none and the button
    // does nothing.
    if (Pages->Browser) Pages->Browser->back();
  });
  connect(Forward, &QToolButton::clicked, this, [this] {
    if (Pages->Browser) Pages->Browser->forward();
  });

  // Esc closes the window, also while the page has the focus (the help
  // pages have nothing of their own that Esc would leave).
  auto *Escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  Escape->setContext(Qt::WindowShortcut);
  connect(Escape, &QShortcut::activated, this, &QWidget::close);

  // The browser appears at the panel's first paint; the page asked for
  // before that is shown as soon as it is there.
  connect(Pages, &TIEPanel::BrowserCreated, this, &THelpWindow::NavigateWhenReady);
}

QString THelpWindow::PageOf(int Context) const {
  const QDir Dir(FFolder);
  const QString Page = FContexts.value(Context);
  // An unknown context yields an empty name; a listed page whose file is missing falls through to
  // the contents page too.
  if (!Page.isEmpty() && QFile::exists(Dir.filePath(Page))) return Dir.filePath(Page);
  return ContentsPage();
}

QString THelpWindow::ContentsPage() const {
  return QDir(FFolder).filePath(kContentsPage);
}

void THelpWindow::ShowContents() {
  ShowPage(ContentsPage());
}

void THelpWindow::ShowContext(int Context) {
  ShowPage(PageOf(Context));
}

void THelpWindow::ShowHelpOnHelp() {
  const QString Page = QDir(FFolder).filePath(kHelpOnHelpPage);
  ShowPage(QFile::exists(Page) ? Page : ContentsPage());
}

void THelpWindow::ShowPage(const QString &PageFile) {
  // Stored before the window is shown, because a browser made by the first paint will look for it
  // here.
  FRequested = PageFile;
  show();
  raise();
  activateWindow();
  NavigateWhenReady();
}

void THelpWindow::NavigateWhenReady() {
  // FRequested is not cleared after loading, so a browser made anew after a quit opens the page
  // last asked for, not one reached since by links.
  if (FRequested.isEmpty() || !Pages->Browser) return;
  Pages->NavigateFile(FRequested);
}

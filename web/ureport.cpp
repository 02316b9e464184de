#include "web/ureport.h"

#include "platform/ushell.h"
#include "web/uiepanel.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The window's controls as designed: position and size in pixels.
struct TPlace {
  int Left, Top, Width, Height;
};
constexpr TPlace kForm{299, 140, 862, 737};
constexpr int kPanel1Height = 41;
constexpr TPlace kPP{16, 8, 75, 25};
constexpr TPlace kBitBtn1{96, 8, 75, 25};
constexpr TPlace kBack{208, 8, 81, 25};
constexpr TPlace kForward{288, 8, 81, 25};

void Place(QWidget *W, const TPlace &P) {
  W->setGeometry(P.Left, P.Top, P.Width, P.Height);
}

// A flat navigation button of the top bar: its arrow and its text beside it.
QToolButton *MakeNavButton(QWidget *Parent, const QString &Name, const QString &Text,
                           QStyle::StandardPixmap Icon, const TPlace &At) {
  auto *B = new QToolButton(Parent);
  B->setObjectName(Name);
  B->setText(Text);
  B->setIcon(Parent->style()->standardIcon(Icon));
  B->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  B->setAutoRaise(true);
  Place(B, At);
  return B;
}
} // namespace

TReport::TReport(QWidget *Owner) : QDialog(Owner) {
  Place(this, kForm);
  setFont(ShellFont());

  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  Panel1->setFixedHeight(kPanel1Height);

  PP = new QPushButton(QStringLiteral("Print Preview"), Panel1);
  PP->setObjectName(QStringLiteral("PP"));
  PP->setAutoDefault(false);
  Place(PP, kPP);

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                            QStringLiteral("Close"), Panel1);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  Place(BitBtn1, kBitBtn1);

  back = MakeNavButton(Panel1, QStringLiteral("back"), QStringLiteral("Back"), QStyle::SP_ArrowBack,
                       kBack);
  forward = MakeNavButton(Panel1, QStringLiteral("forward"), QStringLiteral("Forward"),
                          QStyle::SP_ArrowForward, kForward);
  forward->setLayoutDirection(Qt::RightToLeft); // glyph on the right

  IEPanel1 = new TIEPanel(this);
  IEPanel1->setObjectName(QStringLiteral("IEPanel1"));

  sb1 = new QStatusBar(this);
  sb1->setObjectName(QStringLiteral("sb1"));
  sb1->setSizeGripEnabled(false);
  FStatusText = new QLabel(QStringLiteral(" Loading..."), sb1);
  sb1->addWidget(FStatusText, 1);

  Layout->addWidget(Panel1);
  Layout->addWidget(IEPanel1, 1);
  Layout->addWidget(sb1);

  // Esc closes the window like the Close button (the dialog's own reject).
  connect(PP, &QPushButton::clicked, this, &TReport::PPClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TReport::BitBtn1Click);
  connect(back, &QToolButton::clicked, this, &TReport::backClick);
  connect(forward, &QToolButton::clicked, this, &TReport::forwardClick);
}

QString TReport::StatusText() const {
  return FStatusText->text();
}

void TReport::showEvent(QShowEvent *Event) {
  QDialog::showEvent(Event);
  if (!Event->spontaneous()) FormShow();
}

void TReport::FormShow() {
  PP->hide();
  BitBtn1->hide();
  if (!WaitTimer) {
    WaitTimer = new QTimer(this);
    WaitTimer->setInterval(WaitInterval);
    connect(WaitTimer, &QTimer::timeout, this, &TReport::WaitTimerTick);
    WaitTimer->start();
  }
  back->hide();
  forward->hide();
}

void TReport::WaitTimerTick() {
  // The browser appears at the panel's first paint, some time after the
  // window is shown; the navigation starts at the first tick after that.
  if (!IEPanel1->Browser) return;
  WaitTimer->stop();
  StartNavigation();
}

void TReport::StartNavigation() {
  IEPanel1->OnDocumentState = [this](TIEPanel *Sender, int State) {
    PageStateChanged(Sender, State);
  };
  IEPanel1->NavigateFile(PagePath);
}

void TReport::PageStateChanged(TIEPanel *, int State) {
  if (State != dsDone) return;
  // Later navigations (links in the page) no longer concern the window.
  IEPanel1->OnDocumentState = nullptr;
  FStatusText->setText(QStringLiteral(" Done."));
  PP->show();
  BitBtn1->show();
}

void TReport::PPClick() {
  IEPanel1->PrintPreview();
}

void TReport::BitBtn1Click() {
  close();
}

// Both buttons stay hidden; the one browser operation wired to them is Stop.
void TReport::backClick() {
  IEPanel1->Stop();
}
void TReport::forwardClick() {
  IEPanel1->Stop();
}

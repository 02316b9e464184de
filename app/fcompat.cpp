/*
 * Runs the small form that settles one date and, optionally, the name belonging to it. PartnerDate
 * and PartnerName are read by the caller after the dialog closes. The two are kept in step by one
 * rule: a change of the date empties the name, and only FromListClick fills it again, after
 * setting the date.
 */
#include "app/fcompat.h"

#include "app/fpeople.h"
#include "app/udatefield.h"
#include "platform/ushell.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Every control: position in the client area and size.
struct TPlace {
  const char *Name;
  int X, Y, W, H;
};
constexpr TPlace Layout[] = {
    {"DatePartner", 36, 16, 115, 21},
    {"FromList", 159, 16, 105, 21},
    {"Button1", 66, 52, 75, 25},
    {"Button2", 159, 52, 75, 25},
};
// Wide enough for the caption in a window manager's title bar.
constexpr int ClientWidth = 300;
constexpr int ClientHeight = 108;
// The bar takes the lowest 20 of the 108 pixels, from y = 88; the buttons end above it at 52 + 25
// = 77.
constexpr int StatusHeight = 20;

} // namespace

TFCompat::TFCompat(QWidget *Owner, TRegData &Settings)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FSettings(Settings) {
  setObjectName("FCompat");
  setWindowTitle("Compatibility Report Settings");
  setFont(ShellFont());
  setFixedSize(ClientWidth, ClientHeight);
  setModal(true);

  DatePartner = MakeDateField(this, "DatePartner");
  FromList = new QPushButton("From list...", this);
  FromList->setObjectName("FromList");
  // Without auto-default, the focus on this button does not make it the default one, and "Ok"
  // keeps that part.
  FromList->setAutoDefault(false);

  Button1 = new QPushButton("Ok", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", this);
  Button2->setObjectName("Button2");
  Button2->setAutoDefault(false);

  for (const TPlace &place : Layout)
    findChild<QWidget *>(place.Name, Qt::FindDirectChildrenOnly)
        ->setGeometry(place.X, place.Y, place.W, place.H);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setGeometry(0, ClientHeight - StatusHeight, ClientWidth, StatusHeight);
  auto *status = new QLabel("Enter your partner's birth date!", StatusBar1);
  status->setObjectName("StatusText");
  StatusBar1->addWidget(status, 1);

  connect(FromList, &QPushButton::clicked, this, &TFCompat::FromListClick);
  connect(Button1, &QPushButton::clicked, this, &TFCompat::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TFCompat::Button2Click);
  connect(DatePartner, &QDateEdit::dateChanged, this, &TFCompat::DatePartnerChanged);
  DatePartner->setFocus();
}

QDate TFCompat::PartnerDate() const {
  return DatePartner->date();
}

void TFCompat::SetPartnerDate(const QDate &Date) {
  DatePartner->setDate(Date);
}

void TFCompat::FromListClick() {
  // The manager's "Add" starts at the date now in the field. When it closes without a choice, the
  // name is left as it is, though the manager may have saved changes to the list.
  const std::optional<TPerson> person = RunBirthDateManager(this, FSettings, PartnerDate());
  if (!person || !SetDateIfItFits(this, DatePartner, person->Born, "the partner's birth date",
                                  "partner's birth date"))
    return;
  PartnerName = person->Name; // after the date, whose change clears it
}

void TFCompat::Button1Click() {
  accept();
}

void TFCompat::Button2Click() {
  reject();
}

// Runs for a change made by SetPartnerDate as well, so code that sets both must set PartnerName
// last. Setting the date the field already shows emits no dateChanged, and the name stays.
void TFCompat::DatePartnerChanged() {
  PartnerName.clear();
}

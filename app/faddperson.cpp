/*
 * Builds a small fixed-size modal form that collects a name and a birth date; the caller reads
 * them with Person() once exec() has returned Accepted. The validator limits the name's length
 * while it is typed or pasted, and OkButClick tests for a blank name only when the user wants to
 * finish. Both refusals write to the same status label, whose text stays until the next refusal
 * replaces it.
 */
#include "app/faddperson.h"

#include "app/udatefield.h"
#include "platform/ushell.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QValidator>

namespace {

constexpr int ClientWidth = 250;
constexpr int ClientHeight = 88;

// Every control: position in the client area and size.
struct TPlace {
  const char *Name;
  int X, Y, W, H;
};
constexpr TPlace Places[] = {
    {"PersonName", 8, 8, 234, 21},  {"PersonBorn", 8, 36, 89, 21},  {"OkBut", 112, 36, 62, 21},
    {"CancelBut", 180, 36, 62, 21}, {"StatusBar1", 0, 66, 250, 22},
};

// Names of at most MaxNameLength characters: a keystroke or a paste that
// would make the name longer is refused.
class TNameValidator : public QValidator {
public:
  using QValidator::QValidator;
  // An empty field is Acceptable too, so the user can clear it before typing; OkButClick deals
  // with blank names. Invalid makes QLineEdit drop the edit and emit inputRejected, which leads to
  // PersonNameRejected.
  State validate(QString &Input, int &) const override {
    return NameLength(Input) <= MaxNameLength ? Acceptable : Invalid;
  }
};

} // namespace

TFAddPerson::TFAddPerson(QWidget *Owner, const QDate &Born)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
  setObjectName("FAddPerson");
  setWindowTitle("Add new person");
  setFont(ShellFont());
  setFixedSize(ClientWidth, ClientHeight);
  setModal(true);

  PersonName = new QLineEdit("Name", this);
  PersonName->setObjectName("PersonName");
  PersonName->setValidator(new TNameValidator(PersonName));
  PersonName->selectAll();
  PersonName->setFocus();

  PersonBorn = MakeDateField(this, "PersonBorn");
  PersonBorn->setDate(Born);

  OkBut = new QPushButton("Ok", this);
  OkBut->setObjectName("OkBut");
  OkBut->setDefault(true);
  CancelBut = new QPushButton("Cancel", this);
  CancelBut->setObjectName("CancelBut");

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  StatusText = new QLabel(StatusBar1);
  StatusText->setObjectName("StatusText");
  StatusBar1->addWidget(StatusText, 1);

  // Controls are found by object name, so each entry of Places must match a setObjectName above.
  // An unknown name gives a null pointer here, and the call on it would crash.
  for (const TPlace &place : Places)
    findChild<QWidget *>(place.Name, Qt::FindDirectChildrenOnly)
        ->setGeometry(place.X, place.Y, place.W, place.H);

  connect(OkBut, &QPushButton::clicked, this, &TFAddPerson::OkButClick);
  connect(CancelBut, &QPushButton::clicked, this, &QDialog::reject);
  connect(PersonName, &QLineEdit::inputRejected, this, &TFAddPerson::PersonNameRejected);
}

// Trims as OkButClick does, so the name is not empty after "Ok".
TPerson TFAddPerson::Person() const {
  return {PersonName->text().trimmed(), PersonBorn->date()};
}

void TFAddPerson::OkButClick() {
  if (PersonName->text().trimmed().isEmpty()) {
    StatusText->setText("Enter a name!");
    PersonName->setFocus();
    return;
  }
  accept();
}

void TFAddPerson::PersonNameRejected() {
  StatusText->setText(QString("A name has at most %1 characters.").arg(MaxNameLength));
}

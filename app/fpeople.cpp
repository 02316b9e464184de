/*
 * Shows the stored people as rows of a tree widget and lets the user edit, import, export and
 * choose among them. The rows are the working copy: People() reads them back, and Keep compares
 * the result with FSaved, the list as last read or written, to decide whether to save. "Ok" and
 * Use go through Keep before they accept, while a rejected dialog never reaches it.
 * RunBirthDateManager wraps one such session and returns the chosen person, if there is one.
 */
#include "app/fpeople.h"

#include "app/faddperson.h"
#include "app/uformats.h"
#include "app/uregdata.h"
#include "people/uexchange.h"
#include "platform/ushell.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int DefaultWidth = 420;
constexpr int DefaultHeight = 300;
constexpr int MinimumWidth = 330;
constexpr int MinimumHeight = 220;
constexpr int32_t SizeLimit = 32767;
constexpr int NameColumn = 0;
constexpr int BornColumn = 1;
// How many problems or skipped lines a message lists before it counts the rest.
constexpr int ListedInMessage = 15;

// One row of the list: a person, sorted by the column the list sorts by, ties
// by the other column.
class TPersonItem : public QTreeWidgetItem {
public:
  TPersonItem(const TPerson &Person, const QCollator &Collation)
      : Person(Person), FCollation(Collation) {
    // A name may hold line breaks (from an import or an edited file); the
    // row shows them as spaces.
    QString shown = Person.Name;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    setText(NameColumn, shown);
    setText(BornColumn, Person.Born.toString(TFormatSettings::ShortDateFormat));
  }

  // The tree widget calls this to order its rows. With the date column, someone born on 1 May 1980
  // precedes someone born on 2 May 1980 whatever their names, and two born on the same day follow
  // the collation of their names. An item not yet in a tree compares by name. The cast holds
  // because the list's rows are all TPersonItem.
  bool operator<(const QTreeWidgetItem &Other) const override {
    const TPerson &other = static_cast<const TPersonItem &>(Other).Person;
    const int byName = FCollation.compare(Person.Name, other.Name);
    const bool byDate = treeWidget() && treeWidget()->sortColumn() == BornColumn;
    if (byDate && Person.Born != other.Born) return Person.Born < other.Born;
    if (byName != 0) return byName < 0;
    return Person.Born < other.Born;
  }

  // Keeps the name with its line breaks, so saving and exporting do not pick up the spaces shown
  // in the row. It is const because the row's texts are made from it only once, in the
  // constructor.
  const TPerson Person;

private:
  // A reference to the dialog's collator, which must exist for as long as the rows can be sorted.
  const QCollator &FCollation;
};

// The reference points into the item and ends with it; copy the person before the row is deleted.
const TPerson &PersonOf(const QTreeWidgetItem *Item) {
  return static_cast<const TPersonItem *>(Item)->Person;
}

// The first Limit lines of Lines, and how many more there are.
QString Listed(const QStringList &Lines) {
  // With 18 lines the text holds 15 and then "... and 3 more"; with exactly 15 nothing is added.
  QString text = Lines.mid(0, ListedInMessage).join(QLatin1Char('\n'));
  if (Lines.size() > ListedInMessage)
    text += QStringLiteral("\n... and %1 more").arg(Lines.size() - ListedInMessage);
  return text;
}

QString PeopleCount(qsizetype Count) {
  return Count == 1 ? QStringLiteral("1 person") : QStringLiteral("%1 people").arg(Count);
}

QPushButton *MakeButton(QWidget *Parent, const char *Name, const char *Text) {
  auto *button = new QPushButton(Text, Parent);
  button->setObjectName(Name);
  return button;
}

} // namespace

TFPeople::TFPeople(QWidget *Owner, TPeopleStore &Store, TRegData &Settings,
                   const QDate &NewPersonDate)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      FStore(Store), FSettings(Settings), FNewPersonDate(NewPersonDate) {
  setObjectName("FPeople");
  setWindowTitle("Birth Date Manager");
  setFont(ShellFont());
  setModal(true);
  setSizeGripEnabled(true);
  setMinimumSize(MinimumWidth, MinimumHeight);

  PeopleList = new QTreeWidget(this);
  PeopleList->setObjectName("PeopleList");
  PeopleList->setColumnCount(2);
  PeopleList->setHeaderLabels({"Name", "Birth Date"});
  PeopleList->setRootIsDecorated(false);
  PeopleList->setUniformRowHeights(true);
  PeopleList->setAllColumnsShowFocus(true);
  PeopleList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  PeopleList->setSelectionBehavior(QAbstractItemView::SelectRows);
  PeopleList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  PeopleList->header()->setStretchLastSection(false);
  PeopleList->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
  PeopleList->header()->setSectionResizeMode(BornColumn, QHeaderView::ResizeToContents);

  Hint = new QLabel("Doubleclick on entry to use it", this);
  Hint->setObjectName("Hint");
  AddBut = MakeButton(this, "AddBut", "Add");
  RemoveBut = MakeButton(this, "RemoveBut", "Remove");
  ImportBut = MakeButton(this, "ImportBut", "Import...");
  ExportBut = MakeButton(this, "ExportBut", "Export...");
  UseBut = MakeButton(this, "UseBut", "Use Selected");
  OkBut = MakeButton(this, "OkBut", "Ok");
  CancelBut = MakeButton(this, "CancelBut", "Cancel");
  // Return in the list uses the selection.
  UseBut->setDefault(true);

  auto *side = new QVBoxLayout;
  for (QPushButton *b : {AddBut, RemoveBut})
    side->addWidget(b);
  side->addSpacing(12);
  for (QPushButton *b : {ImportBut, ExportBut})
    side->addWidget(b);
  side->addStretch(1);
  auto *top = new QHBoxLayout;
  top->addWidget(PeopleList, 1);
  top->addLayout(side);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(UseBut);
  bottom->addStretch(1);
  bottom->addWidget(OkBut);
  bottom->addWidget(CancelBut);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(Hint);
  layout->addLayout(bottom);

  // FSaved must be the list as it was read, since Keep measures the user's changes against it. The
  // problems wait in FLoadProblems until showEvent, because the dialog is not on the screen yet.
  const TPeopleRead read = FStore.Load();
  FSaved = read.People;
  FLoadProblems = read.Problems;
  for (const TPerson &person : read.People)
    PeopleList->addTopLevelItem(new TPersonItem(person, Collation));
  // The list shows the stored order until a header is clicked; from then on
  // it sorts, and new rows take their place in the order.
  QHeaderView *header = PeopleList->header();
  // Section -1 means no sort column. This comes before the connection below, as the change of
  // indicator would otherwise switch sorting on and lose the stored order at once.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  header->setSortIndicatorShown(true);
  header->setSectionsClickable(true);
  connect(header, &QHeaderView::sortIndicatorChanged, this,
          [this] { PeopleList->setSortingEnabled(true); });
  if (PeopleList->topLevelItemCount() > 0) PeopleList->setCurrentItem(PeopleList->topLevelItem(0));
  PeopleList->setFocus();
  // The selection signal is connected further down, so the buttons' first state is set by hand; in
  // an empty list "Remove" and "Use Selected" start disabled.
  SelectionChanged();

  // The stored size counts only as a pair: 800 by 100 fails on the height, so the dialog opens at
  // 420 by 300 and not at 800 by 300.
  const int32_t w = FSettings.ReadInt("PeopleXW");
  const int32_t h = FSettings.ReadInt("PeopleYW");
  if (w >= MinimumWidth && h >= MinimumHeight && w <= SizeLimit && h <= SizeLimit)
    resize(w, h);
  else
    resize(DefaultWidth, DefaultHeight);

  PeopleList->installEventFilter(this);
  connect(PeopleList, &QTreeWidget::itemDoubleClicked, this, &TFPeople::PeopleListDblClick);
  connect(PeopleList, &QTreeWidget::itemSelectionChanged, this, &TFPeople::SelectionChanged);
  connect(AddBut, &QPushButton::clicked, this, &TFPeople::AddButClick);
  connect(RemoveBut, &QPushButton::clicked, this, &TFPeople::RemoveButClick);
  connect(ImportBut, &QPushButton::clicked, this, &TFPeople::ImportButClick);
  connect(ExportBut, &QPushButton::clicked, this, &TFPeople::ExportButClick);
  connect(UseBut, &QPushButton::clicked, this, &TFPeople::UseButClick);
  connect(OkBut, &QPushButton::clicked, this, &TFPeople::OkButClick);
  connect(CancelBut, &QPushButton::clicked, this, &QDialog::reject);
}

// Follows the order on the screen, so after a click on a header the sorted order is what Keep
// compares and passes to the store, and what an export receives.
TPeople TFPeople::People() const {
  TPeople people;
  for (int i = 0; i < PeopleList->topLevelItemCount(); ++i)
    people.append(PersonOf(PeopleList->topLevelItem(i)));
  return people;
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. FShown limits the report to the first real showing, and the zero timer delays it until
// control is back in the event loop.
void TFPeople::showEvent(QShowEvent *Event) {
  QDialog::showEvent(Event);
  if (FShown || Event->spontaneous()) return;
  FShown = true;
  // Over the dialog, once it is on the screen.
  if (!FLoadProblems.isEmpty()) QTimer::singleShot(0, this, &TFPeople::ReportLoadProblems);
}

void TFPeople::ReportLoadProblems() {
  const QString name = QFileInfo(FStore.FilePath()).fileName();
  // One arg() call with three strings fills the places in a single pass, so a "%3" inside a path
  // or a problem's text is not taken for a place.
  ShowMessage(this,
              QString("The list of people in\n%1\ncould not be read completely:\n\n%2\n\n"
                      "The Birth Date Manager shows the people that could be read. The "
                      "file is left as it is; before the list is saved again, it is moved "
                      "aside to %3.damaged-YYYYMMDD-HHMMSS (the date and time of the "
                      "move) in the same folder.")
                  .arg(QDir::toNativeSeparators(FStore.FilePath()), Listed(FLoadProblems), name));
}

// Sees the list's keys before the list does. Returning true uses Delete up even when no row is
// selected and RemoveButClick does nothing.
bool TFPeople::eventFilter(QObject *Watched, QEvent *Event) {
  // Delete in the list removes the selected rows.
  if (Watched == PeopleList && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(Event)->matches(QKeySequence::Delete)) {
    RemoveButClick();
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

// Accepting, cancelling and closing all end here, so the size is remembered even when the changes
// to the list are dropped.
void TFPeople::done(int Result) {
  // A maximised dialog keeps the size it had before.
  const QSize size = isMaximized() ? normalGeometry().size() : this->size();
  FSettings.WriteInt("PeopleXW", size.width());
  FSettings.WriteInt("PeopleYW", size.height());
  QDialog::done(Result);
}

void TFPeople::AddPeople(const TPeople &People) {
  // The calls of first() below need at least one item.
  if (People.isEmpty()) return;
  // Pointers are kept instead of row numbers, because a sorted list may put the new rows anywhere.
  QList<QTreeWidgetItem *> items;
  for (const TPerson &person : People)
    items.append(new TPersonItem(person, Collation));
  PeopleList->addTopLevelItems(items);
  PeopleList->clearSelection();
  // Has to come before the loop: making a row current also replaces the selection, which would
  // leave only the first new row selected.
  PeopleList->setCurrentItem(items.first());
  for (QTreeWidgetItem *item : items)
    item->setSelected(true);
  PeopleList->scrollToItem(items.first());
}

void TFPeople::AddButClick() {
  TFAddPerson dialog(this, FNewPersonDate);
  if (dialog.exec() == QDialog::Accepted) AddPeople({dialog.Person()});
  PeopleList->setFocus();
}

// Asks for no confirmation, as the file is untouched until Keep writes it. Of five rows numbered
// from 0, removing 1 and 3 makes the new row 1, formerly 2, current. Removing 3 and 4 leaves three
// rows, and the smaller of 3 and 2 picks the last one.
void TFPeople::RemoveButClick() {
  const QList<QTreeWidgetItem *> selected = PeopleList->selectedItems();
  if (selected.isEmpty()) return;
  int row = PeopleList->topLevelItemCount();
  for (QTreeWidgetItem *item : selected)
    row = qMin(row, PeopleList->indexOfTopLevelItem(item));
  // Deleting an item also takes it out of the tree, so the lowest row had to be found before this.
  qDeleteAll(selected);
  // The row that moved up into the place of the first removed one is the
  // next to go with another Delete.
  const int count = PeopleList->topLevelItemCount();
  if (count > 0) PeopleList->setCurrentItem(PeopleList->topLevelItem(qMin(row, count - 1)));
  SelectionChanged();
}

void TFPeople::ImportButClick() {
  QFileDialog dialog(this, "Import people");
  dialog.setObjectName("ImportDialog");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters({"People (*.csv *.vcf *.vcard)", "CSV files (*.csv)",
                         "vCard files (*.vcf *.vcard)", "All files (*)"});
  dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().first();
  const QString shown = QDir::toNativeSeparators(file);

  // An Error ends the import before the list is touched. Skipped lines do not: the people that
  // were read are added beside those already listed, and the message names the lines left out.
  const TImportResult result = ImportPeople(file);
  if (!result.Error.isEmpty()) {
    ShowMessage(this, QString("Nothing was imported from\n%1\n%2.").arg(shown, result.Error));
    return;
  }
  AddPeople(result.People);
  QString text =
      QString("Read %1 from\n%2.")
          .arg(result.People.isEmpty() ? QString("no people") : PeopleCount(result.People.size()),
               shown);
  if (!result.Skipped.isEmpty()) {
    QStringList lines;
    // The reason is filled in last, so a percent sign in it cannot be mistaken for a place.
    for (const TSkippedLine &skipped : result.Skipped)
      lines << QString("line %1: %2").arg(skipped.Line).arg(skipped.Reason);
    text +=
        QString("\n\n%1 skipped:\n%2")
            .arg(result.Skipped.size() == 1 ? QString("1 line was")
                                            : QString("%1 lines were").arg(result.Skipped.size()),
                 Listed(lines));
  }
  ShowMessage(this, text);
}

void TFPeople::ExportButClick() {
  QFileDialog dialog(this, "Export people");
  dialog.setObjectName("ExportDialog");
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QString csv = "CSV file (*.csv)", vcard = "vCard file (*.vcf)";
  dialog.setNameFilters({csv, vcard});
  dialog.setDefaultSuffix("csv");
  // Only a name typed without an ending gets the default suffix: "family" becomes family.vcf under
  // the vCard filter. The format itself is taken from the final file name, not from the filter.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, vcard](const QString &Filter) {
    dialog.setDefaultSuffix(Filter == vcard ? "vcf" : "csv");
  });
  dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  dialog.selectFile("people.csv");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().first();
  QString error;
  // Exports the rows as they stand, unsaved changes included. FSaved is not touched, so an export
  // does not count as keeping the list.
  if (!ExportPeople(file, People(), FormatOfFileName(file), error))
    ShowMessage(this, QString("The people could not be exported to\n%1\n%2.")
                          .arg(QDir::toNativeSeparators(file), error));
}

// The current row and the selection can differ: a Ctrl-click that deselects a row still makes it
// current. If rows 0 and 1 stay selected then, row 0 is used. Without a selection nothing happens.
void TFPeople::UseButClick() {
  QTreeWidgetItem *current = PeopleList->currentItem();
  if (current && current->isSelected()) {
    Use(current);
    return;
  }
  // Several rows, none of them current: the topmost.
  for (int i = 0; i < PeopleList->topLevelItemCount(); ++i)
    if (PeopleList->topLevelItem(i)->isSelected()) {
      Use(PeopleList->topLevelItem(i));
      return;
    }
}

void TFPeople::PeopleListDblClick(QTreeWidgetItem *Item) {
  if (Item) Use(Item);
}

// Saves first and chooses second, so after a failed save followed by "Cancel" Chosen() is still
// empty and the caller gets nobody. The whole list is saved, not only this person.
void TFPeople::Use(QTreeWidgetItem *Item) {
  if (!Keep()) return;
  FChosen = PersonOf(Item);
  accept();
}

void TFPeople::OkButClick() {
  if (Keep()) accept();
}

// Someone added and removed again leaves the lists equal, and the file is not written. FSaved
// moves on only after a successful save, so a failed one is tried again at the next "Ok" or use.
bool TFPeople::Keep() {
  const TPeople people = People();
  if (people == FSaved) return true;
  QString error;
  if (!FStore.Save(people, error)) {
    ShowMessage(this, QString("The list of people could not be saved to\n%1\n%2.\n\n"
                              "Your changes are still in the Birth Date Manager.")
                          .arg(QDir::toNativeSeparators(FStore.FilePath()), error));
    return false;
  }
  FSaved = people;
  return true;
}

void TFPeople::SelectionChanged() {
  const bool any = !PeopleList->selectedItems().isEmpty();
  RemoveBut->setEnabled(any);
  UseBut->setEnabled(any);
}

std::optional<TPerson> RunBirthDateManager(QWidget *Owner, TRegData &Settings,
                                           const QDate &NewPersonDate) {
  // Declared before the dialog, which holds a reference to it, and so destroyed after it.
  TPeopleStore store;
  TFPeople dialog(Owner, store, Settings, NewPersonDate);
  // The result code is not needed: FChosen is filled only in Use, after a successful Keep. The
  // return copies it before the dialog goes.
  dialog.exec();
  return dialog.Chosen();
}

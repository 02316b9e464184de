#pragma once
// TFPeople, the "Birth Date Manager": the user's list of people and their
// birth dates, kept in people.json (people/upeoplestore.h).
//
// A two-column list ("Name", "Birth Date" as dd.mm.yyyy) that sorts by either
// column when its header is clicked (names by the collation of the user's
// locale, dates chronologically), the hint "Doubleclick on entry to use it",
// and the buttons "Add", "Remove", "Import...", "Export...", "Use Selected",
// "Ok" and "Cancel".
//
// The dialog works on its own copy of the list. "Ok", "Use Selected" and a
// double-click keep the changes: the list is written when it differs from
// what was read, and the dialog closes only once that has worked (a file that
// cannot be written is reported and the dialog stays open with the changes).
// "Cancel", Escape and the close box drop every change made since the dialog
// opened. "Use Selected" and a double-click also choose a person (Chosen).
//
// Keyboard: the list has the focus when the dialog opens, with the first row
// selected; Return uses the selection, Delete removes the selected rows,
// Escape cancels. The dialog's size is kept in the settings ("PeopleXW",
// "PeopleYW") from one opening to the next.
//
// A damaged people.json is reported in a message box over the dialog as soon
// as it shows; the people that could be read are in the list.
#include "people/upeoplestore.h"

#include <QCollator>
#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TRegData;

class TFPeople : public QDialog {
  Q_OBJECT
public:
  // Reads the list from Store now. Settings keeps the dialog's size;
  // NewPersonDate is the date "Add new person" starts at.
  TFPeople(QWidget *Owner, TPeopleStore &Store, TRegData &Settings, const QDate &NewPersonDate);

  // The person "Use Selected" or a double-click chose; none otherwise.
  const std::optional<TPerson> &Chosen() const { return FChosen; }
  // The list as the dialog shows it, top to bottom.
  TPeople People() const;

  // How names sort: by the collation of the user's locale.
  QCollator Collation{QLocale::system()};

  QTreeWidget *PeopleList;
  QLabel *Hint;
  QPushButton *AddBut;
  QPushButton *RemoveBut;
  QPushButton *ImportBut;
  QPushButton *ExportBut;
  QPushButton *UseBut;
  QPushButton *OkBut;
  QPushButton *CancelBut;

  void done(int Result) override;

protected:
  void showEvent(QShowEvent *Event) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private slots:
  void AddButClick();
  void RemoveButClick();
  void ImportButClick();
  void ExportButClick();
  void UseButClick();
  void OkButClick();
  void PeopleListDblClick(QTreeWidgetItem *Item);
  void SelectionChanged();

private:
  void AddPeople(const TPeople &People);
  void Use(QTreeWidgetItem *Item);
  // Writes the list when it differs from what the file holds. False, after
  // telling the user why, when it cannot be written.
  bool Keep();
  void ReportLoadProblems();

  TPeopleStore &FStore;
  TRegData &FSettings;
  QDate FNewPersonDate;
  TPeople FSaved;
  QStringList FLoadProblems;
  bool FShown = false;
  std::optional<TPerson> FChosen;
};

// Opens the Birth Date Manager on the user's list (TPeopleStore's default
// file) over Owner and gives the person chosen with "Use Selected" or a
// double-click, or none when the dialog was closed otherwise. What the user
// kept is saved either way. NewPersonDate is the date "Add new person" starts
// at. The main window's "Manager..." uses it for the birth date; a dialog that
// wants a date from the list (the partner's, for the compatibility report)
// can use it the same way.
std::optional<TPerson> RunBirthDateManager(QWidget *Owner, TRegData &Settings,
                                           const QDate &NewPersonDate);

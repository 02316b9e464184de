#pragma once
// The program's command line. Cyclara takes no arguments of its own but
// -h/--help and -v/--version, which print and end the process before
// anything of the window exists: no application object, no display, no word
// to a running instance. Qt's own options (-platform, -style, -session, ...)
// pass to Qt as before; a session manager restarts the program with -session.
// Anything else is an error of one line.
#include <QString>
#include <QStringList>

enum class TCommandLineAction {
  Run,         // start the program
  ShowHelp,    // print Text on standard output, exit 0
  ShowVersion, // likewise
  Fail,        // print Text on standard error, exit 2
};

struct TCommandLine {
  TCommandLineAction Action = TCommandLineAction::Run;
  QString Text; // what is printed, with its line break
};

// The help text of cyclara --help.
QString CommandLineHelpText();

// What Arguments (the program's name first, as in argv) ask for.
TCommandLine ParseCommandLine(const QStringList &Arguments);

// argv as text, in the locale's encoding.
QStringList ArgumentsOf(int Argc, char **Argv);

// Prints the answer of a command line that does not run the program and
// gives the process's exit status.
int AnswerCommandLine(const TCommandLine &CommandLine);

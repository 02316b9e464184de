/*
 * Turns argv into one action and the text that goes with it. ArgumentsOf decodes the arguments,
 * ParseCommandLine picks the action, and AnswerCommandLine prints the text and gives the exit
 * status for outcomes other than Run. Qt's own options are declared to the parser just so that it
 * accepts them; their values are not read here.
 */
#include "app/ucmdline.h"

#include "cyclara_config.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cstdio>

namespace {

// Qt's options as QGuiApplication and QApplication read them: they stay on the
// command line for the application object, which takes them off.
constexpr const char *QtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme",
    "plugin",      "qmljsdebugger",      "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",
    "style",       "stylesheet",         "display",
    "geometry",
};
// The two tables must not be mixed up. A flag listed among the value options would swallow the
// next argument as its value; a value option listed here would leave its value behind as an
// unexpected argument.
constexpr const char *QtFlagOptions[] = {"reverse", "widgetcount"};

const char *const HelpText =
    "Usage: cyclara [-h | --help] [-v | --version]\n"
    "\n"
    "Cyclara draws the seven biorhythm cycles of a birth date over 10 to 60 days\n"
    "around a start date. Started without arguments it opens its window, or brings\n"
    "the window of the Cyclara already running to the front. Its Biorhythm menu\n"
    "also shows the 30-day report and the compatibility report and exports the\n"
    "critical days as an iCalendar file.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are passed to Qt.\n"
    "\n"
    "Files:\n"
    "  ~/.config/Tarnwell/Cyclara.conf\n"
    "      the settings: the birth date, the partner's birth date of the last\n"
    "      compatibility report, the period, the visible cycles, the window's\n"
    "      place and size and whether it is maximised\n"
    "  ~/.local/share/Tarnwell/Cyclara/people.json\n"
    "      the Birth Date Manager's people\n"
    "\n"
    "Exit status: 0, or 2 for a wrong argument.\n";

// What has to be a complete sentence with its full stop, because the hint follows it on the same
// line.
QString Failure(const QString &What) {
  return QStringLiteral("cyclara: %1 Try 'cyclara --help'.\n").arg(What);
}

} // namespace

QString CommandLineHelpText() {
  return QString::fromUtf8(HelpText);
}

TCommandLine ParseCommandLine(const QStringList &Arguments) {
  QCommandLineParser parser;
  // "-platform" is one option, as Qt reads it, not -p -l -a ...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{"h", "help"});
  const QCommandLineOption version(QStringList{"v", "version"});
  parser.addOption(help);
  parser.addOption(version);
  for (const char *name : QtValueOptions)
    parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), "value"));
  for (const char *name : QtFlagOptions)
    parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

  // parse() hands a failure back, where process() would print it and end the program itself. The
  // order of the checks decides mixed cases: "-h --bogus" fails, "-v -h" shows the help, and "-h
  // extra" shows the help too, because stray arguments are looked at last.
  if (!parser.parse(Arguments)) return {TCommandLineAction::Fail, Failure(parser.errorText())};
  if (parser.isSet(help)) return {TCommandLineAction::ShowHelp, CommandLineHelpText()};
  if (parser.isSet(version))
    return {TCommandLineAction::ShowVersion, QStringLiteral("cyclara " CYCLARA_VERSION "\n")};
  if (!parser.positionalArguments().isEmpty())
    return {TCommandLineAction::Fail, Failure(QStringLiteral("Unexpected argument '%1'.")
                                                  .arg(parser.positionalArguments().constFirst()))};
  // The default value means Run with no text. A line with nothing but Qt's options, such as
  // "-style Fusion", ends here as well.
  return {};
}

QStringList ArgumentsOf(int Argc, char **Argv) {
  // The program's name stays in front: parse() skips the first entry, so without it the first real
  // option would be lost.
  QStringList arguments;
  for (int i = 0; i < Argc; ++i)
    arguments << QString::fromLocal8Bit(Argv[i]);
  return arguments;
}

// Run should not be passed in: it would print its empty text and return 0, the same as a
// successful answer.
int AnswerCommandLine(const TCommandLine &CommandLine) {
  // The local array keeps the encoded bytes alive while fputs reads them.
  const QByteArray text = CommandLine.Text.toLocal8Bit();
  const bool failed = CommandLine.Action == TCommandLineAction::Fail;
  std::fputs(text.constData(), failed ? stderr : stdout);
  return failed ? 2 : 0;
}

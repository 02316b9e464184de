// CSV and vCard: the readers on files as other programs and people write
// them, each line they must skip and why, the writers' exact form, and the
// round trip of every kind of name through both and through real files.
#include "people/ucsv.h"
#include "people/uexchange.h"
#include "people/uvcard.h"
#include "people_fixture.h"

#include <QStringDecoder>

namespace {

// Feeds byte strings to the CSV and vCard readers and compares the people, the skipped lines and
// the error text in the TImportResult that comes back. The two helpers reduce the skipped entries
// to line numbers and reasons, so a test can state both what was kept and what was dropped. The
// writers are held to their output byte for byte, then their text goes back through the readers.
// The Exchange tests take the same path through real files, with ExportPeople and ImportPeople
// choosing the format. Line numbers count from 1 and include a header.
QList<int> SkippedLines(const TImportResult &Result) {
  QList<int> lines;
  for (const TSkippedLine &s : Result.Skipped)
    lines << s.Line;
  return lines;
}

// Checks that exactly the lines of Expected were skipped, each for a reason
// that contains the text given with it.
void ExpectSkipped(const TImportResult &Result,
                   std::initializer_list<std::pair<int, const char *>> Expected) {
  QList<int> lines;
  for (const auto &[line, reason] : Expected)
    lines << line;
  // Comparing the whole list catches a missing, extra or reordered line, which the loop below
  // would not notice. Expected must therefore name the lines in the order in which the reader
  // reports them.
  EXPECT_EQ(SkippedLines(Result), lines);
  for (const TSkippedLine &skipped : Result.Skipped)
    for (const auto &[line, reason] : Expected)
      if (line == skipped.Line) {
        EXPECT_TRUE(skipped.Reason.contains(reason))
            << "line " << line << ": " << skipped.Reason.toStdString();
      }
}

TEST(Csv, ReadsWhatSpreadsheetsAndPeopleWrite) {
  // A byte order mark, a header, CR LF and LF mixed, both date forms, a
  // quoted name over two lines, white space around fields, and a blank line.
  const QByteArray file = "\xEF\xBB\xBFname,born\r\n"
                          "Anna,01.02.1980\r\n"
                          "\"Smith, John\",1955-11-30\n"
                          "\"Say \"\"Hi\"\"\",  5.3.2001 \n"
                          "\n"
                          "\"First\r\nSecond\",2000-02-29\r\n"
                          "  Zo\xC3\xAB  ,19.07.2004";
  // The last line has no line break after it and must still give its person.
  const TImportResult r = ReadPeopleCsv(file);
  EXPECT_TRUE(r.Error.isEmpty());
  EXPECT_TRUE(r.Skipped.isEmpty()) << r.Skipped.value(0).Reason.toStdString();
  // In the dotted form the day comes first, so 5.3.2001 is 5 March. A doubled quote inside quotes
  // becomes one quote, and the CR LF inside the quoted name comes back as a single LF.
  EXPECT_EQ(r.People, (TPeople{{"Anna", QDate(1980, 2, 1)},
                               {"Smith, John", QDate(1955, 11, 30)},
                               {"Say \"Hi\"", QDate(2001, 3, 5)},
                               {"First\nSecond", QDate(2000, 2, 29)},
                               {QString::fromUtf8("Zoë"), QDate(2004, 7, 19)}}));
}

TEST(Csv, SkipsEveryLineThatGivesNoPersonAndSaysWhy) {
  const QByteArray file = "name,born\n"                            // 1
                          "Good,1980-01-02\n"                      // 2
                          "Bad Day,31.02.1980\n"                   // 3
                          "No Date,soon\n"                         // 4
                          "Lonely\n"                               // 5
                          ",1980-01-02\n"                          // 6
                          "\"Quoted\"x,1980-01-02\n"               // 7
                          "Year Zero,0000-01-01\n"                 // 8
                          "Empty Date,\n"                          // 9
                          + QByteArray(101, 'n') + ",1980-01-02\n" // 10
                          + QByteArray(100, 'n') +
                          ",1980-01-03\n"               // 11
                          "Also Good,\"2.1.1980\"\n"    // 12
                          "\"Never closed,1980-01-02\n" // 13
                          "Lost,1980-01-02\n";          // 14 (inside the open quote)
  const TImportResult r = ReadPeopleCsv(file);
  // Reading goes on after a bad line, so good lines between bad ones still count. Quotes around a
  // date are accepted: "2.1.1980" is 2 January.
  EXPECT_EQ(r.People, (TPeople{{"Good", QDate(1980, 1, 2)},
                               {QString(100, 'n'), QDate(1980, 1, 3)},
                               {"Also Good", QDate(1980, 1, 2)}}));
  ExpectSkipped(r, {{3, "impossible date \"31.02.1980\""},
                    {4, "not a date: \"soon\""},
                    {5, "1 fields"},
                    {6, "no name"},
                    {7, "after a closing quote"},
                    {8, "impossible date"},
                    {9, "no birth date"},
                    {10, "longer than 100 characters"},
                    {13, "never closed"}});
}

TEST(Csv, AHeaderSaysWhereTheColumnsAreWithoutOneNameComesFirst) {
  // The header is matched without regard to case and in any column order: here the date is field 2
  // and the name field 3. An empty field in an unused column and a fourth field beyond the header
  // do no harm.
  const TImportResult mapped = ReadPeopleCsv("Notes,Birthday,NAME\n"
                                             "likes cake,1980-01-02,Anna\n"
                                             ",03.04.1990,Bert,extra\n");
  EXPECT_TRUE(mapped.Skipped.isEmpty());
  EXPECT_EQ(mapped.People, (TPeople{{"Anna", QDate(1980, 1, 2)}, {"Bert", QDate(1990, 4, 3)}}));

  // No header: the first line is a person; a line with a third field is
  // likely a name with an unquoted comma, so it is skipped, not guessed at.
  const TImportResult plain = ReadPeopleCsv("Anna,1980-01-02\rSmith, John,1980-01-02\r");
  // A lone CR ends a line here, so the input has two lines. The second splits at both commas into
  // "Smith", "John" and the date, three fields where two are expected.
  EXPECT_EQ(plain.People, (TPeople{{"Anna", QDate(1980, 1, 2)}}));
  EXPECT_EQ(SkippedLines(plain), QList<int>{2});
  // A first line that is neither header nor person is reported like any other.
  const TImportResult other = ReadPeopleCsv("Wer,Geburtstag\nAnna,1980-01-02\n");
  // The unknown header costs only its own line: the columns stay name first, date second, and Anna
  // is still read.
  EXPECT_EQ(other.People, (TPeople{{"Anna", QDate(1980, 1, 2)}}));
  EXPECT_EQ(SkippedLines(other), QList<int>{1});
}

TEST(Csv, TextThatIsNotUtf8IsRefusedWithItsLine) {
  // The byte EB starts a three-byte sequence in UTF-8, but a comma follows it, so the text cannot
  // be decoded.
  const TImportResult r = ReadPeopleCsv("name,born\nAnna,1980-01-02\nZo\xEB,1980-01-02\n");
  EXPECT_TRUE(r.People.isEmpty());
  EXPECT_TRUE(r.Error.contains("line 3")) << r.Error.toStdString();
}

TEST(Csv, TheWriterQuotesOnlyWhatNeedsIt) {
  // A comma, a quote and a line break each force quotes. The year 980 is padded to four digits.
  // Records end in CR LF, while the LF inside a name stays as it is.
  EXPECT_EQ(WritePeopleCsv({{"Anna", QDate(980, 2, 1)},
                            {"Smith, John", QDate(1955, 11, 30)},
                            {"Say \"Hi\"", QDate(2001, 3, 5)},
                            {"Two\nLines", QDate(2000, 2, 29)}}),
            "name,born\r\n"
            "Anna,0980-02-01\r\n"
            "\"Smith, John\",1955-11-30\r\n"
            "\"Say \"\"Hi\"\"\",2001-03-05\r\n"
            "\"Two\nLines\",2000-02-29\r\n");
  EXPECT_EQ(WritePeopleCsv({}), "name,born\r\n");
}

TEST(VCard, ReadsVersion3And4AsAddressBooksWriteThem) {
  const QByteArray file = "\xEF\xBB\xBF"
                          "BEGIN:VCARD\r\n"
                          "VERSION:3.0\r\n"
                          "N:Brennan;Zo\xC3\xAB;;;\r\n"
                          "FN:Zo\xC3\xAB Brennan\r\n"
                          "TEL;TYPE=CELL:+1 555 0100\r\n"
                          "BDAY;VALUE=date:2004-07-19\r\n"
                          "END:VCARD\r\n"
                          "begin:vcard\n"
                          "version:4.0\n"
                          "item1.FN;LANGUAGE=en:Smith\\, John\\; Jr.\\nthe second\n"
                          "NOTE;ALTID=\"a:b\":not read\n"
                          "BDAY:19551130\n"
                          "end:vcard\n"
                          "BEGIN:VCARD\r\n"
                          "VERSION:4.0\r\n"
                          "FN:A name folded over\r\n"
                          "  three lines, with\r\n"
                          "\t a tab\r\n"
                          "BDAY:1980-02-01T10:30:00Z\r\n"
                          "END:VCARD\r\n";
  const TImportResult r = ReadPeopleVCard(file);
  EXPECT_TRUE(r.Error.isEmpty());
  EXPECT_TRUE(r.Skipped.isEmpty()) << r.Skipped.value(0).Reason.toStdString();
  // The name comes from FN, with the group prefix "item1." and the parameters dropped and the
  // backslash escapes undone. Unfolding removes the line break and exactly one space or tab, so
  // the second space before "three" remains as the space between the words. The time after the T
  // in the last birthday is ignored.
  EXPECT_EQ(r.People, (TPeople{{QString::fromUtf8("Zoë Brennan"), QDate(2004, 7, 19)},
                               {"Smith, John; Jr.\nthe second", QDate(1955, 11, 30)},
                               {"A name folded over three lines, with a tab", QDate(1980, 2, 1)}}));
}

TEST(VCard, SkipsEveryCardThatGivesNoPersonAndSaysWhy) {
  const QByteArray file =
      "BEGIN:VCARD\nVERSION:4.0\nFN:Good\nBDAY:20000229\nEND:VCARD\n"  // 1-5
      "BEGIN:VCARD\nVERSION:4.0\nFN:No Birthday\nEND:VCARD\n"          // 6-9
      "BEGIN:VCARD\nVERSION:4.0\nFN:No Year\nBDAY:--0201\nEND:VCARD\n" // 10-14
      "BEGIN:VCARD\nVERSION:4.0\nFN:Text\nBDAY;VALUE=text:circa 1800\n"
      "END:VCARD\n"                                                      // 15-19
      "BEGIN:VCARD\nVERSION:4.0\nFN:Bad Day\nBDAY:19800230\nEND:VCARD\n" // 20-24
      "BEGIN:VCARD\nVERSION:2.1\nFN:Old\nBDAY:19800101\nEND:VCARD\n"     // 25-29
      "BEGIN:VCARD\nVERSION:4.0\nBDAY:19800101\nEND:VCARD\n"             // 30-33
      "stray text\n"                                                     // 34
      "BEGIN:VCARD\nVERSION:4.0\nFN:Cut Off\n"                           // 35-37
      "BEGIN:VCARD\nVERSION:3.0\nFN:Last\nBDAY:1990-12-31\nEND:VCARD\n"  // 38-42
      "BEGIN:VCARD\nVERSION:4.0\nFN:Unfinished\nBDAY:19800101\n";        // 43-46
  const TImportResult r = ReadPeopleVCard(file);
  // A new BEGIN inside an open card gives up that card and starts the next, so "Last" is read
  // although "Cut Off" before it never ended.
  EXPECT_EQ(r.People, (TPeople{{"Good", QDate(2000, 2, 29)}, {"Last", QDate(1990, 12, 31)}}));
  ExpectSkipped(r, {{6, "\"No Birthday\" has no birthday"},
                    {13, "no year"},
                    {18, "a text, not a date"},
                    {23, "impossible date \"19800230\""},
                    {25, "version \"2.1\""},
                    {30, "without a name"},
                    {34, "outside a vCard"},
                    {35, "no END:VCARD"},
                    {43, "no END:VCARD"}});
}

TEST(VCard, TheWriterGivesVersion4FoldedWithoutCuttingALetter) {
  // Comma, semicolon and backslash are each escaped with a backslash; the C++ literal doubles them
  // once more. The date is written without hyphens, its year padded to four digits.
  EXPECT_EQ(WritePeopleVCard({{"Smith, John; Jr.\\", QDate(980, 2, 1)}}),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Smith\\, John\\; Jr.\\\\\r\nBDAY:09800201\r\n"
            "END:VCARD\r\n");
  // 100 two-byte letters: the FN line is folded, every physical line at most
  // 75 bytes and valid UTF-8 on its own.
  const QString longName = QString(100, QChar(0x00EB));
  const QByteArray card = WritePeopleVCard({{longName, QDate(1980, 1, 1)}});
  const QList<QByteArray> lines = card.split('\n');
  int folded = 0;
  // The split leaves a CR at the end of each line, which must go before the length is measured.
  // The loop works on a copy, so the list keeps its lines unchanged.
  for (QByteArray line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    EXPECT_LE(line.size(), 75) << line.toStdString();
    // Decoding happens only when the result is turned into a QString, so that conversion must come
    // before hasError. A letter cut in two would leave its second byte after the next line's
    // leading space, where a decoder that starts afresh finds it invalid.
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)QString(decoder(line));
    EXPECT_FALSE(decoder.hasError()) << line.toStdString();
    folded += line.startsWith(' ');
  }
  // "FN:" and 200 bytes of letters make 203 bytes. The first line holds 3 + 72 bytes, 36 letters;
  // the next holds a space and 74 bytes, 37 letters; the last 27 letters go on a third line.
  EXPECT_EQ(folded, 2);
  EXPECT_EQ(ReadPeopleVCard(card).People, (TPeople{{longName, QDate(1980, 1, 1)}}));
}

class Exchange : public PeopleFolder {};

TEST_F(Exchange, EveryKindOfNameSurvivesExportAndImportInBothFormats) {
  // The import trims white space at the ends of a name; these have none.
  const TPeople people = AwkwardPeople();
  for (const char *file : {"out/people.csv", "out/people.vcf"}) {
    SCOPED_TRACE(file);
    QDir().mkpath(Path("out"));
    QString error;
    // Stops the test if the export fails, since the import below needs the file it wrote.
    ASSERT_TRUE(ExportPeople(Path(file), people, FormatOfFileName(file), error))
        << error.toStdString();
    // The import is given only the path, so it has to find the format by itself.
    const TImportResult back = ImportPeople(Path(file));
    EXPECT_TRUE(back.Error.isEmpty()) << back.Error.toStdString();
    EXPECT_TRUE(back.Skipped.isEmpty());
    EXPECT_EQ(back.People, people);
  }
  EXPECT_TRUE(Read("out/people.vcf").startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
  EXPECT_TRUE(Read("out/people.csv").startsWith("name,born\r\n"));
}

TEST_F(Exchange, TheContentNotTheNameSaysWhichFormatAFileHas) {
  // The byte order mark, the blank line and the indentation before BEGIN must not hide that this
  // is a vCard.
  Write("contacts.txt", "\xEF\xBB\xBF\r\n  BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\n"
                        "BDAY:1980-02-01\r\nEND:VCARD\r\n");
  Write("list.vcf", "name,born\nBert,1990-04-03\n");
  EXPECT_EQ(ImportPeople(Path("contacts.txt")).People, (TPeople{{"Anna", QDate(1980, 2, 1)}}));
  EXPECT_EQ(ImportPeople(Path("list.vcf")).People, (TPeople{{"Bert", QDate(1990, 4, 3)}}));
  // Only the last extension counts, in upper or lower case, and a name without one means CSV.
  EXPECT_EQ(FormatOfFileName("a/B.VCARD"), TPeopleFormat::VCard);
  EXPECT_EQ(FormatOfFileName("a.vcf.csv"), TPeopleFormat::Csv);
  EXPECT_EQ(FormatOfFileName("people"), TPeopleFormat::Csv);
}

TEST_F(Exchange, FilesThatCannotBeReadOrWrittenSayWhy) {
  EXPECT_TRUE(ImportPeople(Path("missing.csv")).Error.contains("cannot be read"));
  QDir().mkpath(Path("folder.csv"));
  EXPECT_TRUE(ImportPeople(Path("folder.csv")).Error.contains("folder"));
  Write("huge.csv", "");
  // Growing the empty file sets its size one byte past the limit without any contents being
  // written by the test.
  QFile(Path("huge.csv")).resize(MaxPeopleFileSize + 1);
  EXPECT_TRUE(ImportPeople(Path("huge.csv")).Error.contains("larger than"));

  // Export where no file can be: the reason, and nothing left behind.
  Write("blocked", "a file, not a folder");
  QString error;
  // A file stands where the parent folder should be, so this path cannot be created by any user.
  EXPECT_FALSE(
      ExportPeople(Path("blocked/people.csv"), AwkwardPeople(), TPeopleFormat::Csv, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(Read("blocked"), "a file, not a folder");
}

} // namespace

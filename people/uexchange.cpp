/*
 * Moves lists of people between files and memory by handing the bytes to the CSV or vCard code.
 * Import picks the reader from the content, so a vCard saved as list.csv is still read as a vCard,
 * while export is told the format by its caller.
 */
#include "people/uexchange.h"

#include "people/ucsv.h"
#include "people/uvcard.h"

#include <QFileInfo>

namespace {

// Whether Data holds vCards: its first text, after a byte order mark and
// white space, is BEGIN:VCARD.
bool LooksLikeVCard(const QByteArray &Data) {
  QByteArrayView bytes(Data);
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
  const QByteArrayView start = bytes.trimmed();
  // The size test comes first because first(11) needs at least 11 bytes; a shorter or empty file
  // counts as CSV.
  return start.size() >= 11 && start.first(11).compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0;
}

} // namespace

TPeopleFormat FormatOfFileName(const QString &FileName) {
  const QString suffix = QFileInfo(FileName).suffix().toLower();
  return suffix == u"vcf" || suffix == u"vcard" ? TPeopleFormat::VCard : TPeopleFormat::Csv;
}

TImportResult ImportPeople(const QString &FileName) {
  QByteArray data;
  TImportResult result;
  if (!ReadPeopleFile(FileName, data, result.Error)) return result;
  return LooksLikeVCard(data) ? ReadPeopleVCard(data) : ReadPeopleCsv(data);
}

bool ExportPeople(const QString &FileName, const TPeople &People, TPeopleFormat Format,
                  QString &Error) {
  const QByteArray data =
      Format == TPeopleFormat::VCard ? WritePeopleVCard(People) : WritePeopleCsv(People);
  return WriteFileAtomically(FileName, data, Error);
}

#pragma once
// People as CSV (RFC 4180): a header line "name,born", then one person a
// line, the name quoted when it holds a comma, a double quote or a line
// break, the date as YYYY-MM-DD, lines ended by CR LF, UTF-8.
//
// The reader takes UTF-8 with or without a byte order mark, lines ended by
// CR LF, LF or CR, quoted fields over several lines, and dates as dd.mm.yyyy
// or yyyy-mm-dd. A first line naming the columns (name, and born, "birth
// date" or birthday, in any order and case, other columns ignored) says where
// they are; without one the name comes first and the date second. Blank lines
// are passed over; every other line that gives no person is skipped and
// reported with its line number.
#include "people/upeople.h"

#include <QByteArray>

TImportResult ReadPeopleCsv(const QByteArray &Data);
QByteArray WritePeopleCsv(const TPeople &People);

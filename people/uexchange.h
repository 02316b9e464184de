#pragma once
// Import and export of the list of people: CSV and vCard files (see ucsv.h
// and uvcard.h for the two formats).
#include "people/upeople.h"

#include <QString>

enum class TPeopleFormat { Csv, VCard };

// The format a file name asks for: vCard for ".vcf" and ".vcard" (in any
// case), CSV for everything else.
TPeopleFormat FormatOfFileName(const QString &FileName);

// Reads the people of a CSV or vCard file; which of the two it is, its
// content says (a vCard begins with BEGIN:VCARD). A file that cannot be read
// at all gives no people and Error.
TImportResult ImportPeople(const QString &FileName);

// Writes People to FileName in Format, atomically: on failure the file is as
// it was, and the reason is in Error.
bool ExportPeople(const QString &FileName, const TPeople &People, TPeopleFormat Format,
                  QString &Error);

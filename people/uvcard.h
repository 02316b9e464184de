#pragma once
// People as vCards: one card per person with its formatted name (FN) and
// birthday (BDAY).
//
// The writer gives vCard 4.0 (RFC 6350): BEGIN, VERSION, FN, BDAY as
// YYYYMMDD, END, lines ended by CR LF and folded after 75 bytes, UTF-8.
//
// The reader takes vCard 3.0 and 4.0 cards (RFC 2426, RFC 6350) in UTF-8 with
// or without a byte order mark: folded lines, property groups ("item1.FN"),
// parameters, escaped text (\n \, \; \\), and birthdays as YYYY-MM-DD or
// YYYYMMDD, with or without a time after them. Every other property is
// ignored. A card without a name or without a birthday with a year, a card
// of another version and a card without its END line give no person; each
// is reported with the line it begins on (a birthday's problem with the
// BDAY line), as is text outside any card.
#include "people/upeople.h"

#include <QByteArray>

TImportResult ReadPeopleVCard(const QByteArray &Data);
QByteArray WritePeopleVCard(const TPeople &People);

// Fuzzes the three readers of lists of people (people.json, CSV, vCard) with
// the same input: none may crash, and what each reads, written by its own
// writer, reads back to the same people with nothing skipped.
#include "people/ucsv.h"
#include "people/upeoplestore.h"
#include "people/uvcard.h"

#include <cstdlib>

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const QByteArray input(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));

  const TPeopleRead json = DecodePeopleJson(input);
  const TPeopleRead jsonAgain = DecodePeopleJson(EncodePeopleJson(json.People));
  Check(jsonAgain.Problems.isEmpty() && jsonAgain.People == json.People);

  const TImportResult csv = ReadPeopleCsv(input);
  const TImportResult csvAgain = ReadPeopleCsv(WritePeopleCsv(csv.People));
  Check(csvAgain.Skipped.isEmpty() && csvAgain.People == csv.People);

  const TImportResult vcard = ReadPeopleVCard(input);
  const TImportResult vcardAgain = ReadPeopleVCard(WritePeopleVCard(vcard.People));
  Check(vcardAgain.Skipped.isEmpty() && vcardAgain.People == vcard.People);

  for (const TImportResult *r : {&csv, &vcard})
    for (const TSkippedLine &s : r->Skipped)
      Check(s.Line >= 1 && !s.Reason.isEmpty());
  return 0;
}

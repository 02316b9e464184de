/*
 * Turns vCard bytes into people and people into vCard bytes. Reading goes in stages: the bytes
 * become text, folded lines are joined, each non-blank line is split into a property, and one card
 * at a time gathers its properties until its END line makes it a person or a skipped entry with a
 * line number. Joining has to come before parsing, and escapes are undone last, on the values
 * alone. A bad line or card is noted and reading goes on; a decoding error ends it at once.
 * Writing escapes a name first and folds the finished line afterwards.
 */
#include "people/uvcard.h"

#include <QStringList>

namespace {

// A content line after unfolding: the physical line it begins on and its text.
struct TContentLine {
  int Line;
  QString Text;
};

// Splits the text at CR LF, LF or CR and joins folded lines: a line that
// begins with a space or a tab continues the one before it, without that
// first character.
QList<TContentLine> Unfold(const QString &Text) {
  QList<TContentLine> lines;
  int line = 1;
  qsizetype pos = 0;
  while (pos < Text.size()) {
    qsizetype end = pos;
    while (end < Text.size() && Text[end] != u'\r' && Text[end] != u'\n')
      ++end;
    const QStringView physical = QStringView(Text).sliced(pos, end - pos);
    // A joined line keeps the number of its first physical line, while the counter still advances
    // for each physical one, so later reports stay exact. A first line that begins with a space
    // has nothing to continue and stands alone.
    if (!lines.isEmpty() && !physical.isEmpty() && (physical[0] == u' ' || physical[0] == u'\t'))
      lines.last().Text += physical.sliced(1);
    else
      lines.append({line, physical.toString()});
    // CR LF is one line break.
    pos = end + 1;
    if (end < Text.size() && Text[end] == u'\r' && pos < Text.size() && Text[pos] == u'\n') ++pos;
    ++line;
  }
  return lines;
}

// One property: its name in upper case without a group, its parameters in
// upper case, its raw value.
struct TProperty {
  QString Name;
  QStringList Parameters;
  QString Value;
};

// False when the line has no ':' outside quoted parameter values.
bool ParseProperty(const QString &Line, TProperty &Property) {
  // Quotes are tracked so that a colon inside a parameter does not end it: FN;X="a:b":Anna splits
  // at the second colon and gives the value Anna.
  bool quoted = false;
  qsizetype colon = -1;
  for (qsizetype i = 0; i < Line.size() && colon < 0; ++i) {
    if (Line[i] == u'"') quoted = !quoted;
    if (Line[i] == u':' && !quoted) colon = i;
  }
  if (colon < 0) return false;
  QStringList parts;
  QString part;
  quoted = false;
  for (qsizetype i = 0; i < colon; ++i) {
    const QChar c = Line[i];
    if (c == u'"') quoted = !quoted;
    if (c == u';' && !quoted) {
      parts << part;
      part.clear();
    } else {
      part += c;
    }
  }
  parts << part;
  // There is at least one part here, because the text after the last semicolon is appended even
  // when empty. A group is cut off up to the last dot: item1.FN becomes ITEM1.FN, then FN.
  QString name = parts.takeFirst().trimmed().toUpper();
  if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0) name = name.mid(dot + 1);
  Property.Name = name;
  Property.Parameters.clear();
  for (const QString &p : parts)
    Property.Parameters << p.trimmed().toUpper();
  Property.Value = Line.mid(colon + 1);
  return true;
}

// A text value with its escapes undone: \n or \N a line break, \, \; \\ the
// character itself.
QString Unescape(const QString &Value) {
  QString text;
  for (qsizetype i = 0; i < Value.size(); ++i) {
    // One pass from left to right consumes each escape as a pair, so an escaped backslash followed
    // by n stays a backslash and an n. A lone backslash at the end is kept as it is.
    if (Value[i] == u'\\' && i + 1 < Value.size()) {
      const QChar next = Value[++i];
      text += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
    } else {
      text += Value[i];
    }
  }
  return text;
}

// The counterpart of Unescape. A raw line break would end the content line, so it is written as an
// escape; CR is dropped, which makes CR LF a single \n.
QString Escape(const QString &Text) {
  QString value;
  for (const QChar c : Text) {
    if (c == u'\\' || c == u',' || c == u';') value += u'\\';
    if (c == u'\n') {
      value += QStringLiteral("\\n");
      continue;
    }
    if (c == u'\r') continue;
    value += c;
  }
  return value;
}

// Accepts ASCII digits only, and gives false for empty text.
bool AllDigits(QStringView Text) {
  for (const QChar c : Text)
    if (c < u'0' || c > u'9') return false;
  return !Text.isEmpty();
}

// The date of a BDAY value, or an invalid date with the reason.
QDate BirthdayOf(const TProperty &Property, QString &Problem) {
  // ParseProperty has already put the parameters in upper case, so an exact comparison finds
  // value=text as well.
  for (const QString &p : Property.Parameters)
    if (p == u"VALUE=TEXT") {
      Problem = QStringLiteral("the birthday is a text, not a date: %1")
                    .arg(QuotedForMessage(Unescape(Property.Value)));
      return {};
    }
  QString value = Property.Value.trimmed();
  if (const qsizetype t = value.indexOf(u'T'); t >= 0) value.truncate(t); // a date-time
  if (value.startsWith(QStringLiteral("--"))) {
    Problem = QStringLiteral("the birthday has no year");
    return {};
  }
  QDate date;
  // Both spellings go through the same date check: 19800201 is rebuilt as 1980-02-01 first.
  if (value.size() == 8 && AllDigits(value))
    date = ParseIsoDate(value.left(4) + u'-' + value.mid(4, 2) + u'-' + value.mid(6, 2));
  else if (value.size() == 10)
    date = ParseIsoDate(value);
  if (date.isValid()) return date;
  // Reached only when no valid date came out, so this just picks the reason: 1980 has only a year,
  // 19800230 has the shape of a date but names no real day, and anything else is not a date.
  if (AllDigits(value) && value.size() == 4)
    Problem = QStringLiteral("the birthday has only a year");
  else if ((value.size() == 8 && AllDigits(value)) ||
           (value.size() == 10 && AllDigits(value.left(4)) && value[4] == u'-'))
    Problem = QStringLiteral("impossible date %1").arg(QuotedForMessage(Property.Value.trimmed()));
  else
    Problem = QStringLiteral("the birthday is not a date: %1")
                  .arg(QuotedForMessage(Property.Value.trimmed()));
  return {};
}

// A card being read: where it begins and what it has given so far.
struct TCard {
  // HasBorn with an invalid Born means that a BDAY line was found but could not be used;
  // BornProblem then holds the reason and BornLine the place.
  int Line = 0;
  QString Version;
  QString Name;
  bool HasName = false;
  QDate Born;
  int BornLine = 0;
  QString BornProblem;
  bool HasBorn = false;
};

// Adds either one person or one skipped entry, since each failed check returns. A card that gave
// no version passes the first check.
void FinishCard(const TCard &Card, TImportResult &Result) {
  if (!Card.Version.isEmpty() && Card.Version != u"3.0" && Card.Version != u"4.0") {
    Result.Skipped.append(
        {Card.Line, QStringLiteral("a vCard of version %1; only 3.0 and 4.0 are read")
                        .arg(QuotedForMessage(Card.Version))});
    return;
  }
  const QString name = Card.Name.trimmed();
  if (!Card.HasName || name.isEmpty()) {
    Result.Skipped.append({Card.Line, QStringLiteral("a vCard without a name (FN)")});
    return;
  }
  if (const QString problem = NameProblem(name); !problem.isEmpty()) {
    Result.Skipped.append({Card.Line, problem});
    return;
  }
  if (!Card.HasBorn) {
    Result.Skipped.append(
        {Card.Line, QStringLiteral("%1 has no birthday (BDAY)").arg(QuotedForMessage(name))});
    return;
  }
  if (!Card.Born.isValid()) {
    Result.Skipped.append(
        {Card.BornLine, QStringLiteral("%1: %2").arg(QuotedForMessage(name), Card.BornProblem)});
    return;
  }
  Result.People.append({name, Card.Born});
}

// Appends Line to Out folded after 75 bytes: the continuation lines begin with
// a space, and no UTF-8 sequence is cut.
void AppendFolded(QByteArray &Out, const QString &Line) {
  constexpr qsizetype Limit = 75;
  const QByteArray bytes = Line.toUtf8();
  qsizetype pos = 0;
  qsizetype room = Limit;
  while (bytes.size() - pos > room) {
    qsizetype cut = pos + room;
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence, so the cut moves back to where the
    // character begins. With a two-byte character at offsets 74 and 75, the first line ends after
    // 74 bytes.
    while (cut > pos && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
      --cut;
    Out += bytes.mid(pos, cut - pos) + "\r\n ";
    pos = cut;
    // The leading space counts towards the limit, leaving 74 bytes of text: 160 ASCII bytes are
    // written as 75, 74 and 11.
    room = Limit - 1;
  }
  Out += bytes.mid(pos) + "\r\n";
}

} // namespace

TImportResult ReadPeopleVCard(const QByteArray &Data) {
  TImportResult result;
  const QString text = DecodeUtf8Text(Data, result.Error);
  if (!result.Error.isEmpty()) return result;

  bool inCard = false;
  TCard card;
  for (const TContentLine &line : Unfold(text)) {
    if (line.Text.trimmed().isEmpty()) continue;
    TProperty property;
    if (!ParseProperty(line.Text, property)) {
      result.Skipped.append({line.Line, inCard ? QStringLiteral("not a vCard line (no ':')")
                                               : QStringLiteral("text outside a vCard")});
      continue;
    }
    const QString value = property.Value.trimmed();
    if (property.Name == u"BEGIN" && value.compare(u"VCARD", Qt::CaseInsensitive) == 0) {
      if (inCard)
        result.Skipped.append(
            {card.Line, QStringLiteral("the vCard beginning here has no END:VCARD")});
      // A fresh card keeps the name and birthday of an unfinished one from leaking into the next.
      card = TCard();
      card.Line = line.Line;
      inCard = true;
      continue;
    }
    if (!inCard) {
      result.Skipped.append({line.Line, QStringLiteral("text outside a vCard")});
      continue;
    }
    if (property.Name == u"END" && value.compare(u"VCARD", Qt::CaseInsensitive) == 0) {
      FinishCard(card, result);
      inCard = false;
    } else if (property.Name == u"VERSION") {
      card.Version = value;
    } else if (property.Name == u"FN" && !card.HasName) {
      // The first FN counts, even an empty one, and later ones are ignored. It is stored
      // untrimmed; FinishCard trims it after the escapes are undone.
      card.Name = Unescape(property.Value);
      card.HasName = true;
    } else if (property.Name == u"BDAY" && !card.HasBorn) {
      // Set before the date is known to be good, so a later BDAY does not replace a first one that
      // failed.
      card.HasBorn = true;
      card.BornLine = line.Line;
      card.Born = BirthdayOf(property, card.BornProblem);
    }
  }
  if (inCard)
    result.Skipped.append({card.Line, QStringLiteral("the vCard beginning here has no END:VCARD")});
  return result;
}

QByteArray WritePeopleVCard(const TPeople &People) {
  QByteArray out;
  for (const TPerson &person : People) {
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    // Only the name can make a line long, so only this line is folded. A fold may fall between a
    // backslash and its character; the reader joins lines before it undoes escapes, so the name
    // still comes back whole.
    AppendFolded(out, QStringLiteral("FN:") + Escape(person.Name));
    out += "BDAY:" + IsoDateText(person.Born).remove(u'-').toLatin1() + "\r\nEND:VCARD\r\n";
  }
  return out;
}

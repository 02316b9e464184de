#pragma once
// The format settings every date text and every number-to-text conversion of
// the program uses, fixed at start-up whatever the user's regional settings
// are, and not following later changes of them.
#include <QString>

struct TFormatSettings {
  static constexpr const char *ShortDateFormat = "dd.MM.yyyy";
  static constexpr char DateSeparator = '.';
  static constexpr char DecimalSeparator = '.';
  static constexpr const char *ShortTimeFormat = "hh:mm";
  static constexpr const char *LongTimeFormat = "hh:mm:ss";
  static constexpr char TimeSeparator = ':';
};

// The maker, the first part of the program's settings and data folders.
inline constexpr const char *OrganizationName = "Tarnwell";

// Applies the settings above to the running process: the application's and
// the organisation's names, Qt's default locale (numbers with '.', no digit
// grouping) and the C library's numeric locale. Call once, after the
// QApplication exists.
void FixFormatSettings();

#pragma once
// Reads PDF files the program wrote with poppler's command-line tools
// (poppler-utils): the page count and size, the text, and a page rendered
// to an image, so tests can look at a PDF as a reader would.
#include "tests/common/run_process.h"

#include <QImage>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pdf_pages {

// What a poppler tool wrote on standard output; empty when it failed.
inline QString Run(const QString &Tool, const QStringList &Args) {
  TCommand command{Tool.toStdString(), {}, {}, {}};
  for (const QString &a : Args)
    command.Args.push_back(a.toStdString());
  const TProcessResult r = RunProcess(command);
  if (r.TimedOut || r.Status != 0) {
    ADD_FAILURE() << Tool.toStdString() << " failed: " << r.Err;
    return QString();
  }
  return QString::fromStdString(r.Out);
}

struct TInfo {
  int Pages = 0;
  QSizeF Size; // of the first page, in points
};

inline TInfo Info(const QString &File) {
  const QString out = Run(QStringLiteral("pdfinfo"), {File});
  TInfo info;
  const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
  if (pages.hasMatch()) info.Pages = pages.captured(1).toInt();
  const auto size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
  if (size.hasMatch()) info.Size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
  return info;
}

inline QString Text(const QString &File) {
  return Run(QStringLiteral("pdftotext"), {File, QStringLiteral("-")});
}

// The first page at Dpi dots per inch.
inline QImage FirstPage(const QString &File, int Dpi) {
  QTemporaryDir dir;
  const QString stem = dir.filePath(QStringLiteral("page"));
  Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                   QStringLiteral("-r"), QString::number(Dpi), File, stem});
  return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace pdf_pages

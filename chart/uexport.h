#pragma once
// The chart leaves the screen: a standard panel's picture as an image, as
// vectors on any QPainter, in a file of one of five formats, and on a printed
// page. Every one of them is the panel's own two paint passes run onto
// another drawing output (TStandartPanel::PaintOnto): the bitmap formats get
// the very pixels of the screen, the vector ones draw the same drawers
// through a painter output (uoutput_painter). The screen and the panel's
// state are left as they were, also in black and white.
#include "chart/uspanel.h"

#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QIODevice;
class QPaintDevice;

enum class TChartFormat { Png, Bmp, Jpg, Svg, Pdf };

// The format of a name as the menu and the command line give it ("PNG",
// "jpg", ...); none for any other.
std::optional<TChartFormat> ChartFormatNamed(const QString &Name);
// The format a file name's extension stands for: .png, .bmp, .jpg or .jpeg,
// .svg, .pdf, in any case; none for any other.
std::optional<TChartFormat> ChartFormatOfFile(const QString &FileName);
// "PNG", "BMP", "JPG", "SVG", "PDF".
QString ChartFormatName(TChartFormat Format);
// The extension without the dot: "png", "bmp", "jpg", "svg", "pdf".
QString ChartFormatSuffix(TChartFormat Format);
// A file dialog's name filter, e.g. "PNG image (*.png)".
QString ChartFormatFilter(TChartFormat Format);
// File with the format's extension added, unless its extension already is
// the format's (in any case; .jpeg counts for JPG).
QString WithChartSuffix(const QString &File, TChartFormat Format);

// What the SVG export draws on: a paint device that writes an SVG drawing of
// Size pixels at Dpi, titled Title, into Output once the painter on it ends;
// null, with the reason in Error, when there is none. This library does not
// link Qt SVG: the program gets the device from its output module
// (app/uoutputmodule.h), the tools and the tests from cyclara_chart_svg,
// which sets its maker as it is linked in (chart/usvggenerator.h).
using TSvgDeviceMaker = std::unique_ptr<QPaintDevice> (*)(QIODevice &Output, const QSize &Size,
                                                          int Dpi, const QString &Title,
                                                          QString &Error);
// The maker ChartFileData and SaveChart use from now on; without one, an SVG
// export fails.
void SetSvgDeviceMaker(TSvgDeviceMaker Maker);

// The chart as the panel shows it, at the panel's size, in black and white
// when BlackAndWhite; a null image when the panel paints nothing.
QImage ChartImage(TStandartPanel &Panel, bool BlackAndWhite);

// The chart for the clipboard: the picture of ChartImage both as an image
// (what QClipboard::setImage hands over) and as PNG data ("image/png"), for
// programs that take only one of them; none when the panel paints nothing.
// The caller owns it until it gives it to the clipboard.
QMimeData *ChartMimeData(TStandartPanel &Panel);

// The chart laid out for Width x Height pixels, drawn with Painter as vectors
// into 0..Width x 0..Height of its coordinates, clipped to that extent. The
// painter's transform places and scales it. False when nothing is drawn.
bool DrawChart(TStandartPanel &Panel, QPainter &Painter, int32_t Width, int32_t Height,
               bool BlackAndWhite);

// The bytes of the chart's file at the panel's size: PNG, BMP, JPG (quality
// 95) with the pixels of ChartImage, SVG and PDF as vectors of that size (one
// pixel 1/96 inch). False, with the reason in Error, for a panel without a
// picture.
bool ChartFileData(TStandartPanel &Panel, TChartFormat Format, bool BlackAndWhite, QByteArray &Data,
                   QString &Error);

// Writes ChartFileData into File, under a temporary name beside it that is
// renamed into place once every byte is written (TAtomicFileStream), so a
// failure leaves no file (and an existing one untouched). Then Error holds
// the file name and the system's reason ("Cannot open file "...". Permission
// denied") and the result is false.
bool SaveChart(TStandartPanel &Panel, const QString &File, TChartFormat Format, bool BlackAndWhite,
               QString &Error);
// The same for a file named by the bytes the system names it with
// (QFile::encodeName of a name; a name from the command line as it came),
// which need not be valid text: QString holds no byte that is not part of a
// character, so such a name would change on its way through one.
bool SaveChartFile(TStandartPanel &Panel, const QByteArray &NativeFile, TChartFormat Format,
                   bool BlackAndWhite, QString &Error);

// One printed page in Page (device pixels of the painter's device, whose
// resolution is Dpi): Title in a line of Arial 10 pt bold at the top and the
// chart below it, filling the rest. The page is laid out at 96 pixels per
// inch of paper, so the chart's one-pixel lines are 1/96 inch wide and its
// 8-point labels 8 points high on paper, drawn as vectors at the device's
// full resolution.
void DrawChartPage(TStandartPanel &Panel, QPainter &Painter, const QRect &Page, int Dpi,
                   const QString &Title, bool BlackAndWhite);

#pragma once
// A drawing output over a QPainter on any paint device: an SVG generator, a
// PDF writer, a printer. The drawers draw through it exactly as through the
// bitmap output, and the result is vectors: lines, markers, fills and text
// that stay crisp at any zoom.
//
// Its pen, brush, font and pen position follow the rules of the canvas
// outputs, because it is one, over a canvas without an image: setting the
// brush colour makes a clear brush solid, Ellipse leaves the brush clear,
// TextOut moves the pen to the end of the text, text is measured in the
// canvas font. What differs is only where the figures go:
//  - a drawing-area pixel (X, Y) is the unit square X..X+1 x Y..Y+1 of the
//    painter's coordinates, so a chart laid out for W x H pixels fills
//    0..W x 0..H (the painter's transform may scale it, e.g. for a printer);
//  - lines run between pixel centres, one unit wide with round ends, so a
//    polyline has no gaps at its joints;
//  - fills cover their rectangle exactly (right and bottom edges exclusive);
//  - the not-XOR pen mode has no vector form and draws like the copy mode;
//  - block copies have no pixels to copy and do nothing.
// Nothing is clipped: the owner clips the painter to the drawing's extent.
#include "chart/uoutput_canvas.h"

#include <QPainter>
#include <QPen>

class TPainterOutput : public TCanvasOutput {
public:
  // Painter is not owned and must stay active while the output draws.
  TPainterOutput(QPainter *Painter, int32_t Width, int32_t Height);
  ~TPainterOutput() override;

  void LineTo(int32_t X, int32_t Y) override;
  void Clear() override;
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
           int32_t Y4) override;
  void Triangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) override;
  void FilledTriangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
                      int32_t Y3) override;
  void TextOut(int32_t X, int32_t Y, const QString &Text) override;
  void FillRect(const TRect &R, TColor Color) override;

  QPainter *Painter() const { return FPainter; }

private:
  // The canvas pen as a Qt pen for lines and outlines (none for the clear pen).
  QPen LinePen() const;
  // Fills R, in surface coordinates, with the canvas brush.
  void Fill(const TRect &R);

  QPainter *FPainter;
  // Holds the pen, brush, font and pen position; it has no image to draw on.
  TCanvas FState;
};

#pragma once
// The device-independent drawing output every drawer paints through. It keeps
// a record of the pen and brush settings last given to it and an origin
// rectangle: the origin's Left and Top are added to every coordinate of
// MoveTo, LineTo, Ellipse, Arc, Triangle, FilledTriangle, TextOut and FillRect,
// so a drawer always works in coordinates of its own drawing area. Clear,
// CopyToCanvas and CopyFrom work in the surface's own coordinates.
//
// The base class has no surface: its drawing operations do nothing and
// FillRect is pure. TCanvasOutput (uoutput_canvas.h) draws on a canvas.
#include "platform/tcanvas.h"

#include <QString>
#include <cstdint>

class TBaseOutput {
public:
  // Stores Width and Height; the origin becomes (0, 0, Width, Height).
  TBaseOutput(int32_t Width, int32_t Height);
  virtual ~TBaseOutput();
  TBaseOutput(const TBaseOutput &) = delete;
  TBaseOutput &operator=(const TBaseOutput &) = delete;

  // The virtual operations, in the order of the virtual table.
  virtual TColor GetBrushColor();
  virtual void SetBrushColor(TColor Color);
  virtual TColor GetPenColor();
  virtual void SetPenColor(TColor Color);
  // The surface's font object itself (callers may change it in place); none here.
  virtual TFont *GetFont();
  virtual void SetFont(const TFont &Font);
  // 0 solid, 1 clear, 2..7 the hatch patterns.
  virtual void SetBrushStyle(uint8_t Style);
  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot; other values are only stored.
  virtual void SetPenStyle(int32_t Style);
  virtual void MoveTo(int32_t X, int32_t Y);
  virtual void LineTo(int32_t X, int32_t Y);
  // Width and height are 16-bit: larger values wrap (70000 gives 4464).
  virtual void SetSize(uint16_t Width, uint16_t Height);
  virtual void Clear();
  // Block copy from this output's surface at (SrcX, SrcY) onto Canvas at
  // (Dest.Left, Dest.Top); Dest.Right is the width and Dest.Bottom the height.
  virtual void CopyToCanvas(const TRect &Dest, TCanvas &Canvas, int32_t SrcX, int32_t SrcY);
  // Copies a block of Source's pixels into this output: Source.CopyToCanvas(Dest, our canvas, ...).
  virtual void CopyFrom(const TRect &Dest, TBaseOutput &Source, int32_t SrcX, int32_t SrcY);
  virtual void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  virtual void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                   int32_t X4, int32_t Y4);
  virtual void Triangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3);
  virtual void FilledTriangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
                              int32_t Y3);
  virtual int32_t TextWidth(const QString &Text);
  virtual int32_t TextHeight(const QString &Text);
  virtual void TextOut(int32_t X, int32_t Y, const QString &Text);
  // Fills R (offset by the origin, right and bottom exclusive) in Color.
  virtual void FillRect(const TRect &R, TColor Color) = 0;

  int32_t AreaWidth() const { return FOrigin.Right - FOrigin.Left; }
  int32_t AreaHeight() const { return FOrigin.Bottom - FOrigin.Top; }

  // The drawing area on the surface; the owner may assign it directly.
  TRect &Origin() { return FOrigin; }
  const TRect &Origin() const { return FOrigin; }
  void SetOrigin(const TRect &R) { FOrigin = R; }

  // The stored record of the last settings.
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t PenStyle() const { return FPenStyle; }
  TColor StoredBrushColor() const { return FBrushColor; }
  TColor StoredPenColor() const { return FPenColor; }
  uint8_t BrushStyle() const { return FBrushStyle; }

protected:
  int32_t FPenStyle = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TColor FBrushColor = 0;
  TColor FPenColor = 0;
  uint8_t FBrushStyle = 0;
  TRect FOrigin;
};

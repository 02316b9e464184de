#pragma once
// Drawing outputs on a canvas: TCanvasOutput draws on a canvas somebody else
// owns; TBitmapOutput owns an off-screen bitmap and draws on its canvas, so a
// whole picture can be composed off screen and shown with one block copy.
#include "chart/uoutput_base.h"

#include <array>
#include <memory>

class TCanvasOutput : public TBaseOutput {
public:
  // Canvas is not owned and must outlive the output.
  TCanvasOutput(TCanvas *Canvas, int32_t Width, int32_t Height);
  ~TCanvasOutput() override;

  TColor GetBrushColor() override;
  void SetBrushColor(TColor Color) override;
  TColor GetPenColor() override;
  void SetPenColor(TColor Color) override;
  TFont *GetFont() override;
  void SetFont(const TFont &Font) override;
  void SetBrushStyle(uint8_t Style) override;
  void SetPenStyle(int32_t Style) override;
  void MoveTo(int32_t X, int32_t Y) override;
  void LineTo(int32_t X, int32_t Y) override;
  void Clear() override;
  void CopyToCanvas(const TRect &Dest, TCanvas &Canvas, int32_t SrcX, int32_t SrcY) override;
  void CopyFrom(const TRect &Dest, TBaseOutput &Source, int32_t SrcX, int32_t SrcY) override;
  // Pen colour from the stored record; leaves the canvas brush clear.
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
           int32_t Y4) override;
  void Triangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) override;
  void FilledTriangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
                      int32_t Y3) override;
  int32_t TextWidth(const QString &Text) override;
  int32_t TextHeight(const QString &Text) override;
  void TextOut(int32_t X, int32_t Y, const QString &Text) override;
  void FillRect(const TRect &R, TColor Color) override;

  TCanvas *Canvas() const { return FCanvas; }

protected:
  // A point and a rectangle of the drawing area on the surface: shifted by
  // the origin's Left and Top, saturating far outside instead of wrapping.
  TPoint At(int32_t X, int32_t Y) const;
  TRect AtRect(const TRect &R) const;
  // The triangle's corners on the surface, closed back to the first.
  std::array<TPoint, 4> ClosedTriangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
                                       int32_t Y3) const;

  TCanvas *FCanvas;
};

class TBitmapOutput : public TCanvasOutput {
public:
  // Creates a Width x Height bitmap and draws on its canvas.
  TBitmapOutput(int32_t Width, int32_t Height);
  ~TBitmapOutput() override;

  // Stores the 16-bit size, then resizes the bitmap (width first, then
  // height); the origin rectangle is left as it was.
  void SetSize(uint16_t Width, uint16_t Height) override;

  TBitmap &Bitmap() { return *FBitmap; }

private:
  std::unique_ptr<TBitmap> FBitmap;
};

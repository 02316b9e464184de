#pragma once
// The fonts' set-up, on a thread of its own while the program starts.
//
// The first text a Qt program lays out waits for Qt's font database: on
// Linux fontconfig reads its configuration and its caches, Qt lists every
// font it offers and, for each family the desktop lacks ("MS Sans Serif",
// "Arial"), asks fontconfig which fonts stand in for it. That is close to
// half of what Cyclara runs before its chart is on the screen
// (docs/startup.md), and none of it needs a window. So it runs on a thread
// of its own, on another processor where there is one: fontconfig's part
// from the program's first line, beside the making of the application
// object; Qt's part when the program goes on with it (Cyclara: its list of
// the fonts alone, beside the showing of the window). Qt keeps its font
// database for every thread, behind a lock of its own; the thread measures
// no text, as a face it loaded would serve only itself while the main
// thread waited for that lock.
//
// On Windows there is no fontconfig; the set-up then starts no thread and
// leaves everything to the first text.
#include <memory>

class TFontSetUp {
public:
  // Starts fontconfig's part.
  TFontSetUp();
  // Finish().
  ~TFontSetUp();
  TFontSetUp(const TFontSetUp &) = delete;
  TFontSetUp &operator=(const TFontSetUp &) = delete;

  // Once the application object exists: Qt's font database, its list of
  // the fonts, on the set-up's thread. Only the first call counts, and none
  // after Finish().
  void Continue();
  // Waits until fontconfig's part is over: before the first text is laid
  // out, which would otherwise do that part a second time. Qt's part needs
  // no waiting for: a text laid out meanwhile waits for Qt's lock where the
  // thread holds it, and takes what the thread has found.
  void WaitForFontconfig();
  // Waits for the thread, which skips Qt's part if Continue() has not been
  // called: before the application object goes.
  void Finish();

private:
  struct TState;
  std::unique_ptr<TState> FState;
};

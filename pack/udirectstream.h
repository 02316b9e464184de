#pragma once
// TDirectStream: direct access to the bytes of a stream kept in memory.
#include <cstdint>

// A stream whose bytes lie in one block of memory may offer them: the codec
// then reads its input and writes its output there, without copies through
// buffers of its own. A stream may offer either side or none.
class TDirectStream {
public:
  virtual ~TDirectStream() = default;
  // The bytes from the position to the end of the stream (Count of them), or
  // null when the stream cannot lend them.
  virtual const uint8_t *ReadView(int64_t &Count) = 0;
  // Room for Count bytes from the position on, or null when there is none
  // (the caller then writes through Write).
  virtual uint8_t *WriteView(int64_t Count) = 0;
  // Moves the position on by Count bytes read from a ReadView, or written
  // into a WriteView (Written: the size grows to the new position).
  virtual void Advance(int64_t Count, bool Written) = 0;
};

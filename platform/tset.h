#pragma once
// TSet<E>: a set of at most 32 enumerators held as bits, compared as a whole
// (the font styles of the canvas, the held keys and buttons of a mouse event).
#include <cstdint>
#include <initializer_list>

// A small set of enumerators (at most 32), compared as a whole.
template <typename E> class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items)
      FBits |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet &Include(E e) {
    FBits |= Bit(e);
    return *this;
  }
  constexpr TSet &Exclude(E e) {
    FBits &= ~Bit(e);
    return *this;
  }
  // Whether every member of Other is in this set.
  constexpr bool ContainsAll(TSet Other) const { return (FBits & Other.FBits) == Other.FBits; }
  constexpr uint32_t Bits() const { return FBits; }
  friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.FBits & ~b.FBits); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }
  friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }
  static constexpr TSet FromBits(uint32_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }

private:
  static constexpr uint32_t Bit(E e) { return 1u << static_cast<unsigned>(e); }
  uint32_t FBits = 0;
};

// Fuzzes the chunk-stream decoder: whatever the bytes, DecompressStream either
// restores them or fails with an exception of ours; it never reads or writes
// outside its buffers. What it restores compresses and restores to the same
// bytes again. The block decoder is also fed the input as one block, into a
// buffer of exactly 32,768 bytes, so that any overrun is caught at once.
// Streams that lend their memory (TFastMemoryStream: the codec decodes in
// place) must fail or restore exactly as the plain streams do. The input is
// also compressed as it is: the stream's blocks (made several at once) must be
// those CompressBlock makes one at a time.
#include "pack/ulzpack.h"
#include "pack/umstream.h"
#include "platform/tstream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The blocks of the chunk stream Stream against CompressBlock on each 32 KiB
// piece of Plain.
void CheckBlocks(TLZRW1KH &codec, const std::vector<uint8_t> &Plain,
                 const std::vector<uint8_t> &Stream) {
  std::vector<uint8_t> one(TLZRW1KH::BufferSize);
  size_t at = 4;
  for (size_t from = 0; from < Plain.size(); from += TLZRW1KH::MaxBlockInput) {
    const int n = int(std::min<size_t>(TLZRW1KH::MaxBlockInput, Plain.size() - from));
    const int L = codec.CompressBlock(Plain.data() + from, one.data(), n);
    int32_t stored;
    std::memcpy(&stored, Stream.data() + at, 4);
    if (stored != L || std::memcmp(Stream.data() + at + 4, one.data(), size_t(L)) != 0)
      std::abort();
    at += 4 + size_t(L);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static TLZRW1KH codec;
  {
    const std::vector<uint8_t> plain(Data, Data + Size);
    TMemoryStream src(plain), packed;
    codec.CompressStream(&src, &packed);
    CheckBlocks(codec, plain, packed.Bytes());
  }
  codec.SkipCRC = Size > 0 && (Data[0] & 1); // both ways of treating the CRC
  TMemoryStream in(std::vector<uint8_t>(Data, Data + Size)), out;
  bool restored = false;
  try {
    codec.DecompressStream(&in, &out);
    restored = true;
  } catch (const Exception &) {
  }
  {
    TFastMemoryStream fin, fout;
    if (Size > 0) fin.WriteBuffer(Data, int64_t(Size));
    fin.SetPosition(0);
    bool same = false;
    try {
      codec.DecompressStream(&fin, &fout);
      same = true;
    } catch (const Exception &) {
    }
    if (same != restored) std::abort();
    if (fout.Size() != out.Size() || fin.Position() != in.Position()) std::abort();
    if (fout.Size() > 0 && std::memcmp(fout.Memory(), out.Memory(), size_t(out.Size())) != 0)
      std::abort();
  }
  if (restored && out.Size() <= (4 << 20)) { // larger ones only cost time
    TMemoryStream again, back;
    out.SetPosition(0);
    codec.SkipCRC = false;
    codec.CompressStream(&out, &again);
    again.SetPosition(0);
    codec.DecompressStream(&again, &back);
    if (back.Bytes() != out.Bytes()) std::abort();
    CheckBlocks(codec, out.Bytes(), again.Bytes());
  }

  if (Size >= 1 && Size <= size_t(TLZRW1KH::MaxBlockLength)) {
    auto block = std::make_unique<uint8_t[]>(Size); // exact sizes: ASan sees any overrun
    std::copy(Data, Data + Size, block.get());
    auto dst = std::make_unique<uint8_t[]>(TLZRW1KH::MaxBlockInput);
    try {
      codec.DecompressBlock(block.get(), dst.get(), int(Size));
    } catch (const ELzrw1KHCompressor &) {
    }
  }
  return 0;
}

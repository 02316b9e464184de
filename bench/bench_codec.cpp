// Our LZRW1-KH chunk streams against LZ4 (liblz4) and zlib (levels 1 and 6)
// on web-like content: the HTML and text files under /usr/share/doc and JPEG
// pictures (the about pages' own and those found under /usr/share and
// /usr/lib). Every codec compresses and restores a whole corpus as one
// stream, on two corpora in the same run: 64 KiB of text (the size of the
// program's own archives) and the full corpus. The tables after the run give
// MB/s and the size ratio per corpus, and how our figures stand against the
// goals: compression >= 1.0 x LZ4 and >= 3 x zlib-1, decompression >= 0.7 x
// LZ4 and >= 3 x zlib-1. A peer left out (by --benchmark_filter, say) is
// reported as not measured.
//
//   taskset -c 9 build/bin/bench_codec --benchmark_repetitions=7
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//   (the tables take the medians; interleaving spreads a slow spell of the
//   machine over all codecs)
// CYCLARA_BENCH_TEXT_MB / CYCLARA_BENCH_JPEG_MB cap the full corpus (8 and 2).
#include "pack/ulzpack.h"
#include "platform/tstream.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A stream over a fixed buffer, so that no codec pays for growing its output.
class TBufferStream : public TStream, public TDirectStream {
public:
  TBufferStream(uint8_t *Data, int64_t Size, int64_t Capacity)
      : FData(Data), FSize(Size), FCapacity(Capacity) {}
  int64_t Read(void *Buffer, int64_t Count) override {
    const int64_t n = std::max<int64_t>(0, std::min(Count, FSize - FPos));
    std::memcpy(Buffer, FData + FPos, size_t(n));
    FPos += n;
    return n;
  }
  int64_t Write(const void *Buffer, int64_t Count) override {
    if (FPos + Count > FCapacity) throw std::runtime_error("bench buffer too small");
    std::memcpy(FData + FPos, Buffer, size_t(Count));
    FPos += Count;
    FSize = std::max(FSize, FPos);
    return Count;
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    FPos = (Origin == TSeekOrigin::soBeginning ? 0
            : Origin == TSeekOrigin::soCurrent ? FPos
                                               : FSize) +
           Offset;
    return FPos;
  }
  void SetSize(int64_t NewSize) override { FSize = NewSize; }
  int64_t Size() override { return FSize; }
  const uint8_t *ReadView(int64_t &Count) override {
    Count = std::max<int64_t>(0, FSize - FPos);
    return FData + std::min(FPos, FSize);
  }
  uint8_t *WriteView(int64_t Count) override {
    return FPos <= FSize && FPos + Count <= FCapacity ? FData + FPos : nullptr;
  }
  void Advance(int64_t Count, bool Written) override {
    FPos += Count;
    if (Written) FSize = std::max(FSize, FPos);
  }

private:
  uint8_t *FData;
  int64_t FSize, FCapacity, FPos = 0;
};

struct Corpus {
  std::string Name;
  Bytes Data;
  size_t TextBytes = 0, JpegBytes = 0, TextFiles = 0, JpegFiles = 0;
};

double EnvMB(const char *Name, double Default) {
  const char *v = std::getenv(Name);
  return v ? std::atof(v) : Default;
}

void Append(Bytes &To, const fs::path &File) {
  std::ifstream f(File, std::ios::binary);
  To.insert(To.end(), std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<fs::path> Find(const fs::path &Root, const std::vector<std::string> &Exts) {
  std::vector<fs::path> r;
  std::error_code ec;
  if (!fs::exists(Root, ec)) return r;
  for (auto it = fs::recursive_directory_iterator(
           Root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (std::find(Exts.begin(), Exts.end(), ext) != Exts.end()) r.push_back(it->path());
  }
  std::sort(r.begin(), r.end());
  return r;
}

// The files that still fit under the caps, text first, in path order.
Corpus MakeCorpus(std::string Name, double TextMB, double JpegMB) {
  static const std::vector<fs::path> texts = Find("/usr/share/doc", {".html", ".htm", ".txt"});
  static const std::vector<fs::path> jpegs = [] {
    std::vector<fs::path> r = {fs::path(CYCLARA_SOURCE_DIR) / "content/bioabout/auth.jpg",
                               fs::path(CYCLARA_SOURCE_DIR) / "content/bioabout/back.jpg"};
    for (const char *root : {"/usr/share", "/usr/lib"})
      for (const auto &f : Find(root, {".jpg", ".jpeg"}))
        r.push_back(f);
    return r;
  }();
  Corpus c;
  c.Name = std::move(Name);
  // Appends the files that still fit under Cap, counting them.
  auto take = [&c](const std::vector<fs::path> &Files, size_t Cap, size_t &Bytes, size_t &Count) {
    for (const auto &f : Files) {
      std::error_code ec;
      if (Bytes + fs::file_size(f, ec) > Cap) continue;
      const size_t before = c.Data.size();
      Append(c.Data, f);
      Bytes += c.Data.size() - before;
      ++Count;
    }
  };
  take(texts, size_t(TextMB * 1048576), c.TextBytes, c.TextFiles);
  take(jpegs, size_t(JpegMB * 1048576), c.JpegBytes, c.JpegFiles);
  return c;
}

// The small corpus (64 KiB of text, as the program's own archives hold) and
// the full one.
const std::vector<Corpus> &Corpora() {
  static const std::vector<Corpus> c = {
      MakeCorpus("64 KiB", 0.0625, 0),
      MakeCorpus("full", EnvMB("CYCLARA_BENCH_TEXT_MB", 8), EnvMB("CYCLARA_BENCH_JPEG_MB", 2))};
  return c;
}

// One codec: compress the corpus into Out (returns its length), restore Out
// into Back (returns the restored length).
struct Codec {
  std::string Name;
  std::function<size_t(const Bytes &In, Bytes &Out)> Compress;
  std::function<size_t(const Bytes &Packed, size_t PackedSize, Bytes &Back)> Decompress;
};

size_t OursCompress(bool Crc, const Bytes &In, Bytes &Out) {
  static TLZRW1KH codec;
  codec.SkipCRC = !Crc;
  TBufferStream src(const_cast<uint8_t *>(In.data()), int64_t(In.size()), int64_t(In.size()));
  TBufferStream dst(Out.data(), 0, int64_t(Out.size()));
  codec.CompressStream(&src, &dst);
  return size_t(dst.Size());
}

size_t OursDecompress(bool Crc, const Bytes &Packed, size_t PackedSize, Bytes &Back) {
  static TLZRW1KH codec;
  codec.SkipCRC = !Crc;
  TBufferStream src(const_cast<uint8_t *>(Packed.data()), int64_t(PackedSize), int64_t(PackedSize));
  TBufferStream dst(Back.data(), 0, int64_t(Back.size()));
  codec.DecompressStream(&src, &dst);
  return size_t(dst.Size());
}

size_t ZCompress(int Level, const Bytes &In, Bytes &Out) {
  uLongf n = uLongf(Out.size());
  if (compress2(Out.data(), &n, In.data(), uLong(In.size()), Level) != Z_OK)
    throw std::runtime_error("zlib");
  return n;
}

size_t ZDecompress(const Bytes &Packed, size_t PackedSize, Bytes &Back) {
  uLongf n = uLongf(Back.size());
  if (uncompress(Back.data(), &n, Packed.data(), uLong(PackedSize)) != Z_OK)
    throw std::runtime_error("zlib");
  return n;
}

const std::vector<Codec> &Codecs() {
  static const std::vector<Codec> c = {
      {"LZRW1-KH (with CRC)", [](const Bytes &i, Bytes &o) { return OursCompress(true, i, o); },
       [](const Bytes &p, size_t n, Bytes &b) { return OursDecompress(true, p, n, b); }},
      {"LZRW1-KH (no CRC)", [](const Bytes &i, Bytes &o) { return OursCompress(false, i, o); },
       [](const Bytes &p, size_t n, Bytes &b) { return OursDecompress(false, p, n, b); }},
      {"LZ4",
       [](const Bytes &i, Bytes &o) {
         return size_t(LZ4_compress_default(reinterpret_cast<const char *>(i.data()),
                                            reinterpret_cast<char *>(o.data()), int(i.size()),
                                            int(o.size())));
       },
       [](const Bytes &p, size_t n, Bytes &b) {
         const int r =
             LZ4_decompress_safe(reinterpret_cast<const char *>(p.data()),
                                 reinterpret_cast<char *>(b.data()), int(n), int(b.size()));
         if (r < 0) throw std::runtime_error("lz4");
         return size_t(r);
       }},
      {"zlib-1", [](const Bytes &i, Bytes &o) { return ZCompress(1, i, o); }, ZDecompress},
      {"zlib-6", [](const Bytes &i, Bytes &o) { return ZCompress(6, i, o); }, ZDecompress},
  };
  return c;
}

struct Figures {
  double CompressMBs = 0, DecompressMBs = 0, Ratio = 0; // 0: not measured
};
// By corpus, then codec.
std::map<std::string, std::map<std::string, Figures>> Results;

void BM_Compress(benchmark::State &State, const Corpus *Set, const Codec *C) {
  const Bytes &in = Set->Data;
  Bytes out(in.size() + in.size() / 8 + 65536);
  size_t n = 0;
  for (auto _ : State) {
    n = C->Compress(in, out);
    benchmark::DoNotOptimize(out.data());
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(in.size()));
  State.counters["ratio"] = double(n) / double(in.size());
  Results[Set->Name][C->Name].Ratio = double(n) / double(in.size());
}

void BM_Decompress(benchmark::State &State, const Corpus *Set, const Codec *C) {
  const Bytes &in = Set->Data;
  Bytes packed(in.size() + in.size() / 8 + 65536), back(in.size() + 64);
  const size_t n = C->Compress(in, packed);
  size_t m = 0;
  for (auto _ : State) {
    m = C->Decompress(packed, n, back);
    benchmark::DoNotOptimize(back.data());
  }
  if (m != in.size() || !std::equal(in.begin(), in.end(), back.begin()))
    State.SkipWithError("restored bytes differ");
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(in.size()));
}

// Keeps the MB/s of every run for the tables at the end. Benchmarks are
// named kind/corpus/codec.
class TCollector : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &Runs) override {
    ConsoleReporter::ReportRuns(Runs);
    for (const auto &r : Runs) {
      const std::string name = r.run_name.str(); // without the aggregate's suffix
      const auto a = name.find('/'), b = name.find('/', a + 1);
      const std::string kind = name.substr(0, a), corpus = name.substr(a + 1, b - a - 1),
                        codec = name.substr(b + 1);
      const auto it = r.counters.find("bytes_per_second");
      // With --benchmark_repetitions the median (reported after the single
      // runs) stands for the codec; otherwise the one run does.
      if (r.error_occurred || it == r.counters.end() ||
          (r.aggregate_name != "" && r.aggregate_name != "median"))
        continue;
      const double mbs = it->second.value / 1e6;
      Figures &f = Results[corpus][codec];
      (kind == "compress" ? f.CompressMBs : f.DecompressMBs) = mbs;
    }
  }
};

// "0.83 x LZ4 (goal 1.0: NOT met)", or that a figure was not measured.
std::string Against(double Ours, double Peer, const char *PeerName, double Goal) {
  char buf[160];
  if (Ours <= 0)
    std::snprintf(buf, sizeof buf, "not measured");
  else if (Peer <= 0)
    std::snprintf(buf, sizeof buf, "%s not measured (goal %.1f)", PeerName, Goal);
  else
    std::snprintf(buf, sizeof buf, "%.2f x %s (goal %.1f: %s)", Ours / Peer, PeerName, Goal,
                  Ours / Peer >= Goal ? "met" : "NOT met");
  return buf;
}

// A figure in Format, or "-" where it was not measured.
std::string Shown(double v, const char *Format) {
  char buf[32] = "-";
  if (v > 0) std::snprintf(buf, sizeof buf, Format, v);
  return buf;
}

void PrintSummary() {
  for (const Corpus &c : Corpora()) {
    std::map<std::string, Figures> &results = Results[c.Name];
    std::printf("\nCorpus %s: %.2f MB (%zu HTML/text files, %.2f MB; %zu JPEG pictures, %.2f MB)\n",
                c.Name.c_str(), c.Data.size() / 1e6, c.TextFiles, c.TextBytes / 1e6, c.JpegFiles,
                c.JpegBytes / 1e6);
    std::printf("%-22s %14s %16s %8s\n", "codec", "compress MB/s", "decompress MB/s", "ratio");
    for (const auto &k : Codecs()) {
      const Figures &f = results[k.Name];
      std::printf("%-22s %14s %16s %8s\n", k.Name.c_str(), Shown(f.CompressMBs, "%.1f").c_str(),
                  Shown(f.DecompressMBs, "%.1f").c_str(), Shown(f.Ratio, "%.3f").c_str());
    }
    const Figures &lz4 = results["LZ4"], &z1 = results["zlib-1"];
    for (const char *ours : {"LZRW1-KH (with CRC)", "LZRW1-KH (no CRC)"}) {
      const Figures &o = results[ours];
      std::printf("%s against the goals:\n", ours);
      std::printf("  compression   %s, %s\n",
                  Against(o.CompressMBs, lz4.CompressMBs, "LZ4", 1.0).c_str(),
                  Against(o.CompressMBs, z1.CompressMBs, "zlib-1", 3).c_str());
      std::printf("  decompression %s, %s\n",
                  Against(o.DecompressMBs, lz4.DecompressMBs, "LZ4", 0.7).c_str(),
                  Against(o.DecompressMBs, z1.DecompressMBs, "zlib-1", 3).c_str());
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  for (const auto &set : Corpora())
    for (const auto &c : Codecs()) {
      benchmark::RegisterBenchmark(("compress/" + set.Name + "/" + c.Name).c_str(), BM_Compress,
                                   &set, &c)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("decompress/" + set.Name + "/" + c.Name).c_str(), BM_Decompress,
                                   &set, &c)
          ->Unit(benchmark::kMillisecond);
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (Corpora().front().Data.empty()) {
    std::fprintf(stderr, "bench_codec: no corpus found under /usr/share/doc\n");
    return 1;
  }
  TCollector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary();
  benchmark::Shutdown();
  return 0;
}

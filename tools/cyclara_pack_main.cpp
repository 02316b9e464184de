// cyclara-pack: WMST archives and LZRW1-KH chunk streams from the command line.
//
//   cyclara-pack pack ARCHIVE FOLDER       every file under FOLDER into ARCHIVE
//   cyclara-pack unpack ARCHIVE FOLDER     ARCHIVE's files into FOLDER
//   cyclara-pack list ARCHIVE              size <tab> name, one line per entry
//                                          (control characters as \xNN)
//   cyclara-pack compress INPUT OUTPUT     one chunk stream with its CRC
//   cyclara-pack decompress INPUT OUTPUT   and back, checking the CRC
//
// Exit status 0 on success, 1 on failure (the message on standard error),
// 2 on wrong usage (also an input that is the output file). Outputs are
// written whole or not at all. A run that works prints nothing on standard
// error ("Done, saved into: ..." goes to standard output).
#include "pack/ulzpack.h"
#include "pack/umultistream.h"
#include "pack/uwpacker.h"
#include "platform/tstream.h"

#include "cyclara_config.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

const char *const Usage =
    "usage: cyclara-pack pack ARCHIVE FOLDER       every file under FOLDER into the WMST\n"
    "                                              archive ARCHIVE\n"
    "       cyclara-pack unpack ARCHIVE FOLDER     the files of ARCHIVE into FOLDER\n"
    "       cyclara-pack list ARCHIVE              size <tab> name, one line per entry\n"
    "       cyclara-pack compress INPUT OUTPUT     INPUT as one LZRW1-KH chunk stream\n"
    "                                              with its CRC\n"
    "       cyclara-pack decompress INPUT OUTPUT   and back, checking the CRC\n"
    "       cyclara-pack --help | -h               this help\n"
    "       cyclara-pack --version                 the version\n"
    "\n"
    "Outputs are written whole or not at all. Exit status: 0 on success, 1 on\n"
    "failure (the message on standard error), 2 for wrong usage.\n";

int Fail(const std::string &Message) {
  std::cerr << Message << '\n';
  return 1;
}

// The file opened for reading, or null once the failure has been told.
std::unique_ptr<TFileStream> OpenInput(const std::string &FileName) {
  try {
    return std::make_unique<TFileStream>(FileName, TFileStream::fmOpenRead);
  } catch (const std::exception &) {
    Fail("Failed to read from " + FileName);
    return nullptr;
  }
}

// Control characters (a tab, a line break, an escape sequence) shown as
// \xNN, so that every entry stays on a line of its own and nothing in a name
// speaks to the terminal.
std::string Printable(const std::string &Name) {
  std::string r;
  for (const char c : Name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      r += hex;
    } else {
      r += c;
    }
  }
  return r;
}

int List(const std::string &ArchiveFile) {
  const auto f = OpenInput(ArchiveFile);
  if (!f) return 1;
  try {
    TMultiStream archive;
    archive.LoadFromStream(*f);
    for (int i = 0; i < archive.Count(); ++i)
      std::cout << archive.GetStream(i).Size() << '\t' << Printable(archive.GetName(i)) << '\n';
  } catch (const std::exception &e) {
    return Fail(e.what());
  }
  return 0;
}

// Whether both names lead to one file (the same device and inode, through
// links too); a file that does not exist is no other file.
bool SameFile(const std::string &A, const std::string &B) {
  std::error_code ec;
  return std::filesystem::equivalent(A, B, ec) && !ec;
}

// Compresses or restores one chunk stream. The output is written whole or
// not at all: a failed run leaves an earlier file of that name as it was.
int Transcode(bool Compress, const std::string &Input, const std::string &Output) {
  const auto in = OpenInput(Input);
  if (!in) return 1;
  try {
    TLZRW1KH codec;
    codec.SkipCRC = false;
    TAtomicFileStream out(Output);
    if (Compress)
      codec.CompressStream(in.get(), &out);
    else
      codec.DecompressStream(in.get(), &out);
    out.Commit();
  } catch (const std::exception &e) {
    return Fail(e.what());
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << Usage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "cyclara-pack " CYCLARA_VERSION "\n";
    return 0;
  }
  const std::string cmd = args.empty() ? "" : args[0];
  TConsoleReporter reporter;
  TWWWPackCreator packer(reporter);
  if (cmd == "pack" && args.size() == 3)
    return reporter.Finish(packer.PackFolder(args[1], args[2]));
  if (cmd == "unpack" && args.size() == 3)
    return reporter.Finish(packer.UnpackFile(args[2], args[1]));
  if (cmd == "list" && args.size() == 2) return List(args[1]);
  if ((cmd == "compress" || cmd == "decompress") && args.size() == 3) {
    // Writing the output would destroy the input before it is read.
    if (SameFile(args[1], args[2])) {
      std::cerr << "cyclara-pack: " << args[1] << " and " << args[2] << " are the same file\n";
      return 2;
    }
    return Transcode(cmd == "compress", args[1], args[2]);
  }
  std::cerr << Usage;
  return 2;
}

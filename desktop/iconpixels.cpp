// A build tool: writes the pixels of one rendered icon PNG as the program
// keeps them, 32-bit premultiplied ARGB words in the machine's byte order, row
// after row with no padding, so that the program makes its icon without
// decoding a PNG or asking the image format plugins, and without converting
// the pixels either: premultiplied is the form a picture with transparency
// takes on the screen (docs/startup.md).
//
//   cyclara_icon_pixels IN.png OUT.argb
#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.png OUT.argb\n", argv[0]);
    return 2;
  }
  QImage image(QString::fromLocal8Bit(argv[1]), "png");
  if (image.isNull() || image.width() != image.height()) {
    std::fprintf(stderr, "%s: not a square PNG picture\n", argv[1]);
    return 1;
  }
  // The format the PNG reader gives a picture with transparency, then the one
  // a pixmap keeps it in, converted here as the program converted it.
  image = image.convertToFormat(QImage::Format_ARGB32)
              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  const qsizetype row = qsizetype(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y)
    if (out.write(reinterpret_cast<const char *>(image.constScanLine(y)), row) != row) {
      std::fprintf(stderr, "%s: cannot write\n", argv[2]);
      return 1;
    }
  out.close();
  return out.error() == QFileDevice::NoError ? 0 : 1;
}

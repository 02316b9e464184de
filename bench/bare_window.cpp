// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to show something, a 640 x 480 window with one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("A bare Qt Widgets window"));
  label.setWindowTitle(QStringLiteral("bare"));
  label.setAlignment(Qt::AlignCenter);
  label.resize(640, 480);
  label.move(0, 0);
  label.show();
  return app.exec();
}

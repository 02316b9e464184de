// Test entry for the Qt test executables: a QApplication must exist before
// any widget, font or image is made. Tests run offscreen unless the
// environment names another platform (the end-to-end tests use Xvfb).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

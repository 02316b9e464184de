#pragma once
// Points the program's per-user settings at a private temporary folder, so no
// test reads or writes the real ones.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SettingsFolder : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.path());
  }
  QString Folder() const { return FDir.path(); }
  // The file that holds the values.
  QString FilePath() const { return FDir.filePath("Tarnwell/Cyclara.conf"); }
  // Writes the file by hand, as a user with an editor would.
  void WriteFile(const QByteArray &Contents) {
    QDir().mkpath(FDir.filePath("Tarnwell"));
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Contents);
  }
  QByteArray ReadFile() const {
    QFile f(FilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

private:
  QTemporaryDir FDir;
};

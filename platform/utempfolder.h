#pragma once
// The folder for temporary files. On Unix it is $TMPDIR when that names a
// folder this user may write in, and the system's own /tmp otherwise (TMPDIR
// unset, empty, relative, "/", missing, not a folder, or not writable, as on a
// read-only mount). Qt's QDir::tempPath() gives "" for a TMPDIR that does not
// exist, and folders made below "" land in the root folder or the current
// one; this helper never gives "/", "" or a relative path. On Windows it is
// the user's temporary folder as the system gives it, or the Windows folder's
// Temp when that one is unusable.
#include <QString>

// The folder, absolute, without a trailing separator ('/' on every system,
// as Qt writes paths).
QString TempFolderPath();

// When TMPDIR names an unusable folder, points it at TempFolderPath(), so that
// Qt's own temporary files and folders (QDir::tempPath(), QTemporaryDir's
// default, the runtime folder's fallback without XDG_RUNTIME_DIR) and the
// programs started from this one agree with it. Called first in main(), before
// anything asks for a temporary or runtime folder.
void SettleTempFolder();

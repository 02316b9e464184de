// Private working folders under the user's temporary folder, for pages the
// program unpacks to show them (the about pages, the help pages).
#pragma once

#include <QString>

// Creates a fresh folder with a unique name that begins with Prefix directly
// in TempFolder, readable and writable by its owner alone, and returns its
// full path without a trailing separator; "" when it cannot be made. A fixed
// name in a shared temporary folder could be made beforehand by another user
// (as a folder of theirs or a link to one), so the name is never fixed.
QString MakePrivateFolder(const QString &TempFolder, const QString &Prefix);

// Deletes Folder with everything below it, read-only files and folders
// included. A symbolic link is removed as a link: nothing it points to is
// ever entered or deleted, so the deletion cannot leave Folder. Folder itself
// is removed when all of that succeeded. Failures are silent; whatever
// resists deletion stays. Returns whether Folder is gone.
bool RemoveFolderTree(const QString &Folder);

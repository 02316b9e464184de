// Private working folders under the user's temporary folder, for pages the
// program unpacks to show them (the about pages, the help pages).
#pragma once

#include <QString>
#include <QStringList>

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

// The beginnings of the names of the folders MakePrivateFolder makes for the
// about pages and the help pages.
inline constexpr const char *AboutFolderPrefix = "tmpbio";
inline constexpr const char *HelpFolderPrefix = "tmpbiohelp";

// Removes the private folders that programs of this user which have ended left
// in TempFolder: folders directly in it whose names are one of Prefixes
// followed by six letters or digits (the random part), that belong to this
// user and that no other user may enter (mode 0700 or narrower). Links are
// never followed, neither to a folder nor inside one; anything else is left
// as it is. Only for a process that holds the single-instance guard: then no
// other instance of this user runs, and every such folder is a leftover.
// Returns the folders removed. Unix only (on Windows it removes nothing).
QStringList RemoveLeftoverFolders(const QString &TempFolder, const QStringList &Prefixes);

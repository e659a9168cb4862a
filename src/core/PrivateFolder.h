// PrivateFolder: folders and files that belong to the user running the program, so that the
// single-instance lock and the notes beside it cannot be planted or read by other users.
#pragma once

#include <QString>

/// True when path is a folder (not a link to one) owned by the user running the program that
/// no other user can write to. With privateOnly, group and others may not even enter it.
/// Always true where the platform has no owners of files (Windows keeps per-user folders).
bool IsOwnFolder(const QString& path, bool privateOnly);

/// True when path is a plain file (not a link) owned by the user running the program.
bool IsOwnFile(const QString& path);

/// The folder for the single-instance lock and its notes: runtimeFolder (the user's runtime
/// folder) when it is private, else "<tempFolder>/tlr55-<user id>", made private when missing.
/// Empty when neither is private (somebody else made or opened up that folder).
QString PrivateLockFolder(const QString& runtimeFolder, const QString& tempFolder);

/// The name that tells this user's files apart in a shared folder: "-<user id>" where users
/// have numbers, empty elsewhere.
QString UserSuffix();

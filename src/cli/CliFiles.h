// Reading and writing data files for tlr55-cli, with a one-line error on stderr naming the file.
#pragma once

#include <QString>

class EepromImage;
class GtexDatabase;

// Data files as the command-line tool reads and writes them: the format of the Open and Save
// commands, and a failure told on stderr in one line that names the file.

/// Reads path into image as Open does. On failure prints the file's error line and returns the
/// data-file error code; 0 on success.
int ReadDataFile(const QString& path, EepromImage& image, GtexDatabase& gtex);

/// Writes image (normalised by the caller, as Save does) to path, replacing the file only when
/// the whole file is written. On failure prints the file's error line and returns the
/// data-file error code; 0 on success.
int WriteDataFile(const QString& path, EepromImage& image, GtexDatabase& gtex);

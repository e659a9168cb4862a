// Reading and writing data files for tlr55-cli.
#pragma once

#include <QString>

class EepromImage;
class GtexDatabase;

// The format is that of the Open and Save commands; a failure is told on stderr in one line
// that names the file.

/// Reads path into image as Open does. On failure prints the file's error line and returns the
/// data-file error code; 0 on success.
int ReadDataFile(const QString& path, EepromImage& image, GtexDatabase& gtex);

/// Writes image (normalised by the caller, as Save does) to path, replacing the file only when
/// the whole file is written. On failure prints the file's error line and returns the
/// data-file error code; 0 on success.
int WriteDataFile(const QString& path, EepromImage& image, GtexDatabase& gtex);

// Data files (.qcf): ImageFile, which reads and writes an image as hex-text records, its result
// codes, and the whole-document reading and writing of Open and Save.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "data/EepromImage.h"

class GtexDatabase;

// A data file (.qcf) holds one whole image as text:
//   51700001                      model number and sub-number, four hex digits each
//   #comment                      one comment line
//   0000101122...                 records: address (4), count (2), count bytes (2 each)
// Lines end in CR LF; the reader also takes LF. A record never crosses a 16-byte boundary,
// so a whole 12 KB image is 768 lines of 16 bytes.

/// Result codes of the reader and writer; each non-zero code has its message text.
enum ImageFileResult : int {
    kFileOk = 0,
    kFileErrOpen = 1,      // "Cannot open the file."
    kFileErrAccess = 2,    // "Cannot access the file."
    kFileErrModel = 3,     // header model number differs
    kFileErrExtra = 4,     // header sub-number differs
    kFileErrMapRev = 5,    // not produced by these operations
    kFileErrFormat = 6,    // a malformed header or record line
    kFileErrCoverage = 7,  // required addresses missing
    kFileErrData = 8,      // a record outside the image or the required ranges, a wrong model code
    kFileErrNewer = 9,     // not produced by these operations
};

/// Reads an image from a data file and writes one to it. Lives for one Open or Save; the image
/// is attached, never owned. Failures are returned as codes; the caller decides what to show
/// (FileErrorText gives the message of a code).
class ImageFile {
public:
    /// gtex supplies the message texts.
    explicit ImageFile(GtexDatabase& gtex);

    /// Attaches image: the span 0..size-1 becomes the needed coverage.
    void Attach(EepromImage& image);
    void SetHeader(int modelNumber, int subNumber);
    void SetComment(const QByteArray& comment) { comment_ = comment; }

    /// Writes the header, the comment and the records of ranges. The file on disk is replaced
    /// only once everything was written: a failed write leaves an existing file as it was.
    int Write(const QString& path, std::span<const AddressRange> ranges);
    /// Reads records into the attached image; with ranges, the records must cover exactly
    /// those ranges. A failed read leaves the image unchanged.
    int Read(const QString& path, std::span<const AddressRange> ranges = {});
    /// Read() from an open device (the file's contents).
    int ReadFrom(QIODevice& in, std::span<const AddressRange> ranges = {});
    /// 0 when the records read cover exactly ranges; 8 when some lie outside; else 7.
    int CheckCoverage(std::span<const AddressRange> ranges);
    /// "File error.", a blank line and the code's text; empty for codes outside 1 to 9.
    QString FileErrorText(int code);
    /// The same for a caller without a reader at hand.
    static QString FileErrorText(GtexDatabase& gtex, int code) {
        return ImageFile(gtex).FileErrorText(code);
    }

    int Chunk() const { return chunk_; }
    /// Why the last Write() failed, in the system's words ("No space left on device"); empty
    /// after a success.
    const QString& ErrorReason() const { return reason_; }

private:
    void MarkSpan(std::vector<uint8_t>& bits, int32_t first, int32_t count) const;
    void MarkRanges(std::vector<uint8_t>& bits, std::span<const AddressRange> ranges) const;
    int ReadRecords(const QByteArray& content, std::span<const AddressRange> ranges);
    int DecodeRecord(QByteArrayView line);
    int WriteRecords(QIODevice& out, std::span<const AddressRange> ranges);

    GtexDatabase& gtex_;
    EepromImage* image_ = nullptr;
    int modelNumber_ = 0;
    int subNumber_ = 0;
    QByteArray comment_;
    QString reason_;
    int chunk_ = 16;
    std::vector<uint8_t> neededBits_;
    std::vector<uint8_t> loadedBits_;
    int32_t rangeFirst_ = 0;
    int32_t rangeLast_ = -1;
};

/// The whole image, the range every document file covers.
inline constexpr AddressRange kWholeImageRanges[] = {{0x0000, 0x2FFF}, {1, 0}};

/// The comment line of a saved document: the 16 comment bytes of image, each byte outside
/// 32..126 read as a space, trailing blanks and control characters removed.
QByteArray CommentFromImage(const EepromImage& image);

/// The Open command's reading: into a zero-filled image of target's size, then the model code
/// check and the coverage of the whole image. Copies the result into target only on success;
/// a failure is returned.
int ReadDocumentFile(const QString& path, EepromImage& target, int modelNumber, int subNumber,
                     GtexDatabase& gtex);

/// ReadDocumentFile() from an open device (the file's contents).
int ReadDocument(QIODevice& in, EepromImage& target, int modelNumber, int subNumber,
                 GtexDatabase& gtex);

/// The Save command's writing of an image already prepared for output: header, the comment
/// taken from the image, every record of the whole image. reason, when given, receives why a
/// failed write failed.
int WriteDocumentFile(const QString& path, EepromImage& image, int modelNumber, int subNumber,
                      GtexDatabase& gtex, QString* reason = nullptr);

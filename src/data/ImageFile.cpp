/*
 * Reads and writes an attached EepromImage as hex-text records, one record per line after a header
 * of model and sub-number and one comment line. Writing goes through QSaveFile in records that
 * never cross a 16-byte boundary. Reading checks the header, then stores each record into the
 * image and sets that address's bit in loadedBits_. With ranges, CheckCoverage compares that
 * bitmap with neededBits_, and any failure restores a copy of the image taken before reading.
 * Attach and SetHeader must come before Read or Write; the document functions wrap a temporary
 * ImageFile around a scratch image and only touch the caller's image on success.
 */
#include "data/ImageFile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

#include "data/ByteAccess.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"

namespace {

// The longest record: address, count and 255 bytes.
constexpr int kMaxRecordLength = 6 + 2 * 255;
// Lines are kept up to this many bytes; anything longer is malformed unless it is a comment,
// whose rest is skipped without being kept.
constexpr qint64 kLineCap = 768;

// Indexed by result code: FileErrorText admits only codes 1 to 9, so the null entry for kFileOk is
// never read.
const char* const kErrorKeys[] = {
    nullptr,
    "GI_Mess_FileErr_FileOpen",
    "GI_Mess_FileErr_FileAccess",
    "GI_Mess_FileErr_Model",
    "GI_Mess_FileErr_Extra",
    "GI_Mess_FileErr_MapRev",
    "GI_Mess_FileErr_Format",
    "GI_Mess_FileErr_Coverage",
    "GI_Mess_FileErr_Data",
    "GI_Mess_FileErr_Newer",
};

// Does not check its input; every caller first checks that each character is a digit. Example:
// "1A30" gives ((1*16+10)*16+3)*16+0 = 6704.
int HexNumber(QByteArrayView digits) {
    int v = 0;
    for (char c : digits) {
        v = v * 16 + HexDigitValue(c);
    }
    return v;
}

// One line of the file as read: its bytes without the line end (at most kLineCap of them),
// whether it ended with a line feed, and whether it was longer than what was kept.
struct FileLine {
    QByteArray text;
    bool hadLineFeed = false;
    bool tooLong = false;
};

// Returns false only when nothing could be read. readLine delivers at most kLineCap bytes per
// call, so a longer line takes several calls, and the loop keeps reading to the line feed. That
// way the next call starts on the next line even when this one was cut.
bool NextLine(QIODevice& in, FileLine& line) {
    line = FileLine{};
    if (in.atEnd()) {
        return false;
    }
    // One byte more than the cap because readLine stores a terminating null.
    char buffer[kLineCap + 1];
    bool first = true;
    while (true) {
        const qint64 got = in.readLine(buffer, sizeof buffer);
        if (got <= 0) {
            return !first;
        }
        first = false;
        const bool endsLine = buffer[got - 1] == '\n';
        // Example: 800 characters and LF. The first piece is 768 bytes without LF, all kept; the
        // second is 33 bytes ending in LF with no room left, so keep is 0 and the line is marked
        // tooLong.
        const qint64 keep = std::min<qint64>(got - (endsLine ? 1 : 0), kLineCap - line.text.size());
        if (keep < got - (endsLine ? 1 : 0)) {
            line.tooLong = true;
        }
        if (keep > 0) {
            line.text.append(buffer, keep);
        }
        if (endsLine) {
            line.hadLineFeed = true;
            // A CR LF line end reads as LF.
            if (!line.tooLong && line.text.endsWith('\r')) {
                line.text.chop(1);
            }
            return true;
        }
        // A last line without a line feed still counts, with hadLineFeed false.
        if (in.atEnd()) {
            return true;
        }
    }
}

}  // namespace

ImageFile::ImageFile(GtexDatabase& gtex) : gtex_(gtex) {}

// One bit per address, rounded up to whole bytes: 12288 addresses need 1536 bytes. Both bitmaps
// start clear, then the whole image is marked as needed.
void ImageFile::Attach(EepromImage& image) {
    image_ = &image;
    rangeFirst_ = 0;
    rangeLast_ = image.Size() - 1;
    const size_t bytes = static_cast<size_t>((std::max(image.Size(), 0) + 7) / 8);
    neededBits_.assign(bytes, 0);
    loadedBits_.assign(bytes, 0);
    MarkSpan(neededBits_, rangeFirst_, rangeLast_ - rangeFirst_ + 1);
}

void ImageFile::SetHeader(int modelNumber, int subNumber) {
    modelNumber_ = modelNumber;
    subNumber_ = subNumber;
}

// Bit n%8 of byte n/8 stands for address n. A span reaching past the bitmap is dropped whole, not
// clipped, and a negative start or empty count marks nothing.
void ImageFile::MarkSpan(std::vector<uint8_t>& bits, int32_t first, int32_t count) const {
    if (first < 0 || count < 1) {
        return;
    }
    const int64_t last = int64_t(first) + count - 1;
    if (last / 8 >= static_cast<int64_t>(bits.size())) {
        return;  // would run past the array
    }
    for (int64_t n = first; n <= last; ++n) {
        bits[n / 8] |= uint8_t(1u << (n % 8));
    }
}

// Stops at the first entry that IsRangeListEnd reports or that leaves the image, so later entries
// are never marked.
void ImageFile::MarkRanges(std::vector<uint8_t>& bits, std::span<const AddressRange> ranges) const {
    for (const AddressRange& r : ranges) {
        if (IsRangeListEnd(r) || !image_->InRange(r.first) || !image_->InRange(r.last)) {
            break;
        }
        MarkSpan(bits, r.first, r.last - r.first + 1);
    }
}

QString ImageFile::FileErrorText(int code) {
    if (code < 1 || code > 9) {
        return {};
    }
    return QString::fromLatin1(gtex_.GetText("GI_Mess_FileErr_Headline")) + QStringLiteral("\n\n") +
           QString::fromLatin1(gtex_.GetText(kErrorKeys[code]));
}

// The header is each number as four upper-case hex digits, e.g. 0x5170 and 1 give "51700001",
// followed by "#" and the comment.
int ImageFile::WriteRecords(QIODevice& out, std::span<const AddressRange> ranges) {
    QByteArray text = QByteArray::number(modelNumber_, 16).toUpper().rightJustified(4, '0') +
                      QByteArray::number(subNumber_, 16).toUpper().rightJustified(4, '0') +
                      "\r\n#" + comment_ + "\r\n";
    if (out.write(text) != text.size()) {
        return kFileErrAccess;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    for (const AddressRange& r : ranges) {
        if (IsRangeListEnd(r) || !image_->InRange(r.first) || !image_->InRange(r.last)) {
            break;
        }
        for (int32_t a = r.first; a <= r.last;) {
            // Records never cross a 16-byte boundary: an unaligned start gives a short record.
            const int32_t n = std::min(chunk_ - a % chunk_, r.last - a + 1);
            char line[6 + 2 * 255 + 2];
            int p = 0;
            // The address as four hex digits, most significant first.
            for (int shift = 12; shift >= 0; shift -= 4) {
                line[p++] = kDigits[(a >> shift) & 0xF];
            }
            line[p++] = kDigits[(n >> 4) & 0xF];
            line[p++] = kDigits[n & 0xF];
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t b = image_->GetByte(a + i);
                line[p++] = kDigits[b >> 4];
                line[p++] = kDigits[b & 0xF];
            }
            line[p++] = '\r';
            line[p++] = '\n';
            if (out.write(line, p) != p) {
                return kFileErrAccess;
            }
            a += n;
        }
    }
    return kFileOk;
}

int ImageFile::Write(const QString& path, std::span<const AddressRange> ranges) {
    // Written beside the target and renamed over it only when complete, so a failure never
    // destroys the file that was there before.
    QSaveFile out(path);
    int result = kFileOk;
    reason_.clear();
    if (image_ == nullptr || !out.open(QIODevice::WriteOnly)) {
        result = kFileErrOpen;
    } else {
        result = WriteRecords(out, ranges);
        if (result == kFileOk && !out.commit()) {
            result = kFileErrAccess;
        }
        if (result != kFileOk) {
            out.cancelWriting();
        }
    }
    if (result != kFileOk && image_ != nullptr) {
        reason_ = out.errorString();
    }
    return result;
}

// Accepts 8 to 516 characters, all hex digits, with a length of exactly 6 plus two per byte, so
// every record holds at least one byte. Example: "1A3002ABCD" stores 0xAB at 0x1A30 and 0xCD at
// 0x1A31. A well-formed record outside the image gives kFileErrData, not kFileErrFormat.
int ImageFile::DecodeRecord(QByteArrayView line) {
    if (line.size() < 8 || line.size() > kMaxRecordLength) {
        return kFileErrFormat;
    }
    for (char c : line) {
        if (HexDigitValue(c) < 0) {
            return kFileErrFormat;
        }
    }
    const int32_t address = HexNumber(line.first(4));
    const int32_t count = HexNumber(line.sliced(4, 2));
    if (line.size() != 6 + 2 * count) {
        return kFileErrFormat;
    }
    if (!image_->InRange(address) || !image_->InRange(address + count - 1)) {
        return kFileErrData;
    }
    for (int32_t i = 0; i < count; ++i) {
        image_->SetByte(address + i, static_cast<uint8_t>(HexNumber(line.sliced(6 + 2 * i, 2))));
    }
    MarkSpan(loadedBits_, address, count);
    return kFileOk;
}

int ImageFile::Read(const QString& path, std::span<const AddressRange> ranges) {
    QFile in(path);
    if (image_ == nullptr || !in.open(QIODevice::ReadOnly)) {
        return kFileErrOpen;
    }
    return ReadFrom(in, ranges);
}

// The snapshot and the cleared loadedBits_ make coverage reflect only this read, and let a failure
// anywhere undo records already stored.
int ImageFile::ReadFrom(QIODevice& in, std::span<const AddressRange> ranges) {
    if (image_ == nullptr) {
        return kFileErrOpen;
    }
    EepromImage before;
    before.CopyFrom(*image_);
    std::fill(loadedBits_.begin(), loadedBits_.end(), 0);

    int result = kFileOk;
    FileLine line;
    // Header: exactly eight decimal digits and a line end. The two halves are read as
    // hexadecimal numbers of decimal digits only, so header letters are malformed.
    if (!NextLine(in, line) || !line.hadLineFeed || line.tooLong || line.text.size() != 8 ||
        !std::all_of(line.text.begin(), line.text.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        result = kFileErrFormat;
    } else if (HexNumber(QByteArrayView(line.text).first(4)) != modelNumber_) {
        result = kFileErrModel;
    } else if (HexNumber(QByteArrayView(line.text).sliced(4)) != subNumber_) {
        result = kFileErrExtra;
    }
    // A blank line is neither a comment nor a valid record, so it fails DecodeRecord as malformed.
    while (result == kFileOk && NextLine(in, line)) {
        if (line.text.startsWith('#')) {
            continue;  // a comment, however long
        }
        if (line.tooLong) {
            result = kFileErrFormat;
            break;
        }
        // The line's last character is taken for its line end, so a final record without
        // one loses a digit.
        if (!line.hadLineFeed && !line.text.isEmpty()) {
            line.text.chop(1);
        }
        result = DecodeRecord(line.text);
    }
    // Without ranges, any set of records inside the image is accepted, overlaps and gaps included.
    if (result == kFileOk && !ranges.empty()) {
        result = CheckCoverage(ranges);
    }
    if (result != kFileOk) {
        image_->CopyFrom(before);
    }
    return result;
}

// Replaces the needed bitmap that Attach set with the marks of ranges. Records that repeat an
// address only set its bit again, so duplicates pass. An empty bitmap (a zero-size image) never
// counts as covered.
int ImageFile::CheckCoverage(std::span<const AddressRange> ranges) {
    if (image_ == nullptr || loadedBits_.empty()) {
        return kFileErrCoverage;
    }
    std::fill(neededBits_.begin(), neededBits_.end(), 0);
    MarkRanges(neededBits_, ranges);
    if (loadedBits_ == neededBits_) {
        return kFileOk;
    }
    for (size_t i = 0; i < loadedBits_.size(); ++i) {
        // A loaded bit that is not needed means a record lay outside the ranges; otherwise the
        // mismatch is a needed address never loaded.
        if (loadedBits_[i] & ~neededBits_[i]) {
            return kFileErrData;
        }
    }
    return kFileErrCoverage;
}

// Example: "HELLO" followed by eleven spaces gives "HELLO"; a control byte in the middle becomes a
// space and stays.
QByteArray CommentFromImage(const EepromImage& image) {
    QByteArray comment(kCommentSize, ' ');
    for (int i = 0; i < kCommentSize; ++i) {
        const uint8_t b = image.GetByte(kCommentBase + i);
        comment[i] = (b >= 32 && b <= 126) ? char(b) : ' ';
    }
    while (!comment.isEmpty() && uint8_t(comment.back()) <= 32) {
        comment.chop(1);
    }
    return comment;
}

int ReadDocumentFile(const QString& path, EepromImage& target, int modelNumber, int subNumber,
                     GtexDatabase& gtex) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        return kFileErrOpen;
    }
    return ReadDocument(in, target, modelNumber, subNumber, gtex);
}

// Reads into a scratch image of target's size, without ranges, so the model code can be checked
// before coverage. On any failure target is left as it was.
int ReadDocument(QIODevice& in, EepromImage& target, int modelNumber, int subNumber,
                 GtexDatabase& gtex) {
    EepromImage image;
    image.Resize(target.Size());
    ImageFile file(gtex);
    file.Attach(image);
    file.SetHeader(modelNumber, subNumber);
    int result = file.ReadFrom(in);
    if (result != kFileOk) {
        return result;
    }
    QByteArray code(kModelCodeSize, '\0');
    for (int i = 0; i < kModelCodeSize; ++i) {
        code[i] = char(image.GetByte(kModelCodeAddress + i));
    }
    // The model code is checked first, so a wrong code gives kFileErrData even when records are
    // missing.
    result = code == QByteArray(kModelCodeText) ? file.CheckCoverage(kWholeImageRanges)
                                                : int(kFileErrData);
    if (result != kFileOk) {
        return result;
    }
    target.CopyFrom(image);
    return kFileOk;
}

// The comment comes from the image's comment bytes, and reason receives ErrorReason even on
// success, when it is empty.
int WriteDocumentFile(const QString& path, EepromImage& image, int modelNumber, int subNumber,
                      GtexDatabase& gtex, QString* reason) {
    ImageFile file(gtex);
    file.Attach(image);
    file.SetHeader(modelNumber, subNumber);
    file.SetComment(CommentFromImage(image));
    const int result = file.Write(path, kWholeImageRanges);
    if (reason != nullptr) {
        *reason = file.ErrorReason();
    }
    return result;
}

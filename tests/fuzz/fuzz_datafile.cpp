// The data-file reader on arbitrary bytes, with the Open command's checks.
//
// Invariants:
// - a refused file leaves the target image exactly as it was;
// - an accepted file covered every address: reading it over two different fillings gives the
//   same image (a byte the records missed would keep its filling);
// - nothing outside the image is touched (AddressSanitizer).
#include <QBuffer>
#include <cstdint>
#include <cstdlib>

#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

namespace {

GtexDatabase& Gtex() {
    static GtexDatabase gtex;
    static const bool attached = gtex.SetLineTable(MainGtexTable());
    (void)attached;
    return gtex;
}

int ReadOver(const QByteArray& bytes, uint8_t filling, EepromImage& image) {
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    image.Resize(kImageSize);
    image.Fill(filling);
    EepromImage before;
    before.CopyFrom(image);
    ImageFile file(Gtex());
    file.Attach(image);
    file.SetHeader(kModelNumber, kFileSubNumber);
    const int result = file.ReadFrom(in, kWholeImageRanges);
    if (result != kFileOk && !image.SameAs(before)) {
        std::abort();  // a refused file changed the image
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    EepromImage low;
    EepromImage high;
    const int resultLow = ReadOver(bytes, 0x00, low);
    const int resultHigh = ReadOver(bytes, 0xFF, high);
    if (resultLow != resultHigh) {
        std::abort();  // the result may not depend on what the image held
    }
    if (resultLow == kFileOk && !low.SameAs(high)) {
        std::abort();  // accepted although some address was not covered
    }

    // The Open command: model code and coverage on top of the reader.
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    EepromImage target(kImageSize);
    target.Fill(0x5A);
    EepromImage before;
    before.CopyFrom(target);
    const int opened = ReadDocument(in, target, kModelNumber, kFileSubNumber, Gtex());
    if (opened != kFileOk && !target.SameAs(before)) {
        std::abort();
    }
    if (opened == kFileOk) {
        for (int i = 0; i < kModelCodeSize; ++i) {
            if (target.GetByte(kModelCodeAddress + i) != uint8_t(kModelCodeText[i])) {
                std::abort();  // accepted with a wrong model code
            }
        }
    }
    return 0;
}

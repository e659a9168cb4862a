// The CSV reader, the sheet import into the memory-channel sheet and the CHIRP-format list
// import into the memory channels (by Location and from a start channel), on arbitrary text.
//
// Invariants:
// - the reader refuses or reads, and every record it reads lies on a line of the text;
// - a refused import leaves the working image exactly as it was, and so does a list import
//   that imported no line;
// - every refusal says why, and every report line starts with the list's name;
// - nothing outside the image or the text is touched (AddressSanitizer).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "data/ChirpCsv.h"
#include "data/CsvReader.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "data/SheetImport.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/SheetModel.h"

namespace {

GtexDatabase& Gtex() {
    static GtexDatabase gtex;
    static const bool attached = gtex.SetLineTable(MainGtexTable());
    (void)attached;
    return gtex;
}

// One document with every option, so that every channel column is read.
struct Target {
    Target() : context(Gtex()) {
        TransceiverSetup& s = context.setup;
        s.destinationCode = 1;
        s.optionCode = 3;
        s.ani = s.scrambler = s.exp = s.digital = s.alc = s.digitalScrambler = s.digitalUnit = true;
        context.defaults = EepromImage(kImageSize);
        FillDefaultImage(context.defaults, 0, 1);
        context.working.CopyFrom(context.defaults);
        sheet = CreateSheet("[St_ColCut]GI_Sheet_MemoryCH,0,0", s.Sheets(Gtex()));
        sheet->Build();
    }
    ImageDispatchContext context;
    std::unique_ptr<SheetModel> sheet;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const CsvTable table = ReadCsv(bytes);
    const int lines = static_cast<int>(bytes.count('\n') + bytes.count('\r')) + 1;
    for (const CsvRecord& record : table.records) {
        if (record.line < 1 || record.line > lines || record.fields.isEmpty()) {
            std::abort();
        }
    }

    static Target target;
    EepromImage before;
    before.CopyFrom(target.context.working);
    const SheetImportResult result = ImportSheetCsv(bytes, *target.sheet, target.context);
    if (!result.ok && !target.context.working.SameAs(before)) {
        std::abort();  // a refused text changed the image
    }
    if (!result.ok && result.error.isEmpty()) {
        std::abort();  // every refusal says why
    }
    // The next import starts from the defaults again.
    target.context.working.CopyFrom(target.context.defaults);

    (void)IsChirpCsv(bytes);
    for (const std::optional<int> start : {std::optional<int>(), std::optional<int>(190)}) {
        const ChirpImportResult list =
            ImportChirpCsv(bytes, target.context, {QStringLiteral("LIST.csv"), start});
        if ((!list.ok || list.imported == 0) &&
            !target.context.working.SameAs(target.context.defaults)) {
            std::abort();  // nothing imported, yet the image changed
        }
        if (!list.ok && list.error.isEmpty()) {
            std::abort();
        }
        for (const QString& line : list.report) {
            if (!line.startsWith(QLatin1String("LIST.csv: "))) {
                std::abort();
            }
        }
        target.context.working.CopyFrom(target.context.defaults);
    }
    return 0;
}

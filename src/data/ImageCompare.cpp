/*
 * Walks both images address by address and formats one line per differing byte; images of
 * different sizes give a single message instead.
 */
#include "data/ImageCompare.h"

QStringList DebugCompareLines(const EepromImage& before, const EepromImage& now) {
    if (before.Size() != now.Size()) {
        return {QStringLiteral("Not match size !")};
    }
    QStringList lines;
    for (int32_t address = 0; address < now.Size(); ++address) {
        const uint8_t was = before.GetByte(address);
        const uint8_t is = now.GetByte(address);
        if (was != is) {
            lines << QString::asprintf("%04X : %02X -> %02X", address, was, is);
        }
    }
    return lines;
}

/*
 * Hashes a name: each signed byte plus a step joins the doubled sum, which wraps at 2^32. The step
 * halves after each byte followed by an odd one, and restarts at buckets / 2 when it reaches zero.
 */
#include "text/NameHashTable.h"

uint32_t NameHash(QByteArrayView name, uint32_t buckets) {
    if (buckets == 0) {
        return 0;
    }
    const uint32_t start = buckets / 2;
    uint32_t h = 0;
    uint32_t s = start;
    for (qsizetype i = 0; i < name.size(); ++i) {
        h = 2 * h + s +
            static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[i])));
        const char next = i + 1 < name.size() ? name[i + 1] : '\0';
        if ((next & 1) != 0) {
            s >>= 1;
            if (s == 0) {
                s = start;
            }
        }
    }
    return h % buckets;
}

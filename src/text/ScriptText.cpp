/*
 * Keeps the process-wide script code page and the byte-level helpers that depend on it. IsLeadByte
 * reports Shift JIS lead bytes, ScriptDecimal reads numbers, ScriptToDisplay decodes text for
 * display, and TextAfterFirst splits text at a mark.
 */
#include "text/ScriptText.h"

#include <QStringDecoder>
#include <algorithm>
#include <limits>

namespace {
// Read without locking by IsLeadByte and ScriptToDisplay, so every scanner sees the same setting.
ScriptCodePage g_codePage = ScriptCodePage::SingleByte;
}  // namespace

void SetScriptCodePage(ScriptCodePage codePage) {
    g_codePage = codePage;
}

ScriptCodePage CurrentScriptCodePage() {
    return g_codePage;
}

bool IsLeadByte(char c) {
    if (g_codePage != ScriptCodePage::ShiftJis) {
        return false;
    }
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

int32_t ScriptDecimal(QByteArrayView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    // Accumulation saturates at INT32_MAX + 1, so the 64-bit value never overflows and
    // "-2147483648" still reaches INT32_MIN. E.g. "99999999999" stops at 2147483648 and is clamped
    // to 2147483647.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min(value * 10 + (text[i] - '0'), kLimit);
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

QString ScriptToDisplay(QByteArrayView text) {
    if (g_codePage == ScriptCodePage::ShiftJis) {
        QStringDecoder decoder("Shift_JIS");
        // When this Qt build has no Shift_JIS decoder, the local 8-bit codec is used instead.
        if (decoder.isValid()) {
            return decoder.decode(text);
        }
        return QString::fromLocal8Bit(text);
    }
    return QString::fromLatin1(text);
}

std::optional<QByteArrayView> TextAfterFirst(QByteArrayView text, char mark) {
    const qsizetype at = text.indexOf(mark);
    if (at < 0) {
        return std::nullopt;
    }
    return text.sliced(at + 1);
}

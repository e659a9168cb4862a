// Script text as 8-bit bytes: the code page (single or double byte), stepping over characters,
// decimal numbers, and decoding for display.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

// Script text is 8-bit text in the system code page and stays bytes everywhere in the core;
// it becomes a QString only where it is shown or measured. In a double-byte code page every
// scanner steps over a lead byte and its trail byte as one character, so that a trail byte
// that happens to equal '|', '\\', '{' or ')' is never taken for syntax.

/// The code pages the scripts can be written in.
enum class ScriptCodePage {
    SingleByte,  ///< Latin-1 and the other 8-bit code pages: no lead bytes
    ShiftJis,    ///< lead bytes 0x81-0x9F and 0xE0-0xFC
};

/// Chooses the code page of every script scanner (SingleByte until changed).
void SetScriptCodePage(ScriptCodePage codePage);
ScriptCodePage CurrentScriptCodePage();

/// True when c starts a double-byte character in the current code page.
bool IsLeadByte(char c);

/// Length (1 or 2) of the character at text[i]. A lead byte that is the last byte of the text
/// counts as one character, so that no scanner reads past the end of a line.
inline qsizetype ScriptCharLength(QByteArrayView text, qsizetype i) {
    return (IsLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
}

/// The decimal number at the start of text, as the scripts write them: leading spaces and
/// tabs skipped, an optional sign, digits up to the first other character (trailing junk is
/// ignored); no digits give 0. Values beyond 32 bits are clamped.
int32_t ScriptDecimal(QByteArrayView text);

/// Script text for display and measuring, decoded with the script code page.
QString ScriptToDisplay(QByteArrayView text);

/// The text after the first mark ('=' of a property, '+' of a body line); nothing without one.
std::optional<QByteArrayView> TextAfterFirst(QByteArrayView text, char mark);

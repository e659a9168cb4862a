// Value converters between stored values and cell text (selections, numbers, hex, text, call
// signs) that every cell logic uses, and snapping frequencies to the channel grid.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <span>

class ValueTextCache;
struct CellRequest;

/// The largest duplex offset the transceiver takes, in Hz.
constexpr int64_t kMaximumOffset = 20000000;

/// Moves a frequency (or, with isOffset, a duplex offset) to the nearest point of the channel
/// grid: within each 25 kHz span the 5 kHz points are preferred and a 12.5 kHz point is taken
/// only when it is strictly closer. Offsets are capped at 20 MHz.
int64_t SnapToGrid(int64_t f, bool isOffset);

// Value converters: the cell logics never format or parse text themselves. Each converter
// works in the same order: (1) take a confirmed selection (kCommitAnswer) or parse a finished entry
// (kCommitEntry), (2) write the text of the (possibly new) value with the whole text selected,
// (3) only when the request has a grid, react to its key: step the value, open a dialog
// (request.out = 1) or start inline editing (request.out = 2 with text and caret).
// Every converter returns true when it changed the value.

/// How a typed entry picks a list value.
enum class ListMatch {
    kNearestNumber,  ///< the cell whose text is numerically closest (first on a tie)
    kPrefix,         ///< the first cell whose short text begins with the entry
};

/// What the detail after a pick text is.
enum class PickDetail {
    kCallSign,   ///< ": " and the 8 call-sign characters, for picks 0-5
    kPagerCode,  ///< ": " and the three code digits, or "---" for CP (pick 7)
};

/// Format and range of a fixed-point value (stored in units of 10^-exponent of the display).
struct FixedPointFormat {
    int exponent;    ///< stored units per display unit, as a power of ten
    int decimals;    ///< digits after the point in the text
    double minimum;  ///< in display units
    double maximum;  ///< in display units
    int64_t step;    ///< in stored units
    bool cycling;    ///< Space and Backspace step the value
    bool blank;      ///< the value is unset: show no text, edit from an empty text
};

/// Character rules of the text converters.
enum class TextRule {
    kPlain,     ///< any printable character
    kCallSign,  ///< 0-9, A-Z and '/'; lower case becomes upper case; all else a space
    kMessage,   ///< codes 32-94; lower case becomes upper case; all else a space
    kName,      ///< 0-9, A-Z and ( ) * + - / : =; lower case becomes upper case
};

/// A value from a selection sheet (its Flex0 cells), shown through the value-text cache.
bool SelectionConverter(CellRequest& request, ValueTextCache& cache, QByteArrayView list,
                        int32_t& value);

/// A selection that also takes a typed entry, matched by number or by prefix.
bool ListEntryConverter(CellRequest& request, ValueTextCache& cache, QByteArrayView list,
                        int32_t& value, ListMatch mode);

/// A selection shown with a detail of the picked entry (a call sign or a pager code).
bool PickConverter(CellRequest& request, ValueTextCache& cache, QByteArrayView list, int32_t& index,
                   std::span<const uint8_t> detail, PickDetail kind);

/// A decimal number with a fixed number of decimals (frequencies and offsets).
bool FixedPointConverter(CellRequest& request, int64_t& value, const FixedPointFormat& format);

/// An integer shown with a display offset and entered in multiples of step.
bool IntegerConverter(CellRequest& request, int32_t& value, int32_t minimum, int32_t maximum,
                      int32_t shownOffset, int32_t step);

/// Bytes shown as two upper-case hexadecimal digits each; the first byte stays in lo..hi.
bool HexBytesConverter(CellRequest& request, std::span<uint8_t> bytes, int32_t lo, int32_t hi);

/// A fixed-length text field under one of the character rules.
bool TextConverter(CellRequest& request, std::span<uint8_t> bytes,
                   TextRule rule = TextRule::kPlain);

/// A call sign: TextConverter with the call-sign rule.
bool CallSignConverter(CellRequest& request, std::span<uint8_t> bytes);

/// A transmit message of 20 characters: TextConverter with the message rule.
bool MessageConverter(CellRequest& request, std::span<uint8_t> bytes);

/// DTMF digits, two per byte (high nibble first) with a separate count.
bool DtmfConverter(CellRequest& request, std::span<uint8_t> bytes, uint8_t& count,
                   int32_t maxDigits);

/// A pager code: three 4-bit digits in two bytes (byte 0 high, byte 0 low, byte 1 high); the
/// low nibble of byte 1 is not part of the code and is kept.
bool PagerCodeConverter(CellRequest& request, std::span<uint8_t, 2> bytes);

/// A channel setting: 0 "OFF", 1-200 memory channels 0-199, 201-206 scan edges "1A"-"3B". A
/// value outside minimum..maximum shows "error", like a value a selection list lacks, and
/// Space or Backspace move it to minimum.
bool ChannelNumberConverter(CellRequest& request, int32_t& value, int32_t minimum, int32_t maximum);

/// A set of flags for positions first..last, the most significant position first, shown as
/// their letters (or digits) and "_" for a clear flag.
bool BitmaskConverter(CellRequest& request, int32_t& value, int32_t first, int32_t last,
                      bool letters);

/// The GPS sentences as kGpsSentenceCount bits, the first of kGpsSentenceNames the most
/// significant: the order of a stored sentence mask and of the bit-set editor's labels.
bool SentenceMaskConverter(CellRequest& request, int32_t& value);

/// The text of a frequency or offset in Hz: "%3d.%04d" MHz.
QByteArray FrequencyText(int64_t hz);

/// Bytes as plain text: each byte outside 32-126 shown as a space, trailing blanks removed.
QByteArray PlainText(std::span<const uint8_t> bytes);

/// The text of a channel setting value (see ChannelNumberConverter).
QByteArray ChannelNumberText(int32_t value);

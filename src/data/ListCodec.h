// The lists (DTMF autodial, pager codes, call signs, transmit messages): their entry layouts,
// readers of single entries, and the cell logics of the list sheets.
#pragma once

#include <array>
#include <cstdint>

#include "data/ImageMap.h"

class DispatchContext;
class EepromImage;
struct CellRequest;

// The lists that channels and common settings refer to by number: DTMF autodial memories,
// pager codes, own, destination and repeater call signs, transmit messages (their places are
// in ImageMap.h). The list sheets edit them; the channel columns and the selection popups show
// their entries through the same readers below, so that every view of an entry agrees.
//
// DTMF autodial entry (16 bytes):
//   bytes 0-11  up to 24 digits, two per byte, high nibble first (A-D = 10-13, * = 14, # = 15)
//   12-14       unused
//   15          number of digits
// Pager entry (2 bytes): three digits in byte 0 high, byte 0 low, byte 1 high; the low
//   nibble of byte 1 is the skip mark (0 none, 8 skip). Entry 7 (CP) has no code.
// Own call sign (16 bytes): 0-7 call sign, 8-11 note (the part after "/"), 12-15 unused.
// Your and repeater call signs (16 bytes): 0-7 call sign; a repeater's eighth character 'G'
//   marks a gateway.
// Transmit message (32 bytes): 0-19 text, 20-31 unused.

constexpr int32_t kDtmfDigitBytes = 12;
constexpr int32_t kDtmfMaximumDigits = 24;
constexpr int32_t kDtmfCountOffset = 15;
constexpr int32_t kOwnCallSignNoteOffset = 8;
constexpr int32_t kPagerCodeless = 7;  // CP: pages by channel, no code of its own
constexpr int32_t kPagerSkipless = 0;  // C0 is never skipped

static_assert(kDtmfDigitBytes * 2 == kDtmfMaximumDigits);
static_assert(kDtmfCountOffset < kDtmfEntrySize);
static_assert(kOwnCallSignNoteOffset + kOwnCallSignNoteLength <= kCallSignEntrySize);
static_assert(kTxMessageLength <= kTxMessageEntrySize);

/// The four call-sign tables.
enum class CallSignList { kOwn, kYour, kRepeater1, kRepeater2 };

/// The eight call-sign bytes of entry (0-5) of a list; all zero for an entry outside it.
std::array<uint8_t, kCallSignLength> CallSignOf(const EepromImage& image, CallSignList list,
                                                int32_t entry);

/// The two bytes of pager entry (0-7); all zero for an entry outside the list.
std::array<uint8_t, kPagerEntrySize> PagerEntryOf(const EepromImage& image, int32_t entry);

/// Runs the cell logics of the list sheets (DTMF autodial, pager memory, call signs, transmit
/// messages); false for any other logic. refreshBits gains what must be repainted.
bool RunListHandler(DispatchContext& context, CellRequest& request, int32_t& refreshBits);

#pragma once

#include <cstdint>

/// The largest duplex offset the transceiver takes, in Hz.
constexpr int64_t kMaximumOffset = 20000000;

/// Moves a frequency (or, with isOffset, a duplex offset) to the nearest point of the channel
/// grid: within each 25 kHz span the 5 kHz points are preferred and a 12.5 kHz point is taken
/// only when it is strictly closer. Offsets are capped at 20 MHz.
int64_t SnapToGrid(int64_t f, bool isOffset);

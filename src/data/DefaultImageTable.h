// The default images: fresh transceiver contents for each model and destination code, built on
// demand from one base and a table of the settings that differ.
#pragma once

#include <cstdint>

class EepromImage;

// Fresh transceiver contents, one entry per model and destination code. All 64 entries share
// one base content; they differ only in the start channel (frequency, offset, tuning step,
// grid) and two common settings, so each entry is generated on demand from the base and a row
// of the variant table instead of being carried as raw data.

/// Number of entries: 32 destination codes for each of the two models.
constexpr int kDefaultImageCount = 64;
constexpr int kDestinationCodes = 32;

/// The settings in which the default images differ.
struct DefaultImageVariant {
    uint32_t startFrequency;  // Hz: channel 0, call channel and both band records
    uint32_t offset;          // Hz
    uint8_t tuningStep;       // step index 0-7
    bool grid625;             // frequency and offset counted in 6.25 kHz units
    uint8_t autoRepeater;     // byte 18E2
    uint8_t digitalRxIf;      // byte 1919
};

/// The entry for a model (0 or 1) and destination code: model * 32 + destination, where a
/// destination code outside 0-31 (32 = not set up) selects the model's first entry.
int DefaultImageEntryIndex(int model, int destination);

/// The varying settings of the entry for model and destination.
const DefaultImageVariant& DefaultImageVariantFor(int model, int destination);

/// Makes entry the 6464 bytes (0000-193F) of the default image for model and destination.
void BuildDefaultImageEntry(EepromImage& entry, int model, int destination);

/// Writes the default image for model (0 or 1) and destination into addresses 0000-193F of
/// target; bytes from 1940 on keep their contents.
void FillDefaultImage(EepromImage& target, int model, int destination);

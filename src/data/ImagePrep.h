// Preparing an image for output: normalising it before a save or clone write, the copy a write
// sends, and the repeater call signs' gateway marks.
#pragma once

#include <array>

#include "data/ImageMap.h"

class EepromImage;
struct CheckContext;

/// The gateway marks of the repeater call signs: entry i is a gateway when its eighth
/// character is 'G'. The application keeps them beside the image.
struct GatewayMarks {
    std::array<bool, kCallSignCount> repeater1{};
    std::array<bool, kCallSignCount> repeater2{};
};

/// Reads the twelve gateway marks from the repeater call-sign tables of image.
GatewayMarks DeriveGatewayMarks(const EepromImage& image);

/// Normalises image before it is saved or written to a transceiver: the areas the transceiver
/// fixes per destination come back from defaultImage, frequencies and offsets are clamped to
/// the model's range and snapped to the grid, the model code and index are set. The gateway
/// marks are derived on the way and stored in *gatewayMarks when it is given.
void PrepareForOutput(EepromImage& image, const EepromImage& defaultImage, int model,
                      int destination, GatewayMarks* gatewayMarks = nullptr);

/// Prepares the copy a clone write sends: every record in use whose frequency the transceiver
/// must not be given takes the settings of the same record of defaultImage.
void PrepareForTransmit(EepromImage& copy, const EepromImage& defaultImage,
                        const CheckContext& context);

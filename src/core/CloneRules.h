// The application's rules for cloning: checking a transceiver's information and read image,
// and preparing the copy and address ranges a write sends.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "comm/CloneEngine.h"
#include "data/CloneRanges.h"
#include "data/EepromImage.h"
#include "data/ImageMap.h"
#include "data/RadioInformation.h"
#include "data/SettingChecks.h"

struct GatewayMarks;

// The application's side of cloning, without a window: which addresses travel, what the
// controller accepts from a transceiver, and the copy a write sends. The GUI's commands and
// the command-line tool share these.

/// A firmware version "d.dd" as a comparable number: the three digits' character codes as
/// c1 × 65536 + c2 × 256 + c3. Anything not digit, point, digit, digit counts as "0.00".
int FirmwareVersionNumber(const uint8_t* text);

/// The controller's check of an information answer with code 0: model number, sub-number, 28
/// information bytes (stored into information), then the destination, which must equal the
/// stored one unless anyDestination (the Initial Setup is running). Returns the new code.
uint8_t CheckCloneInformation(const CloneReport& result, int modelNumber, int subNumber,
                              int storedDestination, bool anyDestination,
                              RadioInformation& information);

/// The controller's check of a read image with code 0: the model code must be in place.
uint8_t CheckCloneImage(const EepromImage& image);

/// What the setting checks found before a write: how many of the checked sheets (channels,
/// scan edges, call channel) hold a record with an error, and how many others one with a
/// warning.
struct SettingProblems {
    int errors = 0;
    int warnings = 0;
};

/// What a clone write sends: the copy and the range list chosen for the transceiver.
struct CloneWritePlan {
    EepromImage copy;
    bool listB = false;

    std::span<const AddressRange> Ranges() const;
};

/// Prepares a write: normalises working (it is the document and stays normalised), then on a
/// copy removes what the transceiver must not be given and places the extension block chosen
/// by the radio information. List B goes when the block's firmware identifier is the
/// transceiver's and the transceiver's version is below the block's threshold.
CloneWritePlan PrepareCloneWrite(EepromImage& working, const EepromImage& defaultImage,
                                 const CheckContext& context, const RadioInformation& information,
                                 GatewayMarks* gatewayMarks = nullptr);

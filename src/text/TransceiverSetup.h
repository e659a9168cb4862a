// The transceiver the application is configured for (model, destination, option units), the
// groups of destination codes and option codes that change what it offers, and the
// CheckContext the setting checks use.
#pragma once

#include <cstdint>

class GtexDatabase;
struct SheetEnvironment;

/// The destination code of a transceiver not set up yet (real codes are 0-31).
constexpr int32_t kDestinationNotSetUp = 32;

/// Destination codes 0 and 1, the versions for the USA (EXP USA_a, EXP USA_b).
constexpr bool IsUsaDestination(int32_t destination) {
    return destination == 0 || destination == 1;
}

/// Destination codes 8, 16 and 17, the versions for Korea and Japan (EXP KOR, THA JPN_a,
/// THA JPN_b): their auto repeater is only on or off.
constexpr bool IsJapanOrKoreaDestination(int32_t destination) {
    return destination == 8 || destination == 16 || destination == 17;
}

/// Destination code 16, the first version for Japan (THA JPN_a): the only one whose option
/// set mode is a setting of the user's.
constexpr bool IsJapanADestination(int32_t destination) {
    return destination == 16;
}

/// The option unit codes of the radio information; any other code is no option unit.
constexpr int32_t kOptionDtmfDecode = 1;  ///< DTMF decoder: ANI and the pager
constexpr int32_t kOptionDigital = 3;     ///< digital voice, with the information's digital flag
constexpr int32_t kOptionScramble = 4;    ///< voice scrambler, with its scrambler flag

/// The DTMF decoder unit: the ANI settings, the pager memory and the channels' DTMF and pager
/// channel columns.
constexpr bool HasDtmfDecoder(int32_t optionCode) {
    return optionCode == kOptionDtmfDecode;
}

/// Digital voice: the digital option unit reported with its digital flag.
constexpr bool HasDigitalVoice(int32_t optionCode, bool digital) {
    return optionCode == kOptionDigital && digital;
}

/// The voice scrambler: the scramble option unit reported with its scrambler flag.
constexpr bool HasScrambler(int32_t optionCode, bool scrambler) {
    return optionCode == kOptionScramble && scrambler;
}

/// What the checks need to know about the transceiver.
struct CheckContext {
    int model;             // 0 RT-A20, 1 RT-B20
    int destination;       // 0-31, 32 = not set up
    bool extendedReceive;  // EXP flag of the radio information
};

/// The transceiver as the application is configured for it: model, destination and the
/// option units it reported. The settings hold one, a sheet is built for one, and the
/// dispatcher answers for one.
struct TransceiverSetup {
    int32_t modelIndex = 0;                          ///< 0 RT-A20, 1 RT-B20
    int32_t destinationCode = kDestinationNotSetUp;  ///< 0..31, or kDestinationNotSetUp
    int32_t optionCode = 0;                          ///< kOptionDtmfDecode, ...
    bool ani = false;
    bool scrambler = false;
    bool exp = false;  ///< extended receive
    bool digital = false;
    bool alc = false;
    bool digitalScrambler = false;
    bool digitalUnit = false;

    bool operator==(const TransceiverSetup&) const = default;

    /// What the band checks need of it.
    CheckContext Checks() const { return CheckContext{modelIndex, destinationCode, exp}; }
    /// What a sheet build needs of it, on database (defined with SheetEnvironment).
    SheetEnvironment Sheets(GtexDatabase& database) const;
    /// The transceiver part of a value that holds one.
    const TransceiverSetup& Transceiver() const { return *this; }
    TransceiverSetup& Transceiver() { return *this; }
};

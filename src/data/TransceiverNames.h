#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

// The names under which the application shows a transceiver's destination and option unit,
// and the layout of the information block the transceiver answers an information request
// with. The Clone Information sheet and the command-line tool's info command show the same
// names from here.

/// The information block: 28 bytes as the transceiver sends them.
//
//  Bytes  Contents
//  -----  ----------------------------------------------------------------------------
//  0-15   comment, 16 characters
//  16     bit 5: destination code bit 4; bit 4: model index; bits 3-0: destination bits 3-0
//  17     bits 3-0: option code (1 DTMF decoder, 3 digital unit, 4 scrambler)
//  18     option flags: bit 2 ANI (set: inhibited), bit 1 scrambler, bit 0 extended receive
//  19     option flags: bit 3 digital unit, bit 2 digital, bit 1 ALC, bit 0 digital scrambler
//  20-23  firmware identifier
//  24-27  version
constexpr int kInformationSize = 28;
using InformationBytes = std::array<uint8_t, kInformationSize>;

constexpr int kInfoComment = 0;
constexpr int kInfoCommentLength = 16;
constexpr int kInfoModelDestination = 16;
constexpr int kInfoModelBit = 4;
constexpr int kInfoDestinationHighBit = 5;
constexpr int kInfoOption = 17;
constexpr int kInfoFlags1 = 18;  // ANI, scrambler, extended receive
constexpr int kInfoFlags2 = 19;  // digital unit, digital, ALC, digital scrambler

constexpr int32_t kDestinationCount = 32;  // codes 0-31; 32 means not set up

/// The model index an information block reports (0 RT-A20, 1 RT-B20).
int32_t InformationModel(const InformationBytes& information);
/// The destination code an information block reports (0-31).
int32_t InformationDestination(const InformationBytes& information);
/// The option code an information block reports.
int32_t InformationOption(const InformationBytes& information);

/// The name of destination code 0-31 ("EXP USA_a_0000" ...); empty for any other code.
QByteArray DestinationName(int32_t code);

/// The name of an option code: "DTMF Decode", "Digital", "Scramble", else "No Option".
QByteArray OptionName(int32_t code);

// The names shown for a transceiver's destination code and option unit.
#pragma once

#include <QByteArray>
#include <cstdint>

// The names under which the application shows a transceiver's destination and option unit.
// The Clone Information sheet and the command-line tool's info command show the same names
// from here.

constexpr int32_t kDestinationCount = 32;  // codes 0-31; 32 means not set up

/// The name of destination code 0-31 ("EXP USA_a_0000" ...); empty for any other code.
QByteArray DestinationName(int32_t code);

/// The name of an option code: "DTMF Decode", "Digital", "Scramble", else "No Option".
QByteArray OptionName(int32_t code);

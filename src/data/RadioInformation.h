// RadioInformation: the block a transceiver answers an information request with, and its fields.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

#include "text/TransceiverSetup.h"

/// The information block a transceiver answers an information request with, and every field
/// the application reads of it.
//
//  Bytes  Contents
//  -----  ----------------------------------------------------------------------------
//  0-15   comment, 16 characters
//  16     bit 5: destination code bit 4; bit 4: model index; bits 3-0: destination bits 3-0
//  17     bits 3-0: option code (1 DTMF decoder, 3 digital unit, 4 scrambler)
//  18     option flags: bit 2 ANI (set: inhibited), bit 1 scrambler, bit 0 extended receive
//  19     option flags: bit 3 digital unit, bit 2 digital, bit 1 ALC, bit 0 digital scrambler
//  20-23  firmware identifier
//  24-27  version "d.dd"
struct RadioInformation {
    static constexpr int kSize = 28;
    static constexpr int kCommentSize = 16;
    static constexpr int kModelDestinationByte = 16;
    static constexpr int kFirmwareId = 20;
    static constexpr int kVersion = 24;
    std::array<uint8_t, kSize> bytes{};

    /// The 16 comment characters as sent.
    QByteArray Comment() const { return Characters(0, kCommentSize); }
    /// 0 RT-A20, 1 RT-B20.
    int Model() const { return Bit(16, 4); }
    /// 0-31.
    int DestinationCode() const { return Bit(16, 5) * 16 + (bytes[16] & 0x0F); }
    int OptionCode() const { return bytes[17] & 0x0F; }
    /// Set when the ANI function is inhibited.
    bool Ani() const { return Bit(18, 2); }
    bool Scrambler() const { return Bit(18, 1); }
    /// Extended receive.
    bool Exp() const { return Bit(18, 0); }
    bool DigitalUnit() const { return Bit(19, 3); }
    bool Digital() const { return Bit(19, 2); }
    bool Alc() const { return Bit(19, 1); }
    bool DigitalScrambler() const { return Bit(19, 0); }
    /// The four characters of the firmware identifier ("207J" ...).
    QByteArray FirmwareId() const { return Characters(kFirmwareId, 4); }
    /// The version, "d.dd".
    QByteArray Version() const { return Characters(kVersion, 4); }

    /// Copies the option code and the option flags into setup (what the settings keep of a
    /// transceiver's answer); model and destination stay as they are.
    void StoreOptions(TransceiverSetup& setup) const {
        setup.ani = Ani();
        setup.scrambler = Scrambler();
        setup.exp = Exp();
        setup.digital = Digital();
        setup.alc = Alc();
        setup.digitalScrambler = DigitalScrambler();
        setup.digitalUnit = DigitalUnit();
        setup.optionCode = OptionCode();
    }

private:
    bool Bit(int byte, int bit) const { return ((bytes[byte] >> bit) & 1) != 0; }
    QByteArray Characters(int first, int count) const {
        return QByteArray(reinterpret_cast<const char*>(bytes.data() + first), count);
    }
};

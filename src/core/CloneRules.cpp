/*
 * Implements the controller's checks of clone results and the preparation of a write. The
 * information check compares the model numbers and answer length, copies the information bytes and
 * then tests the destination. The image check looks for the model code text. PrepareCloneWrite
 * normalises the document, prepares a copy for transmit and places the extension block chosen by
 * information byte 16. It then picks range list B by comparing the block's firmware identifier and
 * version threshold with the transceiver's bytes 20 to 23 and 24 to 27.
 */
#include "core/CloneRules.h"

#include <cstring>

#include "comm/CloneFrames.h"
#include "data/ChannelRecord.h"
#include "data/ExtensionBlock.h"
#include "data/ImagePrep.h"

namespace {

bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// text must hold at least four bytes. The point is skipped in the weighting: "1.05" gives 49 ×
// 65536 + 48 × 256 + 53 = 3223605.
int FirmwareVersionNumber(const uint8_t* text) {
    static const uint8_t kNoVersion[] = {'0', '.', '0', '0'};
    if (!IsDigit(text[0]) || text[1] != '.' || !IsDigit(text[2]) || !IsDigit(text[3])) {
        text = kNoVersion;
    }
    return text[0] * 65536 + text[2] * 256 + text[3];
}

uint8_t CheckCloneInformation(const CloneReport& result, int modelNumber, int subNumber,
                              int storedDestination, bool anyDestination,
                              RadioInformation& information) {
    // The order of tests decides the code: a wrong model number gives an information error, a
    // wrong sub-number a model error, and a wrong length an information error again.
    if (result.modelHigh != modelNumber) {
        return kCloneErrInformation;
    }
    if (result.modelLow != subNumber) {
        return kCloneErrModel;
    }
    if (result.information.Length() != RadioInformation::kSize) {
        return kCloneErrInformation;
    }
    // Copied before the destination test, so information is filled in even when kCloneErrVersion
    // is returned.
    std::memcpy(information.bytes.data(), result.information.Data(), RadioInformation::kSize);
    if (anyDestination) {
        return kCloneOk;
    }
    // A program that was never set up (32) accepts no transceiver outside the Initial Setup.
    if (storedDestination == 32 || storedDestination != information.DestinationCode()) {
        return kCloneErrVersion;
    }
    return kCloneOk;
}

// Fails at the first byte that differs from kModelCodeText.
uint8_t CheckCloneImage(const EepromImage& image) {
    for (int i = 0; i < kModelCodeSize; ++i) {
        if (image.GetByte(kModelCodeAddress + i) != static_cast<uint8_t>(kModelCodeText[i])) {
            return kCloneErrModelCode;
        }
    }
    return kCloneOk;
}

std::span<const AddressRange> CloneWritePlan::Ranges() const {
    if (listB) {
        return kCloneWriteListB;
    }
    return kCloneWriteListA;
}

CloneWritePlan PrepareCloneWrite(EepromImage& working, const EepromImage& defaultImage,
                                 const CheckContext& context, const RadioInformation& information,
                                 GatewayMarks* gatewayMarks) {
    PrepareForOutput(working, defaultImage, context.model, context.destination, gatewayMarks);
    CloneWritePlan plan;
    // The copy is taken after normalising; only the copy loses what the transmit step removes, and
    // working keeps the document's content.
    plan.copy.CopyFrom(working);
    PrepareForTransmit(plan.copy, defaultImage, context);
    PlaceExtensionBlock(plan.copy, information.bytes[16]);

    uint8_t identifier[4];
    uint8_t threshold[4];
    plan.copy.ReadBlock(kExtensionBase + kExtensionTagOffset, identifier, 4);
    plan.copy.ReadBlock(kExtensionBase + kExtensionVersionOffset, threshold, 4);
    // A mismatched identifier keeps list A whatever the versions say.
    const bool sameFirmware = std::memcmp(identifier, information.bytes.data() + 20, 4) == 0;
    // For example, a transceiver at "1.02" with a threshold of "1.05" gets list B.
    plan.listB = sameFirmware && FirmwareVersionNumber(information.bytes.data() + 24) <
                                     FirmwareVersionNumber(threshold);
    return plan;
}

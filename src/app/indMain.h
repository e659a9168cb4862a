#pragma once

#include "app/cuiMain.h"
#include "comm/RadioInformation.h"
#include "data/ImagePrep.h"
#include "data/SettingChecks.h"

class indEnviron;

/// The controller of this application: the transceiver's model and destination, the default
/// image that goes with them, and the messages of the transceiver's identity.
class indMain : public cuiMain {
public:
    /// Where an image came from, for ImageLoaded().
    enum Origin { kFromTransceiver = 1, kFromFile = 3 };

    /// Attaches the two text tables, sets up the document (images zero-filled, untitled, the
    /// current directory), subscribes to the event manager and runs Init().
    indMain(indEnviron& environ, cmcGTex& gtex, cmcGTex& helpGtex, cmcEvMan& bus,
            UserInteraction& ui);

    void Init() override;
    void RebuildTree() override;
    /// Caution box when Maker Reserved mode is on; true to go on with the write.
    bool ConfirmMakerWrite() override;
    /// Switches Maker Reserved mode on after the caution is confirmed (once per run).
    void EnterMakerReserved() override;
    /// "/kestrel" on the command line (any letter case) asks for Maker Reserved mode; it is
    /// honoured only for a transceiver with the digital unit (option code 3, digital flag).
    void ApplyMakerOption(const QStringList& arguments);
    /// True when the stored transceiver identity allows Maker Reserved mode.
    bool MakerModeAvailable() const;
    /// Adopts the model of a freshly loaded image and normalises the image.
    void ImageLoaded(EepromImage& image, int origin) override;

    /// The document part of the window build: model forced into range, the default image for
    /// it, a fresh unmodified document, the self check and the start of the periodic task.
    void BuildDocument();
    /// Switches the model; with ask, after the user's OK, also replaces the document.
    void ChangeModel(int model, bool ask);
    /// Refills DefaultImage for the stored model and destination code.
    void FillDefault();

    /// The model name shown in the top tree node.
    QString ModelName() const;
    /// The identity the setting checks work with.
    CheckContext Context() const;
    bool MakerReservedMode() const { return makerReserved_; }
    RadioInformation& Information() { return information_; }
    indEnviron& Environ() const { return environ_; }
    /// The top tree node's text once the tree is rebuilt (the tree arrives with the window).
    const QString& TopNodeText() const { return topNodeText_; }
    /// The repeater call signs' gateway marks, derived whenever the image is normalised.
    const GatewayMarks& Gateways() const { return gatewayMarks_; }

protected:
    void OnMessage(const cmcEvAns& message) override;

private:
    UserInteraction::Answer ShowMakerCaution();
    void StoreRadioInformation();
    void AdoptModelAndDestination();

    indEnviron& environ_;
    RadioInformation information_;
    bool makerReserved_ = false;
    bool writeConfirmed_ = false;
    QString topNodeText_;
    GatewayMarks gatewayMarks_;
};

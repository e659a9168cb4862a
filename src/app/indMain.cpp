#include "app/indMain.h"

#include <QDir>
#include <QStandardPaths>

#include "app/indEnviron.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "text/GtexTables.h"
#include "text/cmcGTex.h"

indMain::indMain(indEnviron& environ, cmcGTex& gtex, cmcGTex& helpGtex, cmcEvMan& bus,
                 UserInteraction& ui)
    : cuiMain(gtex, helpGtex, bus, ui, kImageSize), environ_(environ) {
    gtex.SetLineTable(MainGtexTable());
    helpGtex.SetLineTable(HelpGtexTable());
    QString directory = environ_.currentDirectory;
    if (directory.isEmpty()) {
        directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    if (directory.isEmpty()) {
        directory = QDir::currentPath();
    }
    SetCurrentDirectory(directory);
    Init();
}

void indMain::Init() {
    cuiMain::Init();
    makerReserved_ = false;
    modelNumber_ = 0x5170;
    subNumber_ = 1;
}

QString indMain::ModelName() const {
    return QString::fromLatin1(MainGtex().GetLine("GI_AppInd_Model", environ_.modelIndex));
}

void indMain::RebuildTree() {
    cuiMain::RebuildTree();
    topNodeText_ = ModelName();
}

bool indMain::MakerModeAvailable() const {
    return environ_.optionCode == 3 && environ_.digital;
}

UserInteraction::Answer indMain::ShowMakerCaution() {
    return Ui().Message(QString::fromLatin1(MainGtex().GetFirstLine("GI_Sys_AppTitle")),
                        QString::fromLatin1(MainGtex().GetText("GI_Mess_Maker_Caution")),
                        UserInteraction::Icon::Warning, UserInteraction::Buttons::OkCancel);
}

bool indMain::ConfirmMakerWrite() {
    return !makerReserved_ || ShowMakerCaution() == UserInteraction::Answer::Ok;
}

void indMain::EnterMakerReserved() {
    if (makerReserved_) {
        return;
    }
    if (ShowMakerCaution() != UserInteraction::Answer::Ok) {
        return;
    }
    makerReserved_ = true;
    RebuildTree();
}

void indMain::ApplyMakerOption(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument.toLower() == QLatin1String("/kestrel") && MakerModeAvailable()) {
            EnterMakerReserved();  // ignored while the mode is already on
        }
    }
}

CheckContext indMain::Context() const {
    return CheckContext{environ_.modelIndex, environ_.destinationCode, environ_.exp};
}

void indMain::FillDefault() {
    FillDefaultImage(DefaultImage, environ_.modelIndex, environ_.destinationCode);
}

void indMain::BuildDocument() {
    if (environ_.modelIndex < 0 || environ_.modelIndex > 1) {
        environ_.modelIndex = 0;
    }
    FillDefault();
    WorkingImage.CopyFrom(DefaultImage);
    ResetModified();
    CompareSnapshot.CopyFrom(DefaultImage);
    RebuildTree();
    SelfCheck();
    StartPeriodicTask();
}

void indMain::ChangeModel(int model, bool ask) {
    if (model == environ_.modelIndex) {
        return;
    }
    if (ask) {
        const QString title = QString::fromLatin1(MainGtex().GetFirstLine("GI_Sys_AppTitle"));
        const QString text = QString::fromLatin1(MainGtex().GetText("GI_AppMess_ChangeModel"));
        if (Ui().Message(title, text, UserInteraction::Icon::Warning,
                         UserInteraction::Buttons::OkCancel) != UserInteraction::Answer::Ok) {
            return;
        }
    }
    environ_.modelIndex = static_cast<int8_t>(model);
    FillDefault();
    if (ask) {
        WorkingImage.CopyFrom(DefaultImage);
        ResetModified();
        SetDocumentFileName(QString());
    }
    RebuildTree();
}

void indMain::ImageLoaded(EepromImage& image, int origin) {
    int model = 0;
    if (origin == kFromTransceiver) {
        model = information_.Model();
        image.SetByte(kModelIndexAddress, static_cast<uint8_t>(model));
    } else if (origin == kFromFile) {
        model = image.GetByte(kModelIndexAddress);
    }
    // A file may carry any byte here; only the two known models exist.
    if (model != 0 && model != 1) {
        model = 0;
    }
    ChangeModel(model, false);
    PrepareForOutput(image, DefaultImage, environ_.modelIndex, environ_.destinationCode,
                     &gatewayMarks_);
    Bus().Send(27);
}

void indMain::StoreRadioInformation() {
    if (environ_.destinationCode <= 32) {
        const auto& b = information_.bytes;
        environ_.ani = (b[18] >> 2) & 1;
        environ_.scrambler = (b[18] >> 1) & 1;
        environ_.exp = b[18] & 1;
        environ_.digital = (b[19] >> 2) & 1;
        environ_.alc = (b[19] >> 1) & 1;
        environ_.digitalScrambler = b[19] & 1;
        environ_.digitalUnit = (b[19] >> 3) & 1;
        environ_.optionCode = b[17] & 0x0F;
    }
    Bus().Send(27);
}

void indMain::AdoptModelAndDestination() {
    environ_.modelIndex = static_cast<int8_t>(information_.Model());
    environ_.destinationCode = static_cast<uint8_t>(information_.DestinationCode());
    FillDefault();
    WorkingImage.CopyFrom(DefaultImage);
    ResetModified();
}

void indMain::OnMessage(const cmcEvAns& message) {
    cuiMain::OnMessage(message);
    cuiWindowPort* window = Window();
    switch (message.type) {
        case 29:
            if (window != nullptr) {
                window->ShowAndFocus();
            }
            break;
        case 30:
            StoreRadioInformation();
            break;
        case 31:
            AdoptModelAndDestination();
            break;
        case 36:
            if (window != nullptr && window->IsWindowVisible()) {
                window->SetWindowEnabled(false);
            }
            break;
        case 37:
        case 38:
            if (window != nullptr && window->IsWindowVisible()) {
                window->ShowAndFocus();
            }
            break;
        default:
            // 27 (tree refresh), 28 (information read) and 33 (Initial Setup) join with the
            // tree, the clone commands and the Initial Setup dialog.
            break;
    }
}

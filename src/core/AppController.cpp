/*
 * Builds the application controller that owns the command owners, the cell dispatcher with its
 * context adapter, and the clone engine, and wires them together in its constructor. The document
 * follows the stored model and destination. FillDefault refills the default image,
 * AdoptDefaultImage copies it into the working image, and loaded images are normalised against it.
 * Maker Reserved mode turns on after a caution box and stays on until Init clears it. Event-bus
 * messages drive tree refreshes, information reads and the adoption of a transceiver's setup,
 * while menu and toolbar requests go through the command table.
 */
#include "core/AppController.h"
#include "base/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

#include "comm/CloneFrames.h"
#include "core/AboutCommands.h"
#include "core/AppSettings.h"
#include "core/ChannelBulkCommands.h"
#include "core/ChannelListCommands.h"
#include "core/CompareCommands.h"
#include "core/ImportCommands.h"
#include "core/MaintenanceCommands.h"
#include "core/PrintCommands.h"
#include "core/PrintJob.h"
#include "data/CellDispatcher.h"
#include "data/DefaultImageTable.h"
#include "data/DispatchContext.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/HelpTopics.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/ValueTextCache.h"

/// Context help: the cell's topic in the help database, shown by the window.
class AppController::HelpOpener : public ContextHelp {
public:
    explicit HelpOpener(AppController& owner) : owner_(owner) {}
    void ShowCellHelp(int32_t cellLogic, bool scanEdge) override {
        MainWindowView* window = owner_.Window();
        if (window == nullptr) {
            return;
        }
        // The topic comes from the help database, not the main one.
        const HelpTopicRef topic =
            FindHelpTopic(owner_.HelpGtex(), CellLogicName(cellLogic), scanEdge);
        window->ShowHelp(topic.topicId);
    }

private:
    AppController& owner_;
};

/// The controller as the cell-logic dispatcher sees it. A class of its own because the
/// controller's images are fields named like the context's accessors.
class AppController::DocumentContext : public DispatchContext {
public:
    explicit DocumentContext(AppController& owner) : owner_(owner) {}

    // The context hands out the controller's own images, so dispatched edits change the document
    // directly. CompareImage returns the snapshot's address and is never null.
    EepromImage& WorkingImage() override { return owner_.WorkingImage; }
    const EepromImage& DefaultImage() const override { return owner_.DefaultImage; }
    const EepromImage* CompareImage() const override { return &owner_.CompareSnapshot; }
    TransceiverSetup Setup() const override { return owner_.settings_.Transceiver(); }
    GtexDatabase& Database() override { return owner_.MainGtex(); }
    ValueTextCache& ValueTexts() override { return *owner_.valueTexts_; }
    RadioInformation LastInformation() const override { return owner_.information_; }
    GatewayMarks& Gateways() override { return owner_.gatewayMarks_; }
    void Post(uint8_t type) override { owner_.Bus().Post(type); }
    void RestartSettleTimer() override { owner_.RestartWarningCountdown(); }
    void TestModified() override { owner_.CheckModified(); }
    // Each dispatched action brackets its edits in one undo group through these two.
    void BeginUserAction() override { owner_.BeginUndoStep(); }
    void EndUserAction() override { owner_.EndUndoStep(); }
    ChannelListEditor* ListEditor() override { return owner_.listEditor_.get(); }
    ChannelBulkEditor* BulkEditor() override { return owner_.bulkEditor_.get(); }
    ContextHelp* Help() override { return owner_.helpOpener_.get(); }
    bool RunCommand(CellRequest& request) override { return owner_.RunCommand(request); }
    bool ShowsChange(const ScriptCell& cell) const override {
        // Answers false while compare_ is not yet created, since the constructor makes it after
        // the dispatcher.
        return owner_.compare_ != nullptr && owner_.compare_->ShowsChange(cell);
    }

private:
    AppController& owner_;
};

namespace {

using Answer = UserInteraction::Answer;

}  // namespace

AppController::AppController(AppSettings& settings, GtexDatabase& gtex, GtexDatabase& helpGtex,
                             EventBus& bus, UserInteraction& ui)
    : AppControllerBase(gtex, helpGtex, bus, ui, kImageSize),
      settings_(settings),
      cloneOperation_(
          std::make_unique<CloneOperation>(gtex, bus, settings.comPort, settings.highSpeed)) {
    // The hooks are static functions that get this back as their context.
    cloneOperation_->SetInformationHook(&AppController::InformationHook, this);
    cloneOperation_->SetReadHook(&AppController::ReadHook, this);
    gtex.SetLineTable(MainGtexTable());
    helpGtex.SetLineTable(HelpGtexTable());
    // Falls back from the stored folder to the Documents location, then to the process's working
    // directory.
    QString directory = settings_.currentDirectory;
    if (directory.isEmpty()) {
        directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    if (directory.isEmpty()) {
        directory = QDir::currentPath();
    }
    SetCurrentDirectory(directory);
    // valueTexts_, helpOpener_ and listEditor_ are made before the context that hands them out.
    // The command owners take the controller as their host and come after it. AddCommands
    // dereferences maintenance_, printing_, about_ and bulkEditor_, so all of them must exist
    // before it runs.
    valueTexts_ = std::make_unique<ValueTextCache>(gtex);
    helpOpener_ = std::make_unique<HelpOpener>(*this);
    listEditor_ = std::make_unique<ChannelListCommands>(gtex, bus, ui, WorkingImage, DefaultImage);
    dispatchContext_ = std::make_unique<DocumentContext>(*this);
    dispatcher_ = std::make_unique<CellDispatcher>(*dispatchContext_);
    printing_ = std::make_unique<PrintCommands>(*this);
    import_ = std::make_unique<ImportCommands>(*this);
    about_ = std::make_unique<AboutCommand>(*this);
    maintenance_ = std::make_unique<MaintenanceCommands>(*this);
    compare_ = std::make_unique<CompareCommands>(*this);
    bulkEditor_ = std::make_unique<ChannelBulkCommands>(*this);
    AddCommands();
    Init();
}

AppController::~AppController() = default;

DispatchContext& AppController::DispatchTarget() {
    return *dispatchContext_;
}

void AppController::Init() {
    AppControllerBase::Init();
    // Each Init clears Maker Reserved mode and resets the model number and sub-number.
    makerReserved_ = false;
    modelNumber_ = kModelNumber;
    subNumber_ = 1;
}

QString AppController::ModelName() const {
    // modelIndex picks the line of the model-name text.
    return QString::fromLatin1(MainGtex().GetLine("GI_AppInd_Model", settings_.modelIndex));
}

void AppController::RebuildTree() {
    AppControllerBase::RebuildTree();
    // The name is kept even without a window, so TopNodeText works when no window is attached.
    topNodeText_ = ModelName();
    if (MainWindowView* window = Window()) {
        window->RebuildTree(topNodeText_);
    }
}

TreeOptions AppController::CurrentTreeOptions() const {
    return TreeOptions{settings_.optionCode, settings_.digital, makerReserved_};
}

void AppController::RecomputeWarnings(int* errors, int* warnings) {
    const CheckListResult result = dispatcher_->RunCheckList();
    if (errors != nullptr) {
        *errors = result.Errors();
    }
    if (warnings != nullptr) {
        *warnings = result.Warnings();
    }
    if (MainWindowView* window = Window()) {
        window->MarkTree(result.errorSheets, result.warningSheets);
    }
    // The comparison's marks follow every change of the document as the warnings do.
    compare_->Refresh();
}

bool AppController::MakerModeAvailable() const {
    return HasDigitalVoice(settings_.optionCode, settings_.digital);
}

UserInteraction::Answer AppController::ShowMakerCaution() {
    return Ui().Message(AppTitle(),
                        QString::fromLatin1(MainGtex().GetText("GI_Mess_Maker_Caution")),
                        UserInteraction::Icon::Warning, UserInteraction::Buttons::OkCancel);
}

bool AppController::ConfirmMakerWrite() {
    // Outside the mode the write goes on without a box; inside it, only OK lets it go on.
    return !makerReserved_ || ShowMakerCaution() == UserInteraction::Answer::Ok;
}

void AppController::EnterMakerReserved() {
    // A second request returns at once, without a second caution.
    if (makerReserved_) {
        return;
    }
    // A cancel leaves the mode off, and a later request asks again.
    if (ShowMakerCaution() != UserInteraction::Answer::Ok) {
        return;
    }
    // The flag is set before the rebuild, and CurrentTreeOptions reports it.
    makerReserved_ = true;
    RebuildTree();
    if (MainWindowView* window = Window()) {
        window->ShowMakerPanel(
            QString::fromLatin1(MainGtex().GetFirstLine("GI_StatusPanel_Maker")));
    }
    // The maintenance items of the Help menu (and their shortcuts) appear with the mode.
    Bus().Send(kMsgRefreshMenus);
}

void AppController::ApplyMakerOption(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        // Each matching argument calls EnterMakerReserved. After an accepted caution the later
        // ones return at once; after a cancel the next one asks again.
        if (AppSettings::IsMakerOption(argument) && MakerModeAvailable()) {
            EnterMakerReserved();  // ignored while the mode is already on
        }
    }
}

CheckContext AppController::Context() const {
    return settings_.Checks();
}

void AppController::FillDefault() {
    FillDefaultImage(DefaultImage, settings_.modelIndex, settings_.destinationCode);
}

void AppController::AdoptDefaultImage() {
    WorkingImage.CopyFrom(DefaultImage);
    // The marks describe the image beside them: a gateway of the replaced image is gone.
    gatewayMarks_ = DeriveGatewayMarks(WorkingImage);
    ResetModified();
}

void AppController::BuildDocument() {
    // A stored index outside 0..1 becomes 0 before FillDefault reads it.
    if (settings_.modelIndex < 0 || settings_.modelIndex > 1) {
        settings_.modelIndex = 0;
    }
    // The default is filled and adopted, the history restarts at that state, and the snapshot
    // becomes the default, so the comparison starts with no changes.
    FillDefault();
    AdoptDefaultImage();
    ResetUndoHistory();
    CompareSnapshot.CopyFrom(DefaultImage);
    RebuildTree();
    SelfCheck();
    StartPeriodicTask();
}

void AppController::ChangeModel(int model, bool ask) {
    // The same model does nothing: no question and no undo step.
    if (model == settings_.modelIndex) {
        return;
    }
    // Refilling the document is an edit like any other: one step, undone with its model.
    std::optional<UndoStep> step;
    if (ask) {
        // The group is opened before the question; after a cancel the scope closes it with nothing
        // changed inside.
        step.emplace(*this);
        const QString title = AppTitle();
        const QString text = QString::fromLatin1(MainGtex().GetText("GI_AppMess_ChangeModel"));
        if (Ui().Message(title, text, UserInteraction::Icon::Warning,
                         UserInteraction::Buttons::OkCancel) != UserInteraction::Answer::Ok) {
            return;
        }
    }
    settings_.modelIndex = static_cast<int8_t>(model);
    FillDefault();
    // Without ask only the default image follows the model, and the working image (a freshly
    // loaded one) stays the document.
    if (ask) {
        AdoptDefaultImage();
        SetDocumentFileName(QString());
    }
    RebuildTree();
}

void AppController::ImageLoaded(EepromImage& image, int origin) {
    int model = 0;
    // A transceiver's image gets the model from the last information read written into its model
    // byte. A file's image is read from that byte. Any other origin keeps model 0.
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
    // Called without asking, so no question and no replaced document. PrepareForOutput then
    // normalises the image against the new default and rederives the gateway marks.
    ChangeModel(model, false);
    PrepareForOutput(image, DefaultImage, settings_.modelIndex, settings_.destinationCode,
                     &gatewayMarks_);
    Bus().Send(kMsgRefreshTree);
}

void AppController::StoreRadioInformation() {
    if (settings_.destinationCode <= kDestinationNotSetUp) {
        information_.StoreOptions(settings_.Transceiver());
    }
    Bus().Send(kMsgRefreshTree);
}

void AppController::AdoptModelAndDestination() {
    // Takes the model and destination from the last information read, then makes their default
    // image a fresh, unmodified document with a new undo history.
    settings_.modelIndex = information_.Model();
    settings_.destinationCode = information_.DestinationCode();
    FillDefault();
    AdoptDefaultImage();
    ResetUndoHistory();
}

void AppController::AdoptSetup() {
    // The transceiver's destination code is always 0..31, so adopting it also rescues settings
    // whose stored code is out of range: the setup is done from now on.
    settings_.setupDone = true;
    // The adoption message goes first, because StoreRadioInformation tests destinationCode, which
    // AdoptModelAndDestination sets from the information.
    Bus().Send(kMsgAdoptModelAndDestination);
    // The option flags were skipped while the stored code was out of range; store them now.
    Bus().Send(kMsgStoreRadioInformation);
}

void AppController::OnMessage(const EventMessage& message) {
    // The base class sees every message before this switch.
    AppControllerBase::OnMessage(message);
    MainWindowView* window = Window();
    switch (message.type) {
        case kMsgRefreshTree:
            if (window != nullptr) {
                window->RefreshTree(CurrentTreeOptions());
            }
            break;
        case kMsgShowMainWindow:
            if (window != nullptr) {
                window->ShowAndFocus();
            }
            break;
        case kMsgReadInformation:
            CloneInformation();
            break;
        case kMsgStoreRadioInformation:
            StoreRadioInformation();
            break;
        case kMsgAdoptModelAndDestination:
            AdoptModelAndDestination();
            break;
        case kMsgOperationStarted:
            // Only a visible window is disabled, so a window attached but not yet shown is left
            // alone.
            if (window != nullptr && window->IsWindowVisible()) {
                window->SetWindowEnabled(false);
            }
            break;
        case kMsgOperationEnded:
        case kMsgProgressClosed:
            // After an operation or its progress box ends, the window is brought back only when it
            // is visible.
            if (window != nullptr && window->IsWindowVisible()) {
                window->ShowAndFocus();
            }
            break;
        default:
            // kMsgSetupReadSucceeded is the Initial Setup dialog's; the others are the
            // window's.
            break;
    }
}

// --- Commands of the menus and the toolbar --------------------------------------------------

void AppController::AddCommands() {
    // Every owner called here is created in the constructor before AddCommands runs.
    AddDocumentCommands();
    AddCloneCommands();
    AddViewCommands();
    maintenance_->AddTo(commands_);
    printing_->AddTo(commands_);
    about_->AddTo(commands_);
    AddEditCommands();
    bulkEditor_->AddTo(commands_);
}

void AppController::PeriodicStep() {
    AppControllerBase::PeriodicStep();
    // One print entry per tick, after the base step.
    printing_->PrintNextEntry();
}

void AppController::StartPrint(bool all) {
    printing_->StartPrint(all);
}

void AppController::ExportPdf(bool all) {
    printing_->ExportPdf(all);
}

void AppController::PrintNextEntry() {
    printing_->PrintNextEntry();
}

bool AppController::PrintActive() const {
    return printing_->Active();
}

void AppController::SetPrintInteraction(PrintInteraction* print) {
    printing_->SetInteraction(print);
}

void AppController::ShowAbout() {
    about_->ShowAbout();
}

void AppController::ImportCsv() {
    import_->ImportCsv();
}

QString AppController::ImportCsvFile(const QString& path, const QByteArray& sheetCall,
                                     int* changedCells) {
    return import_->ImportCsvFile(path, sheetCall, changedCells);
}

bool AppController::RunCommand(CellRequest& request) {
    // Registered commands are tried first.
    if (commands_.Run(request)) {
        return true;
    }
    // A menu command without its window yet is shown disabled rather than doing nothing.
    if (request.key == kKeyNone) {
        request.itemState |= kItemDisabled;
        return true;
    }
    // Any other key without a registered command reports that nothing ran.
    return false;
}

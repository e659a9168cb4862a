/*
 * Controls the window program. It holds one transceiver document as working, default and compare
 * images, and runs the file commands, the clone exchanges with the transceiver and the menu
 * commands against them. The environment (indEnviron) keeps the model, destination, options, port
 * and recent files that these commands read and change. A clone command runs as a chain of static
 * callbacks from indCloneMan: an information step first, then a read or a write, each step
 * recording its result in cloneCode_ and cloneOutcome_. Numbered bus messages tie the steps to the
 * tree and the window, and the cell dispatcher reaches the controller only through
 * DocumentContext.
 */
#include "app/indMain.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/indEnviron.h"
#include "comm/cmcCloneCodec.h"
#include "data/CellDispatcher.h"
#include "data/DefaultImageTable.h"
#include "data/DispatchContext.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "text/GtexTables.h"
#include "text/HelpTopics.h"
#include "text/NameTable.h"
#include "text/cmcCellObj.h"
#include "text/cmcFCache.h"
#include "text/cmcGTex.h"

// StoreRadioInformation reads the information bytes at fixed offsets up to index 19, so both sizes
// must agree.
static_assert(RadioInformation::kSize == kInformationSize);

/// Context help: the cell's topic in the help database, shown by the window.
class indMain::HelpOpener : public ContextHelp {
public:
    explicit HelpOpener(indMain& owner) : owner_(owner) {}
    // Does nothing without a window; otherwise it looks up the cell's logic name in the help
    // database, passing scanEdge on to the lookup, and asks the window to show that topic.
    void ShowCellHelp(int32_t cellLogic, bool scanEdge) override {
        cuiWindowPort* window = owner_.Window();
        if (window == nullptr) {
            return;
        }
        const HelpTopicRef topic =
            FindHelpTopic(owner_.HelpGtex(), CellLogicName(cellLogic), scanEdge);
        window->ShowHelp(topic.topicId);
    }

private:
    indMain& owner_;
};

/// The controller as the cell-logic dispatcher sees it. A class of its own because the
/// controller's images are fields named like the context's accessors.
class indMain::DocumentContext : public DispatchContext {
public:
    explicit DocumentContext(indMain& owner) : owner_(owner) {}

    EepromImage& WorkingImage() override { return owner_.WorkingImage; }
    const EepromImage& DefaultImage() const override { return owner_.DefaultImage; }
    // A fresh copy is built from the environment on each call, so the dispatcher sees the values
    // last set by StoreRadioInformation, AdoptModelAndDestination or ChangeModel.
    TransceiverSetup Setup() const override {
        const indEnviron& e = owner_.environ_;
        TransceiverSetup setup;
        setup.modelIndex = e.modelIndex;
        setup.destinationCode = e.destinationCode;
        setup.optionCode = e.optionCode;
        setup.ani = e.ani;
        setup.scrambler = e.scrambler;
        setup.exp = e.exp;
        setup.digital = e.digital;
        setup.alc = e.alc;
        setup.digitalScrambler = e.digitalScrambler;
        setup.digitalUnit = e.digitalUnit;
        return setup;
    }
    cmcGTex& Database() override { return owner_.MainGtex(); }
    cmcFCache& ValueTexts() override { return *owner_.valueTexts_; }
    InformationBytes LastInformation() const override { return owner_.information_.bytes; }
    GatewayMarks& Gateways() override { return owner_.gatewayMarks_; }
    void Post(uint8_t type) override { owner_.Bus().Post(type); }
    void RestartSettleTimer() override { owner_.RestartWarningCountdown(); }
    void TestModified() override { owner_.CheckModified(); }
    // The channel clipboard joins with the channel list editing.
    ChannelListEditor* ListEditor() override { return nullptr; }
    ContextHelp* Help() override { return owner_.helpOpener_.get(); }
    bool RunCommand(CellRequest& request) override { return owner_.RunCommand(request); }

private:
    indMain& owner_;
};

namespace {

using Answer = UserInteraction::Answer;

// A folder without its trailing separator (the root keeps it), for comparing folders.
QString BareFolder(const QString& folder) {
    // Separators are unified first so native and Qt paths compare equal; e.g. "C:/Data/" becomes
    // "C:/Data", while "/" is kept because the loop stops at one character.
    QString bare = QDir::fromNativeSeparators(folder);
    while (bare.size() > 1 && bare.endsWith(QLatin1Char('/'))) {
        bare.chop(1);
    }
    return bare;
}

}  // namespace

// The context's accessors reach valueTexts_ and helpOpener_, and the dispatcher is built on the
// context, so these are made in this order; Init runs last.
indMain::indMain(indEnviron& environ, cmcGTex& gtex, cmcGTex& helpGtex, cmcEvMan& bus,
                 UserInteraction& ui)
    : cuiMain(gtex, helpGtex, bus, ui, kImageSize),
      environ_(environ),
      cloneMan_(std::make_unique<indCloneMan>(gtex, bus, ui, environ.comPort, environ.highSpeed)) {
    cloneMan_->SetInformationHook(&indMain::InformationHook, this);
    cloneMan_->SetReadHook(&indMain::ReadHook, this);
    gtex.SetLineTable(MainGtexTable());
    helpGtex.SetLineTable(HelpGtexTable());
    // The folder falls back from the saved one to the user's documents folder, then to the working
    // folder of the process, so an empty setting still yields a folder.
    QString directory = environ_.currentDirectory;
    if (directory.isEmpty()) {
        directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    if (directory.isEmpty()) {
        directory = QDir::currentPath();
    }
    SetCurrentDirectory(directory);
    valueTexts_ = std::make_unique<cmcFCache>(gtex);
    helpOpener_ = std::make_unique<HelpOpener>(*this);
    dispatchContext_ = std::make_unique<DocumentContext>(*this);
    dispatcher_ = std::make_unique<CellDispatcher>(*dispatchContext_);
    Init();
}

indMain::~indMain() = default;

DispatchContext& indMain::DispatchTarget() {
    return *dispatchContext_;
}

void indMain::Init() {
    cuiMain::Init();
    // Maker mode starts off; the model number and sub-number are the same pair that the
    // command-line tool passes to the file reader and writer.
    makerReserved_ = false;
    modelNumber_ = 0x5170;
    subNumber_ = 1;
}

QString indMain::ModelName() const {
    // Line environ_.modelIndex (0 or 1) of GI_AppInd_Model, which RebuildTree uses as the text of
    // the top node.
    return QString::fromLatin1(MainGtex().GetLine("GI_AppInd_Model", environ_.modelIndex));
}

void indMain::RebuildTree() {
    cuiMain::RebuildTree();
    topNodeText_ = ModelName();
    if (cuiWindowPort* window = Window()) {
        window->RebuildTree(topNodeText_);
    }
}

TreeOptions indMain::CurrentTreeOptions() const {
    return TreeOptions{environ_.optionCode, environ_.digital, makerReserved_};
}

// Runs the dispatcher's check list once; either count pointer may be null, and the window still
// marks the sheets with errors and warnings.
void indMain::RecomputeWarnings(int* errors, int* warnings) {
    const CheckListResult result = dispatcher_->RunCheckList();
    if (errors != nullptr) {
        *errors = result.Errors();
    }
    if (warnings != nullptr) {
        *warnings = result.Warnings();
    }
    if (cuiWindowPort* window = Window()) {
        window->MarkTree(result.errorSheets, result.warningSheets);
    }
}

bool indMain::MakerModeAvailable() const {
    // Maker mode needs option code 3 together with the digital flag.
    return environ_.optionCode == 3 && environ_.digital;
}

UserInteraction::Answer indMain::ShowMakerCaution() {
    return Ui().Message(QString::fromLatin1(MainGtex().GetFirstLine("GI_Sys_AppTitle")),
                        QString::fromLatin1(MainGtex().GetText("GI_Mess_Maker_Caution")),
                        UserInteraction::Icon::Warning, UserInteraction::Buttons::OkCancel);
}

bool indMain::ConfirmMakerWrite() {
    // Outside maker mode a write needs no extra question; in it, only Ok on the caution lets the
    // write go on.
    return !makerReserved_ || ShowMakerCaution() == UserInteraction::Answer::Ok;
}

// Entering is one-way: once the mode is on, later calls return at once, and Cancel on the caution
// leaves it off. The tree is rebuilt because CurrentTreeOptions carries the mode.
void indMain::EnterMakerReserved() {
    if (makerReserved_) {
        return;
    }
    if (ShowMakerCaution() != UserInteraction::Answer::Ok) {
        return;
    }
    makerReserved_ = true;
    RebuildTree();
    if (cuiWindowPort* window = Window()) {
        window->ShowMakerPanel(
            QString::fromLatin1(MainGtex().GetFirstLine("GI_StatusPanel_Maker")));
    }
}

void indMain::ApplyMakerOption(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        // The option is matched without case, e.g. /KESTREL also works, and only where
        // MakerModeAvailable holds; after a first Ok, repeats are ignored.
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
    // An out-of-range model index in the environment falls back to model 0 before the default
    // image is built from it.
    if (environ_.modelIndex < 0 || environ_.modelIndex > 1) {
        environ_.modelIndex = 0;
    }
    FillDefault();
    // The working image and the compare snapshot both start as the default and the modified mark
    // is cleared, so a new document counts as unchanged.
    WorkingImage.CopyFrom(DefaultImage);
    ResetModified();
    CompareSnapshot.CopyFrom(DefaultImage);
    RebuildTree();
    SelfCheck();
    StartPeriodicTask();
}

// ask tells the menu command apart from a model set by a loaded image. Only the menu asks, and
// only the menu replaces the working image with the new default and drops the file name;
// ImageLoaded keeps the image it is loading.
void indMain::ChangeModel(int model, bool ask) {
    // Choosing the current model does nothing, not even the question.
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
    // From the transceiver, the model is taken from the last information and written into the
    // image; from a file, the image's own byte is used. Any other origin keeps model 0.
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
    // ChangeModel without asking swaps only the default image; PrepareForOutput then normalises
    // the loaded image against that new default.
    ChangeModel(model, false);
    PrepareForOutput(image, DefaultImage, environ_.modelIndex, environ_.destinationCode,
                     &gatewayMarks_);
    Bus().Send(27);
}

void indMain::StoreRadioInformation() {
    // Bits come from information bytes 17 to 19: e.g. byte 18 = 0x05 gives ani 1, scrambler 0, exp
    // 1; byte 19 = 0x0C gives digitalUnit 1, digital 1, alc 0, digitalScrambler 0; the option code
    // is the low four bits of byte 17. Destinations above 32 leave the environment as it is, but
    // message 27 is still sent.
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

// Unlike ChangeModel, this takes the transceiver's model and destination without a question and
// replaces the working image with the new default at once.
void indMain::AdoptModelAndDestination() {
    environ_.modelIndex = static_cast<int8_t>(information_.Model());
    environ_.destinationCode = static_cast<uint8_t>(information_.DestinationCode());
    FillDefault();
    WorkingImage.CopyFrom(DefaultImage);
    ResetModified();
}

void indMain::OnMessage(const cmcEvAns& message) {
    // The base class handles the message first. Cases 28, 30 and 31 run without a window; the
    // other cases do nothing when there is none.
    cuiMain::OnMessage(message);
    cuiWindowPort* window = Window();
    switch (message.type) {
        case 27:
            if (window != nullptr) {
                window->RefreshTree(CurrentTreeOptions());
            }
            break;
        case 29:
            if (window != nullptr) {
                window->ShowAndFocus();
            }
            break;
        case 28:
            CloneInformation();
            break;
        case 30:
            StoreRadioInformation();
            break;
        case 31:
            AdoptModelAndDestination();
            break;
        case 36:
            // 36 disables the window, and 37 and 38 show and focus it, each only while the window
            // is visible.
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
            // 27 (tree refresh) and 33 (Initial Setup) join with the tree and the Initial
            // Setup dialog.
            break;
    }
}

// --- Clone commands -------------------------------------------------------------------------

bool indMain::InitialSetupRunning() const {
    // A window that exists but is hidden marks the Initial Setup run; with no window at all this
    // is false.
    const cuiWindowPort* window = Window();
    return window != nullptr && !window->IsWindowVisible();
}

// The hooks are static and get the controller back through the context pointer given to the
// setter; the check's code replaces the driver's code, so the next callback sees it in
// result.code.
void indMain::InformationHook(void* context, dst_CDrv_Result& result) {
    auto* self = static_cast<indMain*>(context);
    result.code = CheckCloneInformation(result, self->ModelNumber(), self->SubNumber(),
                                        self->environ_.destinationCode, self->InitialSetupRunning(),
                                        self->information_);
}

// The read hook replaces the result code with the image check's verdict, which ReadEnded then
// tests.
void indMain::ReadHook(void*, dst_CDrv_Result& result) {
    result.code = CheckCloneImage(result.image);
}

void indMain::ShowCloneMessage(const char* key, UserInteraction::Icon icon) {
    Ui().Message(QString::fromLatin1(MainGtex().GetFirstLine("GI_Sys_AppTitle")),
                 QString::fromLatin1(MainGtex().GetText(key)), icon, UserInteraction::Buttons::Ok);
}

void indMain::StartCloneInformation(cmcCloneCallback then) {
    // The model is set on the manager before every exchange; cloneOutcome_ stays Running until a
    // callback or a refused start changes it.
    cloneMan_->SetModel(ModelNumber(), 0);
    cloneOutcome_ = CloneOutcome::kRunning;
    if (!cloneMan_->StartInformation(then, this)) {
        cloneOutcome_ = CloneOutcome::kBusy;
    }
}

// Records the code and tells the chain to stop: a bad code gives Failed, and a manager still busy
// after a good step gives Busy, so the next step is not started on top of it.
bool indMain::CloneStepFailed(const dst_CDrv_Result& result) {
    cloneCode_ = result.code;
    if (result.code != kCloneOk) {
        cloneOutcome_ = CloneOutcome::kFailed;
        return true;
    }
    if (cloneMan_->Busy()) {
        cloneOutcome_ = CloneOutcome::kBusy;
        return true;
    }
    return false;
}

void indMain::CloneRead() {
    // Cancel on the save question stops before anything is sent; a busy manager is left alone
    // without a message.
    if (ConfirmSave(false) == Answer::Cancel || cloneMan_->Busy()) {
        return;
    }
    StartCloneInformation(&indMain::ReadInformationEnded);
}

void indMain::ReadInformationEnded(void* context, dst_CDrv_Result& result) {
    auto* self = static_cast<indMain*>(context);
    if (self->CloneStepFailed(result)) {
        return;
    }
    // The read starts only after a good information step, and is sized to this document's image.
    self->cloneMan_->SetImageSize(self->ImageSize());
    if (!self->cloneMan_->StartRead(kCloneReadList, &indMain::ReadEnded, self)) {
        self->cloneOutcome_ = CloneOutcome::kBusy;
    }
}

void indMain::ReadEnded(void* context, dst_CDrv_Result& result) {
    auto* self = static_cast<indMain*>(context);
    self->cloneCode_ = result.code;
    if (result.code != kCloneOk) {
        // The result is freed after this returns: a failed read never reaches the document.
        self->cloneOutcome_ = CloneOutcome::kFailed;
        return;
    }
    // On success the information is stored first (message 30), then the image is copied and loaded
    // with the model from that information. It is marked modified because it is not on disk, and
    // left untitled so Save asks for a name.
    self->Bus().Send(30);
    self->WorkingImage.CopyFrom(result.image);
    self->ImageLoaded(self->WorkingImage, kFromTransceiver);
    self->MarkModified();
    self->SetDocumentFileName(QString());
    self->CloseSheet();
    self->Bus().Send(27);
    self->cloneOutcome_ = CloneOutcome::kSucceeded;
}

void indMain::CloneWrite() {
    // Cleared at every start, so each Write command asks for confirmation again.
    writeConfirmed_ = false;
    Bus().Send(21);
    if (cloneMan_->Busy()) {
        return;
    }
    if (!ConfirmMakerWrite()) {
        cloneOutcome_ = CloneOutcome::kNotConfirmed;
        return;
    }
    StartCloneInformation(&indMain::WriteInformationEnded);
}

bool indMain::ConfirmCloneWrite(int warnings) {
    // With no warnings the plain confirmation is shown, with one or more the data-warning text;
    // only Ok lets the write go on.
    const char* key = warnings < 1 ? "GI_Mess_Confirm_CloneWrite" : "GI_Mess_DataWarn";
    return Ui().Message(QString::fromLatin1(MainGtex().GetFirstLine("GI_Sys_AppTitle")),
                        QString::fromLatin1(MainGtex().GetText(key)),
                        UserInteraction::Icon::Warning,
                        UserInteraction::Buttons::OkCancel) == UserInteraction::Answer::Ok;
}

void indMain::WriteInformationEnded(void* context, dst_CDrv_Result& result) {
    auto* self = static_cast<indMain*>(context);
    if (self->CloneStepFailed(result)) {
        return;
    }
    self->Bus().Send(30);
    self->CloseSheet();
    self->Bus().Send(27);
    self->ContinueWrite();
}

void indMain::ContinueWrite() {
    // The checks of the tree marks: the user sees which sheets hold what is refused.
    SettingProblems problems;
    RecomputeWarnings(&problems.errors, &problems.warnings);
    // Errors stop the write, and so does an information model other than the document's; each case
    // shows a message and sets its own outcome.
    if (problems.errors >= 1) {
        ShowCloneMessage("GI_Mess_DataError", UserInteraction::Icon::Error);
        cloneOutcome_ = CloneOutcome::kSettingErrors;
        return;
    }
    if (information_.Model() != environ_.modelIndex) {
        ShowCloneMessage("GI_Mess_ModelError", UserInteraction::Icon::Error);
        cloneOutcome_ = CloneOutcome::kWrongModel;
        return;
    }
    // The first pass asks, then restarts from the information step with writeConfirmed_ set, and
    // the second pass writes without asking; while the manager's adjust flag is on, nothing is
    // asked.
    if (!writeConfirmed_ && !cloneMan_->AdjustFlag()) {
        if (!ConfirmCloneWrite(problems.warnings)) {
            cloneOutcome_ = CloneOutcome::kNotConfirmed;
            return;
        }
        // The transceiver may have been changed while the question was open: ask it again.
        writeConfirmed_ = true;
        StartCloneInformation(&indMain::WriteInformationEnded);
        return;
    }
    // Cleared before writing so a later Write asks again. PrepareCloneWrite builds, from both
    // images, the check context and the last information, the bytes and ranges that StartWrite
    // sends.
    writeConfirmed_ = false;
    cloneMan_->SetImageSize(ImageSize());
    writePlan_ =
        PrepareCloneWrite(WorkingImage, DefaultImage, Context(), information_, &gatewayMarks_);
    if (!cloneMan_->StartWrite(writePlan_.copy, writePlan_.Ranges(), &indMain::WriteEnded, this)) {
        cloneOutcome_ = CloneOutcome::kBusy;
    }
}

void indMain::WriteEnded(void* context, dst_CDrv_Result& result) {
    auto* self = static_cast<indMain*>(context);
    self->cloneCode_ = result.code;
    // The adjust flag is read and then cleared whatever the result, so the next write starts
    // outside adjust mode; a successful adjust write ends without closing the sheet or showing the
    // success message.
    const bool adjust = self->cloneMan_->AdjustFlag();
    self->cloneMan_->ClearAdjustFlag();
    if (result.code != kCloneOk) {
        self->cloneOutcome_ = CloneOutcome::kFailed;
        return;
    }
    self->cloneOutcome_ = CloneOutcome::kSucceeded;
    if (!adjust) {
        self->CloseSheet();
        self->ShowCloneMessage("GI_Mess_CloneWrite_Succeeded", UserInteraction::Icon::Information);
    }
}

void indMain::CloneInformation() {
    if (cloneMan_->Busy()) {
        return;
    }
    StartCloneInformation(&indMain::InformationEnded);
}

void indMain::InformationEnded(void* context, dst_CDrv_Result& result) {
    auto* self = static_cast<indMain*>(context);
    self->cloneCode_ = result.code;
    // Outcome and message 30 follow the code. Then a success sends 27 while the window is shown,
    // or 33 during Initial Setup, when the window is hidden.
    const bool ok = result.code == kCloneOk;
    self->cloneOutcome_ = ok ? CloneOutcome::kSucceeded : CloneOutcome::kFailed;
    if (ok) {
        self->Bus().Send(30);
    }
    const cuiWindowPort* window = self->Window();
    if (window != nullptr && window->IsWindowVisible()) {
        // The information window opens here on success; it arrives with the menu commands.
        if (ok) {
            self->Bus().Send(27);
        }
    } else if (self->InitialSetupRunning() && ok) {
        self->Bus().Send(33);
    }
}

void indMain::GoAdjustMode() {
    // The manager's model and adjust mode are set first, then the ordinary Write path runs.
    cloneMan_->SetModel(ModelNumber(), 0);
    cloneMan_->AdjustMode();
    CloneWrite();
}

// --- Document commands ----------------------------------------------------------------------

QString indMain::AppTitle() const {
    return QString::fromLatin1(MainGtex().GetFirstLine("GI_Sys_AppTitle"));
}

UserInteraction::FileDialog indMain::DataFileDialog() const {
    UserInteraction::FileDialog dialog;
    dialog.defaultExtension = QString::fromLatin1(MainGtex().GetLine("GI_Sys_Dialog_FOpen", 0));
    dialog.filter = QString::fromLatin1(MainGtex().GetLine("GI_Sys_Dialog_FOpen", 1));
    dialog.folder = CurrentDirectory();
    return dialog;
}

// Returns Yes when nothing is modified or after a successful save, and No to go on without saving.
// A failed or cancelled save, and any other answer, become Cancel; callers stop only on Cancel.
UserInteraction::Answer indMain::ConfirmSave(bool another) {
    Bus().Send(21);
    if (!IsModified()) {
        return Answer::Yes;
    }
    QString question;
    if (another) {
        question = QString::fromLatin1(MainGtex().GetFirstLine("GI_Mess_Confirm_WriteAnother"));
    } else {
        question = QString::fromLatin1(MainGtex().GetFirstLine("GI_Mess_Confirm_WriteFile"));
        // The %s placeholder in the question is replaced by the file name without its folder.
        question.replace(QStringLiteral("%s"), QFileInfo(DocumentFileName()).fileName());
    }
    Answer answer = Ui().Message(AppTitle(), question, UserInteraction::Icon::Warning,
                                 UserInteraction::Buttons::YesNoCancel);
    if (answer == Answer::Yes) {
        // Re-opening the open file must not overwrite it before it is read: ask for a name.
        const int saved = IsUntitled() || another ? SaveAs() : SaveFile(DocumentFileName());
        if (saved != 0) {
            answer = Answer::Cancel;
        }
    } else if (answer != Answer::No) {
        answer = Answer::Cancel;
    }
    return answer;
}

void indMain::New() {
    if (ConfirmSave(false) == Answer::Cancel) {
        return;
    }
    WorkingImage.CopyFrom(DefaultImage);
    ResetModified();
    SetDocumentFileName(QString());
    CloseSheet();
    Bus().Send(27);
}

void indMain::Open() {
    Bus().Send(21);
    const QString path = Ui().OpenFileName(DataFileDialog());
    if (!path.isEmpty()) {
        OpenFile(path);
    }
}

// Makes path the document's file: its folder becomes both the controller's and the saved current
// folder, and the path is added to the recent list as the newest entry.
void indMain::AdoptFile(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    SetCurrentDirectory(folder);
    environ_.currentDirectory = folder;
    SetDocumentFileName(path);
    environ_.recent.AddNewest(path);
}

int indMain::OpenFile(const QString& path) {
    // Opening the file that is already open, compared without case, makes ConfirmSave ask for a
    // new name instead of saving over the file about to be read.
    const bool another = path.compare(DocumentFileName(), Qt::CaseInsensitive) == 0;
    if (ConfirmSave(another) == Answer::Cancel) {
        // Returns 1 for any refusal or failure and 0 once the file is the document, as SaveFile
        // and SaveAs do.
        return 1;
    }
    // busy lives until the function returns, so it covers both the read and the load.
    BusyCursor busy(Ui());
    // The reader checks the model code and the coverage and shows what failed; the document
    // is touched only once the whole file was accepted.
    EepromImage loaded(ImageSize());
    if (ReadDocumentFile(path, loaded, ModelNumber(), SubNumber(), MainGtex(), &Ui()) != kFileOk) {
        return 1;
    }
    AdoptFile(path);
    WorkingImage.CopyFrom(loaded);
    // The model byte of the loaded image selects the model; ResetModified comes after ImageLoaded
    // so its normalisation does not count as a change.
    ImageLoaded(WorkingImage, kFromFile);
    ResetModified();
    CloseSheet();
    Bus().Send(27);
    return 0;
}

int indMain::Save() {
    return IsUntitled() ? SaveAs() : SaveFile(DocumentFileName());
}

int indMain::SaveAs() {
    UserInteraction::FileDialog dialog = DataFileDialog();
    dialog.fileName = QFileInfo(DocumentFileName()).fileName();
    const QString path = Ui().SaveFileName(dialog);
    return path.isEmpty() ? 1 : SaveFile(path);
}

int indMain::SaveFile(const QString& path) {
    Bus().Send(21);
    // The working image is normalised in place, and that normalisation stays in the document
    // whether or not the write succeeds.
    PrepareForOutput(WorkingImage, DefaultImage, environ_.modelIndex, environ_.destinationCode,
                     &gatewayMarks_);
    BusyCursor busy(Ui());
    if (WriteDocumentFile(path, WorkingImage, ModelNumber(), SubNumber(), MainGtex(), &Ui()) !=
        kFileOk) {
        return 1;
    }
    AdoptFile(path);
    // The snapshot is taken after the normalisation, so it holds exactly the saved bytes.
    ResetModified();
    // The sheet shows the normalised values once it is reopened.
    CloseSheet();
    return 0;
}

// Shows only the file name when the entry lies in the current folder, compared without case and
// without trailing separators; e.g. with current folder C:/Data/, C:/Data/a.dat shows as a.dat and
// D:/x/a.dat in full.
QString indMain::RecentDisplayText(int n) const {
    const QString entry = environ_.recent.At(n);
    if (entry.isEmpty()) {
        return QString();
    }
    const QFileInfo info(entry);
    if (BareFolder(info.path()).compare(BareFolder(CurrentDirectory()), Qt::CaseInsensitive) == 0) {
        return info.fileName();
    }
    return entry;
}

int indMain::OpenRecent(int n) {
    const QString entry = environ_.recent.At(n);
    // An empty slot returns 1 without opening anything.
    return entry.isEmpty() ? 1 : OpenFile(entry);
}

// --- Commands of the menus and the toolbar --------------------------------------------------

bool indMain::RunCommand(CellRequest& request) {
    // kKeyNone queries the item's state and always counts as handled; only kKeyEnter executes, and
    // any other key returns false.
    if (request.key == kKeyNone) {
        QueryCommand(request);
        return true;
    }
    return request.key == kKeyEnter && ExecuteCommand(request);
}

void indMain::QueryCommand(CellRequest& request) {
    const int32_t n = request.index;
    // checkedWhen only adds the checked flag; nothing in the query clears a flag already set.
    const auto checkedWhen = [&request](bool checked) {
        if (checked) {
            request.itemState |= kItemChecked;
        }
    };
    switch (request.logic) {
        case CL_Menu_File_Recent:
            if (environ_.recent.At(n).isEmpty()) {
                // One disabled "Recent File" stands for an empty list.
                request.itemState |= n >= 1 ? kItemDisabled | kItemHidden : kItemDisabled;
            } else {
                request.itemState |= kItemCaption;
                // The caption gets an accelerator from the one-based slot number; e.g. slot 0
                // holding a file in the current folder reads "&1 a.dat".
                request.text =
                    QStringLiteral("&%1 %2").arg(n + 1).arg(RecentDisplayText(n)).toLocal8Bit();
            }
            break;
        case CL_Menu_View_FontSize:
            checkedWhen(n == environ_.fontPercentage);
            break;
        case CL_Menu_View_ToolBar:
            checkedWhen(environ_.toolbarVisible);
            break;
        case CL_Menu_Port_Com:
            checkedWhen(n == environ_.comPort);
            break;
        case CL_Menu_Port_Usb:
            // Any port number from 5 up checks the USB item.
            checkedWhen(environ_.comPort >= 5);
            break;
        case CL_Menu_Com_Speed:
            checkedWhen(n == environ_.highSpeed);
            break;
        case CL_Menu_Clone_Adj:
            // Adjust stays hidden and disabled unless the environment's adjustArgument is set;
            // ExecuteCommand checks the same flag again.
            if (!environ_.adjustArgument) {
                request.itemState |= kItemHidden | kItemDisabled;
            }
            break;
        case CL_Model:
            checkedWhen(n == environ_.modelIndex);
            break;
        case CL_Menu_File_Print_Current:
            // Print Current is disabled when there is no window or when the window's sheet cannot
            // be printed.
            if (Window() == nullptr || !Window()->SheetPrintable()) {
                request.itemState |= kItemDisabled;
            }
            break;
        default:
            // The other commands are always shown, enabled and unchecked.
            break;
    }
}

// Returns true for every listed command, whatever that command's own result; false comes only from
// commands not listed.
bool indMain::ExecuteCommand(CellRequest& request) {
    const int32_t n = request.index;
    cuiWindowPort* window = Window();
    switch (request.logic) {
        case CL_Menu_File_New:
            New();
            return true;
        case CL_Menu_File_Open:
            Open();
            return true;
        case CL_Menu_File_Save:
            Save();
            return true;
        case CL_Menu_File_SaveAs:
            SaveAs();
            return true;
        case CL_Menu_File_Recent:
            OpenRecent(n);
            return true;
        case CL_Menu_File_Exit:
            if (window != nullptr) {
                window->CloseWindow();
            }
            return true;
        case CL_Menu_View_FontSize:
            environ_.fontPercentage = n;
            CloseSheet();
            return true;
        case CL_Menu_View_ToolBar:
            environ_.toolbarVisible = !environ_.toolbarVisible;
            if (window != nullptr) {
                window->SetToolBarVisible(environ_.toolbarVisible);
            }
            return true;
        case CL_Menu_Port_Com:
            environ_.comPort = n;
            return true;
        case CL_Menu_Com_Speed:
            environ_.highSpeed = n;
            return true;
        case CL_Menu_Clone_Read:
            CloneRead();
            return true;
        case CL_Menu_Clone_Write:
            CloneWrite();
            return true;
        case CL_Menu_Clone_Info:
            // The information read is not started here but sent as message 28, which OnMessage
            // turns into CloneInformation.
            Bus().Send(28);
            return true;
        case CL_Menu_Clone_Adj:
            if (environ_.adjustArgument) {
                GoAdjustMode();
            }
            return true;
        case CL_Model:
            ChangeModel(n, true);
            return true;
        case CallSheet:
            // The sheet named by the cell's argument opens only when there is a window and the
            // cell carries an argument.
            if (window != nullptr && request.cell != nullptr && request.cell->argument) {
                window->OpenSheet(*request.cell->argument);
            }
            return true;
        case CL_Help_Contents:
            if (window != nullptr) {
                window->ShowHelp(QByteArray());
            }
            return true;
        case CL_Menu_Debug_Compare:
            Bus().Send(7);
            return true;
        case CL_Menu_Debug_CorrectComp:
            // Runs the same normalisation as SaveFile, then posts messages 7 and 13.
            PrepareForOutput(WorkingImage, DefaultImage, environ_.modelIndex,
                             environ_.destinationCode, &gatewayMarks_);
            Bus().Post(7);
            Bus().Post(13);
            return true;
        case CL_Menu_Debug_CautionCorrectComp:
            // The transmit preparation takes the check context (model, destination and exp)
            // instead of the model and destination alone.
            PrepareForTransmit(WorkingImage, DefaultImage, Context());
            Bus().Post(7);
            Bus().Post(13);
            return true;
        case CL_Menu_Debug_Window:
            Bus().Post(5);
            return true;
        case CL_Menu_Debug_EeWindow:
            Bus().Post(6);
            return true;
        default:
            // Printing, the COM port dialog and About join with their windows.
            return false;
    }
}

// AppController, the application's controller: the document and its files, the clone, print,
// edit and undo commands, and the transceiver's model and destination.
#pragma once

#include <memory>
#include <span>

#include "core/AppControllerBase.h"
#include "core/CloneOperation.h"
#include "core/CloneRules.h"
#include "core/CommandHost.h"
#include "core/CommandTable.h"
#include "core/PortDiagnostics.h"
#include "core/UndoHistory.h"
#include "data/ImageComparison.h"
#include "data/ImagePrep.h"
#include "data/RadioInformation.h"
#include "data/SettingChecks.h"

class AboutCommand;
class CellDispatcher;
class CompareCommands;
class ImportCommands;
class MaintenanceCommands;
class PrintCommands;
class PrintInteraction;
class ChannelBuffer;
class ChannelListCommands;
class ChannelBulkCommands;
class DispatchContext;
class ValueTextCache;
class AppSettings;
class PortDialogOpener;
struct CellRequest;

/// The controller of this application: the transceiver's model and destination, the default
/// image that goes with them, the messages of the transceiver's identity and the clone
/// commands. Printing, the CSV import, About and the maintenance commands have owners of their
/// own that reach the controller as their CommandHost.
/// A comparison the write made (its preview, or its read-back): the changes with the sheets
/// they index, for a front end that lists them in words of its own.
struct WriteComparison {
    ImageChanges changes;
    std::vector<ComparedSheet> sheets;
};

class AppController : public AppControllerBase, public CommandHost {
public:
    /// Where an image came from, for ImageLoaded().
    enum Origin { kFromTransceiver = 1, kFromFile = 3 };

    /// How the last clone command ended.
    enum class CloneOutcome {
        kNone,                // no clone command yet
        kRunning,             // an operation of it is under way
        kSucceeded,           // done: read into the document, written, or the information read
        kFailed,              // an operation failed; LastCloneCode() tells why (message shown)
        kBusy,                // refused: the engine was busy
        kSettingErrors,       // write refused: the setting checks found errors
        kWrongModel,          // write refused: the transceiver is of the other model
        kNotConfirmed,        // write not confirmed (warnings, or the user said no)
        kWrittenNotVerified,  // written, but the read-back got no (good) answer
        kVerifyFailed,        // written, but the read-back differs from what was sent
    };

    /// Attaches the two text tables, sets up the document (images zero-filled, untitled, the
    /// current directory), subscribes to the event manager and runs Init().
    AppController(AppSettings& settings, GtexDatabase& gtex, GtexDatabase& helpGtex, EventBus& bus,
                  UserInteraction& ui);
    ~AppController() override;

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
    bool MakerModeAvailable() const override;
    /// Help > About: the product text in a box whose key buffer can enter Maker Reserved mode.
    void ShowAbout();
    /// Adopts the model of a freshly loaded image and normalises the image.
    void ImageLoaded(EepromImage& image, int origin) override;

    /// The document part of the window build: model forced into range, the default image for
    /// it, a fresh unmodified document, the self check and the start of the periodic task.
    void BuildDocument();
    /// Switches the model; with ask, after the user's OK, also replaces the document.
    void ChangeModel(int model, bool ask);
    /// Refills DefaultImage for the stored model and destination code.
    void FillDefault();
    /// The working image becomes the default image, unmodified, with the gateway marks it has.
    void AdoptDefaultImage();

    /// The model name shown in the top tree node.
    QString ModelName() const;
    /// What the tree shows besides its fixed nodes.
    TreeOptions CurrentTreeOptions() const override;
    /// Runs the setting checks and marks the tree's nodes; the counts of sheets with errors and
    /// with warnings go to errors and warnings when given.
    void RecomputeWarnings(int* errors = nullptr, int* warnings = nullptr);
    /// The identity the setting checks work with.
    CheckContext Context() const;
    bool MakerReservedMode() const override { return makerReserved_; }
    RadioInformation& Information() { return information_; }
    AppSettings& Settings() const { return settings_; }
    /// The top tree node's text once the tree is rebuilt (the tree arrives with the window).
    const QString& TopNodeText() const { return topNodeText_; }
    /// The repeater call signs' gateway marks, derived whenever the image is normalised.
    const GatewayMarks& Gateways() const { return gatewayMarks_; }

    // Clone commands: each starts with an information read and goes on in the callbacks.
    /// Reads the transceiver into the document (untitled and modified afterwards).
    void CloneRead();
    /// Checks the settings and the transceiver, asks, and writes the prepared document.
    void CloneWrite();
    /// Compare With > Radio: reads the transceiver into the comparison only; the document
    /// stays as it is (a backup is kept as after every read).
    void CompareWithRadio();
    /// Reads the transceiver's information (kMsgReadInformation).
    void CloneInformation();
    /// Switches the engine to adjust mode and writes without asking.
    void GoAdjustMode();
    /// Asked before a write goes on; warnings: the number of checked record groups with a
    /// warning. The default asks through the user interaction.
    virtual bool ConfirmCloneWrite(int warnings);
    /// Asked instead when the write was previewed: changes lists what the write will change
    /// in the transceiver (empty: nothing). The default shows the list under the question,
    /// with Write and Cancel.
    virtual bool ConfirmWriteChanges(const ChangeListing& changes, int warnings);
    /// Whether Clone Write first reads the transceiver and shows the changes it will make, and
    /// reads it back afterwards to check it (the settings; the command line has its options).
    virtual bool PreviewBeforeWrite() const;
    virtual bool VerifyAfterWrite() const;
    /// A write that only lists its changes (the command line's --dry-run): its read is kept as
    /// an ordinary backup, not as one taken before a write.
    virtual bool DryRun() const { return false; }
    /// What the last previewed write was to change, and what differed in its read-back.
    const ChangeListing& LastWritePreview() const { return writePreview_; }
    const ChangeListing& LastVerifyDifferences() const { return verifyDifferences_; }
    /// The same two as changes with their sheets.
    const WriteComparison& LastWriteComparison() const { return writeComparison_; }
    const WriteComparison& LastVerifyComparison() const { return verifyComparison_; }
    /// The backup the last previewed write took before it sent anything (empty: none).
    const QString& BeforeWriteBackup() const { return beforeWriteBackup_; }
    /// Clone > Restore From Backup...: lists the backups of this model, newest first, and
    /// writes the one chosen as Clone Write writes the document.
    void RestoreFromBackup();
    /// Writes the data file at path to the transceiver (preview, checks and verify as for the
    /// document); the document stays as it is.
    void RestoreBackupFile(const QString& path);
    /// True while the Initial Setup runs: a window is attached but not shown yet. Then a
    /// transceiver of any destination is accepted.
    bool InitialSetupRunning() const;
    /// With any, the information check accepts a transceiver of any destination also outside
    /// the Initial Setup: for a caller that tells of a difference itself (the command line's
    /// info, and its setup). Read and Write then take that transceiver too.
    void AcceptAnyDestination(bool any) { anyDestination_ = any; }
    /// Adopts the transceiver of the last information read as the one the program is set up
    /// for: its model and destination, with their default data, and its option units; the
    /// setup is done from now on. The Initial Setup and the command line's setup end here.
    void AdoptSetup();

    // The port dialogs (CloneCommands.cpp).
    /// Where the Initial Setup and the COM Port dialog are shown (not owned; none: the
    /// "More..." command is disabled).
    void SetPortDialogs(PortDialogOpener* dialogs) { portDialogs_ = dialogs; }
    PortDialogOpener* PortDialogs() const { return portDialogs_; }
    /// Creates and shows the Initial Setup without waiting for it.
    void ShowInitialSetup();
    /// The COM Port dialog behind "More...": OK stores the port (and the device chosen for it).
    void ShowComPortDialog();
    /// The folder that keeps a copy of every image read from a transceiver (empty: none kept).
    void SetBackupFolder(const QString& folder) { backupFolder_ = folder; }
    /// The backup of the last successful Clone Read; empty when none was written.
    const QString& LastBackupPath() const { return lastBackupPath_; }
    /// The message of a failed clone operation: the result code's text, or where the system
    /// told the cause of a port problem, what happened and what to do about it.
    QString CloneFailureText(int code, uint8_t mode) const;
    /// Where the user chooses the port, for the advice of a port problem (the window's menu
    /// unless told otherwise).
    void SetPortChooser(PortChooser chooser) { portChooser_ = chooser; }

    // Document commands. OpenFile, SaveAs and SaveFile return 0 when the document was loaded
    // or stored and 1 when nothing happened (cancelled, or the failure was shown).
    /// Replaces the document by the default image, after the save question.
    void New();
    /// Asks for a data file and opens it.
    void Open();
    /// Opens path after the save question; a failed open leaves the document as it was.
    int OpenFile(const QString& path);
    /// Save As when untitled, else saves to the document's own file.
    int Save();
    /// Asks for a file name and saves to it.
    int SaveAs();
    /// Normalises the working image and writes it to path.
    int SaveFile(const QString& path);
    /// Offers to save unsaved changes: Yes (saved or nothing to save), No or Cancel. another:
    /// the file about to be opened is the document's own, so a Yes asks for a new name.
    UserInteraction::Answer ConfirmSave(bool another);

    /// The text of recent-file entry n in the File menu: the file name alone when the file
    /// lies in the current directory, else the full path; empty for an absent entry.
    QString RecentDisplayText(int n) const;
    /// Opens recent-file entry n; 1 when the entry is absent.
    int OpenRecent(int n);

    /// File > Import CSV...: asks for a CSV file and reads it into the shown sheet; a refused
    /// text is shown and changes nothing.
    void ImportCsv();
    /// Reads the CSV file at path into the sheet of sheetCall; empty when it was taken (with
    /// the number of cells it changed in changedCells), else why it was refused (naming the
    /// line and the column where there is one).
    QString ImportCsvFile(const QString& path, const QByteArray& sheetCall,
                          int* changedCells = nullptr);
    ImportCommands& Import() { return *import_; }
    /// File > Compare With: the comparison of the document with a file, backup or radio.
    CompareCommands& Comparison() { return *compare_; }
    /// The folder of the radio backups (empty: none kept).
    const QString& BackupFolder() const { return backupFolder_; }
    /// Shows a text of ours in the status bar (in its usual colours).
    void ShowStatus(const QString& text) override;

    /// The one cell-logic dispatcher: sheets, menus and the toolbar hand it their requests.
    CellDispatcher& Dispatcher() override { return *dispatcher_; }
    /// The controller as the dispatcher sees it.
    DispatchContext& DispatchTarget() override;
    AppControllerBase& Document() override { return *this; }
    void RecheckSettings() override { RecomputeWarnings(); }
    /// The command behind a menu item or toolbar button: kKeyEnter runs it, kKeyNone answers its
    /// state (a command that is not built yet answers disabled). False when nothing ran.
    bool RunCommand(CellRequest& request);

    // Printing: one tree entry per tick of the periodic task.
    PrintCommands& Printing() { return *printing_; }
    void StartPrint(bool all);
    void ExportPdf(bool all);
    void PrintNextEntry();
    bool PrintActive() const;
    void SetPrintInteraction(PrintInteraction* print);
    void PeriodicStep() override;
    // Edit commands (EditCommands.cpp): the channel clipboard and the undo history.
    /// The channel clipboard of the sheets' Copy and Paste, kept for the whole run.
    const ChannelBuffer& ChannelClipboard() const;
    /// Fill Down, Fill Series, Sort Lines, Compact and Find over many channel lines.
    ChannelBulkCommands& BulkEdit() { return *bulkEditor_; }
    /// Goes back one step: the document, its model and the tree marks as before the change.
    void Undo();
    /// Goes forward one undone step.
    void Redo();
    bool CanUndo() const { return undo_.CanUndo(); }
    bool CanRedo() const { return undo_.CanRedo(); }
    const UndoHistory& History() const { return undo_; }
    /// Opens a group of changes that becomes one undo step at the matching EndUndoStep();
    /// groups nest, and every dispatched key, entry, answer and command is one. A command that
    /// changes the whole document outside the dispatcher (an import) runs inside one group.
    void BeginUndoStep();
    void EndUndoStep();
    /// Makes a change since the last step one undo step now; false when nothing changed.
    bool RecordUndoStep();
    /// Starts a fresh history at the current document (Open, New, Clone Read).
    void ResetUndoHistory();
    /// One undo step for the lifetime of a scope.
    class UndoStep {
    public:
        explicit UndoStep(AppController& owner) : owner_(owner) { owner_.BeginUndoStep(); }
        ~UndoStep() { owner_.EndUndoStep(); }
        UndoStep(const UndoStep&) = delete;
        UndoStep& operator=(const UndoStep&) = delete;

    private:
        AppController& owner_;
    };

    CloneOperation& Cloning() { return *cloneOperation_; }
    CloneOutcome LastCloneOutcome() const { return cloneOutcome_; }
    /// The result code of the last clone operation that ended.
    int LastCloneCode() const { return cloneCode_; }
    bool CloneCommandRunning() const { return cloneOutcome_ == CloneOutcome::kRunning; }
    /// What the last write sent (or was about to send).
    const CloneWritePlan& LastWritePlan() const { return writePlan_; }

protected:
    void OnMessage(const EventMessage& message) override;
    void RecomputeWarningsNow() override { RecomputeWarnings(); }
    /// Tells how the read-back after a write ended, as LastCloneOutcome() says: verified,
    /// differing (LastVerifyDifferences()), or not verified because the read failed
    /// (readProblem says why). The default shows a message and, for a difference, offers the
    /// backup taken before the write.
    virtual void ReportVerification(const QString& readProblem);

private:
    class DocumentContext;
    class HelpOpener;

    /// After a successful open or save: the file's folder becomes the current directory and
    /// the stored setting, the file the document's name and the newest recent file.
    void AdoptFile(const QString& path);
    UserInteraction::FileDialog DataFileDialog() const;
    /// The message box of a data-file error code (1 to 9); reason (the path and the system's
    /// words) below it.
    void ShowFileError(int code, const QString& reason = QString());
    // Each owner adds its commands to the table, in its own file.
    void AddCommands();
    void AddDocumentCommands();
    void AddCloneCommands();
    void AddViewCommands();
    void AddEditCommands();
    DocumentState CurrentDocument() const;
    /// Puts a state of the history back: model, image and gateway marks, then the marks and
    /// the shown sheet follow.
    void RestoreDocument(const DocumentState& state);
    /// After an undo or redo (what: "Undone", "Redone"): shows where the step was made.
    void ShowStepPlace(const EditPlace& place, const QString& what);

    static void InformationHook(void* context, CloneReport& result);
    static void ReadHook(void* context, CloneReport& result);
    static void ReadInformationEnded(void* context, CloneReport& result);
    static void ReadEnded(void* context, CloneReport& result);
    static void WriteInformationEnded(void* context, CloneReport& result);
    static void WriteEnded(void* context, CloneReport& result);
    static void InformationEnded(void* context, CloneReport& result);
    /// Prepares the engine and starts an information read that goes on in then.
    void StartCloneInformation(CloneCallback then);
    /// Ends the command on a failed (or refused) operation; true when it failed.
    bool CloneStepFailed(const CloneReport& result);
    void ContinueWrite();
    /// Prepares what goes out (the document, or the backup being restored) and sends it.
    void SendWrite();
    static void PreviewReadEnded(void* context, CloneReport& result);
    static void VerifyReadEnded(void* context, CloneReport& result);
    /// The changes from before to after, in the words of the tree's sheets; comparison keeps
    /// them as changes too.
    ChangeListing WriteChanges(const EepromImage& before, const EepromImage& after,
                               WriteComparison& comparison) const;
    /// After a failed write: offers the backup taken before it.
    void OfferRestore(const QString& problem);
    /// The write's image from the transceiver's: the bytes of the write's ranges replaced by
    /// what was (or is to be) sent, within what covered (none: everywhere).
    EepromImage AsWritten(const EepromImage& radio, std::span<const AddressRange> covered) const;
    /// Ends a write that sends nothing, with outcome.
    void AbandonWrite(CloneOutcome outcome);
    void ShowCloneMessage(const char* key, UserInteraction::Icon icon);
    /// The error message of a failed clone operation (nothing for success).
    void ShowCloneFailure(const CloneReport& result);
    /// Keeps the image just read as a backup file.
    void KeepCloneBackup(const EepromImage& image);
    UserInteraction::Answer ShowMakerCaution();
    void StoreRadioInformation();
    void AdoptModelAndDestination();

    AppSettings& settings_;
    RadioInformation information_;
    bool makerReserved_ = false;
    bool writeConfirmed_ = false;
    bool anyDestination_ = false;
    QString topNodeText_;
    GatewayMarks gatewayMarks_;
    std::unique_ptr<CloneOperation> cloneOperation_;
    CloneOutcome cloneOutcome_ = CloneOutcome::kNone;
    int cloneCode_ = 0;
    CloneWritePlan writePlan_;
    PortDialogOpener* portDialogs_ = nullptr;
    PortChooser portChooser_ = PortChooser::Menu;
    QString backupFolder_;
    QString lastBackupPath_;
    std::unique_ptr<ValueTextCache> valueTexts_;
    std::unique_ptr<HelpOpener> helpOpener_;
    std::unique_ptr<ChannelListCommands> listEditor_;
    std::unique_ptr<ChannelBulkCommands> bulkEditor_;
    UndoHistory undo_;
    std::unique_ptr<DocumentContext> dispatchContext_;
    std::unique_ptr<CellDispatcher> dispatcher_;
    CommandTable commands_;
    std::unique_ptr<PrintCommands> printing_;
    std::unique_ptr<ImportCommands> import_;
    std::unique_ptr<AboutCommand> about_;
    std::unique_ptr<MaintenanceCommands> maintenance_;
    std::unique_ptr<CompareCommands> compare_;
    // The write's safety steps: the backup being restored, the preview and the read-back.
    bool restoring_ = false;
    EepromImage restoreImage_;
    int writeWarnings_ = 0;
    bool previewed_ = false;
    QString beforeWriteBackup_;
    ChangeListing writePreview_;
    ChangeListing verifyDifferences_;
    WriteComparison writeComparison_;
    WriteComparison verifyComparison_;
    bool readForComparison_ = false;  // the running Clone Read goes into the comparison
};

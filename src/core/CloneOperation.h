// CloneOperation: sets up the clone engine for each operation, lets the controller judge the
// result, announces start and end, and keeps the progress a CloneProgressView draws.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <span>

#include "base/PeriodicTask.h"
#include "comm/CloneEngine.h"
#include "data/EepromImage.h"

class EventBus;
class GtexDatabase;

/// The progress bar has this many cells; all are lit at 32/33 of the data.
constexpr int kCloneProgressCells = 32;

/// The number of lit cells after dataBytes of expectedBytes: dataBytes × 33 / expectedBytes
/// (0 when nothing is expected).
int CloneProgressLitCells(int dataBytes, int expectedBytes);

/// Where the progress of a read or write is shown: the GUI's "Cloning" window or the
/// command-line tool's text bar. The clone manager keeps the state; a view only draws it.
class CloneProgressView {
public:
    virtual ~CloneProgressView() = default;
    /// A read or write starts: the view appears with no cell lit.
    virtual void ShowProgress() = 0;
    /// Draws lit of kCloneProgressCells cells lit.
    virtual void PaintProgress(int lit) = 0;
    /// The operation ended: the view disappears.
    virtual void HideProgress() = 0;
    /// What the next operations do, shown with the bar ("Reading the transceiver before
    /// writing"); empty: nothing more than the bar.
    virtual void SetProgressText(const QString& /*text*/) {}
};

/// A check of the controller on a successful result; it may change the result's code.
using CloneHook = void (*)(void* context, CloneReport& result);

/// The clone operation controller: configures the engine for every operation (line speed,
/// scripts, adjust mode), lets the controller's hooks judge results, announces start and end on
/// the event manager, keeps the progress state of reads and writes and finally hands the result
/// to the completion callback. It shows nothing itself: ErrorText gives the message of a code.
class CloneOperation {
public:
    /// comPort and highSpeed are the application's shared settings (read before every
    /// operation; the adjust-mode command sets highSpeed). line: the platform device for the
    /// port (none: the one of this platform).
    CloneOperation(GtexDatabase& gtex, EventBus& bus, int32_t& comPort, int32_t& highSpeed,
                   std::unique_ptr<SerialLine> line = nullptr);
    ~CloneOperation();
    CloneOperation(const CloneOperation&) = delete;
    CloneOperation& operator=(const CloneOperation&) = delete;

    /// The model number and sub-number the engine sends (0x5170 and 0 for this application).
    void SetModel(int high, int low);
    void SetImageSize(int size);
    void SetInformationHook(CloneHook hook, void* context);
    void SetReadHook(CloneHook hook, void* context);
    /// The view of the progress (not owned; none: the progress is only kept).
    void SetProgressView(CloneProgressView* view);
    /// What the next operations do, for the progress view; empty: nothing but the bar.
    void SetProgressText(const QString& text) {
        if (progressView_ != nullptr) {
            progressView_->SetProgressText(text);
        }
    }

    /// Each returns false, and changes nothing, while an operation runs.
    bool StartInformation(CloneCallback callback, void* context);
    bool StartRead(std::span<const AddressRange> ranges, CloneCallback callback, void* context);
    /// The engine copies image; ranges must lie inside it.
    bool StartWrite(const EepromImage& image, std::span<const AddressRange> ranges,
                    CloneCallback callback, void* context);
    /// Prepares the adjust-mode script and sets the adjust flag and the high-speed switch; the
    /// controller then runs its write command.
    void AdjustMode();

    bool Busy() const { return engine_.Busy(); }
    bool AdjustFlag() const { return adjust_; }
    /// Ends adjust mode: the flag is cleared and an adjust-mode script no operation played is
    /// dropped, so that the next operation is an ordinary one.
    void ClearAdjustFlag();
    /// 1 information, 2 read, 3 write; 0 before the first operation.
    uint8_t Mode() const { return mode_; }
    int ExpectedDataBytes() const { return expectedBytes_; }
    /// The lit cells of the running read or write.
    int LitCells() const;
    bool ProgressShown() const { return progressShown_; }

    /// The message of a result code: its headline, a blank line and the lines to check; empty
    /// for code 0. "%d" in a headline stands for the COM port number.
    QString ErrorText(int code) const;

    const CloneEngine& Engine() const { return engine_; }

private:
    static void EndOfOperation(void* context, CloneReport& result);
    static void ProgressTick(void* context, PeriodicTask* task);
    void Configure(bool high);
    void Begin(uint8_t mode, CloneCallback callback, void* context);
    void ShowProgress();
    void CloseProgress();

    GtexDatabase& gtex_;
    EventBus& bus_;
    int32_t& comPort_;
    int32_t& highSpeed_;
    CloneProgressView* progressView_ = nullptr;
    bool progressShown_ = false;
    CloneHook informationHook_ = nullptr;
    void* informationContext_ = nullptr;
    CloneHook readHook_ = nullptr;
    void* readContext_ = nullptr;
    CloneCallback callback_ = nullptr;
    void* callbackContext_ = nullptr;
    CloneEngine engine_;
    int modelHigh_ = 0;
    int expectedBytes_ = 0;
    uint8_t mode_ = 0;
    bool adjust_ = false;
    PeriodicTaskPtr progressTask_;
};

/*
 * Drives each clone operation through the engine. A Start call refuses while the engine is busy;
 * otherwise it records the mode and completion callback, configures line speed, preambles and
 * script, and hands the engine EndOfOperation as its finish callback. Reads and writes also raise
 * the progress view and schedule ProgressTick, which repaints the lit cells and stops itself once
 * the engine is idle. EndOfOperation lets the information or read hook judge a successful result,
 * closes the progress, announces the end on the bus and only then passes the result to the stored
 * callback. AdjustMode must come before the start it applies to, and ClearAdjustFlag ends it.
 */
#include "core/CloneOperation.h"
#include "base/Messages.h"

#include "base/EventBus.h"
#include "comm/CloneFrames.h"
#include "core/CloneRules.h"
#include "text/GtexDatabase.h"

namespace {

// Period of the progress repaint task in milliseconds.
constexpr int kProgressMs = 30;
// Highest code with its own headline in GI_Mess_CloneErr_Head; ErrorText maps any code outside 1
// to 17 to 1.
constexpr int kLastResultCode = 17;
constexpr int kPreambleCount = 12;
constexpr int kAdjustPreambleCount = 48;
constexpr int kAdjustDataPreambles = 3;
constexpr int kAdjustScriptStepMs = 1500;
constexpr int kPauseAfterScriptMs = 200;
constexpr int kPauseAfterWriteRequestMs = 200;
// Bytes per data frame, given to the engine on every Configure.
constexpr int kBlockSize = 32;
constexpr int kFinalAnswerMs = 10000;

const QByteArray kNormalSettings = "9600,N,8,1";
const QByteArray kHighSettings = "38400,N,8,1";

// The high-speed switch: the transceiver listens at 9600 baud, takes the E8 frame and answers
// everything after it at 38400.
constexpr char kHighSpeedScript[] =
    "(9600,N,8,1)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 %04X%04X 0000 02 01 FD";
// The same frame as the high-speed switch with a longer tail: after the two model fields come 14
// key bytes, each printed by AdjustMode as two hex digits.
constexpr char kAdjustScript[] =
    "(9600,N,8,1)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 %04X%04X 00 0000 "
    "%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X FD";

// The key that admits the adjust-mode frame. Any 14-byte text is accepted by the transceiver's
// firmware as this program knows it; it is assembled here rather than kept as one string.
QByteArray AdjustKey() {
    // Exactly 14 bytes, because AdjustMode indexes the returned array from 0 to 13.
    static const uint8_t kKey[] = {'T', 'L', 'R', '5', '5', 'A', 'D',
                                   'J', 'U', 'S', 'T', 'K', 'E', 'Y'};
    return QByteArray(reinterpret_cast<const char*>(kKey), sizeof kKey);
}

// Which lines of "GI_Mess_CloneErr_Check" follow the headline of a code: bit n for line n.
uint32_t CheckLinesFor(int code) {
    switch (code) {
        case 10:
            return 0b00001101;  // the port settings cannot be the cause
        case 11:
        case 12:
            return 0b00111111;
        case 13:
            return 0b11000000;  // the settings of this program, not the line
        case 14:
            return 0b00110001;
        case 16:
            return 0;
        default:
            return 0b00001111;
    }
}
// ErrorText scans only bits 0 to 7 of the mask.
constexpr int kCheckLineCount = 8;

}  // namespace

// Multiplies by 33 rather than 32 so all 32 cells light before the last byte. With 640 bytes
// expected, 620 bytes give 620 × 33 / 640 = 31 and 621 bytes give 32. The 64-bit product keeps
// large byte counts from overflowing before the division.
int CloneProgressLitCells(int dataBytes, int expectedBytes) {
    // Guards the division: an information operation sets expectedBytes_ to 0, so it lights no
    // cells.
    if (expectedBytes <= 0) {
        return 0;
    }
    return static_cast<int>(static_cast<int64_t>(dataBytes) * (kCloneProgressCells + 1) /
                            expectedBytes);
}

// comPort and highSpeed are held by reference, so each Configure reads their values at that
// moment. The progress task is created here but is scheduled only by ShowProgress.
CloneOperation::CloneOperation(GtexDatabase& gtex, EventBus& bus, int32_t& comPort,
                               int32_t& highSpeed, std::unique_ptr<SerialLine> line)
    : gtex_(gtex),
      bus_(bus),
      comPort_(comPort),
      highSpeed_(highSpeed),
      engine_(std::move(line)),
      progressTask_(CreatePeriodicTask()) {
    progressTask_->SetCallback(&CloneOperation::ProgressTick, this);
}

CloneOperation::~CloneOperation() {
    // The task goes first so no ProgressTick can run during destruction; a bar still shown is then
    // hidden on its view.
    progressTask_.reset();
    if (progressShown_ && progressView_ != nullptr) {
        progressView_->HideProgress();
    }
}

// Only the high number is kept, for printing into the scripts; both numbers go to the engine.
void CloneOperation::SetModel(int high, int low) {
    modelHigh_ = high;
    engine_.SetModel(high, low);
}

void CloneOperation::SetImageSize(int size) {
    engine_.SetImageSize(size);
}

void CloneOperation::SetInformationHook(CloneHook hook, void* context) {
    informationHook_ = hook;
    informationContext_ = context;
}

void CloneOperation::SetReadHook(CloneHook hook, void* context) {
    readHook_ = hook;
    readContext_ = context;
}

void CloneOperation::SetProgressView(CloneProgressView* view) {
    // Swapping views while the bar is shown hides it on the old view and shows it on the new one,
    // so only one view draws it.
    if (progressShown_ && progressView_ != nullptr) {
        progressView_->HideProgress();
    }
    progressView_ = view;
    if (progressShown_ && progressView_ != nullptr) {
        progressView_->ShowProgress();
    }
}

// Counted against the byte total of the current read's or write's ranges.
int CloneOperation::LitCells() const {
    return CloneProgressLitCells(engine_.DataBytes(), expectedBytes_);
}

// --- Configuration --------------------------------------------------------------------------

void CloneOperation::Configure(bool high) {
    // Adjust mode takes precedence over high: the speed is 38400 either way, and the script
    // AdjustMode set is kept instead of being replaced by the high-speed one.
    if (adjust_) {
        // The script stays as AdjustMode() left it (an information operation plays it).
        engine_.SetPort(comPort_, kHighSettings);
        engine_.SetPreambleCount(kPreambleCount);
        engine_.SetDataPreambles(0);
    } else if (high) {
        // The two %04X fields take the model number and 1; for example, model 0x5170 prints as
        // 51700001.
        engine_.SetScript(QString::asprintf(kHighSpeedScript, modelHigh_, 1).toLatin1());
        engine_.SetPreambleCount(kPreambleCount);
        engine_.SetDataPreambles(0);
        engine_.SetPort(comPort_, kHighSettings);
    } else {
        // Preambles stay as they are: none until the first high-speed or adjust-mode run.
        engine_.SetPort(comPort_, kNormalSettings);
    }
    // These apply in every branch, so each operation runs with the same pauses, echo check,
    // end-frame count, block size and final-answer timeout.
    engine_.SetPauseAfterScript(kPauseAfterScriptMs);
    engine_.SetPauseAfterWriteRequest(kPauseAfterWriteRequestMs);
    engine_.SetEchoCheck(true);
    engine_.SetCountInEndFrame(true);
    engine_.SetBlockSize(kBlockSize);
    engine_.SetFinalAnswerTimeout(kFinalAnswerMs);
}

void CloneOperation::AdjustMode() {
    // Writes the shared high-speed setting, so later ordinary operations also run at 38400 until
    // that setting changes.
    highSpeed_ = 1;
    adjust_ = true;
    const QByteArray key = AdjustKey();
    // Prints the model number, 1 and the 14 key bytes as hex into the adjust script.
    engine_.SetScript(
        QString::asprintf(kAdjustScript, modelHigh_, 1, uint8_t(key[0]), uint8_t(key[1]),
                          uint8_t(key[2]), uint8_t(key[3]), uint8_t(key[4]), uint8_t(key[5]),
                          uint8_t(key[6]), uint8_t(key[7]), uint8_t(key[8]), uint8_t(key[9]),
                          uint8_t(key[10]), uint8_t(key[11]), uint8_t(key[12]), uint8_t(key[13]))
            .toLatin1());
    engine_.SetPort(comPort_, kHighSettings);
    // The configuration before every operation brings these back to 12 and 0; the transceiver's
    // adjust mode takes the frames either way.
    engine_.SetPreambleCount(kAdjustPreambleCount);
    engine_.SetDataPreambles(kAdjustDataPreambles);
    // Configure never resets this timeout, so it stays in effect after adjust mode.
    engine_.SetScriptStepTimeout(kAdjustScriptStepMs);
}

void CloneOperation::ClearAdjustFlag() {
    // The script is dropped only while the engine is idle; during a run it stays in place, though
    // the flag is still cleared.
    if (adjust_ && !Busy()) {
        engine_.SetScript(QByteArray());
    }
    adjust_ = false;
}

// --- Starting -------------------------------------------------------------------------------

void CloneOperation::Begin(uint8_t mode, CloneCallback callback, void* context) {
    // EndOfOperation clears the stored callback before calling it, so each Begin arms exactly one
    // delivery.
    mode_ = mode;
    callback_ = callback;
    callbackContext_ = context;
}

bool CloneOperation::StartInformation(CloneCallback callback, void* context) {
    if (Busy()) {
        return false;
    }
    // Only the information start sends a start message; the read and write starts send none here.
    bus_.Send(kMsgOperationStarted);
    Begin(kCloneModeInformation, callback, context);
    // Nothing is expected, so LitCells stays 0 for an information run.
    expectedBytes_ = 0;
    // An information run goes at high speed only in adjust mode, where Configure keeps the adjust
    // script for it to play. Otherwise it runs at 9600 whatever highSpeed_ holds.
    Configure(adjust_ && highSpeed_ != 0);
    engine_.StartInformation(&CloneOperation::EndOfOperation, this);
    return true;
}

bool CloneOperation::StartRead(std::span<const AddressRange> ranges, CloneCallback callback,
                               void* context) {
    if (Busy()) {
        return false;
    }
    // Set before the engine starts, so the first progress tick already divides by the full range
    // total.
    expectedBytes_ = RangeListBytes(ranges);
    Begin(kCloneModeRead, callback, context);
    Configure(highSpeed_ != 0);
    engine_.StartRead(ranges, &CloneOperation::EndOfOperation, this);
    ShowProgress();
    return true;
}

bool CloneOperation::StartWrite(const EepromImage& image, std::span<const AddressRange> ranges,
                                CloneCallback callback, void* context) {
    if (Busy()) {
        return false;
    }
    expectedBytes_ = RangeListBytes(ranges);
    Begin(kCloneModeWrite, callback, context);
    Configure(highSpeed_ != 0);
    engine_.StartWrite(image, ranges, &CloneOperation::EndOfOperation, this);
    ShowProgress();
    return true;
}

// --- Progress -------------------------------------------------------------------------------

void CloneOperation::ShowProgress() {
    // The flag is set even without a view, so a view attached later by SetProgressView shows the
    // bar.
    progressShown_ = true;
    if (progressView_ != nullptr) {
        progressView_->ShowProgress();
    }
    // ProgressTick stops the task with -1 once the engine is idle.
    progressTask_->Schedule(kProgressMs);
}

void CloneOperation::CloseProgress() {
    // Sent on every end, including information runs that showed no bar; the view is hidden only if
    // the bar was shown.
    bus_.Send(kMsgProgressClosed);
    if (progressShown_) {
        progressShown_ = false;
        if (progressView_ != nullptr) {
            progressView_->HideProgress();
        }
    }
}

void CloneOperation::ProgressTick(void* context, PeriodicTask* task) {
    auto* self = static_cast<CloneOperation*>(context);
    if (self->progressShown_ && self->progressView_ != nullptr) {
        // Paints from the engine's current data byte count.
        self->progressView_->PaintProgress(self->LitCells());
    }
    // Checked after the paint, so the final tick draws the last count before the task stops.
    if (!self->Busy()) {
        task->Schedule(-1);
    }
}

// --- The end --------------------------------------------------------------------------------

QString CloneOperation::ErrorText(int code) const {
    // Code 0 gives an empty text, which means there is no message to show.
    if (code == kCloneOk) {
        return {};
    }
    // A code without a text of its own (a hook's mistake) reads as "Cannot Clone.".
    if (code < 1 || code > kLastResultCode) {
        code = 1;
    }
    // The headline is script text: "%d" is replaced, never handed to a formatter.
    QString text = QString::fromLatin1(gtex_.GetLine("GI_Mess_CloneErr_Head", code));
    // Every %d in the headline becomes the port number; for example, "COM%d" with port 3 reads
    // "COM3".
    text.replace(QLatin1String("%d"), QString::number(comPort_));
    text += QStringLiteral("\n\n");
    QStringList lines;
    const uint32_t wanted = CheckLinesFor(code);
    // Code 16 selects no lines, so its text ends with the blank line alone.
    for (int line = 0; line < kCheckLineCount; ++line) {
        if ((wanted >> line) & 1) {
            lines << QString::fromLatin1(gtex_.GetLine("GI_Mess_CloneErr_Check", line));
        }
    }
    return text + lines.join(QLatin1Char('\n'));
}

void CloneOperation::EndOfOperation(void* context, CloneReport& result) {
    auto* self = static_cast<CloneOperation*>(context);
    // Hooks run only on a successful result and may turn it into an error. With no hook set, a
    // successful information or read becomes kCloneErrInformation or kCloneErrNotEnough. Writes
    // get no check here.
    if (result.code == kCloneOk) {
        if (result.mode == kCloneModeInformation) {
            if (self->informationHook_ != nullptr) {
                self->informationHook_(self->informationContext_, result);
            } else {
                result.code = kCloneErrInformation;
            }
        } else if (result.mode == kCloneModeRead) {
            if (self->readHook_ != nullptr) {
                self->readHook_(self->readContext_, result);
            } else {
                result.code = kCloneErrNotEnough;
            }
        }
    }
    // The progress closes and the end is announced, with 1 for success, before the callback runs,
    // so the callback finds the operation already closed.
    self->CloseProgress();
    self->bus_.Send(kMsgOperationEnded, result.code == kCloneOk ? 1 : 0);
    // The callback is copied and the members cleared before the call. A start made inside the
    // callback can then store its own callback without it being wiped afterwards.
    const CloneCallback callback = self->callback_;
    void* const callbackContext = self->callbackContext_;
    self->callback_ = nullptr;
    self->callbackContext_ = nullptr;
    if (callback != nullptr) {
        callback(callbackContext, result);
    }
}

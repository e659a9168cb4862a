/*
 * Runs a serial clone operation (information, read or write) as a state machine driven by a
 * periodic task. Each tick calls Step, which moves to the next state in declaration order unless a
 * handler sets next_ otherwise. On kFinish it closes the port and hands the CloneReport to the
 * caller's callback. Begin copies the range list, resets the counters and schedules the task. Step
 * first matches received bytes against everything sent through SendWithEcho, then runs the state's
 * handler. It then restarts the inactivity timer, or tests it, depending on activity_.
 */
#include "comm/CloneEngine.h"

#include <algorithm>

#include "base/Fatal.h"
#include "comm/CloneFrames.h"

CloneEngine::CloneEngine(std::unique_ptr<SerialLine> line)
    : port_(std::move(line)), task_(CreatePeriodicTask()) {
    // The engine itself is the callback context that EngineTick casts back.
    task_->SetCallback(&CloneEngine::EngineTick, this);
}

CloneEngine::~CloneEngine() {
    // Closes the port even when an operation never reached kFinish.
    port_.Close();
}

void CloneEngine::SetModel(int high, int low) {
    modelHigh_ = high;
    modelLow_ = low;
}

void CloneEngine::SetImageSize(int size) {
    imageSize_ = size;
}

void CloneEngine::SetPort(int number, const QByteArray& settings) {
    portNumber_ = number;
    settings_ = settings;
}

void CloneEngine::SetPreambleCount(int count) {
    preambleCount_ = count;
}

void CloneEngine::SetDataPreambles(int count) {
    // One count serves both the first data frame and later ones; DoWriteData chooses between the
    // two fields by frameCount_.
    dataPreambleFirst_ = count;
    dataPreambleLater_ = count;
}

void CloneEngine::SetScript(const QByteArray& script) {
    script_ = script;
}

void CloneEngine::SetCountInEndFrame(bool on) {
    countInEndFrame_ = on;
}

void CloneEngine::SetEchoCheck(bool on) {
    echoCheck_ = on;
}

void CloneEngine::SetBlockSize(int size) {
    // A zero or negative size is ignored and keeps the previous block size.
    if (size > 0) {
        // A data frame carries at most 255 bytes in its one-byte length.
        blockSize_ = std::min(size, 255);
    }
}

void CloneEngine::SetInactivityTimeout(int ms) {
    // Non-positive values are ignored here and in the two time-out setters below, so no time-out
    // can become zero.
    if (ms > 0) {
        inactivityTimeout_ = ms;
    }
}

void CloneEngine::SetScriptStepTimeout(int ms) {
    if (ms > 0) {
        scriptStepTimeout_ = ms;
    }
}

void CloneEngine::SetFinalAnswerTimeout(int ms) {
    if (ms > 0) {
        finalAnswerTimeout_ = ms;
    }
}

void CloneEngine::SetPauseAfterScript(int ms) {
    // Unlike the time-outs, any value is accepted. DoScript clamps it at zero and then resets it
    // to 0, so each setting applies to one operation only.
    pauseAfterScript_ = ms;
}

void CloneEngine::SetPauseAfterWriteRequest(int ms) {
    pauseAfterWriteRequest_ = ms;
}

// --- Starting and ending ------------------------------------------------------------------

bool CloneEngine::StartInformation(CloneCallback callback, void* context) {
    // A second operation is refused while one runs, and the caller learns this only from the false
    // return.
    if (Busy()) {
        return false;
    }
    Begin(kCloneModeInformation, {}, callback, context);
    return true;
}

bool CloneEngine::StartRead(std::span<const AddressRange> ranges, CloneCallback callback,
                            void* context) {
    if (Busy()) {
        return false;
    }
    Begin(kCloneModeRead, ranges, callback, context);
    return true;
}

bool CloneEngine::StartWrite(const EepromImage& image, std::span<const AddressRange> ranges,
                             CloneCallback callback, void* context) {
    if (Busy()) {
        return false;
    }
    // Only ranges up to the end mark are checked, which matches what Begin copies. An endpoint
    // outside the image is fatal before any state changes.
    for (const AddressRange& r : ranges) {
        if (IsRangeListEnd(r)) {
            break;
        }
        if (!image.InRange(r.first) || !image.InRange(r.last)) {
            FatalError(QStringLiteral("Clone write range %1-%2 outside the image")
                           .arg(r.first, 4, 16, QLatin1Char('0'))
                           .arg(r.last, 4, 16, QLatin1Char('0')));
        }
    }
    Begin(kCloneModeWrite, ranges, callback, context);
    // The image is copied after Begin, because Begin creates a fresh report; DoWriteData reads the
    // outgoing bytes from this copy.
    result_->image.CopyFrom(image);
    return true;
}

void CloneEngine::Begin(uint8_t mode, std::span<const AddressRange> ranges, CloneCallback callback,
                        void* context) {
    callback_ = callback;
    callbackContext_ = context;
    bytesMoved_ = 0;
    dataBytes_ = 0;
    mode_ = mode;
    state_ = kStart;

    // The list is copied, so the caller's list need not outlive the operation, and it always
    // ends in an end mark, so the write never walks past it.
    hasRanges_ = !ranges.empty();
    ranges_.clear();
    for (const AddressRange& r : ranges) {
        ranges_.push_back(r);
        if (IsRangeListEnd(r)) {
            break;
        }
    }
    if (ranges_.empty() || !IsRangeListEnd(ranges_.back())) {
        // The appended {1, 0} is the end mark. For an empty list it is the only entry, so the
        // write goes straight to its end frame.
        ranges_.push_back({1, 0});
    }
    currentRange_ = 0;
    currentAddress_ = ranges_.front().first;

    result_ = std::make_unique<CloneReport>();
    result_->mode = mode;
    // The code starts as a port error, so a run that ends before any handler sets a code reports
    // the port.
    result_->code = kCloneErrPort;
    result_->modelHigh = modelHigh_;
    result_->modelLow = modelLow_;
    result_->image.Resize(imageSize_);
    frameCount_ = 0;
    // Scheduling the first tick is what actually starts the operation.
    task_->Schedule(kStepMs);
}

void CloneEngine::SetCode(uint8_t code) {
    // Guards calls made after the report has been handed over and released.
    if (result_ != nullptr) {
        result_->code = code;
    }
}

void CloneEngine::EngineTick(void* context, PeriodicTask*) {
    static_cast<CloneEngine*>(context)->Tick();
}

void CloneEngine::Tick() {
    if (state_ != kIdle) {
        Step();
    }
    // A port write error overrides whatever the step chose and ends the operation in this same
    // tick.
    if (port_.WriteError()) {
        SetCode(kCloneErrDriver);
        state_ = kFinish;
    }
    if (state_ == kFinish) {
        port_.Close();
        state_ = kIdle;
        // Report and callback are moved out and state_ is already kIdle, so the callback may start
        // a new operation. That operation's kStart then skips the unscheduling below.
        std::unique_ptr<CloneReport> result = std::move(result_);
        const CloneCallback callback = callback_;
        void* const context = callbackContext_;
        callback_ = nullptr;
        callbackContext_ = nullptr;
        if (callback != nullptr && result != nullptr) {
            callback(context, *result);
        }
        result.reset();
        receive_.Clear();
        frame_.Clear();
        echo_.Clear();
    }
    if (state_ == kIdle) {
        task_->Schedule(-1);
    }
}

// --- The step -------------------------------------------------------------------------------

void CloneEngine::SendWithEcho(const ByteBuffer& bytes) {
    // Every sent byte is queued in echo_ for EchoStage to match against the input. With the check
    // off, EchoStage discards this queue each step.
    port_.Send(bytes.Data(), bytes.Length());
    echo_.Append(bytes);
}

void CloneEngine::EchoStage(bool& waiting) {
    waiting = false;
    if (!echoCheck_) {
        echo_.Clear();
        return;
    }
    // During the drain the echo is no longer checked, so leftover echo bytes cannot hold the
    // operation in waiting.
    if (state_ == kDrain || echo_.IsEmpty()) {
        return;
    }
    const int n = port_.Receive(chunk_, kReadChunk);
    // activity_ becomes true only when at least one echoed byte matches, which restarts the
    // inactivity timer in Step.
    activity_ = false;
    if (n > 0) {
        receive_.Append(chunk_, n);
        while (!receive_.IsEmpty() && !echo_.IsEmpty()) {
            if (receive_.At(0) != echo_.At(0)) {
                // The unmatched bytes stay: the backlog never drains and the operation ends
                // through the inactivity time-out with this code.
                SetCode(kCloneErrEcho);
                next_ = kDrain;
                break;
            }
            receive_.TakeFirst();
            echo_.TakeFirst();
            activity_ = true;
        }
        // Clear, rather than an empty buffer, drops the grown block and its head room.
        if (echo_.IsEmpty()) {
            echo_.Clear();
        }
    }
    // While writing data, up to kWriteEchoBacklog unmatched bytes are tolerated so frames can
    // stream. In every other state the handler waits for the whole echo.
    waiting = state_ == kWriteData ? echo_.Length() > kWriteEchoBacklog : !echo_.IsEmpty();
}

void CloneEngine::Step() {
    // Handlers override this default to stay in their state or jump to another.
    next_ = static_cast<uint8_t>(state_ + 1);
    activity_ = true;
    // The timer is sampled before this step's handler, so a restart made later in the step cannot
    // count as an expiry.
    const bool timedOut = inactivity_.remaining() == 0;

    bool waiting = false;
    EchoStage(waiting);
    if (waiting) {
        // Staying put with activity_ left false lets the inactivity timer run out, for example
        // when the echo never returns.
        next_ = state_;
    } else {
        switch (state_) {
            case kStart:
                break;
            case kScript:
                DoScript();
                break;
            case kScriptPause:
                DoScriptPause();
                break;
            case kReopen:
                DoReopen();
                break;
            case kInformationRequest:
                DoRequest(kCmdInformationRequest);
                break;
            case kInformationReply:
                DoInformationReply();
                break;
            case kReadRequest:
                DoRequest(kCmdReadRequest);
                break;
            case kReadData:
                DoReadData();
                break;
            case kWriteRequest:
                DoRequest(kCmdWriteRequest);
                break;
            case kWritePause:
                DoWritePause();
                break;
            case kWriteData:
                DoWriteData();
                break;
            case kWriteEnd:
                DoWriteEnd();
                break;
            case kAcknowledge:
                DoAcknowledge();
                break;
            case kDrain:
                DoDrain();
                break;
            default:
                next_ = kDrain;  // not a state an operation passes through
                break;
        }
    }

    // Any change of state counts as activity, so each new state starts with a fresh timer.
    if (next_ != state_) {
        activity_ = true;
    }
    if (activity_) {
        // The final acknowledgement and a non-empty script get their own time-outs; every other
        // state uses the general one.
        if (next_ == kAcknowledge) {
            inactivity_.start(static_cast<uint32_t>(finalAnswerTimeout_));
        } else if (next_ == kScript && !script_.isEmpty()) {
            inactivity_.start(static_cast<uint32_t>(scriptStepTimeout_));
        } else {
            inactivity_.start(static_cast<uint32_t>(inactivityTimeout_));
        }
    } else if (timedOut) {
        // With echo bytes still outstanding, the time-out is reported as an echo error, otherwise
        // as no answer.
        SetCode(echoCheck_ && !echo_.IsEmpty() ? kCloneErrEcho : kCloneErrNoAnswer);
        // A drain that times out ends: output that never leaves must not hold the operation.
        next_ = state_ == kDrain ? kFinish : kDrain;
    }

    // Long backlogs are compacted each step, so head room left by TakeFirst does not pile up.
    if (receive_.Length() > ByteBuffer::kCompactThreshold) {
        receive_.Compact();
    }
    if (echo_.Length() > ByteBuffer::kCompactThreshold) {
        echo_.Compact();
    }
    state_ = next_;
}

// --- Script and reopening -----------------------------------------------------------------

void CloneEngine::DoScript() {
    // activity_ is reset so that only a segment that sends bytes restarts the timer; a settings
    // segment sends nothing.
    if (!script_.isEmpty()) {
        activity_ = false;
        PlaySegment();
        if (next_ == kDrain) {
            return;
        }
    }
    // Remaining script keeps the state, so one segment plays per tick.
    if (!script_.isEmpty()) {
        next_ = kScript;
        activity_ = true;
        return;
    }
    // The pause starts only after the script's output has left the port.
    if (port_.OutputPending() > 0) {
        next_ = kScript;
        return;
    }
    scriptPause_.start(static_cast<uint32_t>(std::max(pauseAfterScript_, 0)));
    pauseAfterScript_ = 0;
}

void CloneEngine::PlaySegment() {
    // A segment in parentheses holds port settings and reopens the port with them. Example:
    // "(X)0A0B" reopens with "X" and leaves "0A0B" for the next tick.
    if (script_.startsWith('(')) {
        const qsizetype close = script_.indexOf(')');
        const QByteArray settings = close < 0 ? script_.mid(1) : script_.mid(1, close - 1);
        // An unclosed parenthesis takes the rest of the script as settings.
        script_.remove(0, close < 0 ? script_.size() : close + 1);
        port_.Close();
        if (port_.Open(portNumber_, settings)) {
            port_.FlushInput();
        } else {
            SetCode(kCloneErrPort);
            script_.clear();
            next_ = kDrain;
        }
        return;
    }
    // Otherwise the text up to the next '(' or the end goes through AppendHexText, and whatever
    // bytes it yields are sent.
    const qsizetype open = script_.indexOf('(');
    const qsizetype length = open < 0 ? script_.size() : open;
    ByteBuffer bytes;
    AppendHexText(bytes, QByteArrayView(script_).first(length));
    script_.remove(0, length);
    if (!bytes.IsEmpty()) {
        SendWithEcho(bytes);
        activity_ = true;
    }
}

void CloneEngine::DoScriptPause() {
    if (scriptPause_.remaining() > 0) {
        next_ = kScriptPause;
        return;
    }
    // Anything echoed or received during the script is thrown away before the protocol starts.
    echo_.Clear();
    receive_.Clear();
}

void CloneEngine::DoReopen() {
    port_.Close();
    if (!port_.Open(portNumber_, settings_)) {
        SetCode(kCloneErrPort);
        next_ = kDrain;
        return;
    }
    port_.FlushInput();
    // The port is reopened with the configured settings after any script settings, and the mode
    // picks the first request state.
    next_ = mode_ == kCloneModeRead    ? kReadRequest
            : mode_ == kCloneModeWrite ? kWriteRequest
                                       : kInformationRequest;
}

// --- Protocol -------------------------------------------------------------------------------

void CloneEngine::DoRequest(uint8_t command) {
    ByteBuffer request;
    AppendRequestFrame(request, command, modelHigh_, modelLow_, preambleCount_);
    SendWithEcho(request);
    // frame_ is reset so the reply or the write data starts from an empty frame.
    frame_.Clear();
    if (command == kCmdWriteRequest) {
        // A write request leaves through kWritePause. Like the script pause, this pause is used
        // once and then reset to 0.
        writePause_.start(static_cast<uint32_t>(std::max(pauseAfterWriteRequest_, 0)));
        pauseAfterWriteRequest_ = 0;
        next_ = kWritePause;
    }
}

bool CloneEngine::ReceiveReplyFrame(ByteBuffer& frame) {
    const int n = port_.Receive(chunk_, kReadChunk);
    bytesMoved_ += n;
    receive_.Append(chunk_, n);
    bool completed = false;
    while (!receive_.IsEmpty()) {
        // When several frames complete in one step, the last one counts.
        completed =
            FeedReplyByte(frame_, static_cast<uint8_t>(receive_.TakeFirst()), frame) || completed;
    }
    return completed;
}

void CloneEngine::DoInformationReply() {
    ByteBuffer frame;
    if (!ReceiveReplyFrame(frame)) {
        next_ = kInformationReply;
        // With no complete reply yet, the state stays without activity, so the inactivity time-out
        // ends the wait.
        activity_ = false;
        return;
    }
    InformationReply reply;
    const int code = CheckInformationFrame(frame.Bytes(), reply);
    if (code == kCloneOk) {
        result_->modelHigh = reply.modelHigh;
        result_->modelLow = reply.modelLow;
        result_->information = reply.information;
    }
    SetCode(static_cast<uint8_t>(code));
    next_ = kDrain;
}

void CloneEngine::DoReadData() {
    // Stays in kReadData by default. Only a non-data frame reaching its end byte, or an oversized
    // frame, leaves this state.
    next_ = kReadData;
    activity_ = false;
    const int n = port_.Receive(chunk_, kReadChunk);
    bytesMoved_ += n;
    receive_.Append(chunk_, n);
    ParsedDataFrame block;
    while (!receive_.IsEmpty()) {
        const uint8_t byte = static_cast<uint8_t>(receive_.TakeFirst());
        // A preamble byte always restarts the frame, dropping any partial one.
        if (byte == kFramePreamble) {
            frame_.Clear();
            frame_.AppendByte(byte);
        } else if (frame_.IsEmpty()) {
            // outside a frame: dropped
        } else if (byte == kFrameEnd) {
            // Frames are checked against the smaller of the configured size and the report image's
            // size.
            const int32_t limit = std::min(imageSize_, result_->image.Size());
            int code = CheckReadFrame(frame_.Bytes(), frameCount_, countInEndFrame_, limit, block);
            if (code == kCloneOk && block.kind == ParsedDataFrame::Kind::Data) {
                result_->image.WriteBlock(block.address, block.data, block.length);
                for (int i = 0; i < block.length; ++i) {
                    MarkAddress(result_->receivedMap, block.address + i);
                }
                dataBytes_ += block.length;
                ++frameCount_;
                activity_ = true;
                frame_.Clear();
                // Parsing goes on, since more frames may follow in the same chunk.
                continue;
            }
            // A good closing frame is also checked for coverage of the requested ranges, when the
            // caller gave any.
            if (code == kCloneOk && hasRanges_) {
                code = CoverageCheck(result_->receivedMap, ranges_, imageSize_);
            }
            SetCode(static_cast<uint8_t>(code));
            next_ = kDrain;
            return;
        } else {
            frame_.AppendByte(byte);
            // A frame that never ends is cut off at kMaxReadFrame bytes as illegal.
            if (frame_.Length() >= kMaxReadFrame) {
                SetCode(kCloneErrIllegal);
                next_ = kDrain;
                return;
            }
        }
    }
}

void CloneEngine::DoWritePause() {
    if (writePause_.remaining() > 0) {
        next_ = kWritePause;
        return;
    }
    echo_.Clear();
    receive_.Clear();
}

void CloneEngine::DoWriteData() {
    // If EchoStage already redirected next_ to kDrain, that choice is kept.
    if (next_ == kWriteData + 1) {
        next_ = kWriteData;  // stay unless the end of the list is reached
    }
    activity_ = false;
    // At most kWritePasses frames are built per tick.
    for (int pass = 0; pass < kWritePasses; ++pass) {
        bool lastPass = false;
        const AddressRange& range = ranges_[currentRange_];
        if (IsRangeListEnd(range)) {
            // The end frame waits until all output has left the port and no built frame is
            // pending.
            if (port_.OutputPending() == 0 && frame_.IsEmpty()) {
                next_ = kWriteEnd;
            }
            lastPass = true;
        } else if (currentAddress_ > range.last) {
            ++currentRange_;  // the copied list always ends in an end mark
            currentAddress_ = ranges_[currentRange_].first;
        } else {
            const int n = WriteBlockLength(currentAddress_, range.last, blockSize_);
            // SetBlockSize caps blockSize_ at 255, the size of this array.
            uint8_t data[255];
            result_->image.ReadBlock(currentAddress_, data, n);
            AppendDataFrame(frame_, frameCount_ == 0 ? dataPreambleFirst_ : dataPreambleLater_,
                            currentAddress_, data, n);
            ++frameCount_;
            currentAddress_ += n;
            dataBytes_ += n;
        }
        // A frame goes out only while pending output is at most four frame lengths. Example: a
        // 40-byte frame is sent while 160 or fewer bytes are pending.
        if (next_ == kWriteData && !frame_.IsEmpty() &&
            port_.OutputPending() <= 4 * frame_.Length()) {
            SendWithEcho(frame_);
            bytesMoved_ += frame_.Length();
            frame_.Clear();
            activity_ = true;
        } else {
            lastPass = true;  // a built frame waits and goes out with the next one
        }
        if (lastPass) {
            break;
        }
    }
}

void CloneEngine::DoWriteEnd() {
    ByteBuffer end;
    AppendEndFrame(end, frameCount_, countInEndFrame_);
    SendWithEcho(end);
}

void CloneEngine::DoAcknowledge() {
    ByteBuffer frame;
    // As with the information reply, the state waits without activity until a whole frame arrives.
    if (!ReceiveReplyFrame(frame)) {
        next_ = kAcknowledge;
        activity_ = false;
        return;
    }
    SetCode(static_cast<uint8_t>(CheckAcknowledgement(frame.Bytes())));
    next_ = kDrain;
}

void CloneEngine::DoDrain() {
    activity_ = false;
    // A drain whose output never empties ends through the time-out in Step.
    next_ = port_.OutputPending() > 0 ? kDrain : kFinish;
}

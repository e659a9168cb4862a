// Hundreds of clone operations in a row in one controller, against tlr55-radiosim on a pty,
// each with a fault of the simulator chosen at random (or none, or the cable pulled out in the
// middle). Every result must be the one its fault gives, a failed read must leave the document
// and its file alone, a good read must bring the exact memory; at the end no file, timer or
// memory may be left over. Not part of the suite: scripts/soak.sh runs it.
//   TLR55_SOAK_COUNT (default 300), TLR55_SOAK_SEED (default: the time) choose the run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "ImageAssertions.h"
#include "RunEvents.h"
#include "SimulatedRadio.h"
#include "base/PeriodicTask.h"
#include "comm/CloneFrames.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/CloneOperation.h"
#include "data/DefaultImageTable.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TLR55_SOAK_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TLR55_SOAK_SANITIZED 1
#endif

namespace {

using Outcome = AppController::CloneOutcome;

constexpr int kCom = 31;
constexpr int kDestination = 1;
// How far resident memory may grow from the first good operation to the end.
constexpr long kMemoryGrowthLimitKb = 5 * 1024;

enum class Operation { kInformation, kRead, kWrite };

const char* OperationName(Operation op) {
    switch (op) {
        case Operation::kInformation:
            return "information";
        case Operation::kRead:
            return "read";
        case Operation::kWrite:
            return "write";
    }
    return "?";
}

// A fault of the simulator and what each operation must end with under it. kUnplugged is the
// cable pulled out while data flows (the simulator killed, its pty gone).
struct Fault {
    const char* name;  // the simulator's --fault value; "" none; "unplug" the cable
    Outcome information;
    int informationCode;
    Outcome read;
    int readCode;
    Outcome write;
    int writeCode;
};

constexpr Outcome kOk = Outcome::kSucceeded;
constexpr Outcome kFail = Outcome::kFailed;
// A write whose read-back (the verify) met the fault.
constexpr Outcome kUnverified = Outcome::kWrittenNotVerified;

// The identification comes first in every operation: its faults end all three the same way.
// A write is read back to verify it, so the faults of a read meet that read-back.
const Fault kFaults[] = {
    {"", kOk, 0, kOk, 0, kOk, 0},
    {"no-echo", kFail, kCloneErrEcho, kFail, kCloneErrEcho, kFail, kCloneErrEcho},
    {"wrong-echo:3", kFail, kCloneErrEcho, kFail, kCloneErrEcho, kFail, kCloneErrEcho},
    {"silent", kFail, kCloneErrNoAnswer, kFail, kCloneErrNoAnswer, kFail, kCloneErrNoAnswer},
    {"bad-id", kFail, kCloneErrIllegal, kFail, kCloneErrIllegal, kFail, kCloneErrIllegal},
    {"wrong-sub", kFail, kCloneErrModel, kFail, kCloneErrModel, kFail, kCloneErrModel},
    {"short-info", kFail, kCloneErrInformation, kFail, kCloneErrInformation, kFail,
     kCloneErrInformation},
    {"bad-checksum:5", kOk, 0, kFail, kCloneErrIllegal, kUnverified, 0},
    {"lower-hex:1", kOk, 0, kFail, kCloneErrIllegal, kUnverified, 0},
    {"missing-frame:7", kOk, 0, kFail, kCloneErrNotEnough, kUnverified, 0},
    {"extra-address", kOk, 0, kFail, kCloneErrOverflow, kUnverified, 0},
    {"wrong-count", kOk, 0, kFail, kCloneErrCounter, kUnverified, 0},
    {"hangup:20", kOk, 0, kFail, kCloneErrNoAnswer, kUnverified, 0},
    {"stray", kOk, 0, kOk, 0, kOk, 0},
    {"extra-fe", kOk, 0, kOk, 0, kOk, 0},
    {"no-ack", kOk, 0, kOk, 0, kFail, kCloneErrNoAnswer},
    {"wrong-ack", kOk, 0, kOk, 0, kFail, kCloneErrWrite},
    {"corrupt-write:40", kOk, 0, kOk, 0, Outcome::kVerifyFailed, 0},
    {"silent-after-write", kOk, 0, kOk, 0, Outcome::kWrittenNotVerified, 0},
    // Pulled out while a read receives, nothing answers; while a write sends, nothing echoes.
    {"unplug", kOk, 0, kFail, kCloneErrNoAnswer, kFail, kCloneErrEcho},
};

// Pulls the cable when the progress bar reaches a given cell.
struct UnplugWhenLit : CloneProgressView {
    void ShowProgress() override {}
    void PaintProgress(int lit) override {
        if (armed && lit >= at) {
            armed = false;
            unplug();
        }
    }
    void HideProgress() override {}
    bool armed = false;
    int at = 0;
    std::function<void()> unplug;
};

int OpenFiles() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size());
}

long ResidentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CloneSoak : public ControllerFixture<> {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(SimulatorPath())) << "build tlr55-radiosim first";
        NewSettings();
        env_->comPort = kCom;
        env_->destinationCode = kDestination;
        env_->previewWrites = false;  // a preview asks the user; the verify runs on its own
        env_->verifyWrites = true;
        StartController().BuildDocument();
        main_->Cloning().SetProgressView(&progress_);
        main_->SetBackupFolder(dir_.filePath(QStringLiteral("backups")));
        // Every question answered as a careful user would in a loop of clones: yes to the
        // write, no to saving and to a restore, OK to every message.
        ui_.answerAll = [this](const ScriptedInteraction::Asked& question) {
            const UserInteraction::Buttons buttons = question.buttons;
            if (ui_.asked.size() > 16) {
                ui_.asked.erase(ui_.asked.begin());  // the recent ones are enough to explain
            }
            switch (buttons) {
                case UserInteraction::Buttons::Ok:
                case UserInteraction::Buttons::OkCancel:
                    return UserInteraction::Answer::Ok;
                default:
                    return UserInteraction::Answer::No;
            }
        };
    }

    // One operation under fault; checks its result and what it may and may not change.
    void RunOne(int n, Operation op, const Fault& fault, bool highSpeed) {
        const bool unplug = std::string(fault.name) == "unplug";
        SCOPED_TRACE(QStringLiteral("#%1 %2 at %3 speed, fault %4")
                         .arg(n)
                         .arg(OperationName(op))
                         .arg(highSpeed ? "high" : "normal")
                         .arg(*fault.name ? fault.name : "none")
                         .toStdString());
        env_->highSpeed = highSpeed ? 1 : 0;

        QStringList arguments{"--destination", QString::number(kDestination)};
        if (*fault.name && !unplug) {
            arguments << "--fault" << fault.name;
        }
        ASSERT_TRUE(radio_.Start(radioMemory_, arguments));
        progress_.armed = unplug && op != Operation::kInformation;
        progress_.at = 1 + Pick(28);
        progress_.unplug = [this] { radio_.Unplug(); };

        const EepromImage documentBefore(main_->WorkingImage);
        const bool modifiedBefore = main_->IsModified();
        const QString nameBefore = main_->DocumentFileName();
        const QByteArray fileBefore = FileBytes(documentFile_);

        Outcome expected = fault.information;
        int expectedCode = fault.informationCode;
        switch (op) {
            case Operation::kInformation:
                RunCloneCommand(&AppController::CloneInformation);
                break;
            case Operation::kRead:
                expected = fault.read;
                expectedCode = fault.readCode;
                RunCloneCommand(&AppController::CloneRead);
                break;
            case Operation::kWrite:
                expected = fault.write;
                expectedCode = fault.writeCode;
                // Something new to write each time: a channel at a frequency of this round.
                PutChannel(main_->WorkingImage, 0, Pick(200), 144000000 + 12500 * Pick(2000));
                RunCloneCommand(&AppController::CloneWrite);
                break;
        }
        ASSERT_EQ(main_->LastCloneOutcome(), expected)
            << "code " << main_->LastCloneCode() << ", last message: "
            << (ui_.asked.empty() ? std::string() : ui_.asked.back().text.toStdString());
        if (expected == Outcome::kFailed) {
            ASSERT_EQ(main_->LastCloneCode(), expectedCode);
        }
        if (op == Operation::kRead) {
            if (expected == kOk) {
                EepromImage read;
                read.CopyFrom(radioMemory_);
                PrepareForOutput(read, defaults_, 0, kDestination);
                ASSERT_TRUE(SameBytes(read, main_->WorkingImage, 0x0000, 0x193F));
            } else {
                ASSERT_TRUE(main_->WorkingImage.SameAs(documentBefore));
                ASSERT_EQ(main_->IsModified(), modifiedBefore);
                ASSERT_EQ(main_->DocumentFileName(), nameBefore);
            }
        }
        ASSERT_EQ(FileBytes(documentFile_), fileBefore) << "only Save writes the document's file";
        if (op == Operation::kWrite && radio_.HasSaved()) {
            radioMemory_ = radio_.Saved();  // what the write left, corrupted or not
        }
        radio_.Stop();
    }

    int Pick(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }

    std::mt19937_64 random_;
    QString documentFile_;
    EepromImage radioMemory_ = RadioMemory(0, kDestination);
    EepromImage defaults_;
    SimulatedRadio radio_{dir_, kCom};
    UnplugWhenLit progress_;
};

TEST_F(CloneSoak, ManyClonesInARow) {
    const int count = qEnvironmentVariableIsSet("TLR55_SOAK_COUNT")
                          ? qEnvironmentVariableIntValue("TLR55_SOAK_COUNT")
                          : 300;
    const quint64 seed = qEnvironmentVariableIsSet("TLR55_SOAK_SEED")
                             ? qEnvironmentVariable("TLR55_SOAK_SEED").toULongLong()
                             : static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    std::printf("soak: %d operations, seed %llu\n", count, static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    random_.seed(seed);

    // The document has a file of its own: a failed read must not touch it.
    documentFile_ = dir_.filePath(QStringLiteral("mine.qcf"));
    ASSERT_EQ(main_->SaveFile(documentFile_), 0);
    defaults_.Resize(kImageSize);
    FillDefaultImage(defaults_, 0, kDestination);

    // Each operation once without a fault first: what the first of each builds and keeps
    // (texts, sheets, the comparison of a verify) is there before anything is counted.
    const Fault& none = kFaults[0];
    for (Operation op : {Operation::kInformation, Operation::kRead, Operation::kWrite}) {
        ASSERT_NO_FATAL_FAILURE(RunOne(0, op, none, false));
    }

    const int filesAtStart = OpenFiles();
    const int tasksAtStart = PeriodicTask::Existing();
    long firstGoodKb = 0;
    std::map<std::string, std::map<std::string, int>> tally;  // fault → operation → count
    QElapsedTimer clock;
    clock.start();

    for (int n = 1; n <= count; ++n) {
        const Fault& fault = kFaults[Pick(std::size(kFaults))];
        const Operation op = static_cast<Operation>(Pick(3));
        const bool highSpeed = Pick(2) == 1;
        ASSERT_NO_FATAL_FAILURE(RunOne(n, op, fault, highSpeed));
        tally[*fault.name ? fault.name : "none"][OperationName(op)]++;
        const bool good = op == Operation::kInformation ? fault.information == kOk
                          : op == Operation::kRead      ? fault.read == kOk
                                                        : fault.write == kOk;
        if (firstGoodKb == 0 && good) {
            firstGoodKb = ResidentKb();
        }
        if (n % 25 == 0) {
            std::printf("soak: %d done, %lld s, resident %ld kB\n", n,
                        static_cast<long long>(clock.elapsed() / 1000), ResidentKb());
            std::fflush(stdout);
        }
    }

    // Events still queued (a deferred deletion) run before the count.
    RunEventsUntil([] { return false; }, 200);
    const long endKb = ResidentKb();
    std::printf("soak: per fault (information/read/write):\n");
    for (const auto& entry : tally) {
        const std::string& name = entry.first;
        const std::map<std::string, int>& ops = entry.second;
        auto get = [&](const char* op) {
            const auto found = ops.find(op);
            return found == ops.end() ? 0 : found->second;
        };
        std::printf("  %-20s %3d %3d %3d\n", name.c_str(), get("information"), get("read"),
                    get("write"));
    }
    std::printf("soak: %d operations in %lld s; resident %ld kB after the first good one, %ld kB "
                "at the end; open files %d at start, %d at the end; periodic tasks %d, %d\n",
                count, static_cast<long long>(clock.elapsed() / 1000), firstGoodKb, endKb,
                filesAtStart, OpenFiles(), tasksAtStart, PeriodicTask::Existing());
    EXPECT_EQ(OpenFiles(), filesAtStart) << "a port or file was left open";
    EXPECT_EQ(PeriodicTask::Existing(), tasksAtStart) << "a timer was left behind";
#ifndef TLR55_SOAK_SANITIZED
    // The sanitizer keeps freed memory in quarantine: there the leak check stands for this.
    EXPECT_LE(endKb - firstGoodKb, kMemoryGrowthLimitKb);
#endif
}

}  // namespace

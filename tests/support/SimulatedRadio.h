#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "RadioSimProcess.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/EepromImage.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

// A transceiver for clone tests: tlr55-radiosim serving a memory file of the test's making.

/// The model number that data files of the simulated transceiver carry.
constexpr int kSimulatedModelNumber = kModelNumber;

// The simulator this test program was built with.
inline QString SimulatorPath() {
    return RadioSimProcess::DefaultProgram();
}

// A channel in use at frequency Hz.
inline void PutChannel(EepromImage& image, int model, int index, uint32_t hz) {
    ChannelRecord record;
    DecodeRecord(image, record, ChannelKindForModel(model), index);
    record.inUse = 1;
    record.rxFrequency = hz;
    EncodeRecord(image, record);
}

// A transceiver's memory: its default contents, a channel and a comment of its own.
inline EepromImage RadioMemory(int model, int destination) {
    EepromImage image(kImageSize);
    FillDefaultImage(image, model, destination);
    image.SetByte(kModelIndexAddress, static_cast<uint8_t>(model));
    PutChannel(image, model, 9, model == 0 ? 146000000 : 435000000);
    const QByteArray comment = "IN THE RADIO    ";
    image.WriteBlock(kCommentBase, reinterpret_cast<const uint8_t*>(comment.data()), kCommentSize);
    return image;
}

// Serves a memory file on a pseudo-terminal and keeps what a write leaves behind.
class SimulatedRadio {
public:
    SimulatedRadio(const QTemporaryDir& dir, int comNumber)
        : sim_(comNumber, SimulatorPath()),
          memoryFile_(dir.filePath("radio.qcf")),
          savedFile_(dir.filePath("saved.qcf")) {
        gtex_.SetLineTable(MainGtexTable());
    }

    ::testing::AssertionResult Start(const EepromImage& memory, const QStringList& more) {
        sim_.Stop();
        QFile::remove(savedFile_);
        memory_.CopyFrom(memory);
        EepromImage copy;
        copy.CopyFrom(memory);
        if (WriteDocumentFile(memoryFile_, copy, kSimulatedModelNumber, 1, gtex_) != kFileOk) {
            return ::testing::AssertionFailure() << "cannot write the memory file";
        }
        if (!sim_.Start(QStringList{"--image", memoryFile_, "--save", savedFile_} + more)) {
            return ::testing::AssertionFailure() << "the simulator did not start";
        }
        return ::testing::AssertionSuccess();
    }

    EepromImage Saved() {
        EepromImage saved(kImageSize);
        EXPECT_EQ(ReadDocumentFile(savedFile_, saved, kSimulatedModelNumber, 1, gtex_), kFileOk);
        return saved;
    }

    /// True when a write was accepted since the start.
    bool HasSaved() const { return QFile::exists(savedFile_); }
    /// The cable pulled out: the simulator ends at once.
    void Unplug() { sim_.Kill(); }
    void Stop() { sim_.Stop(); }

    int Count(const QString& prefix) {
        int n = 0;
        for (const QString& line : sim_.StatusLines()) {
            n += line.startsWith(prefix) ? 1 : 0;
        }
        return n;
    }

    QString Find(const QString& prefix) { return sim_.FindStatus(prefix); }
    const QString& Device() const { return sim_.Device(); }
    const EepromImage& Memory() const { return memory_; }

private:
    RadioSimProcess sim_;
    QString memoryFile_;
    QString savedFile_;
    GtexDatabase gtex_;
    EepromImage memory_;
};

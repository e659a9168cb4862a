// File > Import CSV... with a CHIRP-format list and File > Export > CHIRP CSV...: the list is
// known by its heading, goes to its Locations or from the cursor's channel on, is one undo
// step, and its report reaches the window; a refused list changes nothing; the export writes
// a file the import reads back.
#include <gtest/gtest.h>

#include <QFile>

#include "ControllerFixture.h"
#include "core/AppController.h"
#include "core/ImportCommands.h"
#include "data/ChannelRecord.h"
#include "data/ChirpCsv.h"

namespace {

// A window that shows the memory channels with the cursor on a channel, and keeps reports.
struct ReportingWindow : MainWindowView {
    void SetWindowTitle(const QString&) override {}
    bool IsWindowVisible() const override { return true; }
    bool IsWindowEnabled() const override { return true; }
    void SetWindowEnabled(bool) override {}
    void ShowAndFocus() override {}
    // The memory channel sheet is shown, so the import targets the memory channels.
    QByteArray ShownSheetCall() const override { return kMemoryChannelSheet; }
    // Each case sets place. A default EditPlace puts the cursor on no memory channel, and then the
    // import asks no question.
    EditPlace CurrentPlace() const override { return place; }
    // Every report is kept, so a test can check that exactly one arrived and what it said.
    void ShowReport(const QString& title, const QString& heading,
                    const QStringList& lines) override {
        reports.push_back({title, heading, lines});
    }
    struct Report {
        QString title;
        QString heading;
        QStringList lines;
    };
    EditPlace place;
    std::vector<Report> reports;
};

class ImportCommandsTest : public ControllerFixture<ReportingWindow> {
protected:
    // Settings live in a folder, and the document is built before any import. LogMessages records
    // the bus messages, so status texts can be read once posted messages are delivered.
    void SetUp() override {
        NewSettingsInFolder();
        StartController().BuildDocument();
        LogMessages();
    }

    // Writes the bytes under name in the fixture's temporary folder and returns the full path for
    // the scripted file dialog.
    QString Write(const QString& name, const QByteArray& text) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Decodes channel index from the working image with the channel kind of the current model, so
    // checks see exactly what the import wrote.
    ChannelRecord Channel(int index) {
        ChannelRecord r;
        DecodeRecord(main_->WorkingImage, r, ChannelKindForModel(env_->modelIndex), index);
        return r;
    }
};

TEST_F(ImportCommandsTest, AChirpListGoesToItsLocationsOrFromTheCursorAsOneUndoStep) {
    // Location 21 is AM at 121.5 MHz, outside 136-174 MHz, so it is skipped. Locations 20 and 22
    // are imported, and 22 is NFM, so it is stored narrow. Placed from the cursor, the two kept
    // lines take channels 5 and 6 with no gap, because the skipped line uses no channel.
    const QByteArray list =
        "Location,Name,Frequency,Duplex,Offset,Mode\r\n"
        "20,Rpt,146.940000,-,0.600000,FM\r\n"
        "21,Air,121.500000,,0.000000,AM\r\n"
        "22,Net,146.550000,,0.000000,NFM\r\n";
    struct Case {
        const char* what;
        int cursorChannel;  // -1: the cursor is on no memory channel
        int choice;         // the answer to the question; -2: no question
        std::vector<int> filled;
    } cases[] = {
        {"the cursor off the channels: no question", -1, -2, {20, 22}},
        {"to the Locations", 5, 0, {20, 22}},
        {"from the cursor's channel on", 5, 1, {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a New document, so one undo step must bring back exactly this
        // image.
        main_->New();
        const EepromImage before(main_->WorkingImage);
        window_.reports.clear();
        window_.place = c.cursorChannel < 0
                            ? EditPlace{}
                            : EditPlace{kMemoryChannelSheet, CT_Conv, CL_Mch_Name, c.cursorChannel};
        // A fresh ScriptedInteraction drops the previous case's paths, answers and recorded lists.
        ui_ = ScriptedInteraction();
        ui_.paths = {Write("LIST.csv", list)};
        // An answer is scripted only when a question is expected. Choice 0 places by Location,
        // choice 1 places from the cursor.
        if (c.choice >= -1) {
            ui_.choices = {c.choice};
        }
        main_->ImportCsv();

        // The list question appears only when the cursor is on a memory channel. Its item 1 names
        // the cursor's channel, 5.
        ASSERT_EQ(ui_.lists.size(), c.choice >= -1 ? 1u : 0u);
        if (!ui_.lists.empty()) {
            EXPECT_EQ(ui_.lists[0].items.value(1),
                      "Into channel 5 and the channels after it, in the order of the file");
        }
        // Nothing was asked through a message box: no warning for a file that imports.
        EXPECT_TRUE(ui_.asked.empty());
        for (int channel : c.filled) {
            EXPECT_EQ(Channel(channel).inUse, 1) << "channel " << channel;
        }
        // The first filled channel holds Location 20's 146.940000 MHz, stored in hertz as
        // 146940000.
        EXPECT_EQ(Channel(c.filled[0]).rxFrequency, 146940000u);
        EXPECT_EQ(Channel(c.filled[1]).narrow, 1);
        ASSERT_EQ(window_.reports.size(), 1u);
        EXPECT_EQ(window_.reports[0].title, "Import Report");
        // The heading counts the 2 channels placed and the 1 line skipped.
        EXPECT_EQ(window_.reports[0].heading,
                  "2 channels imported into the memory channels from LIST.csv; 1 line skipped or "
                  "not placed.");
        EXPECT_EQ(window_.reports[0].lines,
                  QStringList({"LIST.csv: read as UTF-8, comma-separated, CR LF line ends",
                               "LIST.csv: line 3 (Location 21): skipped: 121.5000 MHz is outside "
                               "136.0000-174.0000"}));
        // The status text travels as a posted message, so it is seen only after DeliverPosted.
        bus_.DeliverPosted();
        EXPECT_EQ(log_.statusTexts.back(), " Imported LIST.csv: 2 channels.");
        EXPECT_TRUE(main_->IsModified());
        main_->Undo();
        EXPECT_TRUE(main_->WorkingImage.SameAs(before)) << "one undo step takes it all back";
        EXPECT_FALSE(main_->CanUndo());
    }

    // Cancelling the question imports nothing.
    main_->New();
    const EepromImage before(main_->WorkingImage);
    window_.place = EditPlace{kMemoryChannelSheet, CT_Conv, CL_Mch_Freq, 5};
    ui_ = ScriptedInteraction();
    ui_.paths = {Write("LIST.csv", list)};
    // Choice -1 answers the question with Cancel. Neither the image nor the undo history changes.
    ui_.choices = {-1};
    main_->ImportCsv();
    EXPECT_TRUE(main_->WorkingImage.SameAs(before));
    EXPECT_FALSE(main_->CanUndo());
}

TEST_F(ImportCommandsTest, ARefusedChirpListIsShownAndChangesNothing) {
    const EepromImage before(main_->WorkingImage);
    ui_.paths = {Write("LIST.csv", "Location,Name,Frequency\r\n0,\"A,146.52\r\n")};
    main_->ImportCsv();
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(ui_.asked[0].text,
              "LIST.csv: line 2: the quoted field that starts here is not closed");
    EXPECT_EQ(ui_.asked[0].icon, UserInteraction::Icon::Warning);
    EXPECT_TRUE(window_.reports.empty());
    EXPECT_TRUE(main_->WorkingImage.SameAs(before));
    EXPECT_FALSE(main_->CanUndo());
}

TEST_F(ImportCommandsTest, TheExportReadsBackIntoANewDocument) {
    // Channel 0 of the document as it starts. The file read back into a New document must leave it
    // the same.
    const std::string sheetBefore = [&] {
        ChannelRecord r = Channel(0);
        return std::to_string(r.rxFrequency) + "/" + std::to_string(r.inUse);
    }();
    // Channel 9 of the New document given a frequency and a name, as typed.
    const QString typed = Write("typed.csv", "Location,Name,Frequency\r\n9,Home,146.52\r\n");
    // ImportChirpFile is called directly, so no file dialog or question is involved.
    ASSERT_TRUE(main_->Import().ImportChirpFile(typed, std::nullopt).ok);

    // The scripted path answers the save dialog. The dialog itself suggests "channels.csv".
    ui_.paths = {dir_.filePath("out.csv")};
    main_->Import().ExportChirpCsv();
    ASSERT_EQ(ui_.dialogs.size(), 1u);
    EXPECT_TRUE(ui_.dialogs[0].save);
    EXPECT_EQ(ui_.dialogs[0].request.fileName, "channels.csv");
    bus_.DeliverPosted();
    // Two channels are exported: the typed channel 9 and one channel that comes before it in the
    // file.
    EXPECT_EQ(log_.statusTexts.back(), " Exported 2 channels to out.csv.");
    QFile file(dir_.filePath("out.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting at '\n' gives the heading, two channel lines and an empty part after the last line
    // end, so there are 4 parts. The name is written upper case, as HOME.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Location,Name,Frequency,Duplex,Offset,Tone,"));
    EXPECT_TRUE(lines[2].startsWith("9,HOME,146.520000,")) << lines[2].toStdString();

    main_->New();
    // An empty optional as second argument, the same as std::nullopt above.
    const ChirpImportResult back = main_->Import().ImportChirpFile(dir_.filePath("out.csv"), {});
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.imported, 2);
    EXPECT_EQ(Channel(9).rxFrequency, 146520000u);
    EXPECT_EQ(std::to_string(Channel(0).rxFrequency) + "/" + std::to_string(Channel(0).inUse),
              sheetBefore);
}

}  // namespace

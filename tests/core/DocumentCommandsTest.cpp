// The document commands of the controller: New, Open, Save, Save As and the save question, the
// recent-file list, and the menu commands that reach the controller through its dispatcher.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include "ControllerFixture.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "data/CellDispatcher.h"
#include "data/ChannelRecord.h"
#include "data/ImageFile.h"
#include "data/ImageMap.h"
#include "data/ImagePrep.h"
#include "data/SheetExport.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"

namespace {

using Answer = UserInteraction::Answer;

// A window that remembers its title and whether the controller asked it to close.
struct TitleWindow : MainWindowView {
    void SetWindowTitle(const QString& t) override { title = t; }
    bool IsWindowVisible() const override { return true; }
    bool IsWindowEnabled() const override { return true; }
    void SetWindowEnabled(bool) override {}
    void ShowAndFocus() override {}
    // Counts the request instead of closing, so the Exit command can be checked.
    void CloseWindow() override { ++closeRequests; }
    void SetToolBarVisible(bool visible) override { toolBar = visible; }
    // Reports the sheet the test has set, which is the one ImportCsv reads.
    QByteArray ShownSheetCall() const override { return shownSheet; }
    QString title;
    QByteArray shownSheet;
    int closeRequests = 0;
    bool toolBar = true;
};

// A byte of the channel area that PrepareForOutput leaves alone (the name of channel 0).
constexpr int32_t kPlainByte = 4;

// The contents of a file; empty when it cannot be read.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lowers this process's file size limit for its lifetime, as a full disk would stop a write:
// a write past the limit fails (the signal it would raise is ignored meanwhile).
struct SmallerFileLimit {
    // ok ends true only if both reading and lowering the limit succeed; the handler is set to
    // ignore first, so a write past the limit returns an error instead of the signal stopping the
    // process.
    explicit SmallerFileLimit(rlim_t bytes) {
        ok = ::getrlimit(RLIMIT_FSIZE, &saved) == 0;
        rlimit lower = saved;
        lower.rlim_cur = bytes;
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ok = ok && ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    // The limit is restored before the old handler, so the default handler never meets the lowered
    // limit.
    ~SmallerFileLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    // The limit in force before construction, put back by the destructor.
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
    bool ok = false;
};

// The fixture runs with a TitleWindow as its main window, so the tests can read the title, the
// toolbar state, the close requests and the shown sheet.
class DocumentCommandsTest : public ControllerFixture<TitleWindow> {
protected:
    // LogMessages records the controller's messages, so tests can ask log_.Saw and read
    // log_.types.
    void SetUp() override {
        NewSettingsInFolder();
        StartController().BuildDocument();
        LogMessages();
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // A document saved under name, then changed so that it is modified.
    void SavedAndChanged(const QString& name) {
        // SaveFile returns 0 on success and 1 on failure in every test here.
        ASSERT_EQ(main_->SaveFile(Path(name)), 0);
        Change();
    }
    void Change() {
        // XOR with 0x21 always gives a byte different from the old one, whatever its value; the
        // image is changed directly, so CheckModified must run before IsModified reports it.
        main_->WorkingImage.SetByte(kPlainByte, main_->WorkingImage.GetByte(kPlainByte) ^ 0x21);
        main_->CheckModified();
        ASSERT_TRUE(main_->IsModified());
    }

    // Saves the document as name, then rewrites the file's lines with edit.
    QString EditedFile(const QString& name, const std::function<void(QList<QByteArray>&)>& edit) {
        const QString path = Path(name);
        EepromImage copy;
        copy.CopyFrom(main_->WorkingImage);
        // A copy is written, so the document's own image stays out of this write.
        EXPECT_EQ(WriteDocumentFile(path, copy, 0x5170, 1, gtex_), kFileOk);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Splitting on '\n' leaves the '\r' of each CR LF line end in place, so an edit that
        // rebuilds a line must put it back.
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        edit(lines);
        // Truncate keeps an edited text that is shorter than the file from leaving the old tail
        // behind.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join('\n'));
        return path;
    }

    // The texts of every question and message, in the order they were shown.
    QStringList AskedTexts() const {
        QStringList texts;
        for (const auto& a : ui_.asked) {
            texts << a.text;
        }
        return texts;
    }
};

TEST_F(DocumentCommandsTest, SaveAsThenNewThenOpenBringsTheDocumentBack) {
    // Control characters and trailing blanks of the comment bytes are not written.
    const QByteArray comment(
        "AB\x01"
        "C           \x7F",
        16);
    // With the rules above, "AB\x01C" followed by blanks and 0x7F is written as "AB C": the inner
    // control character becomes a blank and the trailing bytes are dropped.
    for (int i = 0; i < 16; ++i) {
        main_->WorkingImage.SetByte(kCommentBase + i, static_cast<uint8_t>(comment[i]));
    }
    main_->CheckModified();
    // Queued answer for the file dialog; an untitled document makes Save go through Save As.
    ui_.paths = {Path("one.qcf")};
    ASSERT_EQ(main_->Save(), 0) << "an untitled document is saved under a new name";

    ASSERT_EQ(ui_.dialogs.size(), 1u);
    const auto& dialog = ui_.dialogs[0];
    EXPECT_TRUE(dialog.save);
    EXPECT_EQ(dialog.request.defaultExtension, "qcf");
    // Each filter is a description followed by its pattern, with '|' between all the parts.
    EXPECT_EQ(dialog.request.filter, "Data files (*.qcf)|*.qcf|All files (*.*)|*.*");
    EXPECT_EQ(dialog.request.folder, dir_.path());
    EXPECT_EQ(dialog.request.fileName, "Untitled");
    EXPECT_EQ(main_->DocumentFileName(), Path("one.qcf"));
    EXPECT_FALSE(main_->IsModified());
    EXPECT_EQ(window_.title, "one.qcf - TL-R55");
    // Saving moves the current directory to the folder of the saved file.
    EXPECT_EQ(env_->currentDirectory, dir_.path());
    EXPECT_EQ(env_->recent.Names(), QStringList{Path("one.qcf")});
    EXPECT_TRUE(log_.Saw(kMsgCommitEdit)) << "a pending edit is committed first";
    // busy back at 0 while busyBegins is at least 1 shows that each busy cursor was ended.
    EXPECT_EQ(ui_.busy, 0);
    EXPECT_GE(ui_.busyBegins, 1);
    QFile file(Path("one.qcf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second line of the file holds the comment after '#'.
    EXPECT_EQ(file.readAll().split('\n').value(1), "#AB C\r");

    // Kept to compare with what Open brings back.
    const EepromImage saved(main_->WorkingImage);
    Change();
    // No to the save question lets New drop the change without saving.
    ui_.answers = {Answer::No};
    main_->New();
    EXPECT_TRUE(main_->IsUntitled());
    EXPECT_FALSE(main_->IsModified());
    EXPECT_TRUE(main_->WorkingImage.SameAs(main_->DefaultImage));
    // The question names the file by its name only, without its folder.
    EXPECT_EQ(AskedTexts(), QStringList{"Save changes to one.qcf?"});

    ui_.paths = {Path("one.qcf")};
    // Cleared so that Saw below sees only Open's messages.
    log_.types.clear();
    main_->Open();
    ASSERT_EQ(ui_.dialogs.size(), 2u);
    EXPECT_FALSE(ui_.dialogs[1].save);
    EXPECT_EQ(ui_.dialogs[1].request.folder, dir_.path());
    EXPECT_TRUE(main_->WorkingImage.SameAs(saved));
    EXPECT_EQ(main_->DocumentFileName(), Path("one.qcf"));
    EXPECT_FALSE(main_->IsModified());
    EXPECT_TRUE(log_.Saw(kMsgRefreshTree)) << "the tree follows the loaded model";
    EXPECT_EQ(ui_.busy, 0);
}

TEST_F(DocumentCommandsTest, NewWithoutChangesAsksNothing) {
    // ResetModified makes the changed image the new baseline, so New asks nothing even though the
    // image differs from the defaults.
    main_->WorkingImage.SetByte(kPlainByte, 0x55);
    main_->ResetModified();
    main_->New();
    EXPECT_TRUE(ui_.asked.empty());
    EXPECT_TRUE(main_->WorkingImage.SameAs(main_->DefaultImage));
}

TEST_F(DocumentCommandsTest, TheSaveQuestionAnswersYesNoOrCancel) {
    struct Case {
        const char* what;
        bool modified;
        const char* documentName;  // nullptr: untitled
        bool another;
        Answer answer;       // the answer to the question
        const char* chosen;  // the Save As dialog's choice; "" cancels it
        Answer expected;
        int saveDialogs;
        bool modifiedAfter;
    } cases[] = {
        {"nothing to save is a yes", false, "doc.qcf", false, Answer::Cancel, "", Answer::Yes, 0,
         false},
        {"no keeps the changes unsaved", true, "doc.qcf", false, Answer::No, "", Answer::No, 0,
         true},
        {"cancel", true, "doc.qcf", false, Answer::Cancel, "", Answer::Cancel, 0, true},
        {"yes saves to the document's own file", true, "doc.qcf", false, Answer::Yes, "",
         Answer::Yes, 0, false},
        {"yes on an untitled document asks for a name", true, nullptr, false, Answer::Yes,
         "new.qcf", Answer::Yes, 1, false},
        {"a cancelled name turns yes into cancel", true, nullptr, false, Answer::Yes, "",
         Answer::Cancel, 1, true},
        {"re-opening the open file asks for a name", true, "doc.qcf", true, Answer::Yes,
         "other.qcf", Answer::Yes, 1, false},
        {"a failed write turns yes into cancel", true, "missing/doc.qcf", false, Answer::Yes, "",
         Answer::Cancel, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null name makes the document untitled; the folder "missing" does not exist, so that
        // case's save cannot write.
        main_->SetDocumentFileName(c.documentName != nullptr ? Path(c.documentName) : QString());
        // Each case starts from an unmodified document and only then makes its own change.
        main_->ResetModified();
        if (c.modified) {
            Change();
        }
        // A fresh interaction per case, so the asked and dialogs counts cover this case alone.
        ui_ = ScriptedInteraction();
        ui_.answers = {c.answer};
        // An empty path is how the scripted Save As dialog is cancelled.
        ui_.paths = {*c.chosen != '\0' ? Path(c.chosen) : QString()};

        // another set means the file being opened is the document's own, which turns the question
        // into "Save changes ?" and a yes into Save As.
        EXPECT_EQ(main_->ConfirmSave(c.another), c.expected);
        EXPECT_EQ(main_->IsModified(), c.modifiedAfter);
        EXPECT_EQ(static_cast<int>(ui_.dialogs.size()), c.saveDialogs);
        if (c.modified) {
            ASSERT_FALSE(ui_.asked.empty());
            EXPECT_EQ(ui_.asked[0].buttons, UserInteraction::Buttons::YesNoCancel);
            EXPECT_EQ(ui_.asked[0].text, c.another
                                             ? QString("Save changes ?")
                                             : QString("Save changes to %1?")
                                                   .arg(c.documentName != nullptr
                                                            ? QFileInfo(c.documentName).fileName()
                                                            : "Untitled"));
        } else {
            EXPECT_TRUE(ui_.asked.empty());
        }
    }
    // doc.qcf exists because the "yes saves to the document's own file" case wrote it.
    EXPECT_TRUE(QFile::exists(Path("doc.qcf")));
}

TEST_F(DocumentCommandsTest, ReopeningTheModifiedOpenFileOffersSaveAs) {
    SavedAndChanged("doc.qcf");
    const EepromImage changed(main_->WorkingImage);

    ui_.answers = {Answer::Yes};
    // Yes with no queued path cancels Save As; OpenFile then returns 1 and leaves the change in
    // the document.
    EXPECT_EQ(main_->OpenFile(Path("doc.qcf")), 1) << "Save As cancelled";
    EXPECT_EQ(AskedTexts(), QStringList{"Save changes ?"});
    ASSERT_EQ(ui_.dialogs.size(), 1u);
    EXPECT_TRUE(ui_.dialogs[0].save);
    EXPECT_TRUE(main_->IsModified());

    ui_.answers = {Answer::Yes};
    ui_.paths = {Path("copy.qcf")};
    EXPECT_EQ(main_->OpenFile(Path("doc.qcf")), 0);
    EXPECT_EQ(main_->DocumentFileName(), Path("doc.qcf"));
    // The opened file stands above the copy saved just before, so the newest use comes first.
    EXPECT_EQ(env_->recent.Names(), (QStringList{Path("doc.qcf"), Path("copy.qcf")}));
    EepromImage copy(kImageSize);
    ASSERT_EQ(ReadDocumentFile(Path("copy.qcf"), copy, 0x5170, 1, gtex_), kFileOk);
    EXPECT_EQ(copy.GetByte(kPlainByte), changed.GetByte(kPlainByte))
        << "the changes went to the new name";
    // The document now holds doc.qcf as it was on disk, without the change that went to copy.qcf.
    EXPECT_NE(main_->WorkingImage.GetByte(kPlainByte), changed.GetByte(kPlainByte));
}

TEST_F(DocumentCommandsTest, AFailedOpenLeavesTheDocumentAsItWas) {
    // Each file is the saved document with one fault.
    struct Case {
        const char* what;
        std::function<void(QList<QByteArray>&)> edit;
        const char* message;
    } cases[] = {
        {"a model code other than 51700001",
         [](QList<QByteArray>& lines) {
             for (QByteArray& line : lines) {
                 // A line is four hex address digits, two hex count digits and then the data:
                 // offset 6 + 2 * 8 is the ninth data byte of the line at 0x1930, that is 0x1938,
                 // and "39" is the hex of ASCII '9'.
                 if (line.startsWith("193010")) {
                     line.replace(6 + 2 * 8, 2, "39");  // 0x1938 becomes '9'
                 }
             }
         },
         "Illegal data."},
        {"one address missing",
         [](QList<QByteArray>& lines) {
             for (QByteArray& line : lines) {
                 if (line.startsWith("010010")) {
                     // The count drops from 0x10 to 0x0F and only 30 hex digits (15 bytes) of data
                     // stay, so address 0x010F is named by no line; the '\r' of the line end is
                     // added back.
                     line = "01000F" + line.mid(6, 30) + "\r";
                 }
             }
         },
         "There is not enough data."},
        {"an address beyond 0x2FFF",
         [](QList<QByteArray>& lines) { lines.insert(lines.size() - 1, "300001FF\r"); },
         "Illegal data."},
    };
    // Gives the document a name and puts only that file in the recent list, which every failed
    // open must leave as it is.
    main_->SaveFile(Path("doc.qcf"));
    const EepromImage before(main_->WorkingImage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites bad.qcf from the unchanged document, so only its own fault is in the
        // file.
        const QString path = EditedFile("bad.qcf", c.edit);
        ui_ = ScriptedInteraction();
        // 1 signals the failed open; the document, its name and its modified state must be as
        // before.
        EXPECT_EQ(main_->OpenFile(path), 1);
        ASSERT_EQ(ui_.asked.size(), 1u) << "every failure is shown once";
        EXPECT_EQ(ui_.asked[0].caption, "TL-R55");
        EXPECT_EQ(ui_.asked[0].icon, UserInteraction::Icon::Warning);
        EXPECT_EQ(ui_.asked[0].buttons, UserInteraction::Buttons::Ok);
        EXPECT_TRUE(ui_.asked[0].text.startsWith("File error.")) << ui_.asked[0].text.toStdString();
        EXPECT_TRUE(ui_.asked[0].text.contains(c.message)) << ui_.asked[0].text.toStdString();
        EXPECT_TRUE(main_->WorkingImage.SameAs(before));
        EXPECT_EQ(main_->DocumentFileName(), Path("doc.qcf"));
        EXPECT_FALSE(main_->IsModified());
        EXPECT_EQ(env_->recent.Names(), QStringList{Path("doc.qcf")});
        EXPECT_EQ(ui_.busy, 0) << "the cursor comes back after a failure too";
    }
    ui_ = ScriptedInteraction();
    EXPECT_EQ(main_->OpenFile(Path("absent.qcf")), 1);
    // A file that cannot be opened gets its own text after the common "File error." heading.
    EXPECT_EQ(AskedTexts().value(0), "File error.\n\nCannot open the file.");
}

TEST_F(DocumentCommandsTest, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    ASSERT_EQ(main_->SaveFile(Path("doc.qcf")), 0);
    const QByteArray before = FileBytes(Path("doc.qcf"));
    Change();

    // A disk that fills up while writing: files may grow only to a few hundred bytes.
    {
        // Files may grow to only 300 bytes, so rewriting doc.qcf stops part way.
        SmallerFileLimit limit(300);
        // Skipping from inside the block still runs the destructor, which restores the limit and
        // the handler.
        if (!limit.ok) {
            GTEST_SKIP() << "the file size limit cannot be lowered here";
        }
        ui_ = ScriptedInteraction();
        EXPECT_EQ(main_->SaveFile(Path("doc.qcf")), 1);
    }
    ASSERT_EQ(ui_.asked.size(), 1u);
    EXPECT_EQ(ui_.asked[0].icon, UserInteraction::Icon::Warning);
    EXPECT_TRUE(ui_.asked[0].text.startsWith("File error.\n\nCannot access the file.\n\n" +
                                             Path("doc.qcf") + ": "))
        << ui_.asked[0].text.toStdString();
    // The text after the last ": " is the reason the system gave, which must be more than a few
    // characters.
    EXPECT_GT(ui_.asked[0].text.section(": ", -1).size(), 3) << "the system's reason follows";
    EXPECT_EQ(FileBytes(Path("doc.qcf")), before) << "the old file is intact";
    EXPECT_TRUE(main_->IsModified()) << "the changes are not reported as saved";
    // Hidden files are listed too, so a temporary file whose name contains doc.qcf would be
    // counted.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter("doc.qcf").size(), 1)
        << "no half-written file is left beside it";

    // The folder of the document is gone (a removed USB stick).
    QDir(dir_.path()).mkdir("stick");
    ASSERT_EQ(main_->SaveFile(Path("stick/doc.qcf")), 0);
    Change();
    // The folder vanishes after the save, so Save, which reuses the document's name, cannot open
    // its file.
    ASSERT_TRUE(QDir(Path("stick")).removeRecursively());
    ui_ = ScriptedInteraction();
    EXPECT_EQ(main_->Save(), 1);
    ASSERT_EQ(ui_.asked.size(), 1u);
    // A missing folder gives "Cannot open the file." where the full disk gave "Cannot access the
    // file.".
    EXPECT_TRUE(ui_.asked[0].text.startsWith("File error.\n\nCannot open the file.\n\n" +
                                             Path("stick/doc.qcf") + ": "))
        << ui_.asked[0].text.toStdString();
    EXPECT_TRUE(main_->IsModified());
    EXPECT_EQ(main_->DocumentFileName(), Path("stick/doc.qcf"));
}

TEST_F(DocumentCommandsTest, TheRecentListKeepsTheTenNewestFilesOnce) {
    for (int i = 0; i < 11; ++i) {
        // Eleven saves from f0 to f10; the list keeps ten, newest first, so f0 drops out.
        ASSERT_EQ(main_->SaveFile(Path(QString("f%1.qcf").arg(i))), 0);
    }
    ASSERT_EQ(env_->recent.Count(), 10);
    EXPECT_EQ(env_->recent.At(0), Path("f10.qcf"));
    EXPECT_EQ(env_->recent.At(9), Path("f1.qcf")) << "f0 was pushed out";

    ASSERT_EQ(main_->OpenFile(Path("f4.qcf")), 0);
    EXPECT_EQ(env_->recent.At(0), Path("f4.qcf")) << "re-opening moves an entry to the top";
    // F10.QCF differs from f10.qcf only in letter case: it moves to the top instead of adding an
    // entry, and the count stays 10.
    ASSERT_EQ(main_->SaveFile(Path("F10.QCF")), 0);
    EXPECT_EQ(env_->recent.At(0), Path("F10.QCF"));
    EXPECT_EQ(env_->recent.Count(), 10) << "names equal but for letter case count once";
    EXPECT_EQ(env_->recent.Names().filter("f10.qcf", Qt::CaseInsensitive).size(), 1);
}

TEST_F(DocumentCommandsTest, RecentItemsShowTheirEntriesRelativeToTheCurrentDirectory) {
    struct Item {
        int32_t index;
        uint8_t state;
        const char* caption;  // with kItemCaption
    };
    const auto expectItems = [&](const std::vector<Item>& items) {
        for (const Item& item : items) {
            SCOPED_TRACE(item.index);
            // kKeyNone makes this a query that fills itemState and text without running the
            // command.
            const CellRequest r = MenuCommand(CL_Menu_File_Recent, item.index, kKeyNone, true);
            EXPECT_EQ(r.itemState, item.state);
            EXPECT_EQ(QString::fromLocal8Bit(r.text), item.caption);
        }
    };
    // An empty list: one disabled "Recent File", the other three hidden.
    expectItems({{0, kItemDisabled, ""},
                 {1, kItemDisabled | kItemHidden, ""},
                 {3, kItemDisabled | kItemHidden, ""}});

    ASSERT_EQ(main_->SaveFile(Path("a.qcf")), 0);
    ASSERT_EQ(main_->SaveFile(Path("b.qcf")), 0);
    // Captions carry an accelerator number and show the newest file first; item 2 stays hidden
    // with two files.
    expectItems({{0, kItemCaption, "&1 b.qcf"},
                 {1, kItemCaption, "&2 a.qcf"},
                 {2, kItemDisabled | kItemHidden, ""}});

    // From another folder the entry shows its full path.
    main_->SetCurrentDirectory(dir_.path() + "/elsewhere/");
    EXPECT_EQ(main_->RecentDisplayText(0), Path("b.qcf"));
    // The same folder in capitals counts as the current one, so only the file name shows.
    main_->SetCurrentDirectory(dir_.path().toUpper() + "/");
    EXPECT_EQ(main_->RecentDisplayText(0), "b.qcf") << "folders compare without letter case";
    // An index past the list's end gives an empty text.
    EXPECT_EQ(main_->RecentDisplayText(5), "");

    // With no queued path any dialog would be cancelled, so the file name below shows that a
    // recent item opens its file directly.
    ui_.paths.clear();
    main_->SetCurrentDirectory(dir_.path());
    MenuCommand(CL_Menu_File_Recent, 1, kKeyEnter, true);
    EXPECT_EQ(main_->DocumentFileName(), Path("a.qcf"));
}

TEST_F(DocumentCommandsTest, MenuQueriesAnswerTheStoredSettings) {
    env_->fontPercentage = 120;
    env_->comPort = 3;
    env_->highSpeed = 1;
    env_->modelIndex = 1;
    env_->toolbarVisible = true;
    env_->adjustArgument = false;
    struct Case {
        const char* what;
        int32_t logic;
        int32_t index;
        uint8_t state;
    } cases[] = {
        {"the stored font size", CL_Menu_View_FontSize, 120, kItemChecked},
        {"another font size", CL_Menu_View_FontSize, 100, 0},
        {"a visible toolbar", CL_Menu_View_ToolBar, 0, kItemChecked},
        {"the stored port", CL_Menu_Port_Com, 3, kItemChecked},
        {"another port", CL_Menu_Port_Com, 1, 0},
        {"a port beyond COM4 only, disabled without its dialog", CL_Menu_Port_Usb, 0,
         kItemDisabled},
        {"a command whose window is not built", CL_Menu_File_Print_All, 0, kItemDisabled},
        {"the About box", CL_Help_About, 0, 0},
        {"the trace window outside Maker Reserved mode", CL_Menu_Debug_Window, 0,
         kItemHidden | kItemDisabled},
        {"the EEPROM window outside Maker Reserved mode", CL_Menu_Debug_EeWindow, 0,
         kItemHidden | kItemDisabled},
        {"the stored speed", CL_Menu_Com_Speed, 1, kItemChecked},
        {"the other speed", CL_Menu_Com_Speed, 0, 0},
        {"the stored model", CL_Model, 1, kItemChecked},
        {"the other model", CL_Model, 0, 0},
        {"adjust mode without its argument", CL_Menu_Clone_Adj, 0, kItemHidden | kItemDisabled},
        {"plain commands", CL_Menu_File_New, 0, 0},
        {"help", CL_Help_Contents, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case is a query with kKeyNone, so no setting changes between cases.
        const CellRequest r = MenuCommand(c.logic, c.index, kKeyNone, true);
        EXPECT_EQ(r.itemState, c.state);
        // A query fills only itemState; text stays empty, the recent items being the only ones
        // given a caption.
        EXPECT_EQ(r.text, "") << "a query changes no caption but the recent files'";
    }
}

TEST_F(DocumentCommandsTest, MenuCommandsChangeTheSettingsTheyName) {
    MenuCommand(CL_Menu_Port_Com, 4, kKeyEnter, true);
    EXPECT_EQ(env_->comPort, 4);
    MenuCommand(CL_Menu_Com_Speed, 1, kKeyExecute, true);
    EXPECT_EQ(env_->highSpeed, 1);
    MenuCommand(CL_Menu_View_FontSize, 150, kKeyEnter, true);
    EXPECT_EQ(env_->fontPercentage, 150);
    MenuCommand(CL_Menu_View_ToolBar, 0, kKeyEnter, true);
    EXPECT_FALSE(env_->toolbarVisible);
    EXPECT_FALSE(window_.toolBar);
    // Exit only asks the window to close; TitleWindow counts the request.
    MenuCommand(CL_Menu_File_Exit, 0, kKeyEnter, true);
    EXPECT_EQ(window_.closeRequests, 1);

    main_->SetDocumentFileName(Path("doc.qcf"));
    // Ok confirms the model change; the confirmed change starts a new, untitled document.
    ui_.answers = {Answer::Ok};
    MenuCommand(CL_Model, 1, kKeyEnter, true);
    EXPECT_EQ(env_->modelIndex, 1);
    EXPECT_TRUE(main_->IsUntitled()) << "a confirmed model change starts a new document";

    log_.types.clear();
    // Open commits a pending edit first, as the logged commit message shows.
    MenuCommand(CL_Menu_File_Open, 0, kKeyEnter, true);
    EXPECT_EQ(ui_.dialogs.size(), 1u) << "Open asks for a file";
    EXPECT_TRUE(log_.Saw(kMsgCommitEdit));
}

TEST_F(DocumentCommandsTest, MaintenanceCommandsCorrectTheDocumentAndAskForTheirWindows) {
    env_->destinationCode = 1;
    // Defaults for destination 1 before the two channels are changed.
    main_->FillDefault();
    // Channel 10 in use at 155 MHz (outside the transmit band), channel 11 beyond the VHF range
    // for the normalisation to clamp.
    ChannelRecord r;
    DecodeRecord(main_->WorkingImage, r, ChannelKindForModel(0), 10);
    r.inUse = 1;
    r.rxFrequency = 155000000;
    EncodeRecord(main_->WorkingImage, r);
    // The record of channel 10 is reused for channel 11, so it keeps inUse set and only its index
    // and frequency change.
    r.index = 11;
    r.rxFrequency = 180000000;
    EncodeRecord(main_->WorkingImage, r);
    EepromImage normalised;
    normalised.CopyFrom(main_->WorkingImage);
    PrepareForOutput(normalised, main_->DefaultImage, 0, 1);
    // Without a difference the CorrectComp check below would pass even if the command did nothing.
    ASSERT_FALSE(normalised.SameAs(main_->WorkingImage));

    struct Case {
        const char* what;
        int32_t logic;
        std::vector<int> posted;
    } cases[] = {
        {"the compare window", CL_Menu_Debug_Compare, {}},
        {"the trace window", CL_Menu_Debug_Window, {kMsgOpenTraceWindow}},
        {"the EEPROM window", CL_Menu_Debug_EeWindow, {kMsgOpenEepromWindow}},
        {"normalising, then compare and repaint",
         CL_Menu_Debug_CorrectComp,
         {kMsgOpenCompareWindow, kMsgRepaintLogic}},
        {"the channel correction, then compare and repaint",
         CL_Menu_Debug_CautionCorrectComp,
         {kMsgOpenCompareWindow, kMsgRepaintLogic}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.types.clear();
        MenuCommand(c.logic, 0, kKeyEnter, true);
        // Only the compare command sends its message at once; the others post theirs, which
        // DeliverPosted then hands out.
        if (c.logic == CL_Menu_Debug_Compare) {
            EXPECT_TRUE(log_.Saw(kMsgOpenCompareWindow)) << "sent at once";
        }
        log_.types.clear();
        bus_.DeliverPosted();
        EXPECT_EQ(log_.types, c.posted);
        // Normalising must give exactly what PrepareForOutput gave the copy above.
        if (c.logic == CL_Menu_Debug_CorrectComp) {
            EXPECT_TRUE(main_->WorkingImage.SameAs(normalised));
        }
    }
    // The cases run in order, so this reads the state left by the channel correction, the last
    // case.
    DecodeRecord(main_->WorkingImage, r, ChannelKindForModel(0), 10);
    EXPECT_EQ(r.inUse, 0) << "the out-of-band channel was replaced by the default (empty) one";
}

TEST_F(DocumentCommandsTest, EditingACellMarksTheDocumentButNotTheTitle) {
    main_->SetDocumentFileName(Path("doc.qcf"));
    ScriptCell cell;
    cell.category = CT_Conv;
    cell.cellLogic = CL_Mch_Freq;
    cell.index = 3;
    CellRequest request;
    request.cell = &cell;
    request.key = kKeyEnter;
    request.commit = kCommitEntry;
    // A committed entry for the frequency cell of channel 3, as if typed into the sheet and
    // confirmed with Enter.
    request.editText = "146.5200";
    main_->Dispatcher().Dispatch(request, false);

    EXPECT_TRUE(main_->IsModified());
    // The title keeps showing only the file name after an edit.
    EXPECT_EQ(window_.title, "doc.qcf - TL-R55");
}

TEST_F(DocumentCommandsTest, ACancelledSaveQuestionStopsACloneReadBeforeThePortOpens) {
    Change();
    ui_.answers = {Answer::Cancel};
    main_->CloneRead();
    // The save question comes before anything else; Cancel ends the command with no outcome
    // recorded.
    EXPECT_EQ(AskedTexts(), QStringList{"Save changes to Untitled?"});
    EXPECT_EQ(main_->LastCloneOutcome(), AppController::CloneOutcome::kNone);
    EXPECT_FALSE(log_.Saw(kMsgOperationStarted)) << "no information operation started";
}

TEST_F(DocumentCommandsTest, ImportCsvReadsTheShownSheetOrRefusesAndChangesNothing) {
    constexpr char kSheet[] = "[St_ColCut]GI_Sheet_MemoryCH,0,0";
    std::unique_ptr<SheetModel> sheet =
        CreateSheet(kSheet, env_->Transceiver().Sheets(main_->MainGtex()));
    sheet->Build();
    // The export of the unchanged sheet, the base of every file imported below.
    const QByteArray csv = ExportSheetCsv(*sheet, main_->Dispatcher());
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return Path(name);
    };
    const EepromImage before(main_->WorkingImage);

    // Without a shown sheet the command asks nothing.
    main_->ImportCsv();
    // With no sheet shown, ImportCsv opens no file dialog.
    EXPECT_TRUE(ui_.dialogs.empty());

    // The shown sheet is the one ImportCsv reads the file into.
    window_.shownSheet = kSheet;
    struct Case {
        const char* what;
        QByteArray text;
        const char* problem;  // nullptr: taken
    } cases[] = {
        {"an unchanged export", csv, nullptr},
        {"a frequency that is not one", QByteArray(csv).replace("146.0100", "146.0x"),
         "is not a frequency"},
        {"no heading", "x,y\n1,2\n", "heading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_ = ScriptedInteraction();
        ui_.paths = {write("sheet.csv", c.text)};
        main_->ImportCsv();
        // Neither an accepted file with nothing new nor a refused one may change the image or mark
        // it modified.
        EXPECT_TRUE(main_->WorkingImage.SameAs(before));
        EXPECT_FALSE(main_->IsModified());
        if (c.problem == nullptr) {
            EXPECT_TRUE(ui_.asked.empty());
            // The status text is posted, so it is logged only after DeliverPosted.
            bus_.DeliverPosted();
            ASSERT_FALSE(log_.statusTexts.empty());
            EXPECT_EQ(log_.statusTexts.back().toStdString(),
                      " Imported sheet.csv: no cell changed (UTF-8, "
                      "comma-separated, CR LF line ends).");
        } else {
            ASSERT_EQ(ui_.asked.size(), 1u);
            EXPECT_TRUE(ui_.asked[0].text.contains(c.problem)) << ui_.asked[0].text.toStdString();
            EXPECT_EQ(ui_.asked[0].icon, UserInteraction::Icon::Warning);
        }
    }
    // The second part of the filter, after the first '|', is the CSV pattern; dialogs.at(0) is the
    // dialog of the last case.
    EXPECT_EQ(QFileInfo(ui_.dialogs.at(0).request.filter.section('|', 1, 1)).fileName(), "*.csv");

    // A changed frequency is entered, and the whole import is one undo step.
    ui_ = ScriptedInteraction();
    // One changed frequency, so exactly one cell changes.
    ui_.paths = {write("sheet.csv", QByteArray(csv).replace("146.0100", "146.5200"))};
    main_->ImportCsv();
    EXPECT_TRUE(ui_.asked.empty());
    EXPECT_FALSE(main_->WorkingImage.SameAs(before));
    EXPECT_TRUE(main_->IsModified());
    bus_.DeliverPosted();
    EXPECT_EQ(log_.statusTexts.back().toStdString(),
              " Imported sheet.csv: 1 cell changed (UTF-8, comma-separated, CR LF line ends).");
    EXPECT_TRUE(log_.Saw(kMsgRepaintLogic)) << "the sheet repaints where the user left it";
    // One Undo restores the whole import, and nothing is left to undo.
    main_->Undo();
    EXPECT_TRUE(main_->WorkingImage.SameAs(before));
    EXPECT_FALSE(main_->CanUndo());
}

// The gateway marks belong to the image they were read from: a gateway call sign of a saved
// document must not show "ON" in a fresh one.
TEST_F(DocumentCommandsTest, ReplacingTheDocumentByTheDefaultImageClearsTheGatewayMarks) {
    // The constant's comment places this byte in repeater 1 entry 0.
    constexpr int32_t kRepeater1Entry0Mark = 0x16A7;  // eighth character of repeater 1 entry 0
    struct Case {
        const char* what;
        std::function<void()> replace;
    } cases[] = {
        {"New", [this] { main_->New(); }},
        {"a model change",
         [this] {
             ui_.answers = {Answer::Ok};
             main_->ChangeModel(env_->modelIndex == 0 ? 1 : 0, true);
         }},
        {"adopting the transceiver's model and destination",
         [this] { bus_.Send(kMsgAdoptModelAndDestination); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts by writing 'G' at the mark byte and saving, which derives the marks
        // from the image.
        main_->WorkingImage.SetByte(kRepeater1Entry0Mark, 'G');
        ASSERT_EQ(main_->SaveFile(Path("gateway.qcf")), 0);
        ASSERT_TRUE(main_->Gateways().repeater1[0]) << "saving derives the marks";
        c.replace();
        // The byte is gone after the replacement, and the mark derived from it must be cleared
        // too.
        EXPECT_NE(main_->WorkingImage.GetByte(kRepeater1Entry0Mark), 'G');
        EXPECT_FALSE(main_->Gateways().repeater1[0]);
    }
}

}  // namespace

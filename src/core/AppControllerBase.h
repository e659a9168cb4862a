// The controller's base: the document (images, name, modified state), the event-bus listener and
// the 50 ms periodic task; also MainWindowView, the window's interface.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>

#include "base/Deadline.h"
#include "base/EventBus.h"
#include "base/UserInteraction.h"
#include "core/AboutBox.h"
#include "core/UndoHistory.h"
#include "data/EepromImage.h"
#include "text/TreeScript.h"

class GtexDatabase;

/// What the Changes window lists: one line per change of a comparison.
struct ChangeListing {
    QString source;           ///< what the document is compared with ("radio.qcf")
    QString note;             ///< a remark above the lines (only bytes compared); may be empty
    QStringList lines;        ///< "Memory CH / 0 - 199: 17, Operating Freq: 146.5200 → 147.0000"
    QList<EditPlace> places;  ///< the cell of each line; an empty sheet for other data
};

/// What a controller needs of its main window; the GUI's main window implements it, and a
/// controller without a window (the command-line tool, tests) simply has none attached.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    virtual void SetWindowTitle(const QString& title) = 0;
    virtual bool IsWindowVisible() const = 0;
    virtual bool IsWindowEnabled() const = 0;
    virtual void SetWindowEnabled(bool enabled) = 0;
    /// Shows the window, enables it and gives it the focus.
    virtual void ShowAndFocus() = 0;
    /// Redraws status panel 0 with the controller's status text and colours.
    virtual void RedrawStatusPanel() {}
    /// Refreshes the toolbar buttons' states.
    virtual void RefreshToolbar() {}
    /// Closes the window the way the user would (the close request asks to save first).
    virtual void CloseWindow() {}
    /// Shows or hides the toolbar.
    virtual void SetToolBarVisible(bool) {}

    // The navigation tree and the sheet it opens.
    /// Builds the tree anew from its script, the top node captioned topText; the shown sheet
    /// is closed and the top node selected.
    virtual void RebuildTree(const QString& /*topText*/) {}
    /// Adds and removes the nodes that depend on the transceiver's options.
    virtual void RefreshTree(const TreeOptions&) {}
    /// Replaces the tree's marks: the nodes of the listed sheets, and collapsed nodes above
    /// them, get the error or the warning mark; an error wins.
    virtual void MarkTree(const QList<QByteArray>& /*errorSheets*/,
                          const QList<QByteArray>& /*warningSheets*/) {}
    /// Shows the sheet of a call string in the right panel.
    virtual void OpenSheet(const QByteArray& /*callString*/) {}
    /// Closes the shown sheet, remembering where its grid stood.
    virtual void CloseSheet() {}
    /// The document was replaced: sheets reopen where they stood, without their selections.
    virtual void ForgetSelections() {}
    /// The shown sheet and the cell of its cursor; an empty sheet when none is shown.
    virtual EditPlace CurrentPlace() const { return {}; }
    /// Shows the place's sheet with the cursor on its cell, as a change there is undone or
    /// redone; returns the sheet's name in the tree (empty when it has none).
    virtual QString ShowPlace(const EditPlace& /*place*/) { return {}; }
    /// Marks the tree nodes of the listed sheets (and collapsed nodes above them) as holding
    /// changes of the comparison; an empty list clears the marks.
    virtual void MarkChangedSheets(const QList<QByteArray>& /*sheets*/) {}
    /// Opens the Changes window with listing, or updates the open one.
    virtual void ShowChanges(const ChangeListing& /*listing*/) {}
    /// Closes the Changes window.
    virtual void CloseChanges() {}
    /// Shows a report (an import's lines) in a window of its own, under a heading.
    virtual void ShowReport(const QString& /*title*/, const QString& /*heading*/,
                            const QStringList& /*lines*/) {}
    /// Opens the selected node's sheet when none is shown.
    virtual void ReopenSheet() {}
    /// True while a sheet is shown that may be printed.
    virtual bool SheetPrintable() const { return false; }
    /// The call string of the shown sheet; empty when none is shown.
    virtual QByteArray ShownSheetCall() const { return QByteArray(); }
    /// The call strings of every tree node in tree order, collapsed ones included; empty
    /// for a node without a sheet.
    virtual QList<QByteArray> TreeSheetCalls() const { return {}; }

    /// The debug compare window with its lines (modal).
    virtual void ShowDebugCompare(const QStringList& /*lines*/) {}
    /// Opens the help at a topic; an empty topic opens the contents.
    virtual void ShowHelp(const QByteArray& /*topicId*/) {}
    /// Adds the maker panel with its text to the status bar.
    virtual void ShowMakerPanel(const QString& /*text*/) {}
    /// Shows a read-only sheet (the clone information) in a small window over this one,
    /// captioned caption; this window stays disabled until that window is closed.
    virtual void ShowInformation(const QString& /*caption*/, const QByteArray& /*sheetKey*/) {}
    /// The About box, shown without blocking; the window stays disabled until it closes.
    virtual void ShowAbout(const AboutBoxContent& /*content*/) {}
    /// A new communication trace window (any number may be open).
    virtual void OpenTraceWindow() {}
    /// A new EEPROM debug window (any number may be open).
    virtual void OpenEepromWindow() {}
};

/// The base controller: owns the document (the four images, its name, the modified state),
/// listens to the event manager, and runs the 50 ms periodic task. Knows nothing of a
/// particular transceiver.
class AppControllerBase {
public:
    AppControllerBase(GtexDatabase& gtex, GtexDatabase& helpGtex, EventBus& bus,
                      UserInteraction& ui, int imageSize);
    virtual ~AppControllerBase();
    AppControllerBase(const AppControllerBase&) = delete;
    AppControllerBase& operator=(const AppControllerBase&) = delete;

    // Virtual operations, in slot order.
    virtual void Init();
    virtual void RebuildTree();
    virtual void ImageLoaded(EepromImage& image, int origin);
    virtual bool ConfirmMakerWrite();
    virtual void EnterMakerReserved();
    virtual void StatusBarResized();
    virtual void DrawStatusPanel();

    // Document.
    /// The document's path, or the current directory followed by "Untitled".
    QString DocumentFileName() const;
    void SetDocumentFileName(const QString& name);
    bool IsUntitled() const { return documentName_.isEmpty(); }
    void MarkModified();
    void ResetModified();
    /// Marks the document modified when the working image no longer equals the snapshot.
    void CheckModified();
    bool IsModified() const { return modified_; }
    QString CurrentDirectory() const { return currentDirectory_; }
    void SetCurrentDirectory(const QString& directory) { currentDirectory_ = directory; }

    /// Closes the shown sheet; the periodic task reopens the selected one where it stood, with
    /// its selection unless the sheet is closed for another document.
    enum class Selection { kKeep, kForget };
    void CloseSheet(Selection selection = Selection::kKeep);

    /// "<file name> - <application title>".
    QString WindowTitle() const;
    /// The application's title, the caption of its message boxes.
    QString AppTitle() const;
    void RefreshTitle();
    void AttachWindow(MainWindowView* window);
    MainWindowView* Window() const { return window_; }

    /// Ends the program when the image is too small for the memory map.
    void SelfCheck() const;
    void StartPeriodicTask();
    void StopPeriodicTask();
    bool PeriodicTaskRunning() const { return periodic_.isActive(); }
    /// One run of the periodic task.
    virtual void PeriodicStep();
    /// (Re)starts the 250 ms countdown after which the warning marks are recomputed.
    void RestartWarningCountdown() { warningCountdown_.start(250); }

    int ImageSize() const { return imageSize_; }
    int ModelNumber() const { return modelNumber_; }
    int SubNumber() const { return subNumber_; }
    const QString& StatusText() const { return statusText_; }
    QColor StatusTextColour() const { return statusTextColour_; }
    QColor StatusBackColour() const { return statusBackColour_; }

    GtexDatabase& MainGtex() const { return gtex_; }
    GtexDatabase& HelpGtex() const { return helpGtex_; }
    EventBus& Bus() const { return bus_; }
    UserInteraction& Ui() const { return ui_; }

    EepromImage WorkingImage;
    EepromImage DefaultImage;
    EepromImage SavedSnapshot;
    EepromImage CompareSnapshot;

protected:
    /// Handles one event-manager message; the base handles kMsgRefreshToolbar to
    /// kMsgTakeCompareSnapshot.
    virtual void OnMessage(const EventMessage& message);
    /// Recomputes the warning marks; then kMsgWarningsRecomputed is posted.
    virtual void RecomputeWarningsNow() {}

    int modelNumber_ = 0;
    int subNumber_ = 0;

private:
    static void EvCallback(void* context, const EventMessage& message);

    GtexDatabase& gtex_;
    GtexDatabase& helpGtex_;
    EventBus& bus_;
    UserInteraction& ui_;
    const int imageSize_;
    MainWindowView* window_ = nullptr;
    QString documentName_;
    QString currentDirectory_;
    bool modified_ = false;
    QString statusText_;
    QColor statusTextColour_;
    QColor statusBackColour_;
    Deadline warningCountdown_;
    QTimer periodic_;
};

// MainWindow, the application's top-level window: menus, toolbar, navigation tree, the shown
// sheet's grid and the status bar.
#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "core/AppControllerBase.h"
#include "core/SheetHistory.h"
#include "text/SheetEnvironment.h"
#include "ui/SheetGrid.h"
#include "ui/dialogs/ChangesWindow.h"
#include "ui/dialogs/ReportWindow.h"

class FindBar;
class HelpViewer;
class WidgetBulkDialogs;
class PrintDialogs;
class QFrame;
class QSplitter;
class QToolBar;
class ScriptMenu;
class SheetModel;
class ScriptStatusBar;
class ScriptToolBar;
class NavigationTree;
class AppSettings;
class AppController;

/// The application's one top-level window: the menu bar and the toolbar built from their
/// scripts, the navigation tree in the left panel, the splitter, the shown sheet's grid in the
/// right panel and the status bar. The controller drives it through MainWindowView.
class MainWindow : public QMainWindow, public MainWindowView {
    Q_OBJECT
public:
    MainWindow(AppController& controller, AppSettings& settings);
    ~MainWindow() override;

    // MainWindowView
    void SetWindowTitle(const QString& title) override;
    bool IsWindowVisible() const override { return isVisible(); }
    bool IsWindowEnabled() const override { return isEnabled(); }
    void SetWindowEnabled(bool enabled) override { setEnabled(enabled); }
    void ShowAndFocus() override;
    void CloseWindow() override { close(); }
    void RedrawStatusPanel() override;
    void RefreshToolbar() override;
    void SetToolBarVisible(bool visible) override;
    void RebuildTree(const QString& topText) override;
    void RefreshTree(const TreeOptions& options) override;
    void MarkTree(const QList<QByteArray>& errorSheets,
                  const QList<QByteArray>& warningSheets) override;
    void OpenSheet(const QByteArray& callString) override;
    void CloseSheet() override;
    void ForgetSelections() override { history_.ForgetSelections(); }
    EditPlace CurrentPlace() const override;
    QString ShowPlace(const EditPlace& place) override;
    void ReopenSheet() override;
    bool SheetPrintable() const override;
    QByteArray ShownSheetCall() const override;
    QList<QByteArray> TreeSheetCalls() const override;
    void ShowDebugCompare(const QStringList& lines) override;
    void ShowHelp(const QByteArray& topicId) override;
    void ShowMakerPanel(const QString& text) override;
    void ShowInformation(const QString& caption, const QByteArray& sheetKey) override;
    void ShowAbout(const AboutBoxContent& content) override;
    void MarkChangedSheets(const QList<QByteArray>& sheets) override;
    void ShowChanges(const ChangeListing& listing) override;
    void CloseChanges() override;
    void ShowReport(const QString& title, const QString& heading,
                    const QStringList& lines) override;
    /// The open report window, or nullptr.
    ReportWindow* Report() const { return report_; }
    /// The open Changes window, or nullptr.
    ChangesWindow* Changes() const { return changes_; }
    void OpenTraceWindow() override;
    void OpenEepromWindow() override;

    int LeftPanelWidth() const;
    NavigationTree* Tree() const { return tree_.get(); }
    SheetGrid* Grid() const { return grid_.get(); }
    SheetModel* Sheet() const { return sheet_.get(); }
    /// The call string of the shown sheet; empty when none is shown.
    const QByteArray& SheetCall() const { return sheetCall_; }
    const SheetHistory& History() const { return history_; }
    ScriptStatusBar* StatusBar() const { return statusBar_; }
    ScriptToolBar* ToolBar() const { return toolbar_.get(); }
    QToolBar* ToolBarHost() const { return toolbarHost_; }
    ScriptMenu* Menu() const { return menu_.get(); }
    HelpViewer* Help() const { return help_; }
    /// The find bar under the sheet (hidden until Find).
    FindBar* Finder() const { return findBar_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    /// The script-built File menu, or nullptr; the item that follows the first one whose
    /// caption starts with caption (nullptr: the end), where the items of ours go.
    QMenu* FileMenu() const;
    /// The script-built top-level menu captioned caption (without its '&'), or nullptr.
    QMenu* TopMenu(const QString& caption) const;
    QAction* FileItemAfter(const QString& caption) const;
    void AddImportItem();
    /// File > Compare With: File..., Backup..., Radio, Show Changes and Clear.
    void AddCompareMenu();
    void AddExportMenu();
    /// Clone > Restore From Backup..., and the write's two safety steps as check items.
    void AddWriteSafetyItems();
    /// Runs the command of the selected tree node unless its sheet is the one shown.
    void TreeSelectionRested();
    /// Executes a tree node's command (opening its sheet).
    void RunNodeCommand();
    SheetEnvironment CurrentSheetEnvironment() const;
    /// Gives the keyboard back to the control that had it last (the sheet or the tree), also
    /// when the sheet was built anew meanwhile; the windows of ours that disable this one come
    /// back here as they close.
    void ReturnFocus();
    void FocusChanged(QWidget* now);

    AppController& controller_;
    AppSettings& settings_;
    IconList treeImages_;
    IconList toolImages_;
    QSplitter* splitter_ = nullptr;
    QFrame* leftPanel_ = nullptr;
    QFrame* rightPanel_ = nullptr;
    ScriptStatusBar* statusBar_ = nullptr;
    QToolBar* toolbarHost_ = nullptr;
    std::unique_ptr<ScriptMenu> menu_;
    std::unique_ptr<ScriptToolBar> toolbar_;
    std::unique_ptr<NavigationTree> tree_;
    // The shown sheet: the environment it was built in, the sheet and its grid.
    SheetEnvironment sheetEnvironment_;
    std::unique_ptr<SheetModel> sheet_;
    std::unique_ptr<SheetGrid> grid_;
    QByteArray sheetCall_;
    SheetHistory history_;
    bool focusOutsideTree_ = false;
    QPointer<QWidget> lastFocus_;  // the last control of this window with the keyboard
    HelpViewer* help_ = nullptr;   // created on first use, owned by the window
    std::unique_ptr<PrintDialogs> printDialogs_;
    QList<QByteArray> changedSheets_;  // the tree nodes marked as holding changes
    QPointer<ChangesWindow> changes_;
    FindBar* findBar_ = nullptr;  // child of the window
    std::unique_ptr<WidgetBulkDialogs> bulkDialogs_;
    QPointer<ReportWindow> report_;
};

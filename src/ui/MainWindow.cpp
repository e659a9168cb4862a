#include "ui/MainWindow.h"
#include "base/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/AppController.h"
#include "core/AppSettings.h"
#include "core/ChannelBulkCommands.h"
#include "core/CompareCommands.h"
#include "core/ImportCommands.h"
#include "core/WindowPlacement.h"
#include "data/CellDispatcher.h"
#include "data/DispatchContext.h"
#include "text/GtexDatabase.h"
#include "text/NameTable.h"
#include "text/ScriptCell.h"
#include "text/SheetModel.h"
#include "ui/AppImages.h"
#include "ui/FindBar.h"
#include "ui/HelpViewer.h"
#include "ui/InformationDialog.h"
#include "ui/NavigationTree.h"
#include "ui/ScriptMenu.h"
#include "ui/ScriptStatusBar.h"
#include "ui/ScriptToolBar.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/BulkEditWidgets.h"
#include "ui/dialogs/ChangesWindow.h"
#include "ui/dialogs/CompareWindow.h"
#include "ui/dialogs/EepromWindow.h"
#include "ui/dialogs/PrintDialogs.h"
#include "ui/dialogs/ReportWindow.h"
#include "ui/dialogs/TraceWindow.h"

namespace {
constexpr int kMinimumWidth = 400;
constexpr int kMinimumHeight = 200;
constexpr int kSplitterWidth = 3;
constexpr int kMinimumPanel = 8;
constexpr int kPanelBevel = 2;

// The tree nodes that come and go with the transceiver's options.
constexpr char kDtmfAutodialSheet[] = "GI_Sheet_DTMF_Autodial";
constexpr char kPagerSheet[] = "GI_Sheet_PGR_Memory";
constexpr char kCallSignFolder[] = "GI_Sheet_TreeTop2";
constexpr char kTxMessageSheet[] = "GI_Sheet_Tx_Message";
constexpr int kCallSignChildren = 3;
constexpr const char* kCallSignNames[kCallSignChildren] = {"My Callsign", "You Callsign",
                                                           "Repeater Callsign"};

QFrame* MakePanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(kPanelBevel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(kPanelBevel, kPanelBevel, kPanelBevel, kPanelBevel);
    layout->setSpacing(0);
    return panel;
}

}  // namespace

MainWindow::MainWindow(AppController& controller, AppSettings& settings)
    : controller_(controller), settings_(settings) {
    GtexDatabase& gtex = controller_.MainGtex();
    const QString caption = QString::fromLatin1(gtex.GetFirstLine("GI_Sys_AppTitle"));
    setWindowTitle(caption);
    // The window's font is that of the cell model its script names.
    ScriptCell basicCell;
    ParseCell(basicCell, gtex.GetFirstLine("GI_Form_Main_BasicCell"), gtex, nullptr, nullptr);
    if (const ScriptFont* font = basicCell.EffectiveFont()) {
        setFont(font->ToQFont());
    }
    setWindowIcon(AppIcon());
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(caption);
    treeImages_ = TreeImages();
    toolImages_ = ToolBarImages();

    // The stored rectangle, pulled back into the work area; the size is kept as stored.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect placed = PlaceInWorkArea(
        QRect(settings_.left, settings_.top, settings_.width, settings_.height), workArea);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(placed.size());
    move(placed.topLeft());
    controller_.AttachWindow(this);

    // The main menu and the toolbar from their scripts; both run through the dispatcher.
    menu_ = std::make_unique<ScriptMenu>(this, menuBar(), gtex, "GI_Menu_Main",
                                         &controller_.Dispatcher());
    menu_->Build();
    AddImportItem();
    AddCompareMenu();
    AddExportMenu();
    AddWriteSafetyItems();
    printDialogs_ = std::make_unique<PrintDialogs>(this, gtex);
    controller_.SetPrintInteraction(printDialogs_.get());
    AddExportPdfMenu(*menuBar(), controller_);
    toolbar_ = std::make_unique<ScriptToolBar>(this, gtex, "GI_ToolBar_Main", &toolImages_,
                                               &controller_.Dispatcher());
    toolbar_->Build();
    toolbarHost_ = addToolBar(QStringLiteral("Toolbar"));
    toolbarHost_->setMovable(false);
    toolbarHost_->setFloatable(false);
    toolbarHost_->toggleViewAction()->setEnabled(false);
    toolbarHost_->addWidget(toolbar_->Control());
    toolbarHost_->setVisible(settings_.toolbarVisible);

    // Left panel, the 3-pixel splitter and the right panel, above the status bar.
    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    splitter_ = new QSplitter(Qt::Horizontal, client);
    splitter_->setHandleWidth(kSplitterWidth);
    splitter_->setChildrenCollapsible(false);
    splitter_->setOpaqueResize(true);
    leftPanel_ = MakePanel(splitter_);
    leftPanel_->setMinimumWidth(kMinimumPanel);
    rightPanel_ = MakePanel(splitter_);
    rightPanel_->setMinimumWidth(kMinimumPanel);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    column->addWidget(splitter_, 1);
    // The find bar of Find (Ctrl+F) waits hidden between the panels and the status bar.
    findBar_ = new FindBar(
        client, [this](const QString& text) { controller_.BulkEdit().FindNext(text); },
        [this] {
            if (grid_) {
                grid_->setFocus(Qt::OtherFocusReason);
            }
        });
    findBar_->hide();
    column->addWidget(findBar_);
    bulkDialogs_ = std::make_unique<WidgetBulkDialogs>(
        this, [this](const QString& text) { findBar_->Open(text); });
    controller_.BulkEdit().SetDialogs(bulkDialogs_.get());
    statusBar_ = new ScriptStatusBar(client);
    column->addWidget(statusBar_);
    setCentralWidget(client);

    // The document, the tree (RebuildTree), the self check and the periodic task.
    controller_.BuildDocument();
    const int leftWidth = settings_.splitterV > kMinimumPanel ? settings_.splitterV : kMinimumPanel;
    splitter_->setSizes({leftWidth, std::max(kMinimumPanel, placed.width() - leftWidth)});
    menu_->RefreshState();
    controller_.Bus().Send(kMsgRefreshToolbar);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

MainWindow::~MainWindow() {
    // Closing the child windows (the help viewer) while the widget tree is torn down moves the
    // focus; by then this is no MainWindow any more, so it must not hear of it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    controller_.StopPeriodicTask();
    // The script-built controls are children of this window but owned by their builders:
    // they go first, before the widget tree is torn down.
    grid_.reset();
    sheet_.reset();
    sheetCall_.clear();
    tree_.reset();
    toolbar_.reset();
    menu_.reset();
    controller_.SetPrintInteraction(nullptr);
    controller_.BulkEdit().SetDialogs(nullptr);
    controller_.AttachWindow(nullptr);
}

void MainWindow::SetWindowTitle(const QString& title) {
    setWindowTitle(title);
    QApplication::setApplicationName(title);
}

void MainWindow::ShowAndFocus() {
    show();
    setEnabled(true);
    raise();
    activateWindow();
}

void MainWindow::RedrawStatusPanel() {
    statusBar_->SetStatus(controller_.StatusText(), controller_.StatusTextColour(),
                          controller_.StatusBackColour());
}

void MainWindow::RefreshToolbar() {
    if (toolbar_) {
        toolbar_->RefreshState();
    }
}

void MainWindow::SetToolBarVisible(bool visible) {
    toolbarHost_->setVisible(visible);
}

void MainWindow::ShowMakerPanel(const QString& text) {
    statusBar_->SetMakerText(text);
}

int MainWindow::LeftPanelWidth() const {
    return leftPanel_->width();
}

// --- The navigation tree ---------------------------------------------------------------------

namespace {

/// Runs a handler for Enter (and the keypad's Enter) pressed in the widget it filters, instead
/// of the widget.
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QObject* parent, std::function<void()> handler)
        : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                handler_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

}  // namespace

void MainWindow::RebuildTree(const QString& topText) {
    GtexDatabase& gtex = controller_.MainGtex();
    tree_.reset();
    tree_ = std::make_unique<NavigationTree>(leftPanel_, gtex, "GI_Tree_Main", &treeImages_);
    QTreeWidget* control = tree_->Control();
    control->hide();
    control->setMinimumSize(1, 1);
    control->setAccessibleName(QStringLiteral("Navigation"));
    // Enter on a node goes into its sheet (as Tab does), so the keyboard alone reaches a cell.
    control->installEventFilter(new EnterKeyFilter(control, [this] {
        focusOutsideTree_ = true;  // a sheet still being opened takes it when it shows
        if (grid_) {
            grid_->setFocus(Qt::TabFocusReason);
        }
    }));
    leftPanel_->layout()->addWidget(control);
    tree_->Build();
    tree_->SetExpandHandler([this] { controller_.RecomputeWarnings(); });
    tree_->SetSelectionHandler(gtex.GetFirstLine("GI_Sys_TreeChangeDelay").trimmed().toInt(),
                               [this] { TreeSelectionRested(); });
    controller_.RecomputeWarnings();
    CloseSheet();
    control->show();
    controller_.Bus().Send(kMsgRefreshTree);
    if (QTreeWidgetItem* top = tree_->TopNode()) {
        top->setText(0, top->text(0) + topText);
        control->setCurrentItem(top);
    }
}

void MainWindow::RefreshTree(const TreeOptions& options) {
    if (!tree_) {
        return;
    }
    // The optional nodes go right after DTMF Autodial (at the start without it).
    int position = 0;
    const QList<QTreeWidgetItem*> nodes = tree_->Nodes();
    for (int i = 0; i < nodes.size(); ++i) {
        const ScriptCell* cell = tree_->CellOf(nodes[i]);
        if (cell != nullptr && cell->argument == QByteArray(kDtmfAutodialSheet)) {
            position = i + 1;
            break;
        }
    }
    if (options.Shows(kTreeFlagPagerMemory)) {
        tree_->InsertBodyNode(kPagerSheet, position);
        ++position;
    } else {
        tree_->RemoveNodesWithFlag(kTreeFlagPagerMemory);
    }
    if (options.Shows(kTreeFlagCallSigns)) {
        tree_->InsertBodyNode(kCallSignFolder, position);
        QTreeWidgetItem* folder = tree_->FindNodeByArgument(kCallSignFolder);
        // The folder's children are made anew, so TX Message goes right after the folder.
        tree_->DeleteChildren(folder);
        tree_->InsertBodyNode(kTxMessageSheet, tree_->AbsoluteIndex(folder) + 1);
        GtexDatabase& gtex = controller_.MainGtex();
        for (int i = 0; i < kCallSignChildren && folder != nullptr; ++i) {
            tree_->AddNode(folder, gtex.GetLine("GI_Tree_Branch_CallSign", i));
            controller_.Bus().Post(kMsgCallSignNode, 0, i, QByteArray(kCallSignNames[i]));
        }
    } else {
        tree_->RemoveNodesWithFlag(kTreeFlagCallSigns);
    }
    if (!options.Shows(kTreeFlagMakerReserved)) {
        tree_->RemoveNodesWithFlag(kTreeFlagMakerReserved);
    }
    tree_->MarkChangedNodes(changedSheets_);
}

void MainWindow::MarkTree(const QList<QByteArray>& errorSheets,
                          const QList<QByteArray>& warningSheets) {
    if (!tree_ || tree_->Control() == nullptr) {
        return;
    }
    tree_->ClearMarks(tree_->TopNode());
    // Warnings first, so that an error mark replaces a warning mark on the same node.
    QTreeWidget* control = tree_->Control();
    for (int i = control->topLevelItemCount() - 1; i >= 0; --i) {
        tree_->MarkNodes(control->topLevelItem(i), warningSheets, NavigationTree::kOverlayWarning);
        tree_->MarkNodes(control->topLevelItem(i), errorSheets, NavigationTree::kOverlayError);
    }
}

void MainWindow::TreeSelectionRested() {
    const ScriptCell* cell = tree_ ? tree_->SelectedCell() : nullptr;
    if (cell == nullptr || !cell->argument.has_value()) {
        return;
    }
    if (sheet_ && sheetCall_ == *cell->argument) {
        return;
    }
    RunNodeCommand();
}

void MainWindow::RunNodeCommand() {
    const ScriptCell* cell = tree_ ? tree_->SelectedCell() : nullptr;
    if (cell == nullptr || !cell->argument.has_value()) {
        return;
    }
    CellRequest request;
    request.cell = cell;
    request.key = kKeyEnter;
    controller_.Dispatcher().Dispatch(request, false);
}

// --- The sheet in the right panel --------------------------------------------------------------

SheetEnvironment MainWindow::CurrentSheetEnvironment() const {
    SheetEnvironment e = controller_.DispatchTarget().Setup().Sheets(controller_.MainGtex());
    e.fontPercentage = settings_.fontPercentage;
    return e;
}

void MainWindow::OpenSheet(const QByteArray& callString) {
    CloseSheet();
    sheetEnvironment_ = CurrentSheetEnvironment();
    sheet_ = CreateSheet(callString, sheetEnvironment_);
    sheetCall_ = callString;
    sheet_->Build();
    grid_ = std::make_unique<SheetGrid>(*sheet_, sheetEnvironment_, controller_.Dispatcher(),
                                        rightPanel_);
    grid_->SetImageList(&treeImages_);
    rightPanel_->layout()->addWidget(grid_.get());
    rightPanel_->layout()->activate();
    if (const SheetPosition* position = history_.Find(callString)) {
        grid_->SetPosition(position->column, position->row, position->leftColumn, position->topRow);
        if (position->selecting) {
            grid_->RestoreSelection(QPoint(position->anchorColumn, position->anchorRow));
        }
    }
    grid_->show();
    // Print > Current Sheet follows the shown sheet.
    controller_.Bus().Post(kMsgRefreshMenus);
    if (isVisible() && isEnabled()) {
        if (focusOutsideTree_ && grid_->focusPolicy() != Qt::NoFocus) {
            grid_->setFocus();
        } else if (tree_ && tree_->Control() != nullptr) {
            tree_->Control()->setFocus();
        }
    }
}

void MainWindow::CloseSheet() {
    if (!sheet_) {
        return;
    }
    if (grid_ && grid_->isVisible()) {
        history_.Remember(SheetPosition{sheetCall_, grid_->Current().x(), grid_->Current().y(),
                                        grid_->LeftCol(), grid_->TopRow(), grid_->SelectionActive(),
                                        grid_->Anchor().x(), grid_->Anchor().y()});
    }
    grid_.reset();
    sheet_.reset();
    sheetCall_.clear();
    controller_.Bus().Post(kMsgRefreshMenus);
}

void MainWindow::ReopenSheet() {
    if (sheet_ || !isVisible()) {
        return;
    }
    if (tree_) {
        RunNodeCommand();
    } else if (const SheetPosition* newest = history_.Newest()) {
        OpenSheet(newest->callString);
    }
}

// File > Import CSV..., after Save As: it reads a spreadsheet's text into the shown sheet, so it
// is enabled while a sheet is shown.
QMenu* MainWindow::TopMenu(const QString& caption) const {
    for (QAction* top : menuBar()->actions()) {
        if (top->menu() != nullptr && top->text().remove(QLatin1Char('&')) == caption) {
            return top->menu();
        }
    }
    return nullptr;
}

QMenu* MainWindow::FileMenu() const {
    return TopMenu(QStringLiteral("File"));
}

QAction* MainWindow::FileItemAfter(const QString& caption) const {
    const QList<QAction*> items = FileMenu()->actions();
    for (int i = 0; i + 1 < items.size(); ++i) {
        if (items[i]->text().remove(QLatin1Char('&')).startsWith(caption)) {
            return items[i + 1];
        }
    }
    return nullptr;
}

void MainWindow::AddImportItem() {
    QMenu* file = FileMenu();
    if (file == nullptr) {
        return;
    }
    auto* import = new QAction(QStringLiteral("&Import CSV..."), file);
    file->insertAction(FileItemAfter(QStringLiteral("Save As")), import);
    connect(import, &QAction::triggered, this, [this] { controller_.ImportCsv(); });
    connect(file, &QMenu::aboutToShow, import,
            [this, import] { import->setEnabled(sheet_ != nullptr); });
    import->setEnabled(false);
}

// File > Export, after Import CSV: the memory channels as a CHIRP-format list, for other radios
// and the programs of the hobby.
void MainWindow::AddExportMenu() {
    QMenu* file = FileMenu();
    if (file == nullptr) {
        return;
    }
    auto* menu = new QMenu(QStringLiteral("&Export"), file);
    file->insertMenu(FileItemAfter(QStringLiteral("Import CSV")), menu);
    QAction* chirp = menu->addAction(QStringLiteral("&CHIRP CSV..."));
    connect(chirp, &QAction::triggered, this, [this] { controller_.Import().ExportChirpCsv(); });
}

// File > Compare With, after Import CSV: the document against a file, a backup or the radio.
void MainWindow::AddCompareMenu() {
    QMenu* file = FileMenu();
    if (file == nullptr) {
        return;
    }
    auto* menu = new QMenu(QStringLiteral("Compare &With"), file);
    file->insertMenu(FileItemAfter(QStringLiteral("Import CSV")), menu);
    QAction* withFile = menu->addAction(QStringLiteral("&File..."));
    QAction* withBackup = menu->addAction(QStringLiteral("&Backup..."));
    QAction* withRadio = menu->addAction(QStringLiteral("&Radio"));
    menu->addSeparator();
    QAction* show = menu->addAction(QStringLiteral("&Show Changes"));
    QAction* clear = menu->addAction(QStringLiteral("&Clear"));
    CompareCommands& compare = controller_.Comparison();
    connect(withFile, &QAction::triggered, this, [&compare] { compare.CompareWithFile(); });
    connect(withBackup, &QAction::triggered, this,
            [this, &compare] { compare.CompareWithBackup(controller_.BackupFolder()); });
    connect(withRadio, &QAction::triggered, this, [this] { controller_.CompareWithRadio(); });
    connect(show, &QAction::triggered, this, [this, &compare] { ShowChanges(compare.Listing()); });
    connect(clear, &QAction::triggered, this, [&compare] { compare.Clear(); });
    connect(menu, &QMenu::aboutToShow, this, [this, &compare, withRadio, show, clear] {
        withRadio->setEnabled(!controller_.CloneCommandRunning());
        show->setEnabled(compare.Active());
        clear->setEnabled(compare.Active());
    });
}

void MainWindow::AddWriteSafetyItems() {
    QMenu* clone = TopMenu(QStringLiteral("Clone"));
    if (clone == nullptr) {
        return;
    }
    clone->addSeparator();
    QAction* restore = clone->addAction(QStringLiteral("Restore From &Backup..."));
    connect(restore, &QAction::triggered, this, [this] { controller_.RestoreFromBackup(); });
    clone->addSeparator();
    QAction* preview = clone->addAction(QStringLiteral("&Preview Changes Before Writing"));
    QAction* verify = clone->addAction(QStringLiteral("&Verify After Writing"));
    for (QAction* item : {preview, verify}) {
        item->setCheckable(true);
    }
    // Only the user's choice changes the settings; the menu's opening shows them.
    connect(preview, &QAction::triggered, this, [this](bool on) { settings_.previewWrites = on; });
    connect(verify, &QAction::triggered, this, [this](bool on) { settings_.verifyWrites = on; });
    connect(clone, &QMenu::aboutToShow, this, [this, restore, preview, verify] {
        restore->setEnabled(!controller_.CloneCommandRunning());
        preview->setChecked(settings_.previewWrites);
        verify->setChecked(settings_.verifyWrites);
    });
    preview->setChecked(settings_.previewWrites);
    verify->setChecked(settings_.verifyWrites);
}

void MainWindow::MarkChangedSheets(const QList<QByteArray>& sheets) {
    changedSheets_ = sheets;
    if (tree_) {
        tree_->MarkChangedNodes(sheets);
    }
}

void MainWindow::ShowChanges(const ChangeListing& listing) {
    if (changes_ == nullptr) {
        changes_ = new ChangesWindow(this, [this](const EditPlace& place) {
            ShowPlace(place);
            // The sheet takes the keyboard, as after a click on the cell.
            activateWindow();
            QTimer::singleShot(0, this, [this] {
                if (grid_) {
                    grid_->setFocus(Qt::OtherFocusReason);
                }
            });
        });
        changes_->setAttribute(Qt::WA_DeleteOnClose);
        // Beside the main window on its right, as far as the screen has room (then over the
        // window's right edge, leaving the tree and the sheet's first columns in view).
        const QRect work = screen() != nullptr ? screen()->availableGeometry() : QRect();
        QPoint place = frameGeometry().topRight() + QPoint(8, 0);
        if (work.isValid()) {
            place.setX(
                std::max(work.left(), std::min(place.x(), work.right() + 1 - changes_->width())));
            place.setY(
                std::max(work.top(), std::min(frameGeometry().bottom() + 1 - changes_->height(),
                                              work.bottom() + 1 - changes_->height())));
        }
        changes_->move(place);
    }
    changes_->SetListing(listing);
    if (!changes_->isVisible()) {
        changes_->show();
    }
}

void MainWindow::ShowReport(const QString& title, const QString& heading,
                            const QStringList& lines) {
    if (report_ == nullptr) {
        report_ = new ReportWindow(this);
        report_->setAttribute(Qt::WA_DeleteOnClose);
    }
    report_->SetReport(title, heading, lines);
    report_->show();
    report_->raise();
    report_->activateWindow();
}

void MainWindow::CloseChanges() {
    if (changes_ != nullptr) {
        changes_->close();
    }
}

QByteArray MainWindow::ShownSheetCall() const {
    return sheet_ != nullptr ? sheetCall_ : QByteArray();
}

bool MainWindow::SheetPrintable() const {
    return sheet_ && sheet_->IsPrintable();
}

QList<QByteArray> MainWindow::TreeSheetCalls() const {
    QList<QByteArray> calls;
    if (tree_) {
        for (QTreeWidgetItem* node : tree_->Nodes()) {
            const ScriptCell* cell = tree_->CellOf(node);
            calls.push_back(cell != nullptr && cell->cellLogic == CallSheet
                                ? cell->argument.value_or(QByteArray())
                                : QByteArray());
        }
    }
    return calls;
}

// --- Maintenance and help ----------------------------------------------------------------------

void MainWindow::ShowDebugCompare(const QStringList& lines) {
    // Placed and sized like the tree panel.
    const QRect rect(leftPanel_->mapToGlobal(QPoint(0, 0)), leftPanel_->size());
    CompareWindow window(this, rect, lines);
    window.exec();
}

void MainWindow::OpenTraceWindow() {
    TraceWindow::Open(this, controller_.Bus());
}

void MainWindow::OpenEepromWindow() {
    EepromWindow::Open(this, controller_.Bus(), controller_.MainGtex(), CurrentSheetEnvironment(),
                       controller_.Dispatcher());
}

void MainWindow::ShowAbout(const AboutBoxContent& content) {
    AboutDialog::Open(this, content);
}

void MainWindow::ShowHelp(const QByteArray& topicId) {
    if (help_ == nullptr) {
        help_ = new HelpViewer(this);
    }
    if (topicId.isEmpty()) {
        help_->ShowContents();
    } else {
        help_->ShowTopic(topicId);
    }
}

void MainWindow::ShowInformation(const QString& caption, const QByteArray& sheetKey) {
    // Released by its OK button or by closing it; it disables this window meanwhile.
    auto* information = new InformationDialog(this, caption, sheetKey, CurrentSheetEnvironment(),
                                              controller_.Dispatcher(), &treeImages_);
    information->show();
    information->activateWindow();
}

// --- Places of changes ---------------------------------------------------------------------

EditPlace MainWindow::CurrentPlace() const {
    EditPlace place;
    if (!grid_ || grid_->Current().x() < 0) {
        return place;
    }
    const ScriptCell& cell = grid_->Sheet().CellAt(grid_->Current().x(), grid_->Current().y());
    place.sheet = sheetCall_;
    place.category = cell.category;
    place.logic = cell.cellLogic;
    place.index = cell.index;
    return place;
}

QString MainWindow::ShowPlace(const EditPlace& place) {
    QTreeWidgetItem* node = tree_ ? tree_->FindNodeByArgument(place.sheet) : nullptr;
    if (node == nullptr) {
        return QString();  // a sheet the tree no longer has (another model or option)
    }
    if (sheetCall_ == place.sheet) {
        if (grid_) {
            grid_->GoToCell(place.category, place.logic, place.index);
        }
    } else {
        // Another sheet opens once the command has returned (it may come from a grid that the
        // switch replaces); the tree follows, and its selection handler finds the sheet shown.
        QTimer::singleShot(0, this, [this, place] {
            QTreeWidgetItem* shown = tree_ ? tree_->FindNodeByArgument(place.sheet) : nullptr;
            if (shown == nullptr) {
                return;
            }
            if (sheetCall_ != place.sheet) {
                tree_->Control()->setCurrentItem(shown);
                OpenSheet(place.sheet);
            }
            if (grid_) {
                grid_->GoToCell(place.category, place.logic, place.index);
            }
        });
    }
    return node->text(0).trimmed();
}

// --- The keyboard focus ------------------------------------------------------------------------

void MainWindow::FocusChanged(QWidget* now) {
    if (now == nullptr || now == this || !isAncestorOf(now)) {
        return;
    }
    lastFocus_ = now;
    QWidget* treeControl = tree_ ? tree_->Control() : nullptr;
    focusOutsideTree_ =
        treeControl == nullptr || !(now == treeControl || treeControl->isAncestorOf(now));
    if (treeControl != nullptr) {
        // The tree's selected node is drawn in the selection colour only while the tree has the
        // keyboard, in grey otherwise, so that one can see whether keys go to the tree or to
        // the sheet (whose cursor cell is drawn the same way).
        QPalette colours = treeControl->palette();
        const QPalette base = QApplication::palette(treeControl);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            colours.setColor(group, QPalette::Highlight,
                             focusOutsideTree_ ? base.color(group, QPalette::Mid)
                                               : base.color(group, QPalette::Highlight));
        }
        treeControl->setPalette(colours);
    }
}

void MainWindow::ReturnFocus() {
    if (!isEnabled() || !isActiveWindow()) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus != this && isAncestorOf(focus)) {
        return;  // a control of this window has it already
    }
    if (lastFocus_ != nullptr && lastFocus_->isVisible() && lastFocus_->isEnabled()) {
        lastFocus_->setFocus(Qt::OtherFocusReason);
    } else if (focusOutsideTree_ && grid_ && grid_->focusPolicy() != Qt::NoFocus) {
        // The sheet had it, and was built anew (after a clone operation, say).
        grid_->setFocus(Qt::OtherFocusReason);
    } else if (focusOutsideTree_ && !grid_) {
        // The sheet had it and is being built anew: the window holds the keyboard until the
        // new sheet takes it.
        setFocus(Qt::OtherFocusReason);
    } else if (tree_ && tree_->Control() != nullptr) {
        tree_->Control()->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::focusInEvent(QFocusEvent* event) {
    QMainWindow::focusInEvent(event);
    // The window itself takes no keys: they go on to its control.
    ReturnFocus();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if ((event->type() == QEvent::EnabledChange && isEnabled()) ||
        (event->type() == QEvent::ActivationChange && isActiveWindow())) {
        // After the window that disabled this one is gone: the controls settle first.
        QTimer::singleShot(0, this, [this] { ReturnFocus(); });
    }
}

// --- Window events -----------------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event) {
    controller_.RefreshTitle();
    QMainWindow::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // No closing while an operation such as cloning has the window disabled.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    if (controller_.ConfirmSave(false) == UserInteraction::Answer::Cancel) {
        event->ignore();
        return;
    }
    // The same frame position and client size that placement used, so that the window comes
    // back where it was; a maximised window stores its restored rectangle.
    const bool restored = !(isMaximized() || isMinimized()) || !normalGeometry().isValid();
    const QRect rect = restored ? QRect(pos(), size()) : normalGeometry();
    settings_.left = rect.left();
    settings_.top = rect.top();
    settings_.width = rect.width();
    settings_.height = rect.height();
    settings_.splitterV = LeftPanelWidth();
    controller_.StopPeriodicTask();
    event->accept();
}

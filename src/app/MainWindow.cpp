/*
 * Builds the main window from the stored environment: the title comes from the main text database,
 * the stored rectangle is pulled back into the screen's work area, and a horizontal splitter holds
 * two sunken panels. The constructor attaches the window to the controller, builds the document
 * and the scripted main menu, which runs through the controller's dispatcher, then sends message 2
 * on the controller's bus. A close is refused while the window is disabled or when the save prompt
 * is cancelled. An accepted close writes the window rectangle and left panel width back into the
 * environment, which the next constructor reads.
 */
#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>

#include "app/WindowPlacement.h"
#include "app/indEnviron.h"
#include "app/indMain.h"
#include "text/cmcGTex.h"
#include "text/cuiMenu.h"

namespace {
constexpr int kMinimumWidth = 400;
constexpr int kMinimumHeight = 200;
constexpr int kSplitterWidth = 3;
constexpr int kMinimumPanel = 8;
}  // namespace

MainWindow::MainWindow(indMain& controller, indEnviron& environ)
    : controller_(controller), environ_(environ) {
    const QString caption =
        QString::fromLatin1(controller_.MainGtex().GetFirstLine("GI_Sys_AppTitle"));
    setWindowTitle(caption);
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(caption);

    // The stored rectangle, pulled back into the work area; the size is kept as stored.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the stored rectangle is placed within a 1024 by 768 area at the
    // origin.
    const QRect workArea = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect placed = PlaceInWorkArea(
        QRect(environ_.left, environ_.top, environ_.width, environ_.height), workArea);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(placed.size());
    move(placed.topLeft());

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setHandleWidth(kSplitterWidth);
    splitter_->setChildrenCollapsible(false);
    splitter_->setOpaqueResize(true);
    leftPanel_ = new QFrame(splitter_);
    leftPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    leftPanel_->setLineWidth(2);
    leftPanel_->setMinimumWidth(kMinimumPanel);
    rightPanel_ = new QFrame(splitter_);
    rightPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    rightPanel_->setLineWidth(2);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    setCentralWidget(splitter_);

    // The destructor undoes this attachment with nullptr after releasing the menu.
    controller_.AttachWindow(this);
    controller_.BuildDocument();
    // The main menu from its script; its items run through the controller's dispatcher.
    menu_ = std::make_unique<cuiMenu>(this, menuBar(), controller_.MainGtex(), "GI_Menu_Main",
                                      &controller_.Dispatcher());
    menu_->Build();
    menu_->RefreshState();
    // The left panel is never narrower than 8 pixels and the right panel takes the rest of the
    // placed width. For example, a width of 1000 with splitterV 250 gives 250 and 750, and
    // splitterV 0 gives 8 and 992.
    const int leftWidth = environ_.splitterV > kMinimumPanel ? environ_.splitterV : kMinimumPanel;
    splitter_->setSizes({leftWidth, std::max(kMinimumPanel, placed.width() - leftWidth)});
    controller_.Bus().Send(2);
}

MainWindow::~MainWindow() {
    // The menu is destroyed first, while the controller still has this window attached.
    menu_.reset();
    controller_.StopPeriodicTask();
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

int MainWindow::LeftPanelWidth() const {
    return leftPanel_->width();
}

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
    // Only a Cancel answer keeps the window open; every other answer lets the close go on.
    if (controller_.ConfirmSave(false) == UserInteraction::Answer::Cancel) {
        event->ignore();
        return;
    }
    // The same frame position and client size that placement used, so that the window comes
    // back where it was; a maximised window stores its restored rectangle.
    const bool restored = !(isMaximized() || isMinimized()) || !normalGeometry().isValid();
    const QRect rect = restored ? QRect(pos(), size()) : normalGeometry();
    environ_.left = rect.left();
    environ_.top = rect.top();
    environ_.width = rect.width();
    environ_.height = rect.height();
    // The current left panel width is saved as splitterV, which the constructor uses for the
    // splitter sizes.
    environ_.splitterV = LeftPanelWidth();
    // The periodic task stops as the close is accepted, and the destructor stops it again.
    controller_.StopPeriodicTask();
    event->accept();
}

/*
 * Builds a dialog that shows the sheet named by a key, read-only, in a raised panel above an OK
 * button whose caption comes from the text database. The constructor disables the owner and
 * remembers the owner's focused control. The destructor deletes the grid before the sheet, then
 * re-enables the owner and gives the focus back.
 */
#include "ui/InformationDialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "text/GtexDatabase.h"
#include "text/SheetModel.h"

namespace {

constexpr int kPanelBorder = 8;
constexpr int kBevelWidth = 2;
constexpr int kButtonMargin = 5;

}  // namespace

InformationDialog::InformationDialog(QWidget* owner, const QString& caption,
                                     QByteArrayView sheetKey, const SheetEnvironment& environment,
                                     CellDispatcher& dispatcher, const IconList* images)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), owner_(owner) {
    // Closing deletes the dialog, and so runs the destructor that hands the owner back its input.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    sheet_ = CreateSheet(sheetKey, environment);
    // The grid reads the sheet's cells, so the sheet is built before the grid is made.
    sheet_->Build();

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(kBevelWidth);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder);
    grid_ = new SheetGrid(*sheet_, environment, dispatcher, panel);
    grid_->SetMirrorsPopup(false);  // the Edit menu mirrors the shown sheet only
    grid_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    grid_->setLineWidth(kBevelWidth);
    grid_->HideScrollBars();
    grid_->SetImageList(images);
    // A sheet to read, not to edit: Enter and Escape belong to the OK button.
    grid_->setFocusPolicy(Qt::NoFocus);
    const QSize table = grid_->TableSize();
    // One bevel on each side, so a 300×120 table gives a 304×124 grid and no scroll bars are
    // needed.
    grid_->setFixedSize(table + QSize(2 * kBevelWidth, 2 * kBevelWidth));
    panelLayout->addWidget(grid_);

    ok_ = new QPushButton(
        QString::fromLatin1(environment.database->GetLine("GI_AppInd_Button_OkCancel", 0)), this);
    ok_->setDefault(true);
    ok_->setFocus();
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, kButtonMargin, kButtonMargin);
    layout->setSpacing(kButtonMargin);
    layout->addWidget(panel);
    layout->addWidget(ok_, 0, Qt::AlignRight);
    // Taken after the panel and the button are in the layout, so the hint covers them both.
    setFixedSize(sizeHint());

    // Centred on the owner, then inside the work area (right and bottom edges first).
    QRect frame(QPoint(0, 0), size());
    if (owner != nullptr) {
        frame.moveCenter(owner->frameGeometry().center());
        ownerFocus_ = owner->focusWidget();
        owner->setEnabled(false);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        // Moving the far edges in first and the near edges last keeps the top-left on screen. For
        // example, a dialog wider than the work area starts at the work area's left edge.
        frame.moveRight(std::min(frame.right(), work.right()));
        frame.moveBottom(std::min(frame.bottom(), work.bottom()));
        frame.moveLeft(std::max(frame.left(), work.left()));
        frame.moveTop(std::max(frame.top(), work.top()));
    }
    move(frame.topLeft());
    setEnabled(true);
}

InformationDialog::~InformationDialog() {
    // Otherwise sheet_, a member, would be destroyed before QWidget deletes its child grid.
    delete grid_;  // before the sheet it shows
    grid_ = nullptr;
    if (owner_ != nullptr) {
        owner_->setEnabled(true);
        owner_->activateWindow();
        // The remembered control may have been deleted or moved out of the owner, so the owner
        // itself takes the focus instead.
        if (ownerFocus_ != nullptr && owner_->isAncestorOf(ownerFocus_)) {
            ownerFocus_->setFocus();
        } else {
            owner_->setFocus();
        }
    }
}

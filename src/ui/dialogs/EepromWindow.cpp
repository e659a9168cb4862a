#include "ui/dialogs/EepromWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "base/EventBus.h"
#include "base/Messages.h"
#include "text/GtexTables.h"
#include "text/SheetModel.h"
#include "ui/dialogs/MaintenanceWindow.h"

namespace {

// The smallest button, as the buttons of the other dialogs.
constexpr QSize kMinimumButton(75, 25);

QFrame* Bevel(QWidget* parent, int shadow, int margin) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setLineWidth(EepromWindow::kBevel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    return frame;
}

}  // namespace

EepromWindow* EepromWindow::Open(QWidget* owner, EventBus& bus, GtexDatabase& mainGtex,
                                 const SheetEnvironment& environment, CellDispatcher& dispatcher) {
    auto* form = new EepromWindow(owner, bus, mainGtex, environment, dispatcher);
    AttachToOwner(form, owner);
    CentreOverOwner(form, owner);
    // The owner's enabled state is left alone: a clone operation may have disabled it.
    form->show();
    form->activateWindow();
    return form;
}

EepromWindow::EepromWindow(QWidget* owner, EventBus& bus, GtexDatabase& mainGtex,
                           const SheetEnvironment& environment, CellDispatcher& dispatcher)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      bus_(bus),
      script_(MainGtexTable()),
      environment_(environment) {
    bus_.Register(&EepromWindow::OnMessage, this);
    setWindowTitle(QString::fromLatin1(mainGtex.GetFirstLine("GI_Sys_AppTitle")));

    // The panel: a raised bevel, the border, a lowered bevel, then the sheet.
    panel_ = Bevel(this, QFrame::Raised, kPanelBorder);
    QFrame* inner = Bevel(panel_, QFrame::Sunken, 0);
    panel_->layout()->addWidget(inner);

    reader_.SetLineTable(script_.Table());
    environment_.database = &reader_;
    sheet_ = std::make_unique<SheetModel>(environment_, kEeDebugSheet);
    sheet_->Build();
    grid_ = std::make_unique<SheetGrid>(*sheet_, environment_, dispatcher, inner);
    grid_->SetMirrorsPopup(false);  // the Edit menu mirrors the shown sheet only
    // A difference shows as red text: the mark images would cover the narrow byte cells.
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    inner->layout()->addWidget(grid_.get());

    // The sheet's full width, and its full height up to half the screen.
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen != nullptr ? screen->geometry().height() : 768;
    const QSize table = grid_->TableSize();
    const int around = 2 * (kBevel + kPanelBorder + kBevel);
    const int scrollBar = grid_->verticalScrollBar()->sizeHint().width();
    panel_->setGeometry(0, 0, table.width() + scrollBar + around,
                        std::min(table.height(), screenHeight / 2) + around);

    // Right to left along the bottom edge, all of the first one's size; none is the default.
    ok_ = new QPushButton(QString::fromLatin1(mainGtex.GetLine("GI_AppInd_Button_OkCancel", 0)),
                          this);
    setComp_ = new QPushButton(QStringLiteral("Set Comp"), this);
    redraw_ = new QPushButton(QStringLiteral("Redraw"), this);
    QSize button = kMinimumButton;
    for (QPushButton* b : {ok_, setComp_, redraw_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        button = button.expandedTo(b->sizeHint());
    }
    const int width = panel_->width();
    const int height = panel_->height() + button.height() + 10;
    int right = width - kButtonGap;
    for (QPushButton* b : {ok_, setComp_, redraw_}) {
        b->setGeometry(right - button.width(), height - kButtonGap - button.height(),
                       button.width(), button.height());
        right -= button.width() + kButtonGap;
    }
    setFixedSize(width, height);

    // Escape reaches QDialog::reject, which closes the window like OK.
    connect(ok_, &QPushButton::clicked, this, &QDialog::reject);
    connect(setComp_, &QPushButton::clicked, this, [this] {
        bus_.Send(kMsgTakeCompareSnapshot);
        bus_.Post(kMsgWarningsRecomputed);
    });
    // kMsgRefreshTree refreshes the main window's tree; this sheet is redrawn at once.
    connect(redraw_, &QPushButton::clicked, this, [this] {
        bus_.Send(kMsgRefreshTree);
        Redraw();
    });
    grid_->setFocus();
}

EepromWindow::~EepromWindow() {
    bus_.Unregister(&EepromWindow::OnMessage, this);
    grid_.reset();
}

void EepromWindow::OnMessage(void* context, const EventMessage& message) {
    static_cast<EepromWindow*>(context)->HandleMessage(message);
}

void EepromWindow::HandleMessage(const EventMessage& message) {
    switch (message.type) {
        case kMsgWarningsRecomputed:
            Redraw();
            return;
        case kMsgShowAddress: {
            const auto [column, row] = EeDebugCellOf(message.integer);
            if (message.integer >= 0 && row < sheet_->RowCount()) {
                grid_->SetCurrent(column, row, true);
            }
            return;
        }
        default:
            return;
    }
}

void EepromWindow::Redraw() {
    grid_->viewport()->update();
}

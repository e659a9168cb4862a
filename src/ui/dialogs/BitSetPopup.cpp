/*
 * Builds a bit-set editor popup from a sheet script generated in code: ScriptLines writes one
 * header cell and one check cell per flag, the lines are handed to a private GtexDatabase, and a
 * SheetGrid shows the resulting sheet above an OK and a Cancel button. HandleCheckCell draws each
 * check cell and flips its bit on Space or Execute, keeping value_ as the single state. Commit,
 * Cancel and closeEvent share the committed_ and cancelled_ flags, so the value is sent back at
 * most once through the owner's answer callback. The popup also listens on the EventBus, closing
 * on a commit-edit message and cancelling when its owner goes away.
 */
#include "ui/dialogs/BitSetPopup.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "base/EventBus.h"
#include "base/Messages.h"
#include "data/GpsSentences.h"
#include "text/NameTable.h"
#include "text/SheetModel.h"
#include "ui/SheetGrid.h"

namespace {

// The sheet name CreateSheet looks up in the generated database.
constexpr char kSheetKey[] = "GI_Sheet_FBitsR";
// The generated script has this many lines; lines not in kFixedLines stay empty.
constexpr int kScriptLines = 32;
// Line indices that ScriptLines fills with the header and check cells.
constexpr int kHeaderLine = 7;
constexpr int kCheckLine = 9;
// Check cell i shows bit kTopBit - i of the value, so that check cell 1 shows the top flag.
constexpr int kTopBit = kBitSetTopBit;
// Check cell i uses bit kTopBit - i, so at most kTopBit cells keep that shift non-negative; the
// constructor and ScriptLines clamp last to first + kMaxChecks - 1.
constexpr int kMaxChecks = kTopBit;
// More GPS sentences than this cannot be sent by the transceiver.
constexpr int kMaxSentences = 3;

// Pixel sizes used for the popup's layout: the frame's bevel, the margin inside it, and the space
// between OK and Cancel.
constexpr int kBevelWidth = 2;
constexpr int kPanelBorder = 5;
constexpr int kButtonGap = 8;

// Header labels for kBitSetLabelSentence, indexed from flag number 1.
constexpr auto kSentenceLabels = kGpsSentenceNames;

// The lines of the generated script that do not depend on the flags (the rest are empty).
struct FixedLine {
    int line;
    const char* text;
};
constexpr FixedLine kFixedLines[] = {
    {1, "#GI_Sheet_FBitsR_Style"},
    {2, "(FixedCols=1)(FixedRows=1)"},
    {3, "#GI_Sheet_FBitsR_BasicCell"},
    {4, "{($Basic)(PopupMenu=GI_PMenu_NoItem)}"},
    {5, "#GI_Sheet_FBitsR_Cells"},
    {12, "#"},
    {13, "#CellModel_iChI"},
    {14, "^-WH(Color=clGray)(Font=,,clWhite,,,fsBold,)"},
    {15, "#CellModel_eWh"},
    {16, "S<_WHB"},
    {17, "#CellModel_iQp"},
    {18, "(%CT_Null.CL_Misc_QuarterPillar)"},
    {19, "#CellModel_Basic"},
    {20, "<-(Color=clWindow)(Font=DEFAULT_CHARSET,,clWindowText,-17,,,)(PopupMenu=GI_PMenu_Edit)"},
    {21, "#GI_PMenu_NoItem_BasicCell"},
    {22, "{($Basic)}"},
    {23, "#GI_PMenu_NoItem_Body"},
    {24, "+No item\t{(%CT_PopupMenu.CL_PMenu_NoItem)}"},
    {25, "#"},
    {26, "#GI_PMenu_Edit_BasicCell"},
    {27, "{($Basic)(%CT_PopupMenu.)}"},
    {28, "#GI_PMenu_Edit_Body"},
    {29, "+Edit...\t{(%CT_PopupMenu.CL_PMenu_Edit:Enter)}"},
    {30, "#"},
    {31, "#End_Of_Ovl"},
};

// The tick's six corners as fractions of its square, from the square's top left.
constexpr std::array<std::array<double, 2>, 6> kTick = {
    {{0.0, 0.4}, {0.0, 0.6}, {0.4, 1.0}, {1.0, 0.35}, {1.0, 0.15}, {0.4, 0.7}}};
// The tick's square is this fraction of the cell's shorter side.
constexpr double kTickSide = 0.7;

}  // namespace

BitSetPopup::BitSetPopup(PopupOwner owner, const SheetEnvironment& environment,
                         CellDispatcher& dispatcher, const CellRequest& context, const Setup& setup)
    : QWidget(owner.widget, Qt::Popup | Qt::FramelessWindowHint),
      owner_(std::move(owner)),
      context_(std::make_unique<CellRequest>(context)),
      value_(setup.value),
      first_(setup.first),
      last_(std::clamp(setup.last, setup.first, setup.first + kMaxChecks - 1)),
      labelType_(setup.labelType),
      markStyle_(setup.markStyle) {
    // Commit, Cancel and a click outside all end in close(), which then destroys the popup.
    setAttribute(Qt::WA_DeleteOnClose);

    // The generated sheet, read from its own text database.
    lines_ = ScriptLines(Setup{value_, first_, last_, labelType_, markStyle_});
    // linePointers_ point into the QByteArrays of lines_; neither vector changes size afterwards,
    // so the pointers stay valid for as long as reader_ uses them.
    for (const QByteArray& line : lines_) {
        linePointers_.push_back(line.constData());
    }
    reader_.SetLineTable(GtexLineTable{linePointers_.data(), static_cast<int>(lines_.size())});
    // A copy of the environment with only the database replaced, so the sheet is read from the
    // generated script while everything else comes from the caller.
    SheetEnvironment own = environment;
    own.database = &reader_;
    sheet_ = CreateSheet(kSheetKey, own);
    sheet_->Build();

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(kBevelWidth);
    grid_ = new SheetGrid(*sheet_, own, dispatcher, frame);
    grid_->SetMirrorsPopup(false);  // the Edit menu mirrors the shown sheet only
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->HideScrollBars();
    grid_->SetImageList(owner_.images);
    grid_->SetCellHandler([this](CellRequest& request) { return HandleCheckCell(request); });
    grid_->installEventFilter(this);

    // The button captions come from the caller's database; the private one holds only the
    // generated sheet.
    GtexDatabase& database = *environment.database;
    ok_ = new QPushButton(QString::fromLatin1(database.GetLine("GI_AppInd_Button_OkCancel", 0)),
                          frame);
    cancel_ = new QPushButton(QString::fromLatin1(database.GetLine("GI_AppInd_Button_OkCancel", 1)),
                              frame);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &BitSetPopup::Commit);
    connect(cancel_, &QPushButton::clicked, this, &BitSetPopup::Cancel);
    // With sentence labels and more than three flags already set, OK starts disabled.
    ok_->setEnabled(Acceptable());

    // The sheet above the button row; the row is at least wide enough for both buttons.
    const QSize table = grid_->TableSize();
    const QSize okSize = ok_->sizeHint();
    const QSize cancelSize = cancel_->sizeHint();
    const int buttonHeight = std::max(okSize.height(), cancelSize.height());
    // Example: table 200x100 and both buttons 80x30 give inner = max(210, 178) = 210, width 214,
    // sheetBottom 112 and height 154.
    const int inner = std::max(table.width() + 2 * kPanelBorder,
                               okSize.width() + cancelSize.width() + 2 * kPanelBorder + kButtonGap);
    const int width = inner + 2 * kBevelWidth;
    const int sheetBottom = kBevelWidth + kPanelBorder + table.height() + kPanelBorder;
    const int height = sheetBottom + kPanelBorder + buttonHeight + kPanelBorder + kBevelWidth;
    grid_->setGeometry(kBevelWidth + kPanelBorder, kBevelWidth + kPanelBorder, table.width(),
                       table.height());
    const int buttonTop = sheetBottom + kPanelBorder;
    // Buttons are right-aligned; with the numbers above Cancel starts at 127 and OK at 127 - 8 -
    // 80 = 39, both at y 117.
    const int cancelLeft = width - kBevelWidth - kPanelBorder - cancelSize.width();
    cancel_->setGeometry(cancelLeft, buttonTop, cancelSize.width(), buttonHeight);
    ok_->setGeometry(cancelLeft - kButtonGap - okSize.width(), buttonTop, okSize.width(),
                     buttonHeight);
    frame->setGeometry(0, 0, width, height);
    setFixedSize(width, height);
    // Focus given to the popup goes to the grid, where the check cells take Space.
    setFocusProxy(grid_);

    // The destructor unregisters the same callback, so OnMessage never runs on a deleted popup.
    if (EventBus* events = EventBus::Instance()) {
        events->Register(&BitSetPopup::OnMessage, this);
    }
}

BitSetPopup::~BitSetPopup() {
    if (EventBus* events = EventBus::Instance()) {
        events->Unregister(&BitSetPopup::OnMessage, this);
    }
    // sheet_ is destroyed right after this body, while QWidget would delete its child widgets only
    // later; deleting the grid here keeps it from outliving its sheet.
    delete grid_;  // before the sheet it shows
    grid_ = nullptr;
}

std::vector<QByteArray> BitSetPopup::ScriptLines(const Setup& setup) {
    std::vector<QByteArray> lines(kScriptLines);
    for (const FixedLine& fixed : kFixedLines) {
        lines[fixed.line] = fixed.text;
    }
    // The same clamp as the constructor, so the script matches CheckCount when ScriptLines is
    // called on its own.
    const int32_t last = std::clamp(setup.last, setup.first, setup.first + kMaxChecks - 1);
    QByteArray header;
    QByteArray checks;
    // Example: first 1 and last 3 give three header cells and check cells 1, 2 and 3, with an iQp
    // cell between neighbours and none after the last.
    for (int32_t k = setup.first; k <= last; ++k) {
        const int32_t i = k - setup.first + 1;
        header += "|{($iChI)}" + Label(setup.labelType, k, last) + "|";
        checks += "|{($eWh)^(%CL_FBits" + QByteArray("[") + QByteArray::number(i) + "])}9|";
        if (k != last) {
            checks += "{($iQp)}";
        }
    }
    lines[kHeaderLine] = header;
    lines[kCheckLine] = checks;
    return lines;
}

// Example for first 1 and last 8: hex gives 1 to 8, digit turns 10 into 0, letter turns 1 into A,
// and bit number turns 1 into B7, counting down to B0 at k = last.
QByteArray BitSetPopup::Label(int32_t labelType, int32_t k, int32_t last) {
    switch (labelType) {
        case kBitSetLabelHex:
            return QByteArray::number(k, 16).toUpper();
        case kBitSetLabelDigit:
            return QByteArray::number(k == 10 ? 0 : k);
        case kBitSetLabelLetter:
            return QByteArray(1, static_cast<char>(k + 64));
        case kBitSetLabelSentence:
            // Flag numbers without a sentence name fall back to the plain number.
            return k >= 1 && k <= static_cast<int32_t>(std::size(kSentenceLabels))
                       ? QByteArray(kSentenceLabels[k - 1])
                       : QByteArray::number(k);
        case kBitSetLabelBitNumber:
            return "B" + QByteArray::number(last - k);
        default:
            return QByteArray::number(k);
    }
}

QPolygon BitSetPopup::TickPolygon(const QRect& cell) {
    const int w = cell.width();
    const int h = cell.height();
    // Example: a 40x20 cell gives side 14, along 13 and across 3, so the tick spans x 13 to 27 and
    // y 3 to 17 relative to the cell, with equal margins on each side.
    const double smaller = std::min(w, h);
    const double side = kTickSide * smaller;
    // Centred: the margin along the shorter side is 0.15 of it, along the longer side the
    // difference of the two sides is shared as well.
    const double along = (std::abs(w - h) + (1.0 - kTickSide) * smaller) / 2.0;
    const double across = (1.0 - kTickSide) / 2.0 * smaller;
    const double left = cell.left() + (w >= h ? along : across);
    const double top = cell.top() + (w >= h ? across : along);
    QPolygon polygon;
    for (const auto& corner : kTick) {
        polygon << QPoint(static_cast<int>(left + corner[0] * side),
                          static_cast<int>(top + corner[1] * side));
    }
    return polygon;
}

void BitSetPopup::ShowBelow(const QRect& cell) {
    const QRect workArea = WorkAreaAt(cell);
    // Without a valid work area the popup is placed just below the cell's left corner, without
    // clamping to the screen.
    move(workArea.isValid() ? PopupPlacement(cell, size(), workArea)
                            : cell.bottomLeft() + QPoint(8, 1));
    show();
    // Focus goes to the grid, so keys reach the check cells and the event filter.
    grid_->setFocus(Qt::PopupFocusReason);
}

bool BitSetPopup::Acceptable() const {
    // Only sentence labels limit how many flags may be set; every other label type is always
    // acceptable.
    return labelType_ != kBitSetLabelSentence || SetCount() <= kMaxSentences;
}

int BitSetPopup::SetCount() const {
    int count = 0;
    for (int i = 1; i <= CheckCount(); ++i) {
        // Only the bits of shown check cells count; other bits of value_ are ignored.
        count += (value_ >> (kTopBit - i)) & 1;
    }
    return count;
}

bool BitSetPopup::HandleCheckCell(CellRequest& request) {
    const ScriptCell& cell = *request.cell;
    // Returning false leaves every cell other than a check cell unhandled here.
    if (cell.cellLogic != CL_FBits) {
        return false;
    }
    const int32_t i = cell.index;
    request.text.clear();
    request.out = kOutNone;
    request.category = cell.category;
    request.logic = cell.cellLogic;
    request.index = i;
    // An index outside the shown cells is treated as handled and drawn empty.
    if (i < 1 || i > CheckCount()) {
        return true;
    }
    const int32_t bit = 1 << (kTopBit - i);
    // Space or Execute flips this cell's bit; the same request then draws the cell with its new
    // state.
    if (request.key == kKeySpace || request.key == kKeyExecute) {
        value_ ^= bit;
        // Only sentence labels have a limit, so only they need OK updated and a repaint posted.
        if (labelType_ == kBitSetLabelSentence) {
            ok_->setEnabled(Acceptable());
            if (EventBus* events = EventBus::Instance()) {
                events->Post(kMsgRepaintLogic);
            }
        }
        // Every check cell may change its error mark, not only this one.
        grid_->viewport()->update();
    }
    // Set bits are drawn as the letter "o" or as the tick polygon; clear bits are drawn empty.
    if (request.canvas != nullptr && (value_ & bit) != 0) {
        if (markStyle_ == kBitSetMarkLetter) {
            request.text = "o";
        } else {
            const QPolygon tick = TickPolygon(request.rect);
            request.canvas->FillTextPolygon(std::span<const QPoint>(tick.constData(), tick.size()));
        }
    }
    // While more than three sentences are set, every check cell carries the error mark.
    if (!Acceptable()) {
        request.marks |= kMarkError | kMarkRightSide;
    }
    return true;
}

void BitSetPopup::SendValue() {
    // With no answer callback, for example after OwnerDestroyed reset the owner, nothing is sent.
    if (!owner_.answer) {
        return;
    }
    CellRequest request = *context_;
    // The copy keeps the context of the edited cell but carries no callback, canvas, key or
    // command, so it is a plain entry commit; a value of 5 is sent as the text "5".
    request.answer = nullptr;
    request.canvas = nullptr;
    request.key = kKeyNone;
    request.command = 0;
    request.commit = kCommitEntry;
    request.editText = QByteArray::number(value_);
    owner_.answer(request);
}

void BitSetPopup::Commit() {
    // An unacceptable value keeps the popup open; the flags make a second OK, or one after Cancel,
    // a no-op.
    if (committed_ || cancelled_ || !Acceptable()) {
        return;
    }
    // Set before close(), so closeEvent does not send the value a second time.
    committed_ = true;
    SendValue();
    close();
}

void BitSetPopup::Cancel() {
    if (committed_ || cancelled_) {
        return;
    }
    // Set before close(), so closeEvent does not commit the value.
    cancelled_ = true;
    close();
}

void BitSetPopup::OwnerDestroyed() {
    // The departing owner is dropped first, so nothing is sent to it.
    owner_ = PopupOwner();
    Cancel();
}

void BitSetPopup::closeEvent(QCloseEvent* event) {
    // Closed without OK or Cancel: the user clicked elsewhere, or an edit is being committed
    // before a command. The value is taken only when OK would take it.
    if (!committed_ && !cancelled_) {
        // A close without OK or Cancel commits exactly when OK would, and otherwise counts as a
        // cancel.
        if (Acceptable()) {
            committed_ = true;
            SendValue();
        } else {
            cancelled_ = true;
        }
    }
    QWidget::closeEvent(event);
}

void BitSetPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            Cancel();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter activates the focused Cancel button; anywhere else it means OK.
            if (focusWidget() == cancel_) {
                Cancel();
            } else {
                Commit();
            }
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

bool BitSetPopup::eventFilter(QObject* watched, QEvent* event) {
    // Enter and Escape belong to the buttons, not to the check cell under the cursor.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            // Returning true keeps these keys from the grid; all other keys go on to it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BitSetPopup::OnMessage(void* context, const EventMessage& message) {
    auto* self = static_cast<BitSetPopup*>(context);
    // A commit-edit message closes the popup, and closeEvent then commits the value if it is
    // acceptable.
    if (message.type == kMsgCommitEdit) {
        self->close();
    } else if (message.type == kMsgOwnerDestroyed &&
               (self->owner_.widget == nullptr ||
                reinterpret_cast<QWidget*>(message.pointer) == self->owner_.widget ||
                reinterpret_cast<QWidget*>(message.pointer) == self->owner_.widget->window())) {
        // Cancels when the destroyed widget is the owner or its window, or when there is no owner
        // widget at all.
        self->Cancel();
    }
}

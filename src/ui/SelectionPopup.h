// SelectionPopup, the list of values that opens below a cell for choosing one.
#pragma once

#include <QByteArrayView>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "data/CellRequest.h"
#include "text/SheetEnvironment.h"

class CellDispatcher;
class SheetGrid;
class SheetModel;
struct EventMessage;

/// The selection popup: a borderless window below the edited cell with a dialog sheet of the
/// list's values. Choosing a value hands the edited cell's request back to its grid with the
/// chosen cell attached (kCommitAnswer); Escape, a click elsewhere, kMsgCommitEdit and the owner's
/// end close it. It deletes itself when closed.
class SelectionPopup : public QWidget {
    Q_OBJECT
public:
    SelectionPopup(SheetGrid* owner, const SheetEnvironment& environment,
                   CellDispatcher& dispatcher, const CellRequest& context, QByteArrayView listSheet,
                   int32_t listLogic, int32_t currentValue);
    ~SelectionPopup() override;

    /// Sizes the window to its sheet and shows it below cell (screen coordinates).
    void ShowBelow(const QRect& cell);
    /// Where a popup of size goes for a cell (screen coordinates) inside workArea: below the
    /// cell and 8 pixels right of its left edge, else above it, else at the work area's bottom;
    /// at the work area's right edge, or left of the cell when it was also moved up.
    static QPoint Placement(const QRect& cell, const QSize& size, const QRect& workArea);

    SheetGrid* Grid() const { return grid_; }
    bool Cancelled() const { return cancelled_; }
    /// The owning grid is going away: no answer can be delivered any more.
    void OwnerDestroyed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void OnMessage(void* context, const EventMessage& message);
    void Answer(CellRequest& request);

    SheetGrid* owner_;
    std::unique_ptr<SheetModel> sheet_;
    SheetGrid* grid_ = nullptr;  // child widget
    bool cancelled_ = false;
};

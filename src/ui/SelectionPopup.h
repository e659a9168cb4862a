// SelectionPopup, the list of values that opens below a cell for choosing one.
#pragma once

#include <QByteArrayView>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "data/CellRequest.h"
#include "text/SheetEnvironment.h"
#include "ui/PopupPlacement.h"

class CellDispatcher;
class SheetGrid;
class SheetModel;
struct EventMessage;

/// The selection popup: a borderless window below the edited cell with a dialog sheet of the
/// list's values. Choosing a value hands the edited cell's request to the owner's answer with
/// the chosen cell attached (kCommitAnswer); Escape, a click elsewhere, kMsgCommitEdit and the
/// owner's end close it. It deletes itself when closed.
class SelectionPopup : public QWidget {
    Q_OBJECT
public:
    SelectionPopup(PopupOwner owner, const SheetEnvironment& environment,
                   CellDispatcher& dispatcher, const CellRequest& context, QByteArrayView listSheet,
                   int32_t listLogic, int32_t currentValue);
    ~SelectionPopup() override;

    /// Sizes the window to its sheet and shows it below cell (screen coordinates).
    void ShowBelow(const QRect& cell);

    SheetGrid* Grid() const { return grid_; }
    bool Cancelled() const { return cancelled_; }
    /// The owner is going away: no answer can be delivered any more.
    void OwnerDestroyed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void OnMessage(void* context, const EventMessage& message);
    void Answer(CellRequest& request);

    PopupOwner owner_;
    std::unique_ptr<SheetModel> sheet_;
    SheetGrid* grid_ = nullptr;  // child widget
    bool cancelled_ = false;
};

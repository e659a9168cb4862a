// BitSetPopup, the bit-set editor: a popup below a cell with one check cell per flag.
#pragma once

#include <QByteArray>
#include <QPolygon>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/CellRequest.h"
#include "text/GtexDatabase.h"
#include "text/SheetEnvironment.h"
#include "ui/PopupPlacement.h"

class CellDispatcher;
class QPushButton;
class SheetGrid;
class SheetModel;
struct EventMessage;

/// The bit-set editor: a borderless popup below the edited cell with one check cell per flag,
/// an OK and a Cancel button. Space or a double click flips a flag; OK, Enter or a click
/// outside the popup hands the new value back to the edited cell as a finished entry; Cancel
/// or Escape discards it. The popup's sheet is generated in code ("GI_Sheet_FBitsR") and read
/// from a private text database. It deletes itself when closed.
class BitSetPopup : public QWidget {
    Q_OBJECT
public:
    /// What the popup edits and how it labels and marks the flags.
    struct Setup {
        int32_t value;  ///< the flags, check cell i (1-based) at bit kBitSetTopBit - i
        int32_t first;  ///< the first and last flag number; one check cell each
        int32_t last;
        int32_t labelType;  ///< BitSetLabel
        int32_t markStyle;  ///< BitSetMarkStyle
    };

    /// The owner shows the edited cell; context is the request that asked for the popup.
    BitSetPopup(PopupOwner owner, const SheetEnvironment& environment, CellDispatcher& dispatcher,
                const CellRequest& context, const Setup& setup);
    ~BitSetPopup() override;

    /// The 32 lines of the generated script for a layout.
    static std::vector<QByteArray> ScriptLines(const Setup& setup);
    /// The header label of flag k.
    static QByteArray Label(int32_t labelType, int32_t k, int32_t last);
    /// Where the tick of a check cell lies: six corners inside cell.
    static QPolygon TickPolygon(const QRect& cell);

    /// Sizes the popup and shows it below cell (screen coordinates), inside the work area.
    void ShowBelow(const QRect& cell);

    /// OK: hands the value to the edited cell, once, and closes.
    void Commit();
    /// Cancel: closes without handing anything back.
    void Cancel();
    /// The owner is going away: the edit is discarded.
    void OwnerDestroyed();

    int32_t Value() const { return value_; }
    /// True when OK would take the value: never more than three GPS sentences.
    bool Acceptable() const;
    bool Committed() const { return committed_; }
    bool Cancelled() const { return cancelled_; }
    SheetGrid* Grid() const { return grid_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void OnMessage(void* context, const EventMessage& message);
    /// The handler of the check cells; other cells go to the dispatcher.
    bool HandleCheckCell(CellRequest& request);
    int CheckCount() const { return last_ - first_ + 1; }
    int SetCount() const;
    void SendValue();

    PopupOwner owner_;
    std::unique_ptr<CellRequest> context_;
    // The generated script and its reader; they outlive the sheet and its grid.
    std::vector<QByteArray> lines_;
    std::vector<const char*> linePointers_;
    GtexDatabase reader_;
    int32_t value_;
    int32_t first_;
    int32_t last_;
    int32_t labelType_;
    int32_t markStyle_;
    std::unique_ptr<SheetModel> sheet_;
    SheetGrid* grid_ = nullptr;  // child widget, deleted before the sheet
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool committed_ = false;
    bool cancelled_ = false;
};

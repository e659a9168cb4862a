// CellPopups, the value popups a grid opens below the edited cell: the selection list and the
// bit-set editor, one of each at a time.
#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QRect>
#include <cstdint>

#include "text/SheetEnvironment.h"
#include "ui/PopupPlacement.h"

class BitSetPopup;
class CellDispatcher;
class SelectionPopup;
struct CellRequest;

/// Opens the popups of one grid and forgets each when it closes. A popup answers through the
/// owner record; when the popups go (with their grid), an open one is closed without an
/// answer.
class CellPopups : public QObject {
    Q_OBJECT
public:
    /// The environment and the dispatcher must outlive the popups.
    CellPopups(PopupOwner owner, const SheetEnvironment& environment, CellDispatcher& dispatcher);
    ~CellPopups() override;

    /// The selection list of listSheet below the cell at anchor (screen coordinates); an open
    /// one closes first.
    void OpenSelection(const CellRequest& context, QByteArrayView listSheet, int32_t listLogic,
                       int32_t currentValue, const QRect& anchor);
    /// The bit-set editor below the cell at anchor; an open one is cancelled first.
    void OpenBitSet(const CellRequest& context, int32_t alignedValue, int32_t first, int32_t last,
                    int32_t labelType, int32_t markStyle, const QRect& anchor);

    /// The images of the warning and error marks for popups opened from now on (not owned).
    void SetImages(const IconList* images) { owner_.images = images; }

    SelectionPopup* Selection() const { return selection_; }
    BitSetPopup* BitSet() const { return bitSet_; }

private:
    PopupOwner owner_;
    const SheetEnvironment& environment_;
    CellDispatcher& dispatcher_;
    SelectionPopup* selection_ = nullptr;  // released by its own window
    BitSetPopup* bitSet_ = nullptr;        // likewise
};

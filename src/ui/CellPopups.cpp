#include "ui/CellPopups.h"

#include "ui/SelectionPopup.h"
#include "ui/dialogs/BitSetPopup.h"

CellPopups::CellPopups(PopupOwner owner, const SheetEnvironment& environment,
                       CellDispatcher& dispatcher)
    : owner_(std::move(owner)), environment_(environment), dispatcher_(dispatcher) {}

CellPopups::~CellPopups() {
    // A popup is a child of the grid, and a closed one may still wait for its deferred
    // deletion: delete it here, before the grid's widget base would, and without its
    // destroyed signal calling back into popups that are half destroyed.
    if (selection_ != nullptr) {
        disconnect(selection_, nullptr, this, nullptr);
        selection_->OwnerDestroyed();
        delete selection_;
        selection_ = nullptr;
    }
    if (bitSet_ != nullptr) {
        disconnect(bitSet_, nullptr, this, nullptr);
        bitSet_->OwnerDestroyed();
        delete bitSet_;
        bitSet_ = nullptr;
    }
}

void CellPopups::OpenSelection(const CellRequest& context, QByteArrayView listSheet,
                               int32_t listLogic, int32_t currentValue, const QRect& anchor) {
    if (selection_ != nullptr) {
        selection_->close();
    }
    selection_ = new SelectionPopup(owner_, environment_, dispatcher_, context, listSheet,
                                    listLogic, currentValue);
    // An earlier popup closed above is deleted later: only its own end forgets the pointer.
    connect(selection_, &QObject::destroyed, this, [this, popup = selection_] {
        if (selection_ == popup) {
            selection_ = nullptr;
        }
    });
    selection_->ShowBelow(anchor);
}

void CellPopups::OpenBitSet(const CellRequest& context, int32_t alignedValue, int32_t first,
                            int32_t last, int32_t labelType, int32_t markStyle,
                            const QRect& anchor) {
    if (bitSet_ != nullptr) {
        bitSet_->Cancel();
    }
    bitSet_ = new BitSetPopup(owner_, environment_, dispatcher_, context,
                              BitSetPopup::Setup{alignedValue, first, last, labelType, markStyle});
    connect(bitSet_, &QObject::destroyed, this, [this, popup = bitSet_] {
        if (bitSet_ == popup) {
            bitSet_ = nullptr;
        }
    });
    bitSet_->ShowBelow(anchor);
}

// InformationDialog, a small dialog that shows a read-only sheet (the clone information).
#pragma once

#include <QByteArrayView>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>

#include "ui/SheetGrid.h"

class CellDispatcher;
class QPushButton;
class SheetModel;

/// A small dialog that shows a read-only sheet (the clone information) with an OK button.
/// The owner window is disabled while it is open and focused again when it closes.
class InformationDialog : public QDialog {
    Q_OBJECT
public:
    InformationDialog(QWidget* owner, const QString& caption, QByteArrayView sheetKey,
                      const SheetEnvironment& environment, CellDispatcher& dispatcher,
                      const IconList* images);
    ~InformationDialog() override;

    SheetGrid* Grid() const { return grid_; }
    QPushButton* OkButton() const { return ok_; }

private:
    QPointer<QWidget> owner_;
    QPointer<QWidget> ownerFocus_;  // the owner's focused control, focused again at the end
    std::unique_ptr<SheetModel> sheet_;
    SheetGrid* grid_ = nullptr;
    QPushButton* ok_ = nullptr;
};

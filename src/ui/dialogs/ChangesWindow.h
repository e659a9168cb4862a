// ChangesWindow, the "Changes" window of a comparison: one line per changed cell or other data,
// and Enter or a double-click on a line shows that cell.
#pragma once

#include <QDialog>
#include <functional>

#include "core/AppControllerBase.h"

class QLabel;
class QListWidget;
class QPushButton;

/// A window beside the main window that lists the changes of a comparison and keeps up with
/// it (the controller sends a new listing after every edit). It does not block the main window.
class ChangesWindow : public QDialog {
    Q_OBJECT
public:
    /// go is called with the place of a line the user chose (never for other-data lines).
    ChangesWindow(QWidget* owner, std::function<void(const EditPlace&)> go);

    /// Shows listing; the selected line stays where it can (the same line number).
    void SetListing(const ChangeListing& listing);

    QListWidget* List() const { return list_; }
    QLabel* Heading() const { return heading_; }

private:
    void Activate(int row);

    std::function<void(const EditPlace&)> go_;
    ChangeListing listing_;
    QLabel* heading_;
    QListWidget* list_;
    QPushButton* close_;
};

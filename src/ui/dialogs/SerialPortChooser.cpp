/*
 * Lists the system's serial ports and keeps a map, for this dialog only, from COM number to chosen
 * device. Refresh takes entries from the lister, sorts likely cables first, refills the rows and
 * reselects the device of the shown number. ShowComNumber and ShowNoNumber change which number is
 * shown. Refresh is also run on changes to /dev, debounced by a single-shot timer, or where /dev
 * cannot be watched, by a repeating poll. The filling_ flag marks selection changes made by code,
 * so RowChosen records only the user's choices.
 */
#include "ui/dialogs/SerialPortChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comm/ComPortDevices.h"

namespace {

// Quiet time after the last change in the device folder. Each change restarts the timer, so a
// burst of changes gives one refresh.
constexpr int kSettleMs = 700;
constexpr int kPollMs = 2000;
const char kDeviceFolder[] = "/dev";

}  // namespace

SerialPortChooser::SerialPortChooser(QWidget* parent, Lister lister)
    : QWidget(parent), lister_(std::move(lister)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(
        tr("Serial ports of this computer (USB serial adapters, the likely cables, first). "
           "Choose the cable's port for the COM number above:"),
        this);
    caption->setWordWrap(true);
    top->addWidget(caption, 1);
    refresh_ = new QPushButton(tr("&Refresh"), this);
    refresh_->setAutoDefault(false);
    top->addWidget(refresh_, 0, Qt::AlignBottom);
    column->addLayout(top);

    list_ = new QTreeWidget(this);
    list_->setColumnCount(kColumnCount);
    list_->setHeaderLabels(
        {tr("Device"), tr("Description"), tr("Manufacturer"), tr("USB ID"), tr("Serial number")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setStretchLastSection(true);
    column->addWidget(list_, 1);
    list_->setAccessibleName(tr("Serial ports"));
    caption->setBuddy(list_);

    current_ = new QLabel(this);
    current_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(current_);

    connect(refresh_, &QPushButton::clicked, this, &SerialPortChooser::Refresh);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &SerialPortChooser::RowChosen);

    // A cable plugged in or out adds or removes its device node; where there is no device
    // folder to watch the list is looked at every few seconds.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &SerialPortChooser::Refresh);
    if (QFileInfo(QLatin1String(kDeviceFolder)).isDir() &&
        watcher_.addPath(QLatin1String(kDeviceFolder))) {
        connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_,
                qOverload<>(&QTimer::start));
    } else {
        poll_.setInterval(kPollMs);
        connect(&poll_, &QTimer::timeout, this, &SerialPortChooser::Refresh);
        poll_.start();
    }
    // The first listing runs while number_ is still 1, so COM 1's device is selected until another
    // number is shown.
    Refresh();
}

QString SerialPortChooser::DeviceOf(int number) const {
    const auto found = chosen_.find(number);
    // A choice made in this dialog wins over the device the number stands for now.
    return found != chosen_.end() ? found->second : ComPortDevices::Instance().DeviceName(number);
}

QString SerialPortChooser::ChosenDevice(int number) const {
    const auto found = chosen_.find(number);
    return found != chosen_.end() ? found->second : QString();
}

void SerialPortChooser::ShowComNumber(int number) {
    number_ = number;
    problem_.clear();
    // Re-enabled here because ShowNoNumber disables the list.
    list_->setEnabled(true);
    SelectDevice(DeviceOf(number));
    ShowCurrent();
}

void SerialPortChooser::ShowNoNumber(const QString& problem) {
    number_ = 0;
    problem_ = problem;
    SelectDevice(QString());
    list_->setEnabled(false);
    ShowCurrent();
}

void SerialPortChooser::Refresh() {
    std::vector<SerialPortEntry> ports = lister_();
    SortForCloning(ports);
    // Clearing and refilling changes the selection; filling_ stops RowChosen from recording those
    // changes as choices.
    filling_ = true;
    list_->clear();
    for (const SerialPortEntry& port : ports) {
        auto* row = new QTreeWidgetItem(list_);
        row->setText(kDevice, port.device);
        row->setText(kDescription, port.description);
        row->setText(kManufacturer, port.manufacturer);
        row->setText(kUsbId, port.UsbId());
        row->setText(kSerialNumber, port.serialNumber);
        if (port.LikelyCable()) {
            QFont bold = row->font(kDevice);
            bold.setBold(true);
            row->setFont(kDevice, bold);
            row->setToolTip(kDevice, tr("A USB serial adapter: likely the cloning cable"));
        }
    }
    // Every column but the last is fitted to its contents; the last stretches to the header's
    // width.
    for (int c = 0; c < kColumnCount - 1; ++c) {
        list_->resizeColumnToContents(c);
    }
    filling_ = false;
    // Reselection is by device name. A chosen device that has vanished leaves no row selected, but
    // its entry in chosen_ is kept.
    SelectDevice(number_ != 0 ? DeviceOf(number_) : QString());
    ShowCurrent();
}

void SerialPortChooser::SelectDevice(const QString& device) {
    filling_ = true;
    list_->clearSelection();
    list_->setCurrentItem(nullptr);
    // Rows also match through canonical paths, so a symlink and its target select the same row. A
    // path that does not exist canonicalises to empty, and then only an exact name matches.
    const QString wanted = QFileInfo(device).canonicalFilePath();
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list_->topLevelItem(i);
        const QString listed = row->text(kDevice);
        if (listed == device ||
            (!wanted.isEmpty() && QFileInfo(listed).canonicalFilePath() == wanted)) {
            list_->setCurrentItem(row);
            row->setSelected(true);
            break;
        }
    }
    filling_ = false;
}

void SerialPortChooser::RowChosen() {
    if (filling_) {
        return;
    }
    const QList<QTreeWidgetItem*> rows = list_->selectedItems();
    // Nothing is recorded while no number is shown or when the selection was just cleared.
    if (rows.isEmpty() || number_ == 0) {
        return;
    }
    chosen_[number_] = rows.front()->text(kDevice);
    ShowCurrent();
}

void SerialPortChooser::ShowCurrent() {
    if (number_ == 0) {
        current_->setText(problem_);
        return;
    }
    const QString device = DeviceOf(number_);
    QString how;
    // A choice made in this dialog is reported first; otherwise ComPortDevices says where the
    // number's device came from.
    if (chosen_.count(number_) != 0) {
        how = tr("chosen here");
    } else {
        switch (ComPortDevices::Instance().SourceOf(number_)) {
            case ComPortDevices::Source::Chosen:
                how = tr("chosen before");
                break;
            case ComPortDevices::Source::Environment:
                how = tr("set by %1").arg(ComPortDevices::EnvironmentName(number_));
                break;
            case ComPortDevices::Source::Default:
                how = tr("none chosen yet");
                break;
        }
    }
    // Existence is checked each time the line is shown. For example, a device chosen here and then
    // unplugged reads "(chosen here, not present now)".
    const QString missing = QFileInfo::exists(device) ? QString() : tr(", not present now");
    current_->setText(tr("COM %1 is %2 (%3%4).").arg(number_).arg(device, how, missing));
}

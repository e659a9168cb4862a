#include "ui/WidgetInteraction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <cstdio>

bool WidgetInteraction::Headless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void WidgetInteraction::ReturnTo(QWidget* owner) {
    if (owner != nullptr && owner->isVisible()) {
        owner->window()->activateWindow();
    }
}

UserInteraction::Answer WidgetInteraction::Message(const QString& caption, const QString& text,
                                                   Icon icon, Buttons buttons) {
    if (Headless()) {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
        return buttons == Buttons::Ok ? Answer::Ok
               : buttons == Buttons::YesNo ? Answer::No
                                           : Answer::Cancel;
    }
    // A box raised from a modal dialog belongs to that dialog; while the main window is still
    // hidden (the Initial Setup) it belongs to the window the user is looking at.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) {
        owner = owner_ != nullptr && owner_->isVisible() ? owner_ : QApplication::activeWindow();
    }
    // The owner may go while the box is open (a dialog closed by a termination signal): the box
    // then goes with it, so it lives on the heap and is watched.
    QPointer<QMessageBox> box = MessageBox(owner, caption, text, icon, buttons);
    QPointer<QWidget> watchedOwner = owner;
    const int answer = box->exec();
    delete box.data();
    ReturnTo(watchedOwner);
    switch (answer) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

QMessageBox* WidgetInteraction::MessageBox(QWidget* owner, const QString& caption,
                                           const QString& text, Icon icon, Buttons buttons) {
    auto* box = new QMessageBox(owner);
    box->setWindowTitle(caption);
    box->setText(text);
    box->setIcon(icon == Icon::Error     ? QMessageBox::Critical
                 : icon == Icon::Warning ? QMessageBox::Warning
                                         : QMessageBox::Information);
    switch (buttons) {
        case Buttons::Ok:
            box->setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::YesNoCancel:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::WriteCancel:
            box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box->button(QMessageBox::Ok)->setText(QStringLiteral("&Write"));
            box->setDefaultButton(QMessageBox::Cancel);
            break;
    }
    // A short text ("File error. Illegal data.") would make a box narrower than its title bar
    // needs: the title, the window's icon and its three buttons. QMessageBox sizes itself to
    // its layout, so the width goes in as a spacer across the layout's last row.
    const QFontMetrics metrics(box->font());
    const int width = std::max(metrics.horizontalAdvance(caption) + 8 * metrics.height(),
                               40 * metrics.averageCharWidth());
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

QString WidgetInteraction::QtFilter(const QString& filter) {
    // The stored filter alternates descriptions and patterns; Qt reads the patterns from the
    // parentheses of the description, so a description without them gets them appended.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString& description = parts[i];
        entries << (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))
                        ? description
                        : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

namespace {

QString RunFileDialog(QWidget* owner, const UserInteraction::FileDialog& request, bool save) {
    QFileDialog dialog(owner);
    dialog.setDirectory(request.folder);
    dialog.setNameFilter(WidgetInteraction::QtFilter(request.filter));
    dialog.setDefaultSuffix(request.defaultExtension);
    dialog.setSizeGripEnabled(true);
    if (save) {
        // Qt asks before an existing file is replaced unless told not to.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(request.fileName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    WidgetInteraction::ReturnTo(owner);
    return chosen ? dialog.selectedFiles().constFirst() : QString();
}

}  // namespace

QString WidgetInteraction::OpenFileName(const FileDialog& dialog) {
    return Headless() ? QString() : RunFileDialog(owner_, dialog, false);
}

QString WidgetInteraction::SaveFileName(const FileDialog& dialog) {
    return Headless() ? QString() : RunFileDialog(owner_, dialog, true);
}

int WidgetInteraction::ChooseItem(const QString& caption, const QString& text,
                                  const QStringList& items) {
    if (Headless() || items.isEmpty()) {
        return -1;
    }
    QInputDialog dialog(owner_);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(text);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // A list rather than a drop-down: every entry in view, Up and Down choose, Enter takes it.
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setTextValue(items.front());
    if (dialog.exec() != QDialog::Accepted) {
        return -1;
    }
    return static_cast<int>(items.indexOf(dialog.textValue()));
}

void WidgetInteraction::BeginBusy() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void WidgetInteraction::EndBusy() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::restoreOverrideCursor();
    }
}

void WidgetInteraction::ShowFatal(const QString& caption, const QString& text) {
    // The text is already on stderr; a box only where somebody can close it.
    if (Headless() || QGuiApplication::instance() == nullptr) {
        return;
    }
    QMessageBox::critical(owner_, caption, text);
}

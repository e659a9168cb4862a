/*
 * Shows UserInteraction messages and fatal reports as Qt message boxes parented to owner_. Under
 * the offscreen or minimal platform, where no box could be answered, it falls back to stderr.
 * Message turns Icon and Buttons into QMessageBox settings and turns the pressed button back into
 * an Answer. ShowFatal opens a box only when a display is present and an application instance
 * exists.
 */
#include "app/WidgetInteraction.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

bool WidgetInteraction::Headless() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

UserInteraction::Answer WidgetInteraction::Message(const QString& caption, const QString& text,
                                                   Icon icon, Buttons buttons) {
    if (Headless()) {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
        // A message with only Ok is answered Ok; one with OkCancel or YesNoCancel gets Cancel,
        // never Yes or No.
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    QMessageBox box(owner_);
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(icon == Icon::Error     ? QMessageBox::Critical
                : icon == Icon::Warning ? QMessageBox::Warning
                                        : QMessageBox::Information);
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // exec blocks until the box is closed; closing it without a listed button, or any other
    // result, counts as Cancel.
    switch (box.exec()) {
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

void WidgetInteraction::ShowFatal(const QString& caption, const QString& text) {
    // The text is already on stderr; a box only where somebody can close it.
    if (Headless() || QGuiApplication::instance() == nullptr) {
        return;
    }
    // owner_ may still be null here, and then the box has no parent window.
    QMessageBox::critical(owner_, caption, text);
}

/*
 * Records, in public fields, what a controller does to its main window, so a test can check the
 * title, the visibility, the enabled state and each information window afterwards. Every override
 * only stores its argument or returns a stored flag.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/AppControllerBase.h"

/// A main window that only remembers what the controller did to it.
struct FakeWindow : MainWindowView {
    void SetWindowTitle(const QString& t) override { title = t; }
    bool IsWindowVisible() const override { return visible; }
    bool IsWindowEnabled() const override { return enabled; }
    void SetWindowEnabled(bool e) override { enabled = e; }
    void ShowAndFocus() override {
        visible = true;
        enabled = true;
    }
    // Only the last caption is kept, while each sheet key is appended, so repeated calls show up
    // as a longer list.
    void ShowInformation(const QString& caption, const QByteArray& sheetKey) override {
        informationCaption = caption;
        informationSheets.push_back(sheetKey);
    }
    QString title;
    QString informationCaption;
    QList<QByteArray> informationSheets;  ///< every information window shown
    bool visible = true;
    bool enabled = true;
};

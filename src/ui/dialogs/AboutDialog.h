// AboutDialog, the About box: the icon, the product text and OK, watching typed keys for the
// access word.
#pragma once

#include <QDialog>

#include "core/AboutBox.h"

class QLabel;
class QPushButton;

/// The About box: the application icon, the product text and an OK button, laid out in units
/// of the icon's size. It sees every key typed into it before its button does and keeps the
/// last ones in its key buffer; when they spell the access word it says so through the
/// content's callback. OK, Enter and Escape close it.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    /// The application icon's side in pixels, the unit of the layout.
    static constexpr int kIconSize = 32;

    /// Disables owner, opens a box over it without blocking and enables owner again (with the
    /// focus) when the box closes. The box deletes itself on closing.
    static AboutDialog* Open(QWidget* owner, const AboutBoxContent& content);

    AboutDialog(QWidget* owner, const AboutBoxContent& content);

    QLabel* Picture() const { return picture_; }
    QLabel* Label() const { return label_; }
    QPushButton* OkButton() const { return ok_; }
    const AboutKeyBuffer& Keys() const { return keys_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Typed(const QString& text);

    AboutBoxContent content_;
    AboutKeyBuffer keys_;
    QLabel* picture_;
    QLabel* label_;
    QPushButton* ok_;
};

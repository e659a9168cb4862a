// The About box without widgets: what it shows, and the key buffer that notices the access word
// for Maker Reserved mode.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <functional>

/// What the About box shows, and what happens when its key buffer spells the access word.
struct AboutBoxContent {
    QString caption;        ///< the window caption ("About TL-R55")
    QString label;          ///< the product text, lines separated by line feeds
    QString button;         ///< the OK button's text
    QByteArray accessWord;  ///< the word that asks for Maker Reserved mode
    /// Runs each time the key buffer equals the access word.
    std::function<void()> accessWordTyped;
};

/// The About box's key buffer: the last characters typed while the box has the focus,
/// lower-cased, oldest first, as many as the access word has.
class AboutKeyBuffer {
public:
    explicit AboutKeyBuffer(QByteArray accessWord);

    /// Appends a typed character, the oldest dropping out once the buffer is full; true when
    /// the buffer then equals the access word.
    bool Type(QChar typed);
    /// The characters typed so far (at most the access word's length).
    const QString& Text() const { return text_; }

private:
    QString word_;
    QString text_;
};

/*
 * Keeps the last typed characters, lower-cased and at most the access word's length, and reports
 * each time they equal the word.
 */
#include "core/AboutBox.h"

#include <utility>

AboutKeyBuffer::AboutKeyBuffer(QByteArray accessWord)
    : word_(QString::fromLatin1(std::move(accessWord)).toLower()) {}

bool AboutKeyBuffer::Type(QChar typed) {
    if (word_.isEmpty()) {
        return false;
    }
    text_.append(typed.toLower());
    if (text_.size() > word_.size()) {
        text_.remove(0, text_.size() - word_.size());
    }
    return text_ == word_;
}

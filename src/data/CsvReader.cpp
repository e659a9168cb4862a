#include "data/CsvReader.h"

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kComma = u',';
constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

CsvTable Failure(QString error, int line) {
    CsvTable table;
    table.error = std::move(error);
    table.errorLine = line;
    return table;
}

// The line a byte offset lies on, for a decoding error.
int LineOfOffset(QByteArrayView bytes, qsizetype offset) {
    int line = 1;
    for (qsizetype i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++line;
        }
    }
    return line;
}

// The offset of the first byte sequence that is not UTF-8, or -1.
qsizetype FirstBadUtf8(QByteArrayView bytes) {
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t code = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            code = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            code = b & 0x07;
        } else {
            return i;
        }
        if (i + length > bytes.size()) {
            return i;
        }
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) {
                return i;
            }
            code = (code << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < minimum || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return i;
        }
        i += length;
    }
    return -1;
}

// Walks the decoded text once; line counts text lines, so that a quoted line break moves it.
class Scanner {
public:
    explicit Scanner(const QString& text) : text_(text) {}

    CsvTable Run() {
        CsvTable table;
        while (pos_ < text_.size()) {
            CsvRecord record;
            record.line = line_;
            if (!ReadRecord(record.fields)) {
                return Failure(error_, errorLine_);
            }
            const bool blank = record.fields.size() == 1 && record.fields[0].isEmpty();
            if (!blank) {
                table.records.push_back(std::move(record));
            }
        }
        return table;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char16_t Peek() const { return text_[pos_].unicode(); }

    // A record break: CR LF, LF or a lone CR.
    bool TakeBreak() {
        if (AtEnd()) {
            return false;
        }
        if (Peek() == kCr) {
            ++pos_;
            if (!AtEnd() && Peek() == kLf) {
                ++pos_;
            }
        } else if (Peek() == kLf) {
            ++pos_;
        } else {
            return false;
        }
        ++line_;
        return true;
    }

    bool Fail(const QString& error, int line) {
        error_ = error;
        errorLine_ = line;
        return false;
    }

    bool ReadRecord(QStringList& fields) {
        for (;;) {
            QString field;
            if (!ReadField(field)) {
                return false;
            }
            fields.push_back(std::move(field));
            if (AtEnd() || TakeBreak()) {
                return true;
            }
            ++pos_;  // the comma ReadField stopped at
        }
    }

    bool ReadField(QString& field) {
        if (!AtEnd() && Peek() == kQuote) {
            return ReadQuoted(field);
        }
        const qsizetype start = pos_;
        while (!AtEnd() && Peek() != kComma && Peek() != kCr && Peek() != kLf) {
            if (Peek() == kQuote) {
                return Fail(QStringLiteral("a quote inside a field that does not start with one"),
                            line_);
            }
            ++pos_;
        }
        field = text_.mid(start, pos_ - start);
        return true;
    }

    bool ReadQuoted(QString& field) {
        const int startLine = line_;
        ++pos_;
        for (;;) {
            if (AtEnd()) {
                return Fail(QStringLiteral("the quoted field that starts here is not closed"),
                            startLine);
            }
            const char16_t c = Peek();
            if (c == kQuote) {
                ++pos_;
                if (!AtEnd() && Peek() == kQuote) {
                    field += QChar(kQuote);
                    ++pos_;
                    continue;
                }
                break;
            }
            if (c == kCr || c == kLf) {
                // A line break inside the field is one "\n", however it was written.
                TakeBreak();
                field += QChar(kLf);
                continue;
            }
            field += QChar(c);
            ++pos_;
        }
        if (!AtEnd() && Peek() != kComma && Peek() != kCr && Peek() != kLf) {
            return Fail(QStringLiteral("text after the closing quote of a field"), line_);
        }
        return true;
    }

    const QString& text_;
    qsizetype pos_ = 0;
    int line_ = 1;
    QString error_;
    int errorLine_ = 0;
};

}  // namespace

CsvTable ReadCsv(QByteArrayView bytes) {
    if (bytes.size() > kCsvMaxBytes) {
        return Failure(QStringLiteral("the file is larger than 1 MB"), 0);
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    const qsizetype bad = FirstBadUtf8(bytes);
    if (bad >= 0) {
        return Failure(QStringLiteral("the text is not UTF-8"), LineOfOffset(bytes, bad));
    }
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) {
        return Failure(QStringLiteral("the text holds a NUL character"), LineOfOffset(bytes, nul));
    }
    const QString text = QString::fromUtf8(bytes);
    return Scanner(text).Run();
}

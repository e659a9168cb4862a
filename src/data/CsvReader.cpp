/*
 * Turns the bytes of a CSV text into records. ReadCsv refuses oversized and UTF-16 input, records
 * the line-end kind from the raw bytes, strips a UTF-8 byte-order mark, and decodes the text as
 * UTF-8 or else Windows-1252. It then refuses a NUL, picks the separator from the first record and
 * hands the decoded text to Scanner. Scanner keeps one position and one line counter over the
 * text; its first failure stores a message and line and ends the run. Failures are built by
 * Failure, and from the decoding step on the form found so far is attached to them.
 */
#include "data/CsvReader.h"

#include <QRegularExpression>

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

// The table has no records; a line of 0 means the error concerns the text as a whole.
CsvTable Failure(QString error, int line) {
    CsvTable table;
    table.error = std::move(error);
    table.errorLine = line;
    return table;
}

// The line a byte offset lies on, for a decoding error.
int LineOfOffset(QByteArrayView bytes, qsizetype offset) {
    // Only LF bytes advance the count, so a CR LF pair counts once.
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
    // Lead bytes C0, C1 and F5-FF are rejected outright. Example: E2 82 AC gives length 3 and code
    // 2, then 0x82, then 0x20AC, which is at least 0x800 and so valid.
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
        // A sequence cut off by the end of the text is reported at its lead byte.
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
        // Example: E0 80 80 decodes to 0, below the three-byte minimum 0x800, so it is refused as
        // overlong.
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
    Scanner(const QString& text, char16_t separator) : text_(text), separator_(separator) {}

    // The record's line is taken before reading, so a field with a quoted break reports the line
    // it starts on. A text ending in a break yields no trailing record. A blank line yields one
    // empty field and is dropped, but ",," keeps its three empty fields.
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
    // Valid only when AtEnd is false; every caller checks that first.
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

    // ReadField and ReadQuoted stop only at the end, a break or a separator, so anything that is
    // not a break here is a separator. "a,\n" gives the fields "a" and "".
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
            ++pos_;  // the separator ReadField stopped at
        }
    }

    // Unquoted fields are not trimmed: surrounding spaces stay part of the value.
    bool ReadField(QString& field) {
        if (!AtEnd() && Peek() == kQuote) {
            return ReadQuoted(field);
        }
        const qsizetype start = pos_;
        while (!AtEnd() && Peek() != separator_ && Peek() != kCr && Peek() != kLf) {
            if (Peek() == kQuote) {
                return Fail(QStringLiteral("a quote inside a field that does not start with one"),
                            line_);
            }
            ++pos_;
        }
        field = text_.mid(start, pos_ - start);
        return true;
    }

    // A doubled quote yields one quote character. An unclosed field is reported at startLine,
    // because line_ has already moved past any quoted breaks.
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
        // Only a separator, a break or the end may follow the closing quote, so "a" ,b fails.
        if (!AtEnd() && Peek() != separator_ && Peek() != kCr && Peek() != kLf) {
            return Fail(QStringLiteral("text after the closing quote of a field"), line_);
        }
        return true;
    }

    // A reference: the QString must outlive the Scanner, which ReadCsv ensures by using a
    // temporary Scanner over its local text.
    const QString& text_;
    const char16_t separator_;
    qsizetype pos_ = 0;
    int line_ = 1;
    QString error_;
    int errorLine_ = 0;
};

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; 0 marks the five bytes it leaves
// undefined.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The text of Windows-1252 bytes, or the offset of the first byte it does not define.
qsizetype DecodeWindows1252(QByteArrayView bytes, QString& text) {
    // Each byte becomes exactly one UTF-16 unit, so the text is sized once. Bytes outside
    // 0x80-0x9F keep their Latin-1 code point; 0x85, for example, is looked up at index 5.
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char16_t c = b;
        if (b >= 0x80 && b <= 0x9F) {
            c = kWindows1252High[b - 0x80];
            if (c == 0) {
                return i;
            }
        }
        text[i] = QChar(c);
    }
    return -1;
}

// The record ends of the text; a line break inside a quoted field (a caption's) is none.
CsvForm::LineEnds LineEndsOf(QByteArrayView bytes) {
    // Counted on the raw bytes. Each quote toggles the quoted state, so a doubled quote leaves the
    // state unchanged and breaks inside quotes are skipped. Example: "a\r\nb\n" counts one CR LF
    // and one LF, which gives kMixed.
    qsizetype crLf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++crLf;
            ++i;
        } else if (bytes[i] == '\n') {
            ++lf;
        } else if (bytes[i] == '\r') {
            ++cr;
        }
    }
    const int kinds = (crLf > 0) + (lf > 0) + (cr > 0);
    if (kinds == 0) {
        return CsvForm::LineEnds::kNone;
    }
    if (kinds > 1) {
        return CsvForm::LineEnds::kMixed;
    }
    return crLf > 0 ? CsvForm::LineEnds::kCrLf
           : lf > 0 ? CsvForm::LineEnds::kLf
                    : CsvForm::LineEnds::kCr;
}

// ';' when the first record has more semicolons than commas outside quotes: a spreadsheet
// that writes decimal commas separates its fields with semicolons.
char SeparatorOf(const QString& text) {
    // Only the first record is counted, and a tie goes to ','. "Name;Freq" gives ';', while
    // "a,b;c" gives ','.
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QChar(kQuote)) {
            quoted = !quoted;
        } else if (!quoted && (c == QChar(kCr) || c == QChar(kLf))) {
            break;
        } else if (!quoted && c == QLatin1Char(',')) {
            ++commas;
        } else if (!quoted && c == QLatin1Char(';')) {
            ++semicolons;
        }
    }
    return semicolons > commas ? ';' : ',';
}

}  // namespace

QString CsvForm::Describe() const {
    QString text =
        encoding == Encoding::kUtf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
    if (byteOrderMark) {
        text += QStringLiteral(" with a byte-order mark");
    }
    text += separator == ';' ? QStringLiteral(", semicolon-separated with decimal commas")
                             : QStringLiteral(", comma-separated");
    switch (lineEnds) {
        case LineEnds::kCrLf:
            return text + QStringLiteral(", CR LF line ends");
        case LineEnds::kLf:
            return text + QStringLiteral(", LF line ends");
        case LineEnds::kCr:
            return text + QStringLiteral(", CR line ends");
        case LineEnds::kMixed:
            return text + QStringLiteral(", mixed line ends");
        // kNone means no break outside quotes, so the text is one record line.
        case LineEnds::kNone:
            break;
    }
    return text + QStringLiteral(", one line");
}

QString WithDecimalPoint(const QString& field) {
    // The pattern accepts exactly one comma with at least one digit after it, plus an optional
    // sign and surrounding spaces. "146,52" becomes "146.52" and ",5" becomes ".5", while "146,"
    // and "1,234,5" are returned unchanged.
    static const QRegularExpression decimalComma(QStringLiteral("^\\s*[+-]?\\d*,\\d+\\s*$"));
    if (decimalComma.match(field).hasMatch()) {
        return QString(field).replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return field;
}

CsvTable ReadCsv(QByteArrayView bytes) {
    // The size is checked first, so an oversized text is never scanned or decoded.
    if (bytes.size() > kCsvMaxBytes) {
        return Failure(QStringLiteral("the file is larger than 1 MB"), 0);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        return Failure(QStringLiteral("the text is UTF-16; save it as CSV in UTF-8"), 0);
    }
    CsvForm form;
    // Taken before the byte-order mark is removed; the mark holds no break bytes, so this makes no
    // difference.
    form.lineEnds = LineEndsOf(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
        form.byteOrderMark = true;
    }
    QString text;
    const qsizetype bad = FirstBadUtf8(bytes);
    if (bad < 0) {
        text = QString::fromUtf8(bytes);
    } else {
        // Not UTF-8: what a spreadsheet on Windows saves. A byte-order mark promised UTF-8.
        const qsizetype undefined = form.byteOrderMark ? bad : DecodeWindows1252(bytes, text);
        if (undefined >= 0) {
            CsvTable failure =
                Failure(form.byteOrderMark
                            ? QStringLiteral("the text is not UTF-8, though it starts with UTF-8's "
                                             "byte-order mark")
                            : QStringLiteral("the text is neither UTF-8 nor Windows-1252"),
                        LineOfOffset(bytes, undefined));
            failure.form = form;
            return failure;
        }
        form.encoding = CsvForm::Encoding::kWindows1252;
    }
    // Neither decoder rejects a zero byte, so NUL is checked separately on the bytes.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) {
        CsvTable failure =
            Failure(QStringLiteral("the text holds a NUL character"), LineOfOffset(bytes, nul));
        failure.form = form;
        return failure;
    }
    // The separator is chosen on the decoded text, so a quote or separator byte inside a
    // multi-byte UTF-8 character cannot affect it.
    form.separator = SeparatorOf(text);
    CsvTable table = Scanner(text, form.separator).Run();
    table.form = form;
    return table;
}

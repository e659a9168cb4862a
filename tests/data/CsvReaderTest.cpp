// The CSV reader: RFC 4180 quoting, the line breaks and encodings spreadsheets write, the line
// numbers records and errors are reported on, and the refusals.
#include <gtest/gtest.h>

#include "data/CsvReader.h"

namespace {

// lines holds, for each record, the line its first field starts on, counted from 1 over the raw
// text, so blank lines and quoted line breaks still count.
struct ReadCase {
    const char* what;
    QByteArray text;
    QList<QStringList> fields;  // the records' fields
    QList<int> lines;           // the records' first lines
};

TEST(CsvReaderTest, ReadsWhatSpreadsheetsWrite) {
    const ReadCase cases[] = {
        {"CR LF, as the export writes", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"LF alone", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"no line break after the last record", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"a byte-order mark is not part of the first field",
         "\xEF\xBB\xBF"
         "CH,x\r\n",
         {{"CH", "x"}},
         {1}},
        {"quoted comma, doubled quote and empty quoted field",
         "\"a,b\",\"say \"\"hi\"\"\",\"\"\r\n",
         {{"a,b", "say \"hi\"", ""}},
         {1}},
        {"a quoted line break is one \\n and moves the line count",
         "CH,\"Operating\r\nFreq\"\r\n0,146\r\n",
         {{"CH", "Operating\nFreq"}, {"0", "146"}},
         {1, 3}},
        {"empty fields are kept, blank lines are left out but counted",
         ",,\r\n\r\n\nx\r\n",
         {{"", "", ""}, {"x"}},
         {1, 4}},
        {"UTF-8 text",
         "Caf\xC3\xA9,\xE2\x82\xAC\n",
         {{QString::fromUtf8("Caf\xC3\xA9"), QString::fromUtf8("\xE2\x82\xAC")}},
         {1}},
        {"spaces are kept", " a , b \n", {{" a ", " b "}}, {1}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must read without an error, giving the expected fields and first lines record
        // by record.
        const CsvTable table = ReadCsv(c.text);
        ASSERT_TRUE(table.error.isEmpty()) << table.error.toStdString();
        ASSERT_EQ(table.records.size(), c.fields.size());
        for (qsizetype i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(table.records[i].fields, c.fields[i]) << "record " << i;
            EXPECT_EQ(table.records[i].line, c.lines[i]) << "record " << i;
        }
    }
}

// error is a phrase the message must contain. line is the reported errorLine, where 0 marks a
// refusal of the whole text rather than of one line.
struct RefusalCase {
    const char* what;
    QByteArray text;
    const char* error;
    int line;
};

TEST(CsvReaderTest, RefusesBrokenTextNamingTheLine) {
    const RefusalCase cases[] = {
        {"an unclosed quote is reported where it starts", "a\r\nb,\"x\r\ny\r\n", "is not closed",
         2},
        {"a quote inside an unquoted field", "a\nb,x\"y\n", "a quote inside a field", 2},
        {"text after a closing quote", "a\n\"x\"y,z\n", "text after the closing quote", 2},
        // Behind UTF-8's byte-order mark the text must be UTF-8; without one it is read as
        // Windows-1252 (below).
        {"bytes that are not UTF-8",
         "\xEF\xBB\xBF"
         "a\nb\n\xFF\n",
         "not UTF-8", 3},
        {"an overlong UTF-8 form",
         "\xEF\xBB\xBF"
         "\xC0\xAF\n",
         "not UTF-8", 1},
        {"a UTF-8 sequence cut off at the end",
         "\xEF\xBB\xBF"
         "a\n\xE2\x82",
         "not UTF-8", 2},
        {"a UTF-16 surrogate written as UTF-8",
         "\xEF\xBB\xBF"
         "\xED\xA0\x80",
         "not UTF-8", 1},
        {"a byte Windows-1252 does not define", "a\n\xE9,\x81\n", "neither UTF-8 nor Windows-1252",
         2},
        {"UTF-16",
         "\xFF\xFE"
         "a\0,\0b\0",
         "UTF-16", 0},
        {"a NUL character", QByteArray("a\nb\0c\n", 6), "NUL", 2},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvTable table = ReadCsv(c.text);
        EXPECT_TRUE(table.error.contains(QLatin1String(c.error))) << table.error.toStdString();
        EXPECT_EQ(table.errorLine, c.line);
        EXPECT_TRUE(table.records.isEmpty());
    }
}

// Each case gives the text, the description the reader should find for its form, and the records
// expected.
struct FormCase {
    const char* what;
    QByteArray text;
    const char* form;           // CsvForm::Describe()
    QList<QStringList> fields;  // the records' fields
};

// What spreadsheets save besides RFC 4180: the form is found and told.
TEST(CsvReaderTest, FindsTheFormSpreadsheetsSaveIn) {
    // The separator is judged from the first line outside quotes: "CH;\"x;y\";Freq" counts as
    // semicolon-separated, while "a;b,c,d" stays comma-separated. A semicolon form is described as
    // having decimal commas. Text without a byte-order mark that is not valid UTF-8 is read as
    // Windows-1252, where 0xE9 is é and 0x80 is the euro sign.
    const FormCase cases[] = {
        {"RFC 4180",
         "a,b\r\nc,d\r\n",
         "UTF-8, comma-separated, CR LF line ends",
         {{"a", "b"}, {"c", "d"}}},
        {"semicolons with decimal commas; a quoted semicolon is no separator",
         "CH;\"x;y\";Freq\n0;A;146,5200\n",
         "UTF-8, semicolon-separated with decimal commas, LF line ends",
         {{"CH", "x;y", "Freq"}, {"0", "A", "146,5200"}}},
        {"a comma-separated first line with a semicolon in it",
         "a;b,c,d\n1,2,3\n",
         "UTF-8, comma-separated, LF line ends",
         {{"a;b", "c", "d"}, {"1", "2", "3"}}},
        {"Windows-1252: Latin-1 letters and the euro sign",
         "Caf\xE9;\x80\r\n",
         "Windows-1252, semicolon-separated with decimal commas, CR LF line ends",
         {{QString::fromUtf8("Caf\xC3\xA9"), QString::fromUtf8("\xE2\x82\xAC")}}},
        {"a byte-order mark, old Mac line ends",
         "\xEF\xBB\xBF"
         "a\rb\r",
         "UTF-8 with a byte-order mark, comma-separated, CR line ends",
         {{"a"}, {"b"}}},
        {"mixed line ends",
         "a\r\nb\nc",
         "UTF-8, comma-separated, mixed line ends",
         {{"a"}, {"b"}, {"c"}}},
        {"a quoted line break is no line end",
         "CH,\"Operating\nFreq\"\r\n0,1\r\n",
         "UTF-8, comma-separated, CR LF line ends",
         {{"CH", "Operating\nFreq"}, {"0", "1"}}},
        {"no line break", "a,b", "UTF-8, comma-separated, one line", {{"a", "b"}}},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvTable table = ReadCsv(c.text);
        ASSERT_TRUE(table.error.isEmpty()) << table.error.toStdString();
        EXPECT_EQ(table.form.Describe().toStdString(), c.form);
        ASSERT_EQ(table.records.size(), c.fields.size());
        for (qsizetype i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(table.records[i].fields, c.fields[i]) << "record " << i;
        }
    }
}

// Only a field holding one number with a single comma gets the comma turned into a point;
// surrounding blanks and a sign are kept. "1,2,3", "A,B" and "12," have no digit after a lone
// comma and stay as they are.
TEST(CsvReaderTest, ADecimalCommaBecomesAPointInNumbersOnly) {
    const struct {
        const char* field;
        const char* number;
    } cases[] = {
        {"146,5200", "146.5200"}, {" -0,6 ", " -0.6 "}, {",5", ".5"},   {"146.52", "146.52"},
        {"1,2,3", "1,2,3"},       {"A,B", "A,B"},       {"12,", "12,"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithDecimalPoint(QString::fromLatin1(c.field)).toStdString(), c.number);
    }
}

// Exactly kCsvMaxBytes is read; one byte more is refused as a whole, with errorLine 0.
TEST(CsvReaderTest, TakesOneMegabyteAndRefusesMore) {
    QByteArray text(kCsvMaxBytes, 'x');
    // A line break every 100 bytes (at indexes 99, 199, ...) keeps the test text to lines of 99
    // characters.
    for (qsizetype i = 99; i < text.size(); i += 100) {
        text[i] = '\n';
    }
    EXPECT_TRUE(ReadCsv(text).error.isEmpty());
    text += 'x';
    const CsvTable table = ReadCsv(text);
    EXPECT_TRUE(table.error.contains(QLatin1String("larger than 1 MB")))
        << table.error.toStdString();
    EXPECT_EQ(table.errorLine, 0);
}

}  // namespace

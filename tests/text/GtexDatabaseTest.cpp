// The reader against small line tables built here, each shaped for the rule it exercises.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "GtexTestSupport.h"
#include "text/GtexDatabase.h"

namespace {

// Two texts with a terminator, an entry without one, and an entry that is only a header.
const FixtureTable kEntries{
    "#Alpha", "a0", "",   "a2", "#",  // 0-4
    "#Beta",  "b0", "b1",             // 5-7: no terminator, the next header ends the text
    "#Gamma",                         // 8: empty text, line 0 is already a header
    "#Delta", "",   "",   "#",        // 9-12: two empty lines
    "#Last",  "z0",                   // 13-14: the table ends without an end marker
};

// Copies exactly s.size() bytes, so the expected value never depends on a terminating zero.
QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

TEST(GtexDatabaseTest, GetLineFollowsTheTableInRequestOrder) {
    struct Case {
        const char* key;
        int n;
        const char* expected;
        const char* what;
    };
    // One reader for all rows: each row depends on the cursors the rows before left behind.
    const Case cases[] = {
        {"Alpha", 0, "a0", "first read of an entry"},
        {"Alpha", 1, "", "an empty line is an ordinary body line"},
        {"Alpha", 2, "a2", "sequential read"},
        {"Alpha", 0, "a0", "going back restarts at the body's start"},
        {"Alpha", 3, "#", "past the text: the terminator line"},
        {"Alpha", 4, "#Beta", "past the body: the next entry's header"},
        {"Beta", 1, "b1", "a second entry keeps a cursor of its own"},
        {"Alpha", 2, "a2", "the first entry's cursor survived the other's reads"},
        {"Beta", 2, "#Gamma", "skipping ahead from the cursor"},
        {"Gamma", 0, "#Delta", "line 0 of an empty text is the next header"},
    };
    GtexDatabase reader;
    ASSERT_TRUE(reader.SetLineTable(kEntries.Table()));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.key << " line " << c.n);
        EXPECT_EQ(reader.GetLine(c.key, c.n), QByteArray(c.expected));
    }
}

// Whatever the order of requests, body line n is the table line n lines after the header;
// this is what the cursor shortcut must never get wrong.
TEST(GtexDatabaseTest, GetLineMatchesTheTableForRandomRequests) {
    struct Entry {
        const char* key;
        int header;
    };
    // header is the table index of each entry's "#" line in kEntries.
    const Entry entries[] = {{"Alpha", 0}, {"Beta", 5}, {"Gamma", 8}, {"Delta", 9}, {"Last", 13}};
    GtexDatabase reader;
    reader.SetLineTable(kEntries.Table());
    // A fixed seed makes the 400 requests the same on every run, so a failure can be reproduced
    // from its trace.
    std::mt19937 random(55);
    for (int i = 0; i < 400; ++i) {
        const Entry& entry = entries[random() % std::size(entries)];
        const int linesAfterHeader = kEntries.Count() - entry.header - 1;
        const int n = static_cast<int>(random() % static_cast<unsigned>(linesAfterHeader));
        SCOPED_TRACE(testing::Message() << "request " << i << ": " << entry.key << " line " << n);
        // The expected line is taken straight from the table, so reads that cross terminators and
        // later headers are checked too, and the first mismatch stops the loop.
        ASSERT_EQ(reader.GetLine(entry.key, n), Bytes(kEntries.Line(entry.header + 1 + n)));
    }
}

TEST(GtexDatabaseTest, GetTextStopsAtTheFirstHeaderOrTerminator) {
    struct Case {
        const char* key;
        const char* expected;
        const char* what;
    };
    const Case cases[] = {
        {"Alpha", "a0\n\na2", "empty lines stay, the terminator ends the text"},
        {"Beta", "b0\nb1", "without a terminator the next header ends the text"},
        {"Gamma", "", "line 0 is a header: empty text"},
        {"Delta", "\n", "two empty lines: one line feed"},
    };
    GtexDatabase reader;
    reader.SetLineTable(kEntries.Table());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reader.GetText(c.key), QByteArray(c.expected));
        EXPECT_EQ(reader.GetFirstLine(c.key), reader.GetLine(c.key, 0));
    }
}

TEST(GtexDatabaseTest, LongLinesAreCutAndTheNextReadStartsAtTheNextLine) {
    // The lines of the table sit one below, at and one above kGtexMaxLineLength, the longest line
    // a read returns.
    const std::string longest(kGtexMaxLineLength, 'x');
    const FixtureTable table{
        "#Long",       std::string(kGtexMaxLineLength - 1, 'a'),        longest,
        longest + "y", std::string(4000, 'p') + std::string(5000, 'q'), "head\ntail",
        "after",
    };
    struct Case {
        int n;
        std::string expected;
        const char* what;
    };
    const Case cases[] = {
        {0, table.Line(1), "one below the limit"},
        {1, longest, "exactly the limit is returned whole"},
        {2, longest, "one above the limit is cut"},
        {3, std::string(4000, 'p') + std::string(kGtexMaxLineLength - 4000, 'q'),
         "9000 characters"},
        {4, "head", "a line feed inside a line ends it"},
        {5, "after", "the cut did not shift the following lines"},
    };
    GtexDatabase reader;
    reader.SetLineTable(table.Table());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Body line n is table line n + 1. The 9000-character line keeps all 4000 "p" and then "q"
        // up to the limit, and reading "after" at n = 5 shows that the cut line and the line
        // holding a line feed each still count as one line.
        EXPECT_EQ(reader.GetLine("Long", c.n), Bytes(c.expected));
    }
}

// Fifteen one-line entries K00..K14.
const FixtureTable kManyEntries{
    "#K00", "v00", "#K01", "v01", "#K02", "v02", "#K03", "v03", "#K04", "v04",
    "#K05", "v05", "#K06", "v06", "#K07", "v07", "#K08", "v08", "#K09", "v09",
    "#K10", "v10", "#K11", "v11", "#K12", "v12", "#K13", "v13", "#K14", "v14",
};

// Gives the two-digit key matching the headers of kManyEntries: Key(7) is "K07", Key(12) is "K12".
QByteArray Key(int i) {
    return QByteArray("K") + QByteArray::number(i).rightJustified(2, '0');
}

TEST(GtexDatabaseTest, KeysAreIndexedLazilyAndFoundKeysBeyondPositionTenMoveToTheFront) {
    struct Case {
        int position;
        bool movesToFront;
    };
    // Positions count from 0 in the key list. The key at 10 stays where it is, while the keys at
    // 11 and 12 move to the front.
    const Case cases[] = {{10, false}, {11, true}, {12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key at list position " << c.position);
        GtexDatabase reader;
        reader.SetLineTable(kManyEntries.Table());

        // The first request indexes in text order only as far as the key; it joins at the tail.
        EXPECT_EQ(reader.GetFirstLine(Key(c.position)), "v" + Key(c.position).mid(1));
        QList<QByteArray> textOrder;
        for (int i = 0; i <= c.position; ++i) {
            textOrder.append(Key(i));
        }
        // After one lookup the index holds K00 through the requested key and nothing later,
        // because indexing stops at the key it is looking for.
        EXPECT_EQ(reader.IndexKeys(), textOrder);

        // The second request finds it in the index.
        EXPECT_EQ(reader.GetFirstLine(Key(c.position)), "v" + Key(c.position).mid(1));
        QList<QByteArray> expected = textOrder;
        if (c.movesToFront) {
            // With position 11, the list K00..K11 becomes K11, K00, ..., K10.
            expected.move(c.position, 0);
        }
        EXPECT_EQ(reader.IndexKeys(), expected);
    }
}

TEST(GtexDatabaseTest, TheFirstOccurrenceOfADuplicateKeyWins) {
    const FixtureTable table{"#Dup", "first", "#Dup", "second", "#Other", "x"};
    GtexDatabase reader;
    reader.SetLineTable(table.Table());
    EXPECT_EQ(reader.GetFirstLine("Other"), "x");  // indexes both occurrences
    // Dup is then looked up in an index that holds it twice and must give the earlier entry's
    // line.
    EXPECT_EQ(reader.GetFirstLine("Dup"), "first");
}

TEST(GtexDatabaseTest, OnlyTheFirstLineTableIsAttached) {
    const FixtureTable first{"#Key", "from the first table"};
    const FixtureTable second{"#Key", "from the second table", "#Extra", "x"};
    GtexDatabase reader;
    EXPECT_TRUE(reader.SetLineTable(first.Table()));
    // The second table is refused even though it has a key the first lacks. The reads below still
    // come from the first table, and a second refusal shows that a refused attach leaves the
    // reader as it was.
    EXPECT_FALSE(reader.SetLineTable(second.Table()));
    EXPECT_EQ(reader.GetFirstLine("Key"), "from the first table");
    EXPECT_FALSE(reader.SetLineTable(second.Table()));
    EXPECT_EQ(reader.GetLine("Key", 0), "from the first table");
}

// The end marker ends the searchable table, so "After", behind it, counts as a missing key.
const FixtureTable kWithEndMarker{"#Alpha", "a", "#End_Of_Ovl", "#After", "hidden"};
const char* const kNullEnded[] = {"#Alpha", "a", nullptr, "beyond the end"};

TEST(GtexDatabaseDeathTest, BadRequestsEndTheProgramNamingTheKey) {
    struct Case {
        const char* what;
        GtexLineTable table;
        bool attach;
        std::function<void(GtexDatabase&)> request;
        std::string key;
    };
    const Case cases[] = {
        {"letter case differs", kEntries.Table(), true,
         [](GtexDatabase& r) { r.GetFirstLine("alpha"); }, "alpha"},
        {"trailing space", kEntries.Table(), true,
         [](GtexDatabase& r) { r.GetFirstLine("Alpha "); }, "Alpha "},
        {"key missing from a table without end marker", kEntries.Table(), true,
         [](GtexDatabase& r) { r.GetText("Omega"); }, "Omega"},
        {"key behind the end marker", kWithEndMarker.Table(), true,
         [](GtexDatabase& r) { r.GetFirstLine("After"); }, "After"},
        {"line past the end of the table", kEntries.Table(), true,
         [](GtexDatabase& r) { r.GetLine("Beta", 10); }, "Beta"},
        {"text running into the end of the table", kEntries.Table(), true,
         [](GtexDatabase& r) { r.GetText("Last"); }, "Last"},
        {"a null entry ends the table", GtexLineTable{kNullEnded, 4}, true,
         [](GtexDatabase& r) { r.GetLine("Alpha", 1); }, "Alpha"},
        {"negative line number", kEntries.Table(), true,
         [](GtexDatabase& r) { r.GetLine("Alpha", -1); }, "Alpha"},
        {"no line table attached", kEntries.Table(), false,
         [](GtexDatabase& r) { r.GetFirstLine("Alpha"); }, "Alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs in a child process that must exit with code 3 and print a message
        // matching GtexErrorPattern for its key. The reader is made inside the block, so every
        // case starts from a fresh reader.
        EXPECT_EXIT(
            {
                GtexDatabase reader;
                if (c.attach) {
                    // The table is attached only where the case asks for it. The last case shows
                    // that a read on an unattached reader also ends the program, naming the key.
                    reader.SetLineTable(c.table);
                }
                c.request(reader);
            },
            testing::ExitedWithCode(3), GtexErrorPattern(c.key));
    }
}

}  // namespace

// The help-topic lookup of the popup menus' Help command, against the program's help map and
// against small maps shaped for the rules the real one does not exercise.

#include <gtest/gtest.h>

#include <set>

#include "GtexTestSupport.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/HelpTopics.h"
#include "text/NameTable.h"

namespace {

struct LookupCase {
    const char* name;
    bool scanEdge;
    const char* topic;  // empty: no topic
    int32_t context;
    const char* what;
};

void ExpectLookups(GtexDatabase& help, const LookupCase* first, const LookupCase* last) {
    for (const LookupCase* c = first; c != last; ++c) {
        SCOPED_TRACE(testing::Message()
                     << c->what << ": " << c->name << (c->scanEdge ? " (scan edge)" : ""));
        const HelpTopicRef ref = FindHelpTopic(help, c->name, c->scanEdge);
        EXPECT_EQ(ref.topicId.toStdString(), c->topic);
        EXPECT_EQ(ref.IsValid(), *c->topic != '\0');
        EXPECT_EQ(ref.context, c->context);
    }
}

TEST(HelpTopicsTest, CellLogicsOfTheProgramsHelpMap) {
    const LookupCase cases[] = {
        {"CL_Mch_Freq", false, "IDH011001", 25, "a channel column"},
        {"CL_Mch_Freq", true, "IDH021001", 49, "the same column on the scan edges"},
        {"CL_Mch_TSQL_Freq", false, "IDH011009", 33, "two cell logics share a topic"},
        {"CL_Common_COMMENT", false, "IDH091044", 144, "a common setting"},
        {"CL_CloneInfo_Comment", false, "IDH111002", 150, "the last line of the map"},
        {"CL_Mch_Dup_Reverse", false, "IDH011003", 27,
         "a name that begins with an earlier line's name (CL_Mch_Dup)"},
        {"CL_Mch_Dup", false, "IDH011002", 26, "that earlier name itself"},
        {"CL_Mch_DScramble", false, "", -1, "a prefix of several names"},
        {"CL_Mch_Fre", false, "", -1, "a prefix of one name"},
        {"cl_mch_freq", false, "", -1, "names compare case-sensitively"},
        {"IDH011001", false, "", -1, "a topic identifier is not a cell logic"},
        {"CL_Misc_ChNo_0Base", true, "", -1, "only in the channel table, not the scan-edge one"},
        {"CL_Common_Beep", true, "", -1, "the scan-edge table has channel columns only"},
        {"CL_Menu_File_New", false, "", -1, "a cell logic without help"},
        {"", false, "", -1, "no cell logic"},
    };
    GtexDatabase help;
    ASSERT_TRUE(help.SetLineTable(HelpGtexTable()));
    ExpectLookups(help, std::begin(cases), std::end(cases));
}

// Context numbers that are missing or unreadable, and topic identifiers that begin alike.
const FixtureTable kSmallMap{
    "#GI_AppItem_Topic_ID",
    "CL_A\tIDH1",
    "CL_B\tIDH2",
    "CL_C\tIDH3",
    "CL_D",  // no tab: not a mapping
    "#",
    "#GI_AppItem_Context_ID",
    "IDH10\t99",  // ahead of IDH1, which is a prefix of it
    "IDH1\t7",
    "IDH3\tseven",
    "#",
    "#GI_AppItem_Topic_ID_ScanEdge",
    "CL_A\tIDH9",
    "#",
    "#GI_AppItem_Context_ID_ScanEdge",
    "#",
};

TEST(HelpTopicsTest, TopicsWithoutAUsableContextNumber) {
    const LookupCase cases[] = {
        {"CL_A", false, "IDH1", 7, "the topic is matched exactly in the context table"},
        {"CL_B", false, "IDH2", -1, "the topic has no context line"},
        {"CL_C", false, "IDH3", -1, "the context number is not decimal"},
        {"CL_D", false, "", -1, "a line without a tab maps nothing"},
        {"CL_A", true, "IDH9", -1, "the scan-edge context table is empty"},
    };
    GtexDatabase help;
    ASSERT_TRUE(help.SetLineTable(kSmallMap.Table()));
    ExpectLookups(help, std::begin(cases), std::end(cases));
}

// A misspelt cell-logic name in the help map would never be asked for: its cells would show
// the contents instead of their topic.
TEST(HelpTopicsTest, EveryNameInTheHelpMapIsACellLogic) {
    std::set<QByteArray> names;
    for (int32_t code = 0; code < CL_None; ++code) {
        names.insert(CellLogicName(code));
    }
    GtexDatabase help;
    ASSERT_TRUE(help.SetLineTable(HelpGtexTable()));
    for (const char* key : {"GI_AppItem_Topic_ID", "GI_AppItem_Topic_ID_ScanEdge"}) {
        SCOPED_TRACE(key);
        for (const QByteArray& line : help.GetText(key).split('\n')) {
            const QByteArray name = line.left(line.indexOf('\t'));
            EXPECT_TRUE(names.contains(name)) << name.constData();
        }
    }
}

}  // namespace

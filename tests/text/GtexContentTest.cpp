// The two databases compiled into the program, read through the reader as the application
// reads them, plus structural checks that keep the files consistent as they grow.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/HelpTopics.h"

namespace {

class MainGtexTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(reader.SetLineTable(MainGtexTable())); }
    GtexDatabase reader;
};

TEST_F(MainGtexTest, LinesThatCodeRequests) {
    struct Case {
        const char* key;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"GI_Sys_TreeChangeDelay", 0, "200"},
        {"GI_AppInd_Model", 1, "RT-B20"},
        {"GI_AppInd_Model", 0, "RT-A20"},
        // Past the body: the empty line after the value, then the next header.
        {"GI_Sys_TreeChangeDelay", 1, ""},
        {"GI_Sys_TreeChangeDelay", 2, "#GI_Sys_Printer_PrintingDialog"},
        {"GI_Sys_AppTitle", 0, "TL-R55"},
        {"GI_Sys_MyHelpFile", 0, "TLR55.HLP"},
        {"GI_Sys_Dialog_FOpen", 0, "qcf"},
        {"GI_Sys_Dialog_FOpen", 1, "Data files (*.qcf)|*.qcf|All files (*.*)|*.*"},
        {"GI_Sys_Printer_PrintingDialog", 2, "Cancel"},
        {"GI_Sys_Printer_Margins", 0, "15,10,5,5"},
        {"GI_App_InitialFile", 0, "TLR55.qcs"},
        // Line n of the clone error heads is the message of clone result code n.
        {"GI_Mess_CloneErr_Head", 0, "OK."},
        {"GI_Mess_CloneErr_Head", 2, "Cannot access COM %d."},
        {"GI_Mess_CloneErr_Head", 13, "Transceiver version does not match."},
        {"GI_Mess_CloneErr_Head", 16, "Please update to the latest version."},
        {"GI_Mess_CloneErr_Head", 17, "Cannot Clone."},
        {"GI_Mess_CloneErr_Head", 18, "#"},
        {"GI_Mess_CloneErr_Check", 7, "Please run the 'Initial Setup' again."},
        {"GI_Form_Main_BasicCell", 0, "{($Basic)}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " line " << c.n);
        EXPECT_EQ(reader.GetLine(c.key, c.n), QByteArray(c.expected));
    }
}

TEST_F(MainGtexTest, MultiLineMessages) {
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"GI_Mess_CloneWrite_Succeeded",
         "Cloning is succeeded.\n\nTurn the transceiver power off and on to use\n"
         "the transceiver under its new conditions."},
        {"GI_AppMess_ChangeModel", "Change model.\nAll data will be lost."},
        {"GI_Mess_Maker_Caution",
         "CAUTION ! 'Maker Reserved' is activated now.\n\n\n"
         "Use the original cloning data which you read out,\n\n"
         "otherwise the transceiver will not work properly\n\nand all items must be readjusted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(reader.GetText(c.key), QByteArray(c.expected));
    }
}

TEST(MainGtexAccessWordTest, IsKeptOutOfTheLineTable) {
    EXPECT_STREQ(MainGtexAccessWord(), "kestrel");
    const GtexLineTable& table = MainGtexTable();
    ASSERT_GT(table.count, 0);
    EXPECT_STREQ(table.lines[0], "#GI_Sys_AppTitle");
    for (int i = 0; i < table.count; ++i) {
        EXPECT_EQ(std::string_view(table.lines[i]).find("kestrel"), std::string_view::npos)
            << "line " << i;
    }
}

// The headers of a table in text order, read straight from the lines.
std::map<std::string, int> HeaderLines(const GtexLineTable& table) {
    std::map<std::string, int> headers;
    for (int i = 0; i < table.count; ++i) {
        const std::string_view line(table.lines[i]);
        if (line.size() > 1 && line[0] == '#') {
            EXPECT_TRUE(headers.emplace(std::string(line.substr(1)), i).second)
                << "key " << line.substr(1) << " repeated at line " << i;
        }
    }
    return headers;
}

TEST(MainGtexStructureTest, EndsWithTheMarkerAndEveryCellModelReferenceResolves) {
    const GtexLineTable& table = MainGtexTable();
    ASSERT_GT(table.count, 0);
    EXPECT_STREQ(table.lines[table.count - 1], "#End_Of_Ovl");
    const std::map<std::string, int> headers = HeaderLines(table);
    // A "($name)" property anywhere in a script or model applies CellModel_name; a missing
    // model would end the program when the first cell using it is parsed.
    for (int i = 0; i < table.count; ++i) {
        const std::string_view line(table.lines[i]);
        for (std::size_t at = line.find("($"); at != std::string_view::npos;
             at = line.find("($", at + 2)) {
            const std::size_t end = line.find(')', at);
            ASSERT_NE(end, std::string_view::npos) << "line " << i;
            const std::string model = "CellModel_" + std::string(line.substr(at + 2, end - at - 2));
            EXPECT_TRUE(headers.contains(model)) << model << " used at line " << i;
        }
    }
}

// Field i of a help line; the fields are separated by one tab.
QByteArray Field(const QByteArray& line, int i) {
    return line.split('\t').value(i);
}

TEST(HelpGtexTest, EveryTopicHasAContextNumber) {
    const GtexLineTable& table = HelpGtexTable();
    const std::map<std::string, int> headers = HeaderLines(table);
    ASSERT_EQ(headers.size(), 4u);
    GtexDatabase help;
    help.SetLineTable(table);
    const std::pair<const char*, bool> tables[] = {
        {"GI_AppItem_Topic_ID", false},
        {"GI_AppItem_Topic_ID_ScanEdge", true},
    };
    for (const auto& [topicKey, scanEdge] : tables) {
        SCOPED_TRACE(topicKey);
        const QList<QByteArray> topics = help.GetText(topicKey).split('\n');
        for (const QByteArray& line : topics) {
            ASSERT_EQ(line.count('\t'), 1) << line.constData();
            EXPECT_GT(FindHelpTopic(help, Field(line, 0), scanEdge).context, 0) << line.constData();
        }
    }
}

}  // namespace

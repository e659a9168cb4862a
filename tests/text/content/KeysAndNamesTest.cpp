// The database against its users: every key the catalogue lists and every key the code asks
// for exists, no stray key exists, every category and cell-logic name in a script is a name the
// parser knows, the texts that are quoted word for word are exact, and the help map reaches
// every cell logic that a sheet binds.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "ContentTestSupport.h"
#include "text/GtexTables.h"
#include "text/NameTable.h"

namespace {

// The 71 selection lists of the catalogue.
const char* const kSelectionLists[] = {
    "DTMF_CH_NO_Sel",
    "DTMF_SPEED",
    "PGR_Memory_Skip",
    "My_Callsign_Ch_No_Sel",
    "Tx_Message_Ch_No_Sel",
    "Mch_Dup",
    "Mch_Dup_Reverse",
    "Mch_Tx_Inhibit",
    "Mch_TS_Pitch",
    "Mch_RF_Power",
    "Mch_TSQL",
    "Mch_TSQL_Digital",
    "Mch_TFreq",
    "Mch_DTCS",
    "Mch_DTCS_Polarity",
    "Mch_Digital",
    "Mch_DMy_Callsign",
    "Mch_DMy_Callsign_Old",
    "Mch_DYou_Callsign",
    "Mch_DRpt1_Callsign",
    "Mch_DRpt2_Callsign",
    "Mch_DTMF",
    "Mch_PGR_Ch",
    "Mch_Scrambler",
    "Mch_Mode_NarON",
    "Mch_NameON",
    "Mch_Mode_NarOFF",
    "Mch_Scan_Skip",
    "Mch_Bank_Group",
    "Common_Backlight",
    "Common_Contrast",
    "Common_Beep",
    "Common_TOT",
    "Common_AO",
    "Common_Scan_Edge",
    "Common_Scan_Stop",
    "Common_JPN_Auto_RPT",
    "Common_USA_Auto_RPT",
    "Common_ANI_CSence",
    "Common_ANI_TOT",
    "Common_Scramble_Type",
    "Common_Scramble_Group",
    "Common_Scramble_Capture",
    "Common_Scramble_Tone",
    "Common_Digital_Data_Tx",
    "Common_Digital_Speed",
    "Common_Digital_Data_Monitor",
    "Common_GPS_AutoTx",
    "Common_Lock_Out",
    "Common_Option_SetMode",
    "Common_SQL_Delay",
    "Common_SMeter_SQL",
    "Common_CH_Disp",
    "Common_Function_Mode",
    "Common_Battery_Save",
    "Common_Power_Save",
    "Common_Monitor_Hold",
    "Common_Select_Speed",
    "Common_Mic_Simple",
    "Common_Dial_Func",
    "Common_Digital_IF",
    "Common_Digital_Reverse",
    "Misc_OnOff",
    "Misc_OnOff_I",
    "Misc_OnOff2",
    "Misc_OnOff2_I",
    "Misc_YesNo",
    "Misc_YesNo2",
    "Misc_YesNo2_I",
    "Misc_Enable",
    "Misc_Enable_I",
};

// The catalogue of the main database, family by family, in text order.
QList<QByteArray> CatalogueKeys() {
    QList<QByteArray> keys;
    // Appends prefix + name + suffix for every name and, inside that, every suffix, so the keys of
    // one name stay adjacent: {"GI_Menu_Main", "GI_ToolBar_Main"} with {"_BasicCell", "_Body"}
    // gives GI_Menu_Main_BasicCell, GI_Menu_Main_Body, GI_ToolBar_Main_BasicCell,
    // GI_ToolBar_Main_Body. The default suffix list {""} yields one key per name.
    auto add = [&keys](std::initializer_list<const char*> names, const char* prefix = "",
                       std::initializer_list<const char*> suffixes = {""}) {
        for (const char* name : names) {
            for (const char* suffix : suffixes) {
                keys.append(QByteArray(prefix) + name + suffix);
            }
        }
    };
    add({"AppTitle", "AppTitleRev", "Maker", "MyHelpFile", "Dialog_FOpen", "TreeChangeDelay",
         "Printer_PrintingDialog", "Printer_NoPrinter", "Printer_FontPoints", "Printer_Margins",
         "Printer_FrameFont"},
        "GI_Sys_");
    // The About box's product text is read by the About box though the catalogue omits it.
    add({"InitialFile", "About_Caption", "About_Button", "About_Label_Reg"}, "GI_App_");
    add({"Confirm_WriteFile",
         "Confirm_WriteAnother",
         "FileErr_Headline",
         "FileErr_FileOpen",
         "FileErr_FileAccess",
         "FileErr_Model",
         "FileErr_Extra",
         "FileErr_MapRev",
         "FileErr_Format",
         "FileErr_Coverage",
         "FileErr_Data",
         "FileErr_Newer",
         "GotoAdj",
         "DataError",
         "DataWarn",
         "Confirm_CloneWrite",
         "CloneWrite_Succeeded",
         "CloneErr_Head",
         "CloneErr_Check",
         "ModelError",
         "Maker_Caution"},
        "GI_Mess_");
    add({"Conv_Delete", "Conv_Clear", "Conv_Overwrite", "Conv_Overflow", "Conv_Overflow_Paste",
         "S_Copy", "S_Paste", "S_Delete", "S_Clear", "S_Insert", "ChangeModel", "ChangeModel_2"},
        "GI_AppMess_");
    add({"CommonTitle", "MchFuncTitle", "Model", "Opt_ComSel_Caption", "Opt_ComSel_Notice",
         "Opt_ComSel_Buttons", "Opt_ComSel_SizeOfButtons", "Opt_ComSel_OutofRange", "OutofCh",
         "CharacterEditorCaption", "Button_OkCancel", "TimerOff", "TimerOff2"},
        "GI_AppInd_");
    add({"GI_StatusPanel_Maker", "GI_Form_Main_BasicCell"});
    add({"GI_Menu_Main", "GI_ToolBar_Main", "GI_ToolBar_CEdit"}, "", {"_BasicCell", "_Body"});
    add({"GI_Tree_Main"}, "", {"_BasicCell", "_Body"});
    add({"GI_Tree_Branch_CallSign", "GI_WarningCheckList"});
    add({"NoItem", "Edit", "UpDn", "Delete", "Clear", "InsertDelete", "CopyPaste", "Channel_NO_TX",
         "fAnotherCopy", "CopyOnly"},
        "GI_PMenu_", {"_BasicCell", "_Body"});
    add({"TopPage", "TreeTop", "TreeTop2", "CloneInfo", "MemoryCH", "ScanEdge", "CallCh",
         "DTMF_Autodial", "PGR_Memory", "My_Callsign", "You_Callsign", "Repeater_Callsign",
         "Tx_Message", "Common", "Maker"},
        "GI_Sheet_", {"_Style", "_BasicCell", "_Cells"});
    // Each selection list gets its own call, so its _Style, _BasicCell and _Cells keys sit
    // together before the next list's keys; 71 lists times 3 suffixes give 213 keys.
    for (const char* name : kSelectionLists) {
        add({name}, "GI_Sheet_Sel_", {"_Style", "_BasicCell", "_Cells"});
    }
    add({"GI_AppItem_TFreq"});
    add({"ciInd",      "ciDat",       "Basic",       "BasicTree",   "i0",          "iCR",
         "iCG",        "iER",         "iChG",        "iChI",        "iChN",        "eWh",
         "iSp",        "iQp",         "iQpS",        "iSpDigital",  "iSpScramble", "iSpDtmf",
         "iQpDigital", "iSpDigitalS", "iQpDigitalS", "iQpScramble", "iQpDtmf",     "iSpMyCallSign",
         "iSpL",       "tipsS",       "bMn",         "tipsM"},
        "CellModel_");
    // The end marker is appended last, so the order check at the end of the catalogue test
    // requires the table to end with it.
    keys.append("End_Of_Ovl");
    return keys;
}

// Joins keys for failure messages only; an empty list gives an empty string.
QString Listed(const QList<QByteArray>& keys) {
    QStringList names;
    for (const QByteArray& key : keys) {
        names.append(QString::fromLatin1(key));
    }
    return names.join(QStringLiteral(", "));
}

TEST(CatalogueTest, HoldsExactlyTheCatalogueKeysInCatalogueOrder) {
    const QList<QByteArray> expected = CatalogueKeys();
    // Guards the builder itself: 11 + 4 + 21 + 12 + 13 + 2 + 6 + 2 + 2 + 20 + 45 + 213 + 1 + 28 =
    // 380 keys, plus End_Of_Ovl. ASSERT stops the test so a miscounted catalogue does not produce
    // a flood of misleading set differences.
    ASSERT_EQ(expected.size(), 381);  // 380 entries and the end marker
    const QList<QByteArray> actual = TableKeys(MainGtexTable());
    // Sets turn the two difference scans into lookups; the lists are kept for the order
    // comparison.
    const QSet<QByteArray> expectedSet(expected.begin(), expected.end());
    const QSet<QByteArray> actualSet(actual.begin(), actual.end());
    QList<QByteArray> missing;
    QList<QByteArray> unexpected;
    for (const QByteArray& key : expected) {
        if (!actualSet.contains(key)) {
            missing.append(key);
        }
    }
    for (const QByteArray& key : actual) {
        if (!expectedSet.contains(key)) {
            unexpected.append(key);
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "missing: " << Listed(missing).toStdString();
    EXPECT_TRUE(unexpected.isEmpty())
        << "not in the catalogue: " << Listed(unexpected).toStdString();
    // Order is compared only when both sets agree, so one misplaced key is not reported twice.
    // QList equality also compares sizes, so a key stored twice in the table fails here under the
    // order message.
    if (missing.isEmpty() && unexpected.isEmpty()) {
        EXPECT_EQ(actual, expected) << "same keys, different order";
    }
}

// String literals "GI_..." and "CellModel_..." in the program's sources are keys it requests,
// from the main database or from the help map. The bit-set editor and the EEPROM debug window
// build their sheets from scripts they generate themselves, and a literal "#KEY..." is the
// header of such a script, so requests under those keys are not the databases'.
TEST(CatalogueTest, EveryKeyTheCodeRequestsExists) {
    // The source root comes from the build's TLR55_SOURCE_DIR definition joined to "/src" by
    // literal concatenation.
    const QString root = QStringLiteral(TLR55_SOURCE_DIR "/src");
    // Matches a whole quoted literal: an optional '#', then GI_ or CellModel_, then identifier
    // characters up to the closing quote. "GI_Sheet_Common" captures GI_Sheet_Common and
    // "#GI_Sheet_X" captures #GI_Sheet_X; a literal with any other character before its closing
    // quote is not matched at all.
    const QRegularExpression literal(QStringLiteral("\"(#?(?:GI_|CellModel_)[A-Za-z0-9_]*)\""));
    // QMap keeps keys sorted, so failures come out in key order, and only the first requesting
    // file is remembered.
    QMap<QString, QString> requested;  // key -> first file that requests it
    // Stems of scripts the program generates itself; keys found after a '#' are added to them
    // during the scan.
    QStringList generated = {QStringLiteral("GI_Sheet_FBitsR"),
                             QStringLiteral("GI_Sheet_EeDebugWin")};
    // Only .cpp files are scanned, recursively; literals in headers are not collected.
    QDirIterator files(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    int fileCount = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++fileCount;
        // Latin-1 maps every byte to one character, so any file decodes and a key's bytes survive
        // unchanged.
        const QString text = QString::fromLatin1(file.readAll());
        for (auto match = literal.globalMatch(text); match.hasNext();) {
            const QString key = match.next().captured(1);
            // A '#' literal is a generated script's header, recorded without the '#' so requests
            // under it can be excused below.
            if (key.startsWith('#')) {
                generated.append(key.mid(1));
            } else if (!key.endsWith('_') && !requested.contains(key)) {
                // Stores the path relative to the root: the root's length plus one drops the root
                // and its separator.
                requested.insert(key, path.mid(root.size() + 1));
            }
        }
    }
    // Without these guards a wrong root or a regex that matched nothing would let the check loop
    // pass with nothing checked.
    ASSERT_GT(fileCount, 0) << "no sources under " << root.toStdString();
    ASSERT_FALSE(requested.isEmpty());

    // Both tables go into one set: a request is satisfied by a key in either database.
    QList<QByteArray> keys = TableKeys(MainGtexTable());
    keys.append(TableKeys(HelpGtexTable()));
    const QSet<QByteArray> present(keys.begin(), keys.end());
    for (auto it = requested.cbegin(); it != requested.cend(); ++it) {
        const QByteArray key = it.key().toLatin1();
        // Excused when some generated header starts with the requested key, i.e. the request is
        // that header or a prefix of it; "GI_Sheet_FBitsR" excuses a request for GI_Sheet_FBitsR.
        const bool ownScript =
            std::any_of(generated.cbegin(), generated.cend(),
                        [&](const QString& h) { return h.startsWith(it.key()); });
        // A script is requested by its stem: the menu, tree and sheet builders add the suffixes.
        const bool found = present.contains(key) || present.contains(key + "_BasicCell");
        EXPECT_TRUE(found || ownScript)
            << key.constData() << " requested by " << it.value().toStdString();
    }
}

// Every CL_ and CT_ name in a script line of either database, and every other binding name.
QSet<QByteArray> ScriptNames(const GtexLineTable& table) {
    // Qualified bindings yield the name after the dot; the catalogue keys are not read here, only
    // the script lines.
    QSet<QByteArray> names;
    // Any CL_ or CT_ token anywhere in a line counts, not only inside bindings.
    const QRegularExpression token(QStringLiteral("\\b(C[LT]_[A-Za-z0-9_]*)"));
    // Captures the name after "(%", skipping an optional "Name." qualifier. "(%CT_Func.CL_X)"
    // captures CL_X; in "(%CT_Conv.)" nothing follows the dot, so the qualifier is not taken and
    // CT_Conv itself is captured. Binding names with other prefixes are captured too and must also
    // be known.
    const QRegularExpression binding(QStringLiteral("\\(%(?:[A-Za-z0-9_]+\\.)?([A-Za-z0-9_]+)"));
    for (int i = 0; i < table.count; ++i) {
        const QString line = QString::fromLatin1(table.lines[i]);
        // Lines beginning with '#' are not scanned for names.
        if (line.startsWith('#')) {
            continue;
        }
        for (auto m = token.globalMatch(line); m.hasNext();) {
            names.insert(m.next().captured(1).toLatin1());
        }
        for (auto m = binding.globalMatch(line); m.hasNext();) {
            names.insert(m.next().captured(1).toLatin1());
        }
    }
    return names;
}

TEST(NameTest, EveryCategoryAndCellLogicNameInTheScriptsIsKnown) {
    // The four category names; all other accepted names come from the cell-logic table.
    QSet<QByteArray> known = {"CT_Null", "CT_PopupMenu", "CT_Conv", "CT_Func"};
    // Codes below CL_None form the fixed list. The ASSERT that follows also proves its 206 names
    // are distinct and none equals a category name.
    for (int code = 0; code < CL_None; ++code) {
        known.insert(CellLogicName(code));
    }
    ASSERT_EQ(known.size(), 4 + 206);
    // The application's own menu items follow the fixed list.
    for (int code = CL_None + 1; code < kCellLogicEnd; ++code) {
        known.insert(CellLogicName(code));
    }
    ASSERT_EQ(known.size(), 4 + 206 + 8);
    // Both databases are checked against the same set; the non-empty ASSERT catches regexes that
    // stop matching.
    for (const GtexLineTable* table : {&MainGtexTable(), &HelpGtexTable()}) {
        const QSet<QByteArray> names = ScriptNames(*table);
        ASSERT_FALSE(names.isEmpty());
        for (const QByteArray& name : names) {
            EXPECT_TRUE(known.contains(name)) << name.constData();
        }
    }
}

TEST(QuotedTextTest, LinesAreExact) {
    struct Case {
        const char* key;
        int line;
        const char* expected;
    };
    const Case cases[] = {
        {"GI_Sys_AppTitleRev", 0, "TL-R55 Rev.1.1"},
        {"GI_Sys_Maker", 0, "Arvi Inc."},
        {"GI_Sys_Printer_NoPrinter", 0,
         "No printer is found. Install a printer or check the connection, etc."},
        {"GI_Sys_Printer_PrintingDialog", 0, "Print"},
        {"GI_Sys_Printer_PrintingDialog", 1, "Now Printing"},
        {"GI_Sys_Printer_FontPoints", 0, "9"},
        {"GI_Sys_Printer_FrameFont", 0, "14"},
        {"GI_App_About_Caption", 0, "About TL-R55"},
        {"GI_App_About_Button", 0, "OK"},
        {"GI_App_About_Label_Reg", 0, ""},
        {"GI_App_About_Label_Reg", 1, "TL-R55 Revision 1.1"},
        {"GI_Mess_Confirm_WriteFile", 0, "Save changes to %s?"},
        {"GI_Mess_Confirm_WriteAnother", 0, "Save changes ?"},
        {"GI_Mess_Confirm_CloneWrite", 0, "Write to transceiver. Are you sure?"},
        // File error texts by result code 1..9.
        {"GI_Mess_FileErr_Headline", 0, "File error."},
        {"GI_Mess_FileErr_FileOpen", 0, "Cannot open the file."},
        {"GI_Mess_FileErr_FileAccess", 0, "Cannot access the file."},
        {"GI_Mess_FileErr_Model", 0, "Illegal data."},
        {"GI_Mess_FileErr_Extra", 0, "Illegal data."},
        {"GI_Mess_FileErr_MapRev", 0, "Incompatible data."},
        {"GI_Mess_FileErr_Format", 0, "Illegal data."},
        {"GI_Mess_FileErr_Coverage", 0, "There is not enough data."},
        {"GI_Mess_FileErr_Data", 0, "Illegal data."},
        {"GI_Mess_FileErr_Newer", 0, "Please update to the latest version."},
        // Clone error heads by result code, and the check lines they list.
        {"GI_Mess_CloneErr_Head", 1, "Cannot Clone."},
        {"GI_Mess_CloneErr_Head", 3, "COM buffer overflow."},
        {"GI_Mess_CloneErr_Head", 4, "Cannot access COM port."},
        {"GI_Mess_CloneErr_Head", 5, "No answer from transceiver."},
        {"GI_Mess_CloneErr_Head", 6, "Illegal data."},
        {"GI_Mess_CloneErr_Head", 7, "Data counter error."},
        {"GI_Mess_CloneErr_Head", 8, "There is not enough data."},
        {"GI_Mess_CloneErr_Head", 9, "Data overflow."},
        {"GI_Mess_CloneErr_Head", 10, "Cannot write cloning data."},
        {"GI_Mess_CloneErr_Head", 11, "Illegal information."},
        {"GI_Mess_CloneErr_Head", 12, "Illegal information."},
        {"GI_Mess_CloneErr_Head", 14, "Connected transceiver is not compatible model."},
        {"GI_Mess_CloneErr_Head", 15, "Illegal data."},
        {"GI_Mess_CloneErr_Check", 0, "Check the following:"},
        {"GI_Mess_CloneErr_Check", 1, " - The COM port settings."},
        {"GI_Mess_CloneErr_Check", 2, " - Cloning cable connections."},
        {"GI_Mess_CloneErr_Check", 3, " - transceiver power is ON."},
        {"GI_Mess_CloneErr_Check", 4,
         " - Appropriate cloning software for the transceiver is being used."},
        {"GI_Mess_CloneErr_Check", 5, " - The revision number of the transceiver."},
        {"GI_Mess_CloneErr_Check", 6,
         "The transceiver cannot be programmed with the current setting."},
        {"GI_Mess_CloneErr_Check", 8, "#"},
        {"GI_AppMess_Conv_Delete", 0, "Deleting. Are you sure?"},
        {"GI_AppMess_Conv_Clear", 0, "Clearing. Are you sure?"},
        {"GI_AppMess_Conv_Overwrite", 0, "Overwriting. Are you sure?"},
        // Status texts start with a space.
        {"GI_AppMess_S_Copy", 0, " Copied"},
        {"GI_AppMess_S_Paste", 0, " Pasted"},
        {"GI_AppMess_S_Delete", 0, " Deleted"},
        {"GI_AppMess_S_Clear", 0, " Cleared"},
        {"GI_AppMess_S_Insert", 0, " Inserted"},
        // Title lines by title index.
        {"GI_AppInd_CommonTitle", 0, " Common Setting"},
        {"GI_AppInd_CommonTitle", 1, " Func+[F-1] Setting"},
        {"GI_AppInd_CommonTitle", 2, " Func+[F-2] Setting"},
        {"GI_AppInd_MchFuncTitle", 0, " Memory CH"},
        {"GI_AppInd_MchFuncTitle", 1, " Program scan edge"},
        {"GI_AppInd_MchFuncTitle", 2, " CALL CH"},
        {"GI_AppInd_MchFuncTitle", 3, " My Call Sign"},
        {"GI_AppInd_MchFuncTitle", 4, " Func+[F-1] Frequency"},
        {"GI_AppInd_MchFuncTitle", 5, " Func+[F-2] Frequency"},
        {"GI_AppInd_Opt_ComSel_Caption", 0, "COM Port"},
        {"GI_AppInd_Opt_ComSel_Notice", 0, "Enter COM Port number. (1 - 256)"},
        {"GI_AppInd_Opt_ComSel_Buttons", 0, "OK"},
        {"GI_AppInd_Opt_ComSel_Buttons", 1, "Cancel"},
        {"GI_AppInd_Opt_ComSel_SizeOfButtons", 0, "Cancel+++"},
        {"GI_AppInd_Opt_ComSel_OutofRange", 0, "The numerical value is outside the range."},
        {"GI_AppInd_Button_OkCancel", 0, "OK"},
        {"GI_AppInd_Button_OkCancel", 1, "Cancel"},
        {"GI_StatusPanel_Maker", 0, "****** Maker Reserved ******"},
        {"GI_Menu_Main_BasicCell", 0, "{($Basic)}"},
        {"GI_Tree_Main_BasicCell", 0, "{($BasicTree)}"},
        {"GI_PMenu_NoItem_BasicCell", 0, "{($Basic)}"},
        {"GI_PMenu_Edit_BasicCell", 0, "{($Basic)(%CT_PopupMenu.)}"},
        {"GI_Sheet_MemoryCH_BasicCell", 0,
         "{($Basic)(%CT_Conv.)(PopupMenu=GI_PMenu_Channel_NO_TX)}"},
        {"GI_Sheet_MemoryCH_Style", 0,
         "(TitleColor=clNavy)(TitleFont=DEFAULT_CHARSET,,clYellow,16,,fsBold,)"
         "(TitleString= Memory Channel)(FixedCols=3)(FixedRows=5)(MultiSelect=Line)"},
        {"GI_Sheet_Sel_Mch_Dup_Style", 0, ""},
        {"GI_Sheet_Sel_Mch_Dup_BasicCell", 0, "{($Basic)($bMn)}"},
    };
    // One database serves all cases; GetLine's result is compared byte for byte.
    MainDatabase db;
    for (const Case& c : cases) {
        // Tags every failure with its key and line, since several cases share a key.
        SCOPED_TRACE(testing::Message() << c.key << " line " << c.line);
        EXPECT_EQ(db.Reader().GetLine(c.key, c.line), QByteArray(c.expected));
    }
}

// GetText returns the lines of an entry joined by '\n', with no newline after the last one, as the
// single-line ComSel_Notice case shows.
TEST(QuotedTextTest, MultiLineTextsAreExact) {
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"GI_Mess_DataError",
         "Setting error is found.\nCheck the items that 'x' mark is displayed."},
        {"GI_Mess_DataWarn", "Setting warning is found.\nWrite to transceiver. Are you sure?"},
        {"GI_Mess_ModelError",
         "The wrong transceiver version is connected.\nConfirm the transceiver version."},
        {"GI_AppMess_Conv_Overflow",
         "CH overflow.\nThe channel contents at the bottom line in this sheet will be deleted.\n"
         "Are you sure?"},
        {"GI_AppMess_Conv_Overflow_Paste",
         "CH overflow.\nSome of the copied channel contents won't be pasted in the list.\n"
         "Are you sure?"},
        {"GI_AppInd_Opt_ComSel_Notice", "Enter COM Port number. (1 - 256)"},
        {"GI_AppInd_Model", "RT-A20\nRT-B20"},
    };
    // Each key is read whole and compared as one byte string.
    MainDatabase db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(db.Reader().GetText(c.key), QByteArray(c.expected));
    }
}

TEST(QuotedTextTest, ToneListEndsWithUserAndOff) {
    MainDatabase db;
    // Newlines are deleted rather than turned into commas, so values split across lines rejoin,
    // and a line break must not stand in for a separator.
    const QByteArray joined = db.Reader().GetText("GI_AppItem_TFreq").replace('\n', "");
    const QList<QByteArray> values = joined.split(',');
    // 52 values: 50 tone frequencies starting at 67.0, then USER and OFF. A trailing comma would
    // add an empty 53rd value and fail here.
    ASSERT_EQ(values.size(), 52);
    EXPECT_EQ(values.front(), "67.0");
    // mid(48) takes the last four values, 52 - 48 = 4: the two highest tones, then the two words.
    EXPECT_EQ(values.mid(48), (QList<QByteArray>{"250.3", "254.1", "USER", "OFF"}));
}

// A topic entry as a map from cell-logic name (or topic) to its second field.
QMap<QByteArray, QByteArray> HelpMap(GtexDatabase& help, const char* key) {
    QMap<QByteArray, QByteArray> map;
    for (int n = 0;; ++n) {
        const QByteArray line = help.GetLine(key, n);
        if (line.startsWith('#')) {
            return map;
        }
        // Each line must hold exactly two tab-separated fields; value() yields an empty field
        // instead of failing when one is absent.
        const QList<QByteArray> fields = line.split('\t');
        EXPECT_EQ(fields.size(), 2) << key << ": " << line.constData();
        // A repeated first field is reported; insert then keeps the later second field.
        EXPECT_FALSE(map.contains(fields.value(0))) << key << ": " << line.constData();
        map.insert(fields.value(0), fields.value(1));
    }
}

TEST(HelpMapTest, EveryCellLogicBoundBySheetHasADistinctContext) {
    // The help map is its own table, loaded into a plain database rather than the main one.
    GtexDatabase help;
    help.SetLineTable(HelpGtexTable());
    const auto topics = HelpMap(help, "GI_AppItem_Topic_ID");
    const auto contexts = HelpMap(help, "GI_AppItem_Context_ID");
    const auto edgeTopics = HelpMap(help, "GI_AppItem_Topic_ID_ScanEdge");
    const auto edgeContexts = HelpMap(help, "GI_AppItem_Context_ID_ScanEdge");

    // Context numbers name distinct topics of one help file.
    QSet<QByteArray> numbers;
    for (const auto* map : {&contexts, &edgeContexts}) {
        for (const QByteArray& number : *map) {
            EXPECT_FALSE(numbers.contains(number)) << "context " << number.constData() << " twice";
            numbers.insert(number);
        }
    }

    MainDatabase db;
    // Captures the CL_ name of a binding with an optional CT_ qualifier: "%CT_Conv.CL_Mch_Dup" and
    // "%CL_Mch_Dup" both give CL_Mch_Dup.
    const QRegularExpression binding(QStringLiteral("%(?:CT_[A-Za-z]+\\.)?(CL_[A-Za-z0-9_]+)"));
    for (const QByteArray& key : TableKeys(MainGtexTable())) {
        // Only main sheets' _Cells scripts are scanned; selection sheets and the _Style and
        // _BasicCell keys are skipped.
        if (!key.startsWith("GI_Sheet_") || key.startsWith("GI_Sheet_Sel_") ||
            !key.endsWith("_Cells")) {
            continue;
        }
        for (const QByteArray& line : db.Body(key)) {
            for (auto m = binding.globalMatch(QString::fromLatin1(line)); m.hasNext();) {
                const QByteArray logic = m.next().captured(1).toLatin1();
                SCOPED_TRACE(testing::Message() << key.constData() << ": " << logic.constData());
                // Two lookups chain: the topic map takes the logic name to a topic, and that topic
                // must be a key of the context map. A missing link at either step fails.
                EXPECT_TRUE(contexts.contains(topics.value(logic)));
                // Scan-edge rows look the memory columns up in the scan-edge pair.
                if (key == "GI_Sheet_ScanEdge_Cells" && logic.startsWith("CL_Mch_")) {
                    EXPECT_TRUE(edgeContexts.contains(edgeTopics.value(logic)));
                }
            }
        }
    }
}

}  // namespace

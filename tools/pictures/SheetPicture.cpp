// The memory-channel sheet's grid on its own, over the default image of an RT-A20 with
// channel 0 in use.

#include <QApplication>

#include "Pictures.h"
#include "base/EventBus.h"
#include "data/CellDispatcher.h"
#include "data/ChannelRecord.h"
#include "data/DefaultImageTable.h"
#include "data/ImageMap.h"
#include "data/SheetExport.h"
#include "text/GtexDatabase.h"
#include "text/GtexTables.h"
#include "text/SheetModel.h"
#include "ui/SheetGrid.h"

QImage MemorySheetPicture() {
    EventBus bus;
    // The bus is the instance only while the picture is drawn; it is set back to null before bus
    // goes out of scope.
    EventBus::SetInstance(&bus);
    GtexDatabase database;
    database.SetLineTable(MainGtexTable());
    ImageDispatchContext context(database);
    context.setup.modelIndex = 0;
    context.setup.destinationCode = 1;
    // The default document for model 0 and destination 1, into which channel 0 is then encoded as
    // in use.
    context.StartDefaultDocument();
    ChannelRecord channel;
    channel.kind = ChannelKindForModel(0);
    channel.index = 0;
    channel.inUse = 1;
    channel.rxFrequency = 145000000;
    channel.bank = kBankNone;
    EncodeRecord(context.working, channel);

    CellDispatcher dispatcher(context);
    SheetEnvironment environment;
    environment.database = &database;
    environment.modelIndex = 0;
    environment.destinationCode = 1;
    std::unique_ptr<SheetModel> sheet =
        CreateSheet("[St_ColCut]GI_Sheet_MemoryCH,0,0", environment);
    sheet->Build();
    QImage picture;
    {
        SheetGrid grid(*sheet, environment, dispatcher);
        grid.resize(1000, 600);
        grid.show();
        // Shown, activated, focused and its events processed, so the grabbed image is the grid as
        // painted with focus.
        grid.activateWindow();
        grid.setFocus();
        QApplication::processEvents();
        picture = grid.grab().toImage();
    }
    EventBus::SetInstance(nullptr);
    return picture;
}

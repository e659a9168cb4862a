#pragma once

#include "text/GtexDatabase.h"
#include "text/GtexTables.h"

/// The program's own text database, attached once, for tests that build real sheets and menus.
inline GtexDatabase& MainDatabase() {
    static GtexDatabase database;
    static const bool attached = database.SetLineTable(MainGtexTable());
    (void)attached;
    return database;
}

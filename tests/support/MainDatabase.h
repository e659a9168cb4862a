#pragma once

#include "text/GtexTables.h"
#include "text/cmcGTex.h"

/// The program's own text database, attached once, for tests that build real sheets and menus.
inline cmcGTex& MainDatabase() {
    static cmcGTex database;
    static const bool attached = database.SetLineTable(MainGtexTable());
    (void)attached;
    return database;
}

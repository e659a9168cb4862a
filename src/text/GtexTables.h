// The two text databases compiled into the program (texts and scripts, context help) and the
// About box's access word.
#pragma once

#include "text/GtexLineTable.h"

// The two text databases compiled into the program. Their sources are src/text/gtex/*.gtex;
// gtexgen turns each into a line table at build time.

/// All texts, messages and layout scripts of the application.
const GtexLineTable& MainGtexTable();

/// The context-help map: cell-logic name to help topic, help topic to context number.
const GtexLineTable& HelpGtexTable();

/// The maker-mode access word kept ahead of the main database's first entry. It is not part
/// of the line table, so no lookup can reach it; only the About box reads it.
const char* MainGtexAccessWord();

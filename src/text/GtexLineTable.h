// GtexLineTable: a text database as a plain table of lines, embedded or built at run time.
#pragma once

/// A text database as an ordered table of 8-bit lines without line terminators; line numbers
/// count from 0. The table ends after `count` lines or at the first null entry, whichever comes
/// first. The lines are not owned: the embedded tables are static, and a caller that builds a
/// table at run time keeps its lines alive as long as a reader uses them.
struct GtexLineTable {
    const char* const* lines;
    int count;
};

#pragma once

#include "report/layout.h"

namespace qb::report {

inline bool isEmptyCell(const LayoutCell& cell)
{
    return cell.text.isEmpty() && (cell.value.isNull() || !cell.value.isValid());
}

// Group and total rows carry a label besides their totals. Every export puts the label over the
// row's leading empty cells, so that it never hides a total; a row whose first column holds a
// total gets its label on a line of its own (where the format has room for one).
inline int leadingEmptyCells(const LayoutRow& row, int columnCount)
{
    int count = 0;
    while (count < columnCount && (count >= row.cells.size() || isEmptyCell(row.cells.at(count))))
        ++count;
    return count;
}

inline const LayoutCell& cellAt(const LayoutRow& row, int column)
{
    static const LayoutCell empty;
    return column < row.cells.size() ? row.cells.at(column) : empty;
}

} // namespace qb::report

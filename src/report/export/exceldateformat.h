#pragma once

#include <QString>

namespace qb::report {

// A column's date format in Qt's notation (dd.MM.yyyy, yyyy-MM-dd HH:mm, d MMMM yyyy,
// h:mm AP) written in Excel's number-format notation (dd\.mm\.yyyy, yyyy\-mm\-dd hh:mm, ...),
// so that a spreadsheet shows its dates as the report does. Letters that are not codes and
// quoted texts become literals; what Excel has no code for (the time zone) is left out.
QString excelDateFormat(const QString& qtFormat);

} // namespace qb::report

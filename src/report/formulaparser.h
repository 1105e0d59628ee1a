#pragma once

#include "report/formulanode.h"

#include <QString>

#include <memory>

namespace qb::report {

// Parses a record selection formula into a tree. An empty or blank formula gives no tree (every
// row is selected). Throws ReportError FormulaSyntax with the position of the fault.
std::unique_ptr<FormulaNode> parseFormula(const QString& text);

} // namespace qb::report

#pragma once

#include <QString>

namespace qb {

// One line on the process's standard error, "Quillbay: " and the text: where a scheduler with
// nobody at its screen says what it could not say otherwise.
void TellStandardError(const QString &text);

} // namespace qb

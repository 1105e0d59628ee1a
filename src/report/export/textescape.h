#pragma once

#include <QString>

namespace qb::report {

// Escapes a text for HTML element content and quoted attribute values alike.
QString escapeHtml(const QString& text);

// Escapes a text for RTF: control characters of RTF, and everything beyond ASCII as \u.
QString escapeRtf(const QString& text);

} // namespace qb::report

#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace qb {

// The recipients (elements 1..n, element 0 unused) and the exported files (elements 1..20) of
// the package run in progress; the package mail reads them. They keep the last package's values
// after a pass.
extern QStringList g_Recipients;
extern std::array<QString, 21> g_Attach;

inline constexpr int MaxPackageAttachments = 20;

void ClearAttachments();

} // namespace qb

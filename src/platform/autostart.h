#pragma once

#include <QString>
#include <QStringList>

namespace qb {

// An XDG autostart entry ($XDG_CONFIG_HOME/autostart/<name>.desktop): the desktop starts its
// command at each log-on.
class Autostart
{
public:
    static QString folder();
    static QString filePath(const QString &name);
    // The Exec line for the program and its arguments, quoted as the desktop entry format asks.
    static QString execLine(const QString &program, const QStringList &arguments);
    // Writes the entry at once (a reader never sees half a file); false when it cannot be written.
    static bool write(const QString &name, const QString &displayName, const QString &program,
                      const QStringList &arguments);
};

} // namespace qb

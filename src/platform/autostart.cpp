/*
 * Writes a desktop entry that starts a program at log-on. write() makes the folder, builds the
 * text and replaces the file in one step. The command passes two layers in a fixed order:
 * execLine() quotes each argument for the Exec key, then escapeValue() escapes the whole line as a
 * desktop entry string.
 */
#include "platform/autostart.h"

#include <QDir>
#include <QSaveFile>

namespace qb {

namespace {
QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path is ignored like an unset one, as the XDG rules ask.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QLatin1String("/.config");
}

// One argument as the Exec key wants it: quoted when it holds anything but plain characters,
// with the reserved characters escaped inside the quotes.
QString quoteArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs its quotes, or it would vanish from the line.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument)
        if (reserved.contains(c))
            needsQuotes = true;
    QString quoted;
    for (QChar c : argument) {
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                            || c == QLatin1Char('\\')))
            quoted += QLatin1Char('\\');
        // A single % starts a field code such as %f, so it is doubled with or without quotes: 50%
        // $x becomes "50%% \$x".
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return needsQuotes ? QLatin1Char('"') + quoted + QLatin1Char('"') : quoted;
}

// The general escapes of a desktop entry's string values come on top of the Exec quoting.
QString escapeValue(const QString &value)
{
    QString escaped = value;
    // Backslashes go first; later, this would double the ones added for newline and tab. The \$
    // from the quoting becomes \\$ in the file.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    escaped.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return escaped;
}
} // namespace

QString Autostart::folder() { return configHome() + QLatin1String("/autostart"); }

QString Autostart::filePath(const QString &name) { return folder() + QLatin1Char('/') + name + QLatin1String(".desktop"); }

QString Autostart::execLine(const QString &program, const QStringList &arguments)
{
    QStringList parts{quoteArgument(program)};
    for (const QString &argument : arguments)
        parts.append(quoteArgument(argument));
    return parts.join(QLatin1Char(' '));
}

bool Autostart::write(const QString &name, const QString &displayName, const QString &program,
                      const QStringList &arguments)
{
    if (!QDir().mkpath(folder()))
        return false;
    QSaveFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString text = QLatin1String("[Desktop Entry]\nType=Application\nName=") + escapeValue(displayName)
        + QLatin1String("\nExec=") + escapeValue(execLine(program, arguments))
        + QLatin1String("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    // The result needs no check here: QSaveFile remembers a failed write, and commit() then
    // returns false and leaves an existing entry as it was.
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace qb

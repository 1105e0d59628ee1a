/*
 * Gives the editors and the runs their hourglass, error box, wait, field splitting, shell call and
 * folder picker, reaching the screen and the desktop through the seams held in context(). A
 * missing busy, message, folder or shell seam is tolerated: the call then does nothing or reports
 * failure. ShellOpen ties the shell helpers together: it picks between starting this program and
 * opening a document, turns exceptions into a code, and leaves the text for a failing code in
 * g_ShellError.
 */
#include "engine/sharedprocedures.h"

#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace qb {

QObject *ActiveDeskList()
{
    // While the history window is active g_CurDesk is no slot of the list: no list is active.
    if (g_CurDesk < 0 || g_CurDesk >= g_Desks.size())
        return nullptr;
    // The slot holds a guarded pointer, so a desk window that has been destroyed reads as null
    // here, as does a slot that was only padded.
    QObject *desk = g_Desks.at(g_CurDesk).data();
    return desk ? desk->findChild<QObject *>(QStringLiteral("lsvDesk")) : nullptr;
}

void SetBusy(bool Busy)
{
    EngineContext &ctx = context();
    if (!ctx.busy)
        return;
    // The screen is switched even when no desk is active; the list follows only when
    // ActiveDeskList finds one at this moment.
    ctx.busy->setScreenBusy(Busy);
    if (QObject *list = ActiveDeskList())
        ctx.busy->setWidgetBusy(list, Busy);
}

void ShowError(const QString &Description, int Number)
{
    MessagePrompt *messages = context().prompts.messages;
    if (!messages)
        return;
    messages->showMessage(QLatin1String("Quillbay encountred an error. ") + Description + QLatin1String(" [")
                              + QString::number(Number) + QLatin1Char(']'),
                          AppTitle, MessageIcon::Exclamation, MessageButtons::OK);
}

QString StripQuotes(const QString &text)
{
    // Works on a copy, so the caller's text stays as it was: "O'Neil's" gives "ONeils". Double
    // quotes are kept.
    QString stripped = text;
    stripped.remove(QLatin1Char('\''));
    return stripped;
}

void Pause(double Seconds)
{
    const Clock *clock = context().clock;
    // Both ends of the wait are cut to whole seconds. Started at 10:00:00.900, Pause(2) aims at
    // 10:00:02 and so lasts about 1.1 seconds.
    auto wholeSecondNow = [clock] {
        QDateTime now = clock->now();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        return now;
    };
    // The fraction is dropped, 2.9 counting as 2; zero or a negative number makes the loop below
    // end at once.
    const qint64 seconds = static_cast<qint64>(Seconds);
    const QDateTime target = wholeSecondNow().addSecs(seconds);
    // A clock that stands still (a test's fixed clock) must not hold the program for ever: the
    // wait also ends once that many seconds have really gone by.
    QElapsedTimer elapsed;
    elapsed.start();
    while (target > wholeSecondNow() && elapsed.elapsed() < seconds * 1000) {
        // Handlers run inside this call, so state the caller shares with window events may have
        // changed when Pause returns.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A short sleep keeps the wait from taking a whole processor; events still run often.
        QThread::msleep(5);
    }
}

QString GetField(const QString &Text, int Index, QChar Delim)
{
    qsizetype position = 0;
    // Each turn steps past one delimiter, and a search that finds none goes back to the start.
    // With "a;b;c", index 2 starts at position 2 and gives "b"; index 4 goes 2, 4, 0 and gives "a"
    // again.
    for (int i = 1; i < Index; ++i) {
        const qsizetype found = Text.indexOf(Delim, position);
        position = found >= 0 ? found + 1 : 0;
    }
    const qsizetype found = Text.indexOf(Delim, position);
    // A last field has no delimiter after it and runs to the end of the text. Position 0 is
    // treated the same way: ";a" with index 1 gives ";a", with index 2 "a".
    const qsizetype end = (found < 0 || found == 0) ? Text.size() : found;
    return Text.mid(position, end - position);
}

QString GetField(const QString &Text, int Index, const QString &Delim)
{
    // Only the first character of the delimiter counts; an empty one leaves nothing to split at,
    // so the whole text comes back.
    return Delim.isEmpty() ? Text : GetField(Text, Index, Delim.at(0));
}

QString ShellErrorText(int code)
{
    // Codes 0 and 8 share one text, and a code without a case of its own, such as 1 or 4, gets the
    // general text at the end.
    switch (code) {
    case 0:
    case 8: return QStringLiteral("Out of memory");
    case 2: return QStringLiteral("File not found");
    case 3: return QStringLiteral("Path not found");
    case 5: return QStringLiteral("Path/file access error");
    case 11: return QStringLiteral("The executable is invalid or corrupt");
    case 26: return QStringLiteral("A sharing violation occured");
    case 27: return QStringLiteral("This file does not have a valid association");
    case 28: return QStringLiteral("The file could not be opened due to a time out. Please try again in a moment");
    case 29: return QStringLiteral("The file could not be opened because the DDE transaction failed. Please try again in a moment.");
    case 30: return QStringLiteral("The file could not be opened because the target application is busy. Please try again in a moment.");
    case 31: return QStringLiteral("No application is associated with this file type.");
    case 32: return QStringLiteral("The specified dynamic-link library was not found.");
    default: return QStringLiteral("An error occurred occurred whilst trying to open or print the selected file.");
    }
}

namespace {
// The one program ShellOpen starts instead of opening: this program's own executable in the
// program folder ("Load Editor..."). Every other file is a document for the desktop's opener.
bool isOwnProgram(const QString &file)
{
    // Both paths are made absolute and cleaned before they are compared, so "/opt/q/../q/qbx"
    // matches "/opt/q/qbx". A relative name is taken from the current directory, and letter case
    // counts.
    const auto cleaned = [](const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); };
    return !file.isEmpty() && cleaned(file) == cleaned(ProgramFile(QStringLiteral("qbx")));
}

int startOwnProgram(Shell &shell, const QString &file, const QString &params)
{
    if (shell.startProgram(file, QProcess::splitCommand(params)))
        return shellcode::Success;
    // The start itself gives no reason for failing, so the file's presence decides which code, and
    // thus which text, the caller sees.
    return QFileInfo::exists(file) ? shellcode::BadFormat : shellcode::FileNotFound;
}
} // namespace

bool ShellOpen(const QString &File, int ShowCmd, const QString &Params, const QString &Dir, const QString &Verb,
               QObject *hWnd)
{
    Q_UNUSED(hWnd);
    // This value reaches the shell only in the request with parameters or a directory; the plain
    // request below passes 1 whatever ShowCmd is.
    if (File.toUpper().contains(QLatin1String(".EXE")))
        ShowCmd = 0;
    Shell *shell = context().shell;
    int code = 0;
    try {
        if (shell && isOwnProgram(File)) {
            // Dir, Verb and ShowCmd play no part when the program starts itself; Params is split
            // into separate arguments by the usual quoting rules.
            code = startOwnProgram(*shell, File, Params);
        } else if (shell) {
            if (Params.isEmpty() && Dir.isEmpty())
                code = shell->execute(ShellRequest{File, QString(), QString(), Verb, 1});
            else
                code = shell->execute(ShellRequest{File, Params, Dir, Verb, ShowCmd});
        }
    } catch (...) {
        // Callers are promised a result and no exception, so whatever was raised becomes code 0,
        // the same failure as having no shell.
        code = 0;
    }
    // Codes 0 to 32 mean failure, as with the Windows ShellExecute call. g_ShellError is written
    // only here, so after a success it still holds the text of an earlier failure.
    if (code >= 0 && code <= 32) {
        g_ShellError = ShellErrorText(code);
        return false;
    }
    return true;
}

QString BrowseForFolder(QObject *hWndOwner, const QString &Title)
{
    Q_UNUSED(hWndOwner);
    FolderPrompt *folders = context().prompts.folders;
    // Without a picker the result is the empty text, which a caller treats like a cancelled
    // choice.
    return folders ? folders->chooseFolder(Title, QString()) : QString();
}

} // namespace qb

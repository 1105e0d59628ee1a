/*
 * Shows each prompt as a modal Qt dialog and translates between the program's own enums and Qt's.
 * Every prompt asks headless() before it builds a dialog, and if nobody can answer, it writes a
 * line to standard error and returns the cancel or default answer. Otherwise it blocks until the
 * user closes the dialog, with m_owner as the parent.
 */
#include "platformui/qtprompts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cstdio>

namespace qb {

namespace {
// Writes "caption: text" in the local encoding and flushes, so that the line is out even if the
// process ends abruptly afterwards.
void tellStandardError(const QString &caption, const QString &text)
{
    const QByteArray line = (caption + QLatin1String(": ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Any button offered here needs its case in fromQt, or pressing it would count as the default
// answer.
QMessageBox::StandardButtons toQt(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OK: return QMessageBox::Ok;
    case MessageButtons::OKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case MessageButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Takes the button set as well, because a result that is none of the known buttons falls back to
// the default for that set, for example No for YesNo.
MessageAnswer fromQt(int button, MessageButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return MessageAnswer::OK;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    case QMessageBox::Abort: return MessageAnswer::Abort;
    case QMessageBox::Ignore: return MessageAnswer::Ignore;
    default: return defaultAnswer(buttons);
    }
}
} // namespace

// Compares the name of the platform plugin in use, so the application object must exist before the
// answer means anything.
bool QtPrompts::headless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

MessageAnswer QtPrompts::showMessage(const QString &text, const QString &caption, MessageIcon icon,
                                     MessageButtons buttons)
{
    // Nothing waits here: a YesNo box reports No and an OKCancel box reports Cancel.
    if (headless()) {
        tellStandardError(caption, text);
        return defaultAnswer(buttons);
    }
    QMessageBox box(toQt(icon), caption, text, toQt(buttons), m_owner);
    return fromQt(box.exec(), buttons);
}

std::optional<QString> QtPrompts::askText(const QString &prompt, const QString &title, const QString &defaultText)
{
    if (headless()) {
        tellStandardError(title, prompt);
        return std::nullopt;
    }
    // ok separates the two empty cases: OK on an empty box returns an empty text, while Cancel
    // returns no value.
    bool ok = false;
    const QString text = QInputDialog::getText(m_owner, title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtPrompts::chooseFile(const QString &title, const QString &startFolder, const QString &filter)
{
    if (headless()) {
        // With no message to print, the line carries the start folder after the title.
        tellStandardError(title, startFolder);
        return QString();
    }
    // Qt returns a null string on cancel, which meets the interface's promise of an empty text.
    return QFileDialog::getOpenFileName(m_owner, title, startFolder, filter);
}

QString QtPrompts::chooseFolder(const QString &title, const QString &startFolder)
{
    if (headless()) {
        tellStandardError(title, startFolder);
        return QString();
    }
    return QFileDialog::getExistingDirectory(m_owner, title, startFolder, QFileDialog::ShowDirsOnly);
}

std::optional<QStringList> QtPrompts::chooseNames(const QString &title, const QStringList &names)
{
    if (headless()) {
        tellStandardError(title, names.join(QLatin1String("; ")));
        return std::nullopt;
    }
    // The dialog lives on the stack and is the parent of the layout, list and buttons, so they are
    // destroyed with it on every return path.
    QDialog dialog(m_owner);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstNames"));
    list->setAccessibleName(title);
    // Lets the user pick several names, with Ctrl and Shift extending the selection.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->addItems(names);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Without these two connections the buttons would not end exec().
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Walking the rows gives the names in the order offered, not the order clicked. OK with
    // nothing selected returns an empty list, which differs from the nullopt of a cancel.
    QStringList chosen;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            chosen.append(list->item(row)->text());
    return chosen;
}

} // namespace qb

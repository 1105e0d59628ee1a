#pragma once

#include "platform/choiceprompt.h"
#include "platform/fileopenprompt.h"
#include "platform/folderprompt.h"
#include "platform/inputprompt.h"
#include "platform/messageprompt.h"

#include <QList>

#include <deque>

namespace qb {

// Stands in for every prompt in tests and headless runs: records what each prompt showed and
// gives the answers queued beforehand, or the harmless default when none is queued.
class ScriptedPrompts final : public MessagePrompt,
                              public InputPrompt,
                              public FileOpenPrompt,
                              public FolderPrompt,
                              public ChoicePrompt
{
public:
    enum class Kind { Message, Input, FileOpen, Folder, Choice };

    struct Shown
    {
        Kind kind;
        QString text; // message text, input prompt; empty for the dialogs
        QString caption; // caption or title
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::OK;
        QString proposed; // default text of an input box, start folder of a dialog
        QStringList names; // the names offered by a choice
    };

    MessageAnswer showMessage(const QString &text, const QString &caption, MessageIcon icon,
                              MessageButtons buttons) override;
    std::optional<QString> askText(const QString &prompt, const QString &title,
                                   const QString &defaultText) override;
    QString chooseFile(const QString &title, const QString &startFolder, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;
    std::optional<QStringList> chooseNames(const QString &title, const QStringList &names) override;

    void queueAnswer(MessageAnswer answer) { m_answers.push_back(answer); }
    void queueInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    void queueFile(QString file) { m_files.push_back(std::move(file)); }
    void queueFolder(QString folder) { m_folders.push_back(std::move(folder)); }
    void queueChoice(std::optional<QStringList> names) { m_choices.push_back(std::move(names)); }

    const QList<Shown> &shown() const { return m_shown; }
    // The texts of the message boxes shown, in order.
    QStringList messageTexts() const;
    void clear();

private:
    QList<Shown> m_shown;
    std::deque<MessageAnswer> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_files;
    std::deque<QString> m_folders;
    std::deque<std::optional<QStringList>> m_choices;
};

} // namespace qb

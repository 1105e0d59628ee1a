#pragma once

#include "platform/choiceprompt.h"
#include "platform/fileopenprompt.h"
#include "platform/folderprompt.h"
#include "platform/inputprompt.h"
#include "platform/messageprompt.h"

class QWidget;

namespace qb {

// The prompts as Qt Widgets dialogs. On a platform without a screen (offscreen) nobody could
// answer a modal box, so each prompt then writes its text to standard error and gives the
// harmless default answer instead of waiting for ever.
class QtPrompts final : public MessagePrompt,
                        public InputPrompt,
                        public FileOpenPrompt,
                        public FolderPrompt,
                        public ChoicePrompt
{
public:
    // The window the dialogs are centred on; may be null.
    void setOwner(QWidget *owner) { m_owner = owner; }

    MessageAnswer showMessage(const QString &text, const QString &caption, MessageIcon icon,
                              MessageButtons buttons) override;
    std::optional<QString> askText(const QString &prompt, const QString &title,
                                   const QString &defaultText) override;
    QString chooseFile(const QString &title, const QString &startFolder, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;
    std::optional<QStringList> chooseNames(const QString &title, const QStringList &names) override;

    static bool headless();

private:
    QWidget *m_owner = nullptr;
};

} // namespace qb

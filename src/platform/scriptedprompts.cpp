/*
 * Each prompt appends what it was asked to m_shown, then takes the oldest answer from the queue of
 * its own kind. The kinds do not share a queue, so answers must be queued in order within a kind,
 * but not between kinds. An exhausted queue yields a default and never blocks.
 */
#include "platform/scriptedprompts.h"

namespace qb {

namespace {
// Removes and returns the oldest entry; an empty queue gives nullopt, which lets the caller choose
// its default.
template <class T> std::optional<T> takeFront(std::deque<T> &queue)
{
    if (queue.empty())
        return std::nullopt;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
} // namespace

MessageAnswer ScriptedPrompts::showMessage(const QString &text, const QString &caption, MessageIcon icon,
                                           MessageButtons buttons)
{
    m_shown.append(Shown{Kind::Message, text, caption, icon, buttons, {}, {}});
    return takeFront(m_answers).value_or(defaultAnswer(buttons));
}

std::optional<QString> ScriptedPrompts::askText(const QString &prompt, const QString &title,
                                                const QString &defaultText)
{
    m_shown.append(Shown{Kind::Input, prompt, title, MessageIcon::None, MessageButtons::OKCancel, defaultText, {}});
    // The optional is nested: the outer one is empty when nothing was queued, the inner one when a
    // cancel was queued. Both come back as nullopt.
    auto answer = takeFront(m_inputs);
    return answer ? *answer : std::nullopt;
}

QString ScriptedPrompts::chooseFile(const QString &title, const QString &startFolder, const QString &filter)
{
    // The filter is recorded in text and the start folder in proposed.
    m_shown.append(Shown{Kind::FileOpen, filter, title, MessageIcon::None, MessageButtons::OKCancel, startFolder, {}});
    return takeFront(m_files).value_or(QString());
}

QString ScriptedPrompts::chooseFolder(const QString &title, const QString &startFolder)
{
    m_shown.append(Shown{Kind::Folder, {}, title, MessageIcon::None, MessageButtons::OKCancel, startFolder, {}});
    return takeFront(m_folders).value_or(QString());
}

std::optional<QStringList> ScriptedPrompts::chooseNames(const QString &title, const QStringList &names)
{
    m_shown.append(Shown{Kind::Choice, {}, title, MessageIcon::None, MessageButtons::OKCancel, {}, names});
    auto answer = takeFront(m_choices);
    return answer ? *answer : std::nullopt;
}

QStringList ScriptedPrompts::messageTexts() const
{
    QStringList texts;
    for (const Shown &s : m_shown)
        if (s.kind == Kind::Message)
            texts.append(s.text);
    return texts;
}

// Drops the record and also the answers not yet used, so none reaches a later prompt.
void ScriptedPrompts::clear()
{
    m_shown.clear();
    m_answers.clear();
    m_inputs.clear();
    m_files.clear();
    m_folders.clear();
    m_choices.clear();
}

} // namespace qb

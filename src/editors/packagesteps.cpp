/*
 * Checks what was entered in the wizard's steps, without touching a window. Each check returns the
 * message for the first rule broken, or nullopt when the step may be left.
 */
#include "editors/packagesteps.h"

#include "engine/duetest.h"

#include <QRegularExpression>

namespace qb::PackageSteps {

std::optional<QString> checkTitle(const QString &title)
{
    if (title.isEmpty())
        return FillAllFields;
    return std::nullopt;
}

std::optional<QString> checkSchedule(const QString &frequency, const QString &format, const QString &destination,
                                     const QString &runTime, const QDate &start, const QDate &end)
{
    // Equal dates are refused too: the end must lie after the start.
    if (frequency.isEmpty() || format.isEmpty() || destination.isEmpty() || runTime.isEmpty() || start >= end)
        return FillAllFields;
    // Only the stored form: the package pass reads nothing else, and a row it cannot read fails
    // every later pass.
    static const QRegularExpression form(QStringLiteral("^\\d\\d:\\d\\d$"));
    // "9:30" fails the pattern; "99:99" fits it and is left to readTime.
    if (!form.match(runTime).hasMatch() || !DueTest::readTime(runTime).isValid())
        return UnreadableTime;
    return std::nullopt;
}

std::optional<QString> checkReports(int count)
{
    if (count < 1)
        return NoReports;
    return std::nullopt;
}

std::optional<QString> checkMail(bool mailed, const QString &recipients)
{
    if (mailed && recipients.size() < 2)
        return NoRecipient;
    return std::nullopt;
}

QString typedTime(const QString &maskedText)
{
    QString text = maskedText;
    text.remove(u'_');
    text.remove(u' ');
    // An untouched "__:__" shrinks to ":" and becomes empty, while "9_:30" becomes "9:30", which
    // checkSchedule refuses.
    return text == QStringLiteral(":") ? QString() : text;
}

} // namespace qb::PackageSteps

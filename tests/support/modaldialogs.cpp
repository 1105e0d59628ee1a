/*
 * Polls for a modal dialog with a timer, since exec() holds up the test but its own event loop
 * still fires timers. whenModal() must therefore be called before the code that opens the dialog;
 * it returns at once, and the shared flag tells afterwards whether act ran.
 */
#include "modaldialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace qb::test {

std::shared_ptr<bool> whenModal(const QString &objectName, std::function<void(QDialog &)> act, int seconds)
{
    auto ran = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    const QDeadlineTimer deadline(seconds * 1000);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->objectName() == objectName && dialog->isVisible()) {
            // Stopped before act runs, because act may process events and another tick would call
            // it again.
            timer->stop();
            timer->deleteLater();
            *ran = true;
            // act may delete the dialog, so it is looked at afterwards only through a guarded
            // pointer.
            QPointer<QDialog> alive(dialog);
            act(*dialog);
            // act closes the dialog; one left open (a check that failed inside act returned
            // early) is rejected, so that the waiting code goes on.
            if (alive && alive->isVisible()) {
                qWarning("the modal dialog %s was left open", qPrintable(objectName));
                alive->reject();
            }
            return;
        }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            qWarning("no modal dialog %s appeared", qPrintable(objectName));
            if (dialog)
                dialog->reject();
        }
    });
    timer->start(10);
    return ran;
}

} // namespace qb::test

#pragma once

#include <QString>

#include <functional>
#include <memory>

class QDialog;

namespace qb::test {

// Answers a modal dialog that the code under test opens with exec() and waits on: act runs on the
// dialog with that object name as soon as it is the active modal window. Should none appear
// within the seconds, the modal window that is open (if any) is rejected, so the test goes on
// instead of hanging, and the returned flag stays false. act must close the dialog; one it
// leaves open is rejected with a warning.
std::shared_ptr<bool> whenModal(const QString &objectName, std::function<void(QDialog &)> act, int seconds = 10);

} // namespace qb::test

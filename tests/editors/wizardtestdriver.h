#pragma once

#include "desktop/widgets/keyeditemlist.h"
#include "editors/frmwiz.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Drives the real widgets of the editors' windows as a user does: types, picks, clicks.
namespace pkgtest {

template <class W> W *child(QWidget *window, const QString &name)
{
    W *w = window->findChild<W *>(name);
    if (!w)
        qWarning("no widget %s", qPrintable(name));
    return w;
}

inline void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

inline void click(QWidget *window, const QString &button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

// Clicks an option or check box on its mark, where a user clicks it.
inline void clickMark(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Picks an entry of a drop-down list with the arrow keys, as the keyboard does.
inline bool choose(QComboBox *combo, const QString &text)
{
    combo->setFocus();
    if (combo->isEditable()) {
        type(combo->lineEdit(), text);
        return combo->currentText() == text;
    }
    const int index = combo->findText(text);
    if (index < 0)
        return false;
    for (int guard = 0; combo->currentIndex() != index && guard < 100; ++guard)
        QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    return combo->currentText() == text;
}

inline QPoint itemPoint(qb::KeyedItemList *list, const QString &key)
{
    auto *view = qobject_cast<QAbstractItemView *>(list->currentView());
    return view->viewport()->mapFrom(list, list->itemRect(key).center());
}

inline QWidget *viewport(qb::KeyedItemList *list)
{
    return qobject_cast<QAbstractItemView *>(list->currentView())->viewport();
}

inline void clickItem(qb::KeyedItemList *list, const QString &key)
{
    QTest::mouseClick(viewport(list), Qt::LeftButton, {}, itemPoint(list, key));
}

// A press and release, then the double-click and its release, as the window system sends them.
inline void doubleClick(QWidget *widget, const QPoint &at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

inline void doubleClickItem(qb::KeyedItemList *list, const QString &key)
{
    doubleClick(viewport(list), itemPoint(list, key));
}

// Answers the parameter dialog: one text per field in order, then OK.
inline void answerParameters(QDialog &dialog, const QStringList &values)
{
    const QList<QComboBox *> combos = dialog.findChildren<QComboBox *>();
    QList<QComboBox *> rows;
    for (QComboBox *combo : combos)
        if (combo->objectName().startsWith(QLatin1String("cmb")))
            rows << combo;
    std::sort(rows.begin(), rows.end(), [](QComboBox *a, QComboBox *b) { return a->y() < b->y(); });
    for (int i = 0; i < rows.size() && i < values.size(); ++i)
        type(rows[i]->lineEdit(), values[i]);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
}

} // namespace pkgtest

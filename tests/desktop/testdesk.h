#pragma once

#include "desktop/deskwindow.h"
#include "desktop/frmmain.h"
#include "desktop/widgets/keyeditemlist.h"
#include "engine/globals.h"

#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <QWidget>

// A desk window as the package commands see one: a caption, its index in g_Desks and a real
// keyed item list lsvDesk, with the items the test puts there.
class TestDesk final : public QWidget, public qb::DeskWindow
{
public:
    explicit TestDesk(int index, QString caption = QStringLiteral("Desktop"))
        : m_index(index), m_caption(std::move(caption)), m_list(new qb::KeyedItemList(this))
    {
        m_list->setObjectName(QStringLiteral("lsvDesk"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_list);
        setWindowTitle(m_caption);
    }

    // A desk window in slot index of g_Desks, inside the main window when one is given, and the
    // active one.
    static TestDesk *open(int index, const QString &caption = QStringLiteral("Desktop"), qb::FrmMain *main = nullptr)
    {
        auto *desk = new TestDesk(index, caption);
        while (qb::g_Desks.size() <= index)
            qb::g_Desks.append(nullptr);
        qb::g_Desks[index] = desk;
        qb::g_DeskCount = qMax(qb::g_DeskCount, index);
        if (main)
            main->addChildWindow(desk);
        qb::g_CurDesk = index;
        return desk;
    }

    // Adds an item and selects it.
    void addSelected(const QString &key, const QString &text, int icon)
    {
        m_list->addItem(key, text, icon);
        m_list->select(key);
    }

    int deskIndex() const override { return m_index; }
    QString caption() const override { return m_caption; }
    void setCaption(const QString &caption) override { m_caption = caption; }
    QString folderId() const override { return m_folderId; }
    void setFolderId(const QString &folderId) override { m_folderId = folderId; }
    qb::KeyedItemList *list() const override { return m_list; }
    QWidget *widget() override { return this; }
    void ComAction(int) override {}
    void OpenPackage(const QString &) override {}
    void AddBatches() override {}
    void lsvDesk_DblClick() override {}
    void setToolbarButtonEnabled(int, bool) override {}
    bool toolbarButtonEnabled(int) const override { return true; }

private:
    int m_index;
    QString m_caption;
    QString m_folderId = QStringLiteral("0");
    qb::KeyedItemList *m_list;
};

#pragma once

#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "engine/globals.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <utility>

// A desk window as the commands see one, over the real keyed item list lsvDesk: an index, a
// caption and a folder id. Its own commands do nothing; the tests' desk windows override those
// they watch.
class ListDesk : public QWidget, public qb::DeskWindow
{
public:
    explicit ListDesk(int index = 1, QString caption = QStringLiteral("Desktop"),
                      QString folderId = QStringLiteral("0"))
        : m_index(index), m_caption(std::move(caption)), m_folderId(std::move(folderId)),
          m_list(new qb::KeyedItemList(this))
    {
        m_list->setObjectName(QStringLiteral("lsvDesk"));
    }

    // Into slot index of g_Desks as the active desk window.
    void makeActive()
    {
        while (qb::g_Desks.size() <= m_index)
            qb::g_Desks.append(nullptr);
        qb::g_Desks[m_index] = this;
        qb::g_DeskCount = std::max(qb::g_DeskCount, m_index);
        qb::g_CurDesk = m_index;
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
    QString m_folderId;
    qb::KeyedItemList *m_list;
};

#pragma once

#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "engine/engineerror.h"
#include "engine/globals.h"
#include "engine/lookups.h"

#include <QVBoxLayout>
#include <QWidget>

namespace qb::test {

// A desk window as the editors see one, over a real keyed item list, without the desk window's
// own toolbar and tree: put in g_Desks and made the active one. failNextAdds makes that many item
// adds fail, as a refresh that breaks half-way.
class TestDesk final : public QWidget, public DeskWindow, public DeskList
{
public:
    explicit TestDesk(QString folderId = QStringLiteral("0"))
        : m_list(new KeyedItemList(this)), m_folderId(std::move(folderId))
    {
        setObjectName(QStringLiteral("frmDesk"));
        m_list->setObjectName(QStringLiteral("lsvDesk"));
        (new QVBoxLayout(this))->addWidget(m_list);
        g_DeskCount += 1;
        while (g_Desks.size() <= g_DeskCount)
            g_Desks.append(QPointer<QObject>());
        m_index = g_DeskCount;
        g_Desks[m_index] = this;
        g_CurDesk = m_index;
    }

    int failNextAdds = 0;
    int batchesAdded = 0;

    // DeskWindow
    int deskIndex() const override { return m_index; }
    QString caption() const override { return windowTitle(); }
    void setCaption(const QString &caption) override { setWindowTitle(caption); }
    QString folderId() const override { return m_folderId; }
    void setFolderId(const QString &folderId) override { m_folderId = folderId; }
    KeyedItemList *list() const override { return m_list; }
    QWidget *widget() override { return this; }
    void ComAction(int) override {}
    void OpenPackage(const QString &) override {}
    void AddBatches() override { ++batchesAdded; }
    void lsvDesk_DblClick() override {}
    void setToolbarButtonEnabled(int, bool) override {}
    bool toolbarButtonEnabled(int) const override { return true; }

    // DeskList
    void clearItems() override { m_list->clear(); }
    void addItem(const QString &key, const QString &text, int icon) override
    {
        if (failNextAdds > 0) {
            --failNextAdds;
            throw EngineError(EngineError::Unspecified, QStringLiteral("The desk list could not be filled."));
        }
        m_list->addItem(key, text, icon, 0);
    }

    QStringList items() const
    {
        QStringList items;
        for (const QString &key : m_list->keys())
            items << key + u'=' + m_list->text(key);
        return items;
    }

private:
    KeyedItemList *m_list;
    QString m_folderId;
    int m_index = 0;
};

} // namespace qb::test

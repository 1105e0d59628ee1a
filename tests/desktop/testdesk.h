#pragma once

#include "desktop/frmmain.h"
#include "engine/globals.h"
#include "listdesk.h"

#include <QVBoxLayout>

// A desk window as the package commands see one: a caption, its index in g_Desks and a real
// keyed item list lsvDesk, with the items the test puts there.
class TestDesk final : public ListDesk
{
public:
    explicit TestDesk(int index, const QString &caption = QStringLiteral("Desktop")) : ListDesk(index, caption)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(list());
        setWindowTitle(caption);
    }

    // A desk window in slot index of g_Desks, inside the main window when one is given, and the
    // active one.
    static TestDesk *open(int index, const QString &caption = QStringLiteral("Desktop"), qb::FrmMain *main = nullptr)
    {
        auto *desk = new TestDesk(index, caption);
        desk->makeActive();
        if (main)
            main->addChildWindow(desk);
        qb::g_CurDesk = index;
        return desk;
    }

    // Adds an item and selects it.
    void addSelected(const QString &key, const QString &text, int icon)
    {
        list()->addItem(key, text, icon);
        list()->select(key);
    }
};

/*
 * Carries a selection made in a closed drop-down list over to its combo box, for one box or for
 * each box found in a window.
 */
#include "desktop/widgets/accessiblechoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>

namespace qb {

void MakeChoosableByAccessibility(QComboBox &combo)
{
    QAbstractItemView *list = combo.view();
    // Tied to the selection model the list has now. A model or view set on the box later brings
    // another one, so call this afterwards.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, &combo,
                     [&combo, list](const QItemSelection &selected) {
                         // While the list is open the box follows the user's own moves in it.
                         if (list->isVisible() || selected.indexes().isEmpty())
                             return;
                         const int row = selected.indexes().first().row();
                         if (row != combo.currentIndex())
                             combo.setCurrentIndex(row);
                     });
}

void MakeChoicesAccessible(QWidget &window)
{
    for (QComboBox *combo : window.findChildren<QComboBox *>())
        MakeChoosableByAccessibility(*combo);
}

} // namespace qb

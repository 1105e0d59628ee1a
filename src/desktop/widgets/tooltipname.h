#pragma once

#include <QAbstractButton>
#include <QString>

namespace qb {

// A button whose caption does not say what it does ("...", "Browse...", "To...") says it in its
// tooltip, and a screen reader speaks that instead of the caption.
inline void nameByToolTip(QAbstractButton *button, const QString &whatItDoes)
{
    button->setToolTip(whatItDoes);
    button->setAccessibleName(whatItDoes);
}

} // namespace qb

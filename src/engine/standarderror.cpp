/*
 * Writes through Qt's warning channel, so an installed message handler receives the line too.
 */
#include "engine/standarderror.h"

#include <QDebug>

namespace qb {

void TellStandardError(const QString &text)
{
    // noquote keeps quotation marks and escapes out of the text; the stream adds the space after
    // the colon.
    qWarning().noquote() << QLatin1String("Quillbay:") << text;
}

} // namespace qb

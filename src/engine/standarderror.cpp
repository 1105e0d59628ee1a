#include "engine/standarderror.h"

#include <cstdio>

namespace qb {

void TellStandardError(const QString& text)
{
    const QByteArray line = (QLatin1String("Quillbay: ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

} // namespace qb

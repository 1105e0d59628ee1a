/*
 * Copies a text one character at a time with "_" in place of each unfit one, so "a:b?" gives
 * "a_b_".
 */
#include "engine/safefilename.h"

namespace qb {

QString SafeFileName::from(const QString &text)
{
    QString name;
    name.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
            c == u'|' || c.category() == QChar::Other_Control)
            name += u'_';
        else
            name += c;
    }
    return name;
}

} // namespace qb

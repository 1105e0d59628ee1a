/*
 * Copies a PDF and slips missing subset tags into its font names on the way. The cross-reference
 * table found at the end of the input gives the offsets of the objects in use, and the head of
 * each is read to collect tags from font descriptors and name positions from font dictionaries.
 * Only then are tags matched to fonts, sorted by position and inserted, and the table and the
 * startxref number rewritten for the bytes added. The input must allow seeking, while the output
 * is written front to back.
 */
#include "pdfsubsetnames.h"

#include "exporterror.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <vector>

namespace qb::report {

namespace {

constexpr qint64 copyChunk = 1 << 16;
// Font dictionaries are short, and their names come before their widths.
constexpr qint64 dictionaryWindow = 4096;

[[noreturn]] void readFailed(const QIODevice& in)
{
    throw ExportError(
        ExportError::CannotWrite,
        QStringLiteral("Cannot read back the PDF being written: %1").arg(in.errorString()));
}

// A result shorter than length is passed on as it is; an empty one counts as a failure unless
// nothing was asked for.
QByteArray readAt(QIODevice& in, qint64 at, qint64 length)
{
    if (!in.seek(at))
        readFailed(in);
    const QByteArray data = in.read(length);
    if (data.isEmpty() && length > 0)
        readFailed(in);
    return data;
}

void put(QIODevice& out, const QByteArray& data)
{
    if (out.write(data) != data.size())
        throw ExportError(ExportError::CannotWrite,
                          QStringLiteral("Cannot write the PDF file: %1").arg(out.errorString()));
}

// The range is half open: the byte at to is not copied, and equal bounds copy nothing.
void copyRange(QIODevice& in, QIODevice& out, qint64 from, qint64 to)
{
    if (!in.seek(from))
        readFailed(in);
    // A read may bring less than was asked for, so what is left is counted by what came.
    for (qint64 left = to - from; left > 0;) {
        const QByteArray chunk = in.read(qMin(left, copyChunk));
        if (chunk.isEmpty())
            readFailed(in);
        put(out, chunk);
        left -= chunk.size();
    }
}

struct CrossReference
{
    qint64 start = -1;              // where "xref" stands
    QByteArray table;               // from "xref" up to "trailer"
    QByteArray trailer;             // from "trailer" to the end of the file
    std::map<int, qint64> objects;  // object number to offset, objects in use
    std::vector<qsizetype> entries; // where each in-use entry's offset stands in table
};

// The last cross-reference table, when the file ends with a plain one.
bool readCrossReference(QIODevice& in, qint64 size, CrossReference& xref)
{
    const qint64 tailStart = qMax<qint64>(0, size - 1024);
    const QByteArray tail = readAt(in, tailStart, size - tailStart);
    // The last keyword counts, since a PDF updated by appending holds earlier ones as well.
    const qsizetype keyword = tail.lastIndexOf("startxref");
    if (keyword < 0)
        return false;
    bool ok = false;
    // The 9 skips the word startxref itself: "startxref", 5120 and "%%EOF" on three lines give
    // 5120. A missing number fails the conversion, which ends in a plain copy.
    xref.start = tail.mid(keyword + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref.start <= 0 || xref.start >= size)
        return false;
    const QByteArray rest = readAt(in, xref.start, size - xref.start);
    const qsizetype trailer = rest.indexOf("trailer");
    // A file with a cross-reference stream has an object at this place instead of the word xref,
    // and is refused here.
    if (!rest.startsWith("xref") || trailer < 0)
        return false;
    xref.table = rest.left(trailer);
    xref.trailer = rest.mid(trailer);
    // Subsections: a line "first count", then count entries of 20 bytes each.
    qsizetype at = xref.table.indexOf('\n') + 1;
    while (at > 0 && at < xref.table.size()) {
        const qsizetype lineEnd = xref.table.indexOf('\n', at);
        if (lineEnd < 0)
            break;
        const QList<QByteArray> head = xref.table.mid(at, lineEnd - at).simplified().split(' ');
        if (head.size() != 2)
            return false;
        const int first = head.at(0).toInt(&ok);
        const int count = ok ? head.at(1).toInt(&ok) : 0;
        if (!ok)
            return false;
        at = lineEnd + 1;
        // An entry is a ten-digit offset, a space, a five-digit generation, a space, n or f, and a
        // two-byte line end, so the letter stands at 10 + 1 + 5 + 1 = 17. Under the line "5 2" the
        // entries belong to objects 5 and 6.
        for (int i = 0; i < count; ++i, at += 20) {
            if (at + 20 > xref.table.size())
                return false;
            if (xref.table.at(at + 17) == 'n') {
                xref.objects[first + i] = xref.table.mid(at, 10).toLongLong(&ok);
                if (!ok)
                    return false;
                xref.entries.push_back(at);
            }
        }
    }
    return true;
}

struct FontName
{
    qint64 nameAt = -1;  // where the name after "/BaseFont /" begins in the file
    bool tagged = false; // the name has a subset tag already
    // Object numbers of the dictionaries referred to, or -1 when there is no such reference.
    int descriptor = -1;
    int descendant = -1;
};

} // namespace

void copyWithSubsetFontNames(QIODevice& in, QIODevice& out)
{
    const qint64 size = in.size();
    CrossReference xref;
    // Nothing has gone to out yet, so a plain copy from the first byte is still possible.
    if (size <= 0 || !readCrossReference(in, size, xref)) {
        copyRange(in, out, 0, size);
        return;
    }

    static const QRegularExpression fontDescriptor(QStringLiteral("/Type\\s*/FontDescriptor\\b"));
    static const QRegularExpression taggedName(QStringLiteral("/FontName\\s*/([A-Z]{6})\\+"));
    // The \b keeps this from matching /FontDescriptor, where Font runs on into another letter.
    static const QRegularExpression font(QStringLiteral("/Type\\s*/Font\\b"));
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/"));
    static const QRegularExpression descriptorRef(
        QStringLiteral("/FontDescriptor\\s+(\\d+)\\s+\\d+\\s+R"));
    static const QRegularExpression descendantRef(
        QStringLiteral("/DescendantFonts\\s*\\[\\s*(\\d+)\\s+\\d+\\s+R"));

    QHash<int, QByteArray> tags;
    QHash<int, FontName> fonts;
    for (const auto& [number, offset] : xref.objects) {
        QByteArray head = readAt(in, offset, qMin(dictionaryWindow, xref.start - offset));
        // Only the dictionary: a stream's bytes could hold anything.
        for (const char* end : {"stream", "endobj"})
            if (const qsizetype cut = head.indexOf(end); cut >= 0)
                head.truncate(cut);
        if (!head.contains("/Font"))
            continue;
        // Latin-1 turns each byte into one character, so a position in the string is a byte
        // position in the object and can be added to offset.
        const QString dictionary = QString::fromLatin1(head);
        if (fontDescriptor.match(dictionary).hasMatch()) {
            if (const QRegularExpressionMatch tag = taggedName.match(dictionary); tag.hasMatch())
                tags.insert(number, tag.captured(1).toLatin1());
        } else if (font.match(dictionary).hasMatch()) {
            const QRegularExpressionMatch name = baseFont.match(dictionary);
            if (!name.hasMatch())
                continue;
            FontName f;
            f.nameAt = offset + name.capturedEnd();
            const qsizetype nameEnd = dictionary.indexOf(
                QRegularExpression(QStringLiteral("[\\s/<>\\[\\]()]")), name.capturedEnd());
            f.tagged = dictionary.mid(name.capturedEnd(), nameEnd - name.capturedEnd())
                           .contains(QLatin1Char('+'));
            if (const QRegularExpressionMatch d = descriptorRef.match(dictionary); d.hasMatch())
                f.descriptor = d.captured(1).toInt();
            if (const QRegularExpressionMatch d = descendantRef.match(dictionary); d.hasMatch())
                f.descendant = d.captured(1).toInt();
            fonts.insert(number, f);
        }
    }

    // A composite font takes the tag of its descendant, which takes its descriptor's.
    auto tagOf = [&](const FontName& f) {
        // A descriptor without a tag gives an empty array, which leads to no insertion below.
        if (f.descriptor >= 0)
            return tags.value(f.descriptor);
        if (f.descendant >= 0 && fonts.contains(f.descendant))
            return tags.value(fonts.value(f.descendant).descriptor);
        return QByteArray();
    };
    std::vector<std::pair<qint64, QByteArray>> insertions;
    for (const FontName& f : std::as_const(fonts)) {
        const QByteArray tag = tagOf(f);
        // Names with a tag are left alone, so copying a file that has been through here before
        // changes nothing.
        if (!f.tagged && !tag.isEmpty())
            insertions.emplace_back(f.nameAt, tag + '+');
    }
    // The hash yields fonts in no particular order, but the copying below and moved both need
    // ascending positions.
    std::sort(insertions.begin(), insertions.end());

    qint64 from = 0;
    for (const auto& [at, text] : insertions) {
        copyRange(in, out, from, at);
        put(out, text);
        from = at;
    }
    copyRange(in, out, from, xref.start);

    // Every object after an insertion moved by what was inserted before it.
    auto moved = [&](qint64 offset) {
        // With 7-byte tags inserted at 1260 and 3400, an object at 1200 stays, one at 2000 moves
        // to 2007 and one at 5000 to 5014.
        qint64 shift = 0;
        for (const auto& [at, text] : insertions) {
            if (at >= offset)
                break;
            shift += text.size();
        }
        return offset + shift;
    };
    QByteArray table = xref.table;
    for (const qsizetype entry : xref.entries) {
        const qint64 offset = table.mid(entry, 10).toLongLong();
        // The new offset fills the same ten digits, so the positions kept in entries stay right
        // for the rest of the loop.
        table.replace(entry, 10, QByteArray::number(moved(offset)).rightJustified(10, '0'));
    }
    put(out, table);
    QByteArray trailer = xref.trailer;
    const qsizetype keyword = trailer.lastIndexOf("startxref");
    if (keyword >= 0) {
        // Searching from the keyword on avoids an equal number in the trailer dictionary. The new
        // number may be longer, as when 9998 becomes 10005; it stands behind everything that is
        // found by offset.
        const qsizetype numberStart = trailer.indexOf(QByteArray::number(xref.start), keyword);
        if (numberStart >= 0)
            trailer.replace(numberStart, QByteArray::number(xref.start).size(),
                            QByteArray::number(moved(xref.start)));
    }
    put(out, trailer);
}

} // namespace qb::report

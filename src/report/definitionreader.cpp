/*
 * Turns the XML of a report file into a ReportDefinition or throws a ReportError. readFile checks
 * and loads the file and hands its bytes to readData, which runs one Reader over them. The Reader
 * moves forward only: each method that reads an element starts on its opening tag, fills its part
 * of the shared m_def and leaves the stream on the matching closing tag. Checks that need more
 * than one element, such as whether a field's table is listed, wait for validate(), as the
 * children of an element may come in any order.
 */
#include "report/definitionreader.h"

#include "report/parametervaluetypes.h"
#include "report/queryparameters.h"
#include "report/reporterror.h"
#include "report/selectionformula.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>

namespace qb::report {

namespace {

// One paper size in points, upright; readLayout swaps the sides for landscape.
struct PageSize
{
    const char* name;
    double width;
    double height;
};

// A point is 1/72 inch, so the 210 mm width of A4 gives 210 * 72 / 25.4 = 595.3.
constexpr PageSize kPageSizes[] = {
    {"A4", 595.3, 841.9}, {"A3", 841.9, 1190.6}, {"A5", 419.5, 595.3},
    {"Letter", 612, 792}, {"Legal", 612, 1008},
};

// Good for one read(): the stream cannot go back and m_def gathers everything found. Errors leave
// as exceptions, so the caller gets a complete definition or none.
class Reader
{
public:
    Reader(const QByteArray& data, const QString& fileName) : m_xml(data), m_fileName(fileName) {}

    ReportDefinition read(const QString& baseFolder)
    {
        m_def.filePath = m_fileName;
        // Goes to the first element, past the XML declaration and comments. An XML error also
        // makes atEnd() true, so checkXml() must come before the test of m_sawReport; otherwise
        // broken XML would be reported as a missing report element.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                if (m_xml.name() != QLatin1String("report"))
                    fail(QStringLiteral("the file must start with <report>, not <%1>.")
                             .arg(m_xml.name()));
                readReport();
                break;
            }
        }
        checkXml();
        if (!m_sawReport)
            fail(QStringLiteral("the file holds no <report> element."));
        // Nothing may follow the closing </report> but comments and blanks.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                fail(QStringLiteral("<%1> after </report>.").arg(m_xml.name()));
        }
        checkXml();
        // The caller's folder wins over the base attribute, which readReport() has already stored.
        if (!baseFolder.isEmpty())
            m_def.baseFolder = baseFolder;
        validate();
        return m_def;
    }

private:
    // Words the errors of this class: file, line and reason. fail() takes the line the stream
    // stands on, while failAt() takes one kept earlier, for mistakes found after the stream has
    // moved on. Neither returns, so the code after a check can rely on it.
    [[noreturn]] void failAt(qint64 line, const QString& what) const
    {
        throw ReportError(
            ReportError::InvalidDefinition,
            QStringLiteral("The report file \"%1\" is not a valid report definition: line %2: %3")
                .arg(m_fileName)
                .arg(line)
                .arg(what));
    }
    [[noreturn]] void fail(const QString& what) const { failAt(m_xml.lineNumber(), what); }

    // The stream reader records an error instead of throwing it, so this has to follow each step
    // that may meet bad XML.
    void checkXml()
    {
        if (m_xml.hasError())
            fail(QStringLiteral("the XML is not well formed (%1).").arg(m_xml.errorString()));
    }

    // Call it while the stream is on the opening tag, where the attributes can be read. Names must
    // match exactly, case included. A misspelt attribute stops the reading here; otherwise its
    // default would be used without a word.
    void allowAttributes(std::initializer_list<const char*> allowed)
    {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            bool ok = false;
            for (const char* name : allowed)
                if (a.name() == QLatin1String(name))
                    ok = true;
            if (!ok) {
                QStringList names;
                for (const char* name : allowed)
                    names << QLatin1String(name);
                fail(QStringLiteral("<%1> has no attribute \"%2\"%3.")
                         .arg(m_xml.name(), a.name(),
                              names.isEmpty() ? QString()
                                              : QStringLiteral(" (it takes %1)")
                                                    .arg(names.join(QStringLiteral(", ")))));
            }
        }
    }

    // Gives an empty string both for a missing attribute and for an empty one; hasAttr() tells the
    // two apart where it matters.
    QString attr(const char* name) const
    {
        return m_xml.attributes().value(QLatin1String(name)).toString();
    }
    bool hasAttr(const char* name) const
    {
        return m_xml.attributes().hasAttribute(QLatin1String(name));
    }

    // A blank value counts as missing, and the result is trimmed.
    QString requiredAttr(const char* name)
    {
        const QString v = attr(name).trimmed();
        if (v.isEmpty())
            fail(QStringLiteral("<%1> needs the attribute \"%2\".")
                     .arg(m_xml.name(), QLatin1String(name)));
        return v;
    }

    // A length in points, or with the unit pt, in, cm or mm.
    double lengthAttr(const char* name, double fallback, double minimum)
    {
        // A missing attribute takes the fallback without the range test. One that is there but
        // empty fails below, since an empty text is no number.
        if (!hasAttr(name))
            return fallback;
        QString t = attr(name).trimmed().toLower();
        double factor = 1;
        static const std::pair<const char*, double> units[] = {
            {"pt", 1}, {"in", 72}, {"cm", 72 / 2.54}, {"mm", 72 / 25.4}};
        // The units all have two letters, hence chop(2). "2.5 cm" leaves "2.5 " and the factor 72
        // / 2.54, which makes 70.87 points; a bare "70" keeps the factor 1.
        for (const auto& [unit, f] : units) {
            if (t.endsWith(QLatin1String(unit))) {
                t.chop(2);
                factor = f;
                break;
            }
        }
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok) * factor;
        if (!ok || !std::isfinite(v) || v < minimum || v > 100000)
            fail(QStringLiteral(
                     "\"%1\" is not a length for \"%2\" (write points, or a number with pt, "
                     "in, cm or mm; at least %3 pt).")
                     .arg(attr(name), QLatin1String(name))
                     .arg(minimum));
        return v;
    }

    // For elements that hold only text. A child element inside makes the stream reader record an
    // error, which checkXml() then throws; on success the stream is on the closing tag.
    QString readText()
    {
        allowAttributes({});
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        checkXml();
        return text;
    }

    // Throws through fail(), so a caller's code after it is not reached.
    void unknownElement(const char* parent)
    {
        fail(QStringLiteral("the element <%1> is not known inside <%2>.")
                 .arg(m_xml.name(), QLatin1String(parent)));
    }

    // Skips text between elements, which must be blank.
    bool nextChild()
    {
        // True means the stream is on a child's opening tag, false that it is on the parent's
        // closing tag. Depth is not counted, so the caller must read a child through to its
        // closing tag before the next call, or that tag would be taken for the parent's. Comments
        // are passed over.
        while (true) {
            m_xml.readNext();
            checkXml();
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement() || m_xml.atEnd())
                return false;
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                fail(
                    QStringLiteral("unexpected text \"%1\".").arg(m_xml.text().trimmed().left(40)));
        }
    }

    // The set belongs to one parent element, so the same name may still occur under another
    // parent. Elements that may repeat, such as column or total, do not go through here.
    void once(QSet<QString>& seen, const char* parent)
    {
        const QString name = m_xml.name().toString();
        if (seen.contains(name))
            fail(
                QStringLiteral("<%1> appears twice inside <%2>.").arg(name, QLatin1String(parent)));
        seen.insert(name);
    }

    void readReport()
    {
        m_sawReport = true;
        allowAttributes({"version", "base"});
        // A missing version is accepted as 1; an attribute that is there must say 1, so an empty
        // one fails.
        if (hasAttr("version") && attr("version").trimmed() != QLatin1String("1"))
            fail(QStringLiteral(
                     "version \"%1\" of the format is not known (this engine reads version 1).")
                     .arg(attr("version")));
        m_def.baseFolder = attr("base").trimmed();
        QSet<QString> seen;
        while (nextChild()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("title")) {
                once(seen, "report");
                m_def.title = readText().trimmed();
            } else if (name == QLatin1String("description")) {
                once(seen, "report");
                m_def.description = readText().trimmed();
            } else if (name == QLatin1String("data")) {
                once(seen, "report");
                readData();
            } else if (name == QLatin1String("tables")) {
                once(seen, "report");
                readTables();
            } else if (name == QLatin1String("parameters")) {
                once(seen, "report");
                readParameters();
            } else if (name == QLatin1String("query")) {
                once(seen, "report");
                // The line is taken before readText(), which moves the stream to the closing tag,
                // so that errors point to the start of the query. The query text is not trimmed,
                // unlike the other texts here.
                m_def.queryLine = int(m_xml.lineNumber());
                m_def.query = readText();
            } else if (name == QLatin1String("selection")) {
                once(seen, "report");
                // Kept for validate(), which checks the formula once the tables and parameters are
                // known.
                m_selectionLine = int(m_xml.lineNumber());
                m_def.selectionFormula = readText().trimmed();
            } else if (name == QLatin1String("layout")) {
                once(seen, "report");
                readLayout();
            } else {
                unknownElement("report");
            }
        }
    }

    void readData()
    {
        m_dataLine = int(m_xml.lineNumber());
        allowAttributes({"driver", "file", "host", "port", "database", "user", "options"});
        DataSourceDefinition& ds = m_def.dataSource;
        // In upper case, so that "qsqlite" matches the comparisons below.
        ds.driver = requiredAttr("driver").toUpper();
        ds.file = attr("file").trimmed();
        ds.host = attr("host").trimmed();
        ds.database = attr("database").trimmed();
        ds.user = attr("user").trimmed();
        ds.options = attr("options").trimmed();
        if (hasAttr("port")) {
            bool ok = false;
            ds.port = attr("port").trimmed().toInt(&ok);
            // 0 is refused as well, as the QSQLITE check below takes any other value as a port
            // that was given.
            if (!ok || ds.port <= 0 || ds.port > 65535)
                fail(QStringLiteral("\"%1\" is not a port number.").arg(attr("port")));
        }
        // The attributes that say where the data lies must fit the driver: file for QSQLITE; host,
        // port and database for QPSQL. Mixing them is an error, so none of these is ignored in
        // silence.
        if (ds.driver == QLatin1String("QSQLITE")) {
            if (ds.file.isEmpty())
                fail(QStringLiteral(
                    "a QSQLITE data source needs the attribute \"file\" (the database "
                    "file, relative to the report file or absolute)."));
            if (!ds.host.isEmpty() || !ds.database.isEmpty() || ds.port)
                fail(QStringLiteral(
                    "a QSQLITE data source takes \"file\", not host, port or database."));
        } else if (ds.driver == QLatin1String("QPSQL")) {
            if (ds.database.isEmpty())
                fail(QStringLiteral("a QPSQL data source needs the attribute \"database\"."));
            if (!ds.file.isEmpty())
                fail(QStringLiteral(
                    "a QPSQL data source takes host, port and database, not \"file\"."));
        } else {
            fail(QStringLiteral("the driver \"%1\" is not supported (use QSQLITE or QPSQL).")
                     .arg(attr("driver")));
        }
        // This call is needed even though no children are allowed: it moves the stream to the
        // closing tag, where the loop of readReport() expects it. The other elements without
        // children do the same.
        if (nextChild())
            unknownElement("data");
    }

    void readTables()
    {
        allowAttributes({});
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("table"))
                unknownElement("tables");
            allowAttributes({"name"});
            const QString name = requiredAttr("name");
            // Case does not count, so "Orders" and "orders" are one table, as in the later checks
            // of validate().
            if (m_def.tables.contains(name, Qt::CaseInsensitive))
                fail(QStringLiteral("the table \"%1\" is listed twice.").arg(name));
            m_def.tables << name;
            if (nextChild())
                unknownElement("table");
        }
    }

    void readParameters()
    {
        allowAttributes({});
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("parameter"))
                unknownElement("parameters");
            ParameterDefinition p;
            p.line = int(m_xml.lineNumber());
            allowAttributes({"name", "type", "prompt"});
            p.name = requiredAttr("name");
            for (const ParameterDefinition& other : std::as_const(m_def.parameters))
                if (other.name.compare(p.name, Qt::CaseInsensitive) == 0)
                    fail(QStringLiteral("the parameter \"%1\" is declared twice.").arg(p.name));
            // A query names a parameter as {?name}, so braces inside the name would break that
            // form.
            if (p.name.contains(u'}') || p.name.contains(u'{'))
                fail(QStringLiteral("a parameter name may not hold braces: \"%1\".").arg(p.name));
            bool ok = false;
            const QString typeText = requiredAttr("type");
            // The type may be a number or a word; a word makes toInt() fail and is then looked up
            // by typeFromWord().
            p.valueType = typeText.toInt(&ok);
            if (!ok)
                p.valueType = typeFromWord(typeText);
            if (!isParameterValueType(p.valueType))
                fail(QStringLiteral(
                         "\"%1\" is not a parameter type (use 7 number, 9 boolean, 10 date, "
                         "12 text, 16 datetime or 22 any).")
                         .arg(typeText));
            p.prompt = attr("prompt");
            while (nextChild()) {
                if (m_xml.name() != QLatin1String("default"))
                    unknownElement("parameter");
                // Read outside the try block: errors of readText() already carry the file and
                // line, and the handler would put them in front a second time.
                const QString text = readText();
                try {
                    // The file is the same in every locale: defaults are written in the C/ISO form.
                    if (p.valueType == ParameterValueTypes::NoFixedType)
                        p.defaults << QVariant(text);
                    else
                        p.defaults << coerceParameterValue(
                            p.valueType, text, QStringLiteral("the default of \"%1\"").arg(p.name),
                            QLocale::c());
                } catch (const ReportError& e) {
                    // Throws the error again with the file and line in front, at the default that
                    // could not be converted.
                    fail(e.description());
                }
            }
            m_def.parameters << p;
        }
    }

    // Gives -1 for an unknown word and leaves the refusal to isParameterValueType(), so numbers
    // and words share one error message.
    static int typeFromWord(const QString& word)
    {
        const QString w = word.trimmed().toLower();
        if (w == QLatin1String("number"))
            return ParameterValueTypes::Number;
        if (w == QLatin1String("boolean"))
            return ParameterValueTypes::Boolean;
        if (w == QLatin1String("date"))
            return ParameterValueTypes::Date;
        if (w == QLatin1String("text") || w == QLatin1String("string"))
            return ParameterValueTypes::Text;
        if (w == QLatin1String("datetime"))
            return ParameterValueTypes::DateTime;
        if (w == QLatin1String("any"))
            return ParameterValueTypes::NoFixedType;
        return -1;
    }

    // The order of the steps matters: the size before the orientation, the font size before the
    // row height, and the row height before the two heights raised to it. Attributes that are not
    // given leave the values PageMetrics starts with.
    void readLayout()
    {
        allowAttributes({"size", "orientation", "margin", "font-size", "row-height"});
        PageMetrics& m = m_def.metrics;
        const QString size = attr("size").trimmed();
        if (!size.isEmpty()) {
            bool found = false;
            for (const PageSize& ps : kPageSizes) {
                if (size.compare(QLatin1String(ps.name), Qt::CaseInsensitive) == 0) {
                    m.pageWidthPt = ps.width;
                    m.pageHeightPt = ps.height;
                    found = true;
                }
            }
            if (!found)
                fail(
                    QStringLiteral("the page size \"%1\" is not known (A3, A4, A5, Letter, Legal).")
                        .arg(size));
        }
        // Turns whatever size is set by now: A4 becomes 841.9 wide and 595.3 high, and without a
        // size attribute the default page is turned.
        const QString orientation = attr("orientation").trimmed().toLower();
        if (orientation == QLatin1String("landscape"))
            std::swap(m.pageWidthPt, m.pageHeightPt);
        else if (!orientation.isEmpty() && orientation != QLatin1String("portrait"))
            fail(QStringLiteral("the orientation \"%1\" is not known (portrait or landscape).")
                     .arg(attr("orientation")));
        m.marginPt = lengthAttr("margin", m.marginPt, 0);
        m.fontSizePt = lengthAttr("font-size", m.fontSizePt, 4);
        // A font size given alone sets the row height too: 10 points give ceil(14.5) = 15. A row
        // height that is given wins, and with neither attribute the default stays.
        if (hasAttr("row-height")) {
            m.rowHeightPt = lengthAttr("row-height", m.rowHeightPt, 4);
        } else if (hasAttr("font-size")) {
            m.rowHeightPt = std::ceil(m.fontSizePt * 1.45);
        }
        // Group rows and headings are never lower than a plain row: with a row height of 30, a
        // smaller value of either is raised to 30.
        m.groupRowHeightPt = std::max(m.groupRowHeightPt, m.rowHeightPt);
        m.headingHeightPt = std::max(m.headingHeightPt, m.rowHeightPt);
        // Taken before the children are read, so that an error about the margins points to the
        // layout's opening tag.
        m_layoutLine = int(m_xml.lineNumber());

        QSet<QString> seen;
        while (nextChild()) {
            const auto name = m_xml.name();
            if (name == QLatin1String("page-header")) {
                once(seen, "layout");
                m_def.pageHeaderText = readText().trimmed();
            } else if (name == QLatin1String("page-footer")) {
                once(seen, "layout");
                m_def.pageFooterText = readText().trimmed();
            } else if (name == QLatin1String("report-footer")) {
                once(seen, "layout");
                m_def.reportFooterText = readText().trimmed();
            } else if (name == QLatin1String("columns")) {
                once(seen, "layout");
                readColumns();
            } else if (name == QLatin1String("sort")) {
                once(seen, "layout");
                readSort();
            } else if (name == QLatin1String("group")) {
                once(seen, "layout");
                readGroup();
            } else if (name == QLatin1String("totals")) {
                once(seen, "layout");
                readTotals();
            } else {
                unknownElement("layout");
            }
        }
    }

    // Adds the columns in file order. The same field may be used by more than one column, as
    // nothing here refuses it.
    void readColumns()
    {
        allowAttributes({});
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("column"))
                unknownElement("columns");
            allowAttributes(
                {"field", "heading", "width", "align", "format", "date-format", "type"});
            ColumnDefinition c;
            c.line = int(m_xml.lineNumber());
            c.field = requiredAttr("field");
            checkFieldName(c.field);
            // Without the attribute the heading is the part after the last dot, "Total" for
            // "Orders.Total". An empty attribute is kept and gives an empty heading.
            c.heading = hasAttr("heading") ? attr("heading") : c.field.section(u'.', -1);
            c.widthPt = lengthAttr("width", c.widthPt, 1);
            const QString align = attr("align").trimmed().toLower();
            if (align == QLatin1String("right"))
                c.align = Align::Right;
            else if (align == QLatin1String("center") || align == QLatin1String("centre"))
                c.align = Align::Center;
            else if (!align.isEmpty() && align != QLatin1String("left"))
                fail(QStringLiteral("the alignment \"%1\" is not known (left, center or right).")
                         .arg(attr("align")));
            // The formats are not trimmed, since blanks in them are part of the text, as in "0
            // kg".
            c.numberFormat = attr("format");
            c.dateFormat = attr("date-format");
            const QString type = attr("type").trimmed().toLower();
            if (type.isEmpty() || type == QLatin1String("auto"))
                c.type = ColumnType::Automatic;
            else if (type == QLatin1String("number"))
                c.type = ColumnType::Number;
            else if (type == QLatin1String("text"))
                c.type = ColumnType::Text;
            else if (type == QLatin1String("date"))
                c.type = ColumnType::Date;
            else if (type == QLatin1String("datetime"))
                c.type = ColumnType::DateTime;
            else if (type == QLatin1String("boolean"))
                c.type = ColumnType::Boolean;
            else
                fail(QStringLiteral("the column type \"%1\" is not known (auto, number, text, "
                                    "date, datetime, boolean).")
                         .arg(attr("type")));
            // Without a digit place CellFormatter would have nowhere to put the number, so the
            // pattern is refused here, where the line is known.
            if (!c.numberFormat.isEmpty() && !c.numberFormat.contains(u'0') &&
                !c.numberFormat.contains(u'#'))
                fail(QStringLiteral("the number format \"%1\" holds no digit place (# or 0).")
                         .arg(c.numberFormat));
            m_def.columns << c;
            if (nextChild())
                unknownElement("column");
        }
    }

    // For "Orders.Total" this notes the table "Orders" with the current line. validate() looks it
    // up later, because the tables may be listed after the layout. A field without a dot names no
    // table, and nothing is noted for it.
    void checkFieldName(const QString& field)
    {
        const QString table = field.contains(u'.') ? field.section(u'.', 0, 0) : QString();
        if (field.startsWith(u'{'))
            fail(QStringLiteral("write the field \"%1\" without braces, as Table.Field.")
                     .arg(field));
        if (!table.isEmpty())
            m_fieldTables << std::make_pair(table, int(m_xml.lineNumber()));
    }

    void readSort()
    {
        allowAttributes({});
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("by"))
                unknownElement("sort");
            allowAttributes({"field", "order"});
            SortDefinition s;
            s.line = int(m_xml.lineNumber());
            s.field = requiredAttr("field");
            checkFieldName(s.field);
            s.descending = readOrder();
            m_def.sort << s;
            if (nextChild())
                unknownElement("by");
        }
    }

    // Reads the order attribute of the element the stream is on, for both sort and group, so it
    // must run before nextChild(). True means descending; no attribute means ascending. The last
    // branch needs no return, as fail() always throws.
    bool readOrder()
    {
        const QString order = attr("order").trimmed().toLower();
        if (order.isEmpty() || order == QLatin1String("ascending"))
            return false;
        if (order == QLatin1String("descending"))
            return true;
        fail(QStringLiteral("the order \"%1\" is not known (ascending or descending).")
                 .arg(attr("order")));
    }

    void readGroup()
    {
        allowAttributes({"field", "order"});
        GroupDefinition& g = m_def.group;
        g.line = int(m_xml.lineNumber());
        // A group field that is not empty is how validate() knows that the report has a group.
        g.field = requiredAttr("field");
        checkFieldName(g.field);
        g.descending = readOrder();
        // Stands until a header element replaces it; an empty header element replaces it with an
        // empty text.
        g.headerText = QStringLiteral("{value}");
        QSet<QString> seen;
        while (nextChild()) {
            if (m_xml.name() == QLatin1String("header")) {
                once(seen, "group");
                g.headerText = readText().trimmed();
            } else if (m_xml.name() == QLatin1String("footer")) {
                once(seen, "group");
                g.footerText = readText().trimmed();
            } else {
                unknownElement("group");
            }
        }
    }

    void readTotals()
    {
        allowAttributes({});
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("total"))
                unknownElement("totals");
            allowAttributes({"field", "function", "scope"});
            TotalDefinition t;
            t.line = int(m_xml.lineNumber());
            // Not passed to checkFieldName(): validate() requires the field to be one of the
            // columns, and their tables are noted already.
            t.field = requiredAttr("field");
            const QString f = attr("function").trimmed().toLower();
            if (f.isEmpty() || f == QLatin1String("sum"))
                t.function = TotalFunction::Sum;
            else if (f == QLatin1String("count"))
                t.function = TotalFunction::Count;
            else if (f == QLatin1String("average") || f == QLatin1String("avg"))
                t.function = TotalFunction::Average;
            else if (f == QLatin1String("min") || f == QLatin1String("minimum"))
                t.function = TotalFunction::Minimum;
            else if (f == QLatin1String("max") || f == QLatin1String("maximum"))
                t.function = TotalFunction::Maximum;
            else
                fail(QStringLiteral(
                         "the total function \"%1\" is not known (sum, count, average, min, max).")
                         .arg(attr("function")));
            const QString scope = attr("scope").trimmed().toLower();
            // Without a scope the total counts for both footers. validate() accepts this in a
            // report without a group, but refuses the scope "group" there.
            if (scope.isEmpty() || scope == QLatin1String("both")) {
                t.perGroup = t.perReport = true;
            } else if (scope == QLatin1String("group")) {
                t.perGroup = true;
                t.perReport = false;
            } else if (scope == QLatin1String("report")) {
                t.perGroup = false;
                t.perReport = true;
            } else {
                fail(QStringLiteral("the scope \"%1\" is not known (group, report or both).")
                         .arg(attr("scope")));
            }
            m_def.totals << t;
            if (nextChild())
                unknownElement("total");
        }
    }

    // Checks what no single element can decide and stops at the first failure. The stream is at
    // its end by now, so errors use lines kept during reading; endLine stands in for an element
    // that was not found.
    void validate()
    {
        const int endLine = int(m_xml.lineNumber());
        // Must come first: a driver that is set means readData() has run, so m_dataLine is valid
        // for the next check.
        if (m_def.dataSource.driver.isEmpty())
            failAt(endLine, QStringLiteral("the report has no <data> element (its data source)."));
        if (m_def.tables.isEmpty())
            failAt(m_dataLine,
                   QStringLiteral(
                       "the report lists no <tables>; name at least one table the query reads."));
        if (m_def.query.trimmed().isEmpty())
            failAt(m_def.queryLine ? m_def.queryLine : endLine,
                   QStringLiteral("the report has no <query>."));

        QStringList parameterNames;
        for (const ParameterDefinition& p : std::as_const(m_def.parameters))
            parameterNames << p.name;

        // Begins like the messages of failAt(), with the file and the query's line, and is handed
        // to prepareQueryText() along with the query.
        const QString queryWhere =
            QStringLiteral("The report file \"%1\" is not a valid report definition: line %2")
                .arg(m_fileName)
                .arg(m_def.queryLine);
        const PreparedQueryText prepared = prepareQueryText(m_def.query, queryWhere);
        // Works in one direction only: a name used in the query must be declared, while a declared
        // parameter that the query does not use is no error here.
        for (const QString& name : prepared.parameters)
            if (!parameterNames.contains(name, Qt::CaseInsensitive))
                failAt(
                    m_def.queryLine,
                    QStringLiteral(
                        "the query names the parameter {?%1}, which <parameters> does not declare.")
                        .arg(name));

        // A ReportError from either call is thrown again with the file and the selection's line in
        // front of its description.
        try {
            SelectionFormula formula(m_def.selectionFormula);
            formula.checkNames(m_def.tables, parameterNames);
        } catch (const ReportError& e) {
            failAt(m_selectionLine, e.description());
        }

        // The pairs come from checkFieldName(), so this covers the fields of columns, sort and
        // group, each with its own line.
        for (const auto& [table, line] : std::as_const(m_fieldTables))
            if (!m_def.tables.contains(table, Qt::CaseInsensitive))
                failAt(line, QStringLiteral("the field's table \"%1\" is not listed in <tables>.")
                                 .arg(table));

        // One set for each footer, so a sum with the scope "group" and a maximum with the scope
        // "report" may share a column, while two totals with the scope "both" clash.
        QSet<QString> groupTotals, reportTotals;
        for (const TotalDefinition& t : std::as_const(m_def.totals)) {
            bool found = false;
            for (const ColumnDefinition& c : std::as_const(m_def.columns))
                if (c.field.compare(t.field, Qt::CaseInsensitive) == 0)
                    found = true;
            if (!found)
                failAt(t.line, QStringLiteral(
                                   "the total's field \"%1\" is not one of the <columns>; a total "
                                   "is shown under its column.")
                                   .arg(t.field));
            // The scope "both" passes without a group, because its report half still applies.
            if (t.perGroup && m_def.group.field.isEmpty() && !t.perReport)
                failAt(t.line, QStringLiteral("a group total needs a <group>."));
            const QString key = t.field.toLower();
            // Compared before the inserts below, or a total would clash with itself. The group
            // half counts only if there is a group.
            if ((t.perGroup && !m_def.group.field.isEmpty() && groupTotals.contains(key)) ||
                (t.perReport && reportTotals.contains(key)))
                failAt(t.line, QStringLiteral(
                                   "the column \"%1\" has two totals of the same scope; a column "
                                   "shows one total per footer.")
                                   .arg(t.field));
            if (t.perGroup && !m_def.group.field.isEmpty())
                groupTotals.insert(key);
            if (t.perReport)
                reportTotals.insert(key);
        }

        const PageMetrics& m = m_def.metrics;
        // Takes the fullest page: both margins, title, page header, headings, page footer and two
        // group rows. What is left must hold one row, or no data would fit. In width 36 points
        // must remain: A4 with margins of 280 leaves 595.3 - 560 = 35.3 and is refused.
        const double printable = m.pageHeightPt - 2 * m.marginPt - m.titleHeightPt -
                                 m.pageHeaderHeightPt - m.headingHeightPt - m.pageFooterHeightPt -
                                 2 * m.groupRowHeightPt;
        if (printable < m.rowHeightPt || m.pageWidthPt - 2 * m.marginPt < 36)
            failAt(m_layoutLine ? m_layoutLine : endLine,
                   QStringLiteral("the margins leave no room for rows on the page."));
    }

    QXmlStreamReader m_xml;
    QString m_fileName;
    ReportDefinition m_def;
    bool m_sawReport = false;
    // These lines are kept for the errors of validate(); 0 means that the element has not been
    // read.
    int m_dataLine = 0;
    int m_selectionLine = 0;
    int m_layoutLine = 0;
    // Table name and line for each field written with a table, in the order read.
    QList<std::pair<QString, int>> m_fieldTables;
};

} // namespace

// Throws FileNotFound for anything but a regular file, and the message tells a missing path from a
// folder or a device. Passing does not mean that the file can be opened; readFile checks that
// itself.
void DefinitionReader::requireReportFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return;
    if (!info.exists())
        throw ReportError(
            ReportError::FileNotFound,
            QStringLiteral("File not found: the report file \"%1\" does not exist.").arg(path));
    throw ReportError(ReportError::FileNotFound,
                      QStringLiteral("\"%1\" is not a report file: it is %2.")
                          .arg(path, info.isDir() ? QStringLiteral("a folder")
                                                  : QStringLiteral("a device or another special file")));
}

ReportDefinition DefinitionReader::readFile(const QString& path, const QString& baseFolder)
{
    QFile file(path);
    // Runs before open(), so that a missing file or a folder gets the clearer message instead of
    // the system's error text.
    requireReportFile(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(ReportError::FileNotFound,
                          QStringLiteral("The report file \"%1\" cannot be read: %2.")
                              .arg(path, file.errorString()));
    // A definition is a few kilobytes; anything huge is not one.
    if (file.size() > 16 * 1024 * 1024)
        throw ReportError(ReportError::InvalidDefinition,
                          QStringLiteral("The report file \"%1\" is not a valid report definition: "
                                         "line 1: the file is too large.")
                              .arg(path));
    // A file over the limit has been refused by now, before its content is loaded. The absolute
    // path becomes the definition's filePath, so it stays right if the current folder changes
    // later.
    return readData(file.readAll(), QFileInfo(path).absoluteFilePath(), baseFolder);
}

// fileName is used for messages and for the definition's filePath; no file is opened here, so data
// may come from elsewhere.
ReportDefinition DefinitionReader::readData(const QByteArray& data, const QString& fileName,
                                            const QString& baseFolder)
{
    // Tested before parsing, so that a blank file is reported as empty and not as bad XML.
    if (data.trimmed().isEmpty())
        throw ReportError(ReportError::InvalidDefinition,
                          QStringLiteral("The report file \"%1\" is not a valid report definition: "
                                         "line 1: the file is empty.")
                              .arg(fileName));
    Reader reader(data, fileName);
    return reader.read(baseFolder);
}

} // namespace qb::report

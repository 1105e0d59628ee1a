/*
 * Checks a parsed selection formula against a report and evaluates it for one row at a time. The
 * constructor builds the tree, checkNames() tests table and parameter names, and bind() stores
 * column indexes and parameter values in the nodes, which eval() then reads, so it has to come
 * before matches(). Values pass through normalise(), and the helpers above the class code rely on
 * the few kinds it leaves. Empty values make comparisons false and pass through arithmetic as
 * empty, while values that do not fit raise an error carrying the position in the formula.
 */
#include "report/selectionformula.h"

#include "report/formulaparser.h"
#include "report/formulatokenizer.h"
#include "report/parametervaluetypes.h"
#include "report/reporterror.h"

#include <QDate>
#include <QLocale>

#include <cmath>
#include <optional>

namespace qb::report {

namespace {

enum class Kind
{
    Null,
    Number,
    Text,
    Boolean,
    Date,
    DateTime
};

// The default branch is right only for values that went through normalise(); an unlisted type
// would be taken for a number.
Kind kindOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return Kind::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::QDateTime:
        return Kind::DateTime;
    case QMetaType::QString:
        return Kind::Text;
    default:
        return Kind::Number; // normalised values hold only these kinds
    }
}

QString kindName(Kind k)
{
    switch (k) {
    case Kind::Null:
        return QStringLiteral("empty value");
    case Kind::Number:
        return QStringLiteral("number");
    case Kind::Text:
        return QStringLiteral("text");
    case Kind::Boolean:
        return QStringLiteral("Boolean value");
    case Kind::Date:
        return QStringLiteral("date");
    case Kind::DateTime:
        return QStringLiteral("date-time");
    }
    return {};
}

// Values from the database and the parameters come in many types; the formula knows six.
QVariant normalise(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    // Text stays text even when it looks like a number; compareValues() and number() convert it
    // where a number is needed. An integer 42 becomes the double 42.0, so numbers have one type
    // from here on.
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QString:
        return v;
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            return d;
        return v.toString();
    }
    }
}

[[noreturn]] void evalError(int position, const QString& what)
{
    throwFormulaError(ReportError::FormulaEvaluation, position, what);
}

// A date without a time counts as midnight at its start.
QDateTime asDateTime(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

QString numberText(double d)
{
    // Whole numbers are written without exponent or decimals: 5.0 gives "5". The limit keeps the
    // cast inside the integer range and sends infinity to the general format below.
    if (std::floor(d) == d && std::fabs(d) < 1e15)
        return QString::number(static_cast<qlonglong>(d));
    return QString::number(d, 'g', 15);
}

QString toText(const QVariant& v)
{
    switch (kindOf(v)) {
    case Kind::Null:
        return {};
    case Kind::Number:
        return numberText(v.toDouble());
    case Kind::Text:
        return v.toString();
    case Kind::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case Kind::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return {};
}

// Brings two values of different kinds together where one reading is obvious: a text holding a
// date (SQLite keeps dates as text), a number stored as text, 0/1 for a Boolean.
std::optional<int> compareValues(const QVariant& a, const QVariant& b, int position)
{
    Kind ka = kindOf(a), kb = kindOf(b);
    if (ka == Kind::Null || kb == Kind::Null)
        return std::nullopt;
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // evalError() does not return; the result type only lets callers write "return fail()".
    auto fail = [&]() -> std::optional<int> {
        evalError(position, QStringLiteral("a %1 cannot be compared with a %2 (\"%3\" and \"%4\").")
                                .arg(kindName(ka), kindName(kb), toText(a), toText(b)));
    };
    if (ka == kb) {
        switch (ka) {
        case Kind::Number:
            return cmp(a.toDouble(), b.toDouble());
        case Kind::Text: {
            const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case Kind::Boolean:
            return cmp(int(a.toBool()), int(b.toBool()));
        case Kind::Date:
            return cmp(a.toDate(), b.toDate());
        case Kind::DateTime:
            return cmp(a.toDateTime(), b.toDateTime());
        case Kind::Null:
            break;
        }
    }
    const bool aDate = ka == Kind::Date || ka == Kind::DateTime;
    const bool bDate = kb == Kind::Date || kb == Kind::DateTime;
    // Against a date-time, a date stands for its midnight: 2024-05-01 is below 2024-05-01
    // 08:00:00.
    if (aDate && bDate)
        return cmp(asDateTime(a), asDateTime(b));
    if (ka == Kind::Text || kb == Kind::Text) {
        const bool textFirst = ka == Kind::Text;
        const QString text = textFirst ? a.toString() : b.toString();
        const QVariant other = textFirst ? b : a;
        const Kind ko = textFirst ? kb : ka;
        QVariant converted;
        if (ko == Kind::Date || ko == Kind::DateTime) {
            // A text at midnight becomes a plain date when compared with a date, so "2024-05-01"
            // equals that day. A text with another time stays a date-time and sorts after that
            // date's midnight.
            if (auto dt = parseDateTimeText(text, QLocale::c()))
                converted = ko == Kind::Date && dt->time() == QTime(0, 0) ? QVariant(dt->date())
                                                                          : QVariant(*dt);
        } else if (ko == Kind::Number) {
            if (auto d = parseNumberText(text, QLocale::c()))
                converted = *d;
        } else if (ko == Kind::Boolean) {
            if (auto bo = parseBooleanText(text, QLocale::c()))
                converted = *bo;
        }
        if (!converted.isValid())
            return fail();
        // The converted value keeps the side its text stood on, or the sign of the result would
        // turn round. The recursion goes one level deep, as neither side is text any more.
        return textFirst ? compareValues(converted, other, position)
                         : compareValues(other, converted, position);
    }
    if ((ka == Kind::Boolean && kb == Kind::Number) ||
        (ka == Kind::Number && kb == Kind::Boolean)) {
        // A number other than zero counts as true, so 5 equals True.
        auto flag = [](const QVariant& v, Kind k) {
            return k == Kind::Boolean ? int(v.toBool()) : int(v.toDouble() != 0.0);
        };
        return cmp(flag(a, ka), flag(b, kb));
    }
    return fail();
}

// An empty value counts as false. A row whose whole formula comes out empty is therefore left out,
// while Not of an empty value gives true.
bool truth(const QVariant& v, int position)
{
    switch (kindOf(v)) {
    case Kind::Null:
        return false;
    case Kind::Boolean:
        return v.toBool();
    case Kind::Number:
        return v.toDouble() != 0.0;
    default:
        evalError(position, QStringLiteral("a %1 (\"%2\") is not true or false.")
                                .arg(kindName(kindOf(v)), toText(v)));
    }
}

// Accepts a number or a text that reads as one in the C locale. An empty value is an error here,
// so callers that let empty values pass test for them first. role opens the error message.
double number(const QVariant& v, int position, const char* role)
{
    const Kind k = kindOf(v);
    if (k == Kind::Number)
        return v.toDouble();
    if (k == Kind::Text)
        if (auto d = parseNumberText(v.toString(), QLocale::c()))
            return *d;
    evalError(position, QStringLiteral("%1 must be a number, not a %2 (\"%3\").")
                            .arg(QLatin1String(role), kindName(k), toText(v)));
}

// The counterpart of number() for dates, with a plain date read as midnight.
QDateTime dateTimeOf(const QVariant& v, int position, const char* role)
{
    const Kind k = kindOf(v);
    if (k == Kind::Date || k == Kind::DateTime)
        return asDateTime(v);
    if (k == Kind::Text)
        if (auto dt = parseDateTimeText(v.toString(), QLocale::c()))
            return *dt;
    evalError(position, QStringLiteral("%1 must be a date, not a %2 (\"%3\").")
                            .arg(QLatin1String(role), kindName(k), toText(v)));
}

// "*" any run of characters, "?" one character; letter case ignored.
bool wildcardMatch(const QString& textIn, const QString& patternIn)
{
    const QString text = textIn.toCaseFolded();
    const QString pattern = patternIn.toCaseFolded();
    // starP remembers the last star and starT where its run ends. On a mismatch the run grows by
    // one character and matching resumes after the star. For "abcbd" and "a*bd", the first b fits
    // but c is not d, so the star takes b, then c, and "bd" fits the rest.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern.at(p) == u'?' || pattern.at(p) == text.at(t))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern.at(p) == u'*') {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Stars left over at the end may stand for nothing; any other remaining pattern character
    // means the text was too short.
    while (p < pattern.size() && pattern.at(p) == u'*')
        ++p;
    return p == pattern.size();
}

// A date moved by a number of days; a whole number keeps a date a date.
QVariant shiftDate(const QVariant& date, double days, int position)
{
    // Ten thousand years either way is more than any calendar question needs, and keeps the
    // arithmetic inside the integer range.
    if (!std::isfinite(days) || std::fabs(days) > 3650000.0)
        evalError(position, QStringLiteral("a date cannot be moved by %1 days.").arg(days));
    if (date.typeId() == QMetaType::QDate && std::floor(days) == days)
        return date.toDate().addDays(qint64(days));
    // A fraction of a day needs a time: a date moved by 0.5 becomes 12:00 on that day, 43,200,000
    // milliseconds after midnight.
    return asDateTime(date).addMSecs(qint64(std::llround(days * 86400000.0)));
}

// Turns a text into a date or date-time only when it has the ISO shape, such as "2024-05-01" or
// "2024-05-01 08:30". Other text, "10" for example, comes back unchanged, so that + can still join
// it or read it as a number.
QVariant isoDateOrText(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    const QString t = v.toString().trimmed();
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return d;
    } else if (t.size() >= 16 && t.at(4) == u'-' && t.at(7) == u'-') {
        if (auto dt = parseDateTimeText(t, QLocale::c()))
            return *dt;
    }
    return v;
}

// Visits a node before its arguments and those from left to right, so the first unsuitable name in
// that order is the one reported.
void walk(const FormulaNode& node, const std::function<void(const FormulaNode&)>& visit)
{
    visit(node);
    for (const auto& a : node.args)
        walk(*a, visit);
}

void walkMutable(FormulaNode& node, const std::function<void(FormulaNode&)>& visit)
{
    visit(node);
    for (auto& a : node.args)
        walkMutable(*a, visit);
}

bool containsName(const QStringList& list, const QString& name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

// A field named with its table must name one of the report's tables.
void checkFieldTable(const FormulaNode& n, const QStringList& tables)
{
    if (n.kind == FormulaNodeKind::Field && !n.table.isEmpty() && !containsName(tables, n.table))
        throwFormulaError(ReportError::FormulaSyntax, n.position,
                          QStringLiteral("the report has no table \"%1\" (its tables: %2).")
                              .arg(n.table, tables.join(QStringLiteral(", "))));
}

} // namespace

// The clock is read once rather than in each evaluation, so rows read before and after midnight
// see the same current date.
SelectionFormula::SelectionFormula(const QString& text)
    : m_root(parseFormula(text)), m_now(QDateTime::currentDateTime())
{
}

SelectionFormula::~SelectionFormula() = default;
SelectionFormula::SelectionFormula(SelectionFormula&&) noexcept = default;
SelectionFormula& SelectionFormula::operator=(SelectionFormula&&) noexcept = default;

int SelectionFormula::resolveColumn(const QString& table, const QString& field,
                                    const QStringList& columns)
{
    // A column called "Orders.Id" is preferred for table Orders and field Id. Failing that, the
    // bare name "Id" is accepted whatever the table, since queries often return names without one.
    // The first match wins, and letter case is ignored.
    if (!table.isEmpty()) {
        const QString qualified = table + u'.' + field;
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).compare(qualified, Qt::CaseInsensitive) == 0)
                return i;
    }
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Needs no column names, so it can run before there is a connection; the fields themselves are
// resolved in bind().
void SelectionFormula::checkNames(const QStringList& tables, const QStringList& parameters) const
{
    if (!m_root)
        return;
    walk(*m_root, [&](const FormulaNode& n) {
        checkFieldTable(n, tables);
        if (n.kind == FormulaNodeKind::Parameter && !containsName(parameters, n.name))
            throwFormulaError(ReportError::FormulaSyntax, n.position,
                              QStringLiteral("the report has no parameter \"%1\".").arg(n.name));
    });
}

void SelectionFormula::bind(const QStringList& tables, const QStringList& columns,
                            const ParameterLookup& parameter)
{
    if (!m_root)
        return;
    walk(*m_root, [&](const FormulaNode& n) { checkFieldTable(n, tables); });
    // Stores its findings in the tree, so a row needs no lookup by name. Parameters are asked for
    // once here and keep that value for the rows that follow.
    walkMutable(*m_root, [&](FormulaNode& n) {
        if (n.kind == FormulaNodeKind::Field) {
            n.index = resolveColumn(n.table, n.name, columns);
            if (n.index < 0)
                throwFormulaError(
                    ReportError::FormulaSyntax, n.position,
                    QStringLiteral("the field {%1} is not among the query's columns (%2).")
                        .arg(n.table.isEmpty() ? n.name : n.table + u'.' + n.name,
                             columns.join(QStringLiteral(", "))));
        } else if (n.kind == FormulaNodeKind::Parameter) {
            n.value = normalise(parameter(n.name, n.position));
        }
    });
}

bool SelectionFormula::matches(const QVariantList& row) const
{
    // A formula without a tree selects every row.
    if (!m_root)
        return true;
    return truth(eval(*m_root, row), m_root->position);
}

// Gives the formula's own value instead of a yes or no; without a tree that value is true.
QVariant SelectionFormula::evaluate(const QVariantList& row) const
{
    return m_root ? eval(*m_root, row) : QVariant(true);
}

QVariant SelectionFormula::eval(const FormulaNode& node, const QVariantList& row) const
{
    switch (node.kind) {
    case FormulaNodeKind::Literal:
        return node.value;
    case FormulaNodeKind::Field:
        // Stops a read past the end when the row has fewer values than bind() was given columns.
        if (node.index < 0 || node.index >= row.size())
            evalError(node.position,
                      QStringLiteral("the field {%1} is not bound to a column.").arg(node.name));
        return normalise(row.at(node.index));
    case FormulaNodeKind::Parameter:
        return node.value;
    case FormulaNodeKind::Negate: {
        const QVariant v = eval(*node.args[0], row);
        if (kindOf(v) == Kind::Null)
            return {};
        return -number(v, node.position, "the value after \"-\"");
    }
    case FormulaNodeKind::Not:
        return !truth(eval(*node.args[0], row), node.position);
    // The right side is evaluated only when the left is true, so {a} <> 0 And 10 / {a} > 1 does
    // not divide by zero. Or likewise skips its right side after a true left one.
    case FormulaNodeKind::And:
        return truth(eval(*node.args[0], row), node.position) &&
               truth(eval(*node.args[1], row), node.position);
    case FormulaNodeKind::Or:
        return truth(eval(*node.args[0], row), node.position) ||
               truth(eval(*node.args[1], row), node.position);
    case FormulaNodeKind::Binary: {
        QVariant a = eval(*node.args[0], row);
        QVariant b = eval(*node.args[1], row);
        const QString& op = node.op;
        if (op == QLatin1String("+") || op == QLatin1String("-")) {
            // SQLite keeps dates as text: date arithmetic reads them as dates.
            a = isoDateOrText(a);
            b = isoDateOrText(b);
        }
        // Comes before the test for empty values, because & joins an empty value as empty text: 5
        // & "x" gives "5x", and an empty value & "x" gives "x".
        if (op == QLatin1String("&"))
            return toText(a) + toText(b);
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
            op == QLatin1String("<=") || op == QLatin1String(">") || op == QLatin1String(">=")) {
            // This holds for <> too: an empty field is neither equal nor unequal to anything, and
            // IsNull is the way to ask for it.
            const auto c = compareValues(a, b, node.position);
            if (!c)
                return false; // an empty value meets no comparison
            if (op == QLatin1String("="))
                return *c == 0;
            if (op == QLatin1String("<>"))
                return *c != 0;
            if (op == QLatin1String("<"))
                return *c < 0;
            if (op == QLatin1String("<="))
                return *c <= 0;
            if (op == QLatin1String(">"))
                return *c > 0;
            return *c >= 0;
        }
        const Kind ka = kindOf(a), kb = kindOf(b);
        // Arithmetic with an empty value gives an empty value rather than an error. Without this
        // return number() would reject it.
        if (ka == Kind::Null || kb == Kind::Null)
            return {};
        if (op == QLatin1String("+")) {
            // Two texts are joined, so "2" + "3" is "23", while "2" + 3 reaches number() below and
            // gives 5.
            if (ka == Kind::Text && kb == Kind::Text)
                return a.toString() + b.toString();
            // The date has to stand on the left; a number plus a date falls through to number(),
            // which raises an error.
            if ((ka == Kind::Date || ka == Kind::DateTime) && kb == Kind::Number) {
                return shiftDate(a, b.toDouble(), node.position);
            }
        }
        if (op == QLatin1String("-") && (ka == Kind::Date || ka == Kind::DateTime)) {
            if (kb == Kind::Number) {
                return shiftDate(a, -b.toDouble(), node.position);
            }
            if (kb == Kind::Date || kb == Kind::DateTime) {
                // Two plain dates give whole days, positive when the left one is later: 2024-03-01
                // minus 2024-02-28 is 2.
                if (ka == Kind::Date && kb == Kind::Date)
                    return double(b.toDate().daysTo(a.toDate()));
                // With a time on either side the difference keeps its fraction: twelve hours are
                // 43,200,000 / 86,400,000 = 0.5 days.
                return double(asDateTime(b).msecsTo(asDateTime(a))) / 86400000.0;
            }
        }
        const double x = number(a, node.position, "the value before the operator");
        const double y = number(b, node.position, "the value after the operator");
        if (op == QLatin1String("+"))
            return x + y;
        if (op == QLatin1String("-"))
            return x - y;
        if (op == QLatin1String("*"))
            return x * y;
        // Division is the operator left over at this point.
        if (y == 0.0)
            evalError(node.position, QStringLiteral("division by zero."));
        return x / y;
    }
    case FormulaNodeKind::InList: {
        const QVariant v = eval(*node.args[0], row);
        // args[0] is the value and the rest are the list. An empty value equals no item and an
        // empty item is passed over; items after the first match are not evaluated.
        for (size_t i = 1; i < node.args.size(); ++i) {
            const auto c = compareValues(v, eval(*node.args[i], row), node.position);
            if (c && *c == 0)
                return true;
        }
        return false;
    }
    case FormulaNodeKind::InRange: {
        const QVariant v = eval(*node.args[0], row);
        const auto low = compareValues(v, eval(*node.args[1], row), node.position);
        const auto high = compareValues(v, eval(*node.args[2], row), node.position);
        // Both ends belong to the range. An empty value or bound gives false, and bounds in
        // reverse order, such as 10 to 1, match nothing.
        return low && high && *low >= 0 && *high <= 0;
    }
    case FormulaNodeKind::Like:
    case FormulaNodeKind::StartsWith: {
        const QVariant v = eval(*node.args[0], row);
        const QVariant p = eval(*node.args[1], row);
        if (kindOf(v) == Kind::Null || kindOf(p) == Kind::Null)
            return false;
        if (node.kind == FormulaNodeKind::Like)
            return wildcardMatch(toText(v), toText(p));
        // Both sides are compared as text, so the number 1250 starts with "12".
        return toText(v).startsWith(toText(p), Qt::CaseInsensitive);
    }
    case FormulaNodeKind::Call:
        return call(node, row);
    }
    return {};
}

QVariant SelectionFormula::call(const FormulaNode& node, const QVariantList& row) const
{
    // Names are compared exactly, so node.name has to arrive in these capitals.
    const QString& f = node.name;
    // The two clock functions are answered before args.at(0) is read, since they need no argument;
    // the functions after them need at least one.
    if (f == QLatin1String("CURRENTDATE"))
        return m_now.date();
    if (f == QLatin1String("CURRENTDATETIME"))
        return m_now;
    QVariantList args;
    for (const auto& a : node.args)
        args << eval(*a, row);
    const QVariant& first = args.at(0);
    // Has to precede the general return for empty values, which would otherwise answer with an
    // empty value instead of true.
    if (f == QLatin1String("ISNULL"))
        return kindOf(first) == Kind::Null;
    if (f == QLatin1String("TOTEXT")) {
        // The second argument is a number of decimals for a number, so 3.14159 with 2 gives
        // "3.14", and a Qt format pattern for a date or date-time. For text and Boolean values it
        // has no effect, and an empty value gives empty text.
        if (args.size() == 2 && kindOf(first) != Kind::Null) {
            const Kind k = kindOf(first);
            if (k == Kind::Number) {
                const double decimals = number(args.at(1), node.position, "the number of decimals");
                return QString::number(first.toDouble(), 'f', int(std::clamp(decimals, 0.0, 15.0)));
            }
            if (k == Kind::Date)
                return first.toDate().toString(toText(args.at(1)));
            if (k == Kind::DateTime)
                return first.toDateTime().toString(toText(args.at(1)));
        }
        return toText(first);
    }
    // From here on an empty first argument makes the result empty. Later arguments are not
    // covered: an empty month, for instance, is an error in number().
    if (kindOf(first) == Kind::Null)
        return {};
    if (f == QLatin1String("UPPERCASE"))
        return toText(first).toUpper();
    if (f == QLatin1String("LOWERCASE"))
        return toText(first).toLower();
    if (f == QLatin1String("TRIM"))
        return toText(first).trimmed();
    if (f == QLatin1String("LENGTH"))
        return double(toText(first).size());
    if (f == QLatin1String("YEAR"))
        return double(dateTimeOf(first, node.position, "the value of Year").date().year());
    if (f == QLatin1String("MONTH"))
        return double(dateTimeOf(first, node.position, "the value of Month").date().month());
    if (f == QLatin1String("DAY"))
        return double(dateTimeOf(first, node.position, "the value of Day").date().day());
    // Reads argument i as a whole number. 2.5 is refused rather than cut to 2, and the limit of a
    // million keeps the conversion to int in range.
    auto part = [&](int i, const char* role) {
        const double v = number(args.at(i), node.position, role);
        if (std::floor(v) != v || std::fabs(v) > 1e6)
            evalError(node.position,
                      QStringLiteral("%1 must be a whole number.").arg(QLatin1String(role)));
        return int(v);
    };
    if (f == QLatin1String("DATE")) {
        if (args.size() == 1)
            return dateTimeOf(first, node.position, "the value of Date").date();
        const QDate d(part(0, "the year"), part(1, "the month"), part(2, "the day"));
        // Days that do not exist are refused, not moved on: Date(2023, 2, 29) raises an error
        // instead of giving 1 March.
        if (!d.isValid())
            evalError(node.position,
                      QStringLiteral("Date(%1, %2, %3) is not a date.")
                          .arg(toText(args.at(0)), toText(args.at(1)), toText(args.at(2))));
        return d;
    }
    if (f == QLatin1String("DATETIME")) {
        if (args.size() == 1)
            return dateTimeOf(first, node.position, "the value of DateTime");
        const QDate d(part(0, "the year"), part(1, "the month"), part(2, "the day"));
        // A time is read when hour and minute are both given. Five arguments leave the seconds at
        // 0, six supply them, and with three the result is midnight.
        const QTime t = args.size() >= 5 ? QTime(part(3, "the hour"), part(4, "the minute"),
                                                 args.size() == 6 ? part(5, "the second") : 0)
                                         : QTime(0, 0);
        if (!d.isValid() || !t.isValid())
            evalError(node.position,
                      QStringLiteral("the values of DateTime are not a date and time."));
        return QDateTime(d, t);
    }
    // Reached for a name that matched no branch above, provided the first argument was not empty.
    evalError(node.position, QStringLiteral("\"%1\" is not a known function.").arg(f));
}

} // namespace qb::report

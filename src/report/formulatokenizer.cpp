/*
 * Turns formula text into a flat token list in one pass from left to right, with no look back. The
 * first character of each token picks the branch that reads it, and that branch leaves the index
 * just past what it consumed. Every token records its position counted from 1, and a closing End
 * token means a reader of the list needs no bounds check of its own. The first fault throws
 * through one shared helper, so no partial list is returned.
 */
#include "report/formulatokenizer.h"

#include "report/reporterror.h"

#include <QDate>
#include <QDateTime>

namespace qb::report {

// The position goes into the message and also travels as a separate argument of the exception. The
// detail text is inserted last, so a "%1" that the user typed in the formula is not taken for a
// placeholder.
void throwFormulaError(int number, int position, const QString& what)
{
    throw ReportError(number,
                      QStringLiteral("Error in the record selection formula at position %1: %2")
                          .arg(position)
                          .arg(what),
                      position);
}

namespace {

// Being noreturn, it lets readDateLiteral end without a return value and lets the tokenizer carry
// on after a check without an else.
[[noreturn]] void syntax(int position, const QString& what)
{
    throwFormulaError(ReportError::FormulaSyntax, position, what);
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
// Digits may continue a name but not start one: "total2" is one identifier, while "2total" enters
// the number branch and is rejected there.
bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Gives a QDate for a bare date and a QDateTime when a time follows; the caller picks the token
// type from that difference. Blanks around the body are ignored. An impossible date such as
// 2024-02-30 matches no format and ends in the error.
QVariant readDateLiteral(const QString& body, int position)
{
    const QString t = body.trimmed();
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    // The length check holds the literal to the full ten characters, zeros included.
    if (d.isValid() && t.size() == 10)
        return d;
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm"};
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    syntax(position, QStringLiteral("\"#%1#\" is not a date; write dates as #yyyy-mm-dd# or "
                                    "#yyyy-mm-dd hh:mm:ss#.")
                         .arg(body));
}

} // namespace

QList<FormulaToken> tokenizeFormula(const QString& text)
{
    QList<FormulaToken> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // At the top of each pass i is on the first unread character. Every branch must advance it or
    // throw, otherwise the loop would not end.
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        FormulaToken tok;
        tok.position = int(i + 1);
        // A dot opens a number only when a digit follows, so ".5" is a number and a lone "." falls
        // through to the unexpected character error. A sign is not part of the number: "-5" gives
        // an Operator and then a Number.
        if (c.isDigit() || (c == u'.' && i + 1 < n && text.at(i + 1).isDigit())) {
            qsizetype j = i;
            while (j < n && text.at(j).isDigit())
                ++j;
            if (j < n && text.at(j) == u'.') {
                ++j;
                while (j < n && text.at(j).isDigit())
                    ++j;
            }
            if (j < n && (text.at(j) == u'e' || text.at(j) == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (text.at(k) == u'+' || text.at(k) == u'-'))
                    ++k;
                // The exponent is accepted only once a digit is seen; until then k runs ahead and
                // j stays put. For "1e+" j remains on the "e", and the check after the conversion
                // reports it.
                if (k < n && text.at(k).isDigit()) {
                    while (k < n && text.at(k).isDigit())
                        ++k;
                    j = k;
                }
            }
            tok.type = FormulaTokenType::Number;
            tok.text = text.mid(i, j - i);
            bool ok = false;
            const double v = tok.text.toDouble(&ok);
            if (!ok)
                syntax(tok.position, QStringLiteral("\"%1\" is not a number.").arg(tok.text));
            tok.value = v;
            // Without this "12abc" would become a number followed by an identifier. Here j is 2,
            // so the error names position 3, the "a".
            if (j < n && isIdentStart(text.at(j)))
                syntax(int(j + 1), QStringLiteral("a number may not run into a name."));
            i = j;
        } else if (c == u'"' || c == u'\'') {
            QString s;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                // A doubled quote stands for one quote inside the text: 'it''s' gives it's. The
                // other kind of quote is an ordinary character, and a quote followed directly by
                // its closing partner gives an empty string.
                if (text.at(j) == c) {
                    if (j + 1 < n && text.at(j + 1) == c) {
                        s += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                s += text.at(j);
                ++j;
            }
            if (!closed)
                syntax(tok.position,
                       QStringLiteral("the text that starts here has no closing %1.").arg(c));
            tok.type = FormulaTokenType::String;
            tok.value = s;
            tok.text = s;
            i = j + 1;
        } else if (c == u'#') {
            const qsizetype close = text.indexOf(u'#', i + 1);
            if (close < 0)
                syntax(tok.position, QStringLiteral("the date that starts here has no closing #."));
            const QString body = text.mid(i + 1, close - i - 1);
            tok.value = readDateLiteral(body, tok.position);
            // The type of the parsed value decides, so a literal with a time of midnight is still
            // a DateTime.
            tok.type = tok.value.typeId() == QMetaType::QDate ? FormulaTokenType::Date
                                                              : FormulaTokenType::DateTime;
            tok.text = body;
            i = close + 1;
        } else if (c == u'{') {
            const qsizetype close = text.indexOf(u'}', i + 1);
            if (close < 0)
                syntax(tok.position,
                       QStringLiteral("the field that starts here has no closing }."));
            // The first "}" ends the reference, so a name cannot contain one. Blanks just inside
            // the braces are dropped before the leading character is examined.
            const QString body = text.mid(i + 1, close - i - 1).trimmed();
            if (body.startsWith(u'?')) {
                tok.type = FormulaTokenType::Parameter;
                tok.text = body.mid(1).trimmed();
                if (tok.text.isEmpty())
                    syntax(tok.position,
                           QStringLiteral("a parameter reference needs a name: {?Name}."));
            } else if (body.startsWith(u'@')) {
                syntax(tok.position,
                       QStringLiteral("formula fields such as {%1} are not supported; "
                                      "use fields {Table.Field} and parameters {?Name}.")
                           .arg(body));
            } else {
                if (body.isEmpty())
                    syntax(tok.position, QStringLiteral("an empty field reference {}."));
                tok.type = FormulaTokenType::Field;
                tok.text = body;
                // Only the first dot separates: {a.b.c} gives table "a" and field "b.c". With no
                // dot the table stays empty and the whole body is the field.
                const qsizetype dot = body.indexOf(u'.');
                if (dot < 0) {
                    tok.field = body;
                } else {
                    tok.table = body.left(dot).trimmed();
                    tok.field = body.mid(dot + 1).trimmed();
                    if (tok.table.isEmpty() || tok.field.isEmpty())
                        syntax(tok.position,
                               QStringLiteral("\"{%1}\" is not a field; write {Table.Field}.")
                                   .arg(body));
                }
            }
            i = close + 1;
        } else if (isIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(text.at(j)))
                ++j;
            // Keywords are not told apart from other names here, and the spelling keeps its case,
            // so telling them apart is left to the reader of the tokens.
            tok.type = FormulaTokenType::Identifier;
            tok.text = text.mid(i, j - i);
            i = j;
        } else {
            // Tried before the single characters, or "<=" would come out as "<" and "=". At the
            // last character the two-character view is just shorter and matches nothing.
            static const QLatin1String twoChar[] = {QLatin1String("<>"), QLatin1String("<="),
                                                    QLatin1String(">=")};
            bool matched = false;
            for (const QLatin1String& op : twoChar) {
                if (QStringView(text).mid(i, 2) == op) {
                    tok.type = FormulaTokenType::Operator;
                    tok.text = op;
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                switch (c.unicode()) {
                case '=':
                case '<':
                case '>':
                case '+':
                case '-':
                case '*':
                case '/':
                case '&':
                    tok.type = FormulaTokenType::Operator;
                    break;
                case '(':
                    tok.type = FormulaTokenType::LeftParen;
                    break;
                case ')':
                    tok.type = FormulaTokenType::RightParen;
                    break;
                case '[':
                    tok.type = FormulaTokenType::LeftBracket;
                    break;
                case ']':
                    tok.type = FormulaTokenType::RightBracket;
                    break;
                case ',':
                    tok.type = FormulaTokenType::Comma;
                    break;
                default:
                    syntax(tok.position,
                           QStringLiteral("the character \"%1\" is not expected here.").arg(c));
                }
                tok.text = c;
                ++i;
            }
        }
        tokens << tok;
    }
    // End sits one past the last character, so an error about a formula that stops too early has a
    // place to point at: for "a=1" that is position 4. Empty or blank text gives this token alone.
    FormulaToken end;
    end.type = FormulaTokenType::End;
    end.position = int(n + 1);
    tokens << end;
    return tokens;
}

} // namespace qb::report

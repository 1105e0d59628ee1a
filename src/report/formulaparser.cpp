/*
 * Parses a selection formula into a tree of FormulaNode by recursive descent. Parser walks the
 * token list with one position, and each parse method handles one level of precedence and calls
 * the next tighter one: or, and, not, comparisons, &, + and -, * and /, signs, then single values.
 * Parentheses and function arguments start again at parseOr(). Errors leave through fail() as
 * exceptions with a position, so no partial tree is returned. Fields and parameters are stored by
 * name only and are bound later.
 */
#include "report/formulaparser.h"

#include "report/formulatokenizer.h"
#include "report/reporterror.h"

#include <QHash>

namespace qb::report {

namespace {

// Deep trees would overflow the stack when evaluated or freed; no real formula comes near.
constexpr int kMaxDepth = 200;

// Both bounds are inclusive.
struct FunctionArity
{
    int min;
    int max;
};

// The keys are upper case because parseIdentifier() looks names up in that form. A range cannot
// express gaps, so the counts that Date and DateTime refuse inside theirs are tested there as
// well.
const QHash<QString, FunctionArity>& functions()
{
    static const QHash<QString, FunctionArity> table{
        {QStringLiteral("UPPERCASE"), {1, 1}},
        {QStringLiteral("LOWERCASE"), {1, 1}},
        {QStringLiteral("TRIM"), {1, 1}},
        {QStringLiteral("LENGTH"), {1, 1}},
        {QStringLiteral("YEAR"), {1, 1}},
        {QStringLiteral("MONTH"), {1, 1}},
        {QStringLiteral("DAY"), {1, 1}},
        {QStringLiteral("CURRENTDATE"), {0, 0}},
        {QStringLiteral("CURRENTDATETIME"), {0, 0}},
        {QStringLiteral("ISNULL"), {1, 1}},
        {QStringLiteral("TOTEXT"), {1, 2}},
        {QStringLiteral("DATE"), {1, 3}},
        {QStringLiteral("DATETIME"), {1, 6}},
    };
    return table;
}

class Parser
{
public:
    // The list must end with an End token: peek() reads the current position without a check of
    // its own, and take() relies on the last token to stop at.
    explicit Parser(QList<FormulaToken> tokens) : m_tokens(std::move(tokens)) {}

    std::unique_ptr<FormulaNode> parseAll()
    {
        auto node = parseOr();
        // parseOr() stops at the first token it cannot use. In "1 2" it returns the 1, and the 2
        // left over is reported here.
        if (peek().type != FormulaTokenType::End)
            fail(peek().position, QStringLiteral("\"%1\" is not expected here.").arg(peek().text));
        return node;
    }

private:
    using NodePtr = std::unique_ptr<FormulaNode>;

    const FormulaToken& peek() const { return m_tokens.at(m_pos); }
    // Returns the current token and moves on, but stays on the last one. The list does not change
    // while parsing, so the reference remains valid after further calls.
    const FormulaToken& take()
    {
        return m_tokens.at(m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos);
    }

    // Keywords arrive as ordinary identifiers and match in any case. A quoted "and" is a String
    // token and so is not taken for one.
    bool isKeyword(const FormulaToken& t, const char* word) const
    {
        return t.type == FormulaTokenType::Identifier &&
               t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isOperator(const FormulaToken& t, const char* op) const
    {
        return t.type == FormulaTokenType::Operator && t.text == QLatin1String(op);
    }

    [[noreturn]] void fail(int position, const QString& what) const
    {
        throwFormulaError(ReportError::FormulaSyntax, position, what);
    }

    void expect(FormulaTokenType type, const char* shown)
    {
        if (peek().type != type)
            fail(peek().position,
                 describeFound(QStringLiteral("\"%1\" expected").arg(QLatin1String(shown))));
        take();
    }

    QString describeFound(const QString& expected) const
    {
        if (peek().type == FormulaTokenType::End)
            return expected + QStringLiteral(", but the formula ends.");
        return expected + QStringLiteral(", but \"%1\" found.").arg(peek().text);
    }

    // Creates a node and works out its depth: 1 for a leaf, otherwise one more than its deepest
    // argument. The arguments must not be null.
    NodePtr make(FormulaNodeKind kind, int position, std::vector<NodePtr> args = {})
    {
        auto node = std::make_unique<FormulaNode>();
        node->kind = kind;
        node->position = position;
        int depth = 0;
        for (const auto& a : args)
            depth = std::max(depth, a->depth);
        node->depth = depth + 1;
        // Chains such as 1 + 1 + 1 are built in a loop, so DepthGuard does not see them, yet each
        // operator makes the tree one level deeper. 200 operands just fit; the 201st fails.
        if (node->depth > kMaxDepth)
            fail(position, QStringLiteral("the formula is nested too deeply."));
        node->args = std::move(args);
        return node;
    }

    // The pointers are pushed one by one because an initializer list would have to copy them,
    // which unique_ptr does not allow.
    NodePtr two(FormulaNodeKind kind, int position, NodePtr a, NodePtr b)
    {
        std::vector<NodePtr> args;
        args.push_back(std::move(a));
        args.push_back(std::move(b));
        return make(kind, position, std::move(args));
    }

    // The recursive descent itself also counts its depth, for parentheses and "not" chains.
    struct DepthGuard
    {
        DepthGuard(Parser& p, int position) : parser(p)
        {
            if (++parser.m_depth > kMaxDepth)
                parser.fail(position, QStringLiteral("the formula is nested too deeply."));
        }
        ~DepthGuard() { --parser.m_depth; }
        Parser& parser;
    };

    // The loop groups from the left, and since parseAnd() supplies the operands, "and" binds
    // tighter: a or b and c becomes a or (b and c).
    NodePtr parseOr()
    {
        DepthGuard guard(*this, peek().position);
        auto left = parseAnd();
        while (isKeyword(peek(), "or")) {
            // The node gets the operator's position, not that of its left operand.
            const int pos = take().position;
            left = two(FormulaNodeKind::Or, pos, std::move(left), parseAnd());
        }
        return left;
    }

    NodePtr parseAnd()
    {
        auto left = parseNot();
        while (isKeyword(peek(), "and")) {
            const int pos = take().position;
            left = two(FormulaNodeKind::And, pos, std::move(left), parseNot());
        }
        return left;
    }

    // Binds looser than a comparison, so not {T.A} = 1 negates the whole comparison. Calling
    // itself for the operand allows "not not".
    NodePtr parseNot()
    {
        if (isKeyword(peek(), "not")) {
            DepthGuard guard(*this, peek().position);
            const int pos = take().position;
            std::vector<NodePtr> args;
            args.push_back(parseNot());
            return make(FormulaNodeKind::Not, pos, std::move(args));
        }
        return parseComparison();
    }

    // Takes at most one comparison, so they do not chain: in 1 < 2 < 3 the second < is left over
    // and parseAll() rejects it. Without a comparison the left side is returned as it is.
    NodePtr parseComparison()
    {
        auto left = parseConcat();
        const FormulaToken& t = peek();
        static const char* const comparisons[] = {"=", "<>", "<", "<=", ">", ">="};
        // The whole operator text is compared, so "<" does not match "<=" and the order of the
        // list does not matter.
        for (const char* op : comparisons) {
            if (isOperator(t, op)) {
                const int pos = take().position;
                auto node = two(FormulaNodeKind::Binary, pos, std::move(left), parseConcat());
                node->op = QLatin1String(op);
                return node;
            }
        }
        if (isKeyword(t, "in")) {
            const int pos = take().position;
            if (peek().type == FormulaTokenType::LeftBracket) {
                take();
                std::vector<NodePtr> args;
                // The tested value goes in first, because args[0] is compared with the items after
                // it.
                args.push_back(std::move(left));
                // Tested here for a clearer message than the missing value would give. It also
                // means that a list node has at least one item.
                if (peek().type == FormulaTokenType::RightBracket)
                    fail(peek().position, QStringLiteral("the list after \"in\" is empty."));
                args.push_back(parseConcat());
                while (peek().type == FormulaTokenType::Comma) {
                    take();
                    args.push_back(parseConcat());
                }
                expect(FormulaTokenType::RightBracket, "]");
                return make(FormulaNodeKind::InList, pos, std::move(args));
            }
            // Without a bracket this is a range: {T.A} in 1 to 2 + 3 gives the arguments {T.A}, 1
            // and 2 + 3.
            std::vector<NodePtr> args;
            args.push_back(std::move(left));
            args.push_back(parseConcat());
            if (!isKeyword(peek(), "to"))
                fail(peek().position, describeFound(QStringLiteral(
                                          "\"to\" or a list [a, b] expected after \"in\"")));
            take();
            args.push_back(parseConcat());
            return make(FormulaNodeKind::InRange, pos, std::move(args));
        }
        if (isKeyword(t, "like")) {
            const int pos = take().position;
            return two(FormulaNodeKind::Like, pos, std::move(left), parseConcat());
        }
        if (isKeyword(t, "startswith")) {
            const int pos = take().position;
            return two(FormulaNodeKind::StartsWith, pos, std::move(left), parseConcat());
        }
        return left;
    }

    // Binds looser than + and -, so "a" & 1 + 2 joins "a" with the sum 3.
    NodePtr parseConcat()
    {
        auto left = parseAdditive();
        while (isOperator(peek(), "&")) {
            const int pos = take().position;
            left = two(FormulaNodeKind::Binary, pos, std::move(left), parseAdditive());
            left->op = QStringLiteral("&");
        }
        return left;
    }

    NodePtr parseAdditive()
    {
        auto left = parseTerm();
        // Grouping from the left matters for subtraction: 10 - 4 - 3 is built as (10 - 4) - 3,
        // which is 3 and not 9.
        while (isOperator(peek(), "+") || isOperator(peek(), "-")) {
            const FormulaToken& t = take();
            const QString op = t.text;
            left = two(FormulaNodeKind::Binary, t.position, std::move(left), parseTerm());
            left->op = op;
        }
        return left;
    }

    NodePtr parseTerm()
    {
        auto left = parseUnary();
        while (isOperator(peek(), "*") || isOperator(peek(), "/")) {
            const FormulaToken& t = take();
            const QString op = t.text;
            left = two(FormulaNodeKind::Binary, t.position, std::move(left), parseUnary());
            left->op = op;
        }
        return left;
    }

    // A sign binds tighter than * and /, so -2 * 3 is (-2) * 3. A plus sign leaves no node behind,
    // so a long row of them is limited only by the guard, not by the tree's depth.
    NodePtr parseUnary()
    {
        if (isOperator(peek(), "-") || isOperator(peek(), "+")) {
            DepthGuard guard(*this, peek().position);
            const FormulaToken& t = take();
            const bool negate = t.text == QLatin1String("-");
            const int pos = t.position;
            auto operand = parseUnary();
            if (!negate)
                return operand;
            std::vector<NodePtr> args;
            args.push_back(std::move(operand));
            return make(FormulaNodeKind::Negate, pos, std::move(args));
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        // The reference still points to this token after take(), so its position and value can be
        // read below.
        const FormulaToken& t = peek();
        switch (t.type) {
        case FormulaTokenType::Number:
        case FormulaTokenType::String:
        case FormulaTokenType::Date:
        case FormulaTokenType::DateTime: {
            take();
            auto node = make(FormulaNodeKind::Literal, t.position);
            node->value = t.value;
            return node;
        }
        case FormulaTokenType::Field: {
            take();
            auto node = make(FormulaNodeKind::Field, t.position);
            node->table = t.table;
            node->name = t.field;
            return node;
        }
        case FormulaTokenType::Parameter: {
            take();
            auto node = make(FormulaNodeKind::Parameter, t.position);
            node->name = t.text;
            return node;
        }
        case FormulaTokenType::LeftParen: {
            // A pair of parentheses counts twice, here and in parseOr(). With the outermost
            // parseOr() that makes 1 + 2 * 99 = 199 for 99 nested pairs, while a hundredth pair
            // goes over 200.
            DepthGuard guard(*this, t.position);
            take();
            auto inner = parseOr();
            expect(FormulaTokenType::RightParen, ")");
            // Parentheses get no node; they show only in the shape of the tree.
            return inner;
        }
        case FormulaTokenType::Identifier:
            return parseIdentifier();
        case FormulaTokenType::End:
            fail(t.position, QStringLiteral("a value expected, but the formula ends."));
        default:
            fail(t.position, QStringLiteral("a value expected, but \"%1\" found.").arg(t.text));
        }
    }

    // Handles a bare word where a value is due: true or false, else a function call.
    NodePtr parseIdentifier()
    {
        const FormulaToken t = take();
        if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            auto node = make(FormulaNodeKind::Literal, t.position);
            node->value = t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            return node;
        }
        static const char* const reserved[] = {"and", "or",   "not",       "in",
                                               "to",  "like", "startswith"};
        // Tested before the function table, so that a misplaced keyword is not reported as an
        // unknown function.
        for (const char* word : reserved)
            if (isKeyword(t, word))
                fail(t.position, QStringLiteral("a value expected, but \"%1\" found.").arg(t.text));
        const QString upper = t.text.toUpper();
        const auto it = functions().constFind(upper);
        if (it == functions().constEnd())
            fail(t.position,
                 QStringLiteral("\"%1\" is not a known function; fields are written {Table.Field}.")
                     .arg(t.text));
        std::vector<NodePtr> args;
        // Parentheses may be left out, which suits CurrentDate. A function that needs arguments
        // then has a count of 0 and fails the test below.
        if (peek().type == FormulaTokenType::LeftParen) {
            DepthGuard guard(*this, peek().position);
            take();
            if (peek().type != FormulaTokenType::RightParen) {
                args.push_back(parseOr());
                while (peek().type == FormulaTokenType::Comma) {
                    take();
                    args.push_back(parseOr());
                }
            }
            expect(FormulaTokenType::RightParen, ")");
        }
        const int count = int(args.size());
        if (count < it->min || count > it->max) {
            const QString wanted = it->min == it->max
                                       ? QString::number(it->min)
                                       : QStringLiteral("%1 to %2").arg(it->min).arg(it->max);
            fail(t.position,
                 QStringLiteral("%1 takes %2 argument(s), not %3.").arg(t.text, wanted).arg(count));
        }
        if (upper == QLatin1String("DATE") && count == 2)
            fail(t.position, QStringLiteral("Date takes a date-time or year, month and day."));
        // The table allows 1 to 6 arguments; this leaves 1, 3, 5 and 6, since hour and minute come
        // as a pair and seconds only after them.
        if (upper == QLatin1String("DATETIME") && count != 1 && count != 3 && count != 5 &&
            count != 6)
            fail(t.position,
                 QStringLiteral("DateTime takes a value, or year, month, day and optionally "
                                "hour, minute and second."));
        auto node = make(FormulaNodeKind::Call, t.position, std::move(args));
        // Stored in upper case, so the name's spelling in the formula does not matter later.
        node->name = upper;
        return node;
    }

    QList<FormulaToken> m_tokens;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

// Blank text is not an error but gives null, so a caller must test the result before using it.
std::unique_ptr<FormulaNode> parseFormula(const QString& text)
{
    if (text.trimmed().isEmpty())
        return nullptr;
    Parser parser(tokenizeFormula(text));
    return parser.parseAll();
}

} // namespace qb::report

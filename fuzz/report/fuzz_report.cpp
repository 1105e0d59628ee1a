// libFuzzer target for the two parsers that read text users write by hand: the report
// definition reader and the selection formula (tokenizer, parser, name checks, evaluation).
// The first byte picks the parser; the rest is the input. Only ReportError may come out.
#include "report/definitionreader.h"
#include "report/reporterror.h"
#include "report/selectionformula.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace qb::report;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool definition = (data[0] & 1) == 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        if (definition) {
            const ReportDefinition def =
                DefinitionReader::readData(input, QStringLiteral("/fuzz/input.rpt"));
            SelectionFormula formula(def.selectionFormula);
        } else {
            SelectionFormula formula(QString::fromUtf8(input));
            formula.checkNames({QStringLiteral("T"), QStringLiteral("Orders")},
                               {QStringLiteral("P")});
            const QStringList columns{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                      QStringLiteral("D"), QStringLiteral("E")};
            formula.bind({QStringLiteral("T"), QStringLiteral("Orders")}, columns,
                         [](const QString&, int) { return QVariant(2.5); });
            const QVariantList rows[] = {
                {QVariant(1.5), QVariant(QStringLiteral("North")),
                 QVariant(QStringLiteral("2024-03-05")), QVariant(), QVariant(true)},
                {QVariant(qlonglong(0)), QVariant(QString()), QVariant(QDate(2024, 1, 1)),
                 QVariant(-7.0), QVariant(QStringLiteral("x*y?"))},
            };
            for (const QVariantList& row : rows) {
                try {
                    formula.matches(row);
                } catch (const ReportError&) {
                }
            }
        }
    } catch (const ReportError&) {
    }
    return 0;
}

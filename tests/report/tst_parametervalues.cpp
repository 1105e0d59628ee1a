/*
 * Checks how parameter values change between stored text, text shown to a user and typed values,
 * and how report fields accept or refuse them. ConvertParameterValue and StoredParameterText form
 * a pair that must ignore the default locale, while ParameterValueText and coerceParameterValue
 * take a locale as an argument. The later tests hand values to the fields of opened example
 * reports through AddCurrentValue. The default locale is shared by the whole process, so tests
 * that change it set it back to C at their end.
 */
#include "reporttestsupport.h"

#include "report/application.h"
#include "report/parametervaluetypes.h"
#include "report/report.h"
#include "report/reporterror.h"

#include <QtTest>

using namespace qb::report;

// Two error numbers recur in the rows: 13 for a value that does not fit the type and 94 for a
// null. An empty text is not a null.
class TestParameterValues : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests, so those that set no locale of their own start from the C
    // locale on any machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // A stored text converted by its field's value-type code; error 0 means it converts. The
    // editor and the scheduler read each other's texts, so one fixed rule holds under any locale.
    void convert_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<int>("error");
        const QVariant none;
        QTest::newRow("number") << 7 << QVariant("12.5") << QVariant(12.5) << 0;
        // Spaces around a number are ignored.
        QTest::newRow("number negative") << 7 << QVariant(" -3 ") << QVariant(-3.0) << 0;
        QTest::newRow("number with exponent") << 7 << QVariant("1e3") << QVariant(1000.0) << 0;
        QTest::newRow("number, comma decimal") << 7 << QVariant("1250,5") << none << 13;
        // Refused because the comma is ambiguous: a US reader would take this as 1250, a German
        // one as 1.25. Guessing would let the same stored text mean two values.
        QTest::newRow("number, group separator") << 7 << QVariant("1,250") << none << 13;
        QTest::newRow("number from letters") << 7 << QVariant("twelve") << none << 13;
        // For a number an empty text is a failed conversion, not zero and not a null. The text
        // type below accepts the same empty text as a value.
        QTest::newRow("number from empty text") << 7 << QVariant("") << none << 13;
        QTest::newRow("number from null") << 7 << QVariant() << none << 94;
        QTest::newRow("boolean True") << 9 << QVariant("True") << QVariant(true) << 0;
        // The words for true and false are matched without regard to case.
        QTest::newRow("boolean fALSE") << 9 << QVariant("fALSE") << QVariant(false) << 0;
        QTest::newRow("boolean zero") << 9 << QVariant("0") << QVariant(false) << 0;
        QTest::newRow("boolean non-zero number") << 9 << QVariant("-1") << QVariant(true) << 0;
        // A number counts as true when it is not zero. It must not be cut to a whole number first,
        // since 0.5 would then become 0 and read as false.
        QTest::newRow("boolean 0.5") << 9 << QVariant("0.5") << QVariant(true) << 0;
        QTest::newRow("boolean yes") << 9 << QVariant("yes") << none << 13;
        QTest::newRow("text") << 12 << QVariant("O'Brien") << QVariant("O'Brien") << 0;
        // Quotes and semicolons come through unchanged: conversion neither escapes nor rejects
        // them.
        QTest::newRow("text, quote and semicolon")
            << 12 << QVariant("O\"Brien; 1=1") << QVariant("O\"Brien; 1=1") << 0;
        QTest::newRow("text empty") << 12 << QVariant("") << QVariant("") << 0;
        QTest::newRow("text from null") << 12 << QVariant() << none << 94;
        QTest::newRow("date-time ISO")
            << 16 << QVariant("2024-03-05 10:30:00")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 30))) << 0;
        // Parts left out on the right count as zero: 14:30 becomes 14:30:00, and a date alone
        // becomes midnight of that day.
        QTest::newRow("date-time, minutes")
            << 16 << QVariant("2024-03-05 14:30")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30))) << 0;
        QTest::newRow("date-time, ISO T")
            << 16 << QVariant("2024-03-05T14:30:15")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15))) << 0;
        QTest::newRow("date-time from a date")
            << 16 << QVariant("2024-03-05") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))
            << 0;
        // A locale's form means different dates under different locales, so it is refused.
        QTest::newRow("date-time locale form") << 16 << QVariant("5 Mar 2024 10:30:00") << none << 13;
        QTest::newRow("date-time, US form") << 16 << QVariant("03/05/2024") << none << 13;
        // A day that does not exist is an error. It must not roll over to 1 March.
        QTest::newRow("date-time, 30 February") << 16 << QVariant("2024-02-30") << none << 13;
        QTest::newRow("date-time 25 o'clock") << 16 << QVariant("2024-03-05 25:70") << none << 13;
        QTest::newRow("date-time from letters") << 16 << QVariant("soon") << none << 13;
        QTest::newRow("date") << 10 << QVariant("2025-10-01") << QVariant(QDate(2025, 10, 1)) << 0;
        QTest::newRow("date, yesterday") << 10 << QVariant("yesterday") << none << 13;
        QTest::newRow("date, US form") << 10 << QVariant("03/05/2024") << none << 13;
        // A date field refuses a text with a time, even midnight, so nothing is dropped silently.
        // The other direction is allowed: a date-time field accepts a bare date.
        QTest::newRow("date, with a time") << 10 << QVariant("2025-10-01 00:00:00") << none << 13;
        QTest::newRow("date from null") << 10 << QVariant() << none << 94;
        // Code 22 does no conversion, so text that looks like a parameter reference or a broken
        // number stays as it is.
        QTest::newRow("any type passes as stored")
            << 22 << QVariant("{?x}") << QVariant("{?x}") << 0;
        QTest::newRow("untyped keeps a comma") << 22 << QVariant("12,5 x") << QVariant("12,5 x") << 0;
    }
    // Repeats the row under three default locales and expects the same outcome each time. C and US
    // English use a decimal point and German a comma, so a conversion that consulted the default
    // locale would give itself away on rows such as "12.5" or "1250,5".
    void convert()
    {
        QFETCH(int, type);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        QFETCH(int, error);
        for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::English, QLocale::UnitedStates)}) {
            QLocale::setDefault(locale);
            try {
                const auto value = ConvertParameterValue(type, stored);
                // Reached only when nothing was thrown, so a row that expects an error fails here.
                // The catch below covers the opposite case, an error where a value was expected.
                QVERIFY2(error == 0, "converted where it should fail");
                QVERIFY(value.has_value());
                // Comparing the values is not enough, because QVariant treats numbers of different
                // types as equal: an int 1000 would pass for the double 1000.0.
                QCOMPARE(value->metaType(), expected.metaType());
                QCOMPARE(*value, expected);
            } catch (const ReportError& e) {
                QVERIFY2(error != 0, qPrintable(e.description()));
                QCOMPARE(e.number(), error);
            }
        }
        QLocale::setDefault(QLocale::c());
    }

    // An unknown type code is not an error: the result is an empty optional. Callers have to tell
    // this apart from a failed conversion, which throws.
    void unconvertedCodesGiveNothing()
    {
        QVERIFY(!ConvertParameterValue(99, QStringLiteral("x")).has_value());
    }

    // What the program stores (the value as text) reads back to the same value, whichever
    // locale wrote it and whichever reads it. A value shown in a locale's form reads back when
    // handed to a field under that locale.
    void textRoundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("number") << 7 << QVariant(1234.5);
        QTest::newRow("whole number") << 7 << QVariant(42.0);
        // Seven digits are one more than the usual default precision for a double. Text written
        // with six would be 1.23457e+06 and read back as 1234570.
        QTest::newRow("large whole number") << 7 << QVariant(1234567.0);
        QTest::newRow("boolean") << 9 << QVariant(false);
        QTest::newRow("date") << 10 << QVariant(QDate(2003, 11, 30));
        QTest::newRow("text") << 12 << QVariant(QStringLiteral("North"));
        QTest::newRow("date-time")
            << 16 << QVariant(QDateTime(QDate(2003, 11, 30), QTime(23, 5, 9)));
    }
    // Writes the text under each of three default locales and reads it back under each of them,
    // nine pairs in all. The shown form is different: it depends on the locale, so it is read back
    // with the same one that wrote it.
    void textRoundTrip()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        const QList<QLocale> locales{QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                     QLocale(QLocale::English, QLocale::UnitedStates)};
        for (const QLocale& writer : locales) {
            QLocale::setDefault(writer);
            const QString text = StoredParameterText(value);
            for (const QLocale& reader : locales) {
                QLocale::setDefault(reader);
                QCOMPARE(*ConvertParameterValue(type, text), value);
            }
            const QString shown = ParameterValueText(value, writer);
            QCOMPARE(coerceParameterValue(type, shown, QStringLiteral("p"), writer), value);
        }
        QLocale::setDefault(QLocale::c());
    }

    // Fields 1 to 4 of this example take a number, a Boolean, a text and a date-time. Values may
    // come as text or already typed, and the field stores them in its own type: "250" becomes
    // 250.0 and a bare date becomes midnight.
    void addCurrentValueConverts()
    {
        auto report =
            Application().OpenReport(QDir(reporttest::examplesDir()).filePath("orders.rpt"));
        auto& fields = report->ParameterFields();
        fields.Item(1).AddCurrentValue(QStringLiteral("250"));
        QCOMPARE(fields.Item(1).CurrentValue(), QVariant(250.0));
        fields.Item(2).AddCurrentValue(true);
        fields.Item(3).AddCurrentValue(QStringLiteral("West"));
        fields.Item(4).AddCurrentValue(QDate(2024, 2, 1));
        QCOMPARE(fields.Item(4).CurrentValue(),
                 QVariant(QDateTime(QDate(2024, 2, 1), QTime(0, 0))));
        for (int i = 1; i <= 4; ++i)
            QVERIFY(fields.Item(i).HasCurrentValue());
        // The fields reference taken before this call is used again after it, so clearing has to
        // empty the fields in place and not replace the collection.
        report->ClearParameters();
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!fields.Item(i).HasCurrentValue());
    }

    void wrongTypeIsRefused_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("error");
        QTest::newRow("letters for a number") << 1 << QVariant("lots") << 13;
        // Typed values are checked too, not just texts: a date is not turned into some number of
        // days.
        QTest::newRow("a date for a number") << 1 << QVariant(QDate(2024, 1, 1)) << 13;
        QTest::newRow("maybe for a Boolean") << 2 << QVariant("maybe") << 13;
        QTest::newRow("letters for a date-time") << 4 << QVariant("next week") << 13;
        QTest::newRow("null for a text") << 3 << QVariant() << 94;
    }
    // A refused value must leave the field as it was, here without a current value, and the
    // message must name the field so that a user with several parameters knows which one to
    // correct.
    void wrongTypeIsRefused()
    {
        QFETCH(int, field);
        QFETCH(QVariant, value);
        QFETCH(int, error);
        auto report =
            Application().OpenReport(QDir(reporttest::examplesDir()).filePath("orders.rpt"));
        auto& p = report->ParameterFields().Item(field);
        try {
            p.AddCurrentValue(value);
            QFAIL("a value of the wrong type was taken");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), error);
            QVERIFY2(e.description().contains(p.Name()), qPrintable(e.description()));
        }
        QVERIFY(!p.HasCurrentValue());
    }

    // Stored values go to the fields by position; one more than there are fields fails.
    void moreStoredValuesThanFields()
    {
        auto report =
            Application().OpenReport(QDir(reporttest::examplesDir()).filePath("pg-sales.rpt"));
        const QStringList stored{"100", "200"};
        int k = 1;
        try {
            for (const QString& value : stored) {
                auto& field = report->ParameterFields().Item(k);
                field.AddCurrentValue(*ConvertParameterValue(field.ValueType(), value));
                ++k;
            }
            QFAIL("the second stored value found a field");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), int(ReportError::IndexOutOfRange));
            // Still 2, because the exception came before the increment. This shows that the second
            // lookup failed and not the first.
            QCOMPARE(k, 2);
        }
        // The failure does not undo what was stored before it: field 1 keeps 100.
        QCOMPARE(report->ParameterFields().Item(1).CurrentValue(), QVariant(100.0));
        try {
            report->ParameterFields().Item(0);
            QFAIL("field 0 exists");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), int(ReportError::IndexOutOfRange));
        }
    }
};

QTEST_GUILESS_MAIN(TestParameterValues)
#include "tst_parametervalues.moc"

/*
 * Checks the conversion between twips and pixels at 15 twips to the pixel.
 */
#include "platform/twips.h"

#include <QtTest>

class TwipsTest : public QObject
{
    Q_OBJECT
private slots:
    void converts_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        // 8800 / 15 is 586.67 and the fraction is dropped, so converting back gives 8790, not
        // 8800.
        QTest::newRow("preview height") << 8800 << 586;
        QTest::newRow("preview width") << 14400 << 960;
        QTest::newRow("viewer margin") << 120 << 8;
        QTest::newRow("zero") << 0 << 0;
    }
    void converts()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(qb::twips::toPixels(twips), pixels);
        QCOMPARE(qb::twips::fromPixels(pixels), pixels * 15);
    }
};

QTEST_GUILESS_MAIN(TwipsTest)
#include "tst_twips.moc"

// Writes settings and history rows as fast as it can, as an editor or a scheduler process would:
// concurrencyhelper <tag> <count>, with QUILLBAY_HOME naming a program folder whose live
// database exists. Exits 0 when every write went through.
#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/database.h"
#include "engine/engineerror.h"
#include "engine/globals.h"
#include "engine/registry.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString tag = QString::fromLocal8Bit(argv[1]);
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    qb::g_ConnStr = qb::BuildConnStr();
    try {
        for (int i = 0; i < count; ++i) {
            qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::SettingsKey, tag + QString::number(i), QString::number(i));
            qb::Connection c;
            c.execute(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status, ErrMsg) VALUES (?, ?, ?, ?)"),
                      {i, qb::DbDateTime(QDateTime::currentDateTime()), QStringLiteral("Success"), tag});
        }
    } catch (const qb::EngineError &e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

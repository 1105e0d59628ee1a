#pragma once

#include "engine/globals.h"
#include "engine/registry.h"
#include "testprogramfolder.h"

#include <QtTest>

// A test program folder with the clock a little before midnight, and access to the settings.
struct DesktopFixture : qb::test::TestProgramFolder
{
    DesktopFixture() { clock().set(QDateTime(QDate(2026, 12, 18), QTime(23, 59, 30))); }

    static QString setting(const char *name, const QString &fallback = QStringLiteral("<missing>"))
    {
        return qb::ReadRegString(qb::HKEY_LOCAL_MACHINE, qb::SettingsKey, QLatin1String(name), fallback);
    }
    static void store(const char *name, const QString &value)
    {
        qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::SettingsKey, QLatin1String(name), value);
    }
};

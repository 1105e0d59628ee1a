#pragma once

#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/registry.h"
#include "platform/clock.h"
#include "platform/scriptedprompts.h"
#include "platform/scriptedshell.h"

#include <QTemporaryDir>
#include <QtTest>

// A fresh program folder, the program's shared variables as before Main, and scripted prompts
// and shell, for one test function.
struct DesktopFixture
{
    QTemporaryDir home;
    qb::ScriptedPrompts prompts;
    qb::ScriptedShell shell;
    qb::FixedClock clock{QDateTime(QDate(2026, 12, 18), QTime(23, 59, 30))};

    DesktopFixture()
    {
        qputenv("QUILLBAY_HOME", home.path().toUtf8());
        qb::resetContext();
        qb::ResetGlobals();
        qb::EngineContext &ctx = qb::context();
        ctx.prompts = qb::Prompts::from(prompts);
        ctx.shell = &shell;
        ctx.clock = &clock;
    }
    ~DesktopFixture()
    {
        qb::resetContext();
        qb::ResetGlobals();
    }

    static QString setting(const char *name, const QString &fallback = QStringLiteral("<missing>"))
    {
        return qb::ReadRegString(qb::HKEY_LOCAL_MACHINE, qb::SettingsKey, QLatin1String(name), fallback);
    }
    static void store(const char *name, const QString &value)
    {
        qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::SettingsKey, QLatin1String(name), value);
    }
};

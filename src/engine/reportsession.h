#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

namespace qb {

// One report opened in the report engine, as the runs drive it. Every operation raises the
// engine's error on failure; parameter fields and tables count from 1.
class ReportSession
{
public:
    virtual ~ReportSession() = default;

    virtual int tableCount() const = 0;
    virtual void setLogOnInfo(int table, const QString &server, const QString &database,
                              const QString &user, const QString &password) = 0;

    virtual int parameterCount() const = 0;
    // The value-type code of field k; raises "Subscript out of range" (9) for a k beyond the
    // report's fields.
    virtual int parameterValueType(int k) const = 0;
    virtual QString parameterName(int k) const = 0;
    virtual void addCurrentValue(int k, const QVariant &value) = 0;
    virtual void clearCurrentValueAndRange(int k) = 0;
    // The default values field k offers, typed, in the report's order; none by default.
    virtual QVariantList parameterDefaultValues(int k) const
    {
        Q_UNUSED(k);
        return {};
    }

    // The first current value of field k, or none while it has none (a report that does not keep
    // them has none).
    virtual std::optional<QVariant> firstCurrentValue(int k) const
    {
        (void)k;
        return std::nullopt;
    }

    // The two switches that keep an export from prompting.
    virtual void suppressPrompts() = 0;
    virtual void setRecordSelectionFormula(const QString &formula) = 0;
    // The formula the report selects its records by now (the file's own until one is set).
    virtual QString recordSelectionFormula() const { return {}; }
    // Checks a formula against this report's tables and parameters without reading data; raises
    // the engine's error, which gives the position of the fault.
    virtual void checkSelectionFormula(const QString &formula) const { Q_UNUSED(formula); }
    virtual QString title() const = 0;
    // The report's descriptive text; none by default.
    virtual QString description() const { return {}; }

    // Mails the export through the engine's own mail destination.
    virtual void exportToMail(int formatType, const QString &mailTo, const QString &subject,
                              const QString &message) = 0;
    // Writes the export to a file (DiskFileName or HTMLFileName by format).
    virtual void exportToFile(int formatType, const QString &fileName) = 0;
};

// The report engine's application object: opens report files.
class ReportOpener
{
public:
    virtual ~ReportOpener() = default;
    virtual std::shared_ptr<ReportSession> openReport(const QString &path) = 0;
};

} // namespace qb

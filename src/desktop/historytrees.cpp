#include "desktop/historytrees.h"

#include "desktop/historypictures.h"
#include "desktop/widgets/keyedtree.h"
#include "engine/connection.h"
#include "engine/selectrows.h"

#include <QVariant>

#include <functional>

namespace qb {

namespace {

using namespace HistoryPictures;

// Adds a node under its key, or, where that key is taken already (two packages of one name and
// number, say), under the key with a number added: every row gets its node.
void addNode(KeyedTree &tree, const QString &parent, const QString &key, const QString &text, int picture,
             int selectedPicture, HistoryNodeKind kind, int reportId, int detailId = 0)
{
    QString unique = key;
    for (int n = 2; tree.contains(unique); ++n)
        unique = key + u'~' + QString::number(n);
    tree.addNode(parent, unique, text, picture, selectedPicture);
    HistorySelection role;
    role.kind = kind;
    role.reportId = reportId;
    role.detailId = detailId;
    tree.setNodeData(unique, QVariant::fromValue(role));
}

// The key the last addNode gave: the node added last under parent.
QString lastChild(const KeyedTree &tree, const QString &parent)
{
    const QStringList keys = parent.isEmpty() ? tree.topLevelKeys() : tree.children(parent);
    return keys.isEmpty() ? QString() : keys.last();
}

int id(const QSqlRecord &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toInt();
}

// A frequency node for each Frequency of the table, groups and rows in the order they were
// first stored; addRows gets each group's key and its rows (the named columns).
void addFrequencyGroups(KeyedTree &tree, Connection &db, const QString &table, const QString &columns,
                        const std::function<void(const QString &, const QList<QSqlRecord> &)> &addRows)
{
    const QList<QSqlRecord> frequencies =
        SelectRows(db, QStringLiteral("SELECT Frequency FROM %1 GROUP BY Frequency ORDER BY MIN(ReportID)").arg(table));
    int i = 0;
    for (const QSqlRecord &frequencyRow : frequencies) {
        const QVariant frequency = frequencyRow.value(0);
        addNode(tree, QString(), frequency.toString() + QString::number(++i), frequency.toString(), Frequency,
                FrequencySelected, HistoryNodeKind::Frequency, 0);
        const QString rows = QStringLiteral("SELECT %1 FROM %2 WHERE Frequency IS ? ORDER BY ReportID");
        addRows(lastChild(tree, QString()), SelectRows(db, rows.arg(columns, table), {frequency}));
    }
}

} // namespace

void HistoryTrees::buildSchedules(KeyedTree &tree)
{
    tree.clearNodes();
    Connection db;
    int j = 0, k = 0;
    addFrequencyGroups(tree, db, QStringLiteral("ReportScheduler"),
                       QStringLiteral("ReportTitle, ReportID, ReportPath, NextRun"),
                       [&](const QString &frequencyKey, const QList<QSqlRecord> &schedules) {
        for (const QSqlRecord &schedule : schedules) {
            const int reportId = id(schedule, "ReportID");
            const QString reportIdText = QString::number(reportId);
            const QString text = reportIdText + QStringLiteral(": ") + FieldText(schedule, "ReportTitle");
            addNode(tree, frequencyKey, text + QString::number(++j), text, Report, Report, HistoryNodeKind::Schedule,
                    reportId);
            const QString scheduleKey = lastChild(tree, frequencyKey);
            const QList<QSqlRecord> runs = SelectRows(
                db,
                QStringLiteral("SELECT s.RunAt, s.NextRun, h.LastRun, h.Status, h.ErrMsg FROM ReportHistory h "
                               "JOIN ReportScheduler s ON s.ReportID = h.ReportID WHERE h.ReportID = ? "
                               "ORDER BY h.LastRun DESC, h.HistoryID DESC LIMIT ?"),
                {reportId, RunsShown});
            int m = 0;
            for (const QSqlRecord &run : runs) {
                ++k;
                if (m == 0) {
                    const QString when = FieldText(run, "NextRun") + u' ' + FieldText(run, "RunAt");
                    addNode(tree, scheduleKey, reportIdText + when + QString::number(k),
                            QStringLiteral("Reccurring ") + when, Recurrence, Recurrence, HistoryNodeKind::Recurrence,
                            reportId);
                }
                const QString status = FieldText(run, "Status");
                const bool failed = status == u"Failure";
                const QString runText = FieldText(run, "LastRun") + QStringLiteral(" [") + status +
                                        (failed ? QStringLiteral(" - ") + FieldText(run, "ErrMsg") : QString()) + u']';
                addNode(tree, scheduleKey, reportIdText + runText + QString::number(++m), runText,
                        failed ? Failure : Run, failed ? Failure : Run, HistoryNodeKind::Run, reportId);
            }
        }
    });
}

void HistoryTrees::buildPackages(KeyedTree &tree)
{
    tree.clearNodes();
    Connection db;
    int j = 0, k = 0;
    addFrequencyGroups(tree, db, QStringLiteral("ReportBatch"),
                       QStringLiteral("ReportID, NextRunDate, BatchName, RunTime"),
                       [&](const QString &frequencyKey, const QList<QSqlRecord> &packages) {
        for (const QSqlRecord &package : packages) {
            const int reportId = id(package, "ReportID");
            const QString name = FieldText(package, "BatchName");
            addNode(tree, frequencyKey, name + QString::number(++j), QString::number(reportId) + u':' + name, Package,
                    Package, HistoryNodeKind::Package, reportId);
            const QString packageKey = lastChild(tree, frequencyKey);
            const QString nextRun = FieldText(package, "NextRunDate");
            addNode(tree, packageKey, QString::number(j) + nextRun,
                    QStringLiteral("Reccuring ") + nextRun + QStringLiteral(", ") + FieldText(package, "RunTime"),
                    Recurrence, Recurrence, HistoryNodeKind::PackageRecurrence, reportId);
            const QString recurrenceKey = lastChild(tree, packageKey);

            // The package's newest runs, under its recurrence: its member reports stay its only
            // other children.
            const QList<QSqlRecord> runs =
                SelectRows(db,
                           QStringLiteral("SELECT LastRun, Success, ErrMsg FROM ReportBatchHstry WHERE ReportID = ? "
                                          "ORDER BY LastRun DESC, HistoryID DESC LIMIT ?"),
                           {reportId, RunsShown});
            int m = 0;
            for (const QSqlRecord &run : runs) {
                const bool failed = FieldText(run, "Success") != u"T";
                const QString runText = FieldText(run, "LastRun") +
                                        (failed ? QStringLiteral(" [Failure - ") + FieldText(run, "ErrMsg") + u']'
                                                : QStringLiteral(" [Success]"));
                addNode(tree, recurrenceKey, recurrenceKey + u'^' + QString::number(++m), runText,
                        failed ? Failure : Run, failed ? Failure : Run, HistoryNodeKind::PackageRun, reportId);
            }

            const QList<QSqlRecord> members = SelectRows(
                db,
                QStringLiteral(
                    "SELECT DetailID, ReportTitle FROM ReportBatchDtls WHERE ReportID = ? ORDER BY DetailID"),
                {reportId});
            for (const QSqlRecord &member : members) {
                const QString title = FieldText(member, "ReportTitle");
                addNode(tree, packageKey, title + u'^' + QString::number(++k), title, Report, Report,
                        HistoryNodeKind::PackageReport, reportId, id(member, "DetailID"));
            }
        }
    });
}

HistorySelection HistoryTrees::roleOf(const KeyedTree &tree, const QString &key)
{
    HistorySelection role;
    if (key.isEmpty() || !tree.contains(key))
        return role;
    role = tree.nodeData(key).value<HistorySelection>();
    role.key = key;
    role.text = tree.text(key);
    if (role.kind == HistoryNodeKind::Package)
        for (const QString &child : tree.children(key))
            if (tree.nodeData(child).value<HistorySelection>().kind == HistoryNodeKind::PackageReport)
                ++role.members;
    return role;
}

} // namespace qb

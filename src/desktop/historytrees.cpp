#include "desktop/historytrees.h"

#include "desktop/historypictures.h"
#include "desktop/widgets/keyedtree.h"
#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/historystore.h"

#include <QStringBuilder>
#include <QVariant>

namespace qb {

namespace {

using namespace HistoryPictures;

// Adds the nodes of one tree and hands back the key each got, so that no node is looked for
// again. The texts and keys are made to their exact length: the tree keeps them as they are.
class NodeAdder
{
public:
    explicit NodeAdder(KeyedTree &tree) : m_tree(tree) {}

    // Adds a node under its key, or, where that key is taken already (two packages of one name
    // and number, say), under the key with a number added: every row gets its node.
    QString operator()(const QString &parent, const QString &key, const QString &text, int picture, int selectedPicture,
                       HistoryNodeKind kind, int reportId, int detailId = 0)
    {
        const QVariant role = QVariant::fromValue(HistoryNodeRole{kind, reportId, detailId});
        try {
            m_tree.addNode(parent, key, text, picture, selectedPicture, role);
            return key;
        } catch (const EngineError &error) {
            if (error.number() != KeyedTree::KeyNotUniqueNumber)
                throw;
        }
        QString unique;
        for (int n = 2; unique.isEmpty() || m_tree.contains(unique); ++n)
            unique = key % u'~' % QString::number(n);
        m_tree.addNode(parent, unique, text, picture, selectedPicture, role);
        return unique;
    }

private:
    KeyedTree &m_tree;
};

// The run's text: its time and its outcome, with the error of a failed one.
QString runText(const QString &lastRun, bool failed, const QString &status, const QString &errMsg)
{
    if (failed)
        return lastRun % QStringLiteral(" [") % status % QStringLiteral(" - ") % errMsg % u']';
    return lastRun % QStringLiteral(" [") % status % u']';
}

} // namespace

void HistoryTrees::buildSchedules(KeyedTree &tree)
{
    tree.clearNodes();
    KeyedTree::Batch batch(tree);
    Connection db;
    NodeAdder add(tree);
    // i: frequency nodes, j: schedule nodes, k: runs read in the whole tree, m: the run's place
    // under its schedule.
    int i = 0, j = 0, k = 0, m = 0;
    QString frequencyKey, scheduleKey, reportIdText, when;
    int reportId = 0;
    HistoryStore(db).readSchedules({
        [&](const QString &frequency) {
            frequencyKey = add(QString(), frequency % QString::number(++i), frequency, Frequency, FrequencySelected,
                               HistoryNodeKind::Frequency, 0);
        },
        [&](const HistoryStore::Schedule &schedule) {
            reportId = schedule.reportId;
            reportIdText = QString::number(reportId);
            const QString text = reportIdText % QStringLiteral(": ") % schedule.title;
            scheduleKey = add(frequencyKey, text % QString::number(++j), text, Report, Report,
                              HistoryNodeKind::Schedule, reportId);
            when = schedule.nextRun % u' ' % schedule.runAt;
            m = 0;
        },
        [&](const HistoryStore::ScheduleRun &run) {
            ++k;
            if (m == 0)
                add(scheduleKey, reportIdText % when % QString::number(k), QStringLiteral("Reccurring ") % when,
                    Recurrence, Recurrence, HistoryNodeKind::Recurrence, reportId);
            const bool failed = run.status == u"Failure";
            const QString text = runText(run.lastRun, failed, run.status, run.errMsg);
            add(scheduleKey, reportIdText % text % QString::number(++m), text, failed ? Failure : Run,
                failed ? Failure : Run, HistoryNodeKind::Run, reportId);
        },
    });
}

void HistoryTrees::buildPackages(KeyedTree &tree)
{
    tree.clearNodes();
    KeyedTree::Batch batch(tree);
    Connection db;
    NodeAdder add(tree);
    // i: frequency nodes, j: package nodes, k: member nodes of the whole tree, m: the run's place
    // under its package.
    int i = 0, j = 0, k = 0, m = 0;
    QString frequencyKey, packageKey, recurrenceKey;
    int reportId = 0;
    HistoryStore(db).readPackages({
        [&](const QString &frequency) {
            frequencyKey = add(QString(), frequency % QString::number(++i), frequency, Frequency, FrequencySelected,
                               HistoryNodeKind::Frequency, 0);
        },
        [&](const HistoryStore::Package &package) {
            reportId = package.reportId;
            const QString number = QString::number(++j);
            packageKey = add(frequencyKey, package.name % number, QString::number(reportId) % u':' % package.name,
                             Package, Package, HistoryNodeKind::Package, reportId);
            recurrenceKey =
                add(packageKey, number % package.nextRunDate,
                    QStringLiteral("Reccuring ") % package.nextRunDate % QStringLiteral(", ") % package.runTime,
                    Recurrence, Recurrence, HistoryNodeKind::PackageRecurrence, reportId);
            m = 0;
        },
        // The package's newest runs, under its recurrence: its member reports stay its only
        // other children.
        [&](const HistoryStore::PackageRun &run) {
            const bool failed = !run.success;
            const QString text = failed ? runText(run.lastRun, true, QStringLiteral("Failure"), run.errMsg)
                                        : runText(run.lastRun, false, QStringLiteral("Success"), QString());
            add(recurrenceKey, recurrenceKey % u'^' % QString::number(++m), text, failed ? Failure : Run,
                failed ? Failure : Run, HistoryNodeKind::PackageRun, reportId);
        },
        [&](const HistoryStore::PackageReport &report) {
            add(packageKey, report.title % u'^' % QString::number(++k), report.title, Report, Report,
                HistoryNodeKind::PackageReport, reportId, report.detailId);
        },
    });
}

HistorySelection HistoryTrees::roleOf(const KeyedTree &tree, const QString &key)
{
    HistorySelection selection;
    if (key.isEmpty() || !tree.contains(key))
        return selection;
    const auto role = tree.nodeData(key).value<HistoryNodeRole>();
    selection.kind = role.kind;
    selection.reportId = role.reportId;
    selection.detailId = role.detailId;
    selection.key = key;
    selection.text = tree.text(key);
    if (selection.kind == HistoryNodeKind::Package)
        for (const QString &child : tree.children(key))
            if (tree.nodeData(child).value<HistoryNodeRole>().kind == HistoryNodeKind::PackageReport)
                ++selection.members;
    return selection;
}

} // namespace qb

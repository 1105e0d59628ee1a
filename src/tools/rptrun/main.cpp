// rptrun: opens a report definition, gives it parameter values, a formula and a log-on, and
// prints the selected rows or exports them. For developers, tests and benchmarks.
#include "textsink.h"

#include "report/application.h"
#include "report/exportsinks.h"
#include "report/report.h"
#include "report/reporterror.h"
#include "report/parametervaluetypes.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace qb::report;

namespace {

// The names -x takes.
const char* const formatNames = "pdf, rtf, xls (or excel), htm (or html), doc (or word)";

// Matches the lower-cased text, so "PDF" and "pdf" give the same code. An unknown name gives -1,
// which main tests for as any code below zero.
int formatFromName(const QString& text)
{
    const QString t = text.toLower();
    if (t == QLatin1String("pdf"))
        return ExportFormatTypes::PDF;
    if (t == QLatin1String("rtf"))
        return ExportFormatTypes::RichText;
    if (t == QLatin1String("xls") || t == QLatin1String("excel"))
        return ExportFormatTypes::Excel;
    if (t == QLatin1String("htm") || t == QLatin1String("html"))
        return ExportFormatTypes::HTML;
    if (t == QLatin1String("doc") || t == QLatin1String("word"))
        return ExportFormatTypes::Word;
    return -1;
}

// A number is tried first and handed back as it is, without a check that such a format exists:
// "31" gives 31. Text such as "pdf" makes toInt fail and goes on to formatFromName, so -1 still
// means an unknown name.
int formatFromText(const QString& text)
{
    bool ok = false;
    const int code = text.toInt(&ok);
    return ok ? code : formatFromName(text);
}

// Builds the words that main puts in brackets after an unknown parameter name, such as "it has
// Region, Year", or "it has none" for a report without parameters.
QString parameterNames(Report& report)
{
    QStringList names;
    // The report's collections are numbered from 1, so the loops in this program run up to and
    // including Count().
    for (int i = 1; i <= report.ParameterFields().Count(); ++i)
        names << report.ParameterFields().Item(i).Name();
    return names.isEmpty() ? QStringLiteral("it has none")
                           : QStringLiteral("it has ") + names.join(QStringLiteral(", "));
}

// Reads only the definition and does not run the report. The number printed before each parameter
// is its place in the order that -p values without a name are given out, so the listing shows
// which value goes where.
void printInfo(Report& report, QTextStream& out)
{
    out << "Title: " << report.ReportTitle() << '\n';
    out << "Description: " << report.ReportComments() << '\n';
    out << "Tables:";
    for (int i = 1; i <= report.Tables().Count(); ++i)
        out << ' ' << report.Tables().Item(i).Name();
    out << '\n';
    for (int i = 1; i <= report.ParameterFields().Count(); ++i) {
        const ParameterFieldDefinition& p = report.ParameterFields().Item(i);
        out << "Parameter " << i << ": " << p.Name() << " (type " << p.ValueType() << ") \""
            << p.Prompt() << "\"";
        // The first default brings the " defaults: " label and later ones a comma, so a parameter
        // without defaults ends after its prompt.
        for (int n = 1; n <= p.NumberOfDefaultValues(); ++n)
            out << (n == 1 ? " defaults: " : ", ") << ParameterValueText(p.DefaultValue(n));
        out << '\n';
    }
    out << "Selection formula: " << report.RecordSelectionFormula() << '\n';
}

} // namespace

// The steps run in a fixed order: open the report, set the log-on, the parameters and the formula,
// then export or print. The exit code is 0 when that succeeds, 2 when the command line cannot be
// acted on, and 1 when the engine throws or the -x format is unknown.
int main(int argc, char* argv[])
{
    // The PDF export draws text, which needs the font services of a GUI application; without a
    // display they run on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is built, so the environment variable has to
    // be set before this line.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("rptrun"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs a Quillbay report definition and prints the selected rows, or exports them."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("report"),
                                 QStringLiteral("The report file (.rpt)."));
    const QCommandLineOption param(
        {QStringLiteral("p"), QStringLiteral("parameter")},
        QStringLiteral("A parameter value: Name=Value, or a Value for the next "
                       "parameter in order. Repeatable."),
        QStringLiteral("value"));
    const QCommandLineOption formula(
        {QStringLiteral("f"), QStringLiteral("formula")},
        QStringLiteral("The record selection formula (replaces the report's)."),
        QStringLiteral("formula"));
    const QCommandLineOption user({QStringLiteral("u"), QStringLiteral("user")},
                                  QStringLiteral("Database user for the log-on."),
                                  QStringLiteral("user"));
    const QCommandLineOption password({QStringLiteral("w"), QStringLiteral("password")},
                                      QStringLiteral("Database password for the log-on."),
                                      QStringLiteral("password"));
    const QCommandLineOption server(
        {QStringLiteral("s"), QStringLiteral("server")},
        QStringLiteral("Database server for the log-on, host or host:port."),
        QStringLiteral("server"));
    const QCommandLineOption base(
        {QStringLiteral("b"), QStringLiteral("base")},
        QStringLiteral("The folder relative data paths are looked for in first."),
        QStringLiteral("folder"));
    const QCommandLineOption exportFormat(
        {QStringLiteral("x"), QStringLiteral("export")},
        QStringLiteral("Export format: pdf, rtf, xls, htm, doc or a format code. Without it, the "
                       "extension of the -o file says."),
        QStringLiteral("format"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The export file."), QStringLiteral("file"));
    const QCommandLineOption info(
        {QStringLiteral("i"), QStringLiteral("info")},
        QStringLiteral("Print the report's title, tables and parameters, and run nothing."));
    const QCommandLineOption pages(QStringLiteral("pages"),
                                   QStringLiteral("Mark where each page begins."));
    parser.addOptions(
        {param, formula, user, password, server, base, exportFormat, output, info, pages});
    // For --help or an unknown option, process() prints its text and ends the program itself, so
    // the code below sees only options declared above.
    parser.process(app);

    if (parser.positionalArguments().size() != 1) {
        err << "rptrun: give one report file. See rptrun --help.\n";
        return 2;
    }
    try {
        Application engine;
        std::shared_ptr<Report> report =
            engine.OpenReport(parser.positionalArguments().constFirst(), parser.value(base));
        // This comes before the other options are looked at, so -p, -f, -o and the log-on have no
        // effect together with -i.
        if (parser.isSet(info)) {
            printInfo(*report, out);
            return 0;
        }
        // Any one of the three options is enough. Those not given are passed on as empty strings,
        // and every table gets the same log-on.
        if (parser.isSet(user) || parser.isSet(password) || parser.isSet(server))
            for (int i = 1; i <= report->Tables().Count(); ++i)
                report->Tables().Item(i).SetLogOnInfo(parser.value(server), QString(),
                                                      parser.value(user), parser.value(password));
        // The place of the next value given without a name. Named values do not move it: with -p A
        // -p Region=North -p B, A goes to parameter 1 and B to parameter 2.
        int next = 1;
        for (const QString& given : parser.values(param)) {
            // Only the first equals sign divides name from value, so Filter=a=b gives the
            // parameter Filter the value a=b. Spaces around the name are trimmed, those in the
            // value are kept.
            const qsizetype eq = given.indexOf(u'=');
            ParameterFieldDefinition* field = nullptr;
            QString value = given;
            // A value that begins with the sign, such as =5, has eq 0 and therefore no name; it
            // goes whole to the next parameter in order.
            if (eq > 0) {
                const QString name = given.left(eq).trimmed();
                for (int i = 1; i <= report->ParameterFields().Count(); ++i)
                    if (report->ParameterFields().Item(i).Name().compare(
                            name, Qt::CaseInsensitive) == 0) {
                        field = &report->ParameterFields().Item(i);
                        value = given.mid(eq + 1);
                    }
                // A name the report does not know is a mistake, not a value for the next
                // parameter in order (which would then be blamed for it).
                if (!field) {
                    err << "rptrun: the report has no parameter \"" << name << "\" ("
                        << parameterNames(*report)
                        << "). A value holding \"=\" is given as Name=Value.\n";
                    return 2;
                }
            }
            if (!field)
                field = &report->ParameterFields().Item(next++);
            // The old value is cleared before the new one is added, so the given value takes its
            // place instead of joining it. When a name is given twice, the later value counts.
            field->ClearCurrentValueAndRange();
            field->AddCurrentValue(value);
        }
        // The test is whether the option was given, not whether it has text, so an empty -f also
        // replaces the report's formula.
        if (parser.isSet(formula))
            report->SetRecordSelectionFormula(parser.value(formula));

        // Either option asks for an export. With -o alone the format comes from the file name,
        // while -x alone is refused because there is no file to write.
        if (parser.isSet(exportFormat) || parser.isSet(output)) {
            if (!parser.isSet(output)) {
                err << "rptrun: an export needs -o file.\n";
                return 2;
            }
            int code = -1;
            if (parser.isSet(exportFormat)) {
                code = formatFromText(parser.value(exportFormat));
                // This catches unknown names and also negative numbers; any other number is passed
                // on for the engine to judge.
                if (code < 0) {
                    err << "rptrun: The export format \"" << parser.value(exportFormat)
                        << "\" is not known; -x takes " << formatNames
                        << " or a format code (31, 35, 27, 29, 32, 14). ["
                        << ReportError::ExportNotSupported << "]\n";
                    return 1;
                }
            } else {
                // Without -x the file's extension says which export is meant.
                const QString extension = QFileInfo(parser.value(output)).suffix().toLower();
                // The list is narrower than formatFromName, which also takes "excel" and "word";
                // those are names for -x and not file endings. Sales.PDF gives "pdf" and is
                // accepted, while a name without an extension gives an empty string and leaves the
                // code at -1.
                if (QStringList{"pdf", "rtf", "xls", "htm", "html", "doc"}.contains(extension))
                    code = formatFromName(extension);
                if (code < 0) {
                    err << "rptrun: cannot tell the export format from the file name \""
                        << parser.value(output)
                        << "\"; end it in .pdf, .rtf, .xls, .htm or .doc, or give -x ("
                        << formatNames << ").\n";
                    return 2;
                }
            }
            // The options are held by reference, so these assignments change the report's own set,
            // which must be filled in before Export is called.
            ExportOptions& o = report->ExportOptions();
            o.FormatType = code;
            o.DestinationType = ExportDestinationTypes::DiskFile;
            // The path is made absolute here, so a relative -o is resolved against the folder the
            // program was started in.
            o.DiskFileName = QFileInfo(parser.value(output)).absoluteFilePath();
            o.HTMLFileName = o.DiskFileName;
            report->SetEnableParameterPrompting(false);
            report->SetDisplayProgressDialog(false);
            report->Export(false);
            return 0;
        }
        TextSink sink(out, parser.isSet(pages));
        report->run(sink);
        // The rows are flushed before the count is written, so the count follows them on a shared
        // terminal. It goes to the error stream, which keeps redirected output free of it.
        out.flush();
        err << sink.detailRows() << " rows\n";
        return 0;
    } catch (const ReportError& e) {
        // Rows printed before the failure are pushed out first, so the message appears after them.
        out.flush();
        err << "rptrun: " << e.fullText() << '\n';
        return 1;
    } catch (const std::exception& e) {
        // Not the engine's own error, but still a failure the caller must see.
        out.flush();
        err << "rptrun: " << QString::fromLocal8Bit(e.what()) << '\n';
        return 1;
    }
}

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace qb::report {

// What the report engine raises for every failure: a number and a description a user
// understands, which the program shows as description " [" number "]".
class ReportError : public std::exception
{
public:
    enum Number
    {
        IndexOutOfRange = 9,      // a table or parameter field beyond the report's count
        TypeMismatch = 13,        // a value that does not convert to its parameter's type
        FileNotFound = 53,        // the report file or its database file is missing
        FileAccess = 75,          // a file that cannot be written (the cache copy)
        InvalidUseOfNull = 94,    // an empty (null) value given where a value is needed
        InvalidDefinition = 2001, // the report file is not a valid definition
        LogOnRefused = 2002,      // the database refused the connection or the log-on
        ParameterMissing = 2003,  // a parameter without a current value and without a default
        FormulaSyntax = 2004, // a selection formula that does not parse or names an unknown field
        FormulaEvaluation = 2005,  // a selection formula that fails on a row (mixed types)
        QueryFailed = 2006,        // the report's query was refused or names an unknown field
        NoReportOpen = 2007,       // an operation on the empty report object
        ExportNotSupported = 2008, // an export format the engine does not write (yet)
        ExportFailed = 2009,       // an export that cannot be written or mailed
    };

    ReportError(int number, QString description);
    // An error at a place in a text the user wrote (a selection formula): the position of its
    // first character, counted from 1.
    ReportError(int number, QString description, int position);

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    // Where in the formula the fault lies, from 1; 0 when the error names no place.
    int position() const { return m_position; }
    // description " [" number "]", as the program's boxes and history rows show it
    QString fullText() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    int m_position = 0;
    QByteArray m_what;
};

} // namespace qb::report

#pragma once

#include <QString>
#include <QStringList>

namespace qb {

// One request to the shell to perform a verb ("open") on a file or address.
struct ShellRequest
{
    QString file;
    QString params;
    QString dir;
    QString verb;
    int showCmd = 1;
};

// Shell return codes keep the old platform's meaning: above 32 is success; 0 to 32 name the
// failure (2 file not found, 3 path not found, 5 access denied, 11 bad executable,
// 31 no associated program).
namespace shellcode {
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int AccessDenied = 5;
inline constexpr int BadFormat = 11;
inline constexpr int NoAssociation = 31;
inline constexpr int Success = 42;
} // namespace shellcode

// Opens files and addresses with their associated program, and starts programs.
class Shell
{
public:
    virtual ~Shell() = default;
    // Opens the file or address with the program associated with its type; never runs the file
    // itself, executable or not.
    virtual int execute(const ShellRequest &request) = 0;
    // Starts a program detached from this process; true when it started.
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
};

} // namespace qb

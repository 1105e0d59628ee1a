#pragma once

#include <QString>

#include <functional>

namespace qb {

class DeskWindow;
class EngineError;

// "Design": opens the report file the user chose for the selected schedule (its OriginalPath,
// not the copy in the cache) with the desktop's program for report files. The file is opened
// as a document, never run.
class OpenScheduleDesign
{
public:
    // How often the read is tried when the database says a statement lacks a parameter value.
    static constexpr int Attempts = 3;

    // Reads a schedule's OriginalPath; raises EngineError when there is no such schedule.
    using PathReader = std::function<QString(int reportId)>;

    explicit OpenScheduleDesign(PathReader reader = {});

    // The selected item of the desk window; nothing without a desk window. An item that is no
    // schedule shows the standard error box, as a schedule that is gone does.
    void fromDesk(const DeskWindow *desk);

    // Whether a failed read is the database's complaint that a statement lacks a value for one of
    // its parameters: the one failure worth trying again.
    static bool lacksParameterValue(const EngineError &error);

private:
    PathReader m_reader;
};

} // namespace qb

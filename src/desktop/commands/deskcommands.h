#pragma once

namespace qb {

class DeskHost;
class DeskWindow;

// ComAction: what a desk window's toolbar and the main window's menus ask of it, by command code
// (DeskAction). The busy pointer is on while a command runs; a failure shows the standard error
// box. The commands act on this window's list and keep nothing between calls.
class DeskCommands
{
public:
    DeskCommands(DeskWindow &desk, DeskHost &host) : m_desk(desk), m_host(host) {}

    void ComAction(int Action);

private:
    // Asks for a name and stores the folder under the folder this window lists.
    void NewFolder();
    void Preview();
    // Deletes the selected item after asking.
    void Delete();
    void Design();

    DeskWindow &m_desk;
    DeskHost &m_host;
};

} // namespace qb

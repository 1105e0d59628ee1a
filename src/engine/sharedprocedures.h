#pragma once

#include "engine/conversions.h"

#include <QString>

class QObject;

namespace qb {

// Shows or removes the hourglass: over the screen, and over the list lsvDesk of the active desk
// window when there is one. Never fails.
void SetBusy(bool Busy);
// The list lsvDesk of the active desk window, which SetBusy switches with the screen; null while
// no desk window is active.
QObject *ActiveDeskList();

// The standard error box: "Quillbay encountred an error. " description " [" number "]", the
// exclamation icon, OK, the program's title as caption.
void ShowError(const QString &Description, int Number);

// The text without its apostrophes; the box form below applies it to any box with text/setText
// (the editors call it as an input box loses the focus).
QString StripQuotes(const QString &text);
template <class Box> void StripQuotes(Box &box) { box.setText(StripQuotes(box.text())); }

// Waits the given whole seconds by the context's clock, letting window events run meanwhile.
void Pause(double Seconds);

// The Index-th field (from 1) of Text at the one-character delimiter Delim. An index past the
// last field starts again at the first; a delimiter at the text's first character makes the
// first field run to the end of the text; an index of 0 or less gives the first field.
QString GetField(const QString &Text, int Index, QChar Delim);
QString GetField(const QString &Text, int Index, const QString &Delim);

// The failure text that ShellOpen keeps in g_ShellError for a shell return code of 0 to 32.
QString ShellErrorText(int code);

// Asks the shell to perform Verb on File; true when the shell accepted it. A failure keeps its
// text in g_ShellError. Never fails otherwise. Files and addresses open in the program the
// desktop associates with their type and are never run, whatever their permissions; the one
// program it starts is this program's own executable in the program folder (qbx), with Params
// as its command line.
bool ShellOpen(const QString &File, int ShowCmd, const QString &Params, const QString &Dir, const QString &Verb,
               QObject *hWnd = nullptr);

// The folder picker; the chosen folder, or the empty text when the user cancels.
QString BrowseForFolder(QObject *hWndOwner, const QString &Title);

} // namespace qb

/*
 * Returns the shared globals to the values they are declared with.
 */
#include "engine/globals.h"

namespace qb {

void ResetGlobals()
{
    g_ConnStr.clear();
    g_MailBatch.clear();
    g_Poll = 0;
    g_PollCount = 0;
    g_OutputDir.clear();
    g_CRWPath.clear();
    g_AlertWho.clear();
    g_DefPath.clear();
    g_ShellError.clear();
    // Drops only the QPointers; the desk windows themselves are not deleted by this.
    g_Desks.clear();
    g_DeskCount = 0;
    g_CurDesk = 0;
    g_CurFolderID.clear();
    g_CurFolder.clear();
    g_ParCaller.clear();
    g_ParNames.clear();
    g_ParValues.clear();
    g_ParCancelled = false;
    g_PropReportID.clear();
    g_PkgCounter = 0;
    g_PkgRptKey.clear();
    g_PkgFormat.clear();
}

} // namespace qb

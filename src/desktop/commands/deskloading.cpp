/*
 * Runs a loading step, tries once to repair the database when the step fails with the unspecified
 * error, and reports any other failure. The flag for the repair lives in the object, so the steps
 * of one loading must share one DeskLoading.
 */
#include "desktop/commands/deskloading.h"

#include "engine/database.h"
#include "engine/enginecontext.h"
#include "engine/engineerror.h"
#include "engine/errorinfo.h"
#include "engine/programfolder.h"
#include "engine/sharedprocedures.h"

namespace qb {

const QString &DeskLoading::DataSourceMessage()
{
    static const QString text = QStringLiteral("The selected data source is invalid or corrupt.\n"
                                               "Quillbay will now create a fresh data source.");
    return text;
}

// A step may run twice, so it has to cope with what its first, interrupted run left behind.
bool DeskLoading::run(const std::function<void()> &step)
{
    for (;;) {
        try {
            step();
            return true;
        } catch (...) {
            const ErrorInfo error = describeError(std::current_exception());
            // Every failure of the database engine carries its unspecified error.
            if (error.number == EngineError::Unspecified && !m_recovered) {
                // Set before the repair, so that the same error on the second run goes to the
                // error box instead of looping for ever.
                m_recovered = true;
                if (MessagePrompt *messages = context().prompts.messages)
                    messages->showMessage(DataSourceMessage(), AppTitle, MessageIcon::Critical, MessageButtons::OK);
                // This runs inside the handler, so an exception from it is not caught here but
                // leaves run.
                CheckDatabase();
                continue;
            }
            ShowError(error.description, static_cast<int>(error.number));
            return false;
        }
    }
}

} // namespace qb

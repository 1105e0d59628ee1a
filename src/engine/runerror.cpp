/*
 * Turns a caught exception into a number and description by rethrowing it and catching the most
 * specific type first.
 */
#include "engine/runerror.h"

namespace qb::engine {

ErrorInfo describeError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RunError &e) {
        return {e.number(), e.description()};
    } catch (const std::exception &e) {
        return {0, QString::fromUtf8(e.what())};
    } catch (...) {
        return {0, QStringLiteral("Unknown error")};
    }
}

} // namespace qb::engine

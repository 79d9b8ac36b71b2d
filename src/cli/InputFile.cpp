#include "InputFile.h"

#include "platform/ByteSource.h"
#include "platform/Exception.h"
#include "platform/FileErrors.h"

namespace emblo {

namespace {

    // The system's own reason: a name over its length limit is no missing file.
    QString reasonOf(const QString& path)
    {
        const QString reason = openFailureReason(path);
        return reason.isEmpty() ? QStringLiteral("it cannot be read") : reason;
    }

} // namespace

std::shared_ptr<const ByteSource> openInputFile(const QString& path)
{
    try {
        return openSource(path);
    } catch (const ENotRegularFile& error) {
        throw Exception(error.message()); // it says what the name is
    } catch (const EFOpenError&) {
        throw Exception(QStringLiteral("Cannot open file %1: %2.").arg(path, reasonOf(path)));
    }
}

} // namespace emblo

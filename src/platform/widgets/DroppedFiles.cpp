/*
 * Picks the URLs that name local files out of dropped data and returns their paths, treating null
 * data as an empty drop.
 */
#include "platform/widgets/DroppedFiles.h"

#include <QMimeData>
#include <QUrl>

namespace emblo {

QStringList droppedLocalFiles(const QMimeData* data)
{
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace emblo

#include "platform/widgets/HelpViewer.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace emblo {

HelpViewer::HelpViewer(QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("helpViewer"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Emblo Help"));
    setOpenLinks(true);
    setOpenExternalLinks(false);
    resize(560, 600);
}

void HelpViewer::showTopic(const QString& helpFile, const QString& topic)
{
    QFile file(helpFile);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFOpenError(
            QStringLiteral("The help file %1 could not be opened.").arg(QDir::toNativeSeparators(helpFile)));
    }
    // The file is HTML whatever its extension, so it is handed over as HTML text.
    setSearchPaths({ QFileInfo(helpFile).absolutePath() });
    setHtml(QString::fromUtf8(file.readAll()));
    helpFile_ = helpFile;
    show();
    raise();
    activateWindow();
    scrollToAnchor(topic);
}

} // namespace emblo

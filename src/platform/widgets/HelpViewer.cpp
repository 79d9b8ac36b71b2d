#include "platform/widgets/HelpViewer.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QUrl>
#include <algorithm>

namespace emblo {

namespace {

    // Room for the window frame and its title bar above the window's client area, which
    // the window does not know before it is first shown.
    constexpr QMargins kFrameAllowance(8, 32, 8, 8);
    constexpr QSize kPreferredSize(560, 600);

} // namespace

HelpViewer::HelpViewer(QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("helpViewer"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Emblo Help"));
    setOpenLinks(true);
    setOpenExternalLinks(false);
    resize(kPreferredSize);
}

void HelpViewer::placeOnScreen()
{
    placed_ = true;
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* shownOn = owner ? owner->screen() : screen();
    if (shownOn == nullptr)
        return;
    const QRect area = shownOn->availableGeometry() - kFrameAllowance;
    const QSize size = kPreferredSize.boundedTo(area.size());
    QRect wanted(QPoint(), size);
    wanted.moveCenter(owner ? owner->frameGeometry().center() : area.center());
    // Moved back inside the free area on every side where it stands out.
    wanted.moveLeft(std::max(area.left(), std::min(wanted.left(), area.right() - size.width() + 1)));
    wanted.moveTop(std::max(area.top(), std::min(wanted.top(), area.bottom() - size.height() + 1)));
    setGeometry(wanted);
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
    if (!placed_)
        placeOnScreen();
    show();
    raise();
    activateWindow();
    scrollToAnchor(topic);
}

} // namespace emblo

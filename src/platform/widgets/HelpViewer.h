#pragma once

#include <QTextBrowser>

namespace emblo {

// The program's help window: shows an HTML help file and jumps to a topic, which is
// the name of an anchor (<a name="Topic">) in the file.
class HelpViewer : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Loads the file, scrolls to the topic and shows the window in front.
    // Throws EFOpenError naming the file when it cannot be read.
    void showTopic(const QString& helpFile, const QString& topic);

    const QString& helpFile() const { return helpFile_; }

private:
    // Places the window on its first showing wholly on the screen of its parent: centred
    // over the parent where that fits, no larger than the screen's free area.
    void placeOnScreen();

    QString helpFile_;
    bool placed_ = false;
};

} // namespace emblo

/*
 * Declares the dialog service that puts real Qt dialogs on screen; its calls block until the user
 * closes the dialog.
 */
#pragma once

#include "platform/widgets/DialogService.h"

namespace emblo {

// The real dialogs: QFileDialog, QFontDialog, QColorDialog, QInputDialog, QMessageBox.
class QtDialogService : public DialogService {
public:
    // Qt's font dialog with a colour control among its effects.
    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QString> chooseText(QWidget* parent, const QString& caption, const QString& prompt,
        const QStringList& items, bool editable) override;
    // The result is an index into texts, empty on cancel or when there is nothing to choose.
    std::optional<int> choosePicture(QWidget* parent, const QString& caption, const QList<QImage>& pictures,
        const QStringList& texts) override;
    std::optional<QString> inputText(
        QWidget* parent, const QString& caption, const QString& prompt, const QString& text) override;
    void message(QWidget* parent, const QString& caption, const QString& text, MessageKind kind) override;
    // Closing the box without a choice gives No for a yes/no question and Cancel for the other
    // kind.
    Answer ask(QWidget* parent, const QString& caption, const QString& text, QuestionKind kind) override;

protected:
    // An empty list means the user cancelled; runSaveDialog returns an empty string for the same.
    QStringList runOpenDialog(QWidget* parent, const FileDialogOptions& options, bool multiple) override;
    QString runSaveDialog(QWidget* parent, const FileDialogOptions& options) override;
};

} // namespace emblo

/*
 * Shows each dialog the program needs as a modal Qt dialog and turns what the user did into a
 * plain value. Cancelling comes back as an empty list, an empty string or an empty optional, so
 * callers never handle Qt's dialog codes. The open and save dialogs share one setup step and then
 * differ in accept and file mode. The font, picture and question dialogs are adjusted before they
 * are run, and their results are read from widgets that still live on the stack or belong to the
 * dialog. No state is kept between calls.
 */
#include "platform/widgets/QtDialogService.h"

#include "platform/FileNames.h"
#include "platform/widgets/ColorPickerButton.h"
#include "platform/widgets/DialogFolders.h"
#include "platform/widgets/Mnemonics.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>

namespace emblo {

namespace {

    // Common setup for opening and saving; the caller still has to set the accept mode and file
    // mode. A folder named in the options wins, and only without one is the dialog's own starting
    // folder checked.
    void prepare(QFileDialog& dialog, const FileDialogOptions& options)
    {
        dialog.setWindowTitle(options.title);
        dialog.setNameFilter(qtFilterFromDelphi(options.filter));
        dialog.setDefaultSuffix(options.defaultExt);
        if (!options.initialDir.isEmpty())
            dialog.setDirectory(options.initialDir);
        else if (isSystemFolder(dialog.directory().absolutePath()))
            dialog.setDirectory(QDir::homePath()); // where Qt's last dialog ended, never a system folder
    }

    // There is no default label, so Plain and any kind not listed here end at the final return and
    // show no icon.
    QMessageBox::Icon iconOf(MessageKind kind)
    {
        switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Plain:
            break;
        }
        return QMessageBox::NoIcon;
    }

    // Qt's font dialog has no colour: the control goes under "Strikeout" and "Underline",
    // where desktop font dialogs keep their colour, or at the bottom should Qt lay its
    // dialog out otherwise.
    void addColorControl(QFontDialog& dialog, QWidget* color)
    {
        // Alt+L: C, O and the dialog's other letters are taken on some desktops.
        auto* label = new QLabel(QStringLiteral("Co&lor:"), &dialog);
        // A label's Alt key works only through its buddy: without this line Alt+L would not reach
        // the colour control.
        label->setBuddy(color);
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(color);
        // The stretch takes the spare width, so the label and the control stay together at the
        // start of the row.
        row->addStretch();
        // The first check box found leads to the group that holds the effects, and the row joins
        // that group's layout. With no check box the group is null, and the cast of a null layout
        // falls through to the dialog's own grid.
        const QList<QCheckBox*> effects = dialog.findChildren<QCheckBox*>();
        QWidget* group = effects.isEmpty() ? nullptr : effects.first()->parentWidget();
        if (auto* box = qobject_cast<QBoxLayout*>(group ? group->layout() : nullptr))
            box->addLayout(row);
        else if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
        else
            dialog.layout()->addItem(row);
    }

} // namespace

QStringList QtDialogService::runOpenDialog(QWidget* parent, const FileDialogOptions& options, bool multiple)
{
    QFileDialog dialog(parent);
    prepare(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A multiple choice accepts existing files only, whatever mustExist says; that option counts
    // just for a single file, where AnyFile lets the user type a new name.
    if (multiple)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else
        dialog.setFileMode(options.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtDialogService::runSaveDialog(QWidget* parent, const FileDialogOptions& options)
{
    QFileDialog dialog(parent);
    prepare(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // DialogService::saveFileName asks before replacing a file; the dialog would ask twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The second test guards first(), which must not be called on an empty list; both cases read
    // as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

std::optional<FontChoice> QtDialogService::chooseFont(QWidget* parent, const FontChoice& initial)
{
    QFontDialog dialog(parent);
    // Our own widgets, so that the colour control has its place.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The dialog lists the installed families: a font asked for by another name ("arial")
    // is shown as the family it is drawn with, not as the first of the list.
    QFont shown = initial.font;
    shown.setFamily(QFontInfo(initial.font).family());
    dialog.setCurrentFont(shown);
    // The dialog owns the control and lives until this method returns, so the colour can still be
    // read after exec().
    auto* color = new TColorPickerButton(&dialog);
    color->setObjectName(QStringLiteral("fontColor"));
    color->setFixedSize(65, 21); // as the editor's pen and brush colours
    color->setToolTip(QStringLiteral("Font Color"));
    color->SetSelectionColor(FromQColor(initial.color));
    addColorControl(dialog, color);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FontChoice { dialog.currentFont(), ToQColor(color->SelectionColor()) };
}

std::optional<QColor> QtDialogService::chooseColor(QWidget* parent, const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, parent);
    // QColorDialog reports a cancel as an invalid colour, which becomes an empty optional here.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QString> QtDialogService::chooseText(
    QWidget* parent, const QString& caption, const QString& prompt, const QStringList& items, bool editable)
{
    // The flag, not the text, tells a cancel from an accepted empty entry.
    bool ok = false;
    const QString result = QInputDialog::getItem(parent, caption, prompt, items, 0, editable, &ok);
    if (!ok)
        return std::nullopt;
    return result;
}

// Rows are added in the order of texts, so the returned row is an index into that list. Surplus
// pictures are ignored.
std::optional<int> QtDialogService::choosePicture(
    QWidget* parent, const QString& caption, const QList<QImage>& pictures, const QStringList& texts)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    auto* list = new QListWidget(&dialog);
    // Tracks the longest side of the pictures, starting at 16. Pictures of 20 x 12 and 40 x 90
    // give 90, which is then capped to an icon size of 64 x 64; with no pictures it stays 16.
    int largest = 16;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // A text without a picture gets a null image, whose size of 0 leaves the maximum alone.
        const QImage picture = i < pictures.size() ? pictures[i] : QImage();
        largest = std::max({ largest, picture.width(), picture.height() });
        list->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(picture)), texts[i]));
    }
    // Pictures at their own size, up to 64 pixels, so small ones are not blown up.
    list->setIconSize(QSize(std::min(largest, 64), std::min(largest, 64)));
    // Preselects the first row so that OK works at once. An empty list keeps row -1, which the
    // check after exec() turns into no choice.
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return list->currentRow();
}

std::optional<QString> QtDialogService::inputText(
    QWidget* parent, const QString& caption, const QString& prompt, const QString& text)
{
    bool ok = false;
    const QString result = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
    if (!ok)
        return std::nullopt;
    return result;
}

void QtDialogService::message(QWidget* parent, const QString& caption, const QString& text, MessageKind kind)
{
    QMessageBox box(iconOf(kind), caption, readableFileName(text), QMessageBox::Ok, parent);
    box.exec();
}

Answer QtDialogService::ask(QWidget* parent, const QString& caption, const QString& text, QuestionKind kind)
{
    QMessageBox box(QMessageBox::Question, caption, readableFileName(text), QMessageBox::NoButton, parent);
    // For a yes/no question both Enter and Escape mean No. Otherwise Enter saves and Escape
    // cancels.
    if (kind == QuestionKind::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    // Every button answers to Alt and a letter; some styles leave "Discard" without one.
    const QList<QAbstractButton*> buttons = box.buttons();
    // The labels can be read only once the standard buttons are set. They are gathered in the
    // order of buttons, and withMnemonics keeps that order, so index i fits both lists below.
    QStringList texts;
    for (const QAbstractButton* button : buttons)
        texts << button->text();
    // For example "&Save", "Discard" and "Cancel" become "&Save", "&Discard" and "&Cancel", since
    // S, D and C do not clash.
    texts = withMnemonics(texts);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons[i]->setText(texts[i]);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

} // namespace emblo

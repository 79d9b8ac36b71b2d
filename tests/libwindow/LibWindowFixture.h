#pragma once

#include "../platform/IconBytes.h"
#include "TestSupport.h"
#include "app/ProgramWindows.h"
#include "editor/EmbloU.h"
#include "icons/AdvancedIcon.h"
#include "library/IconLibrary.h"
#include "libwindow/EmbloLibU.h"
#include "platform/widgets/ScriptedDialogService.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace emblo::test {

// A w x h picture at 24 bits in one colour, with the pixels marked in `transparent` (row
// by row from the top) left to the mask.
inline QByteArray pictureBytes(int width, int height, QRgb color, std::vector<int> transparent = {})
{
    DibPicture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(size_t(width * height), color);
    p.mask = std::move(transparent);
    return dibBytes(p);
}

// An image whose Info says side x side (0 for 256) at the given bit count.
inline std::unique_ptr<TIconImage> imageOf(int side, QRgb color = qRgb(200, 0, 0), uint16_t bitCount = 24)
{
    const QByteArray bytes = pictureBytes(side, side, color);
    TIconImageInfo info;
    info.Width = info.Height = uint8_t(side & 0xFF);
    info.Planes = 1;
    info.BitCount = bitCount;
    info.BytesInRes = uint32_t(bytes.size());
    return std::make_unique<TIconImage>(info, bytes);
}

inline std::unique_ptr<TAdvancedIcon> iconWith(std::initializer_list<int> sides)
{
    auto icon = std::make_unique<TAdvancedIcon>();
    for (int side : sides)
        icon->Images().Add(imageOf(side));
    return icon;
}

// The library window beside an editor window, with scripted dialogs and the editor's
// settings file in a temporary folder.
class LibWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        EmbloU::SetSettingsFileName(dir.filePath(QStringLiteral("emblo.ini")));
        windows = std::make_unique<ProgramWindows>();
        editor = &windows->Editor();
        window = &windows->Library();
    }

    void TearDown() override
    {
        windows.reset();
        EmbloU::SetSettingsFileName(QString());
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // An .ico file with one image per side, each in its own colour.
    QString writeIco(const QString& name, std::initializer_list<int> sides) const
    {
        std::vector<IcoEntry> entries;
        int shade = 40;
        for (int side : sides) {
            IcoEntry entry;
            entry.picture = pictureBytes(side, side, qRgb(shade, 0, 0));
            entry.width = entry.height = uint8_t(side & 0xFF);
            entry.bitCount = 24;
            entries.push_back(entry);
            shade += 40;
        }
        return writeFile(name, icoFile(entries));
    }

    // Puts named icons into the library and shows them, as a load would.
    void showIcons(std::vector<std::pair<QString, std::unique_ptr<TAdvancedIcon>>> icons)
    {
        window->Library().Icons.Clear();
        for (auto& [name, icon] : icons)
            window->Library().Icons.AddIcon(name, std::move(icon));
        window->ShowLibrary();
    }

    int imageCount() { return window->Current().Images().Count(); }

    QStringList itemTexts(const TOwnerDrawListBox* list) const
    {
        QStringList texts;
        for (int i = 0; i < list->Count(); ++i)
            texts << list->Text(i);
        return texts;
    }

    QStringList iconNames() const
    {
        QStringList names;
        const TIconList& icons = window->Library().Icons;
        for (int i = 0; i < icons.Count(); ++i)
            names << icons.Name(i);
        return names;
    }

    QTemporaryDir dir;
    ScopedScriptedDialogs dialogs;
    // Made and wired as the program makes them.
    std::unique_ptr<ProgramWindows> windows;
    TEmbloF* editor = nullptr;
    TEmbloLibF* window = nullptr;
};

} // namespace emblo::test

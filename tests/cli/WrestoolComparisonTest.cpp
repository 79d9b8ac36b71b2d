#include "CliTestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QtEndian>
#include <iostream>

// icoutils' wrestool reads modules on its own: emblo-lib list and extract must find the
// groups it finds, in every language, with the same pictures and directory fields, and
// with each picture's real width and height. Runs on the project's modules; with
// EMBLO_WRESTOOL_MODULES set to a folder (tests/compare-wrestool.sh unpacks Debian's
// wine libraries into one) every module under it is compared as well.

namespace emblo::test {
namespace {

    struct Group {
        QString name; // as wrestool's --name takes it
        int language = 0;
    };

    QByteArray wrestool(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("wrestool"), arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "wrestool did not finish: " << arguments.join(' ').toStdString();
            return {};
        }
        return process.readAllStandardOutput();
    }

    std::vector<Group> wrestoolGroups(const QString& file)
    {
        static const QRegularExpression line(QStringLiteral("--name=('([^']*)'|(\\d+)) --language=(\\d+)"));
        std::vector<Group> groups;
        const QString listing
            = QString::fromUtf8(wrestool({ QStringLiteral("-l"), QStringLiteral("--type=14"), file }));
        for (const QString& text : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const auto match = line.match(text);
            if (!match.hasMatch()) {
                ADD_FAILURE() << "unexpected wrestool line: " << text.toStdString();
                continue;
            }
            const QString name = match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
            groups.push_back({ name, match.captured(4).toInt() });
        }
        return groups;
    }

    // The size a picture has by its own header: the DIB's width and half its height,
    // or the PNG's IHDR.
    QSize realSize(const QByteArray& picture)
    {
        const auto* bytes = reinterpret_cast<const uchar*>(picture.constData());
        if (picture.startsWith("\x89PNG") && picture.size() >= 24)
            return QSize(int(qFromBigEndian<quint32>(bytes + 16)), int(qFromBigEndian<quint32>(bytes + 20)));
        if (picture.size() >= 12)
            return QSize(
                qFromLittleEndian<qint32>(bytes + 4), int(qFromLittleEndian<quint32>(bytes + 8) / 2));
        return {};
    }

    QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Our .ico of one group against wrestool's: the same pictures, the same directory
    // fields, except that width and height are the pictures' own (low 8 bits, 0 for 256).
    void expectSameIco(const QByteArray& ours, const QByteArray& theirs, const QJsonArray& listed)
    {
        const std::vector<IcoImage> mine = icoImages(ours);
        const std::vector<IcoImage> other = icoImages(theirs);
        ASSERT_EQ(mine.size(), other.size());
        ASSERT_EQ(qsizetype(mine.size()), listed.size());
        for (size_t i = 0; i < mine.size(); ++i) {
            SCOPED_TRACE("image " + std::to_string(i));
            EXPECT_EQ(mine[i].data, other[i].data);
            EXPECT_EQ(mine[i].info.mid(2), other[i].info.mid(2)) << "colours, planes, bit count, byte count";
            const QSize real = realSize(other[i].data);
            EXPECT_EQ(uchar(mine[i].info[0]), real.width() & 0xFF);
            EXPECT_EQ(uchar(mine[i].info[1]), real.height() & 0xFF);
            const QJsonObject image = listed.at(qsizetype(i)).toObject();
            EXPECT_EQ(image.value("width").toInt(), real.width());
            EXPECT_EQ(image.value("height").toInt(), real.height());
            EXPECT_EQ(image.value("bytes").toInteger(), other[i].data.size());
        }
    }

    void compareModule(const QString& file, const QString& scratch)
    {
        SCOPED_TRACE(file.toStdString());
        const std::vector<Group> groups = wrestoolGroups(file);
        // wrestool is asked for icon groups; a module's cursor groups follow them.
        QJsonArray icons;
        for (const QJsonValue& icon : listJson({ file }).at(0).toObject().value("icons").toArray())
            if (icon["type"].toString() == QLatin1String("icon"))
                icons.append(icon);
        QStringList ours;
        for (const QJsonValue& icon : icons)
            ours << QStringLiteral("%1/%2").arg(icon["name"].toString()).arg(icon["language"].toInt());
        QStringList theirs;
        for (const Group& group : groups)
            theirs << QStringLiteral("%1/%2").arg(group.name).arg(group.language);
        ASSERT_EQ(ours, theirs);

        const ToolRun run = runTool({ QStringLiteral("extract"), QStringLiteral("-o"), scratch, file });
        QSet<QString> seen;
        for (size_t i = 0; i < groups.size(); ++i) {
            const Group& group = groups[i];
            SCOPED_TRACE(theirs.at(qsizetype(i)).toStdString());
            const QJsonArray listed = icons.at(qsizetype(i)).toObject().value("images").toArray();
            const QString base = seen.contains(group.name) && !seen.contains(theirs.at(qsizetype(i)))
                ? QStringLiteral("%1-%2").arg(group.name).arg(group.language)
                : group.name;
            seen << group.name << theirs.at(qsizetype(i));
            if (listed.isEmpty())
                continue; // a group whose directory is no icon's: nothing to compare
            const QByteArray mine = readAll(QDir(scratch).filePath(base + QStringLiteral(".ico")));
            ASSERT_FALSE(mine.isEmpty())
                << base.toStdString() << ".ico was not written: " << run.err.toStdString();
            expectSameIco(mine,
                wrestool({ QStringLiteral("-x"), QStringLiteral("--type=14"),
                    QStringLiteral("--name=") + group.name,
                    QStringLiteral("--language=%1").arg(group.language), file }),
                listed);
        }
    }

    TEST(WrestoolComparison, TheProjectsModulesReadAlike)
    {
        const char* modules[] = { "pe/groups32.dll", "pe/groups64.dll", "modules/far_stub.dll",
            "modules/odd_sizes.dll", "modules/shared_language.dll", "modules/two_languages.dll" };
        for (const char* module : modules) {
            QTemporaryDir scratch;
            compareModule(fixturePath(QLatin1String(module)), scratch.path());
        }
    }

    // Not part of the suite's own files: set EMBLO_WRESTOOL_MODULES to a folder.
    TEST(WrestoolComparison, EveryModuleOfTheGivenFolderReadsAlike)
    {
        const QString folder = qEnvironmentVariable("EMBLO_WRESTOOL_MODULES");
        if (folder.isEmpty())
            GTEST_SKIP() << "EMBLO_WRESTOOL_MODULES is not set";
        int compared = 0;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!readAll(file).startsWith("MZ") || wrestoolGroups(file).empty())
                continue;
            QTemporaryDir scratch;
            compareModule(file, scratch.path());
            ++compared;
        }
        std::cout << "compared " << compared << " modules with icon groups\n";
        EXPECT_GT(compared, 0);
    }

} // namespace
} // namespace emblo::test

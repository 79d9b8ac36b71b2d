#include "EditorFixture.h"

#include "editor/WindowSettings.h"
#include "platform/IniFile.h"
#include "platform/widgets/ScriptedDialogService.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <limits>
#include <sys/stat.h>

namespace emblo::test {
namespace {

    constexpr QPoint kDesigned(207, 171);

    class WindowSettingsTest : public EditorFixture {
    protected:
        void writeSettings(const QByteArray& text) const
        {
            QFile file(settingsFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }

        QByteArray settingsText() const
        {
            QFile file(settingsFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
        }

        // Closes the editor, which writes its position.
        void closeEditor() { window.reset(); }
    };

    TEST_F(WindowSettingsTest, FirstStartStandsAtTheDesignedPlaceAndWritesTheFourKeys)
    {
        const QSize outer = open().frameGeometry().size();
        EXPECT_EQ(window->pos(), kDesigned);
        closeEditor();
        EXPECT_EQ(settingsText(),
            QStringLiteral("[EWindow]\nLeft=207\nTop=171\nWidth=%1\nHeight=%2\n")
                .arg(outer.width())
                .arg(outer.height())
                .toUtf8());
    }

    TEST_F(WindowSettingsTest, PositionRoundTripsBetweenRuns)
    {
        open().move(300, 200);
        closeEditor();
        EXPECT_EQ(open().pos(), QPoint(300, 200));
    }

    struct PlacementCase {
        const char* settings;
        QPoint expected;
    };

    class WindowPlacementTest : public WindowSettingsTest,
                                public ::testing::WithParamInterface<PlacementCase> { };

    TEST_P(WindowPlacementTest, ReadsThePositionOrFallsBackToTheDesignedOne)
    {
        writeSettings(GetParam().settings);
        open();
        EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(window->pos(), GetParam().expected) << GetParam().settings;
    }

    INSTANTIATE_TEST_SUITE_P(Cases, WindowPlacementTest,
        ::testing::Values(PlacementCase { "[EWindow]\nLeft=0x20\nTop=40\n", QPoint(32, 40) },
            PlacementCase { "[EWindow]\nLeft=abc\nTop=40\n", QPoint(207, 40) },
            PlacementCase { "[ewindow]\nleft=12\nTOP=0X10\n", QPoint(12, 16) },
            PlacementCase { "[EWindow]\nState=0\nLeft=50\nTop=60\n", QPoint(50, 60) },
            PlacementCase { "[EWindow]\nLeft=-5\nTop=10\n", QPoint(-5, 10) }, // partly on the screen
            PlacementCase { "[EWindow]\nLeft=99999999999\nTop=10\n", QPoint(207, 10) },
            PlacementCase { "[EWindow]\nLeft=2147483647\nTop=2147483647\n", kDesigned },
            PlacementCase { "[EWindow]\nLeft=-2147483648\nTop=-2147483648\n", kDesigned },
            PlacementCase { "[EWindow]\nLeft=5000\nTop=5000\n", kDesigned }, // outside every screen
            // A monitor unplugged: one pixel on the screen, the title bar out of reach.
            PlacementCase { "[EWindow]\nLeft=-389\nTop=10\n", kDesigned },
            PlacementCase { "[EWindow]\nLeft=10\nTop=-366\n", kDesigned },
            PlacementCase { "[EWindow]\nWidth=-7\nHeight=0x7FFFFFFF\n", kDesigned },
            PlacementCase { "\x01\x02garbage\n[EWindow\nLeft\n=3\n", kDesigned },
            PlacementCase { "[Other]\nLeft=10\nTop=10\n", kDesigned }));

    // Whether the condition comes true while events are handled, within a generous bound.
    bool eventually(const std::function<bool()>& condition)
    {
        const QDeadlineTimer deadline(10000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return true;
    }

    // The outer size as designed: the window of a first start, before it is shown.
    QSize designedOuterSize()
    {
        TEmbloF first;
        return first.frameGeometry().size();
    }

    TEST_F(WindowSettingsTest, TheSavedSizeIsTakenOverButNeverCutsOffAControl)
    {
        const QSize designed = designedOuterSize();
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        ASSERT_GT(screen.width(), 500);
        ASSERT_GT(screen.height(), 450);
        const struct {
            const char* settings;
            QSize expected;
        } cases[] = {
            { "[EWindow]\nWidth=500\nHeight=450\n", QSize(500, 450) },
            { "[EWindow]\nWidth=500\n", QSize(500, designed.height()) },
            { "[EWindow]\nWidth=100\nHeight=0x10\n", designed }, // the controls would not fit
            { "[EWindow]\nWidth=-2147483648\nHeight=2147483647\n", QSize(designed.width(), screen.height()) },
            { "[EWindow]\nWidth=abc\nHeight=\n", designed },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.settings);
            writeSettings(c.settings);
            open();
            EXPECT_EQ(window->frameGeometry().size(), c.expected);
            // The panels stay aligned as designed: the status bar along the bottom, Panel3 at
            // the right, Panel1 along the top, the controls in Panel2 at their places.
            const QWidget* client = control<QWidget>("client");
            EXPECT_EQ(control<QWidget>("StatusBar1")->geometry(),
                QRect(0, client->height() - 19, client->width(), 19));
            EXPECT_EQ(control<QWidget>("StatusText")->width(), client->width());
            EXPECT_EQ(control<QWidget>("Panel3")->geometry().right(), client->width() - 1);
            EXPECT_EQ(control<QWidget>("Panel1")->width(), client->width());
            EXPECT_EQ(control<QWidget>("pic")->geometry(), QRect(40, 16, 256, 256));
            closeEditor();
            const QByteArray text = settingsText();
            EXPECT_TRUE(text.contains("Width=" + QByteArray::number(c.expected.width()) + '\n'))
                << text.data();
            EXPECT_TRUE(text.contains("Height=" + QByteArray::number(c.expected.height()) + '\n'))
                << text.data();
        }
    }

    // The size in the file is the outer one, frame included: a window shown in its frame
    // comes back at that size, run after run, not a frame larger each time.
    TEST_F(WindowSettingsTest, AShownWindowKeepsItsOuterSizeBetweenRuns)
    {
        writeSettings("[EWindow]\nLeft=30\nTop=40\nWidth=500\nHeight=450\n");
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            open().show();
            // The frame is there, and the window has its outer size in it.
            EXPECT_TRUE(eventually([this] {
                return window->frameGeometry().size() != window->size()
                    && window->frameGeometry() == QRect(30, 40, 500, 450);
            })) << window->frameGeometry().width()
                << "x" << window->frameGeometry().height();
            closeEditor();
            EXPECT_EQ(settingsText(), QByteArray("[EWindow]\nLeft=30\nTop=40\nWidth=500\nHeight=450\n"));
        }
    }

    TEST_F(WindowSettingsTest, StateNotZeroMaximisesAndLeavesThePositionKeysAlone)
    {
        for (const char* state : { "1", "7" }) {
            writeSettings(QByteArray("[EWindow]\nState=") + state + "\nLeft=12\nTop=13\n");
            open();
            EXPECT_TRUE(window->windowState() & Qt::WindowMaximized) << state;
            EXPECT_EQ(window->pos(), kDesigned) << state;
            closeEditor();
            EXPECT_EQ(settingsText(), QByteArray("[EWindow]\nState=1\nLeft=12\nTop=13\n")) << state;
        }
    }

    TEST_F(WindowSettingsTest, StateZeroStaysInTheFileAndOtherLinesAreKept)
    {
        writeSettings("[Mine]\nkey=value\n\n[EWindow]\nState=0\nleft=50\nTop=60\n");
        open();
        closeEditor();
        const QByteArray text = settingsText();
        EXPECT_TRUE(text.startsWith("[Mine]\nkey=value\n\n[EWindow]\nState=0\nleft=50\nTop=60\nWidth="))
            << text.data();
        EXPECT_EQ(text.count("Left"), 0);
    }

    TEST_F(WindowSettingsTest, AnUnwritableFileIsReportedOnceOnClose)
    {
        ScopedScriptedDialogs dialogs;
        // The settings "folder" is a regular file: no write can succeed, whoever runs the test.
        writeSettings("[EWindow]\n");
        const QString unwritable = settingsFile() + QStringLiteral("/emblo.ini");
        EmbloU::SetSettingsFileName(unwritable);
        open();
        EXPECT_EQ(window->pos(), kDesigned);
        closeEditor();
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("Unable to write to ") + unwritable);
    }

    // Names that hold no settings file: read as empty, so the window stands at its designed
    // place, and never written over, so the device, pipe or large file stays what it was.
    TEST_F(WindowSettingsTest, ANameThatHoldsNoSettingsFileIsNeitherReadNorReplaced)
    {
        ScopedScriptedDialogs dialogs;
        const QString pipe = settingsFile() + QStringLiteral(".pipe");
        ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QFile::remove(settingsFile());
        ASSERT_TRUE(QFile::link(pipe, settingsFile()));
        open();
        EXPECT_EQ(window->pos(), kDesigned);
        closeEditor();
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("Unable to write to ") + settingsFile());
        EXPECT_EQ(QFileInfo(settingsFile()).symLinkTarget(), pipe);
        struct stat status { };
        ASSERT_EQ(stat(QFile::encodeName(pipe).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));

        // A file of megabytes, made sparse: no settings file is that large.
        QFile::remove(settingsFile());
        writeSettings("[EWindow]\nLeft=50\nTop=60\n");
        {
            QFile large(settingsFile());
            ASSERT_TRUE(large.resize(64 * 1024 * 1024));
        }
        open();
        EXPECT_EQ(window->pos(), kDesigned);
        closeEditor();
        EXPECT_EQ(QFileInfo(settingsFile()).size(), 64 * 1024 * 1024);
    }

    // Reading only: a link to the endless device reads as no settings at all.
    TEST_F(WindowSettingsTest, ALinkToAnEndlessDeviceStartsAtTheDesignedPlace)
    {
        QFile::remove(settingsFile());
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), settingsFile()));
        EXPECT_EQ(open().pos(), kDesigned);
        EmbloU::SetSettingsFileName(
            settingsFile() + QStringLiteral(".written")); // /dev/zero is never a target
    }

    TEST(SettingsFileTest, LivesBesideTheProgramOrInTheUsersConfigurationFolder)
    {
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("config"));
        const std::pair<QString, QString> cases[] = {
            { dir.filePath(QStringLiteral("emblo")), dir.filePath(QStringLiteral("emblo.ini")) },
            { dir.filePath(QStringLiteral("Emblo5.exe")), dir.filePath(QStringLiteral("Emblo5.ini")) },
            { dir.filePath(QStringLiteral("my.prog.exe")), dir.filePath(QStringLiteral("my.prog.ini")) },
            // A folder that cannot be written (here: one that does not exist).
            { dir.filePath(QStringLiteral("missing/emblo")), config + QStringLiteral("/Emblo/emblo.ini") },
        };
        for (const auto& [program, expected] : cases)
            EXPECT_EQ(SettingsFileFor(program, config), expected) << program.toStdString();
    }

    // An installed program's folder is no place for one user's settings, even when it can
    // be written (by root): they would outlive the package.
    TEST(SettingsFileTest, AProgramInASystemFolderKeepsItsSettingsInTheConfigurationFolder)
    {
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("config"));
        const QString inConfig = config + QStringLiteral("/Emblo/emblo.ini");
        const QString installed = dir.filePath(QStringLiteral("installed"));
        const QString linked = dir.filePath(QStringLiteral("linked"));
        const QString own = dir.filePath(QStringLiteral("own"));
        ASSERT_TRUE(QDir().mkpath(installed));
        ASSERT_TRUE(QDir().mkpath(own));
        ASSERT_TRUE(QFile::link(installed, linked));
        const QStringList system = { installed + u'/' };
        const std::pair<QString, QString> cases[] = {
            { installed + QStringLiteral("/emblo"), inConfig },
            { linked + QStringLiteral("/emblo"), inConfig }, // the same folder by another name
            { own + QStringLiteral("/emblo"), own + QStringLiteral("/emblo.ini") },
        };
        for (const auto& [program, expected] : cases)
            EXPECT_EQ(SettingsFileFor(program, config, system).toStdString(), expected.toStdString());
        EXPECT_EQ(SettingsFileFor(installed + QStringLiteral("/emblo"), config, {}).toStdString(),
            (installed + QStringLiteral("/emblo.ini")).toStdString());

        // The system's own folders, whoever runs the program.
        for (const char* folder : { "/usr/bin", "/usr/local/bin", "/bin", "/usr/sbin" })
            EXPECT_EQ(SettingsFileFor(QLatin1String(folder) + QStringLiteral("/emblo"), config).toStdString(),
                inConfig.toStdString());
    }

    TEST(SettingsFileTest, ConfigurationFolderFollowsXdgConfigHome)
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", "/somewhere/config");
        EXPECT_EQ(UserConfigHome(), QStringLiteral("/somewhere/config"));
        qunsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(UserConfigHome(), QDir::homePath() + QStringLiteral("/.config"));
        if (!saved.isEmpty())
            qputenv("XDG_CONFIG_HOME", saved);
    }

    TEST(SettingsFileTest, TheClientAreaMakesUpTheDifferenceToTheOuterSize)
    {
        constexpr int kMax = std::numeric_limits<int>::max();
        constexpr int kMin = std::numeric_limits<int>::min();
        const QSize designed(390, 346);
        const QSize screen(1920, 1080);
        const struct {
            QSize wanted, outer, client, expected;
        } cases[] = {
            { { 394, 371 }, { 394, 371 }, { 390, 346 }, { 390, 346 } }, // as it is
            { { 500, 450 }, { 394, 371 }, { 390, 346 }, { 496, 425 } }, // larger, frame and menu kept
            { { 394, 371 }, { 390, 367 }, { 390, 346 }, { 394, 350 } }, // no frame known yet
            { { 394, 371 }, { 504, 454 }, { 500, 429 }, { 390, 346 } }, // a frame known since
            { { 200, 100 }, { 394, 371 }, { 390, 346 }, designed }, // smaller: the controls need it
            { { kMax, kMax }, { 394, 371 }, { 390, 346 }, { 1916, 1055 } }, // the screen's room
            { { kMin, kMin }, { 394, 371 }, { 390, 346 }, designed },
        };
        for (const auto& c : cases)
            EXPECT_EQ(ClientSizeFor(c.wanted, c.outer, c.client, designed, screen), c.expected)
                << c.wanted.width() << "x" << c.wanted.height();
    }

    // A window is placed where it was only when its title bar can still be grabbed there:
    // after a monitor is unplugged, one pixel of it on a screen is no use.
    TEST(SettingsFileTest, AWindowIsPlacedOnlyWhereItsTitleBarCanBeGrabbed)
    {
        const QList<QRect> screens = { QRect(0, 0, 800, 600), QRect(800, 0, 1024, 768) };
        const int width = 390;
        const struct {
            QPoint topLeft;
            bool placed;
        } cases[] = {
            { { 100, 100 }, true },
            { { -389, 0 }, false }, // one pixel on the screen
            { { -389, -365 }, false },
            { { 0, -366 }, false }, // the title bar above every screen
            { { 0, -1 }, false }, // a pixel row of the grip above the screen
            { { -342, 0 }, true }, // 48 pixels of the title bar show
            { { -343, 0 }, false }, // 47 do
            { { 100, 576 }, true }, // the grip's 24 rows just fit
            { { 100, 577 }, false },
            { { 1200, 700 }, true }, // low on the taller second screen
            { { 1777, 0 }, false }, // 47 pixels on the second screen's right edge
            { { 1776, 0 }, true },
            { { 780, 10 }, true }, // across both screens, the grip wholly on one
            { { std::numeric_limits<int>::max(), 0 }, false },
            { { std::numeric_limits<int>::min(), std::numeric_limits<int>::min() }, false },
        };
        for (const auto& c : cases)
            EXPECT_EQ(TitleBarOnAScreen(c.topLeft, width, screens), c.placed)
                << c.topLeft.x() << "," << c.topLeft.y();
        EXPECT_FALSE(TitleBarOnAScreen(QPoint(0, 0), width, {}));
        // A window narrower than the grip needs all of its width on the screen.
        EXPECT_TRUE(TitleBarOnAScreen(QPoint(0, 0), 20, screens));
        EXPECT_FALSE(TitleBarOnAScreen(QPoint(-1, 0), 20, screens));
    }

} // namespace
} // namespace emblo::test

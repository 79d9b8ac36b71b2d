/*
 * Runs emblo-lib as a child process for the command line tests and reads back what it printed or
 * wrote. The public runners prepare a QProcess, with a folder, input bytes or a function for the
 * child, and hand it to one shared helper that starts it, waits and collects status and output. A
 * run that times out or crashes is recorded as a test failure and returns the default result,
 * whose exit code is -1.
 */
#include "CliTestSupport.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtEndian>
#include <sys/resource.h>

namespace emblo::test {

void limitToolMemory()
{
#if !defined(__SANITIZE_ADDRESS__)
    constexpr rlim_t kAddressSpace = rlim_t(256) << 20;
    // Soft and hard limit are the same, so an unprivileged tool cannot raise its limit again.
    const rlimit limit { kAddressSpace, kAddressSpace };
    setrlimit(RLIMIT_AS, &limit);
#endif
}

QStringList ToolRun::errorLines() const
{
    // Two lines with a break after each split into three parts, the last one empty. No output at
    // all splits into one empty part, which gives no lines.
    QStringList lines = err.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {

    ToolRun run(QProcess& process, const QStringList& arguments, int allowedMilliseconds = 60000,
        const QByteArray* input = nullptr)
    {
        process.start(QStringLiteral(EMBLO_BIN_DIR "/emblo-lib"), arguments);
        if (input) {
            process.write(*input);
            // Without the end of input a tool that reads its list to the end would wait until the
            // time runs out.
            process.closeWriteChannel();
        }
        ToolRun result;
        if (!process.waitForFinished(allowedMilliseconds) || process.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "emblo-lib did not finish normally: " << process.errorString().toStdString()
                          << ", exit code " << process.exitCode();
            return result;
        }
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

} // namespace

ToolRun runTool(const QStringList& arguments, const QString& workingDirectory)
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    return run(process, arguments);
}

ToolRun runToolWithInput(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    return run(process, arguments, 60000, &input);
}

ToolRun runToolWith(
    const QStringList& arguments, const std::function<void()>& inChild, int allowedMilliseconds)
{
    QProcess process;
    process.setChildProcessModifier(inChild);
    return run(process, arguments, allowedMilliseconds);
}

QJsonArray listJson(const QStringList& files)
{
    const ToolRun run = runTool(QStringList { QStringLiteral("list"), QStringLiteral("--json") } + files);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(document.isArray());
    return document.array();
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::vector<IcoImage> icoImages(const QByteArray& ico)
{
    std::vector<IcoImage> images;
    if (ico.size() < 6) {
        ADD_FAILURE() << "not an .ico file: " << ico.size() << " bytes";
        return images;
    }
    const auto* bytes = reinterpret_cast<const uchar*>(ico.constData());
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * qsizetype(i);
        if (entry + 16 > ico.size()) {
            ADD_FAILURE() << "directory entry " << i << " lies beyond the file";
            break;
        }
        const quint32 size = qFromLittleEndian<quint32>(bytes + entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(bytes + entry + 12);
        // Added as 64 bits: in 32 bits a large offset and size could wrap round to a small sum and
        // pass.
        if (quint64(offset) + size > quint64(ico.size())) {
            ADD_FAILURE() << "picture " << i << " lies beyond the file";
            break;
        }
        // The 12 bytes leave out the entry's last four, the picture's place in the file, so equal
        // images compare equal wherever they lie.
        images.push_back({ ico.mid(entry, 12), ico.mid(offset, size) });
    }
    return images;
}

QString ownIcon(const QString& name)
{
    return QDir::cleanPath(QStringLiteral(EMBLO_FIXTURES_DIR "/../../src/resources/icons/") + name);
}

} // namespace emblo::test

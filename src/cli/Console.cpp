/*
 * Writes results to standard output and errors and progress to standard error, keeping the two in
 * order when both show on one terminal. Error lines go through writeError, which first erases the
 * progress line and flushes the results printed so far. progressShown_ records whether there is a
 * line to erase.
 */
#include "Console.h"

#include "platform/Exception.h"
#include "platform/FileNames.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define EMBLO_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define EMBLO_ISATTY(fd) isatty(fd)
#endif

namespace emblo {

namespace {

    // A name's bytes that are not text are shown as \xE9: as UTF-8 they would come out as
    // '?', and the user could not tell which file was meant.
    void write(std::FILE* stream, const QString& text)
    {
        const QByteArray bytes = readableFileName(text).toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    }

    // Embeddings, overrides and isolates reorder the text after them on a terminal,
    // so a name could make the rest of a line read backwards.
    bool isBidiControl(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    }

} // namespace

QString printable(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        // Tested first because these three are control characters too and would otherwise become
        // '?'. A name "a", line feed, "b", escape comes out as "a b?".
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c.category() == QChar::Other_Control || isBidiControl(c))
            c = QLatin1Char('?');
    }
    return result;
}

QString messageOf(const std::exception& error)
{
    return userMessage(error);
}

Console::Console()
    : errorIsTerminal_(EMBLO_ISATTY(2) != 0)
{
}

void Console::print(const QString& text)
{
    write(stdout, text);
}

void Console::printUtf8(const QByteArray& text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

void Console::flush()
{
    std::fflush(stdout);
}

void Console::fail(const QString& file, const QString& reason)
{
    // Counts reports, not files: a file with three problems adds three.
    ++failures_;
    // An empty file name is contained in every reason, so it adds no stray ": " in front.
    const QString line = reason.contains(file) ? reason : file + QStringLiteral(": ") + reason;
    writeError(QStringLiteral("emblo-lib: ") + printable(line) + QLatin1Char('\n'));
}

void Console::complain(const QString& message)
{
    writeError(QStringLiteral("emblo-lib: ") + printable(message) + QLatin1Char('\n'));
}

void Console::progress(int done, int total, const QString& what)
{
    if (!errorIsTerminal_ || total < kProgressThreshold)
        return;
    std::fflush(stdout);
    // The carriage return and erase sequence clear the old line first, so a shorter text leaves no
    // rest of a longer one. The name is filled in last, so a "%1" within it is not taken for a
    // placeholder.
    write(stderr, QStringLiteral("\r\x1b[K%1/%2 %3").arg(done + 1).arg(total).arg(printable(what)));
    std::fflush(stderr);
    progressShown_ = true;
}

void Console::batchProgress(int done, int total, double seconds)
{
    if (!errorIsTerminal_ || total < kProgressThreshold)
        return;
    // 30 files after 4 seconds give "7.5 files/s"; at zero seconds the rate is left out rather
    // than divided by zero.
    const QString rate
        = seconds > 0 ? QStringLiteral(", %1 files/s").arg(double(done) / seconds, 0, 'f', 1) : QString();
    std::fflush(stdout);
    write(stderr, QStringLiteral("\r\x1b[K%1/%2 files%3").arg(done).arg(total).arg(rate));
    std::fflush(stderr);
    progressShown_ = true;
}

void Console::endProgress()
{
    // Without a line drawn nothing is written, which keeps escape sequences out of pipes and
    // files.
    if (!progressShown_)
        return;
    write(stderr, QStringLiteral("\r\x1b[K"));
    std::fflush(stderr);
    progressShown_ = false;
}

void Console::writeError(const QString& line)
{
    endProgress();
    std::fflush(stdout);
    write(stderr, line);
    std::fflush(stderr);
}

} // namespace emblo

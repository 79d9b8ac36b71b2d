#pragma once

#include <QString>
#include <exception>

namespace emblo {

// The tool's two output channels. Results go to standard output; each failure is
// one line on standard error naming the file and the reason; a progress line is
// drawn only on a terminal, never into a pipe or a file.
class Console {
public:
    Console();

    void print(const QString& text);
    // Text already encoded as UTF-8.
    void printUtf8(const QByteArray& text);
    // Sends what was printed on at once, not when the buffer fills.
    void flush();
    // One line "emblo-lib: FILE: reason"; the file is not repeated when the reason
    // already names it.
    void fail(const QString& file, const QString& reason);
    // A line about the command line itself, not about a file.
    void complain(const QString& message);
    int failures() const { return failures_; }

    // Shows "step/total what" for the step now started (done steps before it), for
    // work of at least kProgressThreshold steps.
    void progress(int done, int total, const QString& what);
    // Shows "done/total files, R files/s" once a file has ended, seconds after the start.
    void batchProgress(int done, int total, double seconds);
    void endProgress();

    static constexpr int kProgressThreshold = 10;

private:
    void writeError(const QString& line);

    bool errorIsTerminal_ = false;
    bool progressShown_ = false;
    int failures_ = 0;
};

// Control characters of outside names shown as '?', so that a name cannot move the
// cursor, change a terminal's state or reverse the text after it (bidirectional
// embeddings, overrides and isolates); line breaks become blanks.
QString printable(const QString& text);

// The message of any error: the program's own exceptions carry it as text.
QString messageOf(const std::exception& error);

} // namespace emblo

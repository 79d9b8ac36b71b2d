#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace emblo::test {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
    // Lines of standard error, without the empty one after the last break.
    QStringList errorLines() const;
};

// Runs the built emblo-lib with the arguments as a list (no shell) in the folder,
// with standard output and error as pipes.
ToolRun runTool(const QStringList& arguments, const QString& workingDirectory = QString());

// The same with the bytes as standard input, closed after them.
ToolRun runToolWithInput(const QStringList& arguments, const QByteArray& input);

// The same, with inChild run in the child process just before the tool starts (to
// set a resource limit or a signal's disposition there only). A run that takes
// longer than the time allowed is stopped and fails the test.
ToolRun runToolWith(
    const QStringList& arguments, const std::function<void()>& inChild, int allowedMilliseconds = 60000);

// For runToolWith: limits the tool's address space to 256 MiB, the most any command may
// take on a file of at most 1 MB. Not under the sanitizers, which reserve terabytes of
// address space for their shadow memory.
void limitToolMemory();

// list --json of the files, parsed back; fails the test when it does not parse.
QJsonArray listJson(const QStringList& files);

// Every file name in a folder, sorted.
QStringList filesIn(const QString& folder);

// One image of an .ico file: its directory entry's 12 bytes and its picture bytes.
struct IcoImage {
    QByteArray info;
    QByteArray data;
    friend bool operator==(const IcoImage&, const IcoImage&) = default;
};

// The images of an .ico file read straight from its directory, checked against
// the file's size; bytes past the last picture are ignored.
std::vector<IcoImage> icoImages(const QByteArray& ico);

// The program's own .ico files, used as inputs.
QString ownIcon(const QString& name);

// A scratch folder per test.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }
    QString path(const QString& name) const { return temp_.filePath(name); }
    QString folder() const { return temp_.path(); }

private:
    QTemporaryDir temp_;
};

} // namespace emblo::test

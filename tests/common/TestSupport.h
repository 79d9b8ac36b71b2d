#pragma once

#include "platform/Exception.h"
#include "platform/KeptHandle.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <exception>
#include <gtest/gtest.h>
#include <source_location>
#include <utility>

namespace emblo::test {

// The process's budget of decoded pictures for one test; the one before comes back after.
class ScopedDecodeBudget {
public:
    explicit ScopedDecodeBudget(int64_t bytes)
        : before_(KeptHandle::setBudget(bytes))
    {
    }
    ~ScopedDecodeBudget() { KeptHandle::setBudget(before_); }
    ScopedDecodeBudget(const ScopedDecodeBudget&) = delete;
    ScopedDecodeBudget& operator=(const ScopedDecodeBudget&) = delete;

private:
    int64_t before_;
};

// Path of a file under tests/fixtures.
QString fixturePath(const QString& relative);

// Whole content of a file; fails the calling test when it cannot be read.
QByteArray readFile(const QString& path);

// Moves the file's modification time an hour on, its bytes untouched, as a touch, a
// backup or sync tool or a checkout does; fails the calling test when it cannot.
void touchLater(const QString& path);

// Writes the bytes over the file in place (its inode kept, as cp or an editor does) and
// moves its modification time an hour on, so the change shows however coarse the
// clock's tick; fails the calling test when it cannot.
void writeInPlace(const QString& path, const QByteArray& bytes);

// The picture encoded as a PNG file's bytes; fails the calling test when Qt cannot.
QByteArray pngBytes(const QImage& picture);

namespace detail {
    inline QString messageOf(const Exception& error)
    {
        return error.message();
    }
    inline QString messageOf(const std::exception& error)
    {
        return QString::fromUtf8(error.what());
    }
} // namespace detail

// Runs the call and expects it to throw an Error with exactly this message. No error, or
// another message, fails the calling test at the caller's line; an error of another type
// leaves the call as it came.
template <typename Error = Exception, typename Call>
void expectError(
    Call&& call, const QString& message, const std::source_location& where = std::source_location::current())
{
    const ::testing::ScopedTrace trace(where.file_name(), int(where.line()), "expectError");
    try {
        std::forward<Call>(call)();
    } catch (const Error& error) {
        EXPECT_EQ(detail::messageOf(error).toStdString(), message.toStdString());
        return;
    }
    ADD_FAILURE() << "no error; expected: " << message.toStdString();
}

} // namespace emblo::test

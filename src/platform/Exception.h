#pragma once

#include <QString>
#include <exception>
#include <new>
#include <string>

namespace emblo {

// The program's errors carry a message text meant for the user. An exception that
// leaves an event handler is shown in a message box and the program goes on.
class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : message_(std::move(message))
        , utf8_(message_.toStdString())
    {
    }

    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A read that ran past the end of its data, or a stream that could not be read.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A file whose directory names its pictures so often that the copies would add up to
// many times the file (a hostile file's way of making a reader run out of memory).
class EResourceOveruse : public EReadError {
public:
    using EReadError::EReadError;
};

// A file that could not be opened or created.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A name that opens, but not as a regular file: a device, a pipe, a socket or a folder.
// Refused, since it could deliver bytes without end or never deliver any.
class ENotRegularFile : public EFOpenError {
public:
    using EFOpenError::EFOpenError;
};

class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

class EOutOfMemory : public Exception {
public:
    EOutOfMemory()
        : Exception(QStringLiteral("Out of memory"))
    {
    }
};

// What the user is told of any error: the program's own message, or a sentence in place
// of a library's bare text ("std::bad_alloc").
inline QString userMessage(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->message();
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("There was not enough memory to finish.");
    return QString::fromLocal8Bit(error.what());
}

} // namespace emblo

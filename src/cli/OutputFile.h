#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace emblo {

// Stores an output file through the given saver, which must replace the file in
// one step (the atomic save). Unless replacing is allowed, the name is first
// claimed by creating it exclusively, so an existing file, or a link planted under
// that name, is never written through; the claim is removed again when the save
// fails. Replacing never writes through a link at the name either: the link is
// removed and a new file takes its place. Throws Exception naming the file.
void writeOutput(const QString& path, bool replace, const std::function<void(const QString&)>& save);

// Throws Exception when the output names one of the inputs (the same file, by device
// and inode, whatever the names): writing it would replace what is being read.
void refuseInputAsOutput(const QString& output, const QStringList& inputs);

// The same for bytes already built. A name claimed anew is written in place, since it
// replaces nothing; a replaced file is replaced in one step, but not flushed to disk
// first, since a command may replace thousands.
void writeOutputBytes(const QString& path, bool replace, const QByteArray& bytes);

} // namespace emblo

// The one writer of every output file: exports, listings, simulations, calculator results,
// line lists, assignments and pictures. The caller hands over a function that writes the
// bytes to a stream; this decides how they reach the target so that a failure never damages
// what was there:
// - Replace (a new listing, a picture): the bytes go to a temporary file in the target's
//   folder, which is renamed over the target only when every write, the flush and the close
//   succeeded; on any failure the temporary is removed and the old file stays whole.
// - Append (exports, line lists, assignments): the bytes go to the end of the file; on any
//   failure the file is cut back to its old size (a file this call created is removed).
// - Standard output ("" or "-"), /dev/stdout, /dev/fd/N, /dev/null and other character
//   devices, and named pipes are streamed (nothing to roll back). A named pipe without a
//   reader is refused at once instead of waiting for one.
#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "core/result.h"

namespace mw {

enum class WriteMode { Replace, Append };

// Writes the bytes to the stream; false when a write failed (errno as the failing call left
// it, so the message can say why).
using WriteBody = std::function<bool(std::FILE*)>;

// Whether path means standard output: "" or "-".
bool isStandardOutput(const std::string& path);

// Runs `write` on the target at path as described above. Errors name path and say the
// system's reason: IsFolder, NotAFile (a named pipe with no reader, a socket, a block
// device), CannotOpen (the file or its temporary cannot be created), CannotWrite (a write,
// the flush, the close or the rename failed), ReaderGone (the reader of a pipe closed it
// before everything was written; nothing more can be said to it).
Result<void> writeOutput(const std::string& path, WriteMode mode, const WriteBody& write);

// Refuses (OutputIsInput, naming the output) an output that is the same file as one of the
// inputs: the same device and inode, or, before the output exists, the same path. Checked
// before anything is read or written, so `simulate x.cat -o x.cat` cannot destroy x.cat.
// Standard output and inputs named "-" are not compared.
Result<void> refuseOutputOverInput(const std::string& output, std::span<const std::string> inputs);

}  // namespace mw

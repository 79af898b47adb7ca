// The one writer of every output file: exports, listings, simulations, calculator results,
// line lists, assignments, workspaces and pictures. The caller hands over a function that
// writes the bytes to a stream; this decides how they reach the target so that nothing that
// stops the write part-way (a failure, a full disk, a file-size limit, Ctrl+C or another
// signal, a second writer, SIGKILL) damages what was there:
// - Replace (a new listing, a picture, a workspace): the bytes go to a temporary file in the
//   target's folder, which is renamed over the target only when every write, the flush and
//   the close succeeded; on any failure or stop the temporary is removed and the old file
//   stays whole. A temporary left by a killed run is removed by the next write to the target.
// - Append (exports, line lists, assignments): the new part is first written whole into a
//   temporary beside the target; then, holding the target's lock (so a second writer waits
//   its turn instead of interleaving), an append note records the old size and the part is
//   copied to the end in the kernel. A failure or a caught signal cuts the file back at once;
//   after SIGKILL the next write to the same file finds the note and cuts it back, so the
//   file holds its old bytes plus whole records only. A file that did not exist is linked
//   into place whole, never seen half written. (Why not a copy of the whole file renamed
//   over it: a 200 MB collection would be copied for every 60 kB record, its hard links and
//   owner lost; the note costs one small file and the new part is written twice.)
// - Standard output ("" or "-"), /dev/stdout, /dev/fd/N, /dev/null and other character
//   devices, and named pipes are streamed (nothing to roll back). A named pipe without a
//   reader is refused at once instead of waiting for one.
// Signals during a write: see write_guard.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "core/result.h"

namespace mw {

enum class WriteMode { Replace, Append };

// What a write did: for the caller's status line ("N bytes written to PATH") and for taking
// an append back later (the file (device, inode) held sizeBefore bytes and this call added
// `bytes` after them).
struct Written {
  std::string path;                     // as given
  bool streamed = false;                // standard output, a pipe or a device: nothing to take back
  bool created = false;                 // the file did not exist before
  std::uint64_t sizeBefore = 0;         // bytes the file held before (Replace: the old file's size)
  std::uint64_t bytes = 0;              // bytes this call wrote
  std::uint64_t device = 0, inode = 0;  // the file written (0 for a stream)
};

// Writes the bytes to the stream; false when a write failed (errno as the failing call left
// it, so the message can say why).
using WriteBody = std::function<bool(std::FILE*)>;

// Whether path means standard output: "" or "-".
bool isStandardOutput(const std::string& path);

// Runs `write` on the target at path as described above. Errors name path and say the
// system's reason: IsFolder, NotAFile (a named pipe with no reader, a socket, a block
// device), CannotOpen (the file or its temporary cannot be created), CannotWrite (a write,
// the flush, the close or the rename failed; another writer held the file for a minute),
// ReaderGone (the reader of a pipe closed it before everything was written; nothing more can
// be said to it), Stopped (a signal stopped it; the message names the signal and says the
// file was left as it was), WrongFormat (an append to a UTF-16 or UTF-32 text, which bytes of
// one byte a character would spoil; nothing is added).
Result<Written> writeOutput(const std::string& path, WriteMode mode, const WriteBody& write);

// What an append killed part-way left in the file at path (see Append above), finished before
// the file is read: cut back to its old size when only part of the new part is there. Nothing
// is done while the file's writer is alive (it holds the lock), nor without the right to write
// the file. The bytes cut off, or 0 (one look beside the file in the usual case).
std::uint64_t finishInterruptedAppend(const std::string& path);

// A file among a command's inputs, and how the command came to it for the message ("the
// workspace", "the data file named by the workspace w.mwb"); "" for a file named by itself.
struct InputFile {
  std::string path;
  std::string role;
};

// Refuses (OutputIsInput, naming the output and the input) an output that is the same file as
// one of the inputs: the same device and inode (through symbolic and hard links), or, before
// the output exists, the same path once the links of its folders are resolved. Checked before
// anything is written, so `simulate x.cat -o x.cat` cannot destroy x.cat. Standard output
// ("" or "-") is compared through what it is open on (`>> x.cat`); inputs named "-" are not
// compared.
Result<void> refuseOutputOverInput(const std::string& output, std::span<const InputFile> inputs);
Result<void> refuseOutputOverInput(const std::string& output, std::span<const std::string> inputs);

}  // namespace mw

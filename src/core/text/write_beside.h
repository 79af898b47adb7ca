// The files the one writer keeps beside a target while it writes, and the target's lock.
// - Temporaries ".NAME.PID-N.tmp" in the target's folder (a new file's bytes before the rename,
//   an append's new part before it is added), each locked (flock) by its writer for as long as
//   it lives. A leftover of a writer that was killed (SIGKILL, a power cut of the process) is
//   recognised by three things together: its name is exactly that pattern for this target,
//   the PID in it is not a live process on this host, and nobody holds its lock (a writer on
//   another host sharing the folder holds it). Only then is it removed, by the next write to
//   the same target.
// - The append note ".NAME.append": written before an append touches an existing target, with
//   the target's device, inode, old size and the length of the new part; removed when the
//   append is whole or was cut back. While it exists the target's lock is held by its writer,
//   so a note found by someone who holds the lock is the trace of a killed append: the target
//   is cut back to its old size when it holds more than that but not the whole new part.
// - The target's own lock: every writer of ours holds an exclusive flock on the target while
//   it adds to it or renames over it, so two appends never interleave.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/result.h"

namespace mw {

// A fresh locked temporary beside target (same folder, so a rename or link cannot cross file
// systems), created with the permissions a new file gets (0666 less the umask); -1 with errno
// when it cannot be made. Leftovers of earlier, killed writers to the same target are removed
// first.
int createTemporary(const std::filesystem::path& target, std::string& tempPath);

// Whether name is a temporary of ours for a target named targetName (".NAME.PID-N.tmp"), and
// its PID.
bool isTemporaryName(const std::string& name, const std::string& targetName, long& pid);

// Removes the leftovers of killed writers to target (see above); the number removed.
int removeLeftovers(const std::filesystem::path& target);

// Takes the exclusive lock of the open target, waiting while another writer holds it (at most
// a minute; a stop signal ends the wait): true when held, false on a file system without locks
// (written without). Errors: CannotWrite naming path when the wait ran out, Stopped when a
// signal came.
Result<bool> lockTarget(int fd, const std::string& path);

// The append note beside target.
std::string appendNotePath(const std::filesystem::path& target);
// Writes the note for an append of `length` bytes to the file (dev, ino) holding `before`
// bytes; false when it cannot be written (a folder that only the file may be written in).
bool writeAppendNote(const std::string& notePath, dev_t dev, ino_t ino, std::uint64_t before,
                     std::uint64_t length);
// With the target's lock held on fd: finishes what a killed append left (see above) and
// removes its note. The bytes cut off, or 0.
std::uint64_t finishKilledAppend(int fd, const std::string& notePath);

// The same for a file about to be read (see finishInterruptedAppend in output_file.h).
std::uint64_t finishKilledAppendAt(const std::string& path);

}  // namespace mw

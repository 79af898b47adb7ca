/*
 * Each function wraps one export writer in a lambda, and written() runs it on a memory stream and
 * returns the bytes. A failure throws, so a test never compares a partial text.
 */
#include "support/export_texts.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "core/formats/exports.h"

namespace mw {

namespace {

// What `write` puts on a stream, collected in memory (open_memstream).
std::string written(const std::function<bool(std::FILE*)>& write) {
  char* buf = nullptr;
  std::size_t size = 0;
  std::FILE* f = open_memstream(&buf, &size);
  if (!f) throw std::runtime_error("open_memstream failed");
  const bool ok = write(f);
  std::fclose(f);  // sets buf and size
  // Copied by size, so zero bytes would survive. The buffer belongs to the caller and is freed
  // before the throw below, which would otherwise leak it.
  std::string out(buf ? buf : "", size);
  std::free(buf);
  if (!ok) throw std::runtime_error("a write to memory failed");
  return out;
}

}  // namespace

std::string twoColumnListing(double x0, double dx, std::span<const double> y) {
  // Capturing by reference is enough, because written() calls the lambda before it returns.
  return written([&](std::FILE* f) { return writeTwoColumnListing(f, x0, dx, y); });
}

std::string twoColumnListing(std::span<const double> x, std::span<const double> y) {
  return written([&](std::FILE* f) { return writeTwoColumnListing(f, x, y); });
}

std::string kelvraRecord(std::string_view date, std::string_view time, double start, double step,
                         std::span<const double> values) {
  return written(
      [&](std::FILE* f) { return writeKelvraRecord(f, date, time, start, step, values); });
}

}  // namespace mw

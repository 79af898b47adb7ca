#include "core/formats/exports.h"

#include <algorithm>
#include <cstdio>

namespace mw {

namespace {

// printf formatting (not iostreams) so the numbers round exactly as "%.4f" / "%.1f" do.
void appendf(std::string& out, const char* fmt, double a) {
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, fmt, a);
  if (n > 0) out.append(buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1)));
}

void appendListingLines(std::string& out, double x0, double dx, std::span<const double> y,
                        std::size_t from, std::size_t to) {
  char buf[800];
  for (std::size_t i = from; i < to; ++i) {
    const double x = x0 + static_cast<double>(i) * dx;
    const int n = std::snprintf(buf, sizeof buf, "%.4f    %.1f\n", x, y[i]);
    if (n > 0) out.append(buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1)));
  }
}

void appendHead(std::string& out, std::string_view date, std::string_view time, double start,
                double step, std::size_t count) {
  out += "DATE ";
  out += date;
  out += " TIME ";
  out += time;
  out += " \n";
  out += "math result\n";
  appendf(out, "%.4f ", start);
  appendf(out, "%.6f ", step);
  out += std::to_string(count);
  out += " 1 1 START\n";
}

// Values i in [from, to); `from` is a multiple of ten so the lines break every ten values.
void appendValueLines(std::string& out, std::span<const double> v, std::size_t from,
                      std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    appendf(out, "%.1f ", v[i]);
    if ((i + 1) % 10 == 0 || i + 1 == v.size()) out += '\n';
  }
}

bool put(std::FILE* f, const std::string& s) {
  return s.empty() || std::fwrite(s.data(), 1, s.size(), f) == s.size();
}

constexpr std::size_t kChunk = 8192;  // points formatted per write

}  // namespace

void appendTwoColumnListing(std::string& out, double x0, double dx, std::span<const double> y) {
  appendListingLines(out, x0, dx, y, 0, y.size());
}

std::string twoColumnListing(double x0, double dx, std::span<const double> y) {
  std::string out;
  out.reserve(y.size() * 24);
  appendTwoColumnListing(out, x0, dx, y);
  return out;
}

void appendKelvraRecord(std::string& out, std::string_view date, std::string_view time,
                        double start, double step, std::span<const double> values) {
  appendHead(out, date, time, start, step, values.size());
  appendValueLines(out, values, 0, values.size());
}

std::string kelvraRecord(std::string_view date, std::string_view time, double start, double step,
                         std::span<const double> values) {
  std::string out;
  out.reserve(96 + values.size() * 10);
  appendKelvraRecord(out, date, time, start, step, values);
  return out;
}

bool writeTwoColumnListing(std::FILE* f, double x0, double dx, std::span<const double> y) {
  std::string buf;
  for (std::size_t i = 0; i < y.size(); i += kChunk) {
    buf.clear();
    appendListingLines(buf, x0, dx, y, i, std::min(y.size(), i + kChunk));
    if (!put(f, buf)) return false;
  }
  return true;
}

bool writeKelvraRecord(std::FILE* f, std::string_view date, std::string_view time, double start,
                       double step, std::span<const double> values) {
  std::string buf;
  appendHead(buf, date, time, start, step, values.size());
  if (!put(f, buf)) return false;
  for (std::size_t i = 0; i < values.size(); i += kChunk * 10) {
    buf.clear();
    appendValueLines(buf, values, i, std::min(values.size(), i + kChunk * 10));
    if (!put(f, buf)) return false;
  }
  return true;
}

}  // namespace mw

// A read cut into pieces must give what the one-pass read gives: the fuzzers read each input
// both ways, with a piece size taken from the input itself.
#pragma once

#include "core/formats/scan.h"
#include "core/result.h"

inline bool sameRead(const mw::Result<mw::ScanRead>& a, const mw::Result<mw::ScanRead>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a)
    return a.error().kind == b.error().kind && a.error().message == b.error().message &&
           a.error().scansFound == b.error().scansFound;
  const mw::Scan& s = a->scan;
  const mw::Scan& t = b->scan;
  return s.pointCount == t.pointCount && s.columnCount == t.columnCount && s.xy == t.xy &&
         s.header == t.header && s.date == t.date && s.paramLine == t.paramLine &&
         s.start == t.start && s.step == t.step && s.declaredN == t.declaredN &&
         a->truncated == b->truncated && a->scansFound == b->scansFound;
}

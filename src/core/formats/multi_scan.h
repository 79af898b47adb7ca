// Multi-scan record files (".lwa", ".bwo", ".hp"): records of a date line, a header line,
// optional empty lines, a parameter line (start MHz, step MHz, N, two unused integers, C),
// then N x C free-format values.
#pragma once

#include <functional>
#include <string_view>

#include "core/formats/scan.h"
#include "core/result.h"
#include "core/text/chunks.h"

namespace mw {

// The wanted scan (1-based). Fails with BadScanNumber, EndOfFile or BadHeading. A large scan's
// values are parsed in pieces on every core (policy: how the text is cut; the result does
// not depend on it).
Result<ScanRead> readMultiScan(std::string_view text, int wanted, const ChunkPolicy& policy = {});

// Every record in order, each as readMultiScan would give it (a scan or BadHeading), in one
// pass over the text; stops early when visit returns false. Returns the number of complete
// records seen. A record with no parameter line is no scan: dropped gets the sentence that
// says so (without the path).
int forEachMultiScan(std::string_view text, const std::function<bool(Result<ScanRead>&&)>& visit,
                     const std::function<void(const std::string&)>& dropped = {});

}  // namespace mw

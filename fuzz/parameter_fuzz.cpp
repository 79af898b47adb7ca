// Fuzzes the parameter reader through the shared catalog checks.
#include "catalog_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzCatalogFormat(mw::CatalogFormat::Parameter, data, size);
}

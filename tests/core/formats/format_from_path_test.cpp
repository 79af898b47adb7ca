/*
 * Checks how a file's format is chosen from its path alone, without opening it. Tables of paths
 * pin down which mark wins when several occur, and what is taken when none does.
 */
#include "core/formats/format_from_path.h"

#include <gtest/gtest.h>

namespace mw {
namespace {

TEST(DataFormat, ChosenFromTheWholePathIgnoringCase) {
  struct P {
    const char* path;
    DataFormat want;
  } cases[] = {
      {"C:\\spectra.hp\\run7.dat", DataFormat::MultiScan},
      {"/data/RUN.LWA", DataFormat::MultiScan},
      {"scan.Bwo", DataFormat::MultiScan},
      {"/x/run.hpx", DataFormat::MultiScan},
      {"old.lwa.xsc", DataFormat::MultiScan},
      {"s.XSC", DataFormat::Scaled},
      {"/a.xsc/b.dat", DataFormat::Scaled},
      {"scan.dat", DataFormat::TwoColumn},
      {"hp/lwa.txt", DataFormat::TwoColumn},
      {"", DataFormat::TwoColumn},
  };
  for (const P& p : cases) EXPECT_EQ(dataFormatFromPath(p.path), p.want) << p.path;
  EXPECT_STREQ(dataFormatName(DataFormat::MultiScan), "multi-scan");
}

// A mark in a folder name counts, .par wins over .out, and a path that begins with the mark falls
// back to Catalog.
TEST(CatalogFormat, FromPath) {
  struct Case {
    const char* path;
    CatalogFormat want;
  } cases[] = {
      {"lines.cat", CatalogFormat::Catalog},   {"lines.mrg", CatalogFormat::Catalog},
      {"CO.PAR", CatalogFormat::Parameter},    {"/data/x.Par.txt", CatalogFormat::Parameter},
      {"run.out", CatalogFormat::Tolvane},     {"/a.OUT/lines.cat", CatalogFormat::Tolvane},
      {"x.out.par", CatalogFormat::Parameter}, {".par", CatalogFormat::Catalog},
      {".outfile", CatalogFormat::Catalog},    {"a.pa", CatalogFormat::Catalog},
  };
  for (const Case& c : cases) EXPECT_EQ(catalogFormatFromPath(c.path), c.want) << c.path;
}

}  // namespace
}  // namespace mw

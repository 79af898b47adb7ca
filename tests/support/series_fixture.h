// A generated series for the series tests: a linear rotor f = 2B(J+1) - 4D(J+1)^3 measured
// with one B and predicted by a catalog with a slightly different B, so that the prediction
// drifts from the measured lines by 2 dB (J+1); a weaker decoy line beside one member, one
// member left out of the catalog, another catalog line blended with one member, and noise.
#pragma once

#include <string>
#include <vector>

namespace mw::test {

struct SeriesFixture {
  double B = 500.0;           // MHz, of the measurement
  double D = 0.001;           // MHz
  double catalogB = 500.1;    // MHz, of the prediction
  int members = 12;           // J = 0 ... members - 1, m = J
  int missing = 6;            // J left out of the catalog
  int decoyJ = 4;             // a decoy line at half height ...
  double decoyOffset = 1.6;   // ... this far above that member's line, MHz
  int blendJ = 2;             // another catalog line (J 40 <- 39) at that member's prediction ...
  double blendOffset = 0.04;  // ... plus this, MHz, with the same intensity
  double spacing = 0.05;      // MHz per point
  double width = 0.25;        // MHz, Gaussian half width at 1/e
  double height = 100.0;
  double noise = 1.0;  // standard deviation
  unsigned seed = 7;

  double measured(int J) const;   // the true line of member J
  double predicted(int J) const;  // its catalog frequency
  // The scan as a two-column text (header line, then "x y").
  std::string scanText() const;
  // The catalog as 80-column records with one quantum number per state.
  std::string catalogText() const;
};

}  // namespace mw::test

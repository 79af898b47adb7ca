// The names the workspace file gives the values of each enumeration, shared by its writer and
// its reader (this folder's .cpp files only).
#pragma once

#include "core/workspace/json_fields.h"
#include "core/workspace/workspace.h"

namespace mw::workspace_names {

using json_fields::Named;

// The texts in this table and the ones below are part of the saved format: a changed spelling no
// longer matches the files already written. Each text is paired with its enumerator, not with a
// position, so the order of the rows carries no meaning.
inline constexpr Named<SimMode> kSimModes[] = {
    {SimMode::None, "none"}, {SimMode::Full, "full"}, {SimMode::Cutoff, "cutoff"}};
// These are the simulation's shapes. The fit has its own table, kLineShapes, where the derivative
// shape is spelled "second-derivative-gaussian", so the two cannot stand in for each other.
inline constexpr Named<SimShape> kShapes[] = {{SimShape::SecondDerivative, "second-derivative"},
                                              {SimShape::Gaussian, "gaussian"},
                                              {SimShape::Lorentzian, "lorentzian"},
                                              {SimShape::Voigt, "voigt"}};
inline constexpr Named<PeakPolarity> kPolarities[] = {{PeakPolarity::Peaks, "peaks"},
                                                      {PeakPolarity::Valleys, "valleys"}};
inline constexpr Named<ScalingMode> kScalings[] = {{ScalingMode::Auto, "auto"},
                                                   {ScalingMode::Manual, "manual"}};
// The reader first takes a slot's format from its file's path; a name from this table under the
// slot's `format` key then replaces it.
inline constexpr Named<CatalogFormat> kCatalogFormats[] = {{CatalogFormat::Catalog, "catalog"},
                                                           {CatalogFormat::Parameter, "parameter"},
                                                           {CatalogFormat::Tolvane, "tolvane"}};
inline constexpr Named<LineShape> kLineShapes[] = {
    {LineShape::Gaussian, "gaussian"},
    {LineShape::SecondDerivativeGaussian, "second-derivative-gaussian"},
    {LineShape::Lorentzian, "lorentzian"},
    {LineShape::Voigt, "voigt"}};
inline constexpr Named<BufferSource> kSources[] = {{BufferSource::Scan, "scan"},
                                                   {BufferSource::Simulation, "simulation"},
                                                   {BufferSource::Stored, "stored"},
                                                   {BufferSource::Polynomial, "polynomial"}};
// A buffer's `operation` is looked up here and the calculator's own `operation` in kBinaryOps.
// "add" and "multiply" stand in both tables but give values of different enumerations.
inline constexpr Named<UnaryOp> kUnaryOps[] = {{UnaryOp::None, "none"},
                                               {UnaryOp::Log, "log"},
                                               {UnaryOp::Multiply, "multiply"},
                                               {UnaryOp::Add, "add"}};
inline constexpr Named<BinaryOp> kBinaryOps[] = {{BinaryOp::None, "none"},
                                                 {BinaryOp::Subtract, "subtract"},
                                                 {BinaryOp::Add, "add"},
                                                 {BinaryOp::Multiply, "multiply"},
                                                 {BinaryOp::Divide, "divide"}};

// "2027-01-02T14:04:14.123456789Z" for nanoseconds since 1970 UTC, and back (false when the
// text is not of that form).
std::string isoTime(std::int64_t ns);
// On false the reader refuses the whole workspace, so ns is not used after a failure.
bool parseIsoTime(std::string_view text, std::int64_t& ns);

// "#RRGGBB" for 0xRRGGBB, and back.
std::string colorText(int rgb);
// "#FF0000" gives 0xFF0000, which is 16711680, the number the reader also takes when a colour is
// written without quotes.
bool parseColor(std::string_view text, int& rgb);

}  // namespace mw::workspace_names
